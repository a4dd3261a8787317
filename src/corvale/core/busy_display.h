// The window's busy display (the header's busy bar) and its one owner. Whatever the user waits
// for holds it: a read that takes them to a page or screen (user_reads.h) and a command sent to
// a player, each once it is still pending at the busy delay. It shows while any hold is held and
// goes off when the last one is let go, whichever of them ends first.
#pragma once

#include <memory>

namespace corvale {

class AppContext;
using AppContextPtr = std::shared_ptr<AppContext>;

// The first hold shows the window busy; letting go of the last one ends it. Every hold is let
// go exactly once.
void holdBusy(AppContext &context);
void releaseBusy(AppContext &context);

// A command the user waits for (play or pause, a skip, a row played or added to the queue, a
// station played, a grouping), made by its task before the request goes out. Still pending at
// the busy delay, it holds the busy display until it goes out of scope: once the player has
// answered, or once the failure has been told. A press is never refused for it: a second one is
// a second command, pending on its own.
class PendingCommand {
public:
    explicit PendingCommand(AppContextPtr context);
    ~PendingCommand();
    PendingCommand(const PendingCommand &) = delete;
    PendingCommand &operator=(const PendingCommand &) = delete;

private:
    struct State;
    AppContextPtr m_context;
    std::shared_ptr<State> m_state;
};

} // namespace corvale
