// Saving something as a new preset of a player: what plays now, or what a preset link names.
#pragma once

#include "bluos/client/player_client.h"
#include "corvale/core/app_context.h"

#include <qcoro/qcorotask.h>

namespace corvale::browse {

// Saves `item` as a new preset (the player chooses its number), unless a preset already plays
// the same URL, which the notice then names. Nothing without a URL. The notices tell the outcome.
QCoro::Task<void> addPreset(AppContextPtr context, bluos::PlayerClient client, bluos::PresetInput item);

} // namespace corvale::browse
