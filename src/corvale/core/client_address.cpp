/*
 * Converts a player's address between the program's type and the client's by handing over host and
 * port alone.
 */
#include "corvale/core/client_address.h"

namespace corvale {

bluos::PlayerAddress toClientAddress(const PlayerAddress &address)
{
    return bluos::PlayerAddress{address.host(), address.port()};
}

PlayerAddress fromClientAddress(const bluos::PlayerAddress &address)
{
    return PlayerAddress(address.ip, address.port);
}

} // namespace corvale
