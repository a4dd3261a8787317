// The key of a player everywhere in the program: the BluOS library's address type.
#pragma once

#include "bluos/player_address.h"

namespace corvale {

using bluos::PlayerAddress;
using bluos::parsePlayerAddress;

// Identities kept only for a branch that still calls them; remove once it has landed.
inline PlayerAddress toClientAddress(const PlayerAddress &address) { return address; }
inline PlayerAddress fromClientAddress(const PlayerAddress &address) { return address; }

} // namespace corvale
