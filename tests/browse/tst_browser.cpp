// Opening links in the browser: which links are web pages, what the launcher on the pool is
// given, and the notice and log line of each outcome. A recording launcher stands in for the
// desktop's; no test opens a real browser.
#include "browse_harness.h"

#include "corvale/browse/browser.h"

using namespace browsetest;

class TestBrowser : public QObject {
    Q_OBJECT

private slots:
    void webPages_data();
    void webPages();
    void launches_data();
    void launches();
    void launchRunsOnThePool();
    void withoutALauncherNothingOpens();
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
                            << QStringLiteral("INFO corvale_gui: opening http://example.com/a?b=c in a browser")
                            << true;
    QTest::newRow("the notice names the host alone")
        << QStringLiteral("https://user:secret@example.com:8443/p?token=x") << QString()
        << QStringLiteral("Opened example.com in your browser")
        << QStringLiteral("opening https://example.com:8443/p?token=x in a browser") << true;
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
    // The entry of the task table, as the loop and the executor reach it.
    QVERIFY(core.run(core.context->hooks.tasks.openInBrowser(core.context, QUrl(link))));
    QCOMPARE(core.publisher->toasts, QStringList{toast});
    QCOMPARE(log.matching({logged}).size(), 1);
    QCOMPARE(core.launches->taken().size(), launched ? 1 : 0);
    if (launched)
        QCOMPARE(QUrl(core.launches->taken().first()), QUrl(link));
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
        [&](const QUrl &) -> std::optional<QString> {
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
    QVERIFY(testing::awaitTask(BrowseCore::ended(
        core.context->hooks.tasks.openInBrowser(core.context, QUrl(QStringLiteral("https://example.com/"))))));
    QCOMPARE(core.publisher->toasts, QStringList{"Could not open your browser"});
    QCOMPARE(log.matching({"could not open a browser: there is no browser to open links in"}).size(), 1);
}

QTEST_GUILESS_MAIN(TestBrowser)
#include "tst_browser.moc"
