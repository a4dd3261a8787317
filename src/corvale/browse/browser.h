// Leaving the program for the web: a link goes to the desktop's browser through a launcher
// that runs on the thread pool (a slow launcher never stalls the core), and a notice says what
// happened. Tests put in a launcher of their own; nothing here opens a browser by itself.
#pragma once

#include "bluos/client/player_client.h"
#include "corvale/core/app_context.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QThreadPool;

namespace corvale::browse {

// Hands a web link, exactly as written, to a browser and waits until it reports back: none
// when it took the link, else what went wrong. Called on a pool thread.
using BrowserLauncher = std::function<std::optional<QString>(const QString &link)>;

// The desktop's default handler for web links.
BrowserLauncher desktopBrowser();
// Takes no link: for runs that must never leave the program (tests, demos without a desktop).
BrowserLauncher noBrowser();

// The link as a URL when it is a web page: absolute, http or https in any letter case, with a
// host. Relative links and other schemes (mail, file, ftp) are none.
std::optional<QUrl> webPageUrl(const QString &link);

// The link a player's document names, as it goes to the browser: one that names a scheme of
// its own stays exactly as written (so that openInBrowser can refuse it when it is not a web
// page), a path on the player is joined to the player's address.
QString browserLink(const bluos::PlayerClient &client, const QString &link);

// Opens `link` when it is a web page (http or https with a host); the launcher gets the text
// unchanged, the notice names the host only. `pool` null: the global pool.
QCoro::Task<void> openInBrowser(AppContextPtr context, QString link, BrowserLauncher launcher, QThreadPool *pool);

} // namespace corvale::browse
