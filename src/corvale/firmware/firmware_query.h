// Asking a player whether new firmware waits for it. A follower in a group may not answer for
// itself; its group leader is then asked on its behalf.
#pragma once

#include "bluos/client/player_client.h"
#include "corvale/core/app_context.h"

#include <optional>
#include <qcoro/qcorotask.h>

namespace corvale::firmware {

struct FirmwareAnswer {
    bluos::PlayerClient client; // the one that answered: the player's, or its leader's
    std::optional<PlayerAddress> follower; // set when the leader answered for the player
    bluos::UpgradeCheck check;
};

QCoro::Task<bluos::ClientResult<FirmwareAnswer>> askAboutFirmware(AppContextPtr context, PlayerAddress player);

} // namespace corvale::firmware
