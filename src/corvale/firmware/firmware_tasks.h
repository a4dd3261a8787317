// The firmware tasks the core starts: the one probe per player and run that turns waiting
// firmware into an offer, and the start of an update the user confirmed, which then follows
// the update to its end.
#pragma once

#include "corvale/core/app_context.h"
#include "corvale/firmware/upgrade_monitor.h"

#include <memory>
#include <qcoro/qcorotask.h>

namespace corvale::firmware {

QCoro::Task<void> firmwareProbe(AppContextPtr context, PlayerAddress player);
QCoro::Task<void> startUpgrade(AppContextPtr context, PlayerAddress player, std::shared_ptr<UpgradeClock> clock,
                               CommandUnderWay underWay);

} // namespace corvale::firmware
