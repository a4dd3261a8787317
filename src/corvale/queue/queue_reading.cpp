#include "corvale/queue/queue_reading.h"

#include "corvale/core/polls.h"
#include "corvale/core/signal.h"
#include "corvale/queue/queue_screen.h"
#include "log/log.h"

namespace corvale {

namespace {
constexpr const char *logTarget = "corvale_gui";

using Round = QueueReads::Round;

void startThumbnails(const AppContextPtr &context, const PlayerAddress &address, std::optional<qsizetype> firstRow)
{
    if (context->hooks.queueThumbnails)
        context->hooks.queueThumbnails(context, address, firstRow);
}

std::optional<quint32> statusPid(const AppContext &context, const PlayerAddress &address)
{
    const PlayerRecord *record = findPlayer(context, address);
    return record && record->lastStatus ? record->lastStatus->pid : std::nullopt;
}

// One page of the queue. Covers are not fetched from the player while it answers for its queue.
QCoro::Task<bluos::ClientResult<bluos::Queue>> readPage(AppContextPtr context, bluos::PlayerClient client,
                                                        PlayerAddress address, quint32 start)
{
    const std::shared_ptr<void> hold = context->hooks.holdArtHost ? context->hooks.holdArtHost(address) : nullptr;
    co_return co_await client.getQueuePage(start, start + queuePageRows - 1);
}

// The queue from its first row, `wanted` rows of it at most: page after page while each one
// belongs to the queue the first one named, so that what the pane had loaded stays loaded.
// `afterChange`: the read follows a change of the queue the player has answered, and the status
// named `pidAtStart` when it began.
QCoro::Task<bool> readFromTheTop(AppContextPtr context, PlayerAddress address, qsizetype wanted, bool afterChange,
                                 std::optional<quint32> pidAtStart)
{
    const auto client = playerClient(*context, address);
    if (!client)
        co_return false;
    const QString id = address.toString();
    auto first = co_await readPage(context, *client, address, 0);
    if (!first) {
        CLOG_DEBUG(logTarget, QStringLiteral("could not read the queue: %1").arg(first.error().text()), {"id", id});
        co_return false;
    }
    bluos::Queue queue = std::move(first).value();
    CLOG_DEBUG(logTarget, QStringLiteral("read the queue"), {"id", id}, {"tracks", qint64(queue.song.size())},
               {"total", qint64(queue.length)});
    while (queue.id && queue.song.size() >= qsizetype(queuePageRows) && queue.song.size() % queuePageRows == 0
           && queue.song.size() < wanted && queue.song.size() < qsizetype(queue.length)) {
        auto page = co_await readPage(context, *client, address, quint32(queue.song.size()));
        // A page of another queue, or none: the rows read so far are still the queue's beginning.
        if (!page || page.value().id != queue.id || page.value().song.isEmpty()) {
            CLOG_DEBUG(logTarget, QStringLiteral("read the queue up to row %1 only").arg(queue.song.size()),
                       {"id", id});
            break;
        }
        queue.song.append(std::move(page.value().song));
        queue.length = page.value().length;
    }
    PlayerRecord *record = findPlayer(*context, address);
    if (!record)
        co_return false;
    // A status newer than the read may already name another queue; that one will be read. After
    // a change of the program's own the read is the newer one while the status has not moved
    // since it began: the player names the changed queue to its status a moment later.
    const std::optional<quint32> pidNow = record->lastStatus ? record->lastStatus->pid : std::nullopt;
    const bool statusBehind = afterChange && pidNow == pidAtStart;
    if (queue.id && pidNow && *queue.id != *pidNow && !statusBehind) {
        CLOG_DEBUG(logTarget, QStringLiteral("not showing a queue the player has replaced since"), {"id", id},
                   {"read", qint64(*queue.id)}, {"now", qint64(*pidNow)});
        co_return false;
    }
    record->queueReads->rowsLoaded = queue.song.size();
    record->cachedQueue = std::move(queue);
    record->queueShown = QueueShown{record->cachedQueue->song, record->cachedQueue->id, record->cachedQueue->length};
    record->underWay.queueUnread = false;
    context->publisher->publishQueue(*context);
    readQueueScreen(context, address);
    startThumbnails(context, address, std::nullopt);
    co_return true;
}

// The page after the rows held, appended when it still follows on from them.
QCoro::Task<void> readNextPage(AppContextPtr context, PlayerAddress address)
{
    const auto client = playerClient(*context, address);
    const auto extent = queueExtent(*context, address);
    if (!client || !extent || extent->rows >= qsizetype(extent->length)) {
        context->state.loadingMoreQueue = false;
        co_return;
    }
    const quint32 start = quint32(extent->rows);
    const std::optional<quint32> queueId = extent->id;
    const QString id = address.toString();
    auto page = co_await readPage(context, *client, address, start);
    context->state.loadingMoreQueue = false;
    if (!page) {
        CLOG_DEBUG(logTarget, QStringLiteral("could not read more of the queue: %1").arg(page.error().text()),
                   {"id", id});
        co_return;
    }
    PlayerRecord *record = findPlayer(*context, address);
    if (!record || !record->cachedQueue)
        co_return;
    bluos::Queue &held = *record->cachedQueue;
    const bool fits = queueId && !page.value().song.isEmpty() && held.song.size() == qsizetype(start)
        && held.id == queueId && page.value().id == queueId;
    if (!fits) {
        CLOG_DEBUG(logTarget, QStringLiteral("dropping a queue page that no longer fits"), {"id", id});
        co_return;
    }
    held.song.append(page.value().song);
    held.length = page.value().length;
    record->queueShown.songs = held.song;
    record->queueShown.length = held.length;
    record->queueReads->rowsLoaded = held.song.size();
    CLOG_DEBUG(logTarget, QStringLiteral("grew the queue"), {"id", id}, {"tracks", qint64(held.song.size())});
    context->publisher->publishQueue(*context);
    startThumbnails(context, address, qsizetype(start));
}

// Serves the player's queue reads one after another until none is left: a read from the first
// row when one was asked for, else the next page when the pane wants it.
QCoro::Task<void> serveQueueReads(AppContextPtr context, PlayerAddress address, std::shared_ptr<QueueReads> reads)
{
    for (;;) {
        if (reads->next) {
            const std::shared_ptr<Round> round = reads->current = std::exchange(reads->next, nullptr);
            reads->currentPid = statusPid(*context, address);
            round->stored =
                co_await readFromTheTop(context, address, std::max(qsizetype(queuePageRows), reads->rowsLoaded),
                                        round->afterChange, reads->currentPid);
            reads->current.reset();
            round->done->raise();
        } else if (reads->moreWanted) {
            reads->moreWanted = false;
            co_await readNextPage(context, address);
        } else {
            break;
        }
    }
    reads->running = false;
}

// Nothing reads the queue again until something asks: a pane still without one shows that none
// is on its way.
void giveUpQueueReads(AppContext &context, const PlayerAddress &address)
{
    PlayerRecord *record = findPlayer(context, address);
    if (!record || record->cachedQueue || record->queueReads->gaveUp)
        return;
    record->queueReads->gaveUp = true;
    if (isSelected(context, address))
        context.publisher->publishQueue(context);
}

QCoro::Task<void> retryQueueRead(AppContextPtr context, PlayerAddress address, QueueReadTicket ticket)
{
    const QString id = address.toString();
    std::chrono::milliseconds delay = context->timings.queueRetryStart;
    for (int attempt = 1; attempt <= queueReadRetries; ++attempt) {
        CLOG_DEBUG(logTarget, QStringLiteral("reading the queue again in %1").arg(delayText(delay)), {"id", id},
                   {"attempt", attempt}, {"of", queueReadRetries});
        if (co_await waitFor(context->shutdown, delay) != waitTimedOut)
            co_return;
        if (!queueReadStillWanted(*context, address, ticket)) {
            CLOG_DEBUG(logTarget, QStringLiteral("the pane is not waiting on this read any more"), {"id", id},
                       {"attempt", attempt});
            co_return;
        }
        if (co_await readPlayerQueue(context, address))
            co_return;
        delay *= 2;
    }
    CLOG_DEBUG(logTarget, QStringLiteral("gave up reading the queue"), {"id", id}, {"tries", queueReadRetries});
    giveUpQueueReads(*context, address);
}
} // namespace

QCoro::Task<bool> readPlayerQueue(AppContextPtr context, PlayerAddress address, QueueReadCause cause)
{
    // A reader that joined a read begun before the status named the queue it holds now reads
    // once more when that read stored nothing.
    for (bool joinedOlder = false;;) {
        PlayerRecord *record = findPlayer(*context, address);
        if (!record)
            co_return false;
        const std::shared_ptr<QueueReads> reads = record->queueReads;
        // A read under way that began before the status named another queue, or before a change
        // of the program's own, may bring the queue as it was: this reader waits for the next
        // one. But a read after such a change began once the player had answered it, so it
        // brings the queue the change made, which the status has come to name meanwhile: reading
        // it again would cost a second read for every change. Should it bring an older queue, it
        // stores nothing, and this reader reads again.
        const bool named = !reads->currentPid || reads->currentPid == statusPid(*context, address);
        const bool joins =
            reads->current && cause == QueueReadCause::Show && !joinedOlder && (named || reads->current->afterChange);
        std::shared_ptr<Round> round = joins ? reads->current : reads->next;
        if (!round)
            round = reads->next = std::make_shared<Round>();
        if (cause == QueueReadCause::Changed)
            round->afterChange = true;
        if (reads->gaveUp) {
            // The queue is on its way again: the pane says so.
            reads->gaveUp = false;
            if (isSelected(*context, address))
                context->publisher->publishQueue(*context);
        }
        if (!reads->running) {
            reads->running = true;
            serveQueueReads(context, address, reads);
        }
        if (!round->done->raised())
            co_await waitFor(round->done, std::nullopt);
        if (round->stored || !joins || named)
            co_return round->stored;
        joinedOlder = true;
    }
}

bool queueReadStillWanted(const AppContext &context, const PlayerAddress &address, const QueueReadTicket &ticket)
{
    if (context.selectionEpoch != ticket.epoch || context.queueRereadSerial != ticket.serial)
        return false;
    // Wanted while no queue is stored, or the one stored is known not to be the player's.
    const PlayerRecord *record = findPlayer(context, address);
    if (!record || (record->cachedQueue && !record->underWay.queueUnread))
        return false;
    if (ticket.pid)
        return record->lastStatus && record->lastStatus->pid == ticket.pid;
    return true;
}

QCoro::Task<bool> queueReread(AppContextPtr context, PlayerAddress address, QueueReadCause cause)
{
    const std::optional<QueueReadTicket> ticket = takeQueueReadTicket(*context, address);
    const bool stored = co_await readPlayerQueue(context, address, cause);
    // After a change the player took, the queue stored is no longer what it holds.
    if (!stored && cause == QueueReadCause::Changed) {
        if (PlayerRecord *record = findPlayer(*context, address))
            record->underWay.queueUnread = true;
    }
    if (!stored && ticket && queueReadStillWanted(*context, address, *ticket))
        retryQueueRead(context, address, *ticket);
    else if (!stored)
        giveUpQueueReads(*context, address);
    co_return stored;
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
    PlayerRecord *record = findPlayer(*context, address);
    if (!record)
        return;
    context->state.loadingMoreQueue = true;
    // After the read under way, if there is one: the page then follows on from what it stored.
    const std::shared_ptr<QueueReads> reads = record->queueReads;
    reads->moreWanted = true;
    if (!reads->running) {
        reads->running = true;
        serveQueueReads(context, address, reads);
    }
}

} // namespace corvale
