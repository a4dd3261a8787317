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
    // The user typed the address in, in this run or an earlier one: the file says so.
    bool typed = false;
    // The user chose the player, or it was shown as the chosen one at a start, in this run or an
    // earlier one: the file says so (a typed one's line says only that it was typed).
    bool chosen = false;

    // Not given up for a player that only announced itself: the user's own. A player that once
    // answered among a crowd of announcers is not, however long the file has listed it.
    bool kept() const { return typed || chosen; }

    // Equal when the file says the same of both.
    friend bool operator==(const KnownPlayer &a, const KnownPlayer &b)
    {
        return a.mac == b.mac && a.address == b.address && a.typed == b.typed && (a.typed || a.chosen == b.chosen);
    }
};

// Oldest first, newest last; no two entries share an address.
using KnownPlayers = QList<KnownPlayer>;

// Why a player is remembered, weakest first: it answered after it announced itself; the user
// chose it; the user typed its address in.
enum class Standing { Announced, Chosen, Typed };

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
// Appends `address` without a MAC, or raises the standing of its entry; true when the file's
// text changed. Refused for a fifth port of one IP. A full list gives up its oldest entry that
// the user neither chose nor typed; when none is left, a player that only announced itself is
// not remembered, and one the user chose or typed takes the place of the oldest entry not typed.
bool rememberAddress(KnownPlayers &entries, const PlayerAddress &address, Standing standing = Standing::Announced);
// Raises the standing of the entry at `address`, if there is one; true when the file's text
// changed.
bool keepKnownPlayer(KnownPlayers &entries, const PlayerAddress &address, Standing standing);
// The standing an entry gives its player when it is remembered again elsewhere.
Standing standingOf(const KnownPlayer &entry);

} // namespace corvale
