/*
 * Sends one HTTP request and follows its redirects in a coroutine, ending in a reply or a typed
 * error. sendHttp loops once per hop: it hands the request and the time left to a OnceExchange or
 * to a ReplyWatcher around a network reply, awaits it, and turns the ExchangeOutcome into an
 * error, a next hop or the final HttpReply. The watcher and the Sleeper behind sleepFor share one
 * pattern: an awaited object that its timer or a stop request can finish.
 */
#include "bluos/client/request.h"

#include "bluos/client/drop_reply.h"
#include "bluos/client/network_words.h"
#include "bluos/client/once_exchange.h"
#include "bluos/client/urls.h"
#include "bluos/waiter.h"
#include "log/log.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace bluos {

namespace {

constexpr std::string_view logTarget = "bluos::client";

// Turns the signals of one network reply into a single outcome. Whichever comes first of the
// reply's end, a timer, a size limit or a stop request settles it; the handlers test finishing()
// so that later ones change nothing.
class ReplyWatcher : public Waiter {
public:
    ReplyWatcher(QNetworkReply *reply, const ClientLimits &limits, const HttpRequest &request,
                 std::chrono::milliseconds timeout, StopToken stop)
        : m_reply(reply), m_limits(limits), m_bodyUse(request.bodyUse), m_current(request.url)
    {
        reply->setParent(this);

        m_deadline.setSingleShot(true);
        m_deadline.setTimerType(Qt::PreciseTimer);
        // The deadline may run out before the connect limit does. It counts as a connect timeout
        // only while a connection is being opened; on a reused connection no connecting signal
        // comes, so it is a reply timeout.
        connect(&m_deadline, &QTimer::timeout, this, [this] {
            failWith(m_connecting && !m_sent ? RequestFailure::Cause::ConnectTimeout
                                             : RequestFailure::Cause::ReplyTimeout);
        });
        m_connectLimit.setSingleShot(true);
        m_connectLimit.setTimerType(Qt::PreciseTimer);
        connect(&m_connectLimit, &QTimer::timeout, this, [this] { failWith(RequestFailure::Cause::ConnectTimeout); });

        // The connect limit runs until the request is sent, so for https it covers the TLS
        // handshake as well.
        connect(reply, &QNetworkReply::socketStartedConnecting, this, [this] {
            m_connecting = true;
            m_connectLimit.start(m_limits.connect);
        });
        connect(reply, &QNetworkReply::requestSent, this, [this] {
            m_sent = true;
            m_connectLimit.stop();
        });
        connect(reply, &QNetworkReply::metaDataChanged, this, &ReplyWatcher::onMetaData);
        connect(reply, &QNetworkReply::readyRead, this, &ReplyWatcher::onReadyRead);
        connect(reply, &QNetworkReply::finished, this, &ReplyWatcher::onFinished);
        if (auto *state = stop.state())
            connect(state, &detail::StopState::stopRequested, this,
                    [this] { failWith(RequestFailure::Cause::Interrupted); });

        m_deadline.start(timeout);
        // The signal tells only of stops still to come, so an already stopped token is checked
        // here. The watcher can therefore be finished before it is awaited.
        if (stop.stopped())
            failWith(RequestFailure::Cause::Interrupted);
    }

    // The outcome, once finished.
    bool tooLarge = false;
    std::optional<RequestFailure> failure;
    int status = 0;
    QByteArray body;
    // Kept apart from body: it only feeds the summary in the failure, and take() does not hand it
    // over.
    QByteArray errorBody;

    // The outcome with the reply's headers, once finished.
    ExchangeOutcome take()
    {
        ExchangeOutcome out;
        out.failure = std::move(failure);
        out.tooLarge = tooLarge;
        out.status = status;
        out.body = std::move(body);
        // A reply given up on is on its way out; only a finished one is read.
        if (!out.failure && !out.tooLarge)
            for (const auto &pair : m_reply->rawHeaderPairs())
                out.headers.append({pair.first, pair.second});
        return out;
    }

private:
    void end()
    {
        m_deadline.stop();
        m_connectLimit.stop();
        // Disconnected before the reply is dropped, so that a signal raised by dropping it cannot
        // re-enter these handlers. The outcome fields must be set before end() is called, since
        // finish() releases whoever awaits them.
        disconnect(m_reply, nullptr, this, nullptr);
        dropReply(m_reply);
        finish();
    }

    void failWith(RequestFailure::Cause cause, const QString &detail = {})
    {
        if (finishing())
            return;
        failure = RequestFailure::brokenOff(cause, m_current, detail, m_sent);
        end();
    }

    void endWithStatus()
    {
        failure = RequestFailure::answered(m_current, status, replySummary(status, errorBody));
        end();
    }

    void refuseTooLarge()
    {
        tooLarge = true;
        body.clear();
        end();
    }

    int readStatus()
    {
        const QVariant value = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // 0 means that no status has arrived yet; onFinished uses this to tell a failure before
        // any answer.
        status = value.isValid() ? value.toInt() : 0;
        return status;
    }

    void onMetaData()
    {
        if (finishing())
            return;
        const int code = readStatus();
        // Only a body that will be kept is judged by its announced length. Without a
        // Content-Length, the running count in onReadyRead decides.
        if (code == 0 || isRedirectStatus(code) || code >= 400 || m_bodyUse != HttpRequest::BodyUse::Read)
            return;
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > m_limits.replyBytes)
            refuseTooLarge();
    }

    void onReadyRead()
    {
        if (finishing())
            return;
        const int code = readStatus();
        if (isRedirectStatus(code)) {
            m_reply->readAll(); // a redirect's own body is of no use
            return;
        }
        if (code >= 400 && code <= 599) {
            errorBody.append(m_reply->readAll());
            // An error body is read only until there is enough for the summary; the rest is not
            // waited for.
            if (errorBody.size() >= m_limits.errorBodyBytes)
                endWithStatus();
            return;
        }
        const QByteArray chunk = m_reply->readAll();
        if (m_bodyUse != HttpRequest::BodyUse::Read)
            return;
        // Tested before appending, so body never exceeds the limit. With a limit of 100 bytes and
        // 90 held, a chunk of 10 is taken, while one of 11 refuses the whole reply.
        if (body.size() + chunk.size() > m_limits.replyBytes) {
            refuseTooLarge();
            return;
        }
        body.append(chunk);
    }

    void onFinished()
    {
        if (finishing())
            return;
        const int code = readStatus();
        // The status is tested before error() because Qt reports 4xx and 5xx answers as network
        // errors too; they would otherwise end as a general failure without the status and text.
        if (code >= 400 && code <= 599) {
            if (errorBody.size() < m_limits.errorBodyBytes)
                errorBody.append(m_reply->read(m_limits.errorBodyBytes));
            endWithStatus();
            return;
        }
        const auto error = m_reply->error();
        if (error == QNetworkReply::NoError) {
            // Takes in what is still unread. This can itself pass the size limit and end the
            // watcher, hence the second test of finishing().
            onReadyRead();
            if (!finishing())
                end();
            return;
        }
        if (error == QNetworkReply::TimeoutError) {
            failWith(m_connecting && !m_sent ? RequestFailure::Cause::ConnectTimeout
                                             : RequestFailure::Cause::ReplyTimeout);
            return;
        }
        const bool beforeSending = error == QNetworkReply::ConnectionRefusedError
            || error == QNetworkReply::HostNotFoundError || (!m_sent && code == 0);
        failWith(beforeSending ? RequestFailure::Cause::Connect : RequestFailure::Cause::Other,
                 networkErrorText(error));
    }

    QNetworkReply *m_reply;
    ClientLimits m_limits;
    HttpRequest::BodyUse m_bodyUse;
    QUrl m_current;
    QTimer m_deadline;
    QTimer m_connectLimit;
    bool m_connecting = false;
    bool m_sent = false;
};

// Waits for a time that a stop can cut short; elapsed becomes true only when the timer runs out.
class Sleeper : public Waiter {
public:
    Sleeper(std::chrono::milliseconds duration, const StopToken &stop)
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            elapsed = true;
            finish();
        });
        if (auto *state = stop.state())
            connect(state, &detail::StopState::stopRequested, this, [this] {
                m_timer.stop();
                finish();
            });
        if (stop.stopped())
            finish();
        else
            m_timer.start(duration);
    }
    bool elapsed = false;

private:
    QTimer m_timer;
};

} // namespace

// Names match in any case, as HTTP requires. The first match wins, and nullopt tells a missing
// header from an empty one.
std::optional<QByteArray> HttpReply::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return std::nullopt;
}

// The parameters are taken by value because the coroutine uses them across its awaits: the
// settings must outlive each hop, and request is rewritten as redirects are followed.
QCoro::Task<ClientResult<HttpReply>> sendHttp(std::shared_ptr<ClientSettings> settings, PlayerAddress player,
                                              HttpRequest request, StopToken stop)
{
    if (!webScheme(request.url))
        co_return ClientError::notOnPlayer(request.url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo), player);

    // Redirects are followed here rather than by the network manager: its own follower re-sends
    // requests on fresh connections and can end a chain with an empty reply.
    using clock = std::chrono::steady_clock;
    // One deadline covers the whole chain: with a timeout of 10 s and a first hop of 4 s, the next
    // hop gets 6 s.
    const auto deadline = clock::now() + request.timeout;
    QList<QUrl> visited{request.url};
    for (;;) {
        // Rounded up, so 0.3 ms left still gives a hop 1 ms. Zero or less means the time is spent,
        // and a request that starts with no timeout ends here unsent.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - clock::now());
        if (left.count() <= 0) {
            RequestFailure late;
            late.cause = RequestFailure::Cause::ReplyTimeout;
            late.url = request.url;
            co_return ClientError::requestFailed(late, player);
        }
        QNetworkRequest netRequest(request.url);
        // These attributes serve the network manager only; a OnceExchange is built from request
        // itself. They bypass the cache and keep the cookie jar from being read or written.
        netRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        netRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        netRequest.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        netRequest.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        for (const auto &[name, value] : request.headers)
            netRequest.setRawHeader(name, value);

        CLOG_DEBUG(logTarget, QStringLiteral("request"), {"method", QString::fromLatin1(request.method)},
                   {"url", request.url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo)});

        ExchangeOutcome got;
        // Decided anew for each hop, so a redirect to another scheme can change the way of
        // sending.
        if (request.once && request.url.scheme() == u"http") {
            std::unique_ptr<OnceExchange, LaterDelete> once(new OnceExchange(settings->limits(), request, left, stop));
            co_await *once;
            got = std::move(once->outcome);
        } else {
            QNetworkReply *reply = request.method == "GET"
                ? settings->network()->get(netRequest)
                : settings->network()->sendCustomRequest(netRequest, request.method, request.body);
            std::unique_ptr<ReplyWatcher, LaterDelete> watcher(
                new ReplyWatcher(reply, settings->limits(), request, left, stop));
            co_await *watcher;
            got = watcher->take();
        }

        // The watcher records 4xx and 5xx answers as failures, so they leave here as errors and
        // not as an HttpReply.
        if (got.failure)
            co_return ClientError::requestFailed(*got.failure, player);
        if (got.tooLarge)
            co_return ClientError::replyTooLarge(quint64(settings->limits().replyBytes), player);

        // The last Location header counts. If it is missing or empty, a redirect status falls
        // through and is returned as the final reply, its body already discarded by the watcher.
        QByteArray location;
        for (const auto &[name, value] : got.headers)
            if (name.compare("Location", Qt::CaseInsensitive) == 0)
                location = value;
        if (isRedirectStatus(got.status) && !location.isEmpty()) {
            // A relative Location resolves against the current hop: from /a/b, "c" leads to /a/c
            // and "/c" to /c.
            const QUrl next = request.url.resolved(QUrl::fromEncoded(location));
            if (const auto refusal = redirectRefusal(visited, next)) {
                RequestFailure refused;
                refused.url = request.url;
                refused.detail = *refusal;
                co_return ClientError::requestFailed(refused, player);
            }
            CLOG_DEBUG(logTarget, QStringLiteral("following a redirect"),
                       {"from", request.url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo)},
                       {"to", next.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo)});
            visited.append(next);
            request.url = next;
            // As browsers do: 303 always, and 301 or 302 after a POST, continue as a GET without body.
            if (got.status == 303 || ((got.status == 301 || got.status == 302) && request.method == "POST")) {
                // Any other redirect keeps its method and body. Content-Type goes with the body it
                // described, while the remaining headers travel on to the next hop.
                request.method = "GET";
                request.body.clear();
                request.headers.removeIf(
                    [](const auto &header) { return header.first.compare("Content-Type", Qt::CaseInsensitive) == 0; });
            }
            continue;
        }

        HttpReply out;
        out.status = got.status;
        out.url = request.url;
        out.headers = std::move(got.headers);
        out.body = std::move(got.body);
        // Valid text passes untouched. Otherwise invalid sequences become U+FFFD: a lone byte E9
        // grows to the three bytes EF BF BD, so the body can end up larger than the reply limit.
        if (!QByteArrayView(out.body).isValidUtf8())
            out.body = QString::fromUtf8(out.body).toUtf8();
        co_return out;
    }
}

// Gives true when the full time passed and false when a stop came first, without any wait if the
// token had already stopped.
QCoro::Task<bool> sleepFor(std::chrono::milliseconds duration, StopToken stop)
{
    std::unique_ptr<Sleeper, LaterDelete> sleeper(new Sleeper(duration, stop));
    co_await *sleeper;
    co_return sleeper->elapsed;
}

} // namespace bluos
