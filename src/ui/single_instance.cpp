#include "ui/single_instance.h"

#include "log/log.h"
#include "ui/single_instance_platform.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <utility>

namespace corvale::ui {

namespace {

using instanceplatform::PeerRole;
using instanceplatform::ProcessKind;

constexpr const char *target = "corvale_gui";

// What a later copy sends, and what the running one answers once its window is shown.
constexpr QByteArrayView showRequest = "show\n";
constexpr QByteArrayView shownAnswer = "shown\n";
// A request is one short line; a peer that sends more is not a copy of this program.
constexpr qint64 requestLimit = 64;
// A later start says what it wants as soon as it is connected: a peer still silent after this
// long is not one, and is let go.
constexpr std::chrono::milliseconds peerTime{2000};
// Connections heard at once; a further one takes the place of the oldest, so that clients that
// never speak can neither use up the program's descriptors nor crowd out a later start.
constexpr qsizetype peerLimit = 8;
// How often the listener looks whether it still listens: Qt stops listening for good when
// accepting a connection fails (at the descriptor limit), and tells nobody.
constexpr std::chrono::milliseconds listenCheck{1000};
// A copy that has just made its lock file writes its name into it a moment later.
constexpr std::chrono::milliseconds namingTime{500};

// The local socket's name: the same for every copy on one data folder and different between
// folders, so that copies with folders of their own (the tests' among them) never meet.
QString socketBaseName(const QString &folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    const QByteArray key = (canonical.isEmpty() ? QDir(folder).absolutePath() : canonical).toUtf8();
    const QByteArray digest = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(24);
    return QStringLiteral("corvale-") + QString::fromLatin1(digest);
}

// This machine's name as QLockFile writes it into a lock, read back from a lock of its own in
// the temporary folder, so that the comparison holds whatever call Qt takes it from.
QString thisMachine()
{
    static const QString name = [] {
        QLockFile probe(
            QDir::temp().filePath(QStringLiteral("corvale-machine-%1.lock").arg(QCoreApplication::applicationPid())));
        qint64 pid = 0;
        QString host;
        QString program;
        if (!probe.tryLock(0) || !probe.getLockInfo(&pid, &host, &program))
            return QString();
        return host;
    }();
    return name;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(4096) : QByteArray();
}

// Who holds a lock file, as far as the file says.
enum class Holder {
    // Nobody can be named: the file is empty or garbled (a power cut between its making and its
    // first write), or it is being written this moment.
    Unnamed,
    // A process on another machine: the folder is a roaming profile's, carried here with the
    // lock a copy there left behind. Whether that process lives cannot be told from here.
    Elsewhere,
    // No process of that id runs here.
    Gone,
    // A process that is not a copy of the program: its id was taken over by another program,
    // or another program holds the file.
    Other,
    // A copy of the program.
    Copy,
};

struct LockOwner {
    Holder holder = Holder::Unnamed;
    qint64 pid = 0;
};

LockOwner lockOwner(const QLockFile &lock)
{
    qint64 pid = 0;
    QString host;
    QString name;
    if (!lock.getLockInfo(&pid, &host, &name) || pid <= 0)
        return {};
    // This process holds no lock yet: a lock that names it was left by an earlier one of the same
    // id. (One from before the machine restarted, Qt itself takes over.)
    if (pid == QCoreApplication::applicationPid())
        return {Holder::Gone, pid};
    if (!host.isEmpty()) {
        const QString here = thisMachine();
        if (!here.isEmpty() && host.compare(here, Qt::CaseInsensitive) != 0)
            return {Holder::Elsewhere, pid};
    }
    switch (instanceplatform::processKind(pid)) {
    case ProcessKind::Gone:
        return {Holder::Gone, pid};
    case ProcessKind::Other:
        return {Holder::Other, pid};
    case ProcessKind::Copy:
        break;
    }
    return {Holder::Copy, pid};
}

// How a try to clear the lock file's place went.
enum class Removal {
    // Cleared: the lock can be taken.
    Done,
    // Not this time: another start is clearing it, or what is there changed since it was judged.
    NotNow,
    // It stays in the way whatever is tried: the program cannot start until the user clears it.
    Stuck,
};

// Takes a lock file from an owner that is no copy running here. Qt's own removal works only
// while no process holds the file's lock; here a process that does hold it is no copy of the
// program (one that took a dead copy's id, another program that locked the file), and is not
// waited for: the file is removed all the same, but only while it still says what it said when
// its owner was judged, so that a copy that took the folder meanwhile keeps it. A lock from
// another machine is only taken when nothing holds it: that copy may well live.
Removal takeOver(QLockFile &lock, const QByteArray &judged, bool evenWhenHeld)
{
    if (lock.removeStaleLockFile())
        return Removal::Done;
    if (!evenWhenHeld)
        return Removal::NotNow;
    // As Qt's removal does, one process at a time.
    QLockFile removing(lock.fileName() + QStringLiteral(".rmlock"));
    if (!removing.tryLock(0) || fileBytes(lock.fileName()) != judged)
        return Removal::NotNow;
    if (QFile::remove(lock.fileName()) || !QFileInfo::exists(lock.fileName()))
        return Removal::Done;
    return Removal::Stuck;
}

// What stands where the lock file goes when that is not a plain file: a copy of the program only
// ever makes a plain file there, so such a thing names no running copy. Empty for a plain file
// or nothing. It is told by its kind alone, never opened: a named pipe would keep the start
// waiting for a writer.
QString obstacleKind(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymbolicLink())
        return QStringLiteral("a link");
    if (!info.exists())
        return {};
    if (info.isDir())
        return QStringLiteral("a folder");
    if (!info.isFile())
        return QStringLiteral("not a plain file");
    return {};
}

// Clears what stands where the lock file goes while it is still of `kind`; `why` says what is
// in the way when it stays there. A folder is removed only while nothing is in it: what it holds
// may be the user's.
Removal removeObstacle(const QString &path, const QString &kind, QString *why)
{
    const QString shown = QDir::toNativeSeparators(path);
    QLockFile removing(path + QStringLiteral(".rmlock"));
    if (!removing.tryLock(0) || obstacleKind(path) != kind)
        return Removal::NotNow;
    const bool folder = kind == QLatin1String("a folder");
    if (folder && !QDir(path).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        *why = QStringLiteral("%1 is a folder with things in it, where the program keeps its lock file: move it "
                              "away and start again")
                   .arg(shown);
        return Removal::Stuck;
    }
    if ((folder ? QDir().rmdir(path) : QFile::remove(path)) || obstacleKind(path).isEmpty())
        return Removal::Done;
    *why = QStringLiteral("%1 is %2, where the program keeps its lock file, and cannot be removed: remove it and "
                          "start again")
               .arg(shown, kind);
    return Removal::Stuck;
}

void sayTakingOver(const QLockFile &lock, const LockOwner &owner)
{
    const QString file = QDir::toNativeSeparators(lock.fileName());
    switch (owner.holder) {
    case Holder::Unnamed:
        CLOG_WARN(target,
                  QStringLiteral("%1 does not name the copy of the program that made it: taking it over").arg(file));
        break;
    case Holder::Elsewhere:
        CLOG_WARN(target,
                  QStringLiteral("%1 was left by a copy of the program on another machine: taking it over").arg(file));
        break;
    case Holder::Gone:
        CLOG_WARN(target,
                  QStringLiteral("%1 was left by a copy of the program that has ended: taking it over").arg(file));
        break;
    case Holder::Other:
        CLOG_WARN(target,
                  QStringLiteral("%1 is held by process %2, which is not a copy of the program: taking it over")
                      .arg(file)
                      .arg(owner.pid));
        break;
    case Holder::Copy:
        break;
    }
}

} // namespace

SingleInstance::SingleInstance(const QString &folder, QObject *parent) : QObject(parent), m_folder(folder) {}

SingleInstance::~SingleInstance()
{
    stopAnswering();
    // QLockFile removes its file when it goes.
    m_lock.reset();
    // Only an empty folder is removed.
    if (m_madeFolder)
        QDir().rmdir(m_folder);
}

void SingleInstance::stopAnswering()
{
    if (!m_thread)
        return;
    m_thread->quit();
    m_thread->wait();
    m_thread.reset();
}

SingleInstance::Claim SingleInstance::claim(std::chrono::milliseconds limit)
{
    Q_ASSERT(!m_lock);
    if (m_folder.isEmpty())
        return Claim::First;
    m_madeFolder = !QFileInfo::exists(m_folder);
    if (!QDir().mkpath(m_folder)) {
        // Nothing can be saved there either, so a second copy could not write over this one.
        CLOG_WARN(target,
                  QStringLiteral("cannot make %1, so another copy of the program would go unnoticed")
                      .arg(QDir::toNativeSeparators(m_folder)));
        return Claim::First;
    }
    const instanceplatform::SocketPlace place = instanceplatform::localSocketPlace(m_folder, socketBaseName(m_folder));
    m_socketName = place.name;
    if (m_socketName.isEmpty())
        CLOG_WARN(target,
                  QStringLiteral("no folder can hold the socket for later starts (%1): a later start will say that "
                                 "the program is already running")
                      .arg(place.passedOver.join(QStringLiteral("; "))));
    const QString lockPath = QDir(m_folder).filePath(QStringLiteral("corvale.lock"));
    m_lock = std::make_unique<QLockFile>(lockPath);
    // The lock lasts as long as the copy runs, however long that is: it is stale only when its
    // owner is no running copy, never by age.
    m_lock->setStaleLockTime(std::chrono::milliseconds::zero());

    const QDeadlineTimer deadline(limit);
    // Since when the lock has named nobody.
    std::optional<QDeadlineTimer> unnamed;
    bool said = false;
    for (;;) {
        // Something else where the lock file goes is cleared before the lock is tried: no copy
        // made it, and Qt would open it to read who holds it.
        if (const QString kind = obstacleKind(lockPath); !kind.isEmpty()) {
            if (!std::exchange(said, true))
                CLOG_WARN(target,
                          QStringLiteral("%1 is %2, not a lock file: taking its place")
                              .arg(QDir::toNativeSeparators(lockPath), kind));
            switch (removeObstacle(lockPath, kind, &m_blockedBy)) {
            case Removal::Done:
                continue;
            case Removal::Stuck:
                m_lock.reset();
                return Claim::Blocked;
            case Removal::NotNow:
                break;
            }
            if (deadline.hasExpired())
                return Claim::Unreachable;
            QThread::msleep(50);
            continue;
        }
        // Only a copy that holds the lock may be asked to show its window: whoever answers
        // without it is not one.
        if (m_lock->tryLock(0)) {
            listen();
            return Claim::First;
        }
        if (m_lock->error() != QLockFile::LockFailedError) {
            CLOG_WARN(target,
                      QStringLiteral("cannot lock %1, so another copy of the program would go unnoticed")
                          .arg(QDir::toNativeSeparators(m_lock->fileName())));
            m_lock.reset();
            return Claim::First;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline.remainingTimeAsDuration());
        if (askRunningCopy(std::min(std::chrono::milliseconds(1000), left)))
            return Claim::HandedOver;

        const QByteArray judged = fileBytes(m_lock->fileName());
        const LockOwner owner = lockOwner(*m_lock);
        if (owner.holder != Holder::Unnamed)
            unnamed.reset();
        else if (!unnamed)
            unnamed.emplace(namingTime);
        // A running copy is waited for: it is starting (it listens right after it locks),
        // ending (it lets go once its files are written), or stopped.
        const bool stale = owner.holder != Holder::Copy && (owner.holder != Holder::Unnamed || unnamed->hasExpired());
        if (stale) {
            if (!std::exchange(said, true))
                sayTakingOver(*m_lock, owner);
            switch (takeOver(*m_lock, judged, owner.holder != Holder::Elsewhere)) {
            case Removal::Done:
                if (!deadline.hasExpired())
                    continue;
                break;
            case Removal::Stuck:
                m_blockedBy = QStringLiteral("%1 names no running copy of the program, and cannot be removed: "
                                             "remove it and start again")
                                  .arg(QDir::toNativeSeparators(lockPath));
                m_lock.reset();
                return Claim::Blocked;
            case Removal::NotNow:
                break;
            }
        }
        if (deadline.hasExpired())
            return Claim::Unreachable;
        QThread::msleep(50);
    }
}

bool SingleInstance::trusted(const QLocalSocket &socket)
{
    const auto peer = instanceplatform::peerOf(socket, PeerRole::Server);
    // A platform that gives no process id leaves the account to go by.
    if (peer && peer->sameUser && (peer->pid == 0 || instanceplatform::processKind(peer->pid) == ProcessKind::Copy))
        return true;
    if (std::exchange(m_distrustSaid, true))
        return false;
    const QString name = QDir::toNativeSeparators(m_socketName);
    if (!peer)
        CLOG_WARN(target, QStringLiteral("cannot tell who listens at %1: not asking it").arg(name));
    else if (!peer->sameUser)
        CLOG_WARN(target, QStringLiteral("a process of another account listens at %1: not asking it").arg(name));
    else
        CLOG_WARN(target,
                  QStringLiteral("process %1 listens at %2 but is not a copy of the program: not asking it")
                      .arg(peer->pid)
                      .arg(name));
    return false;
}

bool SingleInstance::askRunningCopy(std::chrono::milliseconds limit)
{
    if (m_socketName.isEmpty())
        return false;
    const QDeadlineTimer deadline(limit);
    QLocalSocket socket;
    socket.connectToServer(m_socketName);
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return false;
    if (!trusted(socket)) {
        socket.abort();
        return false;
    }
    socket.write(showRequest.data(), showRequest.size());
    if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
        return false;
    while (!socket.canReadLine()) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime())))
            return false;
    }
    return socket.readLine() == shownAnswer;
}

// Answers later starts on the thread it was moved to: a running copy whose window is still
// being made, or whose event loop is busy, still tells a later start that it is there.
class SingleInstance::Listener : public QObject {
public:
    Listener(const QString &folder, const QString &name, SingleInstance *owner)
        : m_folder(folder), m_name(name), m_owner(owner)
    {}

    bool listen()
    {
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, &Listener::accept);
        auto *check = new QTimer(this);
        check->setTimerType(Qt::VeryCoarseTimer);
        connect(check, &QTimer::timeout, this, &Listener::keepListening);
        check->start(listenCheck);
        m_lost = !open();
        return !m_lost;
    }

private:
    bool open()
    {
        // Called while the lock is held, so a socket of this name is one that a copy that died
        // left behind, or one that is not ours to keep.
        QLocalServer::removeServer(m_name);
        if (!m_server->listen(m_name))
            return false;
        m_identity = instanceplatform::socketIdentity(m_name);
        return true;
    }

    // Qt listens on a socket whose file was removed (a cleaner of the runtime folder) as if
    // nothing happened, and no later start can reach it any more: the file is looked at too, and
    // so is where a later start would look for it now (the runtime folder may have gone as a
    // whole, and come back).
    void keepListening()
    {
        const bool listening = m_server->isListening();
        const QString now = instanceplatform::localSocketPlace(m_folder, socketBaseName(m_folder)).name;
        const bool moved = !now.isEmpty() && now != m_name;
        if (listening && !moved && instanceplatform::socketIdentity(m_name) == m_identity)
            return;
        if (!std::exchange(m_lost, true)) {
            if (!listening)
                CLOG_WARN(target, QStringLiteral("stopped listening for later starts of the program: listening again"));
            else if (instanceplatform::socketIdentity(m_name) != m_identity)
                CLOG_WARN(target,
                          QStringLiteral("the socket for later starts of the program is gone from %1: "
                                         "making it again")
                              .arg(QDir::toNativeSeparators(m_name)));
            else
                CLOG_INFO(target,
                          QStringLiteral("later starts of the program look for it at %1 now: moving its "
                                         "socket there")
                              .arg(QDir::toNativeSeparators(now)));
        }
        // Closing removes what is at the old name, which the lock makes this copy's to remove.
        m_server->close();
        if (moved)
            m_name = now;
        if (open()) {
            m_lost = false;
            CLOG_INFO(target, QStringLiteral("listening for later starts of the program again"));
        }
    }

    void accept()
    {
        while (QLocalSocket *peer = m_server->nextPendingConnection()) {
            const auto who = instanceplatform::peerOf(*peer, PeerRole::Client);
            if (!who || !who->sameUser) {
                CLOG_DEBUG(target, QStringLiteral("a process of another account asked for the window: not answering"));
                drop(peer);
                continue;
            }
            if (m_peers.size() >= peerLimit)
                drop(m_peers.front());
            m_peers.append(peer);
            connect(peer, &QLocalSocket::disconnected, this, [this, peer] { forget(peer); });
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] { read(peer); });
            QTimer::singleShot(peerTime, peer, [this, peer] { drop(peer); });
        }
    }

    void read(QLocalSocket *peer)
    {
        if (!peer->canReadLine()) {
            if (peer->bytesAvailable() > requestLimit)
                drop(peer);
            return;
        }
        if (peer->readLine(requestLimit + 1) != showRequest) {
            drop(peer);
            return;
        }
        CLOG_INFO(target, QStringLiteral("the program was started again: showing its window"));
        // The window is the GUI thread's; it is shown as soon as that thread turns.
        // The owner outlives this thread; the call is dropped if it is gone when it would run.
        QMetaObject::invokeMethod(
            m_owner,
            [owner = m_owner] {
                if (owner->onShowRequested)
                    owner->onShowRequested();
            },
            Qt::QueuedConnection);
        peer->write(shownAnswer.data(), shownAnswer.size());
        peer->disconnectFromServer();
    }

    void forget(QLocalSocket *peer)
    {
        m_peers.removeOne(peer);
        peer->deleteLater();
    }

    void drop(QLocalSocket *peer)
    {
        m_peers.removeOne(peer);
        peer->abort();
        peer->deleteLater();
    }

    const QString m_folder;
    QString m_name;
    SingleInstance *const m_owner;
    QLocalServer *m_server = nullptr;
    // What stood at the socket's name when it began to listen there (socketIdentity).
    QByteArray m_identity;
    // The connections being heard, oldest first.
    QList<QLocalSocket *> m_peers;
    // Not listening since the last look; said once until listening again.
    bool m_lost = false;
};

void SingleInstance::listen()
{
    if (m_socketName.isEmpty())
        return;
    m_thread = std::make_unique<QThread>();
    m_thread->setObjectName(QStringLiteral("corvale-instance"));
    auto *listener = new Listener(m_folder, m_socketName, this);
    listener->moveToThread(m_thread.get());
    connect(m_thread.get(), &QThread::finished, listener, &QObject::deleteLater);
    m_thread->start();
    bool listening = false;
    QMetaObject::invokeMethod(
        listener, [listener, &listening] { listening = listener->listen(); }, Qt::BlockingQueuedConnection);
    if (!listening)
        CLOG_WARN(target,
                  QStringLiteral("cannot listen for later starts of the program: a later start will "
                                 "say that it is already running"));
}

} // namespace corvale::ui
