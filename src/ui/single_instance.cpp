#include "ui/single_instance.h"

#include "log/log.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <algorithm>

namespace corvale::ui {

namespace {

constexpr const char *target = "corvale_gui";

// What a later copy sends, and what the running one answers once its window is shown.
constexpr QByteArrayView showRequest = "show\n";
constexpr QByteArrayView shownAnswer = "shown\n";
// A request is one short line; a peer that sends more is not a copy of this program.
constexpr qint64 requestLimit = 64;

// The local socket's name: the same for every copy on one data folder and different between
// folders, so that copies with folders of their own (the tests' among them) never meet. On Unix
// the socket lives in the temporary folder; on Windows the name is a named pipe's.
QString socketNameFor(const QString &folder)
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
    QLockFile probe(
        QDir::temp().filePath(QStringLiteral("corvale-machine-%1.lock").arg(QCoreApplication::applicationPid())));
    qint64 pid = 0;
    QString host;
    QString name;
    if (!probe.tryLock(0) || !probe.getLockInfo(&pid, &host, &name))
        return {};
    return host;
}

// A lock whose owner ran on another machine: the folder is a roaming profile's, carried here
// with the lock a copy there left behind. QLockFile cannot tell whether a process elsewhere
// lives, and keeps such a lock for ever; no copy on this machine holds it (this one would have
// answered), so it is taken over.
bool heldElsewhere(const QLockFile &lock)
{
    qint64 pid = 0;
    QString host;
    QString name;
    if (!lock.getLockInfo(&pid, &host, &name) || host.isEmpty())
        return false;
    const QString here = thisMachine();
    return !here.isEmpty() && host.compare(here, Qt::CaseInsensitive) != 0;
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
    m_socketName = socketNameFor(m_folder);
    m_lock = std::make_unique<QLockFile>(QDir(m_folder).filePath(QStringLiteral("corvale.lock")));
    // The lock lasts as long as the copy runs, however long that is: it is stale only when the
    // process that took it is gone, never by age.
    m_lock->setStaleLockTime(std::chrono::milliseconds::zero());

    const QDeadlineTimer deadline(limit);
    for (;;) {
        // The running copy is asked first: its answer is surer than the lock's guess whether
        // its owner still lives.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline.remainingTimeAsDuration());
        if (askRunningCopy(std::min(std::chrono::milliseconds(1000), left)))
            return Claim::HandedOver;
        if (m_lock->tryLock(0)) {
            listen();
            return Claim::First;
        }
        if (m_lock->error() == QLockFile::LockFailedError && heldElsewhere(*m_lock)) {
            CLOG_WARN(target,
                      QStringLiteral("%1 was left by a copy of the program on another machine: taking it over")
                          .arg(QDir::toNativeSeparators(m_lock->fileName())));
            if (m_lock->removeStaleLockFile() && !deadline.hasExpired())
                continue;
        }
        if (m_lock->error() != QLockFile::LockFailedError) {
            CLOG_WARN(target,
                      QStringLiteral("cannot lock %1, so another copy of the program would go unnoticed")
                          .arg(QDir::toNativeSeparators(m_lock->fileName())));
            m_lock.reset();
            return Claim::First;
        }
        // Held by a copy that is starting (it listens right after it locks) or ending (it lets
        // go once its files are written): look again shortly.
        if (deadline.hasExpired())
            return Claim::Unreachable;
        QThread::msleep(50);
    }
}

bool SingleInstance::askRunningCopy(std::chrono::milliseconds limit)
{
    const QDeadlineTimer deadline(limit);
    QLocalSocket socket;
    socket.connectToServer(m_socketName);
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return false;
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
    Listener(const QString &name, SingleInstance *owner) : m_name(name), m_owner(owner) {}

    bool listen()
    {
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        // Called while the lock is held, so a socket of this name is one that a copy that died
        // left behind.
        QLocalServer::removeServer(m_name);
        if (!m_server->listen(m_name))
            return false;
        connect(m_server, &QLocalServer::newConnection, this, &Listener::accept);
        return true;
    }

private:
    void accept()
    {
        while (QLocalSocket *peer = m_server->nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] { read(peer); });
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

    static void drop(QLocalSocket *peer)
    {
        peer->abort();
        peer->deleteLater();
    }

    const QString m_name;
    SingleInstance *const m_owner;
    QLocalServer *m_server = nullptr;
};

void SingleInstance::listen()
{
    m_thread = std::make_unique<QThread>();
    m_thread->setObjectName(QStringLiteral("corvale-instance"));
    auto *listener = new Listener(m_socketName, this);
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
