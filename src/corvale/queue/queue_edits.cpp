#include "corvale/queue/queue_edits.h"

#include "corvale/core/arms.h"
#include "corvale/core/command_under_way.h"
#include "corvale/core/failures.h"
#include "corvale/core/player_table.h"
#include "corvale/core/signal.h"
#include "corvale/queue/pending_edits.h"
#include "corvale/queue/queue_reading.h"
#include "log/log.h"

namespace corvale {

namespace {

constexpr const char *logTarget = "corvale_gui";

enum class EditKind { Move, Remove };

// How the edit's failures begin.
QString leadOf(EditKind kind)
{
    return kind == EditKind::Move ? QStringLiteral("could not move the track")
                                  : QStringLiteral("could not remove the track");
}

// The edit a queue command under way stands for.
std::optional<PendingQueueEdit> editOf(const AppContext &context, const PlayerAddress &address, quint64 serial)
{
    const PlayerUnderWay *underWay = underWayOf(context, address);
    const UnderWayCommand *command = underWay ? underWay->find(serial) : nullptr;
    const auto *change = command ? command->intent.as<UnderWayIntent::QueueChange>() : nullptr;
    return change ? change->edit : std::nullopt;
}

// The rows the edit asks for in the queue stored now; none when it asks for nothing.
std::optional<QueueEditRows> rowsNow(const AppContext &context, const PlayerAddress &address,
                                     const PendingQueueEdit &edit)
{
    const PlayerRecord *record = findPlayer(context, address);
    if (!record || !record->cachedQueue)
        return std::nullopt;
    return editRows(record->cachedQueue->song, edit);
}

// The id of the player's queue as stored now.
std::optional<quint32> storedQueueId(const AppContext &context, const PlayerAddress &address)
{
    const PlayerRecord *record = findPlayer(context, address);
    return record && record->cachedQueue ? record->cachedQueue->id : std::nullopt;
}

bool placesKnown(const AppContext &context, const PlayerAddress &address)
{
    const PlayerRecord *record = findPlayer(context, address);
    return record && record->cachedQueue && !record->underWay.queueUnread;
}

// The player as the queue's notices name it.
QString nameOf(const AppContext &context, const PlayerAddress &address)
{
    const PlayerRecord *record = findPlayer(context, address);
    return record ? displayName(*record, address) : address.toString();
}

// How the notices of a play of a clicked song begin.
const QString playingThatSongFailed = QStringLiteral("playing that song failed");

void tellSongGone(AppContext &context, const PlayerAddress &address)
{
    context.toast(
        QStringLiteral("%1: it is no longer in the queue of %2").arg(playingThatSongFailed, nameOf(context, address)));
}

// The queue as the pane shows it, with the changes under way. While the player's new queue is
// being read the pane still shows the last one stored: a press means a song of that.
struct PaneQueue {
    QList<bluos::QueueSong> songs;
    QList<ShownSong> shown;
};

PaneQueue paneQueue(const PlayerRecord &record)
{
    PaneQueue pane{record.cachedQueue ? record.cachedQueue->song : record.queueShown.songs, {}};
    pane.shown = shownQueue(pane.songs, record.underWay.queueEdits(), record.underWay.clearsQueue());
    return pane;
}

// The places of a move, a removal or a play are those of the queue the player holds now, which
// the change before has read back. When that read failed, or the status has since named another
// queue, the places are not known: one more read, and without it nothing is to be sent (a place
// off by one removes or plays another song). False, with the user told (after `lead`), when they
// stay unknown.
QCoro::Task<bool> placesRead(AppContextPtr context, PlayerAddress address, QString lead)
{
    if (placesKnown(*context, address))
        co_return true;
    const PlayerRecord *record = findPlayer(*context, address);
    const auto cause = record && record->underWay.queueUnread ? QueueReadCause::Changed : QueueReadCause::Show;
    const bool stored = co_await readPlayerQueue(context, address, cause);
    if (stored && placesKnown(*context, address))
        co_return true;
    CLOG_WARN(logTarget, QStringLiteral("%1: the queue could not be read, so nothing was sent").arg(lead),
              {"id", address.toString()});
    context->toast(QStringLiteral("%1: the queue of %2 could not be read").arg(lead, nameOf(*context, address)));
    co_return false;
}

// A move or a removal of one song, inside its lane turn. The command under way holds the edit
// (its row's mark) until the queue is read back.
QCoro::Task<void> queueEditTask(bluos::PlayerClient client, AppContextPtr context, PlayerAddress address,
                                CommandUnderWay command, EditKind kind)
{
    co_await command.turn();
    const QString lead = leadOf(kind);
    const QString id = address.toString();
    if (!co_await placesRead(context, address, lead))
        co_return;
    const std::optional<PendingQueueEdit> edit = editOf(*context, address, command.serial());
    const std::optional<QueueEditRows> rows = edit ? rowsNow(*context, address, *edit) : std::nullopt;
    if (!rows) {
        CLOG_DEBUG(logTarget, QStringLiteral("%1: nothing to ask, the song is gone or already in place").arg(lead),
                   {"id", id});
        co_return;
    }
    const QueueBeforeChange before = queueBeforeChange(*context, address);
    bluos::ClientResult<void> result;
    if (kind == EditKind::Move)
        result = co_await client.moveQueueItem(rows->from, rows->to);
    else
        result = co_await client.deleteQueueItem(rows->from);
    if (!result && result.error().interrupted())
        co_return;
    if (!result) {
        CLOG_WARN(logTarget, QStringLiteral("%1: %2").arg(lead, result.error().text()), {"id", id});
        // A connection that dropped after the request went out leaves it open whether the
        // player acted: the queue is read again to show what it did. Otherwise the player did
        // nothing, and the pane shows again what it holds.
        if (reportFailureAs(context, address, lead, result.error()) == FailureKind::Dropped) {
            const StillUndone anyway;
            co_await readBackQueue(context, address, {}, anyway, lead);
        }
        co_return;
    }
    // Still inside the turn: the next change of this player waits for the read, and the mark
    // stays until the rows it stands for are read back.
    command.readingBack();
    // Named, not made inside the co_await: GCC 12 destroys such a temporary twice.
    const StillUndone undone = [asked = *edit, rows = *rows](const QList<bluos::QueueSong> &songs) {
        const std::optional<QueueEditRows> still = editRows(songs, asked);
        return still && still->from == rows.from && still->to == rows.to;
    };
    co_await readBackQueue(context, address, before, undone, lead);
}

// A play of a song the user clicked while changes of its queue were under way: it waits for them
// and plays the place they left the song in.
QCoro::Task<void> playTask(bluos::PlayerClient client, AppContextPtr context, PlayerAddress address, SeenSong wanted,
                           CommandUnderWay command)
{
    co_await command.turn();
    if (!co_await placesRead(context, address, playingThatSongFailed))
        co_return;
    const PlayerRecord *record = findPlayer(*context, address);
    const std::optional<qsizetype> place =
        record && record->cachedQueue ? placeIn(record->cachedQueue->song, wanted) : std::nullopt;
    if (!place) {
        CLOG_DEBUG(logTarget, QStringLiteral("%1: the song is no longer in the queue").arg(playingThatSongFailed),
                   {"id", address.toString()});
        tellSongGone(*context, address);
        co_return;
    }
    // Still inside the turn: a change made after the click waits until the player has taken the play.
    const TransportCommand play = TransportCommand::PlayQueueIndex{quint32(*place)};
    co_await requestTransport(client, play, address, std::move(command));
}

QCoro::Task<void> saveTask(bluos::PlayerClient client, AppContextPtr context, PlayerAddress address, QString name,
                           CommandUnderWay command)
{
    co_await command.turn();
    const QString lead = QStringLiteral("could not save the queue");
    const auto result = co_await client.saveQueueAs(name);
    if (!result) {
        if (result.error().interrupted())
            co_return;
        CLOG_WARN(logTarget, QStringLiteral("%1: %2").arg(lead, result.error().text()), {"id", address.toString()});
        reportFailureAs(context, address, lead, result.error());
        co_return;
    }
    context->toast(QStringLiteral("Saved as \"%1\"").arg(name));
    // The pane's buttons may say something else of a queue that has a name now.
    co_await queueReread(context, address, QueueReadCause::Changed);
}

// A removal or a move of the chosen player's queue as the pane shows it: the row is marked at
// once and the edit waits for its turn. A row already being removed or moved takes no second
// edit: its press sends nothing.
struct RowEditStart {
    PlayerAddress address;
    bluos::PlayerClient client;
    PaneQueue pane;
};

std::optional<RowEditStart> rowEditStart(const AppContextPtr &context)
{
    if (!context->selected)
        return std::nullopt;
    const PlayerAddress address = *context->selected;
    const PlayerRecord *record = findPlayer(*context, address);
    auto client = playerClient(*context, address);
    if (!record || !client)
        return std::nullopt;
    return RowEditStart{address, std::move(*client), paneQueue(*record)};
}

// The edit is asked for here, in command order: its row shows the mark at once, and its turn is
// taken before the task first runs.
void markAndStart(const AppContextPtr &context, RowEditStart start, PendingQueueEdit edit, EditKind kind)
{
    AskedCommand asked =
        askFor(context, start.address, UnderWayTarget::Queue{}, UnderWayIntent::QueueChange{std::move(edit), false});
    if (asked)
        queueEditTask(std::move(start.client), context, start.address, asked.take(), kind);
}

// Whether the read queue still shows the change undone: the same queue as before it, and the
// change still to do in it.
bool stillUndone(const AppContext &context, const PlayerAddress &address, const QueueBeforeChange &before,
                 const StillUndone &undone)
{
    const PlayerRecord *record = findPlayer(context, address);
    return record && record->cachedQueue && record->cachedQueue->id == before.stored && undone
        && undone(record->cachedQueue->song);
}

// How many times a queue that still shows a change undone is read again before the user is told.
constexpr int undoneRereads = 4;

} // namespace

QueueBeforeChange queueBeforeChange(const AppContext &context, const PlayerAddress &address)
{
    const PlayerRecord *record = findPlayer(context, address);
    return {storedQueueId(context, address), record && record->lastStatus ? record->lastStatus->pid : std::nullopt};
}

QCoro::Task<bool> readBackQueue(AppContextPtr context, PlayerAddress address, QueueBeforeChange before,
                                StillUndone undone, QString lead)
{
    // The status has named a queue no one knew when the change was sent, often before the
    // player's answer came: that queue shows the change. The read the status started brings it
    // (this one joins it), or has stored it already (nothing is read again). A status naming the
    // queue stored or named then (an earlier change's, reported late) shows nothing of this one.
    const std::optional<quint32> named = queueBeforeChange(*context, address).named;
    const bool namedSince = named && (before.named || before.stored) && named != before.named && named != before.stored;
    if (namedSince && placesKnown(*context, address) && storedQueueId(*context, address) == named)
        co_return true;
    bool stored = co_await queueReread(context, address, namedSince ? QueueReadCause::Show : QueueReadCause::Changed);
    for (int again = 1; stored && stillUndone(*context, address, before, undone); ++again) {
        if (again > undoneRereads) {
            CLOG_WARN(logTarget, QStringLiteral("%1: the player answered, but its queue does not show it").arg(lead),
                      {"id", address.toString()}, {"reads", again});
            context->toast(
                QStringLiteral("%1: %2 answered, but its queue does not show it").arg(lead, nameOf(*context, address)));
            // Whether it makes the change later or never, the next change reads the queue first.
            if (PlayerUnderWay *underWay = underWayOf(*context, address))
                underWay->queueUnread = true;
            co_return stored;
        }
        CLOG_DEBUG(logTarget, QStringLiteral("the player answered before it changed its queue; reading it again"),
                   {"id", address.toString()}, {"read", again});
        if (co_await waitFor(context->shutdown, context->timings.reportSettle) != waitTimedOut)
            co_return stored;
        stored = co_await queueReread(context, address, QueueReadCause::Changed);
    }
    co_return stored;
}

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
    markAndStart(context, std::move(*start), std::move(*edit), EditKind::Move);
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
    markAndStart(context, std::move(*start), std::move(*edit), EditKind::Remove);
}

bool playAfterQueueChanges(const AppContextPtr &context, const PlayerAddress &address,
                           const bluos::PlayerClient &client, quint32 itemId)
{
    const PlayerRecord *record = findPlayer(*context, address);
    if (!record || (!record->underWay.changesQueue() && !record->underWay.queueUnread))
        return false;
    const PaneQueue pane = paneQueue(*record);
    std::optional<SeenSong> wanted = shownSongNumbered(pane.songs, pane.shown, itemId);
    if (!wanted) {
        CLOG_DEBUG(logTarget, QStringLiteral("no song to play there, or it is being removed"),
                   {"id", address.toString()}, {"song", qint64(itemId)});
        tellSongGone(*context, address);
        return true;
    }
    // Its turn is on the player's lane, behind the changes of the queue under way.
    if (AskedCommand asked = askFor(context, address, UnderWayTarget::QueueSong{}))
        playTask(client, context, address, std::move(*wanted), asked.take());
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
    if (AskedCommand asked = askFor(context, address, UnderWayTarget::SavedPlaylist{}))
        saveTask(std::move(*client), context, address, trimmed, asked.take());
}

} // namespace corvale
