#include "corvale/browse/arms.h"
#include "corvale/browse/search_task.h"
#include "corvale/core/arms.h"
#include "corvale/core/player_table.h"

namespace corvale {

void search(const AppContextPtr &context, const QString &text)
{
    const std::optional<SelectedPlayer> chosen = selectedPlayer(*context);
    // Each search takes the next serial, so that the task of an overtaken one gives up.
    const quint64 serial = ++context->searchSerial;
    browse::searchTask(context, text, chosen ? std::optional<PlayerAddress>(chosen->address) : std::nullopt,
                       chosen ? chosen->epoch : 0, serial);
}

} // namespace corvale
