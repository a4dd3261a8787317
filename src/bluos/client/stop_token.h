// A stop signal for long-lived tasks: stopping aborts the task's request in flight and wakes
// its waits, so the coroutine runs to its end.
#pragma once

#include <QObject>
#include <atomic>
#include <memory>

namespace bluos {

namespace detail {
class StopState : public QObject {
    Q_OBJECT
public:
    std::atomic_bool stopped = false;
signals:
    void stopRequested();
};
} // namespace detail

class StopToken {
public:
    StopToken() = default;
    bool stopped() const { return m_state && m_state->stopped.load(); }
    // Null for a token that never stops.
    detail::StopState *state() const { return m_state.get(); }

private:
    friend class StopSource;
    explicit StopToken(std::shared_ptr<detail::StopState> state) : m_state(std::move(state)) {}
    std::shared_ptr<detail::StopState> m_state;
};

class StopSource {
public:
    StopSource() : m_state(std::make_shared<detail::StopState>()) {}
    StopToken token() const { return StopToken(m_state); }
    bool stopped() const { return m_state->stopped.load(); }
    // Safe from any thread; waiters on other threads are woken through their event loop.
    void stop()
    {
        if (!m_state->stopped.exchange(true))
            emit m_state->stopRequested();
    }

private:
    std::shared_ptr<detail::StopState> m_state;
};

} // namespace bluos
