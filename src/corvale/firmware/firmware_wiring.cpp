/*
 * Fills two of the core's hooks with functions that start the firmware coroutines, so that the
 * core can launch them through the hooks alone.
 */
#include "corvale/firmware/firmware_wiring.h"

#include "corvale/firmware/firmware_tasks.h"

namespace corvale::firmware {

void installFirmwareTasks(CoreHooks &hooks, FirmwareSetup setup)
{
    // The returned task is dropped on purpose: a QCoro task starts running when called and goes on
    // after its handle is destroyed, so the hook returns at the first wait.
    hooks.firmwareProbe = [](AppContextPtr context, PlayerAddress player) {
        firmwareProbe(std::move(context), player);
    };
    // The hook owns the clock and passes a copy of the shared pointer to each start, so all
    // updates begun through it share one clock.
    hooks.startUpgrade = [clock = std::move(setup.clock)](AppContextPtr context, PlayerAddress player,
                                                          CommandUnderWay &&underWay) {
        // A named rvalue reference is an lvalue, so underWay has to be moved again to hand the
        // command over to the coroutine, which ends it once the start is answered.
        startUpgrade(std::move(context), player, clock, std::move(underWay));
    };
}

} // namespace corvale::firmware
