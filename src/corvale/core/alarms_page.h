// The alarms page's data: the alarm list last read from the player, the alarm being edited
// (a draft until it is saved) and the lists the user has opened while choosing what it plays;
// and how the alarm being edited meets a freshly read alarm list.
#pragma once

#include "bluos/documents/replies.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <utility>

namespace corvale {

// One entry of a list of things an alarm can play.
struct AlarmSourceEntry {
    QString title;
    std::optional<QString> section; // shared by the entries of one section of the list
    bool playable = false; // audio the alarm can play; otherwise a list to open
    bluos::RadioStation station{}; // the entry as the player listed it, to play or open it
};

// One opened list; its serial lets a late reply for a list no longer on top land nowhere.
struct AlarmSourceLevel {
    QString title;
    QList<AlarmSourceEntry> entries{};
    quint64 serial = 0;
};

struct AlarmsPage {
    QList<bluos::Alarm> alarms{};
    bool schedules = false; // the player offers alarms that stop at a set time
    QList<AlarmSourceLevel> sourceLevels{};
    std::optional<bluos::Alarm> editor{}; // a new alarm has id 0
    quint64 editSerial = 0;
};

inline AlarmSourceEntry alarmSourceEntry(const bluos::RadioStation &station)
{
    return AlarmSourceEntry{station.text, station.category, station.isAudio, station};
}

namespace detail {
// An optional "+" then one or more digits, no more than 255.
inline std::optional<quint8> smallNumber(QStringView text)
{
    if (text.startsWith(u'+'))
        text = text.mid(1);
    if (text.isEmpty())
        return std::nullopt;
    int n = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        n = n * 10 + (c.unicode() - u'0');
        if (n > 255)
            return std::nullopt;
    }
    return quint8(n);
}
} // namespace detail

// The stop time of an alarm: its end text, hour from the first two characters and minute from
// the rest; 09:00 without an end or when the text does not read.
inline std::pair<int, int> alarmStopTime(const bluos::Alarm &alarm)
{
    const std::pair<int, int> fallback{9, 0};
    if (!alarm.end)
        return fallback;
    const QByteArray bytes = alarm.end->toUtf8();
    // The split falls after two bytes, and only where a character starts.
    if (bytes.size() < 3 || (quint8(bytes.at(2)) & 0xC0) == 0x80)
        return fallback;
    const auto hour = detail::smallNumber(QString::fromUtf8(bytes.left(2)));
    const auto minute = detail::smallNumber(QString::fromUtf8(bytes.mid(2)));
    if (!hour || !minute)
        return fallback;
    return {*hour, *minute};
}

// Takes a freshly read alarm list into the page and settles the alarm being edited with it;
// returns the notice to show, if any.
std::optional<QString> reconcileAlarmEditor(AlarmsPage &page, const bluos::AlarmList &fresh);

} // namespace corvale
