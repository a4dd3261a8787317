// The real program as a process of its own: its own data folder, the offscreen platform, a
// network namespace in which its discovery broadcasts cannot leave this machine, and its log read
// as it comes.
#pragma once

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include <functional>
#include <memory>
#include <signal.h>
#include <unistd.h>

namespace app {

// What the file at `path` holds, "<missing>" when it cannot be read.
inline QByteArray fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Whether this machine lets a process into a network namespace of its own.
inline bool canIsolate()
{
    QProcess p;
    p.start(QStringLiteral("unshare"),
            {geteuid() == 0 ? QStringLiteral("-n") : QStringLiteral("-rn"), QStringLiteral("true")});
    return p.waitForFinished(5000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

class Program {
public:
    // A run over the data in `dataHome` (XDG_DATA_HOME: the stored files are in its "corvale").
    // `rootQml` replaces the window when set; `words` reach it as the command line. `inChild`
    // runs in the new process before the program starts (what it may call is what a signal
    // handler may), as a shell's own preparations would; `environment` changes what the program
    // is given beyond the usual.
    Program(const QString &dataHome, const QString &rootQml = {}, const QStringList &words = {},
            const std::function<void()> &inChild = {},
            const std::function<void(QProcessEnvironment &)> &environment = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
        // Qt warns without one; the program keeps nothing there.
        const QString runtime = runtimeFolder(dataHome);
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("RUST_LOG"), QStringLiteral("corvale_gui=info,bluos=info,qt=info"));
        env.insert(QStringLiteral("NO_COLOR"), QStringLiteral("1"));
        if (!rootQml.isEmpty())
            env.insert(QStringLiteral("CORVALE_ROOT_QML"), rootQml);
        if (environment)
            environment(env);
        m_process.setProcessEnvironment(env);
        if (inChild)
            m_process.setChildProcessModifier(inChild);
        // unshare -n replaces itself with the program: the process is the program's own, and a
        // signal sent to it reaches the program.
        QStringList command{geteuid() == 0 ? QStringLiteral("-n") : QStringLiteral("-rn"),
                            QStringLiteral(CORVALE_BINARY)};
        command += words;
        m_process.start(QStringLiteral("unshare"), command);
    }
    ~Program()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    // Waits until the log holds `text`; false when the program ended or `ms` passed first.
    bool waitForLog(const QByteArray &text, int ms = 20000)
    {
        const QDeadlineTimer deadline(ms);
        while (!out().contains(text)) {
            if (m_process.state() == QProcess::NotRunning || deadline.hasExpired())
                return out().contains(text);
            m_process.waitForReadyRead(int(std::min<qint64>(200, deadline.remainingTime())));
        }
        return true;
    }
    void signal(int number) { ::kill(pid_t(m_process.processId()), number); }
    qint64 pid() const { return m_process.processId(); }
    // The folder it keeps its local socket in, as every Program is given one.
    static QString runtimeFolder(const QString &dataHome) { return QDir(dataHome).filePath(QStringLiteral("runtime")); }
    // Waits at most `ms` for the end; true when the program ended.
    bool waitForEnd(int ms = 20000)
    {
        const bool ended = m_process.state() == QProcess::NotRunning || m_process.waitForFinished(ms);
        out();
        return ended;
    }
    bool running() const { return m_process.state() != QProcess::NotRunning; }
    // The exit code of a program that ended by itself; -1 after a crash or a signal.
    int exitCode() const { return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1; }
    const QByteArray &out()
    {
        m_out += m_process.readAllStandardOutput();
        return m_out;
    }
    const QByteArray &err()
    {
        m_err += m_process.readAllStandardError();
        return m_err;
    }
    // Both streams, to explain a failure.
    QByteArray talk() { return out().right(3000) + "\n--- stderr ---\n" + err().right(2000); }
    // The log's warnings from Qt and from QML: a window with none is the only one accepted.
    // The offscreen platform's remarks that it keeps no window sizes and no stacking order are
    // not the window's.
    QByteArrayList qtWarnings()
    {
        QByteArrayList found;
        for (const QByteArray &line : out().split('\n')) {
            if (line.endsWith("This plugin does not support propagateSizeHints()")
                || line.endsWith("This plugin does not support raise()"))
                continue;
            if (line.startsWith(" WARN qt") || line.startsWith("ERROR qt"))
                found.append(line);
        }
        return found;
    }

private:
    QProcess m_process;
    QByteArray m_out;
    QByteArray m_err;
};

} // namespace app
