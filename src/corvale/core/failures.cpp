/*
 * Turns a failed request to a player into one notice for the user and, for a player that stays
 * silent, a change of its card. reportFailure and reportFailureAs differ only in how they word the
 * notice; both hand it to tell, which sorts the error with failureKind, holds back repeats and
 * returns the kind. The times of past notices are kept in the context's failureNotices, so callers
 * share them. A player newly marked as not answering is asked once more by recheckStatus, which
 * runs on its own and publishes the result.
 */
#include "corvale/core/failures.h"

#include "corvale/core/documents.h"
#include "corvale/core/player_table.h"
#include "log/log.h"

namespace corvale {

namespace {
constexpr const char *logTarget = "corvale_gui";

// One status read with no etag, which a player that is there answers at once: a player shown
// as silent after a failed command is shown as answering again as soon as it is, rather than
// when its long-poll comes back.
QCoro::Task<void> recheckStatus(AppContextPtr context, bluos::PlayerClient client, PlayerAddress player)
{
    // The context, client and address are parameters taken by value, so they live in the
    // coroutine's frame and outlast the caller's.
    const auto text = co_await client.getText(QStringLiteral("/Status"), {}, client.limits().request);
    if (!text)
        co_return;
    QString readerMessage;
    const std::optional<bluos::Status> status = readStatusDocument(text.value(), &readerMessage);
    // The record is looked up only after the wait, because the player table may have changed while
    // the request was out.
    PlayerRecord *record = findPlayer(*context, player);
    // An answering card here means something else, such as the long-poll, brought the player back
    // first; its newer state must not be overwritten.
    if (!status || !record || record->card.answering)
        co_return;
    // The same state, read later: where the track is now. A new state comes through the poll.
    if (record->lastStatus && record->lastStatus->etag == status->etag) {
        record->lastStatus = *status;
        record->lastAnswerAt = std::chrono::steady_clock::now();
    }
    CLOG_DEBUG(logTarget, QStringLiteral("answering again"), {"id", player.toString()});
    applyStatusToCard(*context, player, *status);
    if (isSelected(*context, player))
        context->publisher->publishNowPlaying(*context);
}

// What a notice is about: the player, the kind of failure and the action that failed (and, for
// a refusal, what the player answered). The same notice is not given twice within its stay.
QString causeKey(const PlayerAddress &player, FailureKind kind, const QString &action, const bluos::ClientError &error)
{
    // For example, a player that refuses "grouping" with 503 gives its address followed by
    // "|3|grouping|503". A refusal with 500 has another key and is told separately, while other
    // kinds differ only by player, kind and action.
    QString key = player.toString() + u'|' + QString::number(int(kind)) + u'|' + action;
    if (kind == FailureKind::Refused)
        key += u'|' + QString::number(error.failure().status);
    return key;
}

FailureKind tell(const AppContextPtr &context, const PlayerAddress &player, const QString &action,
                 const QString &notice, const bluos::ClientError &error)
{
    // Stopped requests leave here before any state is touched, so they give no toast and do not
    // mark the player.
    const FailureKind kind = failureKind(error);
    if (kind == FailureKind::Stopped)
        return kind;
    AppContext &ctx = *context;
    // The record can be null when the player is no longer in the table; the user is still told,
    // but there is no card to mark.
    const PlayerRecord *record = findPlayer(ctx, player);

    const auto now = std::chrono::steady_clock::now();
    const QString key = causeKey(player, kind, action, error);
    const auto told = ctx.failureNotices.find(key);
    // The quiet time runs from the last notice shown, and held back repeats do not extend it. With
    // a quiet time of 5 seconds, failures at 0, 3 and 5 seconds give notices at 0 and 5.
    if (told == ctx.failureNotices.end() || now - told->second >= ctx.timings.failureNoticeQuiet) {
        ctx.failureNotices[key] = now;
        ctx.toast(notice);
    }

    // Only the step from answering to not answering gets in here, so further failures of a player
    // already shown as silent start no more rechecks from this place.
    if ((kind == FailureKind::Silent || kind == FailureKind::Unreachable) && record && record->card.answering) {
        // The client is copied out first, so nothing after this line reads the record.
        const bluos::PlayerClient client = record->client;
        // This has to come before the recheck, which gives up on a card that still counts as
        // answering.
        markNotAnswering(ctx, player);
        if (isSelected(ctx, player))
            ctx.publisher->publishNowPlaying(ctx);
        // The task is not awaited: a QCoro task starts when called and goes on after its handle is
        // dropped, so the caller gets the kind without waiting for the player.
        recheckStatus(context, client, player);
    }
    return kind;
}
} // namespace

FailureKind failureKind(const bluos::ClientError &error)
{
    using Cause = bluos::RequestFailure::Cause;
    if (error.kind() != bluos::ClientError::Kind::RequestFailed)
        return error.kind() == bluos::ClientError::Kind::Io ? FailureKind::Silent : FailureKind::Other;
    switch (error.failure().cause) {
    case Cause::Interrupted:
        return FailureKind::Stopped;
    // Both timeouts share one kind, so a player that times out first on connecting and then on
    // replying does not give two notices for the same action.
    case Cause::ConnectTimeout:
    case Cause::ReplyTimeout:
        return FailureKind::Silent;
    case Cause::Connect:
        return FailureKind::Unreachable;
    case Cause::Status:
        return FailureKind::Refused;
    case Cause::Other:
        break;
    }
    // Whether the request had gone out decides here: sent means the player may have acted on it,
    // so it is Dropped; not sent means it cannot have.
    return error.failure().sent ? FailureKind::Dropped : FailureKind::Other;
}

QString failureCause(const QString &player, const bluos::ClientError &error)
{
    using Kind = bluos::ClientError::Kind;
    switch (error.kind()) {
    case Kind::RequestFailed:
        switch (failureKind(error)) {
        case FailureKind::Silent:
            return QStringLiteral("%1 is not answering").arg(player);
        case FailureKind::Unreachable:
            return QStringLiteral("%1 cannot be reached").arg(player);
        case FailureKind::Refused:
            return QStringLiteral("%1 answered %2").arg(player, bluos::statusText(error.failure().status));
        case FailureKind::Dropped:
            return QStringLiteral("the connection to %1 dropped before it answered").arg(player);
        case FailureKind::Stopped:
        case FailureKind::Other:
            break;
        }
        return QStringLiteral("%1 could not be asked").arg(player);
    case Kind::ReplyTooLarge:
        return QStringLiteral("%1 sent a reply too large to read").arg(player);
    case Kind::BadXml:
    case Kind::ScreenDocument:
    case Kind::MalformedLsdp:
        return QStringLiteral("%1 sent a reply that could not be read").arg(player);
    case Kind::NotOnPlayer:
        return QStringLiteral("that is not on %1").arg(player);
    case Kind::Io:
        return QStringLiteral("%1 cannot be reached").arg(player);
    case Kind::Message:
        break;
    }
    // The program's own plain reason.
    return error.detail();
}

QString failureNotice(const QString &what, const QString &player, const bluos::ClientError &error)
{
    // A dropped connection leaves the outcome open, so the notice must not say the action failed;
    // the user might repeat something that did happen.
    if (failureKind(error) == FailureKind::Dropped)
        return QStringLiteral("%1 may not have reached %2: the connection dropped before it answered")
            .arg(what, player);
    return QStringLiteral("%1 failed: %2").arg(what, failureCause(player, error));
}

QString noticeName(const AppContext &context, const PlayerAddress &player)
{
    // A player that has left the table since the request was made is named by its address.
    const PlayerRecord *record = findPlayer(context, player);
    return record ? displayName(*record, player) : QStringLiteral("the player at %1").arg(player.toString());
}

FailureKind reportFailure(const AppContextPtr &context, const PlayerAddress &player, const QString &what,
                          const bluos::ClientError &error)
{
    return tell(context, player, what, failureNotice(what, noticeName(*context, player), error), error);
}

FailureKind reportFailureAs(const AppContextPtr &context, const PlayerAddress &player, const QString &lead,
                            const bluos::ClientError &error)
{
    return tell(context, player, lead,
                QStringLiteral("%1: %2").arg(lead, failureCause(noticeName(*context, player), error)), error);
}

} // namespace corvale
