// Reading and updating the player table. Each accessor looks a player up by address and
// returns a copy; none keeps anything of the record.
#pragma once

#include "corvale/core/app_context.h"

#include <optional>

namespace corvale {

bool playerKnown(const AppContext &context, const PlayerAddress &address);
// The record, or null for an unknown player; valid only until the next await.
PlayerRecord *findPlayer(AppContext &context, const PlayerAddress &address);
const PlayerRecord *findPlayer(const AppContext &context, const PlayerAddress &address);

std::optional<bluos::PlayerClient> playerClient(const AppContext &context, const PlayerAddress &address);
// The client, unless an upgrade is running on the player. Unknown player: none as well.
std::optional<bluos::PlayerClient> idlePlayerClient(const AppContext &context, const PlayerAddress &address);
// Unknown player: none.
std::optional<bool> playerAnswering(const AppContext &context, const PlayerAddress &address);
std::optional<QString> playerName(const AppContext &context, const PlayerAddress &address);
// Unknown player: none; known without a status (or without the field): false.
std::optional<bool> playerShuffle(const AppContext &context, const PlayerAddress &address);
std::optional<bool> playerMute(const AppContext &context, const PlayerAddress &address);
// The status's repeat value; none when unknown, without a status or without the field.
std::optional<quint8> playerRepeat(const AppContext &context, const PlayerAddress &address);
std::optional<bool> playerUpdating(const AppContext &context, const PlayerAddress &address);
std::optional<QString> installedVersion(const AppContext &context, const PlayerAddress &address);
// The leader named by the player's last sync status, if any.
std::optional<PlayerAddress> leaderAddress(const AppContext &context, const PlayerAddress &address);

struct PresetSource {
    QString name;
    QString streamUrl;
};
std::optional<PresetSource> presetFromStatus(const AppContext &context, const PlayerAddress &address);

struct ActionTarget {
    QString url;
    bluos::PlayerClient client;
};
// The URL of the first action of the last status named exactly `name`.
std::optional<ActionTarget> nowPlayingActionTarget(const AppContext &context, const PlayerAddress &address,
                                                   const QString &name);

// The now-playing artwork URL the status poll last stored; none also for an unknown player.
std::optional<QString> playerArtUrl(const AppContext &context, const PlayerAddress &address);

// What the queue read so far holds: its rows, the queue's length and its id.
struct QueueExtent {
    qsizetype rows = 0;
    quint32 length = 0;
    std::optional<quint32> id;
};
std::optional<QueueExtent> queueExtent(const AppContext &context, const PlayerAddress &address);

// A ticket for re-reading the chosen player's queue: the status's pid, the selection epoch and
// the next re-read serial. None (and the serial untouched) unless `address` is the chosen,
// known player.
struct QueueReadTicket {
    std::optional<quint32> pid;
    quint64 epoch = 0;
    quint64 serial = 0;
};
std::optional<QueueReadTicket> takeQueueReadTicket(AppContext &context, const PlayerAddress &address);

// The player's lane; a fresh lane of no player's for an unknown address.
Lane playerLane(const AppContext &context, const PlayerAddress &address);

// An IP address text read whole after trimming white space, as a master or slave entry
// gives it; with the entry's port (11000 when absent). Host names, shorthand IPv4 ("10.1")
// and scoped IPv6 never match.
std::optional<PlayerAddress> entryAddress(const QString &text, std::optional<quint16> port);

// The name shown in messages: the card's name, or "the player at {}" for an empty name or
// the registry's default one.
QString displayName(const PlayerRecord &record, const PlayerAddress &address);
inline constexpr const char *defaultPlayerName = "BluOS player";

// Card updates from the polls; each republishes the players popup when the card changed.
void applyStatusToCard(AppContext &context, const PlayerAddress &address, const bluos::Status &status);
void markNotAnswering(AppContext &context, const PlayerAddress &address);
// The name and model a sync status gives; `regrouped` (from storeSyncStatus) republishes the
// popup even when the card itself is unchanged, since every card shows the grouping.
void setCardIdentity(AppContext &context, const PlayerAddress &address, const QString &name, const QString &model,
                     bool regrouped);

// Stores a player's sync status in its record; true when it groups the player otherwise than
// the one stored before: another leader (or none), a leader reconnecting or no longer, or other
// followers.
bool storeSyncStatus(PlayerRecord &record, bluos::SyncStatus document);

// What announcements said of the player, and of a move from its address, goes: it is no longer
// in the table.
void dropAnnouncedMacs(AppContext &context, const PlayerAddress &address);

// Selection.
struct SelectedPlayer {
    PlayerAddress address;
    quint64 epoch = 0;
};
std::optional<SelectedPlayer> selectedPlayer(const AppContext &context);
bool isSelected(const AppContext &context, const PlayerAddress &address);
// The selection epoch while `address` is the chosen player; none otherwise. A task given it
// changes the page for the chosen player only while the choice stands.
std::optional<quint64> chosenEpoch(const AppContext &context, const PlayerAddress &address);

// The first player in table order, other than `exclude`, that has answered at least once, is
// answering now and has no upgrade running.
std::optional<PlayerAddress> firstAnsweringOther(const AppContext &context,
                                                 const std::optional<PlayerAddress> &exclude);

} // namespace corvale
