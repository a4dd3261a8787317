/*
 * Works out which players are grouped with the chosen one and sends the requests that change it.
 * groupRelation derives a card's flags from the sync status records, and ungroup uses the same
 * flags to decide between adding, removing and explaining why not. groupAll has planGroupAll pick
 * the targets or a message, then sends one request after another. Each request needs a command
 * from askFor first, which travels into the task and is ended there with answered or failed.
 * Requests go to the chosen player's client, with the other player as the target.
 */
#include "corvale/core/grouping.h"
#include "corvale/core/arms.h"
#include "corvale/core/command_under_way.h"
#include "corvale/core/player_table.h"
#include "log/log.h"

namespace corvale {

namespace {
constexpr const char *logTarget = "corvale_gui";

bool unavailable(const PlayerRecord &record)
{
    return !record.card.answering || record.runningUpgrade;
}

// Works in both directions: a grouped target is removed from the chosen player's group, any other
// is added to it.
QCoro::Task<void> ungroupPlayer(bluos::PlayerClient client, bool grouped, PlayerAddress target, PlayerAddress chosen,
                                CommandUnderWay underWay)
{
    // Two awaits in one conditional expression are miscompiled by GCC 12: keep them apart.
    bluos::ClientResult<void> result;
    if (grouped)
        result = co_await client.removeSlave(target);
    else
        result = co_await client.addSlave(target);
    if (!result) {
        CLOG_WARN(logTarget, QStringLiteral("grouping failed: %1").arg(result.error().text()),
                  {"master", chosen.toString()}, {"target", target.toString()});
        underWay.failed(QStringLiteral("grouping"), result.error());
        co_return;
    }
    underWay.answered();
}

QCoro::Task<void> groupAllTask(bluos::PlayerClient client, PlayerAddress chosen, QList<PlayerAddress> add,
                               std::vector<CommandUnderWay> underWay)
{
    // Every card shows its grouping under way at once; the last one goes with the last answer.
    for (qsizetype i = 0; i < add.size(); ++i) {
        // The target at i belongs to the command at i, so the two lists must have the same length
        // and order. Both are owned by the coroutine's frame, which keeps these references valid
        // across the wait.
        const PlayerAddress &target = add.at(i);
        CommandUnderWay &command = underWay.at(size_t(i));
        const auto result = co_await client.addSlave(target);
        if (!result) {
            // A failure ends only its own command; the loop goes on with the remaining players.
            CLOG_WARN(logTarget, QStringLiteral("group all: %1").arg(result.error().text()),
                      {"master", chosen.toString()}, {"target", target.toString()});
            // One notice for the lot when every player is refused alike.
            command.failed(QStringLiteral("grouping"), result.error());
        } else {
            command.answered();
        }
    }
}
} // namespace

void groupRelation(PlayerCard &card, const PlayerAddress &address, const PlayerRecord &record,
                   const std::optional<PlayerAddress> &chosen, const PlayerRecord *chosenRecord)
{
    bool grouped = false;
    if (chosen) {
        // A player that answers is judged by the master it reports itself. One that does not
        // answer may hold an outdated report, so the chosen player's list of slaves decides
        // instead.
        if (record.card.answering) {
            if (record.lastSyncStatus && record.lastSyncStatus->master) {
                const auto &master = *record.lastSyncStatus->master;
                grouped = entryAddress(master.text, master.port) == chosen;
            }
        } else if (chosenRecord && chosenRecord->lastSyncStatus) {
            for (const auto &slave : chosenRecord->lastSyncStatus->slaves)
                if (slave.id && entryAddress(*slave.id, slave.port) == address) {
                    grouped = true;
                    break;
                }
        }
    }
    card.grouped = grouped;
    // A silent player can still be taken out of the group but not added: not answering and grouped
    // gives true, not answering and ungrouped gives false. The chosen player itself is never
    // changeable, nor is any card while the chosen player is unavailable.
    card.changeable = chosen && address != *chosen && chosenRecord && !unavailable(*chosenRecord)
        && !record.card.updating && (record.card.answering || grouped);
}

QString unavailableReason(const PlayerRecord &record, const PlayerAddress &address)
{
    const QString name = displayName(record, address);
    // An update is named before silence, so a player that stops answering while it installs one is
    // not reported as merely not responding.
    if (record.runningUpgrade || record.card.updating)
        return QStringLiteral("%1 is installing an update").arg(name);
    return QStringLiteral("%1 is not responding").arg(name);
}

GroupAllOutcome planGroupAll(const AppContext &context, const PlayerAddress &chosen)
{
    const auto *chosenRecord = findPlayer(context, chosen);
    if (!chosenRecord)
        return GroupAllUnknown{};
    QList<PlayerAddress> candidates;
    for (const auto &[address, record] : context.players)
        if (address != chosen && record.card.answering && !record.runningUpgrade)
            candidates.append(address);
    // Trouble with the chosen player is told ahead of a lack of candidates, since no grouping
    // could be sent through it anyway.
    if (unavailable(*chosenRecord))
        return QStringLiteral("Not grouped: %1").arg(unavailableReason(*chosenRecord, chosen));
    if (candidates.isEmpty()) {
        // The chosen player was found in the table, so a size of 1 means it is alone there.
        if (context.players.size() == 1)
            return QStringLiteral("No other players to group");
        int updating = 0;
        // Holds the last updating player seen, and is read only when the count is exactly 1, so it
        // is then the one to name.
        const PlayerRecord *single = nullptr;
        PlayerAddress singleAddress;
        for (const auto &[address, record] : context.players)
            if (address != chosen && (record.runningUpgrade || record.card.updating)) {
                ++updating;
                single = &record;
                singleAddress = address;
            }
        if (updating == 0)
            return QStringLiteral("No other players are responding");
        if (updating == 1)
            return QStringLiteral("No other players to group: %1 is installing an update")
                .arg(displayName(*single, singleAddress));
        return QStringLiteral("No other players to group: %1 of them are installing updates").arg(updating);
    }
    return GroupAllPlan{chosenRecord->client, candidates};
}

void ungroup(const AppContextPtr &context, const PlayerAddress &player)
{
    const auto chosen = selectedPlayer(*context);
    // The chosen player cannot be grouped with itself, so pressing its own card does nothing.
    if (!chosen || chosen->address == player)
        return;
    const auto *target = findPlayer(*context, player);
    const auto *chosenRecord = findPlayer(*context, chosen->address);
    if (!target || !chosenRecord)
        return;
    // The flags are worked out afresh on a copy, which leaves the stored card as it is and does
    // not depend on when its flags were last written.
    PlayerCard card = target->card;
    groupRelation(card, player, *target, chosen->address, chosenRecord);
    if (card.changeable) {
        // One grouping of a player at a time: the card shows it under way, and a second press sends
        // nothing until the players have shown what the first did.
        if (AskedCommand asked =
                askFor(context, chosen->address, UnderWayTarget::Grouping{player}, UnderWayIntent::On{!card.grouped}))
            ungroupPlayer(chosenRecord->client, card.grouped, player, chosen->address, asked.take());
        return;
    }
    // Nothing is said when the grouping would not have been sent anyway, so the toast below is
    // kept for a player that is really unavailable.
    if (wouldNotSend(*context, chosen->address, UnderWayTarget::Grouping{player}))
        return;
    // The chosen player's trouble comes first because it blocks every grouping; only when it is
    // available is the reason looked for in the target.
    const QString reason = unavailable(*chosenRecord) ? unavailableReason(*chosenRecord, chosen->address)
                                                      : unavailableReason(*target, player);
    context->toast(QStringLiteral("%1: %2").arg(
        card.grouped ? QStringLiteral("Still grouped") : QStringLiteral("Not grouped"), reason));
}

void groupAll(const AppContextPtr &context)
{
    const auto chosen = selectedPlayer(*context);
    if (!chosen)
        return;
    // An unknown chosen player matches neither branch below and ends without a message.
    auto outcome = planGroupAll(*context, chosen->address);
    if (const auto *message = std::get_if<QString>(&outcome))
        context->toast(*message);
    else if (auto *plan = std::get_if<GroupAllPlan>(&outcome)) {
        // A player whose grouping is still under way is not asked again.
        QList<PlayerAddress> add;
        std::vector<CommandUnderWay> underWay;
        for (const PlayerAddress &target : plan->add) {
            if (AskedCommand asked =
                    askFor(context, chosen->address, UnderWayTarget::Grouping{target}, UnderWayIntent::On{true})) {
                // Target and command are appended together, which keeps the pairing by index that
                // groupAllTask relies on.
                add.append(target);
                underWay.push_back(asked.take());
            }
        }
        // When every target already has a grouping under way, no task is started.
        if (!add.isEmpty())
            groupAllTask(plan->client, chosen->address, std::move(add), std::move(underWay));
    }
}

} // namespace corvale
