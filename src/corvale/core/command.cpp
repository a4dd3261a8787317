/*
 * Writes commands as one line of text for the log, and holds the float comparisons and meta-type
 * registration that go with them. Command::describe() takes the name of the alternative held and
 * lets std::visit pick the PayloadWriter overload that lists its fields; withPayload() joins the
 * two. A field that is itself a variant goes through nested(), which repeats the same steps one
 * level down with the same writer, so the choice to hide texts reaches the inner messages as well.
 * A new alternative with data needs a typeName, an overload in PayloadWriter and an update of the
 * counts and positions checked below.
 */
#include "corvale/core/command.h"

#include <QDebug>
#include <QStringList>

#include <array>
#include <charconv>
#include <cmath>

namespace corvale {

// The variant order is part of the message's meaning; pin a few landmarks.
static_assert(commandVariantCount == 81);
// Positions count from zero. An alternative inserted ahead of a pinned one shifts it and stops the
// build: a new one at position 5 moves Transport to 11, and the four pins after it move too.
static_assert(std::is_same_v<std::variant_alternative_t<10, Command::Variant>, Command::Transport>);
static_assert(std::is_same_v<std::variant_alternative_t<24, Command::Variant>, Command::ChangeSetting>);
static_assert(std::is_same_v<std::variant_alternative_t<51, Command::Variant>, Command::AddToPlaylist>);
static_assert(std::is_same_v<std::variant_alternative_t<64, Command::Variant>, Command::ChooseMenuItem>);
static_assert(std::is_same_v<std::variant_alternative_t<79, Command::Variant>, Command::GoBack>);
// The nested messages are checked by size alone, so a reordering inside them does not stop the
// build.
static_assert(std::variant_size_v<TransportCommand::Variant> == 13);
static_assert(std::variant_size_v<AlarmEdit::Variant> == 9);

namespace {

// The log name of the alternative a variant holds.
template <typename Variant>
const char *alternativeName(const Variant &value)
{
    // The visitor sees a const reference, so the qualifiers are stripped before the static member
    // can be named. std::visit needs one return type for all alternatives, so each typeName must
    // have the same type.
    return std::visit([](const auto &alternative) { return std::remove_cvref_t<decltype(alternative)>::typeName; },
                      value);
}

QString flag(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

// The constraint keeps floats out, which have their own overload below. A bool would be accepted
// and print as 1 or 0, so on/off fields go through flag() instead.
template <typename Number>
requires std::is_integral_v<Number> QString number(Number value)
{
    // Eight-bit values are promoted to int here and print as digits, not as a character: an hour
    // of 7 gives 7.
    return QString::number(value);
}

// The shortest text that reads back as the same float.
QString number(float value)
{
    // NaN is handled first so that it has one spelling; std::to_chars may add a sign or further
    // detail to it.
    if (std::isnan(value))
        return QStringLiteral("nan");
    // 32 characters are ample: the shortest form of a float needs about 15 at most, as in
    // -1.17549435e-38, so the conversion cannot run out of room.
    std::array<char, 32> buffer{};
    // Without a precision argument std::to_chars gives the shortest form and ignores the locale:
    // 0.1f becomes 0.1, not 0.100000001 or 0,1.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    // std::to_chars writes no terminating zero, so the length has to come from the returned end
    // pointer.
    return QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
}

QString withPayload(const char *name, const QStringList &parts)
{
    // Without parts the name stands alone, with no empty brackets. A name N with the parts 3 and 4
    // becomes N(3, 4).
    if (parts.isEmpty())
        return QString::fromLatin1(name);
    return QString::fromLatin1(name) + u'(' + parts.join(QStringLiteral(", ")) + u')';
}

// Writes the payload parts of one alternative of any of the message types.
struct PayloadWriter {
    // Set once per writer and read by text(). nested() visits with this same object, so inner
    // messages follow the same setting.
    Command::Texts texts;

    QString text(const QString &value) const
    {
        // The length still shows whether a text was empty or cut short. It counts UTF-16 units, so
        // a character outside the basic plane counts as two.
        if (texts == Command::Texts::Hidden)
            return QStringLiteral("<%1 chars>").arg(value.size());
        // The quotes mark where the text begins and ends, so an empty or space-padded one can be
        // seen in the log.
        return u'"' + value + u'"';
    }
    // An absent text is written without quotes, which tells it apart from a shown text that reads
    // "none".
    QString text(const std::optional<QString> &value) const { return value ? text(*value) : QStringLiteral("none"); }
    // Player addresses do not depend on `texts`: they are written out in hidden mode too.
    static QString address(const PlayerAddress &value) { return value.toString(); }

    template <typename Variant>
    QString nested(const Variant &value) const
    {
        // Name and payload come from the same variant, and an inner message may hold a further
        // one. The result is a single string, so it becomes one part in the list of the message
        // around it.
        return withPayload(alternativeName(value), std::visit(*this, value));
    }
    // These five overloads return a QString, not a QStringList, because a nested message is one
    // part of its holder. They are called directly as (*this)(field); std::visit could not mix the
    // two return types.
    QString operator()(const TransportCommand &value) const { return value.text(); }
    QString operator()(const SettingInput &value) const { return nested(value.value); }
    QString operator()(const SettingsOpen &value) const { return nested(value.value); }
    QString operator()(const AlarmEdit &value) const { return nested(value.value); }
    QString operator()(const PlaylistTarget &value) const { return nested(value.value); }

    // Alternatives without payload write nothing; every other one needs its own line below.
    template <typename T>
    requires std::is_empty_v<T> QStringList operator()(const T &) const { return {}; }

    // From here on, each overload lists the fields in the order they appear in the log. Leaving
    // one out for an alternative with data fails the build at std::visit instead of losing the
    // fields silently.
    QStringList operator()(const TransportCommand::Seek &v) const { return {number(v.seconds)}; }
    QStringList operator()(const TransportCommand::PlayQueueIndex &v) const { return {number(v.index)}; }
    QStringList operator()(const TransportCommand::Volume &v) const { return {number(v.level)}; }
    QStringList operator()(const TransportCommand::Shuffle &v) const { return {flag(v.on)}; }
    // Written by name, since a bare number would mean nothing to a reader of the log.
    QStringList operator()(const TransportCommand::Repeat &v) const { return {repeatModeName(v.mode)}; }
    QStringList operator()(const TransportCommand::Mute &v) const { return {flag(v.on)}; }

    QStringList operator()(const SettingInput::Chosen &v) const { return {number(v.index)}; }
    // The value is a float, so this picks the shortest-form overload: 0.25 is written as 0.25,
    // without padding zeros.
    QStringList operator()(const SettingInput::Slid &v) const { return {number(v.value)}; }
    QStringList operator()(const SettingInput::Typed &v) const { return {text(v.text)}; }
    QStringList operator()(const SettingInput::SlidRange &v) const { return {number(v.low), number(v.high)}; }

    QStringList operator()(const SettingsOpen::Group &v) const { return {address(v.address)}; }
    QStringList operator()(const SettingsOpen::Reload &v) const { return {address(v.address)}; }

    // Hour and minute are separate numbers without padding: five past seven is written as 7, 5.
    QStringList operator()(const AlarmEdit::SetStart &v) const { return {number(v.hour), number(v.minute)}; }
    QStringList operator()(const AlarmEdit::SetStop &v) const { return {number(v.hour), number(v.minute)}; }
    QStringList operator()(const AlarmEdit::UseStopTime &v) const { return {flag(v.on)}; }
    QStringList operator()(const AlarmEdit::ToggleDay &v) const { return {number(v.day)}; }
    QStringList operator()(const AlarmEdit::SetDuration &v) const { return {number(v.minutes)}; }
    QStringList operator()(const AlarmEdit::SetVolume &v) const { return {number(v.volume)}; }
    QStringList operator()(const AlarmEdit::SetFadeIn &v) const { return {flag(v.on)}; }
    QStringList operator()(const AlarmEdit::SetShuffle &v) const { return {flag(v.on)}; }
    QStringList operator()(const AlarmEdit::SetFallBack &v) const { return {flag(v.on)}; }

    // Name and id both count as text, so both are hidden when texts are.
    QStringList operator()(const PlaylistTarget::Existing &v) const { return {text(v.name), text(v.id)}; }
    QStringList operator()(const PlaylistTarget::New &v) const { return {text(v.name)}; }

    QStringList operator()(const Command::FirmwareWaiting &v) const { return {address(v.address)}; }
    QStringList operator()(const Command::FirmwareOfferAnswered &v) const { return {flag(v.accepted)}; }
    QStringList operator()(const Command::ConfirmFirmwareUpdate &v) const { return {address(v.address)}; }
    QStringList operator()(const Command::FirmwareUpdateAnswered &v) const { return {flag(v.confirmed)}; }
    QStringList operator()(const Command::AddPlayerByAddress &v) const { return {text(v.text)}; }
    QStringList operator()(const Command::ForgetPlayer &v) const { return {address(v.address)}; }
    QStringList operator()(const Command::SelectPlayer &v) const { return {address(v.address)}; }
    QStringList operator()(const Command::PlayerChanged &v) const { return {address(v.address)}; }
    QStringList operator()(const Command::PlayerMoved &v) const { return {address(v.from), address(v.to)}; }
    // The command is written in full inside the outer brackets. A seek to 30 seconds gives the
    // address, then the name of the seek with (30) after it.
    QStringList operator()(const Command::Transport &v) const { return {address(v.address), (*this)(v.command)}; }
    QStringList operator()(const Command::Ungroup &v) const { return {address(v.address)}; }
    QStringList operator()(const Command::ToggleShuffle &v) const { return {address(v.address)}; }
    QStringList operator()(const Command::ToggleMute &v) const { return {address(v.address)}; }
    // The sign is kept, so a step down shows as a negative number, such as -2.
    QStringList operator()(const Command::StepVolume &v) const { return {address(v.address), number(v.delta)}; }
    QStringList operator()(const Command::CycleRepeat &v) const { return {address(v.address)}; }
    QStringList operator()(const Command::SourcesChanged &v) const { return {address(v.address)}; }
    QStringList operator()(const Command::ChooseService &v) const { return {number(v.row)}; }
    QStringList operator()(const Command::OpenRowMenu &v) const { return {number(v.row)}; }
    QStringList operator()(const Command::OpenQueueItemMenu &v) const { return {number(v.row)}; }
    // The key is optional: the window's openSettings() sends none, and the log then says so.
    QStringList operator()(const Command::OpenSettings &v) const { return {text(v.key), (*this)(v.open)}; }
    QStringList operator()(const Command::CheckForUpgrade &v) const { return {number(v.origin)}; }
    QStringList operator()(const Command::PressSettingRow &v) const { return {number(v.row)}; }
    // Text typed into a setting is hidden like any other, because the inner input is written by
    // this same writer: three typed characters show as <3 chars>.
    QStringList operator()(const Command::ChangeSetting &v) const { return {number(v.row), (*this)(v.input)}; }
    QStringList operator()(const Command::EditSettingText &v) const { return {number(v.row), text(v.text)}; }
    QStringList operator()(const Command::CancelRowEdit &v) const { return {number(v.row)}; }
    QStringList operator()(const Command::OpenNavItem &v) const { return {number(v.section), number(v.item)}; }
    QStringList operator()(const Command::Search &v) const { return {text(v.text)}; }
    QStringList operator()(const Command::RememberSearch &v) const { return {text(v.text)}; }
    QStringList operator()(const Command::PressBrowseRow &v) const { return {number(v.row)}; }
    QStringList operator()(const Command::PressInfoButton &v) const { return {number(v.index)}; }
    QStringList operator()(const Command::VisibleRowsChanged &v) const { return {number(v.first), number(v.last)}; }
    QStringList operator()(const Command::JumpToLetter &v) const { return {text(v.letter)}; }
    QStringList operator()(const Command::JumpToListEnd &v) const { return {flag(v.toEnd)}; }
    QStringList operator()(const Command::RunNowPlayingAction &v) const { return {text(v.name)}; }
    // A station's address is free text, not a PlayerAddress, so unlike a player's it is hidden
    // together with the name.
    QStringList operator()(const Command::AddStation &v) const { return {text(v.name), text(v.address)}; }
    QStringList operator()(const Command::PlayStation &v) const { return {number(v.row)}; }
    QStringList operator()(const Command::RenameStation &v) const { return {number(v.row), text(v.name)}; }
    QStringList operator()(const Command::RemoveStation &v) const { return {number(v.row)}; }
    QStringList operator()(const Command::MoveStation &v) const { return {number(v.from), number(v.to)}; }
    QStringList operator()(const Command::ChoosePlaylist &v) const { return {number(v.row)}; }
    QStringList operator()(const Command::AddToNewPlaylist &v) const { return {text(v.name)}; }
    QStringList operator()(const Command::AddToPlaylist &v) const
    {
        // The target is a nested message, so its own name and brackets stand between the service
        // and the serial number.
        return {text(v.service), (*this)(v.target), number(v.serial)};
    }
    QStringList operator()(const Command::AnswerConfirmation &v) const { return {flag(v.answer)}; }
    QStringList operator()(const Command::ChooseTrackMenuItem &v) const { return {number(v.entry)}; }
    QStringList operator()(const Command::OpenAlarms &v) const { return {address(v.address)}; }
    QStringList operator()(const Command::FlipAlarm &v) const { return {address(v.address), number(v.alarmId)}; }
    QStringList operator()(const Command::OpenAlarmEditor &v) const { return {number(v.alarmId)}; }
    QStringList operator()(const Command::NewAlarm &v) const { return {flag(v.schedule)}; }
    QStringList operator()(const Command::EditAlarm &v) const { return {(*this)(v.edit)}; }
    QStringList operator()(const Command::ChooseAlarmSource &v) const { return {number(v.row)}; }
    // The entry that Callbacks::chooseMenuItem() sends for a negative row appears here as
    // 18446744073709551615.
    QStringList operator()(const Command::ChooseMenuItem &v) const { return {number(v.entry)}; }
    QStringList operator()(const Command::MoveSection &v) const { return {number(v.from), number(v.to)}; }
    QStringList operator()(const Command::OpenServicesPage &v) const { return {address(v.address), flag(v.reload)}; }
    QStringList operator()(const Command::OpenSharesPage &v) const { return {address(v.address), flag(v.reload)}; }
    QStringList operator()(const Command::SubmitSharesForm &v) const { return {number(v.row)}; }
    QStringList operator()(const Command::OpenPlayerPage &v) const
    {
        return {text(v.title), text(v.path), address(v.address)};
    }
    QStringList operator()(const Command::ChangeFormField &v) const { return {number(v.row), (*this)(v.input)}; }
    QStringList operator()(const Command::SubmitForm &v) const { return {number(v.row)}; }
    QStringList operator()(const Command::MoveQueueRow &v) const { return {number(v.from), number(v.to)}; }
    QStringList operator()(const Command::RemoveQueueRow &v) const { return {number(v.row)}; }
    QStringList operator()(const Command::SaveQueue &v) const { return {text(v.name)}; }
    QStringList operator()(const Command::PressQueueButton &v) const { return {number(v.index)}; }
};

} // namespace

QString repeatModeName(RepeatMode mode)
{
    // There is no default label, so a compiler that warns about unhandled enumerators points here
    // when a mode is added.
    switch (mode) {
    case RepeatMode::All:
        return QStringLiteral("All");
    case RepeatMode::One:
        return QStringLiteral("One");
    case RepeatMode::Off:
        break;
    }
    // Reached for Off and for a number outside the enumeration, so the function returns a name in
    // either case.
    return QStringLiteral("Off");
}

// This visits the inner variant, not the TransportCommand itself. The PayloadWriter overload for
// TransportCommand calls back into text(), so passing *this to the writer would recurse without
// end.
QString TransportCommand::text() const
{
    // A transport command holds no text, so nothing is hidden here.
    return PayloadWriter{Command::Texts::Shown}.nested(value);
}

namespace {
bool sameFloat(float a, float b)
{
    // NaN compares unequal to itself, so with == alone a message holding one would differ from its
    // own copy. Two NaNs count as equal here, NaN and 1 do not, and 0 still equals -0.
    return a == b || (std::isnan(a) && std::isnan(b));
}
} // namespace

bool SettingInput::Slid::operator==(const Slid &other) const
{
    return sameFloat(value, other.value);
}

bool SettingInput::SlidRange::operator==(const SlidRange &other) const
{
    // The ends are compared pairwise: (NaN, 1) equals another (NaN, 1) but not (1, NaN).
    return sameFloat(low, other.low) && sameFloat(high, other.high);
}

QString Command::describe(Texts texts) const
{
    // The same steps as nested(), but this is where the caller's choice about texts enters the
    // writer.
    return withPayload(alternativeName(value), std::visit(PayloadWriter{texts}, value));
}

// Must run before Qt has to find these types by name, as a queued connection made with the
// string-based syntax does. Registering a type again under the same name is harmless.
void registerCommandMetaTypes()
{
    qRegisterMetaType<corvale::Command>("corvale::Command");
    qRegisterMetaType<corvale::PlayerAddress>("corvale::PlayerAddress");
}

QDebug operator<<(QDebug debug, const Command &command)
{
    // Restores the stream's settings on return, so that nospace() and noquote() below do not
    // change how the caller's later values are written.
    QDebugStateSaver saver(debug);
    // Without noquote() QDebug would put the whole description in quotes and escape the ones
    // already inside it. How texts are shown is left to the default of describe().
    debug.nospace().noquote() << command.describe();
    return debug;
}

} // namespace corvale
