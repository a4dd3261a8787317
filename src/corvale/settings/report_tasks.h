// The player's own web pages shown as rows: its music-services list and its network shares
// (with the removal of a share), read from the player's web interface. A page that cannot be
// read opens in the user's browser instead.
#pragma once

#include "bluos/client/player_client.h"
#include "corvale/core/app_context.h"
#include "corvale/core/lane.h"
#include "corvale/settings/report_action.h"

#include <optional>
#include <qcoro/qcorotask.h>

namespace corvale::settings {

// `chosenEpoch`: the selection epoch when the player was chosen at the command; `reload`: the
// list already shown for this player is read again (never opens a page).
QCoro::Task<void> openServicesPage(AppContextPtr context, std::optional<quint64> chosenEpoch,
                                   bluos::PlayerClient client, bool reload, PlayerAddress player);
QCoro::Task<void> openSharesPage(AppContextPtr context, std::optional<quint64> chosenEpoch, bluos::PlayerClient client,
                                 bool reload, PlayerAddress player);
// A press on a report row that opens a page of the player, once the player's earlier changes are
// done.
QCoro::Task<void> openReportPage(AppContextPtr context, LaneTurn turn, ReportAction::OpenPage open,
                                 PlayerAddress player);
// The removal of one share, the page read again after it.
QCoro::Task<void> removeShare(AppContextPtr context, CommandUnderWay underWay, ReportAction::PostRemoval removal,
                              bluos::PlayerClient client, PlayerAddress player);

// Opens a page of the player's web interface in the browser; a link that leaves the player is
// refused with a notice.
QCoro::Task<void> openPlayerLinkInBrowser(AppContextPtr context, PlayerAddress player, QString link);

} // namespace corvale::settings
