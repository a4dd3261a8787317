// What the user has asked a player to do and the player has not yet done: one record per player
// of the commands under way, each with what it aims at and the state it is to leave there. The
// views show that state at once, in place of what the player last reported, and every press is
// judged against it: a press that counts (a switch flipped twice, Louder five times) counts from
// it, a press that would only repeat a command still under way sends nothing, and a song clicked
// in the queue waits for every change of the queue before it. A command ends when the player has
// shown what it did (its answer, the read that follows it, or its own report), or at once when it
// fails: the views then show what the player holds again.
//
// This file holds the data and the rules, with no I/O; command_under_way.h is the handle a task
// makes for its command, and what ends it.
#pragma once

#include "corvale/core/command.h"
#include "corvale/core/player_address.h"
#include "corvale/core/variant_record.h"
#include "corvale/queue/pending_edits.h"

#include <QList>
#include <QString>

#include <optional>

namespace bluos {
struct Status;
}

namespace corvale {

// Each target names itself for the log and compares by content.
#define CORVALE_TARGET(Name)                                                                                           \
    static constexpr const char *typeName = #Name;                                                                     \
    bool operator==(const Name &) const = default

// What a command under way is aimed at: one thing a player holds. Two commands with the same
// target stand for the same thing; the newest one's intent is what the views show.
struct UnderWayTargetAlternatives {
    struct Volume {
        CORVALE_TARGET(Volume);
    };
    struct Mute {
        CORVALE_TARGET(Mute);
    };
    struct Shuffle {
        CORVALE_TARGET(Shuffle);
    };
    struct Repeat {
        CORVALE_TARGET(Repeat);
    };
    // Playing or not: play, pause, stop and play/pause.
    struct Playing {
        CORVALE_TARGET(Playing);
    };
    // Where the track is: a seek.
    struct Position {
        CORVALE_TARGET(Position);
    };
    // What plays changes, and nothing can show it before the player does: a skip, a song of the
    // queue played, the sleep timer, pausing every player.
    struct Track {
        CORVALE_TARGET(Track);
    };
    // A setting of the player's settings pages, by its id.
    struct Setting {
        QString id;
        CORVALE_TARGET(Setting);
    };
    // An alarm's switch, by the alarm's number.
    struct AlarmSwitch {
        quint32 id = 0;
        CORVALE_TARGET(AlarmSwitch);
    };
    // Creating, saving or deleting the alarm of one opening of the editor.
    struct AlarmEditor {
        quint64 editSerial = 0;
        CORVALE_TARGET(AlarmEditor);
    };
    // Whether `member` is in the group of the player the command goes to.
    struct Grouping {
        PlayerAddress member;
        CORVALE_TARGET(Grouping);
    };
    // Anything that changes the rows of the queue.
    struct Queue {
        CORVALE_TARGET(Queue);
    };
    struct SavedPlaylist {
        CORVALE_TARGET(SavedPlaylist);
    };
    // A submit of one of the player's web forms, by the form page's identity.
    struct Form {
        quint64 identity = 0;
        CORVALE_TARGET(Form);
    };
    // The removal of a network share, by its name.
    struct ShareRemoval {
        QString name;
        CORVALE_TARGET(ShareRemoval);
    };
    // The start of a firmware update, until the upgrade monitor follows it.
    struct Firmware {
        CORVALE_TARGET(Firmware);
    };
    using Variant = std::variant<Volume, Mute, Shuffle, Repeat, Playing, Position, Track, Setting, AlarmSwitch,
                                 AlarmEditor, Grouping, Queue, SavedPlaylist, Form, ShareRemoval, Firmware>;
};
#undef CORVALE_TARGET
struct UnderWayTarget : VariantRecord<UnderWayTargetAlternatives> {
    using VariantRecord::VariantRecord;
};

// What the command is to leave its target as, as the views show it meanwhile.
struct UnderWayIntentAlternatives {
    // Nothing to show but that it is under way.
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
    // What it is aimed at goes (an alarm deleted).
    struct Gone {};
    using Variant = std::variant<Nothing, Level, On, Mode, Seconds, Value, QueueChange, Gone>;
};
struct UnderWayIntent : VariantRecord<UnderWayIntentAlternatives> {
    using VariantRecord::VariantRecord;
};

struct UnderWayCommand {
    enum class Stage {
        Waiting, // for its turn
        Sent, // the request is out
        // Answered: it ends with the read or the report that shows what it did (or after the settle
        // time). The window no longer shows that it works for it, but its intent stays shown.
        Answered,
    };
    quint64 serial = 0; // per player, rising: the order the user asked in
    UnderWayTarget target;
    UnderWayIntent intent;
    Stage stage = Stage::Waiting;
    // Still under way at the busy delay: the window shows that it is working.
    bool working = false;
};

// A player's commands under way, in the order the user asked for them.
struct PlayerUnderWay {
    QList<UnderWayCommand> commands;
    quint64 lastSerial = 0;

    UnderWayCommand *find(quint64 serial);
    const UnderWayCommand *find(quint64 serial) const;
    // The newest command aimed at `target`, none when nothing is under way for it.
    const UnderWayCommand *newest(const UnderWayTarget &target) const;
    bool has(const UnderWayTarget &target) const { return newest(target) != nullptr; }
    // Whether a command that changes the queue's rows is under way.
    bool changesQueue() const;

    // The intent of the newest command aimed at `target`, when it is of kind I.
    template <typename I>
    std::optional<I> intended(const UnderWayTarget &target) const
    {
        const UnderWayCommand *command = newest(target);
        const I *intent = command ? command->intent.as<I>() : nullptr;
        return intent ? std::optional<I>(*intent) : std::nullopt;
    }

    // The removals and moves of the queue under way, in the order asked, and whether every
    // song is going.
    QList<PendingQueueEdit> queueEdits() const;
    bool clearsQueue() const;
};

// Whether the player's status shows what the command aimed at its status asked for: the level,
// the mute, the shuffle, the repeat mode, playing or not, about the position asked (within the
// seconds a slow answer takes). A command whose target the status does not show (none of those)
// is shown by any status.
bool statusShows(const UnderWayCommand &command, const bluos::Status &status);

// Which report of the player shows what an answered command did: its status, its sync status
// (the grouping), or none (the task that sent the command ends it, after the read that follows
// the answer where there is one).
enum class UnderWayReport { None, Status, SyncStatus };
UnderWayReport reportOf(const UnderWayTarget &target);

// Whether a newer command of the target takes the place of one still waiting for its turn: the
// newest level, value or mode asked is the one to send, and one request of it is out at a time,
// so that the player cannot take them in another order than the user asked for them.
bool newestWins(const UnderWayTarget &target);

// The log's short name of a target: "Volume", "Setting(crossfade)", "Grouping(127.0.0.1:11001)".
QString targetText(const UnderWayTarget &target);

} // namespace corvale
