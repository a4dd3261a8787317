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

// Why the queue is read. A read already under way serves a reader that only wants the queue
// shown, unless the status has named another queue since it began (a read after a change of the
// program's own serves it all the same: it brings the queue the change made); one that follows a
// change the program made to the queue must begin after it.
enum class QueueReadCause { Show, Changed };

// Reads the queue from its first row, as many rows as the pane had loaded (500 at least), and
// stores them as the player's queue; true when a queue was stored. Reads of one player run one
// at a time: this one may join the read under way, or wait for it and follow it.
QCoro::Task<bool> readPlayerQueue(AppContextPtr context, PlayerAddress address,
                                  QueueReadCause cause = QueueReadCause::Show);
// readPlayerQueue for the queue pane: when nothing could be stored while the pane still waits (no
// queue stored, or the one stored known not to be the player's), the read is tried again in the
// background. A failed read after a change leaves the stored queue marked as not the player's.
QCoro::Task<bool> queueReread(AppContextPtr context, PlayerAddress address,
                              QueueReadCause cause = QueueReadCause::Show);
bool queueReadStillWanted(const AppContext &context, const PlayerAddress &address, const QueueReadTicket &ticket);

// The LoadMoreQueue arm: the next page of the chosen player's queue, one load at a time, after
// any read of that queue under way.
void loadMoreQueue(const AppContextPtr &context);

} // namespace corvale
