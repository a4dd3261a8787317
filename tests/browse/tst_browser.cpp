// Opening links in the browser: which links are web pages, what the launcher on the pool is
// given, and the notice and log line of each outcome. A recording launcher stands in for the
// desktop's, and a stand-in script for the desktop's opener; no test opens a real browser.
#include "browse_harness.h"

#include "corvale/browse/browser.h"

#include <QFile>
#include <QTemporaryDir>

using namespace browsetest;

namespace {

// Everything the program writes to its log while it lives, Qt's own messages included.
class ProgramOutput {
public:
    ProgramOutput()
    {
        m_previous = qInstallMessageHandler(nullptr);
        corvale::log::install(*corvale::log::Filter::parse("trace"), false, [lines = m_lines](const QByteArray &line) {
            QMutexLocker lock(&lines->mutex);
            lines->text += QString::fromUtf8(line) + u'\n';
        });
        corvale::log::installQtMessageHandler();
    }
    ~ProgramOutput()
    {
        corvale::log::install(corvale::log::Filter::defaults(), false);
        qInstallMessageHandler(m_previous);
    }
    QString text() const
    {
        QMutexLocker lock(&m_lines->mutex);
        return m_lines->text;
    }

private:
    struct Lines {
        QMutex mutex;
        QString text;
    };
    std::shared_ptr<Lines> m_lines = std::make_shared<Lines>();
    QtMessageHandler m_previous = nullptr;
};

// PATH and the browser variables for the length of a test.
class Environment {
public:
    explicit Environment(const QString &path) : m_path(qgetenv("PATH"))
    {
        qputenv("PATH", path.toLocal8Bit());
        qunsetenv("BROWSER");
        qunsetenv("DEFAULT_BROWSER");
    }
    ~Environment() { qputenv("PATH", m_path); }

private:
    QByteArray m_path;
};

} // namespace

class TestBrowser : public QObject {
    Q_OBJECT

private slots:
    void webPages_data();
    void webPages();
    void launches_data();
    void launches();
    void launchRunsOnThePool();
    void withoutALauncherNothingOpens();
    void desktopBrowserKeepsSecretsOut_data();
    void desktopBrowserKeepsSecretsOut();
};

void TestBrowser::webPages_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("host"); // empty: not a web page

    QTest::newRow("http") << QStringLiteral("http://example.com/a") << QStringLiteral("example.com");
    QTest::newRow("https with port and query")
        << QStringLiteral("https://example.com:8443/a?b=1") << QStringLiteral("example.com");
    QTest::newRow("scheme in capitals") << QStringLiteral("HTTPS://Example.COM/") << QStringLiteral("example.com");
    QTest::newRow("a player's address") << QStringLiteral("http://192.0.2.7/diag") << QStringLiteral("192.0.2.7");
    QTest::newRow("relative") << QStringLiteral("/Settings?id=x") << QString();
    QTest::newRow("mail") << QStringLiteral("mailto:someone@example.com") << QString();
    QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << QString();
    QTest::newRow("ftp") << QStringLiteral("ftp://example.com/file") << QString();
    QTest::newRow("no host") << QStringLiteral("http:///path") << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestBrowser::webPages()
{
    QFETCH(QString, link);
    QFETCH(QString, host);
    const std::optional<QUrl> url = corvale::browse::webPageUrl(link);
    QCOMPARE(url ? url->host() : QString(), host);
}

void TestBrowser::launches_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("answer"); // the launcher's error; empty: it took the link; "throw": it fails
    QTest::addColumn<QString>("toast");
    QTest::addColumn<QString>("logged");
    QTest::addColumn<bool>("launched");

    QTest::newRow("opened") << QStringLiteral("HTTP://Example.com/a?b=c") << QString()
                            << QStringLiteral("Opened example.com in your browser")
                            << QStringLiteral("INFO corvale_gui: opening HTTP://Example.com/a?b=*** in a browser")
                            << true;
    QTest::newRow("the notice names the host alone, the log no secret")
        << QStringLiteral("https://user:secret@example.com:8443/p?token=x") << QString()
        << QStringLiteral("Opened example.com in your browser")
        << QStringLiteral("opening https://example.com:8443/p?token=*** in a browser") << true;
    // QUrl would give "~user" and "A" back, which is not the link the player named.
    QTest::newRow("an odd link goes to the launcher as written")
        << QStringLiteral("http://example.com/%7Euser/a%2Fb?q=%41") << QString()
        << QStringLiteral("Opened example.com in your browser")
        << QStringLiteral("opening http://example.com/%7Euser/a%2Fb?q=*** in a browser") << true;
    QTest::newRow("a relative link is refused")
        << QStringLiteral("/help") << QString() << QStringLiteral("That link is not a web page")
        << QStringLiteral("WARN corvale_gui: refusing to open /help: not a web page") << false;
    QTest::newRow("another scheme is refused")
        << QStringLiteral("ftp://example.com/x") << QString() << QStringLiteral("That link is not a web page")
        << QStringLiteral("refusing to open ftp://example.com/x: not a web page") << false;
    QTest::newRow("the launcher reports an error")
        << QStringLiteral("http://example.com/") << QStringLiteral("no handler for web links")
        << QStringLiteral("Could not open your browser")
        << QStringLiteral("WARN corvale_gui: could not open a browser: no handler for web links") << true;
    QTest::newRow("the launch does not finish")
        << QStringLiteral("http://example.com/") << QStringLiteral("throw")
        << QStringLiteral("Could not open your browser")
        << QStringLiteral("WARN corvale_gui: browser launch did not finish: the launcher fell over") << true;
}

void TestBrowser::launches()
{
    QFETCH(QString, link);
    QFETCH(QString, answer);
    QFETCH(QString, toast);
    QFETCH(QString, logged);
    QFETCH(bool, launched);

    BrowseCore core;
    core.launches->throws = answer == u"throw";
    if (!answer.isEmpty() && !core.launches->throws)
        core.launches->answer = answer;
    LogLines log;
    // The hook, as the loop and the executor reach it.
    QVERIFY(core.run(core.context->hooks.openInBrowser(core.context, link)));
    QCOMPARE(core.publisher->toasts, QStringList{toast});
    QCOMPARE(log.matching({logged}).size(), 1);
    QVERIFY(log.matching({"secret"}).isEmpty());
    QCOMPARE(core.launches->taken(), launched ? QStringList{link} : QStringList{});
}

void TestBrowser::launchRunsOnThePool()
{
    BrowseCore core;
    // The launcher blocks its thread until released; the core's own thread goes on meanwhile.
    QMutex gate;
    gate.lock();
    std::atomic<bool> onCoreThread{true};
    const QThread *coreThread = QThread::currentThread();
    auto task = corvale::browse::openInBrowser(
        core.context, QStringLiteral("https://example.com/"),
        [&](const QString &) -> std::optional<QString> {
            onCoreThread = QThread::currentThread() == coreThread;
            QMutexLocker wait(&gate);
            return std::nullopt;
        },
        &core.pool);
    QTest::qWait(100);
    QVERIFY(core.publisher->toasts.isEmpty());
    QCOMPARE(core.pool.activeThreadCount(), 1);
    gate.unlock();
    QVERIFY(core.run(std::move(task)));
    QVERIFY(!onCoreThread);
    QCOMPARE(core.publisher->toasts, QStringList{"Opened example.com in your browser"});
}

void TestBrowser::withoutALauncherNothingOpens()
{
    coretest::Core core;
    corvale::browse::installBrowseTasks(core.context->hooks);
    LogLines log;
    QVERIFY(testing::awaitTask(
        BrowseCore::ended(core.context->hooks.openInBrowser(core.context, QStringLiteral("https://example.com/")))));
    QCOMPARE(core.publisher->toasts, QStringList{"Could not open your browser"});
    QCOMPARE(log.matching({"could not open a browser: there is no browser to open links in"}).size(), 1);
}

void TestBrowser::desktopBrowserKeepsSecretsOut_data()
{
    QTest::addColumn<bool>("browser");
    QTest::newRow("a browser takes the link") << true;
    QTest::newRow("no browser to be found") << false;
}

// The desktop's opener gets the link as written; the program's output, Qt's messages about
// the launch included, holds neither the password nor the token.
void TestBrowser::desktopBrowserKeepsSecretsOut()
{
    QFETCH(bool, browser);
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    const QString recorded = bin.filePath(QStringLiteral("link"));
    if (browser) {
        QFile opener(bin.filePath(QStringLiteral("xdg-open")));
        QVERIFY(opener.open(QIODevice::WriteOnly));
        opener.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1.new' && /bin/mv '%1.new' '%1'\n")
                         .arg(recorded)
                         .toLocal8Bit());
        opener.close();
        QVERIFY(opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    const QString link = QStringLiteral("http://user:hunter2@host/?token=T0KEN");

    BrowseCore core;
    std::optional<QString> written;
    {
        const Environment environment(bin.path());
        const ProgramOutput output;
        QVERIFY(core.run(
            corvale::browse::openInBrowser(core.context, link, corvale::browse::desktopBrowser(), &core.pool)));
        written = output.text();
    }
    QVERIFY2(written->contains(QStringLiteral("opening http://host/?token=*** in a browser")), qPrintable(*written));
    QVERIFY2(!written->contains(u"hunter2") && !written->contains(u"T0KEN"), qPrintable(*written));
    if (browser) {
        QCOMPARE(core.publisher->toasts, QStringList{"Opened host in your browser"});
        QTRY_VERIFY(QFile::exists(recorded));
        QFile taken(recorded);
        QVERIFY(taken.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromLocal8Bit(taken.readAll()), link);
    } else {
        QCOMPARE(core.publisher->toasts, QStringList{"Could not open your browser"});
        QVERIFY2(written->contains(u"could not open a browser"), qPrintable(*written));
    }
}

QTEST_MAIN(TestBrowser)
#include "tst_browser.moc"
