// Carrying out one action of a player's screen: whatever a press on a browse row, a header
// button, a menu entry, a question's choice or an input asks for. The action's kind decides,
// in one dispatch: screens open, items play or join the queue, presets are added or edited,
// playlists are offered, technical details show, dialogs ask, settings and web pages open.
// Every outcome is a state change, a notice, a log line or nothing; nothing is returned.
#pragma once

#include "bluos/documents/screen.h"
#include "corvale/browse/open_mode.h"
#include "corvale/core/app_context.h"

#include <qcoro/qcorotask.h>

namespace corvale::browse {

// `mode` places a screen the action opens; `player` is whose screen offered the action.
QCoro::Task<void> runAction(AppContextPtr context, PlayerAddress player, bluos::ScreenAction action, OpenMode mode);

// The own link of source group `group` of the player's sources screen (its first button's
// action; a group below 0 counts as the first), run as a press: the page and the navigation
// mark stay as they are. The action is named after its group where the player gives it no
// title, so what the program says of it says which group it was.
QCoro::Task<void> runSourceGroupLink(AppContextPtr context, PlayerAddress player, qint64 group);

} // namespace corvale::browse
