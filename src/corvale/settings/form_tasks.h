// A page of the player's web interface shown as a form of rows (its Wi-Fi page, a page a
// report links to): reading its first form, and sending it the way a browser would.
#pragma once

#include "bluos/client/player_client.h"
#include "corvale/core/app_context.h"
#include "corvale/core/lane.h"
#include "corvale/settings/form_submission.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace corvale::settings {

// Fills the form page `identity` (put up by the command loop) with the page's first form; a
// page without one, or one that cannot be read, opens in the browser instead.
QCoro::Task<void> openPlayerPage(AppContextPtr context, bluos::PlayerClient client, QString path, PlayerAddress player,
                                 quint64 identity, QString title);
// Sends the form with the pressed button; the reply's own form, if any, takes its place.
QCoro::Task<void> submitForm(AppContextPtr context, CommandUnderWay underWay, bluos::PlayerClient client,
                             FormSubmission submission);

} // namespace corvale::settings
