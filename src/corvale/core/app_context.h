// All shared state of the running core, built once by the root task and shared by handle
// (AppContextPtr) with the command loop, every task and every publisher call.
//
// Everything here lives on the core thread, which runs every task and the loop, so nothing
// needs a lock: a task reads and writes it between two awaits. Work sent to the thread pool
// gets copies, never references into the context.
#pragma once

#include "bluos/client/client_settings.h"
#include "corvale/core/app_state.h"
#include "corvale/core/command_channel.h"
#include "corvale/core/command_under_way.h"
#include "corvale/core/core_timings.h"
#include "corvale/core/player_address.h"
#include "corvale/core/player_record.h"
#include "corvale/core/publisher.h"
#include "corvale/core/stored_files.h"
#include "corvale/core/user_reads.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace corvale {

class StoredFiles;
class AppContext;
using AppContextPtr = std::shared_ptr<AppContext>;

// What the latest announcement from an address said: its MAC, and for a player that moved,
// the address it was at before.
struct AnnouncedMac {
    std::optional<QString> mac;
    std::optional<PlayerAddress> earlier;
};

// Tasks of the other parts of the program that the core starts. An empty hook is skipped.
struct CoreHooks {
    // Asks a player whether newer firmware is there; sends FirmwareWaiting when it is.
    std::function<void(AppContextPtr, PlayerAddress)> firmwareProbe;
    // Starts a firmware update, with the command under way the confirmation asked for.
    std::function<void(AppContextPtr, PlayerAddress, CommandUnderWay &&)> startUpgrade;
    // One LSDP sweep; absent while discovery is not running.
    std::function<void(AppContextPtr)> discoverySweep;
    std::function<void(AppContextPtr, PlayerAddress)> nowPlayingArtworkFetch;
    std::function<void(AppContextPtr, PlayerAddress)> nowPlayingArtworkRefresh;
    // A player entered the table, or left it (forgotten, moved or at shutdown).
    std::function<void(AppContext &, const PlayerAddress &)> playerAdopted;
    std::function<void(AppContext &, const PlayerAddress &)> playerRetired;
    // A player in the table is one the user chose or typed (keepUsersPlayer): what a crowd
    // that only announces itself gets a bounded share of, it always gets.
    std::function<void(AppContext &, const PlayerAddress &)> playerKept;
    std::function<void(AppContextPtr)> refreshCurrentPage;
    std::function<void(AppContextPtr, PlayerAddress)> queueReread;
    // Fetches the covers of the player's stored queue: all rows of a fresh queue (no row), or
    // the rows from the given one on after a page was appended.
    std::function<void(AppContextPtr, PlayerAddress, std::optional<qsizetype> firstRow)> queueThumbnails;
    // Holds back cover fetches from the player's address while its queue is read, until the
    // guard it gives goes.
    std::function<std::shared_ptr<void>(const PlayerAddress &)> holdArtHost;
    // The browse covers' prefetch: follows the player's shown screen (kept when it already
    // does), or stops.
    std::function<void(AppContextPtr, PlayerAddress)> restartPrefetch;
    std::function<void()> stopPrefetch;
    // The browse list's rows in view; the prefetch is woken only when they really changed.
    std::function<void(quint64 first, quint64 last)> visibleRows;
    // Moves a moved player's players-file and decoded-file entries to its new address.
    std::function<void(AppContextPtr, PlayerAddress from, PlayerAddress to)> rememberPlayerAddress;
    // Opens a web link, as written, in the user's browser. A hook so that no test ever starts a
    // real browser; the loop waits for a settings link's launch (a bounded time) before it
    // takes the next command.
    std::function<QCoro::Task<void>(AppContextPtr, QString link)> openInBrowser;
};

class AppContext {
public:
    AppContext(QObject *coreContext, CommandChannel commands, std::shared_ptr<Publisher> publisher,
               std::shared_ptr<bluos::ClientSettings> http, StoredFiles *files, CoreTimings timings = {});
    AppContext(const AppContext &) = delete;
    AppContext &operator=(const AppContext &) = delete;

    // Lives on the core thread; receives the command channel's wake-ups.
    QObject *coreContext = nullptr;
    CommandChannel commands;
    std::shared_ptr<Publisher> publisher;
    std::shared_ptr<bluos::ClientSettings> http;
    // The stored files; null runs without any (nothing is read or written).
    StoredFiles *files = nullptr;
    CoreTimings timings;
    CoreHooks hooks;
    // Raised by shutdownCore: the ticker and the other long-lived core tasks end.
    std::shared_ptr<Signal> shutdown = std::make_shared<Signal>(Signal::Kind::Sticky);

    // The player table, in PlayerAddress order.
    std::map<PlayerAddress, PlayerRecord> players;
    // The chosen player; selectionEpoch rises by one whenever it really changes.
    std::optional<PlayerAddress> selected;
    quint64 selectionEpoch = 0;
    // The user has chosen a player since start (or since the chosen one was forgotten).
    bool selectionChanged = false;

    AppState state;

    // The players file's list. Until the file has been read (knownPlayersLoaded), changes go
    // into the list as usual but no save runs; the file's entries are then merged under them.
    KnownPlayers knownPlayers;
    bool knownPlayersLoaded = false;
    // Addresses forgotten before the file was read, so that the merge does not bring them back.
    QList<PlayerAddress> forgottenBeforeLoad;

    std::map<PlayerAddress, AnnouncedMac> announcedMacs;
    ScreenOrder sectionOrder;
    DecodedEntries decodedEntries;

    std::set<PlayerAddress> firmwareProbed;
    std::optional<PlayerAddress> firmwareOffer;
    std::deque<PlayerAddress> firmwareOfferQueue;

    quint64 searchSerial = 0;
    quint64 playerFormSerial = 0;
    quint64 alarmEditSerial = 0;
    quint64 settingsEditSerial = 0;
    // The edit serial of the rows the window shows; while it differs from settingsEditSerial the
    // next rows replace the shown ones outright. Shared with the publisher's poster, which moves
    // it on when the window took such rows; the core withdraws a request by storing the edit serial.
    std::shared_ptr<std::atomic<quint64>> settingsOpenSerial = std::make_shared<std::atomic<quint64>>(0);
    quint64 queueSerial = 0;
    quint64 queueRereadSerial = 0;
    // A page refresh that a status answer started runs; one at a time across all players.
    bool pageRefreshRunning = false;
    // The read the user waits for (user_reads.h).
    UserReads userReads;
    // Holds of the window's busy display by the reads the user waits for (busy_display.h).
    int busyHolds = 0;
    // The window shows that commands under way are still waiting for their players
    // (command_under_way.h).
    bool workingShown = false;
    // The serial of the newest command asked of any player: one sequence for the whole run, so
    // that an answer meant for a player forgotten and added again never ends a newer command.
    quint64 lastCommandSerial = 0;
    // When a failure notice was last shown, by its cause (failures.h).
    std::map<QString, std::chrono::steady_clock::time_point> failureNotices;

    // Sends a command to the loop; served after everything already queued.
    void send(Command command) const { commands.send(std::move(command)); }
    void toast(const QString &text) const { publisher->toast(text); }
    // Publishes the page shown; typed settings texts that no longer belong to it are dropped first.
    void showPage();

    // Writes the players file soon; held back until the file has been read.
    void saveKnownPlayers();
    void saveDecoded();
};

// Whether the page shown is the page of a player other than the one chosen: left by choosing
// another, its presses may still be on their way, and they act on nothing.
inline bool anotherPlayersPage(const AppContext &context)
{
    const std::optional<PlayerAddress> owner = context.state.page.owner();
    return owner && owner != context.selected;
}

// The page shown, as a P, while it is the chosen player's own page. A page of another player
// (one left by choosing another, whose presses may still be on their way) acts on nothing.
template <typename P>
P *chosenPlayersPage(AppContext &context)
{
    P *page = context.state.page.as<P>();
    return page && context.selected == page->player ? page : nullptr;
}
template <typename P>
const P *chosenPlayersPage(const AppContext &context)
{
    return chosenPlayersPage<P>(const_cast<AppContext &>(context));
}

} // namespace corvale
