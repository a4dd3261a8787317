// Adopting a player and the two polls that keep what the table knows about it current.
#pragma once

#include "corvale/core/app_context.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace corvale {

// The core side of adoption, called by the registry, the players file and typed addresses.
// A new address gets a record (its client, a fresh lane and poll controls; the name "BluOS
// player" when none is given), becomes the chosen player when none is chosen, and gets its
// status poll. For a known player nothing is added: its poll is woken when the player is not
// answering or an update of it is followed, and a missing MAC is filled in (a remembered one
// only before the player has reported its own). macRemembered: the MAC comes from the players
// file, not an announcement. True when a record was added.
bool adoptPlayer(AppContextPtr context, const PlayerAddress &address, const std::optional<QString> &name = {},
                 const std::optional<QString> &model = {}, const std::optional<QString> &mac = {},
                 bool macRemembered = false);

// The player in the table is one of the user's own from now on: one the user typed in, or chose
// (or that was shown as the chosen one when none was). Its record and its players-file entry say
// so (the file is saved when its text changed), and it gets what a crowd of players that only
// announce themselves gets only a share of (CoreHooks::playerKept).
void keepUsersPlayer(AppContext &context, const PlayerAddress &address, Standing standing);

// Takes the player out of the table and ends its status poll: the request in flight is
// aborted and no further request is made. True when there was a record.
bool retirePlayer(AppContext &context, const PlayerAddress &address);

// The task that keeps one player's /Status current until the player leaves the table.
QCoro::Task<void> statusPoll(AppContextPtr context, PlayerAddress address);

// One read of /SyncStatus and the bookkeeping that follows it; none when the request failed,
// the reply could not be read or the player has left the table. Nothing is logged or shown.
QCoro::Task<std::optional<bluos::SyncStatus>> syncStatusPoll(AppContextPtr context, bluos::PlayerClient client,
                                                             PlayerAddress address);

// While the chosen player has never answered and the user has not chosen one, moves the
// choice to the first player that answers (by sending PlayerMoved).
void moveSelectionOffSilent(AppContext &context);

// "200ms", "1s", "30s": how the poll's log lines write a delay.
QString delayText(std::chrono::milliseconds delay);

} // namespace corvale
