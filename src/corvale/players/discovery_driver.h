// LSDP discovery wired into the core: the socket is bound at start, the first sweep and the
// listener run after the remembered players were adopted, every announcement goes to the
// registry, and the registry's decisions become the core's adoptions, retirements and moves.
// Whether a sweep is running reaches the window through the core's publisher.
//
// Start-up, on the GUI thread, with the publisher already in the options:
//     corvale::enableDiscovery(*core, options);
//     const auto context = corvale::startCore(*core, options);
#pragma once

#include "bluos/lsdp/discovery_socket.h"
#include "corvale/core/root_task.h"
#include "corvale/players/player_registry.h"

#include <chrono>

namespace corvale {

class CoreThread;

struct DiscoverySetup {
    // The socket's addresses, ports, targets and timings.
    bluos::DiscoveryOptions socket;
    // The registry's local-network test and timings. An empty readPlayerMac is filled in with a
    // read of the player's /SyncStatus through the core's HTTP client.
    RegistryOptions registry;
    // The length of the first sweep and of each sweep the user asks for.
    std::chrono::milliseconds sweepDuration = std::chrono::seconds(12);
};

// Binds the discovery socket on the core thread now. When that fails it logs and toasts why
// (through options.publisher) and leaves the options without discovery. When it works it toasts
// where discovery is looking and fills options.discoveryDriver, options.hooks.discoverySweep and
// options.hooks.rememberPlayerAddress. Call before startCore; options.publisher must be set.
// Gives whether discovery runs.
bool enableDiscovery(const CoreThread &thread, RootOptions &options, DiscoverySetup setup = {});

// Brings the players file and the decoded file in line with a confirmed move from `from` to
// `to`: the players file forgets `from` (the new address is remembered once its sync status is
// read), the decoded entry of `from` becomes that of `to`; each file is saved when it changed.
void rememberMovedPlayer(AppContext &context, const PlayerAddress &from, const PlayerAddress &to);

} // namespace corvale
