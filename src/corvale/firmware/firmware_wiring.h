// Puts the firmware tasks into the core's hooks: the probe of each player and the start of a
// confirmed update with its monitor (whose clock a test puts in).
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
