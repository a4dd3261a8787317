// The players file: every player the program has talked to, with the MAC it last reported.
#pragma once

#include "corvale/core/player_address.h"

#include <QList>
#include <QString>

#include <optional>

namespace corvale {

class Store;

struct KnownPlayer {
    std::optional<QString> mac; // 12 lower-case hexadecimal digits, as parseMac gives them
    PlayerAddress address;
    friend bool operator==(const KnownPlayer &, const KnownPlayer &) = default;
};

// Oldest first, newest last; no two entries share an address.
using KnownPlayers = QList<KnownPlayer>;

inline constexpr qsizetype knownPlayersLimit = 256;
// Entries remembered for one IP address (different ports) before more are refused.
inline constexpr qsizetype knownPortsPerIp = 4;

// A MAC written in any style, as 12 lower-case hexadecimal digits; none for fewer or more
// digits, all zeros, all "f" and group addresses.
std::optional<QString> parseMac(QStringView text);

// The file's lines read into the list; bad lines are skipped with a warning.
KnownPlayers parseKnownPlayers(QStringView text);
// The whole file's text for the list.
QString formatKnownPlayers(const KnownPlayers &entries);

KnownPlayers loadKnownPlayers(Store &store);
void saveKnownPlayers(Store &store, const KnownPlayers &entries);

// Sets the MAC of the entry at `address`; true when it changed.
bool updateKnownMac(KnownPlayers &entries, const PlayerAddress &address, const std::optional<QString> &mac);
// Appends `address` without a MAC; false when it is already there or its IP has 4 entries.
bool rememberAddress(KnownPlayers &entries, const PlayerAddress &address);

} // namespace corvale
