// The rows of the alarms page: the alarm list, the alarm editor and the lists of what an alarm
// can play; and the texts that describe an alarm.
#pragma once

#include "bluos/documents/replies.h"
#include "corvale/core/alarms_page.h"
#include "corvale/publish/pages.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace corvale {

// The ids of the editor's rows and of the list's "new" rows; the list's alarms use 0 upwards.
namespace alarmRowId {
inline constexpr qint32 stops = 9000;
inline constexpr qint32 volume = 9001;
inline constexpr qint32 fadeIn = 9002;
inline constexpr qint32 shuffle = 9003;
inline constexpr qint32 fallBack = 9004;
inline constexpr qint32 save = 9005;
inline constexpr qint32 remove = 9006;
inline constexpr qint32 newAlarm = 9007;
inline constexpr qint32 play = 9008;
inline constexpr qint32 newSchedule = 9009;
} // namespace alarmRowId

// The list shows no more alarms than this (their ids must stay below the editor's).
inline constexpr qsizetype alarmListLimit = 9000;

// The durations, in minutes, the "Stops" row offers before "At a set time".
inline constexpr std::array<quint32, 6> alarmDurations{15, 30, 45, 60, 90, 120};

// "Once", "Every day", "Weekdays", "Weekends", or the short names of the days ("Sun, Tue, Sat").
QString alarmDaysText(const std::array<bool, 7> &days);
// "{days} · {what it plays} · {45 min | until 08:30}".
QString alarmDetail(const bluos::Alarm &alarm);

// One opened list of things to play; "Nothing here" when it is empty.
QList<SettingItem> alarmSourceRows(const AlarmSourceLevel &level, const IconUrl &icons);
// The alarm list (titled "Alarms"), with the rows that make a new alarm or schedule.
QList<SettingItem> alarmListRows(const QList<bluos::Alarm> &alarms, bool schedules, const IconUrl &icons);
// What the editor's Create, Save or Delete has asked of the player and it has not yet answered.
enum class AlarmEditorWaits { Nothing, Saving, Deleting };
// The editor of one alarm; `schedules`: the player offers stopping at a set time. While its save or
// delete waits for the player, the button pressed says so.
QList<SettingItem> alarmEditorRows(const bluos::Alarm &alarm, bool schedules, const IconUrl &icons,
                                   AlarmEditorWaits waits = AlarmEditorWaits::Nothing);
// "New alarm", "Schedule" or "Alarm".
QString alarmEditorTitle(const bluos::Alarm &alarm);

} // namespace corvale
