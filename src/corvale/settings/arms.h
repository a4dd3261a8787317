// The command loop's arms of the settings pages and alarms, one group per file of this folder.
#pragma once

#include "corvale/core/app_context.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace corvale {

// Settings and the player's pages (settings_pages.cpp). A settings link bound for the browser
// gives the launch for the loop to wait on.
void openSettings(const AppContextPtr &context, const std::optional<QString> &key, const SettingsOpen &open);
void openHelp(const AppContextPtr &context);
void checkForUpgrade(const AppContextPtr &context, quint64 row);
std::optional<QCoro::Task<void>> pressSettingRow(const AppContextPtr &context, quint64 row);
void changeSetting(const AppContextPtr &context, quint64 row, const SettingInput &input);
void editSettingText(const AppContextPtr &context, quint64 row, const QString &text);
void cancelRowEdit(const AppContextPtr &context, quint64 row);
void openServicesPage(const AppContextPtr &context, const PlayerAddress &player, bool reload);
void openSharesPage(const AppContextPtr &context, const PlayerAddress &player, bool reload);
void submitSharesForm(const AppContextPtr &context, quint64 row);
void openPlayerPage(const AppContextPtr &context, const QString &title, const QString &path,
                    const PlayerAddress &player);
void changeFormField(const AppContextPtr &context, quint64 row, const SettingInput &input);
void submitForm(const AppContextPtr &context, quint64 row);

// Alarms (alarm_commands.cpp).
void openAlarms(const AppContextPtr &context, const PlayerAddress &player);
void flipAlarm(const AppContextPtr &context, const PlayerAddress &player, quint32 alarmId);
void openAlarmEditor(const AppContextPtr &context, quint32 alarmId);
void newAlarm(const AppContextPtr &context, bool schedule);
void editAlarm(const AppContextPtr &context, const AlarmEdit &edit);
void loadAlarmSources(const AppContextPtr &context);
void chooseAlarmSource(const AppContextPtr &context, quint64 row);
void saveAlarm(const AppContextPtr &context);
void deleteAlarm(const AppContextPtr &context);

} // namespace corvale
