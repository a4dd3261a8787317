// A stretch of the program's own running, as the window benches give it between their steps.
#pragma once

#include <QEventLoop>
#include <QTimer>

#include <chrono>

namespace bench {

// Runs an event loop for `duration`, sleeping between events: what the window and the core do
// meanwhile goes on as in the running program.
inline void spin(std::chrono::milliseconds duration)
{
    QEventLoop loop;
    QTimer::singleShot(duration, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace bench
