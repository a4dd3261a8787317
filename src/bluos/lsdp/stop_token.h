// Explicit stopping for long-lived coroutines, and a pause that a stop or a wake-up cuts short.
#pragma once

#include <QObject>
#include <QTimer>

#include <qcoro/qcorotimer.h>

#include <chrono>
#include <memory>

namespace bluos {

class StopNotifier : public QObject
{
    Q_OBJECT
public:
    bool stopped() const { return m_stopped; }
    void requestStop();

signals:
    // Emitted once, by the first requestStop().
    void stopRequested();

private:
    bool m_stopped = false;
};

// A shared stop flag: copies see the same flag, and any copy may raise it. Coroutines are never
// cancelled from outside; they look at their token after every wait and finish on their own.
// Tokens belong to one thread.
class StopToken
{
public:
    StopToken() : m_state(std::make_shared<StopNotifier>()) {}

    void requestStop() const { m_state->requestStop(); }
    bool stopRequested() const { return m_state->stopped(); }
    StopNotifier *notifier() const { return m_state.get(); }

private:
    std::shared_ptr<StopNotifier> m_state;
};

// A pause a coroutine awaits with `co_await pause.until(duration)`. It ends at the deadline, at
// wake(), or when the token is stopped; a wake() or a stop while nobody waits ends the next wait
// at once. Keep it in the awaiting coroutine's frame.
class Pause
{
public:
    explicit Pause(const StopToken &stop);
    Pause(const Pause &) = delete;
    Pause &operator=(const Pause &) = delete;
    ~Pause();

    // Arms the pause; the result is meant to be awaited at once.
    QTimer *until(std::chrono::milliseconds duration);
    // A pause with no deadline of its own (until a wake-up or a stop).
    QTimer *untilWoken();
    void wake();

private:
    QTimer m_timer;
    bool m_woken = false;
    QMetaObject::Connection m_stopConnection;
};

} // namespace bluos
