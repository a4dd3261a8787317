// Two starts of the program on one data folder: each copy writes its whole lists, so a second one
// would write over what the first saved. The second start shows the first copy's window, says so
// and ends without touching the files; one that finds a running copy that does not answer says so
// and ends with 1. A lock that names no running copy (empty, garbled, a dead copy's, another
// program's, or no lock file at all but a folder, a pipe or a link) is taken over, and what cannot
// be is named; a listener that is not a copy of this account is not believed; clients that never
// speak, more than the program has descriptors to spare, do not keep a later start out, nor does
// running out of descriptors, a runtime folder that cannot be written to or a socket removed under
// the running copy; a socket that fits nowhere is said with its cause; the leftovers of an
// interrupted save go at start.
#include "app/program.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>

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
const QByteArray handedOver = "corvale: already running; its window was brought to the front\n";

// The name every copy on `folder` gives its local socket; the program kept it in the temporary
// folder once, and now keeps it in the runtime folder.
QString socketName(const QString &folder)
{
    const QByteArray key = QFileInfo(folder).canonicalFilePath().toUtf8();
    return QStringLiteral("corvale-")
        + QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(24));
}

// A lock holder or listener that is not the program (one_copy_peer.cpp); killed with the test.
class Peer {
public:
    explicit Peer(const QStringList &arguments)
    {
        m_process.start(QStringLiteral(PEER_BINARY), arguments);
        m_ready = m_process.waitForStarted(10000) && m_process.waitForReadyRead(10000)
            && m_process.readAllStandardOutput().contains("ready");
    }
    ~Peer()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    Peer(const Peer &) = delete;
    Peer &operator=(const Peer &) = delete;

    bool ready() const { return m_ready; }
    qint64 pid() const { return m_process.processId(); }
    QByteArray why() { return m_process.readAllStandardError(); }

private:
    QProcess m_process;
    bool m_ready = false;
};

// A client that connects to the local socket at `path` and says nothing; -1 when it cannot.
// The connection waits for room in the listener's queue, but not for ever.
int connectSilently(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    timeval wait = {5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray bytes = QFile::encodeName(path);
    qstrncpy(address.sun_path, bytes.constData(), sizeof address.sun_path);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether the other end closes the connection within `ms`.
bool closedByPeer(int fd, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        pollfd watched = {fd, POLLIN, 0};
        if (::poll(&watched, 1, int(std::min<qint64>(200, deadline.remainingTime()))) <= 0)
            continue;
        char byte = 0;
        const ssize_t read = ::recv(fd, &byte, 1, MSG_DONTWAIT);
        if (read == 0 || (read < 0 && errno != EAGAIN))
            return true;
    }
    return false;
}

// How many descriptors the process has open.
qsizetype openDescriptors(pid_t pid)
{
    return QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size();
}

// Runs in a new process before it starts: for root, whom permissions do not stop, `folder` is
// mounted read-only in a mount namespace of that process's own (nothing else sees it so). The
// process ends with 97 when that cannot be done.
std::function<void()> mountedReadOnly(const QByteArray &folder)
{
    return [folder] {
        if (::geteuid() != 0)
            return;
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount(folder.constData(), folder.constData(), nullptr, MS_BIND, nullptr) != 0
            || ::mount(nullptr, folder.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            ::_exit(97);
    };
}

// A later start of the program on `home`: it shows the running copy's window and ends with 0,
// saying so.
bool handsOver(const QString &home, app::Program &running)
{
    app::Program later(home);
    if (!later.waitForEnd() || later.exitCode() != 0 || later.err() != handedOver) {
        qWarning("%s", later.talk().constData());
        return false;
    }
    return running.waitForLog("the program was started again: showing its window");
}

// Asks a running copy to end, as the desktop does at log-out: it ends with 0.
bool endsWhenAsked(app::Program &program)
{
    program.signal(SIGTERM);
    if (program.waitForEnd() && program.exitCode() == 0)
        return true;
    qWarning("%s", program.talk().constData());
    return false;
}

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
        QCOMPARE(second.err(), handedOver);
        QVERIFY2(!second.out().contains("corvale-test"), second.talk().constData());
        QCOMPARE(folderState(folder).join(u'|'), before.join(u'|'));
        // The first copy's window came back from the task bar.
        QVERIFY2(first.waitForLog("the program was started again: showing its window"), first.talk().constData());
        QVERIFY2(first.waitForLog("corvale-test: visibility 2"), first.talk().constData());
        QVERIFY(first.running());

        QVERIFY(endsWhenAsked(first));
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
        QVERIFY(endsWhenAsked(runs));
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
        QVERIFY(endsWhenAsked(again));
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
        QVERIFY(endsWhenAsked(program));
        QVERIFY(!QFile::exists(lock));
    }

    // A lock that names no running copy of the program: the start runs, says why, and answers
    // the start after it. An empty lock is what a power cut leaves between the making of the
    // file and its first write.
    void lockThatNamesNoRunningCopyIsTakenOver_data()
    {
        QTest::addColumn<QString>("lock");
        QTest::addColumn<QString>("said");
        QTest::newRow("empty") << "empty"
                               << "does not name the copy of the program that made it: taking it over";
        QTest::newRow("300 random bytes") << "garbled"
                                          << "does not name the copy of the program that made it: taking it over";
        QTest::newRow("held by a live process that is not the program")
            << "held"
            << "which is not a copy of the program: taking it over";
    }
    void lockThatNamesNoRunningCopyIsTakenOver()
    {
        QFETCH(QString, lock);
        QFETCH(QString, said);
        QTemporaryDir home;
        const QString folder = QDir(home.path()).filePath(QStringLiteral("corvale"));
        QVERIFY(QDir().mkpath(folder));
        const QString lockFile = QDir(folder).filePath(QStringLiteral("corvale.lock"));
        std::unique_ptr<Peer> holder;
        if (lock == QLatin1String("held")) {
            holder = std::make_unique<Peer>(QStringList{QStringLiteral("--lock"), lockFile});
            QVERIFY2(holder->ready(), holder->why().constData());
        } else {
            QFile file(lockFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            if (lock == QLatin1String("garbled")) {
                QByteArray bytes(300, '\0');
                for (char &byte : bytes)
                    byte = char(QRandomGenerator::global()->bounded(256));
                file.write(bytes);
            }
        }
        QLockFile probe(lockFile);
        QVERIFY2(!probe.tryLock(0), "Qt itself takes over such a lock: this test shows nothing");

        app::Program program(home.path(), fixture, {QStringLiteral("mine")});
        QVERIFY2(program.waitForLog("corvale-test: shown mine"), program.talk().constData());
        QVERIFY2(program.out().contains(said.toUtf8()), program.talk().constData());
        QVERIFY(handsOver(home.path(), program));
        QVERIFY(endsWhenAsked(program));
        QVERIFY(!QFile::exists(lockFile));
        QVERIFY2(program.qtWarnings().isEmpty(), program.qtWarnings().join('\n').constData());
    }

    // A copy that runs but cannot answer (stopped here; a copy busy ending is the same): the
    // later start says that one is running, ends with 1 and touches nothing. Running again, the
    // copy answers the next start.
    void runningCopyThatDoesNotAnswerSaysAlreadyRunning()
    {
        QTemporaryDir home;
        const QString folder = QDir(home.path()).filePath(QStringLiteral("corvale"));
        app::Program first(home.path(), fixture, {QStringLiteral("first")});
        QVERIFY2(first.waitForLog("corvale-test: shown first"), first.talk().constData());
        // Everything the first copy saves, saved, so that what changes after is the second's doing.
        QVERIFY(waitUntil([&] {
            return fileText(QDir(folder).filePath(QStringLiteral("stations")))
                == stationsOf(QStringLiteral("first"), 1).toUtf8()
                && fileText(QDir(folder).filePath(QStringLiteral("searches"))) == "search first\n";
        }));

        first.signal(SIGSTOP);
        const QStringList before = folderState(folder);
        app::Program second(home.path());
        const bool ended = second.waitForEnd();
        const QStringList after = folderState(folder);
        first.signal(SIGCONT);
        QVERIFY2(ended, second.talk().constData());
        QCOMPARE(second.exitCode(), 1);
        QCOMPARE(second.err(), QByteArray("corvale: already running\n"));
        QCOMPARE(after.join(u'|'), before.join(u'|'));

        QVERIFY(handsOver(home.path(), first));
        QVERIFY(endsWhenAsked(first));
    }

    // Something that is not a copy of the program of this account listens where a copy would,
    // answers "shown" to anything and holds the folder's lock: the start does not believe it, runs,
    // takes the socket's place, and answers the start after it itself.
    void listenerThatIsNoCopyIsNotBelieved_data()
    {
        QTest::addColumn<bool>("oldPlace"); // the temporary folder, which anyone can write to
        QTest::addColumn<int>("uid"); // -1: this account
        QTest::addColumn<QString>("warned"); // empty: the program never asks it
        QTest::newRow("another account, at the old name") << true << 65534 << QString();
        QTest::newRow("another account, at the socket's place")
            << false << 65534 << QStringLiteral("a process of another account listens at");
        QTest::newRow("this account, not the program, at the socket's place")
            << false << -1 << QStringLiteral("but is not a copy of the program: not asking it");
    }
    void listenerThatIsNoCopyIsNotBelieved()
    {
        QFETCH(bool, oldPlace);
        QFETCH(int, uid);
        QFETCH(QString, warned);
        if (uid >= 0 && ::geteuid() != 0)
            QSKIP("acting as another account needs root");
        QTemporaryDir home;
        const QString folder = QDir(home.path()).filePath(QStringLiteral("corvale"));
        const QString runtime = app::Program::runtimeFolder(home.path());
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QDir().mkpath(runtime));
        QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QString place =
            oldPlace ? QDir::temp().filePath(socketName(folder)) : QDir(runtime).filePath(socketName(folder));
        QStringList arguments{QStringLiteral("--lock"),   QDir(folder).filePath(QStringLiteral("corvale.lock")),
                              QStringLiteral("--listen"), place,
                              QStringLiteral("--answer"), QStringLiteral("shown")};
        if (uid >= 0)
            arguments << QStringLiteral("--uid") << QString::number(uid);
        Peer impostor(arguments);
        QVERIFY2(impostor.ready(), impostor.why().constData());

        app::Program program(home.path(), fixture, {QStringLiteral("mine")});
        QVERIFY2(program.waitForLog("corvale-test: shown mine"), program.talk().constData());
        if (!warned.isEmpty())
            QVERIFY2(program.out().contains(warned.toUtf8()), program.talk().constData());
        else
            QVERIFY2(!program.out().contains("listens at"), program.talk().constData());
        QVERIFY2(program.out().contains(
                     QStringLiteral("is held by process %1, which is not a copy").arg(impostor.pid()).toUtf8()),
                 program.talk().constData());
        QVERIFY(handsOver(home.path(), program));
        QVERIFY(endsWhenAsked(program));
        if (oldPlace)
            QFile::remove(place);
    }

    // A client that connects and never speaks is let go after a moment; more of them at once
    // than the program has descriptors to spare neither use those up nor keep a later start out.
    void silentClientsDoNotKeepALaterStartOut()
    {
        QTemporaryDir home;
        const QString folder = QDir(home.path()).filePath(QStringLiteral("corvale"));
        app::Program first(home.path(), fixture, {QStringLiteral("first")});
        QVERIFY2(first.waitForLog("corvale-test: shown first"), first.talk().constData());
        const QString socket = QDir(app::Program::runtimeFolder(home.path())).filePath(socketName(folder));

        const int lone = connectSilently(socket);
        QVERIFY(lone >= 0);
        QVERIFY2(closedByPeer(lone, 10000), "a client that never speaks is kept");
        ::close(lone);

        // The program's limit, whatever this machine's is, leaves room for 64 more descriptors.
        const pid_t pid = pid_t(first.pid());
        rlimit usual = {};
        QVERIFY(::prlimit(pid, RLIMIT_NOFILE, nullptr, &usual) == 0);
        const rlimit tight = {rlim_t(openDescriptors(pid) + 64), usual.rlim_max};
        QVERIFY(::prlimit(pid, RLIMIT_NOFILE, &tight, nullptr) == 0);
        std::vector<int> crowd;
        auto closeCrowd = qScopeGuard([&] {
            for (const int fd : crowd)
                ::close(fd);
        });
        for (int i = 0; i < 200; ++i) {
            const int fd = connectSilently(socket);
            QVERIFY2(fd >= 0, qPrintable(QStringLiteral("connection %1: %2").arg(i).arg(qt_error_string(errno))));
            crowd.push_back(fd);
        }
        QVERIFY(handsOver(home.path(), first));
        QVERIFY2(!first.out().contains("stopped listening"), first.talk().constData());
        QVERIFY(::prlimit(pid, RLIMIT_NOFILE, &usual, nullptr) == 0);
        QVERIFY(endsWhenAsked(first));
    }

    // The program runs out of descriptors just as a client connects, which ends Qt's listening
    // for good: the program listens again, and a later start is handed over.
    void listenerComesBackAfterTheDescriptorLimit()
    {
        QTemporaryDir home;
        const QString folder = QDir(home.path()).filePath(QStringLiteral("corvale"));
        app::Program first(home.path(), fixture, {QStringLiteral("first")});
        QVERIFY2(first.waitForLog("corvale-test: shown first"), first.talk().constData());
        const QString socket = QDir(app::Program::runtimeFolder(home.path())).filePath(socketName(folder));
        const pid_t pid = pid_t(first.pid());

        rlimit usual = {};
        QVERIFY(::prlimit(pid, RLIMIT_NOFILE, nullptr, &usual) == 0);
        const auto open =
            QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        QVERIFY(!open.isEmpty());
        // Room for one more descriptor, at most.
        const rlimit tight = {rlim_t(open.size() + 1), usual.rlim_max};
        QVERIFY(::prlimit(pid, RLIMIT_NOFILE, &tight, nullptr) == 0);
        std::vector<int> clients;
        auto closeClients = qScopeGuard([&] {
            for (const int fd : clients)
                ::close(fd);
        });
        for (int i = 0; i < 4; ++i) {
            const int fd = connectSilently(socket);
            if (fd >= 0)
                clients.push_back(fd);
        }
        QVERIFY2(first.waitForLog("stopped listening for later starts of the program: listening again"),
                 first.talk().constData());
        QVERIFY(::prlimit(pid, RLIMIT_NOFILE, &usual, nullptr) == 0);
        QVERIFY2(first.waitForLog("listening for later starts of the program again"), first.talk().constData());

        QVERIFY(handsOver(home.path(), first));
        QVERIFY(endsWhenAsked(first));
    }

    // Something that no copy of the program makes stands where the lock file goes: an empty
    // folder, a named pipe (which a start that opened it would wait on for ever), a link to
    // nowhere. It names no running copy: the start takes its place, says so, and answers the
    // start after it.
    void whatStandsWhereTheLockGoesIsTakenOver_data()
    {
        QTest::addColumn<QString>("thing");
        QTest::addColumn<QString>("said");
        QTest::newRow("an empty folder") << "folder"
                                         << "corvale.lock is a folder, not a lock file: taking its place";
        QTest::newRow("a named pipe") << "pipe"
                                      << "corvale.lock is not a plain file, not a lock file: taking its place";
        QTest::newRow("a link to nowhere") << "link"
                                           << "corvale.lock is a link, not a lock file: taking its place";
    }
    void whatStandsWhereTheLockGoesIsTakenOver()
    {
        QFETCH(QString, thing);
        QFETCH(QString, said);
        QTemporaryDir home;
        const QString folder = QDir(home.path()).filePath(QStringLiteral("corvale"));
        QVERIFY(QDir().mkpath(folder));
        const QString lock = QDir(folder).filePath(QStringLiteral("corvale.lock"));
        const QByteArray path = QFile::encodeName(lock);
        if (thing == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(lock));
        else if (thing == QLatin1String("pipe"))
            QVERIFY(::mkfifo(path.constData(), 0600) == 0);
        else
            QVERIFY(QFile::link(QDir(home.path()).filePath(QStringLiteral("nowhere")), lock));

        app::Program program(home.path(), fixture, {QStringLiteral("mine")});
        QVERIFY2(program.waitForLog("corvale-test: shown mine"), program.talk().constData());
        QVERIFY2(program.out().contains(said.toUtf8()), program.talk().constData());
        QVERIFY(handsOver(home.path(), program));
        QVERIFY(endsWhenAsked(program));
        QVERIFY(!QFileInfo(lock).isSymbolicLink() && !QFileInfo::exists(lock));
        QVERIFY2(program.qtWarnings().isEmpty(), program.qtWarnings().join('\n').constData());
    }

    // A folder with something in it where the lock file goes may hold what the user keeps: it is
    // not removed, and the start says plainly what is in the way and ends with 1, touching
    // nothing. Once the user moved it away, the program runs.
    void folderWithThingsInItWhereTheLockGoesIsSaid()
    {
        QTemporaryDir home;
        const QString folder = QDir(home.path()).filePath(QStringLiteral("corvale"));
        const QString lock = QDir(folder).filePath(QStringLiteral("corvale.lock"));
        QVERIFY(QDir().mkpath(lock));
        {
            QFile kept(QDir(lock).filePath(QStringLiteral("notes")));
            QVERIFY(kept.open(QIODevice::WriteOnly));
            kept.write("mine\n");
        }
        const QStringList before = folderState(folder);

        app::Program blocked(home.path(), fixture, {QStringLiteral("blocked")});
        QVERIFY2(blocked.waitForEnd(), blocked.talk().constData());
        QCOMPARE(blocked.exitCode(), 1);
        QCOMPARE(QString::fromUtf8(blocked.err()),
                 QStringLiteral("corvale: cannot start: %1 is a folder with things in it, where the program keeps "
                                "its lock file: move it away and start again\n")
                     .arg(lock));
        QVERIFY2(!blocked.out().contains("corvale-test"), blocked.talk().constData());
        QCOMPARE(folderState(folder).join(u'|'), before.join(u'|'));
        QCOMPARE(fileText(QDir(lock).filePath(QStringLiteral("notes"))), QByteArray("mine\n"));

        QVERIFY(QDir().rename(lock, QDir(home.path()).filePath(QStringLiteral("moved away"))));
        app::Program program(home.path(), fixture, {QStringLiteral("mine")});
        QVERIFY2(program.waitForLog("corvale-test: shown mine"), program.talk().constData());
        QVERIFY(handsOver(home.path(), program));
        QVERIFY(endsWhenAsked(program));
    }

    // The user's runtime folder is the account's own but cannot be written to: the socket goes
    // into the data folder, as when there is no runtime folder, and a later start is handed
    // over. (The permissions say so; for root, the folder is mounted read-only as well.)
    void readOnlyRuntimeFolderLeavesTheSocketToTheDataFolder()
    {
        QTemporaryDir home;
        const QString folder = QDir(home.path()).filePath(QStringLiteral("corvale"));
        const QString runtime = QDir(home.path()).filePath(QStringLiteral("read-only runtime"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QDir().mkpath(runtime));
        QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::ExeOwner));
        auto restore = qScopeGuard(
            [&] { QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
        const auto readOnly = mountedReadOnly(QFile::encodeName(runtime));
        const auto inRuntime = [runtime](QProcessEnvironment &env) {
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        };
        {
            QProcess probe;
            probe.setChildProcessModifier(readOnly);
            probe.start(QStringLiteral("touch"), {QDir(runtime).filePath(QStringLiteral("probe"))});
            QVERIFY(probe.waitForFinished(10000));
            QVERIFY2(probe.exitCode() != 0 && probe.exitCode() != 97,
                     "the runtime folder can be written to: this test shows nothing");
        }

        app::Program first(home.path(), fixture, {QStringLiteral("first")}, readOnly, inRuntime);
        QVERIFY2(first.waitForLog("corvale-test: shown first"), first.talk().constData());
        QVERIFY2(QFileInfo(QDir(folder).filePath(socketName(folder))).exists(), first.talk().constData());
        QVERIFY2(!first.out().contains("cannot listen"), first.talk().constData());

        app::Program later(home.path(), {}, {}, readOnly, inRuntime);
        QVERIFY2(later.waitForEnd(), later.talk().constData());
        QCOMPARE(later.exitCode(), 0);
        QCOMPARE(later.err(), handedOver);
        QVERIFY2(first.waitForLog("the program was started again: showing its window"), first.talk().constData());
        QVERIFY(endsWhenAsked(first));
    }

    // A cleaner of the runtime folder removes the running copy's socket, or the folder with it:
    // the copy notices, makes its socket again where a later start looks for it, and the later
    // start is handed over; so again after a second clean.
    void socketRemovedUnderARunningCopyIsMadeAgain_data()
    {
        QTest::addColumn<bool>("wholeFolder");
        QTest::newRow("the socket's file") << false;
        QTest::newRow("the runtime folder with it") << true;
    }
    void socketRemovedUnderARunningCopyIsMadeAgain()
    {
        QFETCH(bool, wholeFolder);
        QTemporaryDir home;
        const QString folder = QDir(home.path()).filePath(QStringLiteral("corvale"));
        const QString runtime = app::Program::runtimeFolder(home.path());
        app::Program first(home.path(), fixture, {QStringLiteral("first")});
        QVERIFY2(first.waitForLog("corvale-test: shown first"), first.talk().constData());
        const QString socket = QDir(runtime).filePath(socketName(folder));
        QVERIFY(QFileInfo::exists(socket));

        for (int clean = 1; clean <= 2; ++clean) {
            const qsizetype again = first.out().count("listening for later starts of the program again");
            if (wholeFolder)
                QVERIFY(QDir(runtime).removeRecursively());
            else
                QVERIFY(QFile::remove(socket));
            QVERIFY2(
                waitUntil([&] { return first.out().count("listening for later starts of the program again") > again; }),
                first.talk().constData());
            if (!wholeFolder)
                QVERIFY(QFileInfo::exists(socket));
            QVERIFY2(handsOver(home.path(), first), qPrintable(QStringLiteral("after clean %1").arg(clean)));
        }
        QVERIFY2(first.out().contains(QStringLiteral("the socket for later starts of the program is gone from %1: "
                                                     "making it again")
                                          .arg(socket)
                                          .toUtf8()),
                 first.talk().constData());
        QVERIFY(endsWhenAsked(first));
    }

    // A data folder so deep that the socket's path does not fit a local socket's address, with
    // the runtime folder as deep: the warning names that cause for each place it passed over.
    // The program runs; a later start cannot reach it, as the warning says.
    void socketPathTooLongIsSaid()
    {
        QTemporaryDir top;
        const QString home = QDir(top.path()).filePath(QString(100, u'd'));
        const QString folder = QDir(home).filePath(QStringLiteral("corvale"));
        const QString runtime = app::Program::runtimeFolder(home);
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QDir().mkpath(runtime));
        auto tooLong = [&](const QString &place) {
            const qsizetype length = QFile::encodeName(QDir(place).filePath(socketName(folder))).size();
            return QStringLiteral("the socket's path in %1 would be %2 bytes long, and a local socket's address "
                                  "holds at most 107")
                .arg(place)
                .arg(length)
                .toUtf8();
        };

        app::Program first(home, fixture, {QStringLiteral("deep")});
        QVERIFY2(first.waitForLog("corvale-test: shown deep"), first.talk().constData());
        QVERIFY2(first.out().contains("no folder can hold the socket for later starts ("), first.talk().constData());
        QVERIFY2(first.out().contains(tooLong(runtime)), first.talk().constData());
        QVERIFY2(first.out().contains(tooLong(folder)), first.talk().constData());
        QVERIFY2(!first.out().contains("not a folder of this account's own"), first.talk().constData());

        app::Program later(home);
        QVERIFY2(later.waitForEnd(), later.talk().constData());
        QCOMPARE(later.exitCode(), 1);
        QCOMPARE(later.err(), QByteArray("corvale: already running\n"));
        QVERIFY(endsWhenAsked(first));
    }

    // A copy killed in the middle of a save leaves its temporary file: the next copy to run removes
    // those of the stored files, and nothing else.
    void leftoversOfAnInterruptedSaveGo()
    {
        QTemporaryDir home;
        const QString folder = QDir(home.path()).filePath(QStringLiteral("corvale"));
        QVERIFY(QDir().mkpath(folder));
        const QStringList leftovers{QStringLiteral("stations.4242-1f3a9c.new"), QStringLiteral("stations.17-0.new"),
                                    QStringLiteral("players.99-ffffffffffffffff.new"),
                                    QStringLiteral("screen-order.5-ab.new")};
        const QStringList others{QStringLiteral("stations.new"), QStringLiteral("notes.12-ab.new"),
                                 QStringLiteral("stations.12-xyz.new"), QStringLiteral("stations.12-ab.new.txt")};
        for (const QString &name : leftovers + others) {
            QFile file(QDir(folder).filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("half a list\n");
        }
        app::Program program(home.path(), fixture, {QStringLiteral("mine")});
        QVERIFY2(program.waitForLog("corvale-test: shown mine"), program.talk().constData());
        for (const QString &name : leftovers)
            QVERIFY2(!QFile::exists(QDir(folder).filePath(name)), qPrintable(name));
        for (const QString &name : others)
            QVERIFY2(QFile::exists(QDir(folder).filePath(name)), qPrintable(name));
        QVERIFY2(program.out().contains("removed 4 temporary files that an interrupted save left"),
                 program.talk().constData());
        QVERIFY(endsWhenAsked(program));
    }
};

QTEST_GUILESS_MAIN(OneCopyTest)
#include "tst_one_copy.moc"
