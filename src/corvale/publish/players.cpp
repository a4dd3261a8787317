/*
 * Builds the players popup from the player table's entries: playersView completes a copy of each
 * card with its grouping line and flags, then adds the count line and the chosen address.
 * playersFingerprint condenses that view to one number, so it must be given the same player list
 * the view was built from. Nothing is stored here, and names of other players come in through the
 * lookup.
 */
#include "corvale/publish/players.h"

#include "corvale/core/player_table.h"
#include "corvale/publish/fingerprint.h"

namespace corvale {

// The order of the tests sets the precedence: having followers wins over having a master, and
// reconnecting wins over naming the leader. A leader's name is used when the lookup gives a
// non-empty one, otherwise its address is shown.
QString groupingLine(const bluos::SyncStatus *syncStatus, const PlayerNameLookup &names)
{
    if (!syncStatus)
        return {};
    const qsizetype followers = syncStatus->slaves.size();
    if (followers > 0)
        return QStringLiteral("Leading %1 player%2")
            .arg(followers)
            .arg(followers > 1 ? QStringLiteral("s") : QString());
    if (!syncStatus->master)
        return {};
    const bluos::Master &master = *syncStatus->master;
    if (master.reconnecting.value_or(false))
        return QStringLiteral("Reconnecting…");
    const std::optional<PlayerAddress> leader = entryAddress(master.text, master.port);
    if (!leader)
        return QStringLiteral("Following ");
    // The lookup may be an empty std::function, and calling one throws, so it is tested first.
    if (names) {
        const std::optional<QString> name = names(*leader);
        if (name && !name->isEmpty())
            return QStringLiteral("Following ") + *name;
    }
    return QStringLiteral("Following ") + leader->toString();
}

QString playersCountLine(int cards)
{
    if (cards == 0)
        return QStringLiteral("no players found yet");
    if (cards == 1)
        return QStringLiteral("1 player");
    return QStringLiteral("%1 players").arg(cards);
}

PlayersView playersView(const QList<PlayerCardInput> &players, const std::optional<PlayerAddress> &chosen,
                        const PlayerNameLookup &names)
{
    PlayersView view;
    view.cards.reserve(players.size());
    // One card and one image are appended per player, so both lists share their indexes.
    for (const PlayerCardInput &player : players) {
        // A copy, so the kept card stays as it was. The grouping line and canGroup must be set
        // before the active flag, which is worked out from them.
        PlayerItem card = player.card;
        card.groupingLine = groupingLine(player.syncStatus, names);
        card.grouped = player.grouped;
        card.canGroup = player.canGroup;
        card.groupingUnderWay = player.groupingUnderWay;
        // A card opens its details line for an update, a group, or grouping it can offer.
        card.active = card.upgrading || !card.groupingLine.isEmpty() || card.canGroup;
        view.cards.append(std::move(card));
        view.images.append(PlayerExtraItem{player.image});
    }
    view.countLine = playersCountLine(int(view.cards.size()));
    view.chosen = chosen;
    return view;
}

// Fields are listed by hand, so a field added to PlayerItem must be added here too, or a change in
// it alone goes unnoticed.
quint64 playersFingerprint(const PlayersView &view, const QList<PlayerCardInput> &players)
{
    Fingerprint f;
    f.text(view.countLine);
    for (qsizetype i = 0; i < view.cards.size(); ++i) {
        const PlayerItem &c = view.cards.at(i);
        f.text(c.address).text(c.name).text(c.modelName).text(c.summaryLine).text(c.title).text(c.artist);
        f.text(c.album).i32(c.volume).flag(c.muted).flag(c.playing).flag(c.freshStatus).text(c.groupingLine);
        f.flag(c.grouped).flag(c.canGroup).flag(c.upgrading).text(c.upgradeLine).flag(c.active);
        f.flag(c.groupingUnderWay);
        // The picture is represented by the link it came from, read from the input at the card's
        // index, rather than by the URL in the view.
        f.optionalText(i < players.size() ? players.at(i).imageSource : std::nullopt);
    }
    // The chosen player decides the highlight, which the cards alone do not show.
    f.optionalText(view.chosen ? std::optional(view.chosen->toString()) : std::nullopt);
    return f.finish();
}

} // namespace corvale
