/*
 * Answers what is under way for one player and whether a status report settles it. The lookups
 * walk `commands`, whose order is the order asked, so the search for a target's newest command
 * runs from the back while the queue edits are gathered from the front. What a command aims at and
 * what it intends are separate variants: the target's type picks the rule, the comparison with a
 * status and the log text, and the intent must then hold the alternative that fits it. Nothing
 * here adds, ends or reorders a command.
 */
#include "corvale/core/under_way.h"

#include "bluos/documents/records.h"

#include <cstdlib>

namespace corvale {

namespace {
// How far the reported position may be from the one asked for and still show the seek: the
// player counts on while the answer and its report are on their way.
constexpr qint64 positionSlack = 3;
} // namespace

UnderWayRule ruleOf(const UnderWayTarget &target)
{
    // `rule` is a static member of each alternative, so only the type held matters, not its
    // content: two settings with different ids share one rule.
    return std::visit([](const auto &t) { return std::decay_t<decltype(t)>::rule; }, target.value);
}

// The pointer leads into `commands` itself, so it must not be kept across a change of that list. A
// serial no longer in the list gives null.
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
    // With a level of 20 asked and then one of 30, both still listed, this meets the 30 first.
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
        // Null for a command with another kind of intent. A queue change without an `edit`, such
        // as a clear, is passed over as well, so an empty result does not mean that the queue
        // stays as it is.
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

bool statusShows(const UnderWayCommand &command, const bluos::Status &status, bool showsIntent)
{
    using T = UnderWayTarget;
    // Each target's intent against what the status says of it; none where the status says nothing
    // of the target or the command intends nothing to show.
    const std::optional<bool> shown = std::visit(
        [&](const auto &target) -> std::optional<bool> {
            using Target = std::decay_t<decltype(target)>;
            // Null when the command carries another intent than its target's own kind, `Nothing`
            // for example; the status is then not compared at all.
            const auto *intent = command.intent.as<typename Target::Intent>();
            // A mute or shuffle missing from the status counts as off, but a missing position
            // counts as not shown. For a seek to 60, reported seconds from 57 to 63 pass; the
            // signed casts keep a report below the target from wrapping round.
            if constexpr (std::is_same_v<Target, T::Volume>)
                return intent ? std::optional(status.volume == intent->level) : std::nullopt;
            else if constexpr (std::is_same_v<Target, T::Mute>)
                return intent ? std::optional((status.mute.value_or(0) != 0) == intent->on) : std::nullopt;
            else if constexpr (std::is_same_v<Target, T::Shuffle>)
                return intent ? std::optional((status.shuffle.value_or(0) != 0) == intent->on) : std::nullopt;
            else if constexpr (std::is_same_v<Target, T::Playing>)
                return intent ? std::optional(bluos::playsNow(status) == intent->on) : std::nullopt;
            else if constexpr (std::is_same_v<Target, T::Repeat>)
                return intent ? std::optional(status.repeat == quint8(intent->mode)) : std::nullopt;
            else if constexpr (std::is_same_v<Target, T::Position>)
                return intent ? std::optional(
                           status.secs && std::abs(qint64(*status.secs) - qint64(intent->seconds)) <= positionSlack)
                              : std::nullopt;
            else
                return std::nullopt;
        },
        command.target.value);
    // `showsIntent` decides only where nothing could be compared; a status that contradicts the
    // intent gives false either way.
    return shown ? *shown : !showsIntent;
}

QString targetText(const UnderWayTarget &target)
{
    // A share's name is logged only by its length, and a form's button value is left out, so two
    // different targets can read the same here.
    return std::visit(
        [](const auto &t) -> QString {
            using T = std::decay_t<decltype(t)>;
            const QString name = QString::fromLatin1(T::typeName);
            if constexpr (std::is_same_v<T, UnderWayTarget::Setting> || std::is_same_v<T, UnderWayTarget::SettingPress>)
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
                return QStringLiteral("%1(%2, %3)").arg(name).arg(t.identity).arg(t.buttonName);
            else
                return name;
        },
        target.value);
}

} // namespace corvale
