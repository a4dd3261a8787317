// The players popup: one card per known player with the lines that depend on the whole set of
// players (leading, following, reconnecting), the count line and the number of active cards.
#pragma once

#include "bluos/documents/records.h"
#include "corvale/core/player_address.h"
#include "corvale/window/rows.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace corvale {

// One player as the players publisher reads it from the player table. `card` is the kept card
// (its grouping line, active and grouping flags are replaced here); `grouped` and `canGroup`
// come from the group rule.
struct PlayerCardInput {
    PlayerItem card;
    const bluos::SyncStatus *syncStatus = nullptr;
    bool grouped = false;
    bool canGroup = false;
    bool groupingUnderWay = false;
    QUrl image; // the card's picture, empty for none
    std::optional<QString> imageSource; // the link the picture came from
};

struct PlayersView {
    QList<PlayerItem> cards;
    QList<PlayerExtraItem> images;
    QString countLine;
    std::optional<PlayerAddress> chosen; // it decides which card is highlighted

    bool operator==(const PlayersView &) const = default;
};

// The name of the known player at an address, absent when there is none.
using PlayerNameLookup = std::function<std::optional<QString>(const PlayerAddress &)>;

// "Leading 2 players", "Following Kitchen", "Reconnecting…" or empty.
QString groupingLine(const bluos::SyncStatus *syncStatus, const PlayerNameLookup &names);

// "no players found yet", "1 player", "{} players".
QString playersCountLine(int cards);

PlayersView playersView(const QList<PlayerCardInput> &players, const std::optional<PlayerAddress> &chosen,
                        const PlayerNameLookup &names);
quint64 playersFingerprint(const PlayersView &view, const QList<PlayerCardInput> &players);

} // namespace corvale
