#include "corvale/core/under_way.h"

#include "bluos/documents/records.h"

#include <cstdlib>

namespace corvale {

namespace {
// How far the reported position may be from the one asked for and still show the seek: the
// player counts on while the answer and its report are on their way.
constexpr qint64 positionSlack = 3;
} // namespace

UnderWayCommand *PlayerUnderWay::find(quint64 serial)
{
    for (UnderWayCommand &command : commands)
        if (command.serial == serial)
            return &command;
    return nullptr;
}

const UnderWayCommand *PlayerUnderWay::find(quint64 serial) const
{
    return const_cast<PlayerUnderWay *>(this)->find(serial);
}

const UnderWayCommand *PlayerUnderWay::newest(const UnderWayTarget &target) const
{
    for (auto command = commands.crbegin(); command != commands.crend(); ++command)
        if (command->target == target)
            return &*command;
    return nullptr;
}

bool PlayerUnderWay::changesQueue() const
{
    return has(UnderWayTarget::Queue{});
}

QList<PendingQueueEdit> PlayerUnderWay::queueEdits() const
{
    QList<PendingQueueEdit> edits;
    for (const UnderWayCommand &command : commands) {
        const auto *change = command.intent.as<UnderWayIntent::QueueChange>();
        if (change && change->edit)
            edits.append(*change->edit);
    }
    return edits;
}

bool PlayerUnderWay::clearsQueue() const
{
    for (const UnderWayCommand &command : commands) {
        const auto *change = command.intent.as<UnderWayIntent::QueueChange>();
        if (change && change->clears)
            return true;
    }
    return false;
}

bool statusShows(const UnderWayCommand &command, const bluos::Status &status)
{
    using T = UnderWayTarget;
    using I = UnderWayIntent;
    const UnderWayTarget &target = command.target;
    if (const auto *level = command.intent.as<I::Level>(); level && target.is<T::Volume>())
        return status.volume == level->level;
    if (const auto *on = command.intent.as<I::On>()) {
        if (target.is<T::Mute>())
            return (status.mute.value_or(0) != 0) == on->on;
        if (target.is<T::Shuffle>())
            return (status.shuffle.value_or(0) != 0) == on->on;
        if (target.is<T::Playing>()) {
            const bool playing = status.state && (*status.state == u"play" || *status.state == u"stream");
            return playing == on->on;
        }
    }
    if (const auto *mode = command.intent.as<I::Mode>(); mode && target.is<T::Repeat>())
        return status.repeat == quint8(mode->mode);
    if (const auto *seconds = command.intent.as<I::Seconds>(); seconds && target.is<T::Position>())
        return status.secs && std::abs(qint64(*status.secs) - qint64(seconds->seconds)) <= positionSlack;
    return true;
}

UnderWayReport reportOf(const UnderWayTarget &target)
{
    using T = UnderWayTarget;
    if (target.is<T::Grouping>())
        return UnderWayReport::SyncStatus;
    if (target.is<T::Volume>() || target.is<T::Mute>() || target.is<T::Shuffle>() || target.is<T::Repeat>()
        || target.is<T::Playing>() || target.is<T::Position>() || target.is<T::Track>())
        return UnderWayReport::Status;
    return UnderWayReport::None;
}

bool newestWins(const UnderWayTarget &target)
{
    using T = UnderWayTarget;
    return target.is<T::Volume>() || target.is<T::Mute>() || target.is<T::Shuffle>() || target.is<T::Repeat>()
        || target.is<T::Position>() || target.is<T::Setting>() || target.is<T::AlarmSwitch>();
}

QString targetText(const UnderWayTarget &target)
{
    return std::visit(
        [](const auto &t) -> QString {
            using T = std::decay_t<decltype(t)>;
            const QString name = QString::fromLatin1(T::typeName);
            if constexpr (std::is_same_v<T, UnderWayTarget::Setting>)
                return QStringLiteral("%1(%2)").arg(name, t.id);
            else if constexpr (std::is_same_v<T, UnderWayTarget::ShareRemoval>)
                return QStringLiteral("%1(%2 chars)").arg(name).arg(t.name.size());
            else if constexpr (std::is_same_v<T, UnderWayTarget::AlarmSwitch>)
                return QStringLiteral("%1(%2)").arg(name).arg(t.id);
            else if constexpr (std::is_same_v<T, UnderWayTarget::AlarmEditor>)
                return QStringLiteral("%1(%2)").arg(name).arg(t.editSerial);
            else if constexpr (std::is_same_v<T, UnderWayTarget::Grouping>)
                return QStringLiteral("%1(%2)").arg(name, t.member.toString());
            else if constexpr (std::is_same_v<T, UnderWayTarget::Form>)
                return QStringLiteral("%1(%2)").arg(name).arg(t.identity);
            else
                return name;
        },
        target.value);
}

} // namespace corvale
