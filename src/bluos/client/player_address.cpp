/*
 * Parses an address strictly and answers a text that does not parse with a ClientError.
 */
#include "bluos/client/player_address.h"

#include "bluos/client/client_error.h"

namespace bluos {

ClientResult<PlayerAddress> parseClientAddress(const QString &text)
{
    if (const auto address = parsePlayerAddress(text))
        return *address;
    return ClientError::badAddress(text);
}

} // namespace bluos
