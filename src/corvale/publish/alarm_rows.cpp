/*
 * Builds the rows of the alarms pages, the list, the editor and the source picker, as SettingItem
 * values from the alarm data. Each call builds its rows afresh and keeps nothing, so a change
 * shows only once the rows are built again. Rows for alarms and source entries carry an index into
 * the list passed in as their id, while fixed rows carry a constant from alarmRowId. An alarm with
 * an end time is a schedule, and that one test steers icons, texts and which editor rows appear.
 */
#include "corvale/publish/alarm_rows.h"

#include <QStringList>

#include <algorithm>

namespace corvale {

namespace {

// Icon kinds of the alarms page.
constexpr quint8 iconPlay = 0;
constexpr quint8 iconRadio = 7;
constexpr quint8 iconFolder = 18;
constexpr quint8 iconRecent = 19;
constexpr quint8 iconShuffle = 24;
constexpr quint8 iconInfo = 25;
constexpr quint8 iconRemove = 29;
constexpr quint8 iconSave = 30;
constexpr quint8 iconAlarm = 33;
constexpr quint8 iconVolume = 36;

// Both parts are padded with zeros to two digits: 7 and 5 give "07:05".
QString clockText(int hour, int minute)
{
    return QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'));
}

// A missing source and an empty one read alike, so the row never shows a blank.
QString sourceText(const bluos::Alarm &alarm)
{
    if (!alarm.source || alarm.source->isEmpty())
        return QStringLiteral("Whatever the player is set to");
    return *alarm.source;
}

SettingItem headingRow(const QString &label)
{
    SettingItem row;
    row.label = label;
    row.heading = true;
    return row;
}

// Sets what the ordinary rows have in common; detail, value and state keep their defaults until
// the caller fills them in.
SettingItem row(qint32 id, const QString &label, const QString &kind, quint8 icon, const IconUrl &icons)
{
    SettingItem r;
    r.rowId = id;
    r.label = label;
    r.kind = kind;
    setRowIcon(r, icon, icons);
    return r;
}

QString afterMinutes(quint32 minutes)
{
    return QStringLiteral("After %1 minutes").arg(minutes);
}

} // namespace

QString alarmDaysText(const std::array<bool, 7> &days)
{
    // Index 0 is Sunday and 6 is Saturday. The end of the range is exclusive, so this covers 1 to
    // 5, Monday to Friday.
    const bool weekdays = std::all_of(days.begin() + 1, days.begin() + 6, [](bool d) { return d; });
    const bool noWeekdays = std::none_of(days.begin() + 1, days.begin() + 6, [](bool d) { return d; });
    const bool weekend = days[0] && days[6];
    // Not the opposite of `weekend`: with Saturday alone both are false, and the days are then
    // listed by name.
    const bool noWeekend = !days[0] && !days[6];
    if (noWeekdays && noWeekend)
        return QStringLiteral("Once");
    if (weekdays && weekend)
        return QStringLiteral("Every day");
    if (weekdays && noWeekend)
        return QStringLiteral("Weekdays");
    if (noWeekdays && weekend)
        return QStringLiteral("Weekends");
    // Mixed sets end up here, in the order of the array. Monday to Friday plus Saturday gives
    // "Mon, Tue, Wed, Thu, Fri, Sat", and Sunday with Monday gives "Sun, Mon".
    static const std::array<const char *, 7> names{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    QStringList set;
    for (std::size_t i = 0; i < days.size(); ++i) {
        if (days[i])
            set.append(QString::fromLatin1(names[i]));
    }
    return set.join(QStringLiteral(", "));
}

QString alarmDetail(const bluos::Alarm &alarm)
{
    QString length;
    // A schedule shows the time it stops, any other alarm how long it plays, such as "30 min" for
    // a duration of 30.
    if (alarm.end) {
        const auto [hour, minute] = alarmStopTime(alarm);
        length = QStringLiteral("until %1").arg(clockText(hour, minute));
    } else {
        length = QStringLiteral("%1 min").arg(alarm.duration);
    }
    return QStringList{alarmDaysText(alarm.days), sourceText(alarm), length}.join(QStringLiteral(" · "));
}

QList<SettingItem> alarmSourceRows(const AlarmSourceLevel &level, const IconUrl &icons)
{
    QList<SettingItem> rows;
    if (level.entries.isEmpty()) {
        // The id -1 cannot be mistaken for an index into the entries, and the row is disabled
        // because it stands for nothing to choose.
        SettingItem empty = row(-1, QStringLiteral("Nothing here"), QStringLiteral("none"), iconInfo, icons);
        empty.detail = QStringLiteral("This service offers nothing an alarm can play");
        empty.enabled = false;
        rows.append(std::move(empty));
        return rows;
    }
    // A heading appears where the section changes, so entries should come grouped: sections A, A,
    // B, A give the headings A, B, A. An entry without a section adds no heading and does not
    // reset this.
    std::optional<QString> lastSection;
    for (qsizetype i = 0; i < level.entries.size(); ++i) {
        const AlarmSourceEntry &entry = level.entries.at(i);
        if (entry.section && entry.section != lastSection) {
            rows.append(headingRow(*entry.section));
            lastSection = entry.section;
        }
        // The id is the entry's index, not the row's position, because headings take up rows too:
        // two entries in two sections give heading, 0, heading, 1.
        rows.append(row(qint32(i), entry.title, QStringLiteral("link"), entry.playable ? iconPlay : iconFolder, icons));
    }
    return rows;
}

QList<SettingItem> alarmListRows(const QList<bluos::Alarm> &alarms, bool schedules, const IconUrl &icons)
{
    QList<SettingItem> rows;
    if (!alarms.isEmpty())
        rows.append(headingRow(QStringLiteral("ALARMS")));
    // Alarms past the limit get no row; the rows for new ones still follow.
    const qsizetype shown = std::min(alarms.size(), alarmListLimit);
    for (qsizetype i = 0; i < shown; ++i) {
        const bluos::Alarm &alarm = alarms.at(i);
        // The id is the alarm's place in `alarms`, so it must be looked up in the same list these
        // rows were built from.
        SettingItem r = row(qint32(i), clockText(alarm.hour, alarm.minute), QStringLiteral("boolean"),
                            alarm.end ? iconRecent : iconAlarm, icons);
        r.detail = alarmDetail(alarm);
        r.on = alarm.enable;
        r.pressable = true;
        rows.append(std::move(r));
    }
    // Added even when there are no alarms; it is then the first row, without a heading above it.
    SettingItem newAlarm =
        row(alarmRowId::newAlarm, QStringLiteral("New alarm…"), QStringLiteral("link"), iconAlarm, icons);
    newAlarm.detail = QStringLiteral("Plays for a while and stops");
    rows.append(std::move(newAlarm));
    if (schedules) {
        SettingItem newSchedule =
            row(alarmRowId::newSchedule, QStringLiteral("New schedule…"), QStringLiteral("link"), iconRecent, icons);
        newSchedule.detail = QStringLiteral("Plays between two times");
        rows.append(std::move(newSchedule));
    }
    return rows;
}

QString alarmEditorTitle(const bluos::Alarm &alarm)
{
    // Id 0 marks an alarm that is yet to be created, with or without an end time. The same test
    // further down chooses "Create" over "Save" and leaves out the delete row.
    if (alarm.id == 0)
        return QStringLiteral("New alarm");
    return alarm.end ? QStringLiteral("Schedule") : QStringLiteral("Alarm");
}

QList<SettingItem> alarmEditorRows(const bluos::Alarm &alarm, bool schedules, const IconUrl &icons,
                                   AlarmEditorWaits waits)
{
    QList<SettingItem> rows;
    if (schedules) {
        SettingItem stops = row(alarmRowId::stops, QStringLiteral("Stops"), QStringLiteral("list"), iconRecent, icons);
        // The options follow alarmDurations in order, with the set time after them. With three
        // durations, 0 to 2 are minutes and 3 is the set time, which is why the size of the list
        // serves as its index below.
        for (quint32 minutes : alarmDurations)
            stops.options.append(afterMinutes(minutes));
        stops.options.append(QStringLiteral("At a set time"));
        if (alarm.end) {
            stops.detail = QStringLiteral("At a set time");
            stops.chosen = qint32(alarmDurations.size());
        } else {
            // The detail tells the real duration even when the list lacks it: if 37 is not
            // offered, the row reads "After 37 minutes" while the first option is the chosen one.
            stops.detail = afterMinutes(alarm.duration);
            const auto at = std::find(alarmDurations.begin(), alarmDurations.end(), alarm.duration);
            // A duration the list does not offer shows the first choice.
            stops.chosen = at == alarmDurations.end() ? 0 : qint32(at - alarmDurations.begin());
        }
        rows.append(std::move(stops));
    }

    SettingItem play = row(alarmRowId::play, QStringLiteral("Play"), QStringLiteral("link"), iconRadio, icons);
    play.detail = sourceText(alarm);
    rows.append(std::move(play));

    SettingItem volume = row(alarmRowId::volume, QStringLiteral("Volume"), QStringLiteral("range"), iconVolume, icons);
    volume.value = float(alarm.volume);
    volume.minimum = 0;
    volume.maximum = 100;
    volume.step = 1;
    rows.append(std::move(volume));

    SettingItem fade = row(alarmRowId::fadeIn, QStringLiteral("Fade in"), QStringLiteral("boolean"), iconVolume, icons);
    fade.detail = QStringLiteral("Come up gradually rather than starting at once");
    fade.on = alarm.fadein;
    rows.append(std::move(fade));

    SettingItem shuffle =
        row(alarmRowId::shuffle, QStringLiteral("Shuffle"), QStringLiteral("boolean"), iconShuffle, icons);
    shuffle.on = alarm.shuffle;
    // A source that cannot be shuffled leaves the row in place but disabled, still showing the
    // stored setting.
    shuffle.enabled = alarm.canShuffle;
    rows.append(std::move(shuffle));

    // Schedules get no such row, so the rows after it move up by one; find rows by id, not by
    // position.
    if (!alarm.end) {
        SettingItem tone = row(alarmRowId::fallBack, QStringLiteral("Fall back to a tone"), QStringLiteral("boolean"),
                               iconAlarm, icons);
        tone.detail = QStringLiteral("If the source cannot be reached");
        tone.on = alarm.useBackup;
        rows.append(std::move(tone));
    }

    // The button says what the row does: a new alarm is created, a known one saved; and, while
    // the player has not answered, that it is being done. It stays as readable as ever: a second
    // press then sends nothing (the program judges it against what is under way).
    const QString saving = alarm.id == 0 ? QStringLiteral("Create") : QStringLiteral("Save");
    SettingItem save = row(alarmRowId::save, saving, QStringLiteral("button"), iconSave, icons);
    // Only a save under way changes this text; during a deletion it still reads "Save". The label
    // stays the same throughout.
    save.valueText = waits == AlarmEditorWaits::Saving
        ? (alarm.id == 0 ? QStringLiteral("Creating…") : QStringLiteral("Saving…"))
        : saving;
    rows.append(std::move(save));

    // An alarm not created yet has nothing to delete.
    if (alarm.id != 0) {
        SettingItem remove =
            row(alarmRowId::remove, QStringLiteral("Delete this alarm"), QStringLiteral("button"), iconRemove, icons);
        remove.valueText = waits == AlarmEditorWaits::Deleting ? QStringLiteral("Deleting…") : QStringLiteral("Delete");
        rows.append(std::move(remove));
    }
    return rows;
}

} // namespace corvale
