// The tasks that talk to a player about its alarms: opening the alarms page, switching an
// alarm on or off, saving and deleting the alarm being edited, and reading the lists of what an
// alarm can play. Every alarm request answers with the player's whole list, which replaces the
// page's own; the changing ones run in the player's lane.
#pragma once

#include "bluos/client/player_client.h"
#include "corvale/core/app_context.h"
#include "corvale/core/lane.h"

#include <QString>

#include <optional>
#include <qcoro/qcorotask.h>

namespace corvale::settings {

// `chosenEpoch`: the selection epoch when the player was the chosen one at the command.
QCoro::Task<void> openAlarms(AppContextPtr context, std::optional<quint64> chosenEpoch, bluos::PlayerClient client,
                             PlayerAddress player);
QCoro::Task<void> setAlarmEnabled(AppContextPtr context, CommandUnderWay underWay, bluos::PlayerClient client,
                                  PlayerAddress player, quint32 alarmId, bool on);
// `editSerial`: the editor's when the save was asked for; the editor closes only while it holds.
QCoro::Task<void> saveAlarm(AppContextPtr context, CommandUnderWay underWay, bluos::PlayerClient client,
                            bluos::Alarm alarm, PlayerAddress player, quint64 editSerial);
QCoro::Task<void> deleteAlarm(AppContextPtr context, CommandUnderWay underWay, bluos::PlayerClient client,
                              PlayerAddress player, quint32 alarmId, quint64 editSerial);
// One list of the picker (the first under "Plays"); it lands only while the list it was opened
// from (`serial`: the top level's, else the editor's) is still on top.
QCoro::Task<void> readAlarmSourceLevel(AppContextPtr context, bluos::PlayerClient client, PlayerAddress player,
                                       quint64 serial, QString title, QString path);

} // namespace corvale::settings
