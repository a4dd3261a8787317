// The chosen player's queue screen: reading it, the queue pane's buttons it gives, and what a
// press on one of them or on an entry of a queue row's menu does.
#pragma once

#include "corvale/core/app_context.h"
#include "corvale/queue/queue_screen_action.h"

#include <qcoro/qcorotask.h>

namespace corvale {

// Reads the queue screen of the chosen player and keeps it while the choice stands.
QCoro::Task<void> readQueueDocument(AppContextPtr context, PlayerAddress address);
// The buttons of the stored queue screen, when it is `player`'s; none otherwise.
QList<QueueScreenAction> queueScreenActions(const AppContext &context, const PlayerAddress &player);

// The QueueRowAction arm: the index-th button of the chosen player's queue screen.
void queueRowAction(const AppContextPtr &context, quint64 index);
// The ChooseQueueMenuItem arm: an entry of the queue row menu last opened.
void chooseQueueMenuItem(const AppContextPtr &context, quint64 entry);

} // namespace corvale
