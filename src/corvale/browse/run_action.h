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

} // namespace corvale::browse
