// Changes to the chosen player's queue: moving and removing rows and saving the queue as a
// playlist. Each takes a turn on the player's lane in command order and ends with a re-read,
// so the next change starts from the queue the previous one left.
#pragma once

#include "corvale/core/app_context.h"

namespace corvale {

void moveQueueRow(const AppContextPtr &context, qint32 from, qint32 to);
void removeQueueRow(const AppContextPtr &context, quint32 row);
// A name that is only white space saves nothing.
void saveQueue(const AppContextPtr &context, const QString &name);

} // namespace corvale
