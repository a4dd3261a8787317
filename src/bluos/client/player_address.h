// A player's place on the network, as the client reads it from typed text.
#pragma once

#include "bluos/player_address.h"

#include <QString>

namespace bluos {

template <typename T>
class ClientResult;

// The strict parsePlayerAddress, with a text that does not parse answered by the client's
// badAddress error.
ClientResult<PlayerAddress> parseClientAddress(const QString &text);

} // namespace bluos
