/*
 * Fills slots of the core's task table with lambdas that forward to the settings, form, report and
 * alarm functions, so a task is started through its slot and not by name. The lambdas take their
 * arguments by value, pass them on and return nothing, so the slot itself gives its caller no
 * result. Slots not assigned here keep what they held.
 */
#include "corvale/settings/settings_wiring.h"

#include "corvale/settings/alarm_tasks.h"
#include "corvale/settings/form_tasks.h"
#include "corvale/settings/report_tasks.h"
#include "corvale/settings/settings_tasks.h"

namespace corvale::settings {

// The lambdas capture nothing, so they do not depend on hooks or on a local of this function still
// existing when they run. Calling this twice just assigns the same functions again.
void installSettingsTasks(CoreHooks &hooks)
{
    // Each entry starts its task and lets it run to its end on its own.
    PageTasks &tasks = hooks.tasks;
    tasks.readSettings = [](AppContextPtr context, bluos::PlayerClient client, std::optional<QString> key,
                            SettingsOpen open, quint64 epoch, PlayerAddress target) {
        readSettings(std::move(context), std::move(client), std::move(key), open, epoch, target);
    };
    // The lane turn is handed on by move, so the lambda makes no second copy of it. The other
    // slots that take a turn do the same.
    tasks.writeSettingJson = [](AppContextPtr context, LaneTurn turn, bluos::PlayerClient client, QString value,
                                bluos::Setting setting, std::optional<QString> levelKey, PlayerAddress player) {
        writeSettingJson(std::move(context), std::move(turn), std::move(client), std::move(value), std::move(setting),
                         std::move(levelKey), player);
    };
    // The order differs from writeSettingJson: here the setting comes before the value, and the
    // player before the level key.
    tasks.changeSetting = [](AppContextPtr context, LaneTurn turn, bluos::PlayerClient client, bluos::Setting setting,
                             QString value, PlayerAddress player, std::optional<QString> levelKey, bool notTyped) {
        changeSetting(std::move(context), std::move(turn), std::move(client), std::move(setting), std::move(value),
                      player, std::move(levelKey), notTyped);
    };
    tasks.openServicesPage = [](AppContextPtr context, std::optional<quint64> chosenEpoch, bluos::PlayerClient client,
                                bool reload, PlayerAddress player) {
        openServicesPage(std::move(context), chosenEpoch, std::move(client), reload, player);
    };
    // Takes the same parameters as openServicesPage, so the compiler would not notice if the two
    // were exchanged.
    tasks.openSharesPage = [](AppContextPtr context, std::optional<quint64> chosenEpoch, bluos::PlayerClient client,
                              bool reload, PlayerAddress player) {
        openSharesPage(std::move(context), chosenEpoch, std::move(client), reload, player);
    };
    tasks.openPlayerPage = [](AppContextPtr context, bluos::PlayerClient client, QString path, PlayerAddress player,
                              quint64 identity, QString title) {
        openPlayerPage(std::move(context), std::move(client), std::move(path), player, identity, std::move(title));
    };
    tasks.submitForm = [](AppContextPtr context, LaneTurn turn, bluos::PlayerClient client, FormSubmission submission) {
        submitForm(std::move(context), std::move(turn), std::move(client), std::move(submission));
    };
    // The slot and its function have different names: this one ends in setAlarmEnabled, with
    // enable giving the wanted state.
    tasks.changeAlarmInLane = [](AppContextPtr context, LaneTurn turn, bluos::PlayerClient client, PlayerAddress player,
                                 quint32 alarmId, bool enable) {
        setAlarmEnabled(std::move(context), std::move(turn), std::move(client), player, alarmId, enable);
    };
    tasks.saveAlarm = [](AppContextPtr context, LaneTurn turn, bluos::PlayerClient client, bluos::Alarm alarm,
                         PlayerAddress player, quint64 editSerial) {
        saveAlarm(std::move(context), std::move(turn), std::move(client), std::move(alarm), player, editSerial);
    };
    tasks.deleteAlarm = [](AppContextPtr context, LaneTurn turn, bluos::PlayerClient client, PlayerAddress player,
                           quint32 alarmId, quint64 editSerial) {
        deleteAlarm(std::move(context), std::move(turn), std::move(client), player, alarmId, editSerial);
    };
}

} // namespace corvale::settings
