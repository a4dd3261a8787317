// Changes to the chosen player's queue: moving and removing rows and saving the queue as a
// playlist. Each takes a turn on the player's lane in command order and ends with a re-read,
// so the next change starts from the queue the previous one left. A move or a removal marks its
// row at once (pending_edits.h) and keeps the mark until the player's queue is read back; a row
// so marked takes no second edit. A song played meanwhile waits for them too.
#pragma once

#include "corvale/core/app_context.h"

namespace corvale {

// `from` and `to` are rows of the queue as the pane shows it.
void moveQueueRow(const AppContextPtr &context, qint32 from, qint32 to);
// `itemId`: the number of the song in the player's queue, as its row carries it.
void removeQueueRow(const AppContextPtr &context, quint32 itemId);
// A click on the song numbered `itemId` (as its row carries it) of a queue with edits under way:
// the play waits behind them and asks for the place they left that song in, or tells the user
// that it is gone. False when no edit is under way (nor a read of the places owed): the play can
// go at once.
bool playAfterQueueEdits(const AppContextPtr &context, const PlayerAddress &address, const bluos::PlayerClient &client,
                         quint32 itemId);
// A name that is only white space saves nothing.
void saveQueue(const AppContextPtr &context, const QString &name);

} // namespace corvale
