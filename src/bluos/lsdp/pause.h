// A pause that a coroutine awaits and that a stop or a wake-up cuts short.
#pragma once

#include "bluos/client/stop_token.h"

#include <QTimer>

#include <chrono>
#include <coroutine>

namespace bluos {

// Awaited as `co_await pause.until(duration)`: it ends at the deadline, at wake(), or when the
// token stops; a wake-up or a stop while nobody waits ends the next wait at once. Keep it in
// the awaiting coroutine's frame, on that coroutine's thread.
//
// The coroutine always resumes from the event loop, never inside wake() or stop(). A wake-up or
// a stop resumes it through a posted event rather than a timer, so that a thread on its way out,
// which runs its posted events but no more timers, still lets the woken coroutine finish.
class Pause {
public:
    explicit Pause(const StopToken &stop);
    Pause(const Pause &) = delete;
    Pause &operator=(const Pause &) = delete;
    ~Pause();

    struct Awaiter {
        Pause *pause;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { pause->m_waiting = handle; }
        void await_resume() const noexcept {}
    };

    // Arms the pause; the result is meant to be awaited at once.
    Awaiter until(std::chrono::milliseconds duration);
    // A pause with no deadline of its own: until a wake-up or a stop.
    Awaiter untilWoken();
    void wake();

private:
    // Resumes the wait of this round, if it is still waiting, from a posted event.
    void resumeLater();
    void resumeNow(quint64 round);

    QTimer m_timer;
    std::coroutine_handle<> m_waiting;
    // Counts the waits, so that a late resumption meant for an earlier one is dropped.
    quint64 m_round = 0;
    bool m_woken = false;
    QMetaObject::Connection m_stopConnection;
};

} // namespace bluos
