// The one message that carries every request to the command loop, and the
// small types inside its payloads.
#pragma once

#include "corvale/core/player_address.h"

#include <QMetaType>
#include <QString>

#include <cstddef>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

class QDebug;

namespace corvale {

namespace detail {
template <typename T, typename Variant>
struct IsAlternative : std::false_type {};
template <typename T, typename... Alternatives>
struct IsAlternative<T, std::variant<Alternatives...>>
    : std::bool_constant<(std::is_same_v<T, Alternatives> || ...)> {};
} // namespace detail

// True when T (without reference or const) is one of the alternatives of Variant;
// keeps the converting constructors below from taking anything else.
template <typename T, typename Variant>
concept AlternativeOf = detail::IsAlternative<std::remove_cvref_t<T>, Variant>::value;

enum class RepeatMode : quint8 { All, One, Off };

// "All", "One" or "Off".
QString repeatModeName(RepeatMode mode);

// One playback request to one player.
struct TransportCommand {
    struct Play { bool operator==(const Play &) const = default; };
    struct Pause { bool operator==(const Pause &) const = default; };
    struct Toggle { bool operator==(const Toggle &) const = default; };
    struct Stop { bool operator==(const Stop &) const = default; };
    struct Next { bool operator==(const Next &) const = default; };
    struct Previous { bool operator==(const Previous &) const = default; };
    struct Seek {
        quint32 seconds = 0; // from the start of the track
        bool operator==(const Seek &) const = default;
    };
    struct PlayQueueIndex {
        quint32 index = 0;
        bool operator==(const PlayQueueIndex &) const = default;
    };
    struct Volume {
        qint32 level = 0; // as the window gave it, negative values included
        bool operator==(const Volume &) const = default;
    };
    struct Shuffle {
        bool on = false;
        bool operator==(const Shuffle &) const = default;
    };
    struct Repeat {
        RepeatMode mode = RepeatMode::Off;
        bool operator==(const Repeat &) const = default;
    };
    struct Mute {
        bool on = false;
        bool operator==(const Mute &) const = default;
    };
    struct Sleep { bool operator==(const Sleep &) const = default; };

    using Variant = std::variant<Play, Pause, Toggle, Stop, Next, Previous, Seek, PlayQueueIndex, Volume,
                                 Shuffle, Repeat, Mute, Sleep>;

    TransportCommand() = default;
    template <AlternativeOf<Variant> T>
    TransportCommand(T &&alternative) : value(std::forward<T>(alternative)) {}

    template <typename T>
    const T *as() const { return std::get_if<T>(&value); }

    // The log form: "Toggle", "Seek(95)", "Volume(-5)", "Repeat(One)", "Shuffle(true)".
    QString text() const;

    bool operator==(const TransportCommand &) const = default;

    Variant value;
};

// What a row of a settings-style page received.
struct SettingInput {
    struct Pressed { bool operator==(const Pressed &) const = default; };
    struct Chosen {
        quint64 index = 0; // of the option chosen in a list row
        bool operator==(const Chosen &) const = default;
    };
    struct Slid {
        float value = 0; // of a range row, as the window gave it
        // Messages compare by content, so two not-a-number slides are the same.
        bool operator==(const Slid &other) const;
    };
    struct Typed {
        QString text;
        bool operator==(const Typed &) const = default;
    };

    using Variant = std::variant<Pressed, Chosen, Slid, Typed>;

    SettingInput() = default;
    template <AlternativeOf<Variant> T>
    SettingInput(T &&alternative) : value(std::forward<T>(alternative)) {}

    template <typename T>
    const T *as() const { return std::get_if<T>(&value); }

    bool operator==(const SettingInput &) const = default;

    Variant value;
};

// How the result of reading settings is placed.
struct SettingsOpen {
    // The chosen player's settings as a new settings page.
    struct Root { bool operator==(const Root &) const = default; };
    // A deeper level pushed onto that player's shown settings page.
    struct Group {
        PlayerAddress address;
        bool operator==(const Group &) const = default;
    };
    // The shown level of that player's settings read again in place.
    struct Reload {
        PlayerAddress address;
        bool operator==(const Reload &) const = default;
    };

    using Variant = std::variant<Root, Group, Reload>;

    SettingsOpen() = default;
    template <AlternativeOf<Variant> T>
    SettingsOpen(T &&alternative) : value(std::forward<T>(alternative)) {}

    template <typename T>
    const T *as() const { return std::get_if<T>(&value); }

    bool operator==(const SettingsOpen &) const = default;

    Variant value;
};

// One change to the alarm editor's draft.
struct AlarmEdit {
    struct SetStart {
        quint8 hour = 0;   // 0-23
        quint8 minute = 0; // 0-59
        bool operator==(const SetStart &) const = default;
    };
    struct SetStop {
        quint8 hour = 0;
        quint8 minute = 0;
        bool operator==(const SetStop &) const = default;
    };
    struct UseStopTime {
        bool on = false; // plays until a stop time
        bool operator==(const UseStopTime &) const = default;
    };
    struct ToggleDay {
        quint64 day = 0; // 0 = Sunday
        bool operator==(const ToggleDay &) const = default;
    };
    struct SetDuration {
        quint32 minutes = 0;
        bool operator==(const SetDuration &) const = default;
    };
    struct SetVolume {
        quint32 volume = 0;
        bool operator==(const SetVolume &) const = default;
    };
    struct SetFadeIn {
        bool on = false;
        bool operator==(const SetFadeIn &) const = default;
    };
    struct SetShuffle {
        bool on = false;
        bool operator==(const SetShuffle &) const = default;
    };
    struct SetFallBack {
        bool on = false;
        bool operator==(const SetFallBack &) const = default;
    };

    using Variant = std::variant<SetStart, SetStop, UseStopTime, ToggleDay, SetDuration, SetVolume, SetFadeIn,
                                 SetShuffle, SetFallBack>;

    AlarmEdit() = default;
    template <AlternativeOf<Variant> T>
    AlarmEdit(T &&alternative) : value(std::forward<T>(alternative)) {}

    template <typename T>
    const T *as() const { return std::get_if<T>(&value); }

    bool operator==(const AlarmEdit &) const = default;

    Variant value;
};

// The playlist that the queue is added to.
struct PlaylistTarget {
    struct Existing {
        QString name;
        std::optional<QString> id;
        bool operator==(const Existing &) const = default;
    };
    struct New {
        QString name;
        bool operator==(const New &) const = default;
    };

    using Variant = std::variant<Existing, New>;

    PlaylistTarget() = default;
    template <AlternativeOf<Variant> T>
    PlaylistTarget(T &&alternative) : value(std::forward<T>(alternative)) {}

    template <typename T>
    const T *as() const { return std::get_if<T>(&value); }

    bool operator==(const PlaylistTarget &) const = default;

    Variant value;
};

// Every request that reaches the command loop. The alternatives are in their
// fixed order: index() is a variant's position (GoBack is 79). Rows count from
// 0 in the order the window shows them. The message owns all of its payload.
class Command
{
public:
    struct LookForPlayers { bool operator==(const LookForPlayers &) const = default; };
    struct FirmwareWaiting {
        PlayerAddress address; // a player with newer firmware
        bool operator==(const FirmwareWaiting &) const = default;
    };
    struct FirmwareOfferAnswered {
        bool accepted = false;
        bool operator==(const FirmwareOfferAnswered &) const = default;
    };
    struct ConfirmFirmwareUpdate {
        PlayerAddress address;
        bool operator==(const ConfirmFirmwareUpdate &) const = default;
    };
    struct FirmwareUpdateAnswered {
        bool confirmed = false;
        bool operator==(const FirmwareUpdateAnswered &) const = default;
    };
    struct AddPlayerByAddress {
        QString text; // as typed: not parsed, not trimmed
        bool operator==(const AddPlayerByAddress &) const = default;
    };
    struct ForgetPlayer {
        PlayerAddress address;
        bool operator==(const ForgetPlayer &) const = default;
    };
    struct SelectPlayer {
        PlayerAddress address;
        bool operator==(const SelectPlayer &) const = default;
    };
    struct PlayerChanged {
        PlayerAddress address;
        bool operator==(const PlayerChanged &) const = default;
    };
    struct PlayerMoved {
        PlayerAddress from;
        PlayerAddress to;
        bool operator==(const PlayerMoved &) const = default;
    };
    struct Transport {
        PlayerAddress address;
        TransportCommand command;
        bool operator==(const Transport &) const = default;
    };
    struct Ungroup {
        PlayerAddress address;
        bool operator==(const Ungroup &) const = default;
    };
    struct ToggleShuffle {
        PlayerAddress address;
        bool operator==(const ToggleShuffle &) const = default;
    };
    struct ToggleMute {
        PlayerAddress address;
        bool operator==(const ToggleMute &) const = default;
    };
    struct CycleRepeat {
        PlayerAddress address;
        bool operator==(const CycleRepeat &) const = default;
    };
    struct RefreshSources { bool operator==(const RefreshSources &) const = default; };
    struct SourcesChanged {
        PlayerAddress address; // acted on only for the chosen player
        bool operator==(const SourcesChanged &) const = default;
    };
    struct ChooseService {
        quint64 row = 0;
        bool operator==(const ChooseService &) const = default;
    };
    struct OpenRowMenu {
        quint64 row = 0;
        bool operator==(const OpenRowMenu &) const = default;
    };
    struct OpenQueueItemMenu {
        quint32 row = 0;
        bool operator==(const OpenQueueItemMenu &) const = default;
    };
    struct OpenSettings {
        std::optional<QString> key; // the settings group to read; absent: the root
        SettingsOpen open;
        bool operator==(const OpenSettings &) const = default;
    };
    struct OpenHelp { bool operator==(const OpenHelp &) const = default; };
    struct CheckForUpgrade {
        quint64 origin = 0; // 0, 1, 2 (Help, Browse, NowPlaying) or 9100 (the details page's row)
        bool operator==(const CheckForUpgrade &) const = default;
    };
    struct PressSettingRow {
        quint64 row = 0;
        bool operator==(const PressSettingRow &) const = default;
    };
    struct ChangeSetting {
        quint64 row = 0;
        SettingInput input;
        bool operator==(const ChangeSetting &) const = default;
    };
    struct EditSettingText {
        quint64 row = 0;
        QString text; // typed so far
        bool operator==(const EditSettingText &) const = default;
    };
    struct CancelRowEdit {
        quint64 row = 0;
        bool operator==(const CancelRowEdit &) const = default;
    };
    struct OpenNavItem {
        qint32 section = 0;
        qint32 item = 0;
        bool operator==(const OpenNavItem &) const = default;
    };
    struct Search {
        QString text;
        bool operator==(const Search &) const = default;
    };
    struct RememberSearch {
        QString text;
        bool operator==(const RememberSearch &) const = default;
    };
    struct PressBrowseRow {
        quint64 row = 0;
        bool operator==(const PressBrowseRow &) const = default;
    };
    struct PressInfoButton {
        quint64 index = 0; // of the button in the browse header
        bool operator==(const PressInfoButton &) const = default;
    };
    struct ToggleNowPlaying { bool operator==(const ToggleNowPlaying &) const = default; };
    struct LoadMoreRows { bool operator==(const LoadMoreRows &) const = default; };
    struct VisibleRowsChanged {
        quint64 first = 0;
        quint64 last = 0; // never below first
        bool operator==(const VisibleRowsChanged &) const = default;
    };
    struct JumpToLetter {
        QString letter;
        bool operator==(const JumpToLetter &) const = default;
    };
    struct OpenSearch { bool operator==(const OpenSearch &) const = default; };
    struct JumpToListEnd {
        bool toEnd = false; // false: the start of the list
        bool operator==(const JumpToListEnd &) const = default;
    };
    struct LoadMoreQueue { bool operator==(const LoadMoreQueue &) const = default; };
    struct RunNowPlayingAction {
        QString name;
        bool operator==(const RunNowPlayingAction &) const = default;
    };
    struct OpenStations { bool operator==(const OpenStations &) const = default; };
    struct ToggleStationEditing { bool operator==(const ToggleStationEditing &) const = default; };
    struct AddStation {
        QString name;
        QString address;
        bool operator==(const AddStation &) const = default;
    };
    struct PlayStation {
        quint64 row = 0;
        bool operator==(const PlayStation &) const = default;
    };
    struct RenameStation {
        quint64 row = 0;
        QString name;
        bool operator==(const RenameStation &) const = default;
    };
    struct SaveStations { bool operator==(const SaveStations &) const = default; };
    struct RemoveStation {
        quint64 row = 0;
        bool operator==(const RemoveStation &) const = default;
    };
    struct MoveStation {
        quint64 from = 0;
        quint64 to = 0;
        bool operator==(const MoveStation &) const = default;
    };
    struct ClearRecentSearches { bool operator==(const ClearRecentSearches &) const = default; };
    struct ChoosePlaylist {
        quint64 row = 0;
        bool operator==(const ChoosePlaylist &) const = default;
    };
    struct AddToNewPlaylist {
        QString name;
        bool operator==(const AddToNewPlaylist &) const = default;
    };
    struct AddToPlaylist {
        std::optional<QString> service; // of the playlist's group
        PlaylistTarget target;
        quint64 serial = 0; // of the picker page it was chosen on
        bool operator==(const AddToPlaylist &) const = default;
    };
    struct AnswerConfirmation {
        bool answer = false;
        bool operator==(const AnswerConfirmation &) const = default;
    };
    struct ChooseQueueMenuItem {
        quint64 entry = 0;
        bool operator==(const ChooseQueueMenuItem &) const = default;
    };
    struct OpenNowPlayingMenu { bool operator==(const OpenNowPlayingMenu &) const = default; };
    struct OpenAlarms {
        PlayerAddress address;
        bool operator==(const OpenAlarms &) const = default;
    };
    struct ChangeAlarmInLane {
        PlayerAddress address;
        quint32 alarmId = 0;
        bool enable = false; // the alarm's new switched-on state
        bool operator==(const ChangeAlarmInLane &) const = default;
    };
    struct OpenAlarmEditor {
        quint32 alarmId = 0;
        bool operator==(const OpenAlarmEditor &) const = default;
    };
    struct NewAlarm {
        bool schedule = false; // true: plays between two times; false: plays for a while
        bool operator==(const NewAlarm &) const = default;
    };
    struct EditAlarm {
        AlarmEdit edit;
        bool operator==(const EditAlarm &) const = default;
    };
    struct LoadAlarmSources { bool operator==(const LoadAlarmSources &) const = default; };
    struct ChooseAlarmSource {
        quint64 row = 0;
        bool operator==(const ChooseAlarmSource &) const = default;
    };
    struct SaveAlarm { bool operator==(const SaveAlarm &) const = default; };
    struct DeleteAlarm { bool operator==(const DeleteAlarm &) const = default; };
    struct ChooseMenuItem {
        quint64 entry = 0; // the largest value names no entry
        bool operator==(const ChooseMenuItem &) const = default;
    };
    struct MoveSection {
        quint64 from = 0;
        quint64 to = 0;
        bool operator==(const MoveSection &) const = default;
    };
    struct SaveSectionOrder { bool operator==(const SaveSectionOrder &) const = default; };
    struct GroupAll { bool operator==(const GroupAll &) const = default; };
    struct PauseAll { bool operator==(const PauseAll &) const = default; };
    struct OpenServicesPage {
        PlayerAddress address;
        bool reload = false; // false when first opened, true when read again
        bool operator==(const OpenServicesPage &) const = default;
    };
    struct OpenSharesPage {
        PlayerAddress address;
        bool reload = false;
        bool operator==(const OpenSharesPage &) const = default;
    };
    struct SubmitSharesForm {
        quint64 row = 0;
        bool operator==(const SubmitSharesForm &) const = default;
    };
    struct OpenPlayerPage {
        QString title;
        QString path; // of the page on the player
        PlayerAddress address;
        bool operator==(const OpenPlayerPage &) const = default;
    };
    struct ChangeFormField {
        quint64 row = 0;
        SettingInput input;
        bool operator==(const ChangeFormField &) const = default;
    };
    struct SubmitForm {
        quint64 row = 0;
        bool operator==(const SubmitForm &) const = default;
    };
    struct MoveQueueRow {
        qint32 from = 0; // never negative
        qint32 to = 0;
        bool operator==(const MoveQueueRow &) const = default;
    };
    struct RemoveQueueRow {
        quint32 row = 0;
        bool operator==(const RemoveQueueRow &) const = default;
    };
    struct SaveQueue {
        QString name; // of the playlist, as typed
        bool operator==(const SaveQueue &) const = default;
    };
    struct QueueRowAction {
        quint64 index = 0; // of the queue pane action
        bool operator==(const QueueRowAction &) const = default;
    };
    struct GoBack { bool operator==(const GoBack &) const = default; };

    using Variant = std::variant<
        LookForPlayers, FirmwareWaiting, FirmwareOfferAnswered, ConfirmFirmwareUpdate, FirmwareUpdateAnswered,
        AddPlayerByAddress, ForgetPlayer, SelectPlayer, PlayerChanged, PlayerMoved,
        Transport, Ungroup, ToggleShuffle, ToggleMute, CycleRepeat,
        RefreshSources, SourcesChanged, ChooseService, OpenRowMenu, OpenQueueItemMenu,
        OpenSettings, OpenHelp, CheckForUpgrade, PressSettingRow, ChangeSetting,
        EditSettingText, CancelRowEdit, OpenNavItem, Search, RememberSearch,
        PressBrowseRow, PressInfoButton, ToggleNowPlaying, LoadMoreRows, VisibleRowsChanged,
        JumpToLetter, OpenSearch, JumpToListEnd, LoadMoreQueue, RunNowPlayingAction,
        OpenStations, ToggleStationEditing, AddStation, PlayStation, RenameStation,
        SaveStations, RemoveStation, MoveStation, ClearRecentSearches, ChoosePlaylist,
        AddToNewPlaylist, AddToPlaylist, AnswerConfirmation, ChooseQueueMenuItem, OpenNowPlayingMenu,
        OpenAlarms, ChangeAlarmInLane, OpenAlarmEditor, NewAlarm, EditAlarm,
        LoadAlarmSources, ChooseAlarmSource, SaveAlarm, DeleteAlarm, ChooseMenuItem,
        MoveSection, SaveSectionOrder, GroupAll, PauseAll, OpenServicesPage,
        OpenSharesPage, SubmitSharesForm, OpenPlayerPage, ChangeFormField, SubmitForm,
        MoveQueueRow, RemoveQueueRow, SaveQueue, QueueRowAction, GoBack>;

    // Text payloads are left out of the log form by default: a typed setting
    // or form field may be a password, a station address may carry a key.
    enum class Texts { Hidden, Shown };

    // LookForPlayers; it exists so that the type can travel in queued calls.
    Command() = default;
    template <AlternativeOf<Variant> T>
    Command(T &&alternative) : m_value(std::forward<T>(alternative)) {}

    // The variant's position in the fixed order.
    std::size_t index() const { return m_value.index(); }
    // The variant's name, e.g. "SelectPlayer".
    QString name() const;

    template <typename T>
    bool is() const { return std::holds_alternative<T>(m_value); }
    template <typename T>
    const T *as() const { return std::get_if<T>(&m_value); }

    const Variant &value() const { return m_value; }
    Variant &value() { return m_value; }

    // "Name" or "Name(payload, ...)", e.g. "Transport(192.168.1.20:11000, Seek(95))";
    // a hidden text shows as its length, "<5 chars>".
    QString describe(Texts texts = Texts::Hidden) const;

    bool operator==(const Command &) const = default;

private:
    Variant m_value;
};

// The number of variants; the loop's dispatch covers each of them.
inline constexpr std::size_t commandVariantCount = std::variant_size_v<Command::Variant>;

// Registers Command and PlayerAddress by name, for queued calls made by method name. Command has
// no Q_DECLARE_METATYPE: Qt 6 does not need one, and it would make every file that includes this
// header compile the meta-type's copy, compare and print functions over the whole variant.
void registerCommandMetaTypes();

// The log form with texts hidden.
QDebug operator<<(QDebug debug, const Command &command);

} // namespace corvale
