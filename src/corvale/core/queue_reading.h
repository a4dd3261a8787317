// Reading the chosen player's play queue into its record, a page of 500 rows at a time, and
// trying again a few times while the queue pane still waits for it.
#pragma once

#include "corvale/core/app_context.h"
#include "corvale/core/player_table.h"

#include <qcoro/qcorotask.h>

namespace corvale {

// Rows asked for in one /Playlist read.
inline constexpr quint32 queuePageRows = 500;
// Reads after the first failed one, each after twice the pause before it.
inline constexpr int queueReadRetries = 4;

// Reads rows 0..499 and stores them as the player's queue; true when a queue was stored.
QCoro::Task<bool> readQueue(AppContextPtr context, PlayerAddress address);
// readQueue for the queue pane: when nothing could be stored while the pane still waits, the
// read is tried again in the background.
QCoro::Task<void> queueReread(AppContextPtr context, PlayerAddress address);
bool queueReadStillWanted(const AppContext &context, const PlayerAddress &address, const QueueReadTicket &ticket);

// The LoadMoreQueue arm: the next page of the chosen player's queue, one load at a time.
void loadMoreQueue(const AppContextPtr &context);

} // namespace corvale
