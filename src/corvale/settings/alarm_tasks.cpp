#include "corvale/settings/alarm_tasks.h"

#include "corvale/core/command_under_way.h"
#include "corvale/core/failures.h"
#include "corvale/core/player_table.h"
#include "corvale/core/user_reads.h"
#include "corvale/settings/alarm_commands.h"
#include "corvale/settings/page_rules.h"
#include "log/log.h"

namespace corvale::settings {

namespace {

constexpr const char *logTarget = "corvale_gui";

// The alarms page of `player`, when that is the page shown.
PageKind::Alarms *shownAlarms(AppContext &context, const PlayerAddress &player)
{
    auto *page = context.state.page.as<PageKind::Alarms>();
    return page && page->player == player ? page : nullptr;
}

// After a save or a delete: the editor closes when it still shows the alarm acted on, then
// the player's list lands. False when the alarms page is no longer shown.
bool landAfterEdit(AppContext &context, const PlayerAddress &player, quint64 editSerial, bluos::AlarmList fresh,
                   const QString &notice)
{
    PageKind::Alarms *page = shownAlarms(context, player);
    if (page && page->alarms.editSerial == editSerial) {
        page->alarms.editor.reset();
        page->alarms.sourceLevels.clear();
    }
    context.toast(notice);
    if (!page)
        return false;
    applyFreshAlarms(context, player, std::move(fresh));
    context.showPage();
    return true;
}

// Tells a failed request as "{lead}: {the cause in plain words}"; the detail goes to the log.
void tellFailure(const AppContextPtr &context, const PlayerAddress &player, const QString &lead,
                 const bluos::ClientError &error)
{
    CLOG_WARN(logTarget, QStringLiteral("%1: %2").arg(lead, error.text()), {"id", player.toString()});
    reportFailureAs(context, player, lead, error);
}

} // namespace

QCoro::Task<void> openAlarms(AppContextPtr context, std::optional<quint64> chosenEpoch, bluos::PlayerClient client,
                             PlayerAddress player)
{
    // Named, not braced inside the co_await: GCC 12 mishandles such temporaries.
    bluos::QueryPairs query{{QStringLiteral("tz"), bluos::localTimeZone()}};
    const UserRead userRead(context);
    auto read = co_await client.getAlarms(std::move(query));
    AppContext &ctx = *context;
    // The user has gone elsewhere meanwhile: the alarms they left do not come up.
    if (!userRead.wanted())
        co_return;
    if (!read) {
        if (read.error().interrupted())
            co_return;
        tellFailure(context, player, QStringLiteral("could not read the alarms"), read.error());
        co_return;
    }
    if (!mayOpenFor(ctx, player, chosenEpoch))
        co_return;
    bluos::AlarmList list = std::move(read).value();
    ctx.state.setPage(PageKind::Alarms{player, AlarmsPage{std::move(list.alarms), list.supportsEndTime}});
    ctx.showPage();
}

QCoro::Task<void> setAlarmEnabled(AppContextPtr context, CommandUnderWay underWay, bluos::PlayerClient client,
                                  PlayerAddress player, quint32 alarmId, bool on)
{
    co_await underWay.turn();
    // A later flip of the same switch, made while this one waited, is sent instead.
    if (!underWay.current())
        co_return;
    auto changed = co_await client.setAlarmEnabled(alarmId, on);
    AppContext &ctx = *context;
    if (!changed) {
        if (changed.error().interrupted())
            co_return;
        tellFailure(context, player, QStringLiteral("could not change the alarm"), changed.error());
        // The switch goes back to what the player last said.
        underWay.end();
        ++ctx.settingsEditSerial;
        ctx.showPage();
        co_return;
    }
    // The answer is the player's list: it shows what the flip did, and a later flip still on its
    // way goes on showing what it asks.
    underWay.end();
    if (applyFreshAlarms(ctx, player, std::move(changed).value())) {
        ++ctx.settingsEditSerial;
        ctx.showPage();
    }
}

QCoro::Task<void> saveAlarm(AppContextPtr context, CommandUnderWay underWay, bluos::PlayerClient client,
                            bluos::Alarm alarm, PlayerAddress player, quint64 editSerial)
{
    co_await underWay.turn();
    // The form always switches the alarm on; one saved as off is switched off after it.
    auto saved = co_await client.getAlarms(bluos::alarmQuery(alarm));
    if (!saved) {
        if (!saved.error().interrupted())
            tellFailure(context, player, QStringLiteral("could not save the alarm"), saved.error());
        co_return;
    }
    bluos::AlarmList list = std::move(saved).value();
    QString notice = QStringLiteral("Alarm saved");
    if (!alarm.enable && alarm.id != 0) {
        auto off = co_await client.setAlarmEnabled(alarm.id, false);
        if (off) {
            list = std::move(off).value();
        } else if (off.error().interrupted()) {
            co_return;
        } else {
            CLOG_WARN(logTarget, QStringLiteral("switching the saved alarm off failed: %1").arg(off.error().text()),
                      {"id", player.toString()});
            notice = QStringLiteral("Alarm saved, but it is still switched on — could not switch it off: %1")
                         .arg(failureCause(noticeName(*context, player), off.error()));
        }
    }
    landAfterEdit(*context, player, editSerial, std::move(list), notice);
}

QCoro::Task<void> deleteAlarm(AppContextPtr context, CommandUnderWay underWay, bluos::PlayerClient client,
                              PlayerAddress player, quint32 alarmId, quint64 editSerial)
{
    co_await underWay.turn();
    auto deleted = co_await client.removeAlarm(alarmId);
    if (!deleted) {
        if (!deleted.error().interrupted())
            tellFailure(context, player, QStringLiteral("could not delete the alarm"), deleted.error());
        co_return;
    }
    landAfterEdit(*context, player, editSerial, std::move(deleted).value(), QStringLiteral("Alarm deleted"));
}

QCoro::Task<void> readAlarmSourceLevel(AppContextPtr context, bluos::PlayerClient client, PlayerAddress player,
                                       quint64 serial, QString title, QString path)
{
    auto read = co_await client.getRadioStations(path);
    AppContext &ctx = *context;
    if (!read && read.error().interrupted())
        co_return;
    const quint64 levelSerial = ++ctx.alarmEditSerial;
    PageKind::Alarms *page = shownAlarms(ctx, player);
    if (!page)
        co_return;
    AlarmsPage &alarms = page->alarms;
    // The user went back, closed the editor or opened another list meanwhile.
    if (!alarms.editor || pickerSerial(alarms) != serial)
        co_return;
    if (!read) {
        tellFailure(context, player, QStringLiteral("could not read that list"), read.error());
        co_return;
    }
    AlarmSourceLevel level{std::move(title), {}, levelSerial};
    for (const bluos::RadioStation &station : read.value().stations)
        level.entries.append(alarmSourceEntry(station));
    alarms.sourceLevels.append(std::move(level));
    ++ctx.state.pageSerial;
    ctx.showPage();
}

} // namespace corvale::settings
