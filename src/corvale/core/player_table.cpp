/*
 * Answers questions about known players and the current choice, and applies what the polls report
 * to the player table. The lookups go through findPlayer and hand back copies, with an empty
 * optional where there is nothing to tell, so callers can hold the results across awaits. Card
 * changes go through updateCard, which compares the card before and after and publishes the popup
 * when needed. For a sync status, storeSyncStatus runs first, and its result is passed to
 * setCardIdentity as `regrouped`. Nothing here suspends, so each function sees one consistent
 * state of the context.
 */
#include "corvale/core/player_table.h"

#include <QHostAddress>

#include <algorithm>

namespace corvale {

// The pointer leads into the table itself, so writes through it change the stored record. The
// const overload repeats the lookup so that a const context gives out only a const record.
PlayerRecord *findPlayer(AppContext &context, const PlayerAddress &address)
{
    const auto found = context.players.find(address);
    return found == context.players.end() ? nullptr : &found->second;
}

const PlayerRecord *findPlayer(const AppContext &context, const PlayerAddress &address)
{
    const auto found = context.players.find(address);
    return found == context.players.end() ? nullptr : &found->second;
}

bool playerKnown(const AppContext &context, const PlayerAddress &address)
{
    return findPlayer(context, address) != nullptr;
}

std::optional<bluos::PlayerClient> playerClient(const AppContext &context, const PlayerAddress &address)
{
    if (const auto *record = findPlayer(context, address))
        return record->client;
    return std::nullopt;
}

// An unknown player and one being upgraded give the same empty answer; a caller that must tell
// them apart needs playerUpdating, which is none only for the unknown one.
std::optional<bluos::PlayerClient> idlePlayerClient(const AppContext &context, const PlayerAddress &address)
{
    if (const auto *record = findPlayer(context, address); record && !record->runningUpgrade)
        return record->client;
    return std::nullopt;
}

std::optional<bool> playerAnswering(const AppContext &context, const PlayerAddress &address)
{
    if (const auto *record = findPlayer(context, address))
        return record->card.answering;
    return std::nullopt;
}

std::optional<QString> playerName(const AppContext &context, const PlayerAddress &address)
{
    if (const auto *record = findPlayer(context, address))
        return record->card.playerName;
    return std::nullopt;
}

namespace {
// Shared by the shuffle and mute accessors: `field` is a pointer to the status member to read. Any
// value other than 0 counts as on, so 1 and 2 both give true, while 0 or an absent field gives
// false.
template <typename Field>
std::optional<bool> statusFlag(const AppContext &context, const PlayerAddress &address, Field field)
{
    const auto *record = findPlayer(context, address);
    if (!record)
        return std::nullopt;
    if (!record->lastStatus)
        return false;
    const std::optional<quint8> &value = (*record->lastStatus).*field;
    return value && *value != 0;
}
} // namespace

std::optional<bool> playerShuffle(const AppContext &context, const PlayerAddress &address)
{
    return statusFlag(context, address, &bluos::Status::shuffle);
}

std::optional<bool> playerMute(const AppContext &context, const PlayerAddress &address)
{
    return statusFlag(context, address, &bluos::Status::mute);
}

std::optional<quint8> playerRepeat(const AppContext &context, const PlayerAddress &address)
{
    if (const auto *record = findPlayer(context, address); record && record->lastStatus)
        return record->lastStatus->repeat;
    return std::nullopt;
}

// Read from the upgrade monitor's record, not from the card's own `updating` flag.
std::optional<bool> playerUpdating(const AppContext &context, const PlayerAddress &address)
{
    if (const auto *record = findPlayer(context, address))
        return record->runningUpgrade.has_value();
    return std::nullopt;
}

std::optional<QString> installedVersion(const AppContext &context, const PlayerAddress &address)
{
    if (const auto *record = findPlayer(context, address); record && record->lastSyncStatus)
        return record->lastSyncStatus->version;
    return std::nullopt;
}

std::optional<PlayerAddress> entryAddress(const QString &text, std::optional<quint16> port)
{
    const std::optional<QHostAddress> host = bluos::parseIpAddress(QStringView(text).trimmed());
    if (!host)
        return std::nullopt;
    return PlayerAddress(*host, port.value_or(bluos::defaultPlayerPort));
}

// The address is built from the sync status alone, so the leader need not be in the player table;
// look it up before relying on a record.
std::optional<PlayerAddress> leaderAddress(const AppContext &context, const PlayerAddress &address)
{
    const auto *record = findPlayer(context, address);
    if (!record || !record->lastSyncStatus || !record->lastSyncStatus->master)
        return std::nullopt;
    const auto &master = *record->lastSyncStatus->master;
    return entryAddress(master.text, master.port);
}

std::optional<PresetSource> presetFromStatus(const AppContext &context, const PlayerAddress &address)
{
    const auto *record = findPlayer(context, address);
    if (!record || !record->lastStatus || !record->lastStatus->streamUrl || record->lastStatus->streamUrl->isEmpty())
        return std::nullopt;
    // A stream URL is required, but a title is not: without title1 the preset source has an empty
    // name.
    return PresetSource{record->lastStatus->title1.value_or(QString()), *record->lastStatus->streamUrl};
}

std::optional<ActionTarget> nowPlayingActionTarget(const AppContext &context, const PlayerAddress &address,
                                                   const QString &name)
{
    const auto *record = findPlayer(context, address);
    if (!record || !record->lastStatus || !record->lastStatus->actions)
        return std::nullopt;
    for (const auto &action : record->lastStatus->actions->action)
        if (action.name == name) {
            // The first action of that name decides: if it has no URL the search ends here, and a
            // later action with the same name is not tried.
            if (!action.url)
                return std::nullopt;
            return ActionTarget{*action.url, record->client};
        }
    return std::nullopt;
}

std::optional<QString> playerArtUrl(const AppContext &context, const PlayerAddress &address)
{
    if (const auto *record = findPlayer(context, address))
        return record->artUrl;
    return std::nullopt;
}

std::optional<QueueExtent> queueExtent(const AppContext &context, const PlayerAddress &address)
{
    const auto *record = findPlayer(context, address);
    if (!record || !record->cachedQueue)
        return std::nullopt;
    // `rows` counts the songs held in the cached queue, while `length` is the figure the queue
    // document states, so the two can differ when only part of the queue is loaded.
    return QueueExtent{record->cachedQueue->song.size(), record->cachedQueue->length, record->cachedQueue->id};
}

std::optional<QueueReadTicket> takeQueueReadTicket(AppContext &context, const PlayerAddress &address)
{
    const auto chosen = selectedPlayer(context);
    const auto *record = findPlayer(context, address);
    // The selection and the record are checked separately, because selectedPlayer doesn't look in
    // the table. Both checks must come before the increment below, so that a refused request uses
    // up no serial.
    if (!chosen || chosen->address != address || !record)
        return std::nullopt;
    // The serial is raised first and then copied: from 4, the ticket carries 5 and the context
    // stays at 5, which sets this ticket apart from the ones before it. A player without a status
    // still gets a ticket, with no pid.
    return QueueReadTicket{record->lastStatus ? record->lastStatus->pid : std::nullopt, chosen->epoch,
                           ++context.queueRereadSerial};
}

Lane playerLane(const AppContext &context, const PlayerAddress &address)
{
    if (const auto *record = findPlayer(context, address))
        return record->lane;
    return Lane();
}

QString displayName(const PlayerRecord &record, const PlayerAddress &address)
{
    const QString &name = record.card.playerName;
    if (name.isEmpty() || name == QLatin1String(defaultPlayerName))
        return QStringLiteral("the player at %1").arg(address.toString());
    return name;
}

namespace {
bool present(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

// Applies `change` to the stored card and publishes if the card now differs, or regardless when
// `republish` is set. `change` runs before this returns, so callers may capture their locals by
// reference. An unknown player is ignored and nothing is published.
void updateCard(AppContext &context, const PlayerAddress &address, const std::function<void(PlayerCard &)> &change,
                bool republish = false)
{
    auto *record = findPlayer(context, address);
    if (!record)
        return;
    const PlayerCard before = record->card;
    change(record->card);
    if (republish || record->card != before)
        context.publisher->publishPlayers(context);
}

// Two absent leaders are the same; one absent and one present are not. The reconnecting state
// counts too, so the same leader starting to reconnect is a change.
bool sameLeader(const std::optional<bluos::Master> &a, const std::optional<bluos::Master> &b)
{
    if (!a || !b)
        return !a && !b;
    return a->text == b->text && a->port == b->port && a->reconnecting == b->reconnecting;
}

// Compares id and port pairwise in list order, so a different length or order also counts as a
// change.
bool sameFollowers(const QList<bluos::Slave> &a, const QList<bluos::Slave> &b)
{
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(),
                      [](const bluos::Slave &x, const bluos::Slave &y) { return x.id == y.id && x.port == y.port; });
}
} // namespace

void applyStatusToCard(AppContext &context, const PlayerAddress &address, const bluos::Status &status)
{
    updateCard(context, address, [&status](PlayerCard &card) {
        card.answering = true;
        card.playing = bluos::playsNow(status);
        card.muted = status.mute && *status.mute != 0;
        card.volume = status.volume.value_or(0);
        if (present(status.title1)) {
            // An artist that is present but empty still wins over title2, and the line is then the
            // title alone. Title "Blue" with artist "Ann" gives "Blue — Ann"; title1 and title2
            // both "Radio", with no artist, give just "Radio" rather than the name twice.
            const std::optional<QString> other = status.artist ? status.artist : status.title2;
            card.trackLine = present(other) && *other != *status.title1
                ? QStringLiteral("%1 — %2").arg(*status.title1, *other)
                : *status.title1;
        } else {
            card.trackLine.clear();
        }
        card.trackTitle = status.title1.value_or(QString());
        card.trackAlbum = status.album.value_or(QString());
        card.trackArtist = status.artist ? *status.artist : present(status.title2) ? *status.title2 : QString();
        card.serviceLabel = status.serviceName ? *status.serviceName
            : present(status.service)          ? *status.service
                                               : QString();
    });
}

void markNotAnswering(AppContext &context, const PlayerAddress &address)
{
    // Only the flag changes; the track, volume and name stay as last reported.
    updateCard(context, address, [](PlayerCard &card) { card.answering = false; });
}

void setCardIdentity(AppContext &context, const PlayerAddress &address, const QString &name, const QString &model,
                     bool regrouped)
{
    updateCard(
        context, address,
        [&](PlayerCard &card) {
            card.playerName = name;
            card.modelName = model;
        },
        regrouped);
}

bool storeSyncStatus(PlayerRecord &record, bluos::SyncStatus document)
{
    // Must be worked out before the move below overwrites the stored document and empties the new
    // one. The first sync status of a player always counts as regrouped, even if it names no
    // leader or followers.
    const bool regrouped = !record.lastSyncStatus || !sameLeader(record.lastSyncStatus->master, document.master)
        || !sameFollowers(record.lastSyncStatus->slaves, document.slaves);
    record.lastSyncStatus = std::move(document);
    return regrouped;
}

void dropAnnouncedMacs(AppContext &context, const PlayerAddress &address)
{
    // An entry kept under another address goes too when its `earlier` is this address.
    std::erase_if(context.announcedMacs,
                  [&address](const auto &entry) { return entry.first == address || entry.second.earlier == address; });
}

std::optional<SelectedPlayer> selectedPlayer(const AppContext &context)
{
    if (!context.selected)
        return std::nullopt;
    return SelectedPlayer{*context.selected, context.selectionEpoch};
}

bool isSelected(const AppContext &context, const PlayerAddress &address)
{
    return context.selected && *context.selected == address;
}

std::optional<quint64> chosenEpoch(const AppContext &context, const PlayerAddress &address)
{
    if (!isSelected(context, address))
        return std::nullopt;
    return context.selectionEpoch;
}

// With no `exclude`, every player is a candidate. The answering flag is read from the card, so a
// player that answered before but was since marked by markNotAnswering is passed over.
std::optional<PlayerAddress> firstAnsweringOther(const AppContext &context, const std::optional<PlayerAddress> &exclude)
{
    for (const auto &[address, record] : context.players) {
        if (exclude && address == *exclude)
            continue;
        if (record.answeredOnce() && record.card.answering && !record.runningUpgrade)
            return address;
    }
    return std::nullopt;
}

} // namespace corvale
