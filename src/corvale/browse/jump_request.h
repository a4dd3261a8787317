// A read of the top screen's long list from an offset, for a letter or list-end jump.
#pragma once

#include "corvale/core/player_address.h"

#include <QString>

namespace corvale {

// The answer lands only while the list (listSerial) and the jump (jumpSerial) are still current.
struct JumpRequest {
    QString url; // the top screen's
    quint64 listSerial = 0;
    PlayerAddress player;
    quint32 offset = 0;
    quint64 jumpSerial = 0;
};

} // namespace corvale
