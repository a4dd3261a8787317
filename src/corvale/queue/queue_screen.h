// The chosen player's queue screen: reading it, the queue pane's buttons it gives, and what a
// press on one of them or on an entry of the track menu does.
#pragma once

#include "corvale/core/app_context.h"
#include "corvale/queue/queue_screen_action.h"

#include <qcoro/qcorotask.h>

namespace corvale {

// Reads the queue screen of the chosen player and keeps it while the choice stands.
QCoro::Task<void> readQueueScreen(AppContextPtr context, PlayerAddress address);
// The buttons of the stored queue screen, when it is `player`'s; none otherwise.
QList<QueueScreenAction> queueScreenActions(const AppContext &context, const PlayerAddress &player);

// The PressQueueButton arm: the index-th button of the chosen player's queue screen.
void pressQueueButton(const AppContextPtr &context, quint64 index);
// The ChooseTrackMenuItem arm: an entry of the track menu last opened, whichever row or page
// opened it (a queue row, a browse row, now playing); the queue is read again after it.
void chooseTrackMenuItem(const AppContextPtr &context, quint64 entry);

} // namespace corvale
