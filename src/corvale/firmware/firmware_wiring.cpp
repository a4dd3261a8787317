#include "corvale/firmware/firmware_wiring.h"

#include "corvale/firmware/firmware_tasks.h"
#include "corvale/firmware/help_items.h"

namespace corvale::firmware {

void installFirmwareTasks(CoreHooks &hooks, FirmwareSetup setup)
{
    hooks.firmwareProbe = [](AppContextPtr context, PlayerAddress player) {
        firmwareProbe(std::move(context), player);
    };
    hooks.startUpgrade = [clock = std::move(setup.clock)](AppContextPtr context, PlayerAddress player) {
        startUpgrade(std::move(context), player, clock);
    };
    hooks.tasks.checkUpgrade = [](AppContextPtr context, std::optional<bluos::PlayerClient> client, quint64 entry,
                                  std::optional<PlayerAddress> chosen, quint64 epoch) {
        runHelpItem(std::move(context), std::move(client), entry, chosen, epoch);
    };
}

} // namespace corvale::firmware
