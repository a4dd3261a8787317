// The command channel: any thread sends, the command loop receives on the core thread.
// A stand-in with the interface of the core thread's Channel<T>; it goes once that lands.
#pragma once

#include "corvale/core/command.h"

#include <QMetaObject>
#include <QMutex>
#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <deque>
#include <memory>
#include <optional>

namespace corvale {

namespace shim {

// Unbounded; send() never blocks and never fails (after close() it drops the value).
template <typename T>
class Channel {
public:
    explicit Channel(QObject *receiverContext) : m_state(std::make_shared<State>())
    {
        m_state->context = receiverContext;
    }

    void send(T value) const
    {
        std::coroutine_handle<> waiter;
        {
            QMutexLocker lock(&m_state->mutex);
            if (m_state->closed)
                return;
            m_state->queue.push_back(std::move(value));
            waiter = std::exchange(m_state->waiter, {});
        }
        wake(waiter);
    }

    void close() const
    {
        std::coroutine_handle<> waiter;
        {
            QMutexLocker lock(&m_state->mutex);
            m_state->closed = true;
            waiter = std::exchange(m_state->waiter, {});
        }
        wake(waiter);
    }

    // The next value, or none once the channel is closed and drained. One receiver at a time.
    QCoro::Task<std::optional<T>> receive() const { return receiveFrom(m_state); }

private:
    struct State {
        QMutex mutex;
        std::deque<T> queue;
        bool closed = false;
        QPointer<QObject> context;
        std::coroutine_handle<> waiter;
    };

    void wake(std::coroutine_handle<> waiter) const
    {
        if (!waiter)
            return;
        if (m_state->context)
            QMetaObject::invokeMethod(m_state->context, [waiter] { waiter.resume(); }, Qt::QueuedConnection);
    }

    struct Wait {
        State *state;
        bool await_ready() const noexcept { return false; }
        bool await_suspend(std::coroutine_handle<> handle)
        {
            QMutexLocker lock(&state->mutex);
            if (!state->queue.empty() || state->closed)
                return false;
            state->waiter = handle;
            return true;
        }
        void await_resume() const noexcept {}
    };

    static QCoro::Task<std::optional<T>> receiveFrom(std::shared_ptr<State> state)
    {
        while (true) {
            {
                QMutexLocker lock(&state->mutex);
                if (!state->queue.empty()) {
                    std::optional<T> value(std::move(state->queue.front()));
                    state->queue.pop_front();
                    co_return value;
                }
                if (state->closed)
                    co_return std::nullopt;
            }
            co_await Wait{state.get()};
        }
    }

    std::shared_ptr<State> m_state;
};

} // namespace shim

using CommandChannel = shim::Channel<Command>;

} // namespace corvale
