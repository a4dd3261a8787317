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
// on another page or for a row that does nothing.
std::optional<Command> alarmRowCommand(const AppState &state, quint64 row, const std::optional<SettingInput> &input);
// The serial a list for the picker must carry to land: the top level's, else the editor's.
quint64 pickerSerial(const AlarmsPage &page);
// A fresh list for the alarms page of `player`: reconciled with the editor, its notice toasted.
// False (the list dropped) when that page is not shown.
bool applyFreshAlarms(AppContext &context, const PlayerAddress &player, bluos::AlarmList fresh);

} // namespace corvale
