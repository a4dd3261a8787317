// Puts the firmware tasks into the core's hooks and task table: the probe of each player, the
// start of a confirmed update with its monitor, and the help page's link rows.
#pragma once

#include "corvale/core/app_context.h"
#include "corvale/firmware/upgrade_monitor.h"

#include <memory>

namespace corvale::firmware {

struct FirmwareSetup {
    // The upgrade monitor's clock; tests put in one of their own.
    std::shared_ptr<UpgradeClock> clock = steadyUpgradeClock();
};

void installFirmwareTasks(CoreHooks &hooks, FirmwareSetup setup = {});

} // namespace corvale::firmware
