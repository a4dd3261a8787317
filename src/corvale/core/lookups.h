// Small pure look-ups over data the caller already holds: links, player rows, prefetch order.
#pragma once

#include "corvale/core/player_address.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace corvale {

// A link to the player's settings: none when it is not one; otherwise the id its query
// names (an empty optional inside: a settings link without an id).
struct SettingsLink {
    std::optional<QString> id;
};
std::optional<SettingsLink> settingsLinkId(const QString &link);

// The first query value whose name ends in "Service" (and is longer than that), as written.
std::optional<QString> serviceParam(const QString &link);

// The row of the players list whose key (the address's text form) is the player's; -1 when
// none is. Without a player: the row keyed `text`, else 0.
int playerRowIndex(const QStringList &rowKeys, const std::optional<PlayerAddress> &player,
                   const std::optional<QString> &text);

// Rows in prefetch order: the visible ones, one screenful below, one above (nearest first).
QList<qsizetype> prefetchOrder(const std::optional<std::pair<qsizetype, qsizetype>> &visible, qsizetype count);

} // namespace corvale
