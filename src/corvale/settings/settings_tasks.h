// The tasks behind the player's settings page: reading one settings level onto the page, and
// writing a setting the user pressed or changed. Each write is a command under way that shows the
// value asked until the level, read again inside the write's lane turn, says what the player now
// holds.
#pragma once

#include "bluos/client/player_client.h"
#include "corvale/core/app_context.h"
#include "corvale/core/lane.h"

#include <QString>

#include <optional>
#include <qcoro/qcorotask.h>

namespace corvale::settings {

// The level `key` (none: the root) of `target`'s settings, placed as `open` says; `epoch` is
// the selection epoch at the command, which a fresh page needs to still hold.
QCoro::Task<void> readSettings(AppContextPtr context, bluos::PlayerClient client, std::optional<QString> key,
                               SettingsOpen open, quint64 epoch, PlayerAddress target);

// A pressed row that writes the value it carries (a button, a switch pressed as a row).
QCoro::Task<void> writeSettingJson(AppContextPtr context, CommandUnderWay underWay, bluos::PlayerClient client,
                                   QString value, bluos::Setting setting, std::optional<QString> levelKey,
                                   PlayerAddress player);

// A value switched, chosen, slid (`notTyped`) or typed into a row.
QCoro::Task<void> changeSetting(AppContextPtr context, CommandUnderWay underWay, bluos::PlayerClient client,
                                bluos::Setting setting, QString value, PlayerAddress player,
                                std::optional<QString> levelKey, bool notTyped);

// How messages name a setting: its display name, else its id.
QString settingLabel(const bluos::Setting &setting);

} // namespace corvale::settings
