// The alarms page: what a press or change on one of its rows asks for, and landing a fresh
// alarm list on the page.
#pragma once

#include "bluos/documents/replies.h"
#include "corvale/core/app_state.h"
#include "corvale/core/command.h"

#include <optional>

namespace corvale {

class AppContext;

// The command a press (no input) or change on row `row` of the alarms page stands for; none
// on another page or for a row that does nothing. The flip of an alarm's switch is noted among
// the flips under way (AppState::flipsUnderWay) until the player has answered it.
std::optional<Command> alarmRowCommand(AppState &state, quint64 row, const std::optional<SettingInput> &input);
// The player has answered the flip of an alarm's switch to `on` (or it was never sent): it is no
// longer under way. A later flip of the same switch keeps its own note.
void alarmFlipAnswered(AppState &state, const PlayerAddress &player, quint32 alarmId, bool on);
// The serial a list for the picker must carry to land: the top level's, else the editor's.
quint64 pickerSerial(const AlarmsPage &page);
// A fresh list for the alarms page of `player`: reconciled with the editor, its notice toasted.
// False (the list dropped) when that page is not shown.
bool applyFreshAlarms(AppContext &context, const PlayerAddress &player, bluos::AlarmList fresh);

} // namespace corvale
