#include "corvale/core/alarms_page.h"

#include <algorithm>

namespace corvale {

namespace {

const bluos::Alarm *alarmWithId(const QList<bluos::Alarm> &alarms, quint32 id)
{
    const auto found =
        std::find_if(alarms.cbegin(), alarms.cend(), [id](const bluos::Alarm &alarm) { return alarm.id == id; });
    return found == alarms.cend() ? nullptr : &*found;
}

} // namespace

std::optional<QString> reconcileAlarmEditor(AlarmsPage &page, const bluos::AlarmList &fresh)
{
    const QList<bluos::Alarm> previous = std::exchange(page.alarms, fresh.alarms);
    page.schedules = fresh.supportsEndTime;
    if (!page.editor || page.editor->id == 0)
        return std::nullopt;

    const bluos::Alarm &editor = *page.editor;
    const bluos::Alarm *now = alarmWithId(fresh.alarms, editor.id);
    if (!now) {
        page.editor.reset();
        page.sourceLevels.clear();
        return QStringLiteral("That alarm is no longer there");
    }
    if (*now == editor)
        return std::nullopt;
    const bool untouched =
        std::any_of(previous.cbegin(), previous.cend(), [&editor](const bluos::Alarm &a) { return a == editor; });
    if (untouched) {
        page.editor = *now;
        return std::nullopt;
    }
    // The user has changed it: keep the draft, and say so unless the player's copy is the one
    // the draft was made from (a list that no longer held it cannot tell).
    const bluos::Alarm *before = alarmWithId(previous, editor.id);
    if (!before || *before != *now)
        return QStringLiteral("This alarm changed on the player — Save will replace it");
    return std::nullopt;
}

} // namespace corvale
