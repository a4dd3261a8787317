// Who is in the chosen player's group, and what may be grouped now.
#pragma once

#include "corvale/core/app_context.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace corvale {

// Writes the card's grouped and changeable flags for a player seen from the chosen one.
void groupRelation(PlayerCard &card, const PlayerAddress &address, const PlayerRecord &record,
                   const std::optional<PlayerAddress> &chosen, const PlayerRecord *chosenRecord);

// "{} is installing an update" or "{} is not responding", with the display name.
QString unavailableReason(const PlayerRecord &record, const PlayerAddress &address);

struct GroupAllPlan {
    bluos::PlayerClient client; // the chosen player's
    QList<PlayerAddress> add;
};
struct GroupAllUnknown {};
// Unknown chosen player, a message for a toast, or the requests to make.
using GroupAllOutcome = std::variant<GroupAllUnknown, QString, GroupAllPlan>;
GroupAllOutcome planGroupAll(const AppContext &context, const PlayerAddress &chosen);

} // namespace corvale
