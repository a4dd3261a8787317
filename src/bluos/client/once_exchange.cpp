/*
 * Carries one HTTP request and its reply over a TCP socket, driven by the socket's signals. The
 * constructor composes the request into m_wire and starts connecting, onConnected() writes it, and
 * arriving bytes gather in m_buffer until readHead() and then readBody() consume them. Timeouts,
 * stops, socket errors and finished replies all lead to end(), which silences the socket before it
 * reports the exchange as finished. By then outcome holds the result, so whatever belongs in it
 * must be set before end() is called.
 */
#include "bluos/client/once_exchange.h"

#include "bluos/client/network_words.h"
#include "bluos/client/request.h"
#include "bluos/client/urls.h"

#include <QNetworkProxy>

namespace bluos {

namespace {

// Longer heads than this are not a player's.
constexpr qsizetype headLimit = 65536;

QString closedText()
{
    return networkErrorText(QNetworkReply::RemoteHostClosedError);
}

QString protocolText()
{
    return networkErrorText(QNetworkReply::ProtocolFailure);
}

// Goes by way of the matching reply error, so a failure reads the same whether the socket or Qt's
// network manager met it. Errors not listed become "the connection failed".
QString socketErrorText(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return networkErrorText(QNetworkReply::ConnectionRefusedError);
    case QAbstractSocket::HostNotFoundError:
        return networkErrorText(QNetworkReply::HostNotFoundError);
    case QAbstractSocket::SocketTimeoutError:
        return networkErrorText(QNetworkReply::TimeoutError);
    case QAbstractSocket::NetworkError:
        return networkErrorText(QNetworkReply::TemporaryNetworkFailureError);
    default:
        return networkErrorText(QNetworkReply::UnknownNetworkError);
    }
}

// Replies with these statuses are complete after the head. A redirect may carry a body, but only
// its headers are of use.
bool bodyless(int status)
{
    return isRedirectStatus(status) || status == 204 || status == 304;
}

} // namespace

OnceExchange::OnceExchange(const ClientLimits &limits, const HttpRequest &request, std::chrono::milliseconds timeout,
                           const StopToken &stop)
    : m_limits(limits), m_readBody(request.bodyUse == HttpRequest::BodyUse::Read), m_url(request.url)
{
    // The target is sent in encoded form, and HTTP needs at least "/" there: a URL without a path
    // and with the query a=1 gives "/?a=1".
    QByteArray target = m_url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (m_url.hasQuery())
        target += '?' + m_url.query(QUrl::FullyEncoded).toLatin1();
    // QUrl gives an IPv6 host without brackets, but the Host header needs them to tell the address
    // from the port: host fe80::1 with port 8080 becomes "[fe80::1]:8080". Port 80 is the default
    // and is left out.
    const QString host = m_url.host(QUrl::FullyEncoded);
    const int port = m_url.port(80);
    QByteArray hostHeader = (host.contains(QLatin1Char(':')) ? '[' + host + ']' : host).toLatin1();
    if (port != 80)
        hostHeader += ':' + QByteArray::number(port);

    m_wire = request.method + ' ' + target + " HTTP/1.1\r\nHost: " + hostHeader + "\r\n";
    // These three headers are written here from the URL and the body; a second copy from the
    // caller could contradict them.
    for (const auto &[name, value] : request.headers) {
        if (name.compare("Host", Qt::CaseInsensitive) == 0 || name.compare("Connection", Qt::CaseInsensitive) == 0
            || name.compare("Content-Length", Qt::CaseInsensitive) == 0)
            continue;
        m_wire += name + ": " + value + "\r\n";
    }
    // A POST with an empty body still says "Content-Length: 0", so the receiver does not wait for
    // one. A GET without a body needs no length.
    if (!request.body.isEmpty() || request.method != "GET")
        m_wire += "Content-Length: " + QByteArray::number(request.body.size()) + "\r\n";
    m_wire += "Connection: close\r\n\r\n" + request.body;

    // Qt's default coarse timers may be off by 5 percent, which is 500 ms on a limit of 10000 ms.
    m_deadline.setSingleShot(true);
    m_deadline.setTimerType(Qt::PreciseTimer);
    // This limit covers the whole exchange, so the cause depends on how far it got: before the
    // last request byte is written it counts as a connect timeout, afterwards as a reply timeout.
    connect(&m_deadline, &QTimer::timeout, this,
            [this] { fail(m_sent ? RequestFailure::Cause::ReplyTimeout : RequestFailure::Cause::ConnectTimeout); });
    m_connectLimit.setSingleShot(true);
    m_connectLimit.setTimerType(Qt::PreciseTimer);
    connect(&m_connectLimit, &QTimer::timeout, this, [this] { fail(RequestFailure::Cause::ConnectTimeout); });
    if (auto *state = stop.state())
        connect(state, &detail::StopState::stopRequested, this, [this] { fail(RequestFailure::Cause::Interrupted); });

    m_socket.setProxy(QNetworkProxy::NoProxy);
    connect(&m_socket, &QTcpSocket::connected, this, &OnceExchange::onConnected);
    connect(&m_socket, &QTcpSocket::bytesWritten, this, &OnceExchange::onBytesWritten);
    connect(&m_socket, &QTcpSocket::readyRead, this, &OnceExchange::onReadyRead);
    connect(&m_socket, &QTcpSocket::disconnected, this, &OnceExchange::onClosed);
    connect(&m_socket, &QTcpSocket::errorOccurred, this, &OnceExchange::onError);

    m_deadline.start(timeout);
    // A stop requested before the connection to stopRequested was made sends no signal any more,
    // so it has to be looked for here, before the socket is opened.
    if (stop.stopped()) {
        fail(RequestFailure::Cause::Interrupted);
        return;
    }
    m_connectLimit.start(m_limits.connect);
    m_socket.connectToHost(m_url.host(), quint16(port));
}

OnceExchange::~OnceExchange()
{
    // The socket goes after this object's other members: it must call none of them on its way.
    QObject::disconnect(&m_socket, nullptr, this, nullptr);
}

// The first ending wins: a stop or timer signal that comes after end() changes nothing. m_sent
// goes along to tell a request that was written out whole from one that was not.
void OnceExchange::fail(RequestFailure::Cause cause, const QString &detail)
{
    if (finishing())
        return;
    outcome.failure = RequestFailure::brokenOff(cause, m_url, detail, m_sent);
    end();
}

// The order matters: abort() can emit disconnected at once, which would run onClosed() on an
// exchange that is already over, so the signals are cut first. finish() comes last, when outcome
// is settled and the timers are still.
void OnceExchange::end()
{
    m_deadline.stop();
    m_connectLimit.stop();
    QObject::disconnect(&m_socket, nullptr, this, nullptr);
    m_socket.abort();
    finish();
}

void OnceExchange::onConnected()
{
    m_socket.write(m_wire);
}

// The socket may take the request in pieces: of 300 bytes, 180 and then 120 may be reported, and
// only the second report sets m_sent. It means the bytes have left the socket's buffer, not that
// the player has received them. From here on only the overall deadline runs.
void OnceExchange::onBytesWritten(qint64 bytes)
{
    m_written += bytes;
    if (!m_sent && m_written >= m_wire.size()) {
        m_sent = true;
        m_connectLimit.stop();
    }
}

// One signal may bring the head and the whole body, so both are tried in turn. Either reader may
// end the exchange itself, hence the check between them.
void OnceExchange::onReadyRead()
{
    if (finishing())
        return;
    m_buffer.append(m_socket.readAll());
    if (!m_headRead && !readHead())
        return;
    if (!finishing() && readBody())
        complete();
}

// The close may be the regular end of a reply without a declared length, or a break in the middle
// of one. Bytes still in the socket are taken first, since they may complete the reply.
void OnceExchange::onClosed()
{
    if (finishing())
        return;
    m_buffer.append(m_socket.readAll());
    if (!m_headRead && !readHead()) {
        if (!finishing())
            fail(m_sent ? RequestFailure::Cause::Other : RequestFailure::Cause::Connect, closedText());
        return;
    }
    if (finishing())
        return;
    if (readBody() || m_closeDelimited) {
        complete();
        return;
    }
    if (finishing())
        return;
    // An error status counts as the answer even when its body falls short.
    if (outcome.status >= 400)
        complete();
    else
        fail(RequestFailure::Cause::Other, closedText());
}

void OnceExchange::onError(QAbstractSocket::SocketError error)
{
    if (finishing())
        return;
    // With "Connection: close" the other side is expected to hang up, so this error is judged by
    // what has arrived, not taken as a failure.
    if (error == QAbstractSocket::RemoteHostClosedError) {
        onClosed();
        return;
    }
    fail(m_sent ? RequestFailure::Cause::Other : RequestFailure::Cause::Connect, socketErrorText(error));
}

// Consumes the head from m_buffer and leaves the first body bytes there. False means that more
// bytes are needed or that the exchange has ended; finishing() tells the two apart.
bool OnceExchange::readHead()
{
    for (;;) {
        const qsizetype end = m_buffer.indexOf("\r\n\r\n");
        if (end < 0) {
            if (m_buffer.size() > headLimit)
                fail(RequestFailure::Cause::Other, protocolText());
            return false;
        }
        const QList<QByteArray> lines = m_buffer.left(end).split('\n');
        m_buffer.remove(0, end + 4);
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        bool number = false;
        const int status = first.value(1).toInt(&number);
        if (!first.value(0).startsWith("HTTP/1.") || !number || status < 100 || status > 999) {
            fail(RequestFailure::Cause::Other, protocolText());
            return false;
        }
        // An interim answer; the real one follows.
        if (status < 200)
            continue;
        outcome.status = status;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed();
            const QByteArray value = line.mid(colon + 1).trimmed();
            // Repeated names are all kept, in the order of arrival.
            outcome.headers.append({name, value});
            if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
                m_length = value.toLongLong();
            else if (name.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0 && value.toLower().contains("chunked"))
                m_chunked = true;
        }
        break;
    }
    m_headRead = true;
    if (bodyless(outcome.status)) {
        m_length = 0;
        m_chunked = false;
    } else if (m_readBody && outcome.status < 400 && !m_chunked && m_length && *m_length > m_limits.replyBytes) {
        // The declared length already exceeds the limit, so the reply is given up before its body
        // is read. Error statuses are exempt because only the start of their body is collected.
        outcome.tooLarge = true;
        end();
        return false;
    }
    // With neither chunks nor a length, only the closing of the connection marks the end of the
    // body.
    m_closeDelimited = !m_chunked && !m_length;
    return true;
}

bool OnceExchange::readBody()
{
    // m_length counts down to what is still missing: with 100 declared and 60 arrived it becomes
    // 40, and the reply is complete at 0. A declared length of 0 completes at once. Chunked coding
    // takes precedence over a length.
    if (m_length && !m_chunked) {
        const qint64 take = std::min<qint64>(*m_length, m_buffer.size());
        if (!takeBody(m_buffer.left(take)))
            return false;
        m_buffer.remove(0, take);
        *m_length -= take;
        return *m_length == 0;
    }
    if (!m_chunked) {
        // Until the connection closes.
        if (takeBody(m_buffer))
            m_buffer.clear();
        return false;
    }
    // m_chunkLeft holds the place between calls: below 0 a size line is due, above 0 that many
    // data bytes, and at 0 the line end after the data. The size is hexadecimal and may have an
    // extension: "1a;x=1" means 26 bytes. If 10 of them have arrived, 16 remain and the next call
    // goes on from there.
    for (;;) {
        if (m_chunkLeft < 0) {
            const qsizetype lineEnd = m_buffer.indexOf("\r\n");
            if (lineEnd < 0)
                return false;
            QByteArray line = m_buffer.left(lineEnd);
            m_buffer.remove(0, lineEnd + 2);
            if (const qsizetype semicolon = line.indexOf(';'); semicolon >= 0)
                line.truncate(semicolon);
            bool number = false;
            const qint64 size = line.trimmed().toLongLong(&number, 16);
            if (!number || size < 0) {
                fail(RequestFailure::Cause::Other, protocolText());
                return false;
            }
            // The last chunk; trailers, if any, are of no use.
            if (size == 0)
                return true;
            m_chunkLeft = size;
        }
        if (m_chunkLeft > 0) {
            if (m_buffer.isEmpty())
                return false;
            const qint64 take = std::min<qint64>(m_chunkLeft, m_buffer.size());
            if (!takeBody(m_buffer.left(take)))
                return false;
            m_buffer.remove(0, take);
            m_chunkLeft -= take;
            if (m_chunkLeft > 0)
                return false;
        }
        // The line end after a chunk's data.
        if (m_buffer.size() < 2)
            return false;
        m_buffer.remove(0, 2);
        m_chunkLeft = -1;
    }
}

// False means that the exchange has ended here and the caller must stop reading. An error status
// ends it as soon as enough of the body is there for a summary; a body over the limit is thrown
// away whole, never handed on cut short.
bool OnceExchange::takeBody(QByteArray chunk)
{
    if (outcome.status >= 400) {
        m_errorBody.append(chunk);
        if (m_errorBody.size() >= m_limits.errorBodyBytes) {
            complete();
            return false;
        }
        return true;
    }
    if (!m_readBody || chunk.isEmpty())
        return true;
    if (outcome.body.size() + chunk.size() > m_limits.replyBytes) {
        outcome.tooLarge = true;
        outcome.body.clear();
        end();
        return false;
    }
    outcome.body.append(chunk);
    return true;
}

// Any status below 400 leaves failure empty, redirects included; following those is up to the
// caller.
void OnceExchange::complete()
{
    if (finishing())
        return;
    if (outcome.status >= 400) {
        outcome.failure = RequestFailure::answered(m_url, outcome.status, replySummary(outcome.status, m_errorBody));
    }
    end();
}

} // namespace bluos
