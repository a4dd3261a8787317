// Context menus, the player's questions and the input-switch confirmation: what the menu and
// action tasks hand to the core, and what the window is shown of them.
#pragma once

#include "bluos/documents/screen.h"
#include "corvale/core/app_state.h"
#include "corvale/core/player_address.h"

namespace corvale {

class AppContext;

// Keeps and shows a menu a menu task read; dropped when another player was chosen since.
void openContextMenu(AppContext &context, const PlayerAddress &player, quint64 epoch, bluos::Screen menu);
// Keeps and shows a question (replacing an open one); dropped when another player was chosen.
void askQuestion(AppContext &context, const PlayerAddress &player, quint64 epoch, Question question);
// The question a player's reply asks, its buttons as the choices.
Question questionOf(const bluos::Dialog &dialog);
// True when the action waits for the user to confirm switching away from what plays (and the
// window was asked); false when the caller runs the action at once. `navMark` is the navigation
// row the input was chosen from, marked once the switch is confirmed.
bool askSwitchInput(AppContext &context, const PlayerAddress &player, const bluos::ScreenAction &action,
                    const QString &name, std::optional<NavChoice> navMark = std::nullopt);

} // namespace corvale
