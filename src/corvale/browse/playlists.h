// The playlist picker's commands: choosing a playlist, naming a new one, and adding to the
// one chosen, which leaves the picker once the player has taken it.
#pragma once

#include "corvale/core/app_context.h"

namespace corvale {

void choosePlaylist(const AppContextPtr &context, quint64 row);
void addToNewPlaylist(const AppContextPtr &context, const QString &text);
void addToPlaylist(const AppContextPtr &context, const Command::AddToPlaylist &command);

} // namespace corvale
