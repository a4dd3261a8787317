// A one-shot object that a coroutine waits on. finish() may be called from inside any signal
// handler of the waiter's thread: the coroutine is resumed later from the event loop, never
// from inside that handler, and only once.
// QCoro's signal awaiter (qCoro(object, &Class::signal)) cannot stand in: it waits for one
// signal of one object and never resumes when that object goes first, losing the frame, while
// a Waiter ends on the first of its sources (a reply's end, a deadline, a stop) through a posted
// event, which the core thread still runs on its way out.
#pragma once

#include <QObject>
#include <coroutine>
#include <utility>

namespace bluos {

class Waiter : public QObject {
public:
    void finish()
    {
        if (m_finishing)
            return;
        m_finishing = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_done = true;
                if (auto waiter = std::exchange(m_waiter, {}))
                    waiter.resume();
            },
            Qt::QueuedConnection);
    }
    bool finishing() const { return m_finishing; }

    struct Awaiter {
        Waiter *waiter;
        bool await_ready() const noexcept { return waiter->m_done; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { waiter->m_waiter = handle; }
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() { return Awaiter{this}; }

private:
    bool m_finishing = false;
    bool m_done = false;
    std::coroutine_handle<> m_waiter;
};

struct LaterDelete {
    void operator()(QObject *object) const { object->deleteLater(); }
};

} // namespace bluos
