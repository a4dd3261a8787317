// The command loop: the one consumer of the command channel. It serves each command to its
// end before it takes the next; an arm changes the shared state at once, spawns at most one
// task for the slow part, or both, and never waits for a player.
#pragma once

#include "corvale/core/app_context.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace corvale {

// Runs until the channel is closed.
QCoro::Task<void> commandLoop(AppContextPtr context);

// Serves one command as the loop does; the loop calls it for each command it receives. Gives
// the browser launch of a settings link, which the loop waits on (for a bounded time).
std::optional<QCoro::Task<void>> serveCommand(const AppContextPtr &context, Command command);

} // namespace corvale
