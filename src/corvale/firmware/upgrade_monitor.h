// Following a firmware update once it has been started: the player downloads, installs and
// restarts by itself and may stay silent for minutes. The monitor polls its /SyncStatus, shows
// each stage it reports, and ends with one notice that says how the update ended as far as
// the program can tell.
#pragma once

#include "corvale/core/app_context.h"
#include "corvale/core/signal.h"

#include <chrono>
#include <memory>
#include <qcoro/qcorotask.h>

namespace corvale::firmware {

// Where the monitor takes its time from: the steady clock with real pauses, or in tests a
// clock that a pause moves on at once.
class UpgradeClock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    virtual ~UpgradeClock() = default;
    virtual TimePoint now() const = 0;
    // False when `shutdown` was raised before the pause ended.
    virtual QCoro::Task<bool> pause(std::shared_ptr<Signal> shutdown, std::chrono::milliseconds duration) = 0;
};

std::shared_ptr<UpgradeClock> steadyUpgradeClock();

// Each stage the monitor reads marks the player's record as upgrading (its running upgrade, its
// card's line) and is shown; when the monitor ends the mark goes and the banner with it.
void recordUpgradeStage(AppContext &context, const PlayerAddress &player, const bluos::UpgradeStage::Stage &stage);
void endUpgradeStages(AppContext &context, const PlayerAddress &player);

// `unsureStart`: the start request itself got no answer, so silence alone proves nothing.
// The clock must outlive the call (the monitor keeps its own handle).
QCoro::Task<void> watchUpgrade(AppContextPtr context, PlayerAddress player, bool unsureStart,
                               std::shared_ptr<UpgradeClock> clock);

} // namespace corvale::firmware
