/*
 * Keeps one player's status current for as long as that player is polled. A long-running coroutine
 * requests a status, reads the document, stores it in the player's record and then lets the card,
 * artwork, page, queue and selection follow; when no reply can be had, the player is marked as not
 * answering and the next try waits longer. The comparison with the previous status comes before
 * the new one replaces it, and later steps work from its outcome. Handling an answer contains no
 * await, while the loop, which does wait, holds its own copies of what it needs from the record.
 */
#include "bluos/client/status_poller.h"
#include "bluos/documents/statusfields.h"
#include "corvale/core/command_under_way.h"
#include "corvale/core/player_table.h"
#include "corvale/core/polls.h"
#include "log/log.h"

#include <algorithm>

namespace corvale {

namespace {

constexpr const char *logTarget = "corvale_gui";

// What storeStatus learned by comparing the new status with the previous one. With gone set
// nothing was stored, and the other two stay false.
struct Stored {
    bool gone = false;
    bool queueChanged = false;
    bool indexingFinished = false;
};

bool blank(const std::optional<QString> &text)
{
    return !text || text->trimmed().isEmpty();
}

// A blank quality keeps the one reported earlier for the same track.
template <typename Earlier>
void carryOverQuality(const Earlier &earlier, bluos::Status &status)
{
    if (!blank(status.quality))
        return;
    const DecodedTrack track = decodedTrackOf(status);
    // A saved DecodedTrack can be compared as it is; an earlier status must first be reduced to
    // its track.
    if constexpr (std::is_same_v<Earlier, DecodedTrack>) {
        if (!blank(earlier.quality) && sameTrack(earlier, track))
            status.quality = earlier.quality;
    } else {
        if (!blank(earlier.quality) && sameTrack(decodedTrackOf(earlier), track))
            status.quality = earlier.quality;
    }
}

Stored storeStatus(AppContext &context, const PlayerAddress &address, bluos::Status &status)
{
    Stored result;
    const PlayerAddress &stored = address;
    std::optional<DecodedTrack> decoded;
    // The saved entry is copied out, so the later updateDecoded can change the list without
    // touching it.
    for (const auto &entry : context.decodedEntries)
        if (entry.address == stored)
            decoded = entry.status;

    auto *record = findPlayer(context, address);
    if (!record) {
        result.gone = true;
        return result;
    }
    // A first status has nothing to compare with, so it reports neither a changed queue nor a
    // finished index.
    if (record->lastStatus) {
        const auto &last = *record->lastStatus;
        // Finished means going from non-zero to zero or missing: 120 then no value gives true, 120
        // then 80 gives false.
        result.indexingFinished = last.indexing && *last.indexing != 0 && !(status.indexing && *status.indexing != 0);
        // A new queue that is already stored (read back after a change of the program's own,
        // before the status named it) needs no second read.
        const bool storedAlready =
            record->cachedQueue && record->cachedQueue->id && record->cachedQueue->id == status.pid;
        // With pid going from 7 to 8, a cached queue with id 8 is kept and no change is reported;
        // one with id 7 is dropped and reported for a reread.
        result.queueChanged = last.pid != status.pid && !storedAlready;
        if (result.queueChanged)
            record->cachedQueue.reset();
        carryOverQuality(last, status);
    }
    // The saved track comes second: it fills the quality only if the previous status could not.
    if (decoded)
        carryOverQuality(*decoded, status);
    // Stored after the comparisons, which need the old status, and after the quality is filled in,
    // so that a later blank one can inherit it. The caller sees the filled quality too, since the
    // status is passed by reference.
    record->lastStatus = status;
    record->lastAnswerAt = std::chrono::steady_clock::now();
    record->silentSince.reset();

    if (updateDecoded(context.decodedEntries, stored, decodedTrackOf(status)))
        context.saveDecoded();
    return result;
}

// Runs when a player starts answering or navigation waits for it. The selection is looked at
// first, for any player; the sources and the queue are asked for only if this player is both
// selected and the one navigated to.
void playerAnswersAgain(const AppContextPtr &context, const PlayerAddress &address)
{
    moveSelectionOffSilent(*context);
    if (!isSelected(*context, address) || context->state.navPlayer != address)
        return;
    context->send(Command::SourcesChanged{address});
    if (const auto *record = findPlayer(*context, address);
        record && !record->cachedQueue && context->hooks.queueReread)
        context->hooks.queueReread(context, address);
}

// Holds its arguments by value because handleAnswer starts it without awaiting it, so the frame
// can outlive the caller's references.
QCoro::Task<void> syncStatusTask(AppContextPtr context, bluos::PlayerClient client, PlayerAddress address)
{
    co_await syncStatusPoll(std::move(context), std::move(client), address);
}

std::optional<QString> artworkUrl(const bluos::PlayerClient &client, const bluos::Status &status)
{
    // The order is the preference: the first field that is present and not empty wins. With none,
    // the missing link still counts as a change from an earlier one.
    for (const auto *field : {&status.image, &status.currentImage, &status.stationImage})
        if (*field && !(*field)->isEmpty())
            return client.absoluteLink(**field);
    return std::nullopt;
}

// A screen names the status fields it shows, with their values when it was read; it is stale
// once the status carries one of them with another value.
bool screenStale(const bluos::Screen &screen, const bluos::Status &status)
{
    for (const auto &[name, value] : screen.statusTriggers) {
        const std::optional<QString> now = bluos::statusField(status, name);
        if (now && *now != value)
            return true;
    }
    return false;
}

// Everything an answer leads to; false when the player has left the table.
bool handleAnswer(const AppContextPtr &context, const PlayerAddress &address, const bluos::PlayerClient &client,
                  bluos::Status status, bool &answerAnnounced)
{
    AppContext &ctx = *context;
    const Stored stored = storeStatus(ctx, address, status);
    if (stored.gone)
        return false;
    // What the status shows done of the commands under way is no longer shown as asked.
    playerReported(ctx, address, UnderWayReport::Status);
    const bool chosen = isSelected(ctx, address);
    if (stored.indexingFinished && chosen)
        ctx.toast(QStringLiteral("Music library index complete"));
    applyStatusToCard(ctx, address, status);

    const bool navigationWaits = ctx.state.navPlayer == address && ctx.state.screensStatus == 0
        && ctx.state.navSourcesGeneration && *ctx.state.navSourcesGeneration == ctx.state.sourcesGeneration;
    // answerAnnounced limits this to once per run of answers; statusPoll clears it when the player
    // falls silent. Waiting navigation gets through regardless of it.
    if (navigationWaits || !answerAnnounced) {
        answerAnnounced = true;
        playerAnswersAgain(context, address);
    }

    if (auto *record = findPlayer(ctx, address)) {
        // A differing stamp means the /SyncStatus data held is not the one this status refers to.
        // The read is not awaited, so polling goes on meanwhile.
        if (status.syncStat != record->syncStamp())
            syncStatusTask(context, client, address);
        const auto art = artworkUrl(client, status);
        if (art != record->artUrl) {
            record->artUrl = art;
            if (ctx.hooks.nowPlayingArtworkFetch)
                ctx.hooks.nowPlayingArtworkFetch(context, address);
            if (chosen && ctx.hooks.nowPlayingArtworkRefresh)
                ctx.hooks.nowPlayingArtworkRefresh(context, address);
        }
    }

    // One page refresh at a time, across all players.
    if (ctx.state.screensPlayer == address && !ctx.pageRefreshRunning && ctx.hooks.refreshCurrentPage) {
        if (const ShownScreen *top = ctx.state.topScreen(); top && screenStale(top->screen, status)) {
            ctx.pageRefreshRunning = true;
            ctx.hooks.refreshCurrentPage(context);
        }
    }

    if (chosen) {
        // After a change storeStatus has dropped the cached queue, so it is read again rather than
        // published.
        if (stored.queueChanged) {
            if (ctx.hooks.queueReread)
                ctx.hooks.queueReread(context, address);
        } else {
            ctx.publisher->publishQueue(ctx);
        }
    }
    if (const auto *settings = ctx.state.page.as<PageKind::Settings>();
        settings && settings->player == address && ctx.settingsEditSerial == ctx.settingsOpenSerial->load())
        ctx.publisher->publishSettings(ctx);
    if (chosen)
        ctx.publisher->publishNowPlaying(ctx);
    return true;
}

} // namespace

// Whole seconds are shown as such: 2000 ms gives "2s", 1500 ms gives "1500ms".
QString delayText(std::chrono::milliseconds delay)
{
    if (delay.count() % 1000 == 0)
        return QStringLiteral("%1s").arg(delay.count() / 1000);
    return QStringLiteral("%1ms").arg(delay.count());
}

// Leaves the selection alone once selectionChanged is set or the selected player has answered.
// Otherwise it sends a command naming another answering player, and does nothing if there is none.
void moveSelectionOffSilent(AppContext &context)
{
    if (!context.selected || context.selectionChanged)
        return;
    const PlayerAddress chosen = *context.selected;
    const auto *record = findPlayer(context, chosen);
    if (!record || record->answeredOnce() || record->card.answering)
        return;
    if (const auto found = firstAnsweringOther(context, chosen))
        context.send(Command::PlayerMoved{chosen, *found});
}

QCoro::Task<void> statusPoll(AppContextPtr context, PlayerAddress address)
{
    const auto *record = findPlayer(*context, address);
    if (!record)
        co_return;
    // Shared ownership keeps the control usable across the awaits, even if the record goes
    // meanwhile.
    const std::shared_ptr<PollControl> control = record->pollControl;
    const bluos::PlayerClient client = record->client.withStop(control->stop.token());
    const QString id = address.toString();
    const CoreTimings timings = context->timings;
    bool answerAnnounced = false;

    // The first read of /SyncStatus tells who the player is before its status is shown.
    if (const auto sync = co_await syncStatusPoll(context, client, address); sync && !control->retired) {
        // Set here so the first status does not announce the player again; if this read fails,
        // that status does it instead.
        answerAnnounced = true;
        playerAnswersAgain(context, address);
    }

    bluos::StatusPoller poller(client);
    poller.setLongPoll(timings.longPoll);
    poller.setPacing(timings.unchangedPacing, timings.changedPacing);
    auto backoff = timings.backoffStart;
    int unreadableReplies = 0;

    while (true) {
        if (control->retired) {
            CLOG_DEBUG(logTarget, QStringLiteral("retired, so this poll stops"), {"id", id});
            co_return;
        }
        const auto reply = co_await poller.request();
        // Back to the top of the loop, where retirement is logged and ends the coroutine; the
        // reply is dropped.
        if (control->retired)
            continue;

        std::optional<bluos::Status> status;
        bool transient = false;
        QString errorText;
        if (reply.ok()) {
            QString readerMessage;
            status = readStatusDocument(reply.value(), &readerMessage);
            if (!status) {
                transient = true;
                errorText = client.badXml(reply.value(), readerMessage).text();
            }
        } else {
            // An interrupted request says nothing about the player, so it is repeated without
            // delay and without touching the backoff.
            if (reply.error().interrupted())
                continue;
            transient = reply.error().kind() == bluos::ClientError::Kind::BadXml;
            errorText = reply.error().text();
        }

        if (status) {
            // The etag is handed over before the status is moved away below.
            poller.accept(status->etag);
            backoff = timings.backoffStart;
            unreadableReplies = 0;
            if (!handleAnswer(context, address, client, std::move(*status), answerAnnounced))
                co_return;
            continue;
        }

        std::chrono::milliseconds delay = backoff;
        bool fullBackoff = true;
        // A reply that came but could not be read gets short retries first. Were unreadableRetries
        // 2, the third such reply in a row would take the full backoff. The player is not marked
        // silent for it.
        if (transient) {
            ++unreadableReplies;
            if (unreadableReplies <= timings.unreadableRetries) {
                delay = timings.unreadableRetry;
                fullBackoff = false;
            }
        } else {
            unreadableReplies = 0;
            // Keeps the time of the first failure; storeStatus clears it at the next answer.
            if (auto *silent = findPlayer(*context, address); silent && !silent->silentSince)
                silent->silentSince = std::chrono::steady_clock::now();
            markNotAnswering(*context, address);
            // Back at 0, the screens state can count as waiting navigation in handleAnswer, so the
            // next answer can ask for the sources again.
            if (context->state.navPlayer == address && context->state.screensStatus == 1) {
                context->state.screensStatus = 0;
                context->publisher->publishScreen(*context);
            }
            answerAnnounced = false;
            moveSelectionOffSilent(*context);
        }
        CLOG_DEBUG(logTarget, QStringLiteral("poll failed, retrying in %1: %2").arg(delayText(delay), errorText),
                   {"id", id});
        const int woken = co_await waitFor(control->wakeSignal, control->retireSignal, delay);
        // The result is 0 for a wake, 1 for a retirement, which the top of the loop handles, or
        // waitTimedOut. Doubling comes after the wait: a start of 1 s and a ceiling of 5 s would
        // give waits of 1, 2, 4, 5 and 5 s.
        if (woken == waitTimedOut) {
            if (fullBackoff)
                backoff = std::min(backoff * 2, timings.backoffCeiling);
        } else {
            backoff = timings.backoffStart;
        }
        // Without an etag the next request is answered at once instead of waiting for a change.
        poller.forgetEtag();
    }
}

} // namespace corvale
