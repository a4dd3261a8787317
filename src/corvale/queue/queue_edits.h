// Changes to the chosen player's queue: moving and removing rows and saving the queue as a
// playlist. Each is a command under way (under_way.h) that takes a turn on the player's lane in
// command order and ends with a read of the queue, so the next change starts from the queue the
// previous one left. A move or a removal marks its row at once and keeps the mark until the
// player's queue is read back; a row so marked takes no second edit. A song played meanwhile
// waits for every change of the queue under way, and plays where they leave it.
#pragma once

#include "corvale/core/app_context.h"

namespace corvale {

// `from` and `to` are rows of the queue as the pane shows it.
void moveQueueRow(const AppContextPtr &context, qint32 from, qint32 to);
// `itemId`: the number of the song in the player's queue, as its row carries it.
void removeQueueRow(const AppContextPtr &context, quint32 itemId);
// A click on the song numbered `itemId` (as its row carries it) while changes of the queue are
// under way: the play waits behind them and asks for the place they left that song in, or tells
// the user that it is gone. False when no change is under way (nor a read of the places owed):
// the play can go at once.
bool playAfterQueueChanges(const AppContextPtr &context, const PlayerAddress &address,
                           const bluos::PlayerClient &client, quint32 itemId);
// A name that is only white space saves nothing, and neither does a second save while one is
// under way.
void saveQueue(const AppContextPtr &context, const QString &name);
// The queue a change is made on, as the program knows it when it sends the change: the id of the
// queue stored, and the id the player's status names.
struct QueueBeforeChange {
    std::optional<quint32> stored;
    std::optional<quint32> named;
};
QueueBeforeChange queueBeforeChange(const AppContext &context, const PlayerAddress &address);
// Whether a queue read after a change still shows it undone (the queue it was made on, as it was).
using StillUndone = std::function<bool(const QList<bluos::QueueSong> &)>;
// Reads the queue back after a change of it that the player has answered, inside the change's
// lane turn, so that the next change, or a song played next, finds its places in a queue that
// holds this one. A player that gives each change a new id names the changed queue in its status
// as it makes the change: once the status names a queue that was not known when the change was
// sent, the read that status started, or the queue it stored, stands for this one (a status that
// names the queue of an earlier change does not). A player may answer before it has made the
// change: while the read shows the queue the change was made to with `undone` true of it, it is
// read again a settle time later, a few times, and past that the user is told (after `lead`) and
// the places count as unknown. True when a queue was stored.
QCoro::Task<bool> readBackQueue(AppContextPtr context, PlayerAddress address, QueueBeforeChange before,
                                StillUndone undone, QString lead);

} // namespace corvale
