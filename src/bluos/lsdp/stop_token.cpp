#include "bluos/lsdp/stop_token.h"

#include <algorithm>
#include <limits>

namespace bluos {

void StopNotifier::requestStop()
{
    if (m_stopped)
        return;
    m_stopped = true;
    emit stopRequested();
}

Pause::Pause(const StopToken &stop)
{
    m_timer.setSingleShot(true);
    // Query times are promised as "not before": a coarse timer may fire a little early.
    m_timer.setTimerType(Qt::PreciseTimer);
    m_woken = stop.stopRequested();
    m_stopConnection = QObject::connect(stop.notifier(), &StopNotifier::stopRequested, &m_timer,
                                        [this] { wake(); });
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
