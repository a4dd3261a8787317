#include "bluos/lsdp/pause.h"

#include <algorithm>
#include <limits>

namespace bluos {

Pause::Pause(const StopToken &stop)
{
    m_timer.setSingleShot(true);
    // Query times are promised as "not before": a coarse timer may fire a little early.
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { resumeNow(m_round); });
    m_woken = stop.stopped();
    // The timer is the context: a stop from another thread arrives through this thread's loop.
    if (stop.state())
        m_stopConnection =
            QObject::connect(stop.state(), &detail::StopState::stopRequested, &m_timer, [this] { wake(); });
}

Pause::~Pause()
{
    QObject::disconnect(m_stopConnection);
}

Pause::Awaiter Pause::until(std::chrono::milliseconds duration)
{
    ++m_round;
    m_waiting = {};
    if (std::exchange(m_woken, false)) {
        m_timer.stop();
        resumeLater();
    } else {
        const auto longest = std::chrono::milliseconds(std::numeric_limits<int>::max());
        m_timer.start(std::clamp(duration, std::chrono::milliseconds(0), longest));
    }
    return Awaiter{this};
}

Pause::Awaiter Pause::untilWoken()
{
    return until(std::chrono::milliseconds(std::numeric_limits<int>::max()));
}

void Pause::wake()
{
    if (!m_timer.isActive()) {
        // Nobody waits, or this wait's resumption is already on its way.
        m_woken = !m_waiting;
        return;
    }
    m_timer.stop();
    resumeLater();
}

void Pause::resumeLater()
{
    // With the timer as context, the resumption is dropped when the pause (and so the frame
    // holding it) is gone first.
    QMetaObject::invokeMethod(
        &m_timer, [this, round = m_round] { resumeNow(round); }, Qt::QueuedConnection);
}

void Pause::resumeNow(quint64 round)
{
    if (round != m_round || !m_waiting)
        return;
    std::exchange(m_waiting, {}).resume();
}

} // namespace bluos
