// Every duration the core waits for, in one place so that tests can shorten them.
#pragma once

#include <chrono>

namespace corvale {

struct CoreTimings {
    using ms = std::chrono::milliseconds;
    // /Status pacing: after an answer with a new etag, and after one with the same etag.
    ms changedPacing{100};
    ms unchangedPacing{1000};
    // How long a player may hold a /Status request, in whole seconds on the wire.
    std::chrono::seconds longPoll{100};
    // Retry delay after a reply that was not a readable status, for the first few in a row.
    ms unreadableRetry{200};
    int unreadableRetries = 3;
    // Outage back-off: first delay and ceiling; doubled after each full wait.
    ms backoffStart{1000};
    ms backoffCeiling{30000};
    // Whole-request limit of the /SyncStatus read.
    ms syncStatusTimeout{10000};
    // Whole-request limit of the /SyncStatus read that asks a moved player's old address
    // whether the player is still there; an announcement's move waits for it.
    ms oldAddressTimeout{2000};
    // The now-playing ticker.
    ms tickerInterval{1000};
    // How long the command loop waits for a settings link's browser launch before it takes
    // the next command anyway; a launch that hangs must not freeze every later command.
    ms browserLaunchWait{3000};
    // The search field's quiet time: a burst of typing within it costs one request.
    ms searchQuiet{280};
    // The first pause before a queue read is tried again; each later pause doubles it.
    ms queueRetryStart{1000};
    // A read the user waits for shows the window busy once it has been pending this long.
    ms busyDelay{300};
    // How long after its answer a command shown by the player's status or sync status waits for a
    // report that shows it done: a player may answer before it acts, and one that keeps to a limit
    // of its own never reports the level asked. Then the player's last report is shown again.
    ms reportSettle{1500};
    // A failure notice is not repeated for the same cause within this time (a notice's stay).
    ms failureNoticeQuiet{4000};

    // Following a firmware update: the pause after each round; ordinary status later than
    // neverStarted after the start ends it; silence longer than restartSign after a confirmed
    // start counts as the update under way; silence longer than upgradeSilence (or
    // upgradeSilenceUnsure when the start got no answer) ends it, and upgradeLimit ends it
    // whatever the player says. Every "longer than" is strict.
    ms upgradePause{5000};
    ms upgradeNeverStarted{20000};
    ms upgradeRestartSign{15000};
    ms upgradeSilence{90000};
    ms upgradeSilenceUnsure{300000};
    ms upgradeLimit{1200000};
};

} // namespace corvale
