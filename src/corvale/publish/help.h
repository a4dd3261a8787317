// The two read-only row pages: the program's help page and a titled list of details lines
// that may offer to install a firmware update.
#pragma once

#include "bluos/documents/pages.h"
#include "bluos/documents/records.h"
#include "corvale/publish/pages.h"

#include <QList>
#include <QString>

#include <QUrl>

namespace corvale {

// The program's website, which the help page's first link opens, and the host name it shows.
QUrl helpWebsiteUrl();
QString helpWebsiteHost();
// "© {year} {author} · {licence}": the copyright row of the help page.
QString helpCopyrightLine();

// The row id of the details page's install row.
inline constexpr qint32 installUpdateRowId = 9100;

// "Corvale 0.3.0", or with the chosen player's model and firmware when its sync status is known.
QString aboutVersionText(const bluos::SyncStatus *chosenSyncStatus);

// The help page (titled "Help"): three links, the About line and the copyright line.
QList<SettingItem> helpRows(const bluos::SyncStatus *chosenSyncStatus, const IconUrl &icons);

// One info line per (label, value); the install row when the page is about the chosen player.
QList<SettingItem> detailsRows(const QList<bluos::DetailLine> &lines, bool aboutChosenPlayer, const IconUrl &icons,
                               bool updateStarting = false);

} // namespace corvale
