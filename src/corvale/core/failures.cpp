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
    const auto text = co_await client.getText(QStringLiteral("/Status"), {}, client.limits().request);
    if (!text)
        co_return;
    QString readerMessage;
    const std::optional<bluos::Status> status = readStatusDocument(text.value(), &readerMessage);
    PlayerRecord *record = findPlayer(*context, player);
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

QString causeKey(const PlayerAddress &player, FailureKind kind, const QString &what, const bluos::ClientError &error)
{
    QString key = player.toString() + u'|' + QString::number(int(kind));
    // Silence is one cause whatever was asked; a refusal or a drop is one per request.
    if (kind == FailureKind::Refused)
        key += u'|' + what + u'|' + QString::number(error.failure().status);
    else if (kind == FailureKind::Dropped || kind == FailureKind::Other)
        key += u'|' + what;
    return key;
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
    return error.failure().sent ? FailureKind::Dropped : FailureKind::Other;
}

QString failureNotice(const QString &what, const QString &player, const bluos::ClientError &error)
{
    switch (failureKind(error)) {
    case FailureKind::Silent:
        return QStringLiteral("%1 failed: %2 is not answering").arg(what, player);
    case FailureKind::Unreachable:
        return QStringLiteral("%1 failed: %2 cannot be reached").arg(what, player);
    case FailureKind::Refused:
        return QStringLiteral("%1 failed: %2 answered %3").arg(what, player, bluos::statusText(error.failure().status));
    case FailureKind::Dropped:
        return QStringLiteral("%1 may not have reached %2: the connection dropped before it answered")
            .arg(what, player);
    case FailureKind::Stopped:
    case FailureKind::Other:
        break;
    }
    return QStringLiteral("%1 failed: %2").arg(what, error.text());
}

FailureKind reportFailure(const AppContextPtr &context, const PlayerAddress &player, const QString &what,
                          const bluos::ClientError &error)
{
    const FailureKind kind = failureKind(error);
    if (kind == FailureKind::Stopped)
        return kind;
    AppContext &ctx = *context;
    const PlayerRecord *record = findPlayer(ctx, player);
    const QString name =
        record ? displayName(*record, player) : QStringLiteral("the player at %1").arg(player.toString());

    const auto now = std::chrono::steady_clock::now();
    const QString key = causeKey(player, kind, what, error);
    const auto told = ctx.failureNotices.find(key);
    if (told == ctx.failureNotices.end() || now - told->second >= ctx.timings.failureNoticeQuiet) {
        ctx.failureNotices[key] = now;
        ctx.toast(failureNotice(what, name, error));
    }

    if ((kind == FailureKind::Silent || kind == FailureKind::Unreachable) && record && record->card.answering) {
        const bluos::PlayerClient client = record->client;
        markNotAnswering(ctx, player);
        if (isSelected(ctx, player))
            ctx.publisher->publishNowPlaying(ctx);
        recheckStatus(context, client, player);
    }
    return kind;
}

} // namespace corvale
