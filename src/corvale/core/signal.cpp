#include "corvale/core/signal.h"

#include <QTimer>

namespace corvale {

namespace detail {
// One suspended wait: the first of the signals or the timer resumes it, later ones find it fired.
struct SignalWaiter {
    std::coroutine_handle<> handle;
    bool fired = false;
    int reason = waitTimedOut;
    std::unique_ptr<QTimer> timer;

    static void fire(const std::shared_ptr<SignalWaiter> &self, int why)
    {
        if (self->fired)
            return;
        self->fired = true;
        self->reason = why;
        if (self->timer)
            self->timer->stop();
        // Resumed from the event loop, never from inside raise(): the raiser keeps running to
        // its end first, and a frame that finished meanwhile is not touched.
        std::weak_ptr<SignalWaiter> weak = self;
        QTimer::singleShot(0, [weak] {
            if (const auto waiter = weak.lock())
                if (waiter->handle)
                    std::exchange(waiter->handle, {}).resume();
        });
    }
};
} // namespace detail

using detail::SignalWaiter;

void Signal::raise()
{
    const auto waiters = std::exchange(m_waiters, {});
    bool woke = false;
    for (const auto &[weak, index] : waiters)
        if (const auto waiter = weak.lock(); waiter && !waiter->fired) {
            SignalWaiter::fire(waiter, index);
            woke = true;
        }
    if (m_kind == Kind::Sticky || !woke)
        m_raised = true;
}

bool Signal::take()
{
    if (!m_raised)
        return false;
    if (m_kind == Kind::Latched)
        m_raised = false;
    return true;
}

void Signal::add(const std::shared_ptr<SignalWaiter> &waiter, int index)
{
    m_waiters.emplace_back(waiter, index);
}

namespace {
struct WaitAwaiter {
    std::shared_ptr<SignalWaiter> waiter;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) { waiter->handle = handle; }
    int await_resume() const noexcept { return waiter->reason; }
};
} // namespace

QCoro::Task<int> waitAny(std::vector<std::shared_ptr<Signal>> waitOn, std::optional<std::chrono::milliseconds> timeout)
{
    for (size_t i = 0; i < waitOn.size(); ++i)
        if (waitOn[i] && waitOn[i]->take())
            co_return int(i);
    auto waiter = std::make_shared<SignalWaiter>();
    for (size_t i = 0; i < waitOn.size(); ++i)
        if (waitOn[i])
            waitOn[i]->add(waiter, int(i));
    if (timeout) {
        waiter->timer = std::make_unique<QTimer>();
        waiter->timer->setSingleShot(true);
        waiter->timer->setTimerType(Qt::PreciseTimer);
        std::weak_ptr<SignalWaiter> weak = waiter;
        QObject::connect(waiter->timer.get(), &QTimer::timeout, [weak] {
            if (const auto w = weak.lock())
                SignalWaiter::fire(w, waitTimedOut);
        });
        waiter->timer->start(*timeout);
    }
    const int reason = co_await WaitAwaiter{waiter};
    // A latched signal that woke this wait has been taken by it: nothing stays raised.
    co_return reason;
}

QCoro::Task<int> waitFor(std::shared_ptr<Signal> signal, std::optional<std::chrono::milliseconds> timeout)
{
    std::vector<std::shared_ptr<Signal>> waitOn;
    waitOn.push_back(std::move(signal));
    return waitAny(std::move(waitOn), timeout);
}

QCoro::Task<int> waitFor(std::shared_ptr<Signal> first, std::shared_ptr<Signal> second,
                         std::optional<std::chrono::milliseconds> timeout)
{
    std::vector<std::shared_ptr<Signal>> waitOn;
    waitOn.push_back(std::move(first));
    waitOn.push_back(std::move(second));
    return waitAny(std::move(waitOn), timeout);
}

} // namespace corvale
