#include "bluos/client/client_settings.h"

#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkProxy>
#include <QThread>

namespace bluos {

namespace {

// Players set no cookies that matter, and none is ever sent back.
class NoCookies : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

} // namespace

ClientSettings::ClientSettings(ClientLimits limits) : m_limits(limits), m_network(new QNetworkAccessManager(this))
{
    m_network->setCookieJar(new NoCookies(m_network));
    // Players are on the local network; a proxy would only hide them.
    m_network->setProxy(QNetworkProxy::NoProxy);
    // Redirects are checked and followed by the request road itself.
    m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    m_network->setAutoDeleteReplies(false);
}

std::shared_ptr<ClientSettings> ClientSettings::create(ClientLimits limits)
{
    return std::shared_ptr<ClientSettings>(new ClientSettings(limits), [](ClientSettings *settings) {
        if (settings->thread() == QThread::currentThread())
            delete settings;
        else
            settings->deleteLater();
    });
}

} // namespace bluos
