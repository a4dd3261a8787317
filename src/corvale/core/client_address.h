// The player client keeps its own address type; these two conversions are the one place the
// core crosses between it and the program's PlayerAddress.
#pragma once

#include "bluos/client/player_address.h"
#include "corvale/core/player_address.h"

namespace corvale {

bluos::PlayerAddress toClientAddress(const PlayerAddress &address);
PlayerAddress fromClientAddress(const bluos::PlayerAddress &address);

} // namespace corvale
