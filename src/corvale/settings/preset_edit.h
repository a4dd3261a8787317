// The preset being renamed on the preset editor page.
#pragma once

#include "corvale/core/player_address.h"

#include <QString>

#include <optional>

namespace corvale {

struct PresetEdit {
    PlayerAddress player;
    qint32 number = 0;
    QString name;
    std::optional<QString> plays;
    std::optional<QString> image;
};

} // namespace corvale
