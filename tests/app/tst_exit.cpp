// The program ended by the desktop rather than by its window: a logout (SIGHUP, then SIGTERM), a
// shutdown or `kill` (SIGTERM), Ctrl-C in a terminal (SIGINT). Each ends it as closing the window
// does: what waited to be saved is in the files, and the exit code is 0. A signal the program was
// started with ignored (`nohup`, a shell's background job) stays ignored, but SIGTERM never is.
#include "app/program.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class ExitTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!app::canIsolate())
            QSKIP("needs a network namespace of its own (unshare -n), which this machine refuses");
    }

    // The station and the search are made a moment before the signal, well inside the wait
    // before a save: only the exit's own save can have written them.
    void signalSavesWhatWaits_data()
    {
        QTest::addColumn<QList<int>>("sent");
        QTest::newRow("SIGTERM") << QList<int>{SIGTERM};
        QTest::newRow("SIGINT") << QList<int>{SIGINT};
        QTest::newRow("SIGHUP") << QList<int>{SIGHUP};
        // A logout may send both: the second arrives while the first is being handled.
        QTest::newRow("SIGTERM, then SIGHUP") << QList<int>{SIGTERM, SIGHUP};
        QTest::newRow("Ctrl-C pressed twice") << QList<int>{SIGINT, SIGINT};
    }
    void signalSavesWhatWaits()
    {
        QFETCH(QList<int>, sent);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        app::Program program(home.path(), QStringLiteral(FIXTURES_DIR "/adds_and_tells.qml"), {QStringLiteral("late")});
        QVERIFY2(program.waitForLog("corvale-test: shown late"), program.talk().constData());
        for (const int number : sent)
            program.signal(number);
        QVERIFY2(program.waitForEnd(), program.talk().constData());
        QCOMPARE(program.exitCode(), 0);

        const QString folder = QDir(home.path()).filePath(QStringLiteral("corvale"));
        QCOMPARE(app::fileText(QDir(folder).filePath(QStringLiteral("stations"))),
                 QByteArray("http://127.0.0.1:9/late/0 late 0\n"));
        QCOMPARE(app::fileText(QDir(folder).filePath(QStringLiteral("searches"))), QByteArray("search late\n"));
        QVERIFY2(program.out().contains("ending: asked to by"), program.talk().constData());
        QVERIFY2(program.qtWarnings().isEmpty(), program.qtWarnings().join('\n').constData());
        // The lock of the one running copy went with it.
        QVERIFY(!QFile::exists(QDir(folder).filePath(QStringLiteral("corvale.lock"))));
    }

    // Started with a signal ignored, as `nohup corvale &` starts it: that signal, sent now,
    // leaves it running (a later start is still handed over to it), and a SIGTERM ends it as
    // usual. SIGTERM itself ends it even when it was ignored.
    void ignoredAtStartStaysIgnored_data()
    {
        QTest::addColumn<int>("ignored");
        QTest::addColumn<bool>("staysIgnored"); // else it ends the program
        QTest::newRow("SIGHUP (nohup)") << SIGHUP << true;
        QTest::newRow("SIGINT (a background job)") << SIGINT << true;
        QTest::newRow("SIGTERM") << SIGTERM << false;
    }
    void ignoredAtStartStaysIgnored()
    {
        QFETCH(int, ignored);
        QFETCH(bool, staysIgnored);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        app::Program program(home.path(), QStringLiteral(FIXTURES_DIR "/adds_and_tells.qml"), {QStringLiteral("late")},
                             [ignored] { ::signal(ignored, SIG_IGN); });
        QVERIFY2(program.waitForLog("corvale-test: shown late"), program.talk().constData());
        program.signal(ignored);
        if (staysIgnored) {
            app::Program later(home.path());
            QVERIFY2(later.waitForEnd(), later.talk().constData());
            QCOMPARE(later.exitCode(), 0);
            QVERIFY2(program.waitForLog("the program was started again"), program.talk().constData());
            QVERIFY(program.running());
            program.signal(SIGTERM);
        }
        QVERIFY2(program.waitForEnd(), program.talk().constData());
        QCOMPARE(program.exitCode(), 0);
        QVERIFY2(program.out().contains("ending: asked to by SIGTERM"), program.talk().constData());
        QCOMPARE(program.out().count("ending: asked to by"), 1);
        const QString folder = QDir(home.path()).filePath(QStringLiteral("corvale"));
        QCOMPARE(app::fileText(QDir(folder).filePath(QStringLiteral("stations"))),
                 QByteArray("http://127.0.0.1:9/late/0 late 0\n"));
    }
};

QTEST_GUILESS_MAIN(ExitTest)
#include "tst_exit.moc"
