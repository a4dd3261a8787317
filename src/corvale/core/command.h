// The one message that carries every request to the command loop, and the
// small types inside its payloads.
#pragma once

#include "corvale/core/player_address.h"
#include "corvale/core/variant_record.h"

#include <QMetaType>
#include <QString>

#include <cstddef>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

class QDebug;

namespace corvale {

// What each alternative of the message variants below carries beside its payload: its name for
// the log form, spelled once with the type, and comparison by content.
#define CORVALE_ALTERNATIVE(Name)                                                                                      \
    static constexpr const char *typeName = #Name;                                                                     \
    bool operator==(const Name &) const = default

enum class RepeatMode : quint8 { All, One, Off };

// "All", "One" or "Off".
QString repeatModeName(RepeatMode mode);

// The alternatives of a TransportCommand.
struct TransportCommandAlternatives {
    struct Play {
        CORVALE_ALTERNATIVE(Play);
    };
    struct Pause {
        CORVALE_ALTERNATIVE(Pause);
    };
    struct Toggle {
        CORVALE_ALTERNATIVE(Toggle);
    };
    struct Stop {
        CORVALE_ALTERNATIVE(Stop);
    };
    struct Next {
        CORVALE_ALTERNATIVE(Next);
    };
    struct Previous {
        CORVALE_ALTERNATIVE(Previous);
    };
    struct Seek {
        quint32 seconds = 0; // from the start of the track
        CORVALE_ALTERNATIVE(Seek);
    };
    struct PlayQueueIndex {
        quint32 index = 0;
        CORVALE_ALTERNATIVE(PlayQueueIndex);
    };
    struct Volume {
        qint32 level = 0; // as the window gave it, negative values included
        CORVALE_ALTERNATIVE(Volume);
    };

    struct Shuffle {
        bool on = false;
        CORVALE_ALTERNATIVE(Shuffle);
    };
    struct Repeat {
        RepeatMode mode = RepeatMode::Off;
        CORVALE_ALTERNATIVE(Repeat);
    };
    struct Mute {
        bool on = false;
        CORVALE_ALTERNATIVE(Mute);
    };
    struct Sleep {
        CORVALE_ALTERNATIVE(Sleep);
    };

    using Variant = std::variant<Play, Pause, Toggle, Stop, Next, Previous, Seek, PlayQueueIndex, Volume, Shuffle,
                                 Repeat, Mute, Sleep>;
};

// One playback request to one player.
struct TransportCommand : VariantRecord<TransportCommandAlternatives> {
    using VariantRecord::VariantRecord;

    // The log form: "Toggle", "Seek(95)", "Volume(-5)", "Repeat(One)", "Shuffle(true)".
    QString text() const;
};

// The alternatives of a SettingInput.
struct SettingInputAlternatives {
    struct Pressed {
        CORVALE_ALTERNATIVE(Pressed);
    };
    struct Chosen {
        quint64 index = 0; // of the option chosen in a list row
        CORVALE_ALTERNATIVE(Chosen);
    };
    struct Slid {
        float value = 0; // of a range row, as the window gave it
        static constexpr const char *typeName = "Slid";
        // Messages compare by content, so two not-a-number slides are the same.
        bool operator==(const Slid &other) const;
    };
    struct Typed {
        QString text;
        CORVALE_ALTERNATIVE(Typed);
    };
    // Both ends of a two-handled range row, as the window gave them.
    struct SlidRange {
        float low = 0;
        float high = 0;
        static constexpr const char *typeName = "SlidRange";
        bool operator==(const SlidRange &other) const;
    };

    using Variant = std::variant<Pressed, Chosen, Slid, Typed, SlidRange>;
};

// What a row of a settings-style page received.
struct SettingInput : VariantRecord<SettingInputAlternatives> {
    using VariantRecord::VariantRecord;
};

// The alternatives of a SettingsOpen.
struct SettingsOpenAlternatives {
    // The chosen player's settings as a new settings page.
    struct Root {
        CORVALE_ALTERNATIVE(Root);
    };
    // A deeper level pushed onto that player's shown settings page.
    struct Group {
        PlayerAddress address;
        CORVALE_ALTERNATIVE(Group);
    };
    // The shown level of that player's settings read again in place.
    struct Reload {
        PlayerAddress address;
        CORVALE_ALTERNATIVE(Reload);
    };

    using Variant = std::variant<Root, Group, Reload>;
};

// How the result of reading settings is placed.
struct SettingsOpen : VariantRecord<SettingsOpenAlternatives> {
    using VariantRecord::VariantRecord;
};

// The alternatives of an AlarmEdit.
struct AlarmEditAlternatives {
    struct SetStart {
        quint8 hour = 0; // 0-23
        quint8 minute = 0; // 0-59
        CORVALE_ALTERNATIVE(SetStart);
    };
    struct SetStop {
        quint8 hour = 0;
        quint8 minute = 0;
        CORVALE_ALTERNATIVE(SetStop);
    };
    struct UseStopTime {
        bool on = false; // plays until a stop time
        CORVALE_ALTERNATIVE(UseStopTime);
    };
    struct ToggleDay {
        quint64 day = 0; // 0 = Sunday
        CORVALE_ALTERNATIVE(ToggleDay);
    };
    struct SetDuration {
        quint32 minutes = 0;
        CORVALE_ALTERNATIVE(SetDuration);
    };
    struct SetVolume {
        quint32 volume = 0;
        CORVALE_ALTERNATIVE(SetVolume);
    };
    struct SetFadeIn {
        bool on = false;
        CORVALE_ALTERNATIVE(SetFadeIn);
    };
    struct SetShuffle {
        bool on = false;
        CORVALE_ALTERNATIVE(SetShuffle);
    };
    struct SetFallBack {
        bool on = false;
        CORVALE_ALTERNATIVE(SetFallBack);
    };

    using Variant = std::variant<SetStart, SetStop, UseStopTime, ToggleDay, SetDuration, SetVolume, SetFadeIn,
                                 SetShuffle, SetFallBack>;
};

// One change to the alarm editor's draft.
struct AlarmEdit : VariantRecord<AlarmEditAlternatives> {
    using VariantRecord::VariantRecord;
};

// The alternatives of a PlaylistTarget.
struct PlaylistTargetAlternatives {
    struct Existing {
        QString name;
        std::optional<QString> id;
        CORVALE_ALTERNATIVE(Existing);
    };
    struct New {
        QString name;
        CORVALE_ALTERNATIVE(New);
    };

    using Variant = std::variant<Existing, New>;
};

// The playlist that the queue is added to.
struct PlaylistTarget : VariantRecord<PlaylistTargetAlternatives> {
    using VariantRecord::VariantRecord;
};

// The alternatives of a Command, in their fixed order: index() is a variant's position
// (GoBack is 79). Rows count from 0 in the order the window shows them.
struct CommandAlternatives {
    struct LookForPlayers {
        CORVALE_ALTERNATIVE(LookForPlayers);
    };
    struct FirmwareWaiting {
        PlayerAddress address; // a player with newer firmware
        CORVALE_ALTERNATIVE(FirmwareWaiting);
    };
    struct FirmwareOfferAnswered {
        bool accepted = false;
        CORVALE_ALTERNATIVE(FirmwareOfferAnswered);
    };
    struct ConfirmFirmwareUpdate {
        PlayerAddress address;
        CORVALE_ALTERNATIVE(ConfirmFirmwareUpdate);
    };
    struct FirmwareUpdateAnswered {
        bool confirmed = false;
        CORVALE_ALTERNATIVE(FirmwareUpdateAnswered);
    };
    struct AddPlayerByAddress {
        QString text; // as typed: not parsed, not trimmed
        CORVALE_ALTERNATIVE(AddPlayerByAddress);
    };
    struct ForgetPlayer {
        PlayerAddress address;
        CORVALE_ALTERNATIVE(ForgetPlayer);
    };
    struct SelectPlayer {
        PlayerAddress address;
        CORVALE_ALTERNATIVE(SelectPlayer);
    };
    struct PlayerChanged {
        PlayerAddress address;
        CORVALE_ALTERNATIVE(PlayerChanged);
    };
    struct PlayerMoved {
        PlayerAddress from;
        PlayerAddress to;
        CORVALE_ALTERNATIVE(PlayerMoved);
    };
    struct Transport {
        PlayerAddress address;
        TransportCommand command;
        CORVALE_ALTERNATIVE(Transport);
    };
    struct Ungroup {
        PlayerAddress address;
        CORVALE_ALTERNATIVE(Ungroup);
    };
    struct ToggleShuffle {
        PlayerAddress address;
        CORVALE_ALTERNATIVE(ToggleShuffle);
    };
    struct ToggleMute {
        PlayerAddress address;
        CORVALE_ALTERNATIVE(ToggleMute);
    };
    // Quieter or Louder: a step from the level shown, which is the one asked last while a level
    // is still on its way.
    struct StepVolume {
        PlayerAddress address;
        qint32 delta = 0;
        CORVALE_ALTERNATIVE(StepVolume);
    };
    struct CycleRepeat {
        PlayerAddress address;
        CORVALE_ALTERNATIVE(CycleRepeat);
    };
    struct RefreshSources {
        CORVALE_ALTERNATIVE(RefreshSources);
    };
    struct SourcesChanged {
        PlayerAddress address; // acted on only for the chosen player
        CORVALE_ALTERNATIVE(SourcesChanged);
    };
    struct ChooseService {
        quint64 row = 0;
        CORVALE_ALTERNATIVE(ChooseService);
    };
    struct OpenRowMenu {
        quint64 row = 0;
        CORVALE_ALTERNATIVE(OpenRowMenu);
    };
    struct OpenQueueItemMenu {
        quint32 row = 0;
        CORVALE_ALTERNATIVE(OpenQueueItemMenu);
    };
    struct OpenSettings {
        std::optional<QString> key; // the settings group to read; absent: the root
        SettingsOpen open;
        CORVALE_ALTERNATIVE(OpenSettings);
    };
    struct OpenHelp {
        CORVALE_ALTERNATIVE(OpenHelp);
    };
    struct CheckForUpgrade {
        quint64 origin = 0; // 0, 1, 2 (Help, Browse, NowPlaying) or 9100 (the details page's row)
        CORVALE_ALTERNATIVE(CheckForUpgrade);
    };
    struct PressSettingRow {
        quint64 row = 0;
        CORVALE_ALTERNATIVE(PressSettingRow);
    };
    struct ChangeSetting {
        quint64 row = 0;
        SettingInput input;
        CORVALE_ALTERNATIVE(ChangeSetting);
    };
    struct EditSettingText {
        quint64 row = 0;
        QString text; // typed so far
        CORVALE_ALTERNATIVE(EditSettingText);
    };
    struct CancelRowEdit {
        quint64 row = 0;
        CORVALE_ALTERNATIVE(CancelRowEdit);
    };
    struct OpenNavItem {
        qint32 section = 0;
        qint32 item = 0;
        CORVALE_ALTERNATIVE(OpenNavItem);
    };
    struct Search {
        QString text;
        CORVALE_ALTERNATIVE(Search);
    };
    struct RememberSearch {
        QString text;
        CORVALE_ALTERNATIVE(RememberSearch);
    };
    struct PressBrowseRow {
        quint64 row = 0;
        CORVALE_ALTERNATIVE(PressBrowseRow);
    };
    struct PressInfoButton {
        quint64 index = 0; // of the button in the browse header
        CORVALE_ALTERNATIVE(PressInfoButton);
    };
    struct ToggleNowPlaying {
        CORVALE_ALTERNATIVE(ToggleNowPlaying);
    };
    struct LoadMoreRows {
        CORVALE_ALTERNATIVE(LoadMoreRows);
    };
    struct VisibleRowsChanged {
        quint64 first = 0;
        quint64 last = 0; // never below first
        CORVALE_ALTERNATIVE(VisibleRowsChanged);
    };
    struct JumpToLetter {
        QString letter;
        CORVALE_ALTERNATIVE(JumpToLetter);
    };
    struct OpenSearch {
        CORVALE_ALTERNATIVE(OpenSearch);
    };
    struct JumpToListEnd {
        bool toEnd = false; // false: the start of the list
        CORVALE_ALTERNATIVE(JumpToListEnd);
    };
    struct LoadMoreQueue {
        CORVALE_ALTERNATIVE(LoadMoreQueue);
    };
    struct RunNowPlayingAction {
        QString name;
        CORVALE_ALTERNATIVE(RunNowPlayingAction);
    };
    struct OpenStations {
        CORVALE_ALTERNATIVE(OpenStations);
    };
    struct ToggleStationEditing {
        CORVALE_ALTERNATIVE(ToggleStationEditing);
    };
    struct AddStation {
        QString name;
        QString address;
        CORVALE_ALTERNATIVE(AddStation);
    };
    struct PlayStation {
        quint64 row = 0;
        CORVALE_ALTERNATIVE(PlayStation);
    };
    struct RenameStation {
        quint64 row = 0;
        QString name;
        CORVALE_ALTERNATIVE(RenameStation);
    };
    struct SaveStations {
        CORVALE_ALTERNATIVE(SaveStations);
    };
    struct RemoveStation {
        quint64 row = 0;
        CORVALE_ALTERNATIVE(RemoveStation);
    };
    struct MoveStation {
        quint64 from = 0;
        quint64 to = 0;
        CORVALE_ALTERNATIVE(MoveStation);
    };
    struct ClearRecentSearches {
        CORVALE_ALTERNATIVE(ClearRecentSearches);
    };
    struct ChoosePlaylist {
        quint64 row = 0;
        CORVALE_ALTERNATIVE(ChoosePlaylist);
    };
    struct AddToNewPlaylist {
        QString name;
        CORVALE_ALTERNATIVE(AddToNewPlaylist);
    };
    struct AddToPlaylist {
        std::optional<QString> service; // of the playlist's group
        PlaylistTarget target;
        quint64 serial = 0; // of the picker page it was chosen on
        CORVALE_ALTERNATIVE(AddToPlaylist);
    };
    struct AnswerConfirmation {
        bool answer = false;
        CORVALE_ALTERNATIVE(AnswerConfirmation);
    };
    struct ChooseTrackMenuItem {
        quint64 entry = 0;
        CORVALE_ALTERNATIVE(ChooseTrackMenuItem);
    };
    struct OpenNowPlayingMenu {
        CORVALE_ALTERNATIVE(OpenNowPlayingMenu);
    };
    struct OpenAlarms {
        PlayerAddress address;
        CORVALE_ALTERNATIVE(OpenAlarms);
    };
    // A flip of an alarm's switch: from what it shows when the command is served, which is what
    // an earlier flip still on its way asked.
    struct FlipAlarm {
        PlayerAddress address;
        quint32 alarmId = 0;
        CORVALE_ALTERNATIVE(FlipAlarm);
    };
    struct OpenAlarmEditor {
        quint32 alarmId = 0;
        CORVALE_ALTERNATIVE(OpenAlarmEditor);
    };
    struct NewAlarm {
        bool schedule = false; // true: plays between two times; false: plays for a while
        CORVALE_ALTERNATIVE(NewAlarm);
    };
    struct EditAlarm {
        AlarmEdit edit;
        CORVALE_ALTERNATIVE(EditAlarm);
    };
    struct LoadAlarmSources {
        CORVALE_ALTERNATIVE(LoadAlarmSources);
    };
    struct ChooseAlarmSource {
        quint64 row = 0;
        CORVALE_ALTERNATIVE(ChooseAlarmSource);
    };
    struct SaveAlarm {
        CORVALE_ALTERNATIVE(SaveAlarm);
    };
    struct DeleteAlarm {
        CORVALE_ALTERNATIVE(DeleteAlarm);
    };
    struct ChooseMenuItem {
        quint64 entry = 0; // the largest value names no entry
        CORVALE_ALTERNATIVE(ChooseMenuItem);
    };
    struct MoveSection {
        quint64 from = 0;
        quint64 to = 0;
        CORVALE_ALTERNATIVE(MoveSection);
    };
    struct SaveSectionOrder {
        CORVALE_ALTERNATIVE(SaveSectionOrder);
    };
    struct GroupAll {
        CORVALE_ALTERNATIVE(GroupAll);
    };
    struct PauseAll {
        CORVALE_ALTERNATIVE(PauseAll);
    };
    struct OpenServicesPage {
        PlayerAddress address;
        bool reload = false; // false when first opened, true when read again
        CORVALE_ALTERNATIVE(OpenServicesPage);
    };
    struct OpenSharesPage {
        PlayerAddress address;
        bool reload = false;
        CORVALE_ALTERNATIVE(OpenSharesPage);
    };
    struct SubmitSharesForm {
        quint64 row = 0;
        CORVALE_ALTERNATIVE(SubmitSharesForm);
    };
    struct OpenPlayerPage {
        QString title;
        QString path; // of the page on the player
        PlayerAddress address;
        CORVALE_ALTERNATIVE(OpenPlayerPage);
    };
    struct ChangeFormField {
        quint64 row = 0;
        SettingInput input;
        CORVALE_ALTERNATIVE(ChangeFormField);
    };
    struct SubmitForm {
        quint64 row = 0;
        CORVALE_ALTERNATIVE(SubmitForm);
    };
    struct MoveQueueRow {
        qint32 from = 0; // never negative
        qint32 to = 0;
        CORVALE_ALTERNATIVE(MoveQueueRow);
    };
    struct RemoveQueueRow {
        quint32 row = 0;
        CORVALE_ALTERNATIVE(RemoveQueueRow);
    };
    struct SaveQueue {
        QString name; // of the playlist, as typed
        CORVALE_ALTERNATIVE(SaveQueue);
    };
    struct PressQueueButton {
        quint64 index = 0; // of the queue pane action
        CORVALE_ALTERNATIVE(PressQueueButton);
    };
    struct GoBack {
        CORVALE_ALTERNATIVE(GoBack);
    };

    using Variant = std::variant<
        LookForPlayers, FirmwareWaiting, FirmwareOfferAnswered, ConfirmFirmwareUpdate, FirmwareUpdateAnswered,
        AddPlayerByAddress, ForgetPlayer, SelectPlayer, PlayerChanged, PlayerMoved, Transport, Ungroup, ToggleShuffle,
        ToggleMute, CycleRepeat, RefreshSources, SourcesChanged, ChooseService, OpenRowMenu, OpenQueueItemMenu,
        OpenSettings, OpenHelp, CheckForUpgrade, PressSettingRow, ChangeSetting, EditSettingText, CancelRowEdit,
        OpenNavItem, Search, RememberSearch, PressBrowseRow, PressInfoButton, ToggleNowPlaying, LoadMoreRows,
        VisibleRowsChanged, JumpToLetter, OpenSearch, JumpToListEnd, LoadMoreQueue, RunNowPlayingAction, OpenStations,
        ToggleStationEditing, AddStation, PlayStation, RenameStation, SaveStations, RemoveStation, MoveStation,
        ClearRecentSearches, ChoosePlaylist, AddToNewPlaylist, AddToPlaylist, AnswerConfirmation, ChooseTrackMenuItem,
        OpenNowPlayingMenu, OpenAlarms, FlipAlarm, OpenAlarmEditor, NewAlarm, EditAlarm, LoadAlarmSources,
        ChooseAlarmSource, SaveAlarm, DeleteAlarm, ChooseMenuItem, MoveSection, SaveSectionOrder, GroupAll, PauseAll,
        OpenServicesPage, OpenSharesPage, SubmitSharesForm, OpenPlayerPage, ChangeFormField, SubmitForm, MoveQueueRow,
        RemoveQueueRow, SaveQueue, PressQueueButton, GoBack, StepVolume>;
};

// Every request that reaches the command loop. The message owns all of its payload.
// Default-constructed it is LookForPlayers, so that the type can travel in queued calls.
class Command : public VariantRecord<CommandAlternatives> {
public:
    using VariantRecord::VariantRecord;

    // Text payloads are left out of the log form by default: a typed setting
    // or form field may be a password, a station address may carry a key.
    enum class Texts { Hidden, Shown };

    // "Name" or "Name(payload, ...)", e.g. "Transport(192.168.1.20:11000, Seek(95))";
    // a hidden text shows as its length, "<5 chars>".
    QString describe(Texts texts = Texts::Hidden) const;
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

#undef CORVALE_ALTERNATIVE
