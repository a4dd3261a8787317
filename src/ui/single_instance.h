// One running copy of the program per data folder. Each copy keeps its stored files in memory and
// writes them whole, so two copies on one folder would each write over what the other saved. The
// first copy holds a lock file in the folder and listens on a local socket named after it, in a
// folder only its account can write to (single_instance_platform.h), on a small thread of its own
// so that it answers even while its window is still being made; a later copy asks the running one
// to show its window and ends without touching the files. A lock that names no running copy is
// taken over, whatever stands in its place, and only a copy of the program under the same account
// is believed.
#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class QLocalSocket;
class QThread;

namespace corvale::ui {

class SingleInstance : public QObject {
    Q_OBJECT

public:
    enum class Claim {
        // This copy runs: it holds the folder (or there is no folder to hold).
        First,
        // Another copy runs and was asked to show its window: this one ends, with exit code 0.
        HandedOver,
        // A running copy holds the folder but did not answer (it is ending, or stopped): this one
        // ends with exit code 1.
        Unreachable,
        // Something that is no lock stands where the lock file goes and cannot be cleared (a
        // folder with things in it, one that cannot be removed): this one ends with exit code 1,
        // saying what is in the way (blockedBy()).
        Blocked,
    };

    // For the data folder `folder`; an empty folder claims nothing and is always First.
    explicit SingleInstance(const QString &folder, QObject *parent = nullptr);
    // Stops answering and lets go of the folder: the lock file is removed.
    ~SingleInstance() override;
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // Finds out whether this copy may run, waiting at most `limit` for a copy that starts at the
    // same moment to answer. Called once, before the window is made; a lock that names no
    // running copy (an empty or garbled one, or one of a copy that died) is taken over. As
    // First, this copy answers later starts from then on.
    Claim claim(std::chrono::milliseconds limit = std::chrono::seconds(3));

    // What keeps a Blocked start from running, for the user to clear.
    QString blockedBy() const { return m_blockedBy; }

    // Called once the program has begun to end: a later start from then on is not told that a
    // window will show, but waits for the lock and then runs. The lock is kept until destruction,
    // after the stored files are written.
    void stopAnswering();

    // What a later start asks this copy to do: bring its window to the front. Runs on the GUI
    // thread.
    std::function<void()> onShowRequested;

private:
    class Listener;

    bool askRunningCopy(std::chrono::milliseconds limit);
    // Whether the process that listens at the other end of `socket` is a copy of the program of
    // this account; says once why not.
    bool trusted(const QLocalSocket &socket);
    void listen();

    const QString m_folder;
    QString m_socketName;
    std::unique_ptr<QLockFile> m_lock;
    // The thread the listener answers on; the listener lives there and dies with it.
    std::unique_ptr<QThread> m_thread;
    // This copy made the folder for its lock, and takes it away again when nothing else came.
    bool m_madeFolder = false;
    // Whoever listens without being a copy has been warned about.
    bool m_distrustSaid = false;
    QString m_blockedBy;
};

} // namespace corvale::ui
