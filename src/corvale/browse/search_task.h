// The search field's task: after a quiet time, the shown screen's own search item says where
// to send the text; the results open on top of the stack (replacing earlier results), and an
// emptied field closes them again.
#pragma once

#include "corvale/core/app_context.h"

#include <QString>

#include <optional>
#include <qcoro/qcorotask.h>

namespace corvale::browse {

// `player` and `epoch`: the chosen player at the command (none: no player was chosen);
// `serial`: the search serial the command took. A newer search supersedes this one.
QCoro::Task<void> searchTask(AppContextPtr context, QString text, std::optional<PlayerAddress> player, quint64 epoch,
                             quint64 serial);

} // namespace corvale::browse
