#include "corvale/browse/browser.h"

#include "log/log.h"

#include <QDesktopServices>
#include <QFuture>
#include <QProcess>
#include <QStandardPaths>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <qcoro/qcorofuture.h>

namespace corvale::browse {

namespace {

constexpr const char *logTarget = "corvale_gui";

// How the job on the pool ended: it ran through (with the launcher's answer), or it did not.
struct LaunchOutcome {
    bool finished = false;
    std::optional<QString> error;
    QString unfinished; // why it did not run through
};

} // namespace

std::optional<QUrl> webPageUrl(const QString &link)
{
    // QUrl keeps schemes in lower case, so "HTTP://" is a web page too.
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https") || url.host().isEmpty())
        return std::nullopt;
    return url;
}

QString browserLink(const bluos::PlayerClient &client, const QString &link)
{
    // A scheme is a letter, then letters, digits, "+", "-" or ".", then a colon; a path on the
    // player cannot start that way. Glued to the player's address, "ftp://user:pw@host/" would
    // pass for a web page on the player.
    qsizetype at = 0;
    while (at < link.size()) {
        const char16_t c = link[at].unicode();
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        const bool other = (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
        if (!letter && !(at > 0 && other))
            break;
        ++at;
    }
    if (at > 0 && at < link.size() && link[at] == u':')
        return link;
    return client.absoluteLink(link);
}

BrowserLauncher desktopBrowser()
{
    return [](const QString &link) -> std::optional<QString> {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
        // The desktop's own opener gets the link as one argument, exactly as written; going
        // through QUrl would re-encode an odd link first.
        const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        if (!opener.isEmpty()) {
            if (QProcess::startDetached(opener, {link}))
                return std::nullopt;
            return QStringLiteral("xdg-open could not be started");
        }
#endif
        if (QDesktopServices::openUrl(QUrl(link)))
            return std::nullopt;
        return QStringLiteral("the desktop has no handler for web links");
    };
}

BrowserLauncher noBrowser()
{
    return [](const QString &) -> std::optional<QString> {
        return QStringLiteral("there is no browser to open links in");
    };
}

QCoro::Task<void> openInBrowser(AppContextPtr context, QString link, BrowserLauncher launcher, QThreadPool *pool)
{
    const std::optional<QUrl> url = webPageUrl(link);
    if (!url) {
        CLOG_WARN(logTarget, QStringLiteral("refusing to open %1: not a web page").arg(link));
        context->toast(QStringLiteral("That link is not a web page"));
        co_return;
    }
    // The log takes out a name, a password and the query's values itself.
    CLOG_INFO(logTarget, QStringLiteral("opening %1 in a browser").arg(link));
    // Named, not a temporary of the co_await: GCC 12 destroys such temporaries twice.
    QFuture<LaunchOutcome> job =
        QtConcurrent::run(pool ? pool : QThreadPool::globalInstance(), [launcher, target = link] {
            LaunchOutcome outcome;
            try {
                outcome.error = launcher ? launcher(target) : std::optional<QString>(QStringLiteral("no launcher"));
                outcome.finished = true;
            } catch (const std::exception &e) {
                outcome.unfinished = QString::fromLocal8Bit(e.what());
            } catch (...) {
                outcome.unfinished = QStringLiteral("the launcher failed");
            }
            return outcome;
        });
    co_await job;
    const LaunchOutcome outcome = job.isCanceled() || job.resultCount() == 0
        ? LaunchOutcome{false, std::nullopt, QStringLiteral("the job was cancelled")}
        : job.result();
    if (!outcome.finished) {
        CLOG_WARN(logTarget, QStringLiteral("browser launch did not finish: %1").arg(outcome.unfinished));
        context->toast(QStringLiteral("Could not open your browser"));
    } else if (outcome.error) {
        CLOG_WARN(logTarget, QStringLiteral("could not open a browser: %1").arg(*outcome.error));
        context->toast(QStringLiteral("Could not open your browser"));
    } else {
        context->toast(QStringLiteral("Opened %1 in your browser").arg(url->host()));
    }
}

} // namespace corvale::browse
