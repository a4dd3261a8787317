#include "corvale/queue/queue_edits.h"

#include "corvale/core/arms.h"
#include "corvale/core/busy_display.h"
#include "corvale/core/failures.h"
#include "corvale/core/lane.h"
#include "corvale/core/player_table.h"
#include "corvale/queue/pending_edits.h"
#include "corvale/queue/queue_reading.h"
#include "log/log.h"

namespace corvale {

namespace {

constexpr const char *logTarget = "corvale_gui";

struct QueueEdit {
    enum class Kind { Move, Remove, Save };
    Kind kind = Kind::Move;
    quint64 serial = 0; // a move's or a removal's mark
    QString name; // the playlist's, trimmed
};

QString whatOf(QueueEdit::Kind kind)
{
    switch (kind) {
    case QueueEdit::Kind::Move:
        return QStringLiteral("moving the track");
    case QueueEdit::Kind::Remove:
        return QStringLiteral("removing the track");
    case QueueEdit::Kind::Save:
        break;
    }
    return QStringLiteral("saving the queue");
}

// Takes the edit's mark away: its row shows the stored queue again.
void endMark(AppContext &context, const PlayerAddress &address, quint64 serial)
{
    PlayerRecord *record = findPlayer(context, address);
    if (!record || serial == 0)
        return;
    record->queueEdits.pending.removeIf([serial](const PendingQueueEdit &edit) { return edit.serial == serial; });
    if (isSelected(context, address))
        context.publisher->publishQueue(context);
}

// The rows the marked edit asks for in the queue stored now; none when it asks for nothing.
std::optional<QueueEditRows> rowsNow(const AppContext &context, const PlayerAddress &address, quint64 serial)
{
    const PlayerRecord *record = findPlayer(context, address);
    if (!record || !record->cachedQueue)
        return std::nullopt;
    for (const PendingQueueEdit &edit : record->queueEdits.pending) {
        if (edit.serial == serial)
            return editRows(record->cachedQueue->song, edit);
    }
    return std::nullopt;
}

bool placesKnown(const AppContext &context, const PlayerAddress &address)
{
    const PlayerRecord *record = findPlayer(context, address);
    return record && record->cachedQueue && !record->queueEdits.unread;
}

void markUnread(AppContext &context, const PlayerAddress &address)
{
    if (PlayerRecord *record = findPlayer(context, address))
        record->queueEdits.unread = true;
}

// The player as the queue's notices name it.
QString nameOf(const AppContext &context, const PlayerAddress &address)
{
    const PlayerRecord *record = findPlayer(context, address);
    return record ? displayName(*record, address) : address.toString();
}

// A play of a clicked song, as its notices call it.
const QString playingThatSong = QStringLiteral("playing that song");

void tellSongGone(AppContext &context, const PlayerAddress &address)
{
    context.toast(
        QStringLiteral("%1 failed: it is no longer in the queue of %2").arg(playingThatSong, nameOf(context, address)));
}

// The queue as the pane shows it, with the edits under way. While the player's new queue is being
// read the pane still shows the last one stored: a press means a song of that.
struct PaneQueue {
    QList<bluos::QueueSong> songs;
    QList<ShownSong> shown;
};

PaneQueue paneQueue(const PlayerRecord &record)
{
    PaneQueue pane{record.cachedQueue ? record.cachedQueue->song : record.queueEdits.songs, {}};
    pane.shown = shownQueue(pane.songs, record.queueEdits.pending);
    return pane;
}

// Reads the queue back after an edit the player took (or may have taken): until a read stores it,
// the places of the stored rows are not the player's.
QCoro::Task<void> readBack(AppContextPtr context, PlayerAddress address)
{
    const bool stored = co_await readPlayerQueue(context, address, QueueReadCause::Changed);
    if (!stored)
        markUnread(*context, address);
}

// The places of a move, a removal or a play are those of the queue the player holds now, which
// the edit before has read back. When that read failed, or the status has since named another
// queue, the places are not known: one more read, and without it nothing is to be sent (a place
// off by one removes or plays another song). False, with the user told, when they stay unknown.
QCoro::Task<bool> placesRead(AppContextPtr context, PlayerAddress address, QString what)
{
    if (placesKnown(*context, address))
        co_return true;
    const PlayerRecord *record = findPlayer(*context, address);
    const auto cause = record && record->queueEdits.unread ? QueueReadCause::Changed : QueueReadCause::Show;
    const bool stored = co_await readPlayerQueue(context, address, cause);
    if (stored && placesKnown(*context, address))
        co_return true;
    CLOG_WARN(logTarget, QStringLiteral("%1: the queue could not be read, so nothing was sent").arg(what),
              {"id", address.toString()});
    context->toast(QStringLiteral("%1 failed: the queue of %2 could not be read").arg(what, nameOf(*context, address)));
    co_return false;
}

QCoro::Task<void> queueEditTask(LaneTurn turn, bluos::PlayerClient client, AppContextPtr context, PlayerAddress address,
                                QueueEdit edit)
{
    co_await waitForTurn(turn);
    const QString what = whatOf(edit.kind);
    const QString id = address.toString();
    const bool rowEdit = edit.kind != QueueEdit::Kind::Save;
    if (rowEdit && !co_await placesRead(context, address, what)) {
        endMark(*context, address, edit.serial);
        co_return;
    }
    const std::optional<QueueEditRows> rows = rowEdit ? rowsNow(*context, address, edit.serial) : std::nullopt;
    if (rowEdit && !rows) {
        CLOG_DEBUG(logTarget, QStringLiteral("%1: nothing to ask, the song is gone or already in place").arg(what),
                   {"id", id});
        endMark(*context, address, edit.serial);
        co_return;
    }

    bluos::ClientResult<void> result;
    switch (edit.kind) {
    case QueueEdit::Kind::Move:
        result = co_await client.moveQueueItem(rows->from, rows->to);
        break;
    case QueueEdit::Kind::Remove:
        result = co_await client.deleteQueueItem(rows->from);
        break;
    case QueueEdit::Kind::Save:
        result = co_await client.saveQueueAs(edit.name);
        break;
    }
    if (!result && result.error().interrupted()) {
        endMark(*context, address, edit.serial);
        co_return;
    }
    if (!result) {
        CLOG_WARN(logTarget, QStringLiteral("%1 failed: %2").arg(what, result.error().text()), {"id", id});
        // A connection that dropped after the request went out leaves it open whether the
        // player acted: the queue is read again to show what it did. Otherwise the player did
        // nothing, and the pane shows again what it holds.
        if (reportFailure(context, address, what, result.error()) == FailureKind::Dropped) {
            if (rowEdit)
                co_await readBack(context, address);
            else
                co_await queueReread(context, address);
        }
        endMark(*context, address, edit.serial);
        co_return;
    }
    // Still inside the turn: the next change of this player waits for the re-read, and the mark
    // stays until the rows it stands for are read back.
    if (rowEdit) {
        co_await readBack(context, address);
        endMark(*context, address, edit.serial);
        co_return;
    }
    context->toast(QStringLiteral("Saved as \"%1\"").arg(edit.name));
    co_await queueReread(context, address, QueueReadCause::Changed);
}

// A play of a song the user clicked while edits of its queue were under way: it waits for them
// and plays the place they left the song in.
QCoro::Task<void> playTask(LaneTurn turn, bluos::PlayerClient client, AppContextPtr context, PlayerAddress address,
                           SongPlace wanted)
{
    const PendingCommand pending(context);
    co_await waitForTurn(turn);
    const QString what = playingThatSong;
    if (!co_await placesRead(context, address, what))
        co_return;
    const PlayerRecord *record = findPlayer(*context, address);
    const std::optional<quint32> place =
        record && record->cachedQueue ? placeNow(record->cachedQueue->song, wanted) : std::nullopt;
    if (!place) {
        CLOG_DEBUG(logTarget, QStringLiteral("%1: the song is no longer in the queue").arg(what),
                   {"id", address.toString()});
        tellSongGone(*context, address);
        co_return;
    }
    // Still inside the turn: an edit made after the click waits until the player has taken the play.
    const TransportCommand play = TransportCommand::PlayQueueIndex{*place};
    co_await requestTransport(context, client, play, address);
}

// Takes the turn here, in command order, not when the task first runs.
void startTask(const AppContextPtr &context, const PlayerAddress &address, bluos::PlayerClient client, QueueEdit edit)
{
    LaneTurn turn = playerLane(*context, address).takeTurn();
    queueEditTask(std::move(turn), std::move(client), context, address, std::move(edit));
}

// A removal or a move of the chosen player's queue as the pane shows it: the row is marked at
// once and the edit waits for its turn. A row already being removed or moved takes no second
// edit: its press sends nothing.
struct RowEditStart {
    PlayerAddress address;
    bluos::PlayerClient client;
    PlayerRecord *record = nullptr;
    PaneQueue pane;
};

std::optional<RowEditStart> rowEditStart(const AppContextPtr &context)
{
    if (!context->selected)
        return std::nullopt;
    const PlayerAddress address = *context->selected;
    PlayerRecord *record = findPlayer(*context, address);
    auto client = playerClient(*context, address);
    if (!record || !client)
        return std::nullopt;
    return RowEditStart{address, std::move(*client), record, paneQueue(*record)};
}

void markAndStart(const AppContextPtr &context, RowEditStart start, PendingQueueEdit edit, QueueEdit::Kind kind)
{
    QueueEdits &edits = start.record->queueEdits;
    edit.serial = ++edits.lastSerial;
    const quint64 serial = edit.serial;
    edits.pending.append(std::move(edit));
    context->publisher->publishQueue(*context);
    startTask(context, start.address, std::move(start.client), {kind, serial, {}});
}

} // namespace

void moveQueueRow(const AppContextPtr &context, qint32 from, qint32 to)
{
    std::optional<RowEditStart> start = rowEditStart(context);
    if (!start)
        return;
    std::optional<PendingQueueEdit> edit = moveOf(start->pane.songs, start->pane.shown, from, to);
    if (!edit) {
        CLOG_DEBUG(logTarget, QStringLiteral("no such move, or that song is being removed or moved already"),
                   {"id", start->address.toString()}, {"from", from}, {"to", to});
        return;
    }
    markAndStart(context, std::move(*start), std::move(*edit), QueueEdit::Kind::Move);
}

void removeQueueRow(const AppContextPtr &context, quint32 itemId)
{
    std::optional<RowEditStart> start = rowEditStart(context);
    if (!start)
        return;
    qsizetype row = 0;
    const PaneQueue &pane = start->pane;
    while (row < pane.shown.size() && pane.songs.at(pane.shown.at(row).stored).id != itemId)
        ++row;
    std::optional<PendingQueueEdit> edit = removalAt(pane.songs, pane.shown, row);
    if (!edit) {
        CLOG_DEBUG(logTarget, QStringLiteral("no song to remove there, or it is being removed or moved already"),
                   {"id", start->address.toString()}, {"song", qint64(itemId)});
        return;
    }
    markAndStart(context, std::move(*start), std::move(*edit), QueueEdit::Kind::Remove);
}

bool playAfterQueueEdits(const AppContextPtr &context, const PlayerAddress &address, const bluos::PlayerClient &client,
                         quint32 itemId)
{
    PlayerRecord *record = findPlayer(*context, address);
    if (!record || (record->queueEdits.pending.isEmpty() && !record->queueEdits.unread))
        return false;
    const PaneQueue pane = paneQueue(*record);
    std::optional<SongPlace> wanted = shownSongNumbered(pane.songs, pane.shown, itemId);
    if (!wanted) {
        CLOG_DEBUG(logTarget, QStringLiteral("no song to play there, or it is being removed"),
                   {"id", address.toString()}, {"song", qint64(itemId)});
        tellSongGone(*context, address);
        return true;
    }
    LaneTurn turn = playerLane(*context, address).takeTurn();
    playTask(std::move(turn), client, context, address, std::move(*wanted));
    return true;
}

void saveQueue(const AppContextPtr &context, const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || !context->selected)
        return;
    const PlayerAddress address = *context->selected;
    auto client = playerClient(*context, address);
    if (!client)
        return;
    startTask(context, address, std::move(*client), {QueueEdit::Kind::Save, 0, trimmed});
}

} // namespace corvale
