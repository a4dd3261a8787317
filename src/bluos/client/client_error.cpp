/*
 * Builds the client's error values and turns them into display text. Each factory sets the kind
 * and only the fields that kind uses, and text() later picks the sentence by kind and fills it
 * from those fields. A failed request takes the longest path: its URL is stripped when the error
 * is made, then text() joins requestPlace() with failureDetail(), which for an error status goes
 * on through statusText() to statusReason(). A new kind therefore needs both a factory and a case
 * in text().
 */
#include "bluos/client/client_error.h"

#include <cerrno>
#include <system_error>

namespace bluos {

// The cause is kept for detail() only; text() gives a fixed sentence for this kind and leaves it
// out.
ClientError ClientError::io(const QString &cause)
{
    // A fresh error has Kind::Message and empty fields, so each factory has to set m_kind, or
    // text() would return the bare m_text.
    ClientError e;
    e.m_kind = Kind::Io;
    e.m_text = cause;
    return e;
}

ClientError ClientError::malformedLsdp(const QString &reason)
{
    ClientError e;
    e.m_kind = Kind::MalformedLsdp;
    e.m_text = reason;
    return e;
}

// Takes the failure by value because its URL is edited here before the move into the error. The
// summary and detail go in unchanged and reach the display text through failureDetail().
ClientError ClientError::requestFailed(RequestFailure failure, const PlayerAddress &player)
{
    ClientError e;
    e.m_kind = Kind::RequestFailed;
    // Only the place survives; a query can hold secrets and never travels with the error.
    failure.url.setQuery(QString());
    // With the query already gone, dropping the fragment and the user name and password leaves
    // scheme, host, port and path: me:pw@den:11000/Play?id=4#x keeps den:11000/Play.
    failure.url.setFragment(QString());
    failure.url.setUserInfo(QString());
    e.m_failure = std::move(failure);
    e.m_player = player;
    return e;
}

// The excerpt goes to m_text and the cause to m_second, but text() prints them the other way
// round, cause first.
ClientError ClientError::badXml(const QString &excerpt, const QString &cause, const PlayerAddress &player)
{
    ClientError e;
    e.m_kind = Kind::BadXml;
    e.m_text = excerpt;
    e.m_second = cause;
    e.m_player = player;
    return e;
}

ClientError ClientError::screenDocument(const QString &message)
{
    ClientError e;
    e.m_kind = Kind::ScreenDocument;
    e.m_text = message;
    return e;
}

ClientError ClientError::message(const QString &message)
{
    ClientError e;
    e.m_kind = Kind::Message;
    e.m_text = message;
    return e;
}

ClientError ClientError::notOnPlayer(const QString &target, const PlayerAddress &player)
{
    ClientError e;
    e.m_kind = Kind::NotOnPlayer;
    e.m_text = target;
    e.m_player = player;
    return e;
}

// The limit is a count of bytes, held as a number so that limit() can return it; text() formats
// it.
ClientError ClientError::replyTooLarge(quint64 limit, const PlayerAddress &player)
{
    ClientError e;
    e.m_kind = Kind::ReplyTooLarge;
    e.m_limit = limit;
    e.m_player = player;
    return e;
}

namespace {

// The port to show when a URL names none. The -1 for other schemes is the value QUrl::port()
// itself uses for "no port", so requestPlace() has one negative case to test.
int defaultPort(const QString &scheme)
{
    if (scheme == QLatin1String("http") || scheme == QLatin1String("ws"))
        return 80;
    if (scheme == QLatin1String("https") || scheme == QLatin1String("wss"))
        return 443;
    if (scheme == QLatin1String("ftp"))
        return 21;
    return -1;
}

QString failureDetail(const RequestFailure &f)
{
    using Cause = RequestFailure::Cause;
    // There is no default label, so a compiler that checks enum switches can point out a Cause
    // added without a text.
    switch (f.cause) {
    case Cause::Status:
        // Status 404 with the summary "no preset" reads "it answered 404 Not Found: no preset".
        return f.summary.isEmpty() ? QStringLiteral("it answered %1").arg(statusText(f.status))
                                   : QStringLiteral("it answered %1: %2").arg(statusText(f.status), f.summary);
    case Cause::ConnectTimeout:
        return QStringLiteral("could not connect: timed out");
    case Cause::ReplyTimeout:
        return QStringLiteral("timed out waiting for a reply");
    case Cause::Connect:
        return QStringLiteral("could not connect: %1").arg(f.detail);
    case Cause::Interrupted:
        return QStringLiteral("stopped");
    case Cause::Other:
        break;
    }
    // Cause::Other ends here and shows its detail, or a general sentence when the detail is empty.
    return f.detail.isEmpty() ? QStringLiteral("network I/O failed") : f.detail;
}

} // namespace

QString requestPlace(const QUrl &url, const PlayerAddress &player)
{
    // Without a usable URL the player's own address is the best place to name.
    if (!url.isValid() || url.isEmpty())
        return player.toString();
    const QString host = url.host(QUrl::FullyEncoded);
    const QString path = url.path(QUrl::FullyEncoded);
    if (host.isEmpty())
        return player.toString() + path;
    // A port written in the URL wins over the scheme's default: http with host den and path
    // /Status gives den:80/Status.
    const int port = url.port(defaultPort(url.scheme()));
    // With an unknown scheme and no port, the player's address replaces the URL's host, and only
    // the path is kept.
    if (port < 0)
        return player.toString() + path;
    // QUrl::host() returns an IPv6 address without brackets. They are put back so the port's colon
    // stands apart, as in [::1]:80/Status.
    const QString shownHost = host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    return shownHost + QLatin1Char(':') + QString::number(port) + path;
}

QString ClientError::text() const
{
    switch (m_kind) {
    case Kind::Io:
        return QStringLiteral("network I/O failed");
    case Kind::MalformedLsdp:
        return QStringLiteral("malformed LSDP packet: %1").arg(m_text);
    case Kind::RequestFailed:
        // Both values go into one arg() call, which replaces the markers in a single pass. In
        // chained calls, an encoded path such as /a%20b would itself be read as a marker.
        return QStringLiteral("request to %1 failed: %2")
            .arg(requestPlace(m_failure.url, m_player), failureDetail(m_failure));
    case Kind::BadXml:
        return QStringLiteral("%1 sent a reply whose XML this client could not read: %2 \u2014 %3")
            .arg(m_player.toString(), m_second, m_text);
    case Kind::ScreenDocument:
        return QStringLiteral("could not read a screen document: %1").arg(m_text);
    case Kind::Message:
        return m_text;
    case Kind::NotOnPlayer:
        return QStringLiteral("%1 asked for %2, which is not on that player").arg(m_player.toString(), m_text);
    case Kind::ReplyTooLarge:
        return QStringLiteral("%1 sent more than %2 bytes in reply to one request")
            .arg(m_player.toString(), QString::number(m_limit));
    }
    // Reached only if m_kind holds a value outside the cases above.
    return m_text;
}

// The C++ library returns these words in the system's narrow encoding, hence fromLocal8Bit().
QString connectionRefusedText()
{
    return QString::fromLocal8Bit(std::generic_category().message(ECONNREFUSED));
}

// Looks up exact codes, with no fallback to the class of a code: 306 gives an empty string, which
// statusText() tests for.
QString statusReason(int status)
{
    switch (status) {
    case 100:
        return QStringLiteral("Continue");
    case 101:
        return QStringLiteral("Switching Protocols");
    case 102:
        return QStringLiteral("Processing");
    case 200:
        return QStringLiteral("OK");
    case 201:
        return QStringLiteral("Created");
    case 202:
        return QStringLiteral("Accepted");
    case 203:
        return QStringLiteral("Non-Authoritative Information");
    case 204:
        return QStringLiteral("No Content");
    case 205:
        return QStringLiteral("Reset Content");
    case 206:
        return QStringLiteral("Partial Content");
    case 207:
        return QStringLiteral("Multi-Status");
    case 208:
        return QStringLiteral("Already Reported");
    case 226:
        return QStringLiteral("IM Used");
    case 300:
        return QStringLiteral("Multiple Choices");
    case 301:
        return QStringLiteral("Moved Permanently");
    case 302:
        return QStringLiteral("Found");
    case 303:
        return QStringLiteral("See Other");
    case 304:
        return QStringLiteral("Not Modified");
    case 305:
        return QStringLiteral("Use Proxy");
    case 307:
        return QStringLiteral("Temporary Redirect");
    case 308:
        return QStringLiteral("Permanent Redirect");
    case 400:
        return QStringLiteral("Bad Request");
    case 401:
        return QStringLiteral("Unauthorized");
    case 402:
        return QStringLiteral("Payment Required");
    case 403:
        return QStringLiteral("Forbidden");
    case 404:
        return QStringLiteral("Not Found");
    case 405:
        return QStringLiteral("Method Not Allowed");
    case 406:
        return QStringLiteral("Not Acceptable");
    case 407:
        return QStringLiteral("Proxy Authentication Required");
    case 408:
        return QStringLiteral("Request Timeout");
    case 409:
        return QStringLiteral("Conflict");
    case 410:
        return QStringLiteral("Gone");
    case 411:
        return QStringLiteral("Length Required");
    case 412:
        return QStringLiteral("Precondition Failed");
    case 413:
        return QStringLiteral("Payload Too Large");
    case 414:
        return QStringLiteral("URI Too Long");
    case 415:
        return QStringLiteral("Unsupported Media Type");
    case 416:
        return QStringLiteral("Range Not Satisfiable");
    case 417:
        return QStringLiteral("Expectation Failed");
    case 418:
        return QStringLiteral("I'm a teapot");
    case 421:
        return QStringLiteral("Misdirected Request");
    case 422:
        return QStringLiteral("Unprocessable Entity");
    case 423:
        return QStringLiteral("Locked");
    case 424:
        return QStringLiteral("Failed Dependency");
    case 426:
        return QStringLiteral("Upgrade Required");
    case 428:
        return QStringLiteral("Precondition Required");
    case 429:
        return QStringLiteral("Too Many Requests");
    case 431:
        return QStringLiteral("Request Header Fields Too Large");
    case 451:
        return QStringLiteral("Unavailable For Legal Reasons");
    case 500:
        return QStringLiteral("Internal Server Error");
    case 501:
        return QStringLiteral("Not Implemented");
    case 502:
        return QStringLiteral("Bad Gateway");
    case 503:
        return QStringLiteral("Service Unavailable");
    case 504:
        return QStringLiteral("Gateway Timeout");
    case 505:
        return QStringLiteral("HTTP Version Not Supported");
    case 506:
        return QStringLiteral("Variant Also Negotiates");
    case 507:
        return QStringLiteral("Insufficient Storage");
    case 508:
        return QStringLiteral("Loop Detected");
    case 510:
        return QStringLiteral("Not Extended");
    case 511:
        return QStringLiteral("Network Authentication Required");
    default:
        return QString();
    }
}

// The number comes first even when no phrase is known, so an odd code such as 306 can still be
// read from the message.
QString statusText(int status)
{
    const QString reason = statusReason(status);
    return QString::number(status) + QLatin1Char(' ')
        + (reason.isEmpty() ? QStringLiteral("<unknown status code>") : reason);
}

} // namespace bluos
