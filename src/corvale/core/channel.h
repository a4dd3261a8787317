// An unbounded channel of values into one thread's coroutines: the command channel.
#pragma once

#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QThread>

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <deque>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace corvale {

// Copies share one queue, so each holder of a copy can send. send() works from any
// thread, never blocks on the receiver and never fails: after close() it drops the value.
// Values arrive in the order of the send() calls, so FIFO for each sender.
//
// receive() is awaited by coroutines on the thread of the receiver context given at
// construction; they are resumed there through that object's event queue. Values sent
// before close() are still received; after them receive() gives nullopt. Deleting the
// receiver context closes the channel and wakes a waiting receive() at once.
template <typename T>
class Channel {
public:
    explicit Channel(QObject *receiverContext) : m_state(std::make_shared<State>())
    {
        Q_ASSERT(receiverContext);
        m_state->context = receiverContext;
        std::weak_ptr<State> weak = m_state;
        // Runs on the receiver thread, inside the context's destructor: no later wake-up
        // could reach a waiter, so wake them all now with the channel closed.
        QObject::connect(receiverContext, &QObject::destroyed, [weak] {
            if (const std::shared_ptr<State> state = weak.lock()) {
                std::vector<std::coroutine_handle<>> waiters;
                {
                    const QMutexLocker lock(&state->mutex);
                    state->closed = true;
                    state->context = nullptr;
                    waiters.assign(state->waiters.begin(), state->waiters.end());
                    state->waiters.clear();
                }
                for (std::coroutine_handle<> waiter : waiters)
                    waiter.resume();
            }
        });
    }

    void send(T value) const
    {
        const QMutexLocker lock(&m_state->mutex);
        if (m_state->closed)
            return;
        m_state->queue.push_back(std::move(value));
        scheduleWake(lock);
    }

    // Later sends are dropped; a waiting receive() wakes once the queue is empty.
    void close() const
    {
        const QMutexLocker lock(&m_state->mutex);
        if (m_state->closed)
            return;
        m_state->closed = true;
        scheduleWake(lock);
    }

    bool isClosed() const
    {
        const QMutexLocker lock(&m_state->mutex);
        return m_state->closed;
    }

    // The next value, or nullopt once the channel is closed and drained.
    QCoro::Task<std::optional<T>> receive() const { return receiveFrom(m_state); }

private:
    struct State {
        QMutex mutex;
        std::deque<T> queue;
        bool closed = false;
        bool wakePending = false;
        QObject *context = nullptr; // cleared on the receiver thread when it is destroyed
        std::deque<std::coroutine_handle<>> waiters;
    };

    // Waiters stay registered until the receiver thread resumes them, so a wake-up lost
    // with the context (its queued event is dropped) still leaves them to the destroyed
    // handler above. Called with the lock held: the context cannot die meanwhile, since
    // its destroyed handler takes the same lock.
    void scheduleWake(const QMutexLocker<QMutex> &) const
    {
        if (m_state->waiters.empty() || m_state->wakePending || !m_state->context)
            return;
        m_state->wakePending = true;
        std::weak_ptr<State> weak = m_state;
        QMetaObject::invokeMethod(
            m_state->context, [weak] { wake(weak); }, Qt::QueuedConnection);
    }

    static void wake(const std::weak_ptr<State> &weak)
    {
        const std::shared_ptr<State> state = weak.lock();
        if (!state)
            return;
        std::vector<std::coroutine_handle<>> ready;
        {
            const QMutexLocker lock(&state->mutex);
            state->wakePending = false;
            // One waiter per queued value, or all of them once closed.
            while (!state->waiters.empty() && (state->closed || ready.size() < state->queue.size())) {
                ready.push_back(state->waiters.front());
                state->waiters.pop_front();
            }
        }
        for (std::coroutine_handle<> waiter : ready)
            waiter.resume();
    }

    // Holds a plain pointer: the awaiting frame keeps the state alive, and a temporary
    // with a non-trivial destructor inside co_await is best avoided on GCC 12.
    struct Wait {
        State *state;
        bool await_ready() const noexcept { return false; }
        bool await_suspend(std::coroutine_handle<> waiter)
        {
            const QMutexLocker lock(&state->mutex);
            if (!state->queue.empty() || state->closed)
                return false;
            Q_ASSERT(!state->context || state->context->thread() == QThread::currentThread());
            state->waiters.push_back(waiter);
            return true;
        }
        void await_resume() const noexcept {}
    };

    static QCoro::Task<std::optional<T>> receiveFrom(std::shared_ptr<State> state)
    {
        while (true) {
            std::optional<T> value;
            bool closed = false;
            {
                const QMutexLocker lock(&state->mutex);
                if (!state->queue.empty()) {
                    value.emplace(std::move(state->queue.front()));
                    state->queue.pop_front();
                } else {
                    closed = state->closed;
                }
            }
            if (value || closed)
                co_return std::move(value);
            co_await Wait{state.get()};
        }
    }

    std::shared_ptr<State> m_state;
};

} // namespace corvale
