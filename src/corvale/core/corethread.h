// The core thread: one QThread with an event loop, where the network managers, timers,
// the command loop and every task live, all as coroutines.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace corvale {

// Started in the constructor; the destructor (called on the thread that made it) runs
// what is already queued for the core thread, deletes context() and its children there,
// then quits the loop and waits for the thread to end. Stop long-lived tasks and close
// channels first: a coroutine still suspended on a reply or a timer at that point never
// resumes, and its frame is lost (a receive() on a channel bound to context() is the
// exception: deleting the context closes the channel and ends it).
class CoreThread {
public:
    CoreThread();
    ~CoreThread();
    CoreThread(const CoreThread &) = delete;
    CoreThread &operator=(const CoreThread &) = delete;

    QThread *thread() const { return m_thread; }

    // Lives on the core thread: the parent for objects made there, and the receiver
    // context for channels read there. Deleted on the core thread at shutdown, which
    // also closes every channel bound to it.
    QObject *context() const { return m_context; }

    // Runs the closure on the core thread and waits for its result; runs it at once
    // when called there. Never call it from a closure the core thread is waiting on.
    template <typename F>
    std::invoke_result_t<F &> call(F &&closure) const
    {
        using Result = std::invoke_result_t<F &>;
        if (QThread::currentThread() == m_thread)
            return closure();
        if constexpr (std::is_void_v<Result>) {
            QMetaObject::invokeMethod(
                m_context, [&closure] { closure(); }, Qt::BlockingQueuedConnection);
        } else {
            std::optional<Result> result;
            QMetaObject::invokeMethod(
                m_context, [&closure, &result] { result.emplace(closure()); }, Qt::BlockingQueuedConnection);
            return std::move(*result);
        }
    }

    // Constructs a T on the core thread (so it and everything it makes in its
    // constructor live there), parented to context(), and returns it.
    template <typename T, typename... Args>
    T *create(Args... args) const
    {
        return call([&]() -> T * {
            T *object = new T(args...);
            object->setParent(m_context);
            return object;
        });
    }

private:
    QThread *m_thread;
    QObject *m_context; // on the core thread; given to users
    QObject *m_control; // on the core thread; receives the shutdown step
};

} // namespace corvale
