// When a page read for one player may still replace the page shown: the user is on a page of
// that same player, or the player is still the one chosen when the read was asked for.
#pragma once

#include "corvale/core/app_context.h"

#include <optional>

namespace corvale::settings {

// One of the player's own pages (settings, a report, a web form, its alarms) is shown.
bool playerPageShown(const AppState &state, const PlayerAddress &player);
// `chosenEpoch`: the selection epoch when the player was chosen at the command, else none.
bool mayOpenFor(const AppContext &context, const PlayerAddress &player, std::optional<quint64> chosenEpoch);

} // namespace corvale::settings
