#include "bluos/lsdp/pause.h"

#include <algorithm>
#include <limits>

namespace bluos {

Pause::Pause(const StopToken &stop)
{
    m_timer.setSingleShot(true);
    // Query times are promised as "not before": a coarse timer may fire a little early.
    m_timer.setTimerType(Qt::PreciseTimer);
    m_woken = stop.stopped();
    // The timer is the context: a stop from another thread arrives through this thread's loop.
    if (stop.state())
        m_stopConnection = QObject::connect(stop.state(), &detail::StopState::stopRequested, &m_timer, [this] { wake(); });
}

Pause::~Pause()
{
    QObject::disconnect(m_stopConnection);
}

QTimer *Pause::until(std::chrono::milliseconds duration)
{
    // An idle timer would make the await return at once, so even "now" is a started timer.
    const auto longest = std::chrono::milliseconds(std::numeric_limits<int>::max());
    m_timer.start(m_woken ? std::chrono::milliseconds(0) : std::clamp(duration, std::chrono::milliseconds(0), longest));
    m_woken = false;
    return &m_timer;
}

QTimer *Pause::untilWoken()
{
    return until(std::chrono::milliseconds(std::numeric_limits<int>::max()));
}

void Pause::wake()
{
    if (m_timer.isActive())
        m_timer.start(0);
    else
        m_woken = true;
}

} // namespace bluos
