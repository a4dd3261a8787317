// The link rows of the help page: the program's web page, the chosen player's upgrade check
// and its diagnostics, the last two shown as a page of detail lines.
#pragma once

#include "bluos/client/player_client.h"
#include "corvale/core/app_context.h"

#include <optional>
#include <qcoro/qcorotask.h>

namespace corvale::firmware {

// `entry`: 0 the web page, 1 the upgrade check, 2 diagnostics. `chosen` and `client`: the
// chosen player at the command (none: no player chosen), with the selection epoch then.
QCoro::Task<void> runHelpItem(AppContextPtr context, std::optional<bluos::PlayerClient> client, quint64 entry,
                              std::optional<PlayerAddress> chosen, quint64 epoch);

// A followed update of `player` has ended: the page shown reads again what it shows of it. The
// upgrade check of that player, still shown, is made again (in place of that page only), naming
// `reported` as the version installed when the player's last answer gave one (the table learns
// it only once the player's status says its sync status changed); its settings are read again;
// any other page is shown anew from what the program now knows.
QCoro::Task<void> readShownPageAfterUpdate(AppContextPtr context, PlayerAddress player, bluos::PlayerClient client,
                                           std::optional<QString> reported);

} // namespace corvale::firmware
