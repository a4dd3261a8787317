// Two starts of the program on one data folder: each copy writes its whole lists, so a second one
// would write over what the first saved. The second start shows the first copy's window and ends
// without touching the files; one that cannot reach the first says so and ends with 1; the lock
// of a copy that died is taken over.
#include "app/program.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

using app::fileText;

// What is in a folder: each entry's name, size and time of its last change.
QStringList folderState(const QString &folder)
{
    QStringList state;
    for (const QFileInfo &entry :
         QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
        state.append(QStringLiteral("%1 %2 %3")
                         .arg(entry.fileName())
                         .arg(entry.size())
                         .arg(entry.lastModified().toMSecsSinceEpoch()));
    return state;
}

QString stationsOf(const QString &label, int count)
{
    QString text;
    for (int n = 0; n < count; ++n)
        text += QStringLiteral("http://127.0.0.1:9/%1/%2 %1 %2\n").arg(label).arg(n);
    return text;
}

bool waitUntil(const std::function<bool()> &done, int ms = 20000)
{
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(20);
    }
    return true;
}

const QString fixture = QStringLiteral(FIXTURES_DIR "/adds_and_tells.qml");

} // namespace

class OneCopyTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!app::canIsolate())
            QSKIP("needs a network namespace of its own (unshare -n), which this machine refuses");
    }

    void secondStartShowsTheFirstAndTouchesNothing()
    {
        QTemporaryDir home;
        const QString folder = QDir(home.path()).filePath(QStringLiteral("corvale"));
        const QString stations = QDir(folder).filePath(QStringLiteral("stations"));
        app::Program first(
            home.path(), fixture,
            {QStringLiteral("first"), QStringLiteral("20"), QStringLiteral("20"), QStringLiteral("hide")});
        QVERIFY2(first.waitForLog("corvale-test: shown first"), first.talk().constData());
        QVERIFY2(first.waitForLog("corvale-test: visibility 3"), first.talk().constData()); // minimised
        // Everything the first copy saves, saved, so that what changes after is the second's doing.
        QVERIFY(waitUntil([&] {
            return fileText(stations) == stationsOf(QStringLiteral("first"), 20).toUtf8()
                && fileText(QDir(folder).filePath(QStringLiteral("searches"))) == "search first\n";
        }));
        const QStringList before = folderState(folder);

        // A second start that went on would add its own twenty and write its list over the first's.
        app::Program second(home.path(), fixture,
                            {QStringLiteral("second"), QStringLiteral("20"), QStringLiteral("40")});
        QVERIFY2(second.waitForEnd(), second.talk().constData());
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(second.err(), QByteArray());
        QVERIFY2(!second.out().contains("corvale-test"), second.talk().constData());
        QCOMPARE(folderState(folder).join(u'|'), before.join(u'|'));
        // The first copy's window came back from the task bar.
        QVERIFY2(first.waitForLog("the program was started again: showing its window"), first.talk().constData());
        QVERIFY2(first.waitForLog("corvale-test: visibility 2"), first.talk().constData());
        QVERIFY(first.running());

        first.signal(SIGTERM);
        QVERIFY2(first.waitForEnd(), first.talk().constData());
        QCOMPARE(first.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(fileText(stations)), stationsOf(QStringLiteral("first"), 20));
        QVERIFY2(first.qtWarnings().isEmpty(), first.qtWarnings().join('\n').constData());
    }

    // A double click on the launcher: both start at once, one runs.
    void twoStartsAtOnceRunOne()
    {
        QTemporaryDir home;
        app::Program a(home.path(), fixture, {QStringLiteral("a")});
        app::Program b(home.path(), fixture, {QStringLiteral("b")});
        QVERIFY2(waitUntil([&] { return !a.running() || !b.running(); }), (a.talk() + b.talk()).constData());
        app::Program &ended = a.running() ? b : a;
        app::Program &runs = a.running() ? a : b;
        const QString label = a.running() ? QStringLiteral("a") : QStringLiteral("b");
        QVERIFY(ended.waitForEnd());
        QCOMPARE(ended.exitCode(), 0);
        QVERIFY2(!ended.out().contains("corvale-test"), ended.talk().constData());
        QVERIFY2(runs.waitForLog("corvale-test: shown " + label.toUtf8()), runs.talk().constData());
        QVERIFY2(runs.waitForLog("the program was started again"), runs.talk().constData());
        runs.signal(SIGTERM);
        QVERIFY(runs.waitForEnd());
        QCOMPARE(runs.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(fileText(QDir(home.path()).filePath(QStringLiteral("corvale/stations")))),
                 stationsOf(label, 1));
    }

    // A copy that was killed leaves its lock (and on Unix its socket) behind: the next start runs,
    // and answers the start after it.
    void lockOfADeadCopyIsTakenOver()
    {
        QTemporaryDir home;
        const QString lock = QDir(home.path()).filePath(QStringLiteral("corvale/corvale.lock"));
        {
            app::Program killed(home.path(), fixture, {QStringLiteral("killed")});
            QVERIFY2(killed.waitForLog("corvale-test: shown killed"), killed.talk().constData());
            killed.signal(SIGKILL);
            QVERIFY(killed.waitForEnd());
        }
        QVERIFY(QFile::exists(lock));

        app::Program again(home.path(), fixture, {QStringLiteral("again")});
        QVERIFY2(again.waitForLog("corvale-test: shown again"), again.talk().constData());
        app::Program third(home.path());
        QVERIFY2(third.waitForEnd(), third.talk().constData());
        QCOMPARE(third.exitCode(), 0);
        QVERIFY2(again.waitForLog("the program was started again"), again.talk().constData());
        again.signal(SIGTERM);
        QVERIFY(again.waitForEnd());
        QCOMPARE(again.exitCode(), 0);
        QVERIFY(!QFile::exists(lock));
    }

    // A roaming profile brings the folder from another machine with the lock that a copy there
    // left behind: no process here holds it, and the program runs. (The lock is written the way
    // QLockFile writes one: its owner's process id, program and machine, a line each.)
    void lockFromAnotherMachineIsTakenOver()
    {
        QTemporaryDir home;
        const QString folder = QDir(home.path()).filePath(QStringLiteral("corvale"));
        QVERIFY(QDir().mkpath(folder));
        const QString lock = QDir(folder).filePath(QStringLiteral("corvale.lock"));
        {
            QFile file(lock);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray::number(QCoreApplication::applicationPid()) + "\ncorvale\nsome-other-machine\n");
        }
        QLockFile probe(lock);
        QVERIFY2(!probe.tryLock(0), "Qt itself takes over such a lock: this test shows nothing");

        app::Program program(home.path(), fixture, {QStringLiteral("roamed")});
        QVERIFY2(program.waitForLog("corvale-test: shown roamed"), program.talk().constData());
        QVERIFY(program.out().contains("was left by a copy of the program on another machine: taking it over"));
        program.signal(SIGTERM);
        QVERIFY(program.waitForEnd());
        QCOMPARE(program.exitCode(), 0);
        QVERIFY(!QFile::exists(lock));
    }

    // The folder is held by a live process that does not answer: the start says why it ends.
    void heldButSilentSaysAlreadyRunning()
    {
        QTemporaryDir home;
        const QString folder = QDir(home.path()).filePath(QStringLiteral("corvale"));
        QVERIFY(QDir().mkpath(folder));
        QLockFile held(QDir(folder).filePath(QStringLiteral("corvale.lock")));
        QVERIFY(held.tryLock(0));
        const QStringList before = folderState(folder);

        app::Program program(home.path());
        QVERIFY2(program.waitForEnd(), program.talk().constData());
        QCOMPARE(program.exitCode(), 1);
        QCOMPARE(program.err(), QByteArray("corvale: already running\n"));
        QCOMPARE(folderState(folder).join(u'|'), before.join(u'|'));
    }
};

QTEST_GUILESS_MAIN(OneCopyTest)
#include "tst_one_copy.moc"
