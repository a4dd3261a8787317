// The tasks behind the navigation column and the menus: reading a player's configuration and
// sources (and opening its home screen), the context menus of a browse row, a queue row and
// the playing track, and a press on an entry of the shown screen's service picker.
#pragma once

#include "bluos/client/player_client.h"
#include "corvale/core/app_context.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace corvale::browse {

// `epoch` and `sourcesGeneration`: the selection and the read of the sources the command
// started; `changed`: the player said its sources changed (the page is then left as it is).
QCoro::Task<void> readSources(AppContextPtr context, bluos::PlayerClient client, PlayerAddress player, quint64 epoch,
                              quint64 sourcesGeneration, bool changed);

QCoro::Task<void> rowMenu(AppContextPtr context, bluos::PlayerClient client, QString path, PlayerAddress player,
                          quint64 epoch);
// The menu of queue item `id`, read from "{basePath}?id={id}".
QCoro::Task<void> queueItemMenu(AppContextPtr context, bluos::PlayerClient client, QString basePath, quint32 id,
                                PlayerAddress player, quint64 epoch);
// The playing track's menu; its technical-information entry is run at once.
QCoro::Task<void> nowPlayingMenu(AppContextPtr context, bluos::PlayerClient client, QString path, PlayerAddress player);

// Entry `row`, counted across the top screen's sections in their shown order: a service chip
// reopens the screen for that service; an input asks before it stops what plays; anything
// else runs its action.
QCoro::Task<void> chooseInput(AppContextPtr context, quint64 row);

} // namespace corvale::browse
