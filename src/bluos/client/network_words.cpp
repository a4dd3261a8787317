/*
 * Puts network failures into short fixed texts and tells which HTTP statuses are redirects. Both
 * functions depend on their argument alone and touch no shared state, so they may be called from
 * any thread.
 */
#include "bluos/client/network_words.h"

#include "bluos/client/client_error.h"

namespace bluos {

// 300 and 304 are left out: neither sends the client on to one given place. bodyless() in the
// once-only exchange builds on this list and names 304 itself.
bool isRedirectStatus(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Similar errors share one text, and whatever is not listed gets the general one at the end.
// NoError would land there too, so call this only after a failure.
QString networkErrorText(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        // This one text comes from client_error.h; a change there shows here as well.
        return connectionRefusedText();
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("the connection was closed before the reply was complete");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("host not found");
    case QNetworkReply::TimeoutError:
        return QStringLiteral("timed out");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("the TLS handshake failed");
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
        return QStringLiteral("the network is not available");
    case QNetworkReply::TooManyRedirectsError:
        return QStringLiteral("too many redirects");
    case QNetworkReply::InsecureRedirectError:
        return QStringLiteral("refusing a redirect to a less secure link");
    case QNetworkReply::ProtocolUnknownError:
        return QStringLiteral("the link's scheme is not supported");
    case QNetworkReply::ProtocolFailure:
        return QStringLiteral("the reply broke the HTTP protocol");
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::UnknownProxyError:
        return QStringLiteral("the proxy failed");
    default:
        return QStringLiteral("the connection failed");
    }
}

} // namespace bluos
