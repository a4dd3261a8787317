// A pause that a coroutine awaits and that a stop or a wake-up cuts short.
#pragma once

#include "bluos/client/stop_token.h"

#include <QTimer>

#include <qcoro/qcorotimer.h>

#include <chrono>

namespace bluos {

// Awaited as `co_await pause.until(duration)`: it ends at the deadline, at wake(), or when the
// token stops; a wake-up or a stop while nobody waits ends the next wait at once. Keep it in
// the awaiting coroutine's frame, on that coroutine's thread.
class Pause
{
public:
    explicit Pause(const StopToken &stop);
    Pause(const Pause &) = delete;
    Pause &operator=(const Pause &) = delete;
    ~Pause();

    // Arms the pause; the result is meant to be awaited at once.
    QTimer *until(std::chrono::milliseconds duration);
    // A pause with no deadline of its own: until a wake-up or a stop.
    QTimer *untilWoken();
    void wake();

private:
    QTimer m_timer;
    bool m_woken = false;
    QMetaObject::Connection m_stopConnection;
};

} // namespace bluos
