/*
 * Fills a player's cachedQueue with the first page, grows it page by page, and repeats a failed
 * first read while it is still wanted. A stored or appended page is published first and its
 * thumbnails are started after that. Everything here hangs on cachedQueue, which can change or
 * vanish while a request is pending, so each read looks the record up again afterwards and checks
 * that its reply still belongs there. A ticket taken before the first read lets the retries notice
 * that the choice or the queue has moved on.
 */
#include "corvale/core/queue_reading.h"

#include "corvale/core/polls.h"
#include "corvale/core/queue_screen.h"
#include "corvale/core/signal.h"
#include "log/log.h"

namespace corvale {

namespace {
constexpr const char *logTarget = "corvale_gui";

// The row is empty after a first page and the index of the first appended row after a later one.
void startThumbnails(const AppContextPtr &context, const PlayerAddress &address, std::optional<qsizetype> firstRow)
{
    if (context->hooks.queueThumbnails)
        context->hooks.queueThumbnails(context, address, firstRow);
}

// Runs detached from its caller, so it holds its own copies of the handle, address and ticket. The
// pause comes before each attempt and doubles: a start of 1s gives pauses of 1s, 2s, 4s and 8s for
// the four attempts.
QCoro::Task<void> retryQueueRead(AppContextPtr context, PlayerAddress address, QueueReadTicket ticket)
{
    const QString id = address.toString();
    std::chrono::milliseconds delay = context->timings.queueRetryStart;
    for (int attempt = 1; attempt <= queueReadRetries; ++attempt) {
        CLOG_DEBUG(logTarget, QStringLiteral("reading the queue again in %1").arg(delayText(delay)), {"id", id},
                   {"attempt", attempt}, {"of", queueReadRetries});
        if (co_await waitFor(context->shutdown, delay) != waitTimedOut)
            co_return;
        // Checked after the pause, since another read may have stored a queue meanwhile.
        if (!queueReadStillWanted(*context, address, ticket)) {
            CLOG_DEBUG(logTarget, QStringLiteral("the pane is not waiting on this read any more"), {"id", id},
                       {"attempt", attempt});
            co_return;
        }
        if (co_await readQueue(context, address))
            co_return;
        delay *= 2;
    }
    CLOG_DEBUG(logTarget, QStringLiteral("gave up reading the queue"), {"id", id}, {"tries", queueReadRetries});
}

QCoro::Task<void> loadMoreQueueTask(AppContextPtr context, PlayerAddress address, quint32 start,
                                    std::optional<quint32> queueId)
{
    const auto client = playerClient(*context, address);
    if (!client) {
        // Every way out has to drop the flag, or no further page could be loaded for any player.
        context->state.loadingMoreQueue = false;
        co_return;
    }
    const QString id = address.toString();
    // Both ends are inclusive: start 500 asks for rows 500..999.
    auto page = co_await client->getQueuePage(start, start + queuePageRows - 1);
    context->state.loadingMoreQueue = false;
    if (!page) {
        CLOG_DEBUG(logTarget, QStringLiteral("could not read more of the queue: %1").arg(page.error().text()),
                   {"id", id});
        co_return;
    }
    // Looked up only after the await, because the player may have left the table during the
    // request.
    PlayerRecord *record = findPlayer(*context, address);
    if (!record || !record->cachedQueue)
        co_return;
    bluos::Queue &held = *record->cachedQueue;
    // Appending is right only if the held rows end where the page starts and both carry the id
    // known at the request. If a reread cut 1000 rows back to 500 meanwhile, a page from 1000
    // would leave a gap, so it is dropped.
    const bool fits = queueId && !page.value().song.isEmpty() && held.song.size() == qsizetype(start)
        && held.id == queueId && page.value().id == queueId;
    if (!fits) {
        CLOG_DEBUG(logTarget, QStringLiteral("dropping a queue page that no longer fits"), {"id", id});
        co_return;
    }
    held.song.append(page.value().song);
    held.length = page.value().length;
    CLOG_DEBUG(logTarget, QStringLiteral("grew the queue"), {"id", id}, {"tracks", qint64(held.song.size())});
    context->publisher->publishQueue(*context);
    startThumbnails(context, address, qsizetype(start));
}
} // namespace

QCoro::Task<bool> readQueue(AppContextPtr context, PlayerAddress address)
{
    // The art host of a known player is allowed while it is in the table (artwork wiring), so
    // the rows' covers need no allowance of their own here.
    const auto client = playerClient(*context, address);
    if (!client)
        co_return false;
    const QString id = address.toString();
    auto page = co_await client->getQueuePage(0, queuePageRows - 1);
    if (!page) {
        CLOG_DEBUG(logTarget, QStringLiteral("could not read the queue: %1").arg(page.error().text()), {"id", id});
        co_return false;
    }
    CLOG_DEBUG(logTarget, QStringLiteral("read the queue"), {"id", id}, {"tracks", qint64(page.value().song.size())},
               {"total", qint64(page.value().length)});
    PlayerRecord *record = findPlayer(*context, address);
    if (!record)
        co_return false;
    // A status newer than the read may already name another queue; that one will be read.
    if (record->lastStatus && page.value().id && record->lastStatus->pid
        && *page.value().id != *record->lastStatus->pid) {
        CLOG_DEBUG(logTarget, QStringLiteral("not showing a queue the player has replaced since"), {"id", id},
                   {"read", qint64(*page.value().id)}, {"now", qint64(*record->lastStatus->pid)});
        co_return false;
    }
    // Replaces the whole held queue, including rows added by later pages.
    record->cachedQueue = std::move(page).value();
    context->publisher->publishQueue(*context);
    readQueueDocument(context, address);
    startThumbnails(context, address, std::nullopt);
    co_return true;
}

bool queueReadStillWanted(const AppContext &context, const PlayerAddress &address, const QueueReadTicket &ticket)
{
    if (context.selectionEpoch != ticket.epoch || context.queueRereadSerial != ticket.serial)
        return false;
    const PlayerRecord *record = findPlayer(context, address);
    if (!record || record->cachedQueue)
        return false;
    // A ticket with a pid also needs the latest status to name that same pid; without one, the
    // epoch and serial decide alone.
    if (ticket.pid)
        return record->lastStatus && record->lastStatus->pid == ticket.pid;
    return true;
}

QCoro::Task<void> queueReread(AppContextPtr context, PlayerAddress address)
{
    // Taken before the read, so that a change made during it counts against the retries.
    const std::optional<QueueReadTicket> ticket = takeQueueReadTicket(*context, address);
    const bool stored = co_await readQueue(context, address);
    if (!stored && ticket && queueReadStillWanted(*context, address, *ticket))
        retryQueueRead(context, address, *ticket);
}

void loadMoreQueue(const AppContextPtr &context)
{
    if (!context->selected)
        return;
    const PlayerAddress address = *context->selected;
    const auto extent = queueExtent(*context, address);
    if (!extent || extent->rows >= qsizetype(extent->length))
        return;
    // One page load at a time, for every player together.
    if (context->state.loadingMoreQueue)
        return;
    // Set before the task starts: it runs at once up to its first suspension and may already clear
    // the flag there.
    context->state.loadingMoreQueue = true;
    loadMoreQueueTask(context, address, quint32(extent->rows), extent->id);
}

} // namespace corvale
