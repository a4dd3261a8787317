// What the user has asked a player to do and the player has not yet done: one record per player
// of the commands under way, each with what it aims at and the state it is to leave there. The
// views show that state at once, in place of what the player last reported, and every press is
// judged against it by the rule of what it aims at: a press that would only repeat a command
// still under way sends nothing, the newest of a value's presses is the one sent (and a press that
// counts, a switch flipped twice or Louder five times, counts from it), and a change of the queue
// or a song of it played waits for every earlier change of the queue and finds its songs in the
// queue those changes left. A command ends when the player has shown what it did (its answer, the
// read that follows it, or its own report), or at once when it fails: the views then show what
// the player holds again.
//
// This file holds the data and the rules, with no I/O; command_under_way.h is the one way an arm
// asks for a command, the handle its task keeps, and what ends it.
#pragma once

#include "corvale/core/command.h"
#include "corvale/core/lane.h"
#include "corvale/core/player_address.h"
#include "corvale/core/variant_record.h"
#include "corvale/queue/pending_edits.h"

#include <QList>
#include <QString>

#include <map>
#include <memory>
#include <optional>

namespace bluos {
struct Status;
}

namespace corvale {

// What a command is to leave its target as, as the views show it meanwhile. Every command may
// also intend Nothing: nothing to show but that it is under way.
struct UnderWayIntentAlternatives {
    struct Nothing {};
    struct Level {
        qint32 level = 0;
    };
    // Muted, shuffling, playing, an alarm switched on, a player in the group.
    struct On {
        bool on = false;
    };
    struct Mode {
        RepeatMode mode = RepeatMode::Off;
    };
    struct Seconds {
        quint32 seconds = 0;
    };
    // A setting's value as its write sends it.
    struct Value {
        QString value;
    };
    // A change of the queue: a removal or a move of one song; every song going (a clear); or
    // none of them known beforehand (an album played or added, a pane action).
    struct QueueChange {
        std::optional<PendingQueueEdit> edit;
        bool clears = false;
    };
    // The alarm editor's Create or Save, or its Delete.
    struct AlarmEdit {
        bool deletes = false;
    };
    using Variant = std::variant<Nothing, Level, On, Mode, Seconds, Value, QueueChange, AlarmEdit>;
};
struct UnderWayIntent : VariantRecord<UnderWayIntentAlternatives> {
    using VariantRecord::VariantRecord;
};

// How a press aimed at a target is judged while a command for that target is under way.
enum class PressRule {
    // Every press is a command of its own: two skips skip twice.
    EachSends,
    // A second press would only repeat the command under way: it sends nothing.
    RepeatRefused,
    // One request of the target is out at a time, and a newer press takes the place of one still
    // waiting for its turn: the player ends where the user's last press left it, whatever order
    // it would take requests on several connections in. A press that counts (a flip, a step)
    // counts from the newest intent.
    NewestWins,
    // It waits for every change of the queue asked before it, and names its songs in the queue
    // those changes leave, read after them: a place taken from an older queue removes, moves or
    // plays another song.
    AfterQueueChanges,
};

// Which report of the player shows what a command did: its status, its sync status (the
// grouping), or none (the task that sent the command ends it, after the read that follows the
// answer where there is one).
enum class UnderWayReport { None, Status, SyncStatus };

// Which view shows a command's intent, and is published again as it comes and goes.
enum class UnderWayView { None, Players, NowPlaying, Queue, Page };

// The lane a command's request waits on before it goes: none, one of its own kind (one level, one
// mute... out at a time), or the player's (its changes one after another, in the order asked).
enum class UnderWayLane { None, OwnKind, Player };

struct UnderWayRule {
    PressRule press = PressRule::EachSends;
    UnderWayLane lane = UnderWayLane::None;
    UnderWayReport report = UnderWayReport::None;
    UnderWayView view = UnderWayView::None;
};

// Each target names itself for the log, carries its rule and the kind of intent it may have, and
// compares by content.
#define CORVALE_TARGET(Name, Press, Lane, Report, View, IntentKind)                                                    \
    static constexpr const char *typeName = #Name;                                                                     \
    static constexpr UnderWayRule rule{PressRule::Press, UnderWayLane::Lane, UnderWayReport::Report,                   \
                                       UnderWayView::View};                                                            \
    using Intent = UnderWayIntent::IntentKind;                                                                         \
    bool operator==(const Name &) const = default

// What a command under way is aimed at: one thing a player holds. Two commands with the same
// target stand for the same thing; the newest one's intent is what the views show.
struct UnderWayTargetAlternatives {
    struct Volume {
        CORVALE_TARGET(Volume, NewestWins, OwnKind, Status, Players, Level);
    };
    struct Mute {
        CORVALE_TARGET(Mute, NewestWins, OwnKind, Status, Players, On);
    };
    struct Shuffle {
        CORVALE_TARGET(Shuffle, NewestWins, OwnKind, Status, NowPlaying, On);
    };
    struct Repeat {
        CORVALE_TARGET(Repeat, NewestWins, OwnKind, Status, NowPlaying, Mode);
    };
    // Playing or not: play, pause, stop and play/pause.
    struct Playing {
        CORVALE_TARGET(Playing, EachSends, None, Status, Players, On);
    };
    // Where the track is: a seek.
    struct Position {
        CORVALE_TARGET(Position, NewestWins, OwnKind, Status, NowPlaying, Seconds);
    };
    // What plays changes, and nothing can show it before the player does: a skip, the sleep
    // timer, a stream or a preset played.
    struct Track {
        CORVALE_TARGET(Track, EachSends, None, Status, None, Nothing);
    };
    // A song of the queue played: while changes of the queue are under way it waits for them on
    // the player's lane, and plays where they left the song.
    struct QueueSong {
        CORVALE_TARGET(QueueSong, AfterQueueChanges, None, Status, None, Nothing);
    };
    // A setting of the player's settings pages, by its id.
    struct Setting {
        QString id;
        CORVALE_TARGET(Setting, NewestWins, Player, None, Page, Value);
    };
    // A press of a settings row that writes what it carries (a button), by the setting's id: a
    // second press while it is under way would only press it again.
    struct SettingPress {
        QString id;
        CORVALE_TARGET(SettingPress, RepeatRefused, Player, None, Page, Nothing);
    };
    // An alarm's switch, by the alarm's number.
    struct AlarmSwitch {
        quint32 id = 0;
        CORVALE_TARGET(AlarmSwitch, NewestWins, Player, None, Page, On);
    };
    // Creating, saving or deleting the alarm of one opening of the editor.
    struct AlarmEditor {
        quint64 editSerial = 0;
        CORVALE_TARGET(AlarmEditor, RepeatRefused, Player, None, Page, AlarmEdit);
    };
    // Whether `member` is in the group of the player the command goes to.
    struct Grouping {
        PlayerAddress member;
        CORVALE_TARGET(Grouping, RepeatRefused, None, SyncStatus, Players, On);
    };
    // Anything that changes the rows of the queue. A second clear while one is under way, like a
    // second press on a row being removed, would only repeat it.
    struct Queue {
        CORVALE_TARGET(Queue, AfterQueueChanges, Player, None, Queue, QueueChange);
    };
    struct SavedPlaylist {
        CORVALE_TARGET(SavedPlaylist, RepeatRefused, Player, None, Queue, Nothing);
    };
    // A submit of one of the player's web forms with one of its buttons, by the form page's
    // identity and the button's name and value: another button of the form is another command,
    // sent after it.
    struct Form {
        quint64 identity = 0;
        QString buttonName;
        QString buttonValue;
        CORVALE_TARGET(Form, RepeatRefused, Player, None, Page, Nothing);
    };
    // The removal of a network share, by its name.
    struct ShareRemoval {
        QString name;
        CORVALE_TARGET(ShareRemoval, RepeatRefused, Player, None, Page, Nothing);
    };
    // The start of a firmware update, until the upgrade monitor follows it.
    struct Firmware {
        CORVALE_TARGET(Firmware, RepeatRefused, None, None, Page, Nothing);
    };
    using Variant =
        std::variant<Volume, Mute, Shuffle, Repeat, Playing, Position, Track, QueueSong, Setting, SettingPress,
                     AlarmSwitch, AlarmEditor, Grouping, Queue, SavedPlaylist, Form, ShareRemoval, Firmware>;
};
#undef CORVALE_TARGET
struct UnderWayTarget : VariantRecord<UnderWayTargetAlternatives> {
    using VariantRecord::VariantRecord;
};

// The rule of the target's kind.
UnderWayRule ruleOf(const UnderWayTarget &target);

// What a command's task and its entry in the record share: the lane turn its request waits on,
// and whether the player's report showed it done while its request was still out.
struct UnderWayShare {
    std::optional<LaneTurn> turn;
    bool shownDone = false;
};

struct UnderWayCommand {
    enum class Stage {
        Waiting, // for its turn
        Sent, // its turn has come: the request goes out
        // Answered: it ends with the read or the report that shows what it did (or after the settle
        // time). The window no longer shows that it works for it, but its intent stays shown.
        Answered,
    };
    quint64 serial = 0; // one sequence for the whole program, rising: the order the user asked in
    UnderWayTarget target;
    UnderWayIntent intent;
    Stage stage = Stage::Waiting;
    // Still under way at the busy delay: the window shows that it is working.
    bool working = false;
    std::shared_ptr<UnderWayShare> share = std::make_shared<UnderWayShare>();
};

// A player's commands under way, in the order the user asked for them.
struct PlayerUnderWay {
    QList<UnderWayCommand> commands;
    // The lanes of the kinds whose requests go one at a time, by the kind's place among the
    // targets.
    std::map<std::size_t, Lane> kindLanes;
    // The player took a change of its queue and no read of the queue has stored what it holds
    // since: the places of the queue stored are not the player's.
    bool queueUnread = false;

    UnderWayCommand *find(quint64 serial);
    const UnderWayCommand *find(quint64 serial) const;
    // The newest command aimed at `target`, none when nothing is under way for it.
    const UnderWayCommand *newest(const UnderWayTarget &target) const;
    bool has(const UnderWayTarget &target) const { return newest(target) != nullptr; }
    // Whether a command that changes the queue's rows is under way.
    bool changesQueue() const;

    // The intent of the newest command aimed at `target`, when it has one.
    template <typename T>
    std::optional<typename T::Intent> intended(const T &target) const
    {
        const UnderWayCommand *command = newest(target);
        const auto *intent = command ? command->intent.as<typename T::Intent>() : nullptr;
        return intent ? std::optional<typename T::Intent>(*intent) : std::nullopt;
    }

    // The removals and moves of the queue under way, in the order asked, and whether every
    // song is going.
    QList<PendingQueueEdit> queueEdits() const;
    bool clearsQueue() const;
};

// Whether a report of the player shows an answered command done: for a command shown by the
// status, whether the status shows the level, the mute, the shuffle, the repeat mode, playing or
// not, about the position asked (within the seconds a slow answer takes); a status shows any
// command whose target it does not show (a skip) done once it has answered. `showsIntent` alone:
// only a status that shows the command's own intent counts (for a command whose answer has not
// come yet).
bool statusShows(const UnderWayCommand &command, const bluos::Status &status, bool showsIntent = false);

// The log's short name of a target: "Volume", "Setting(crossfade)", "Grouping(127.0.0.1:11001)".
QString targetText(const UnderWayTarget &target);

} // namespace corvale
