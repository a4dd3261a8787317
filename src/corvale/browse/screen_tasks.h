// The tasks that fill the Browse page's screen stack: opening a screen in one of the ways of
// OpenMode, reading the top screen again, growing a long list part by part and jumping within
// it. Each reads one document, then checks that its result is still wanted (the selection,
// the list and jump serials, the top screen's path) before it changes the stack; a stale
// result is dropped without a word.
#pragma once

#include "bluos/client/player_client.h"
#include "corvale/browse/jump_request.h"
#include "corvale/browse/open_mode.h"
#include "corvale/core/app_context.h"

#include <QString>

#include <optional>
#include <qcoro/qcorotask.h>

namespace corvale::browse {

// Reads `path` from the player and places the screen by `mode`; only while `player` is the
// chosen one. A home screen that cannot be read leaves the navigation saying why.
QCoro::Task<void> openPage(AppContextPtr context, PlayerAddress player, QString path, OpenMode mode);

// Reads the top screen again into its place.
QCoro::Task<void> refreshCurrentPage(AppContextPtr context);

// Reads the part of the top screen's list that `path` names and appends its rows, while the
// list and the jumps are still those of the request.
QCoro::Task<void> loadMoreScreen(AppContextPtr context, bluos::PlayerClient client, QString path, PlayerAddress player,
                                 quint64 listSerial, quint64 jumpSerial);

// Reads the list from the request's offset and puts that part in place of the rows shown.
QCoro::Task<void> jumpToLetter(AppContextPtr context, bluos::PlayerClient client, JumpRequest request, bool toEnd);

// Reads the list from the request's offset and puts its rows up to `until` before the rows
// shown, keeping the rows in view where they are on screen.
QCoro::Task<void> loadEarlierScreen(AppContextPtr context, bluos::PlayerClient client, JumpRequest request,
                                    quint32 until);

// A freshly read list that says how long it is but not where it goes on: the link to its next
// part after the rows it holds, or none when it is complete (or holds no rows).
std::optional<QString> continuationLink(const bluos::Screen &screen, const QString &pagePath);

// The rows a part of a list brings: its paged section's, else all of its items.
QList<bluos::ScreenItem> partRows(const bluos::Screen &screen);

// The way back to browsing, armed by a home screen read quietly while another page was shown,
// holds only while nothing has moved since: no screen opened, the same selection (`epoch`),
// the same page.
bool browseReturnHolds(const AppState &state, quint64 epoch);

// Whether the client itself failed to get a reply (no connection, a time-out, a refused
// redirect, a broken body), rather than the player answering without a readable screen (an
// error status, an unreadable document, a link that is not on it). The empty Browse page
// tells the two apart.
bool transportFailure(const bluos::ClientError &error);

} // namespace corvale::browse
