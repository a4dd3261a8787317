// The window's loading display (the header's busy bar while a page is on its way, and the pulse
// of the main area's empty state) and its one owner: the reads the user waits for
// (user_reads.h), each once it is still pending at the busy delay. It shows while any hold is
// held and goes off when the last one is let go. Commands under way show the window working
// instead (command_under_way.h): the same bar, but no read to give up.
#pragma once

#include <memory>

namespace corvale {

class AppContext;

// The first hold shows the window loading; letting go of the last one ends it. Every hold is let
// go exactly once.
void holdBusy(AppContext &context);
void releaseBusy(AppContext &context);

} // namespace corvale
