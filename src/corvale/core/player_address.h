// The key of a player everywhere in the program: the BluOS library's address type.
#pragma once

#include "bluos/player_address.h"

namespace corvale {

using bluos::parsePlayerAddress;
using bluos::PlayerAddress;

} // namespace corvale
