// One known player in the player table: its client, its lane, its poll's controls and what
// the polls have learnt about it.
#pragma once

#include "bluos/client/player_client.h"
#include "bluos/client/stop_token.h"
#include "corvale/core/documents.h"
#include "corvale/core/lane.h"
#include "corvale/core/signal.h"
#include "corvale/core/under_way.h"

#include <QString>

#include <chrono>
#include <map>
#include <memory>
#include <optional>

namespace corvale {

// The players popup's card of one player.
struct PlayerCard {
    QString addressText;
    QString playerName;
    QString modelName;
    QString trackLine;
    QString trackTitle;
    QString trackArtist;
    QString trackAlbum;
    QString serviceLabel;
    QString statusLine; // filled by the players publisher in the copies it posts
    QString upgradeText; // set while an upgrade's progress is shown
    qint32 volume = 0;
    bool muted = false;
    bool playing = false;
    bool answering = false;
    bool updating = false;
    bool grouped = false;
    bool changeable = false;
    bool expanded = false;

    friend bool operator==(const PlayerCard &, const PlayerCard &) = default;
};

// Shared by a player's record and its status poll. retire() ends the poll: it aborts the
// request in flight (through the stop token its client copy carries) and wakes its waits.
struct PollControl {
    bluos::StopSource stop;
    std::shared_ptr<Signal> retireSignal = std::make_shared<Signal>(Signal::Kind::Sticky);
    // Raised when a known player is adopted again while it is not answering or while an update
    // of it is followed; ends a back-off wait.
    std::shared_ptr<Signal> wakeSignal = std::make_shared<Signal>(Signal::Kind::Latched);
    bool retired = false;

    void retire()
    {
        retired = true;
        stop.stop();
        retireSignal->raise();
    }
};

// The reads of a player's queue (queue_reading.cpp): one at a time, so that a page is read once
// for each reason there is to read it.
struct QueueReads {
    // One read of the queue from its first row, and those who wait for it.
    struct Round {
        std::shared_ptr<Signal> done = std::make_shared<Signal>(Signal::Kind::Sticky);
        bool stored = false;
        // A reader waits for it after a change of the queue the player has answered.
        bool afterChange = false;
    };
    bool running = false;
    std::shared_ptr<Round> current; // the read under way, if it is one from the first row
    std::optional<quint32> currentPid; // the status's pid when it began
    std::shared_ptr<Round> next; // a read asked for since `current` began
    bool moreWanted = false; // the next page waits for its turn
    // The rows the pane has loaded: a read from the first row reads as many again.
    qsizetype rowsLoaded = 0;
    // The reads the queue pane waited for ended without a queue stored, and none is tried again
    // until something asks: the queue is not on its way.
    bool gaveUp = false;
};

// A firmware upgrade in progress on the player, as the upgrade monitor records it.
struct RunningUpgrade {
    QString stage;
};

struct PlayerRecord {
    bluos::PlayerClient client;
    std::shared_ptr<PollControl> pollControl = std::make_shared<PollControl>();
    Lane lane;
    std::optional<bluos::Status> lastStatus;
    std::optional<std::chrono::steady_clock::time_point> lastAnswerAt;
    // Since when nothing has been heard from the player: its adoption, or the first failed
    // request of the status poll after an answer. None once it answers.
    std::optional<std::chrono::steady_clock::time_point> silentSince;
    std::optional<bluos::SyncStatus> lastSyncStatus;
    std::optional<QString> artUrl;
    // 12 lower-case hex digits; macFromAnnouncement marks one that only an announcement said.
    std::optional<QString> mac;
    bool macFromAnnouncement = false;
    std::optional<bluos::Queue> cachedQueue;
    std::shared_ptr<QueueReads> queueReads = std::make_shared<QueueReads>();
    // What the user has asked of the player and it has not yet done (under_way.h).
    PlayerUnderWay underWay;
    // The queue as the pane last showed it while a new one is read (queue_reading.cpp).
    QueueShown queueShown;
    std::optional<RunningUpgrade> runningUpgrade;
    // Upgrade monitors following a firmware update of the player now; while one does, an
    // announcement or a typed address wakes the status poll of the restarting player even
    // before it is seen not answering.
    int upgradeWatches = 0;
    // The user typed its address in, in this run or an earlier one (the players file says so):
    // it never gives up its place in a full table, since nothing else may ever find it again.
    bool typed = false;
    // It was the chosen player in this run, or an earlier one (the players file says so): the
    // user chose it, or it was shown as the chosen one. Once remembered, the players file keeps
    // it against crowds.
    bool chosen = false;
    PlayerCard card;

    // The etag of the sync status applied last.
    std::optional<QString> syncStamp() const
    {
        return lastSyncStatus ? std::optional<QString>(lastSyncStatus->etag) : std::nullopt;
    }
    bool answeredOnce() const { return lastStatus || lastSyncStatus; }
};

} // namespace corvale
