#include "corvale/queue/queue_edits.h"

#include "corvale/core/failures.h"
#include "corvale/core/lane.h"
#include "corvale/core/player_table.h"
#include "corvale/queue/queue_reading.h"

namespace corvale {

namespace {

struct QueueEdit {
    enum class Kind { Move, Remove, Save };
    Kind kind = Kind::Move;
    quint32 from = 0; // also the removed row
    quint32 to = 0;
    QString name;
};

QCoro::Task<void> queueEditTask(LaneTurn turn, bluos::PlayerClient client, AppContextPtr context, PlayerAddress address,
                                QueueEdit edit)
{
    co_await waitForTurn(turn);
    bluos::ClientResult<void> result;
    QString failure;
    QString what;
    switch (edit.kind) {
    case QueueEdit::Kind::Move:
        result = co_await client.moveQueueItem(edit.from, edit.to);
        failure = QStringLiteral("could not move the track: %1");
        what = QStringLiteral("moving the track");
        break;
    case QueueEdit::Kind::Remove:
        result = co_await client.deleteQueueItem(edit.from);
        failure = QStringLiteral("could not remove the track: %1");
        what = QStringLiteral("removing the track");
        break;
    case QueueEdit::Kind::Save:
        result = co_await client.saveQueueAs(edit.name);
        failure = QStringLiteral("could not save the queue: %1");
        what = QStringLiteral("saving the queue");
        break;
    }
    // The stored queue stays as it was until the player's own answer is read back.
    if (!result) {
        // A connection that dropped after the request went out leaves it open whether the
        // player acted: the queue is read again to show what it did.
        if (failureKind(result.error()) == FailureKind::Dropped) {
            reportFailure(context, address, what, result.error());
            co_await queueReread(context, address);
            co_return;
        }
        context->toast(failure.arg(result.error().text()));
        co_return;
    }
    if (edit.kind == QueueEdit::Kind::Save)
        context->toast(QStringLiteral("Saved as \"%1\"").arg(edit.name));
    // Still inside the turn: the next change of this player waits for the re-read.
    co_await queueReread(context, address, QueueReadCause::Changed);
}

void startQueueEdit(const AppContextPtr &context, QueueEdit edit)
{
    if (!context->selected)
        return;
    const PlayerAddress address = *context->selected;
    auto client = playerClient(*context, address);
    if (!client)
        return;
    // Taken here, in command order, not when the task first runs.
    LaneTurn turn = playerLane(*context, address).takeTurn();
    queueEditTask(std::move(turn), std::move(*client), context, address, std::move(edit));
}

} // namespace

void moveQueueRow(const AppContextPtr &context, qint32 from, qint32 to)
{
    if (from < 0 || to < 0)
        return;
    startQueueEdit(context, {QueueEdit::Kind::Move, quint32(from), quint32(to), {}});
}

void removeQueueRow(const AppContextPtr &context, quint32 row)
{
    startQueueEdit(context, {QueueEdit::Kind::Remove, row, 0, {}});
}

void saveQueue(const AppContextPtr &context, const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return;
    startQueueEdit(context, {QueueEdit::Kind::Save, 0, 0, trimmed});
}

} // namespace corvale
