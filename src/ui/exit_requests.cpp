#include "ui/exit_requests.h"

#include "log/log.h"

#include <QGuiApplication>
#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>
#endif

namespace corvale::ui {

namespace {
constexpr const char *target = "corvale_gui";
} // namespace

#ifdef Q_OS_UNIX

// POSIX: a terminal's Ctrl-C (SIGINT), a closed terminal or a logout (SIGHUP) and a shutdown or
// `kill` (SIGTERM) end a process at once by default, before any save. The handler may do almost
// nothing, so it writes the signal's number into a socket pair, and the event loop reads it
// there like any other event (the self-pipe pattern). The handlers stay in place while the
// program ends: a SIGHUP that follows a logout's SIGTERM must not cut the exit's save short.
// A SIGHUP or SIGINT that was ignored when the program started stays ignored: `nohup` and a
// shell's background job ask for exactly that, so that the program outlives its terminal.
namespace {

int signalPipe[2] = {-1, -1};
// What each watched signal did before the program took it, given back at the end; `installed`
// says which it took.
struct sigaction before[3] = {};
bool installed[3] = {};

void onSignal(int number)
{
    const int saved = errno;
    const char byte = char(number);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[0], &byte, 1);
    errno = saved;
}

constexpr int watchedSignals[] = {SIGTERM, SIGINT, SIGHUP};
static_assert(std::size(watchedSignals) == std::size(installed));

QString signalName(int number)
{
    switch (number) {
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    case SIGINT:
        return QStringLiteral("SIGINT");
    case SIGHUP:
        return QStringLiteral("SIGHUP");
    default:
        return QStringLiteral("signal %1").arg(number);
    }
}

} // namespace

ExitRequests::ExitRequests(std::function<void()> saveNow, QObject *parent)
    : QObject(parent), m_saveNow(std::move(saveNow))
{
    Q_ASSERT(signalPipe[0] < 0);
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) {
        CLOG_WARN(target, QStringLiteral("cannot watch for the end of the session: no socket pair"));
        signalPipe[0] = signalPipe[1] = -1;
        return;
    }
    // A flood of signals must never block the handler.
    ::fcntl(signalPipe[0], F_SETFL, ::fcntl(signalPipe[0], F_GETFL) | O_NONBLOCK);
    m_notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ExitRequests::readSignals);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(watchedSignals); ++i) {
        const int number = watchedSignals[i];
        installed[i] = false;
        if (::sigaction(number, nullptr, &before[i]) != 0)
            continue;
        // Whoever starts the program may have a shutdown's SIGTERM ignored by mistake; it is the
        // one request to end that is always heard.
        if (number != SIGTERM && before[i].sa_handler == SIG_IGN) {
            CLOG_DEBUG(
                target,
                QStringLiteral("%1 was ignored when the program started: it stays ignored").arg(signalName(number)));
            continue;
        }
        installed[i] = ::sigaction(number, &action, nullptr) == 0;
    }
}

ExitRequests::~ExitRequests()
{
    if (signalPipe[0] < 0)
        return;
    // Back to what they did before, so that a signal after this point ends the process as usual
    // (or is ignored, as it was at start).
    for (std::size_t i = 0; i < std::size(watchedSignals); ++i) {
        if (std::exchange(installed[i], false))
            ::sigaction(watchedSignals[i], &before[i], nullptr);
    }
    delete m_notifier;
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

void ExitRequests::readSignals()
{
    char bytes[16];
    const ssize_t count = ::read(signalPipe[1], bytes, sizeof bytes);
    if (count <= 0)
        return;
    CLOG_INFO(target, QStringLiteral("ending: asked to by %1").arg(signalName(int(bytes[0]))));
    Q_EMIT endRequested();
}

#else

// Windows has no such signals for a program with a window and no console. Its counterparts:
// the end of the session (logout, shutdown: WM_QUERYENDSESSION and WM_ENDSESSION), which Qt
// turns into QGuiApplication::commitDataRequest, and after which the system may end the process
// before the event loop returns, so the stored files are written right there; and a console's
// control events (Ctrl-C, closing the console), which a windowed program never receives. Ending
// the process from the task manager leaves no chance to save on any platform.
ExitRequests::ExitRequests(std::function<void()> saveNow, QObject *parent)
    : QObject(parent), m_saveNow(std::move(saveNow))
{
#ifndef QT_NO_SESSIONMANAGER
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, [this] {
        CLOG_INFO(target, QStringLiteral("the session ends: saving now"));
        if (m_saveNow)
            m_saveNow();
    });
#endif
}

ExitRequests::~ExitRequests() = default;

void ExitRequests::readSignals() {}

#endif

} // namespace corvale::ui
