// The decoded file: per player, what its decoder last named (the status "quality") and
// enough of the track to know the same track again when a later status names nothing.
#pragma once

#include "corvale/core/player_address.h"

#include <QList>
#include <QString>

#include <optional>
#include <type_traits>

namespace corvale {

class Store;

// The six fields of a player's status that the file keeps; the others do not matter here.
struct DecodedTrack {
    std::optional<QString> quality;
    std::optional<quint32> pid;
    std::optional<quint32> song;
    std::optional<QString> streamUrl;
    std::optional<QString> title1;
    std::optional<QString> fn;
    friend bool operator==(const DecodedTrack &, const DecodedTrack &) = default;
};

// The six fields of any status record with members of these names.
template <typename Status>
DecodedTrack decodedTrackOf(const Status &status)
{
    return DecodedTrack{status.quality, status.pid, status.song, status.streamUrl, status.title1, status.fn};
}

struct DecodedEntry {
    PlayerAddress address;
    DecodedTrack status; // a snapshot: quality present and not empty
    friend bool operator==(const DecodedEntry &, const DecodedEntry &) = default;
};

// Oldest first; at most one entry per address.
using DecodedEntries = QList<DecodedEntry>;

inline constexpr qsizetype decodedLimit = 256;

// What the file keeps of a status: trimmed texts, absent when there is nothing to keep or
// the file could not hold it.
std::optional<DecodedTrack> decodedSnapshot(const DecodedTrack &status);

struct TrackKey {
    std::optional<QString> fn;
    std::optional<QString> streamUrl;
    std::optional<QString> title1;
    std::optional<quint32> song;
    std::optional<quint32> pid;
    friend bool operator==(const TrackKey &, const TrackKey &) = default;
};

// Absent unless the status has a file name, a song position or a title.
std::optional<TrackKey> trackKey(const DecodedTrack &status);
// Both name a track and it is the same one.
bool sameTrack(const DecodedTrack &a, const DecodedTrack &b);

template <typename Status>
requires(!std::is_same_v<Status, DecodedTrack>) bool sameTrack(const Status &a, const Status &b)
{
    return sameTrack(decodedTrackOf(a), decodedTrackOf(b));
}

// Records what the decoder named for this player now; true when the list changed.
bool updateDecoded(DecodedEntries &entries, const PlayerAddress &address, const DecodedTrack &status);
// The player moved; true when the list changed.
bool moveDecoded(DecodedEntries &entries, const PlayerAddress &from, const PlayerAddress &to);

// Decimal, an optional "+", fitting 32 bits; absent otherwise.
std::optional<quint32> parseOptionalU32(QStringView text);

DecodedEntries parseDecoded(QStringView text);
QString formatDecoded(const DecodedEntries &entries);

DecodedEntries loadDecoded(Store &store);
void saveDecoded(Store &store, const DecodedEntries &entries);

} // namespace corvale
