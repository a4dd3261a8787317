// Start-up of the core: the context, the command loop, the ticker, the players file and the
// adoption of the players it remembers, then the discovery driver.
//
// Start-up, on the GUI thread, once the core thread and the command channel exist:
//     corvale::RootOptions options;
//     options.coreContext = core->context();
//     options.commands = commands;                    // the channel the callbacks send into
//     options.publisher = ...;                        // the window's publishers
//     options.files = &corvale::StoredFiles::instance();
//     const auto context = corvale::startCore(*core, options);
// and at exit, before the stored files are flushed: corvale::stopCore(*core, context).
#pragma once

#include "bluos/client/client_settings.h"
#include "corvale/core/app_context.h"

#include <qcoro/qcorotask.h>

#include <functional>

class QThreadPool;

namespace corvale {

class CoreThread;

struct RootOptions {
    // On the core thread; receives the command channel's wake-ups.
    QObject *coreContext = nullptr;
    // The channel the window's callbacks send into; the loop receives from it.
    std::optional<CommandChannel> commands;
    std::shared_ptr<Publisher> publisher;
    // Null: no stored files are read or written.
    StoredFiles *files = nullptr;
    CoreTimings timings;
    bluos::ClientLimits limits;
    CoreHooks hooks;
    // Where the players file is read; null: the global pool.
    QThreadPool *pool = nullptr;
    // Whether a remembered player is on a network of this machine; empty: the interfaces' check.
    std::function<bool(const PlayerAddress &)> onLocalNetwork;
    // The discovery seam: runs after the remembered players were adopted, for the rest of the
    // run (first sweep, then announcements). Empty while the program has no discovery: the
    // root task then ends after adopting.
    std::function<QCoro::Task<void>(AppContextPtr)> discoveryDriver;
};

// Builds the context with its start values; nothing is read from the stored files yet. Must run
// on the core thread (it creates the players' network manager there).
AppContextPtr buildContext(const RootOptions &options);

// Reads the searches, screen-order and decoded files into the context (core thread).
void readStoredFiles(AppContext &context);

// Lets its starter go, reads the stored files other than the players file (readStoredFiles),
// then spawns the command loop and the now-playing ticker, reads the players file on the pool
// (the loop already serves commands meanwhile), merges it with what was remembered in the
// meantime, adopts the remembered players on a local network, then runs the discovery seam.
QCoro::Task<void> appRootTask(AppContextPtr context, RootOptions options);

// Republishes the now-playing view at once and then on a fixed grid of the ticker interval,
// skipping missed ticks, until the context's shutdown signal.
QCoro::Task<void> nowPlayingTicker(AppContextPtr context);

// Takes the players file's entries in under what the run has remembered before the file was
// read: nothing remembered is lost, nothing forgotten comes back, and the file is saved only
// when the merge changed it. From then on every change is saved.
void mergeKnownPlayers(AppContext &context, const KnownPlayers &fromFile);

// Discovery's local-network rule on the machine's interfaces: an ordinary IPv4 unicast address
// in the subnet of a non-loopback interface that is up (no multicast, broadcast or 0.0.0.0).
bool onLocalNetwork(const PlayerAddress &address);

// Ends the core's tasks: closes the command channel, retires every player's poll and stops
// the ticker. Requests in flight are aborted; their frames finish through the event loop.
void shutdownCore(AppContext &context);

// From another thread: builds the context, hands it to `attach` (for what must hold the
// context's handle before the root task can choose a player: the publisher, the artwork), then
// starts the root task on the core thread; gives the context (to be used only on the core
// thread, or handed back to stopCore). The one start of the core, main()'s and the tests'.
AppContextPtr startCore(const CoreThread &thread, RootOptions options,
                        const std::function<void(const AppContextPtr &)> &attach = {});
// From another thread: shutdownCore on the core thread; the context is released there.
void stopCore(const CoreThread &thread, AppContextPtr &context);

} // namespace corvale
