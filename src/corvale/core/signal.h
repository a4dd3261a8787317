// Small wake-up signals for the core's coroutines, all on the core thread.
#pragma once

#include <qcoro/qcorotask.h>

#include <chrono>
#include <coroutine>
#include <memory>
#include <optional>
#include <vector>

namespace corvale {

namespace detail {
struct SignalWaiter;
}
class Signal;
QCoro::Task<int> waitAny(std::vector<std::shared_ptr<Signal>> waitOn, std::optional<std::chrono::milliseconds> timeout);

// A signal that coroutines await. Sticky: once raised it stays raised (a retirement, the
// end of a lane turn). Latched: a raise with nobody waiting is kept for the next wait, which
// consumes it, so a raise is never lost between a check and the start of a wait.
// Used on one thread only; waiters are resumed through that thread's event loop.
// QCoro has no counterpart: its signal awaiter waits for one Qt signal of one object, keeps no
// raise for a later wait, and cannot wait for the first of several.
class Signal {
public:
    enum class Kind { Sticky, Latched };
    explicit Signal(Kind kind = Kind::Sticky) : m_kind(kind) {}
    Signal(const Signal &) = delete;
    Signal &operator=(const Signal &) = delete;

    void raise();
    bool raised() const { return m_raised; }

private:
    friend struct detail::SignalWaiter;
    friend QCoro::Task<int> waitAny(std::vector<std::shared_ptr<Signal>> waitOn,
                                    std::optional<std::chrono::milliseconds> timeout);
    // True when the raise is there to be taken (consumed for a latched signal).
    bool take();
    void add(const std::shared_ptr<detail::SignalWaiter> &waiter, int index);

    Kind m_kind;
    bool m_raised = false;
    std::vector<std::pair<std::weak_ptr<detail::SignalWaiter>, int>> m_waiters;
};

// What ended a wait of waitAny: the time ran out (-1) or the signal at that index was raised.
inline constexpr int waitTimedOut = -1;

// Waits until one of the signals is raised or `timeout` passes (none: no time limit).
// Gives the index of the signal, or waitTimedOut.
QCoro::Task<int> waitAny(std::vector<std::shared_ptr<Signal>> waitOn, std::optional<std::chrono::milliseconds> timeout);

// The same for one or two signals (a braced list inside co_await trips GCC 12).
QCoro::Task<int> waitFor(std::shared_ptr<Signal> signal, std::optional<std::chrono::milliseconds> timeout);
QCoro::Task<int> waitFor(std::shared_ptr<Signal> first, std::shared_ptr<Signal> second,
                         std::optional<std::chrono::milliseconds> timeout);

} // namespace corvale
