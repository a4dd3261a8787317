// The program's start order, through the same AppRun as main(): the window presents its first
// frame before the core runs, what the user does in that moment is served once it runs, a window
// that is not shown does not hold the core back, and a run ended before its first frame starts
// nothing.
#include "e2e/harness.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>

using namespace std::chrono_literals;

namespace {

// The set-up the whole-program tests use: the fakes on loopback, no discovery, short timings.
corvale::ui::AppSetup loopbackSetup(corvale::StoredFiles &files, const QUrl &root = {})
{
    corvale::ui::AppSetup setup;
    setup.rootUrl = root;
    setup.files = &files;
    setup.discovery = false;
    setup.adjust = [](corvale::RootOptions &options) {
        options.timings = e2e::shortTimings();
        options.onLocalNetwork = [](const corvale::PlayerAddress &) { return true; };
    };
    return setup;
}

bool writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// Whether the window lists the player with a status read from it.
bool shownAnswering(corvale::AppWindow &window, const QString &address)
{
    const auto &rows = window.playerRows();
    for (int i = 0; i < rows.count(); ++i) {
        if (rows.at(i).address == address && rows.at(i).freshStatus)
            return true;
    }
    return false;
}

} // namespace

class TestEndToEndStartOrder : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_store;

    // A folder of its own for each test, its players file remembering `remembered`.
    QString folderRemembering(const QString &name, const QString &remembered)
    {
        const QString folder = m_store.filePath(name);
        if (!QDir().mkpath(folder))
            return {};
        const QByteArray players = remembered.isEmpty() ? QByteArray() : remembered.toUtf8() + '\n';
        return writeFile(QDir(folder).filePath(QStringLiteral("players")), players) ? folder : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_store.isValid());
        QAccessible::setActive(true);
    }

    // The first frame is out before the core starts; a remembered player then shows in the
    // window with its status, as it did when the core started first.
    void firstFrameBeforeTheCore()
    {
        const auto fake = e2e::startFake(QStringLiteral("Study"));
        QVERIFY(fake);
        const QString address = e2e::addressOf(*fake);
        const QString folder = folderRemembering(QStringLiteral("remembered"), address);
        QVERIFY(!folder.isEmpty());
        corvale::StoredFiles files(folder);
        corvale::ui::AppRun run;
        QString error;
        QVERIFY2(run.start(loopbackSetup(files), &error), qPrintable(error));
        QVERIFY(!run.coreStarted());
        QVERIFY(!run.context());

        // Set on the first frame, wherever the render loop draws it.
        std::atomic<int> framesBeforeCore{0};
        std::atomic<bool> framed{false};
        QObject::connect(
            run.rootWindow(), &QQuickWindow::frameSwapped, run.rootWindow(),
            [&run, &framesBeforeCore, &framed] {
                if (!framed.exchange(true) && !run.coreStarted())
                    ++framesBeforeCore;
            },
            Qt::DirectConnection);
        QVERIFY(e2e::waitUntil([&] { return framed.load(); }));
        QCOMPARE(framesBeforeCore.load(), 1);
        QVERIFY(e2e::waitUntil([&] { return run.coreStarted(); }));
        QVERIFY(run.context());
        QVERIFY2(e2e::waitUntil([&] { return shownAnswering(run.window(), address); }),
                 "the remembered player did not show with its status");
        run.finish();
    }

    // An address typed while the window shows and the core has not started yet waits in the
    // command channel and is looked for once the core runs.
    void pressBeforeTheCoreIsServed()
    {
        const auto fake = e2e::startFake(QStringLiteral("Den"));
        QVERIFY(fake);
        const QString address = e2e::addressOf(*fake);
        const QString folder = folderRemembering(QStringLiteral("typed"), QString());
        QVERIFY(!folder.isEmpty());
        corvale::StoredFiles files(folder);
        corvale::ui::AppRun run;
        QString error;
        QVERIFY2(run.start(loopbackSetup(files), &error), qPrintable(error));
        QVERIFY(!run.coreStarted());
        run.window().addPlayer(address);
        QVERIFY2(e2e::waitUntil([&] { return shownAnswering(run.window(), address); }),
                 "the typed player did not show with its status");
        QVERIFY(run.coreStarted());
        run.finish();
    }

    // A root window that is not shown never draws: the core starts with it at once.
    void hiddenWindowStartsTheCoreAtOnce()
    {
        const QString root = m_store.filePath(QStringLiteral("Hidden.qml"));
        QVERIFY(writeFile(root, "import QtQuick\nWindow { visible: false; width: 200; height: 100 }\n"));
        const auto fake = e2e::startFake(QStringLiteral("Hall"));
        QVERIFY(fake);
        const QString folder = folderRemembering(QStringLiteral("hidden"), e2e::addressOf(*fake));
        QVERIFY(!folder.isEmpty());
        corvale::StoredFiles files(folder);
        corvale::ui::AppRun run;
        QString error;
        QVERIFY2(run.start(loopbackSetup(files, QUrl::fromLocalFile(root)), &error), qPrintable(error));
        QVERIFY(run.coreStarted());
        QVERIFY(e2e::waitUntil([&] { return !fake->requests().isEmpty(); }));
        run.finish();
    }

    // Ended before its first frame (a window closed at once), the run never starts the core,
    // not even once the wait for a frame that never comes has run out.
    void finishedBeforeTheFirstFrame()
    {
        const auto fake = e2e::startFake(QStringLiteral("Loft"));
        QVERIFY(fake);
        const QString address = e2e::addressOf(*fake);
        const QString folder = folderRemembering(QStringLiteral("ended"), address);
        QVERIFY(!folder.isEmpty());
        corvale::StoredFiles files(folder);
        corvale::ui::AppRun run;
        QString error;
        QVERIFY2(run.start(loopbackSetup(files), &error), qPrintable(error));
        run.finish();
        QTest::qWait(1300);
        QVERIFY(!run.coreStarted());
        QVERIFY(fake->requests().isEmpty());
        QFile players(QDir(folder).filePath(QStringLiteral("players")));
        QVERIFY(players.open(QIODevice::ReadOnly));
        QCOMPARE(players.readAll(), address.toUtf8() + '\n');
    }
};

QTEST_MAIN(TestEndToEndStartOrder)
#include "tst_e2e_start_order.moc"
