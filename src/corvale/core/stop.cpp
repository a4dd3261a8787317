#include "corvale/core/stop.h"

#include <QTimer>

#include <qcoro/qcorotimer.h>

namespace corvale {

QCoro::Task<bool> sleepFor(std::chrono::milliseconds duration, StopToken stop)
{
    if (stop.stopRequested())
        co_return false;
    QTimer timer;
    timer.setSingleShot(true);
    // Stopping fires the timer at once instead of leaving the await hanging.
    stop.onStop(&timer, [&timer] { timer.start(0); });
    timer.start(duration);
    co_await timer;
    co_return !stop.stopRequested();
}

} // namespace corvale
