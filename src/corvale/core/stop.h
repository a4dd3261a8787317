// Stopping long-lived tasks. Nothing cancels a coroutine from outside, so every poll,
// sweep or watch takes a StopToken, checks it after each await, and lets it abort what
// it waits on (a reply, a timer) so its frame finishes and its guards run.
#pragma once

#include <QMetaObject>
#include <QObject>

#include <qcoro/qcorotask.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <utility>

namespace corvale {

// Emits stopRequested() once, from the thread that called StopSource::stop().
class StopNotifier : public QObject {
    Q_OBJECT
public:
    bool isStopped() const { return m_stopped.load(std::memory_order_acquire); }

Q_SIGNALS:
    void stopRequested();

private:
    friend class StopSource;
    std::atomic<bool> m_stopped{false};
};

// The task's side: cheap to copy, safe to read from any thread.
// A default-constructed token never stops.
class StopToken {
public:
    StopToken() = default;

    bool stopRequested() const { return m_notifier && m_notifier->isStopped(); }

    // The object whose stopRequested() signal fires on stop; null for a token that never stops.
    const StopNotifier *notifier() const { return m_notifier.get(); }

    // Calls closure at most once, on context's thread, when stop is requested; queued at
    // once if it already was. Direct when stop() runs on context's thread, so an aborted
    // reply finishes inside stop(). Ends with context. Typical use:
    //   token.onStop(reply, [reply] { reply->abort(); });
    template <typename F>
    QMetaObject::Connection onStop(QObject *context, F &&closure) const
    {
        if (!m_notifier)
            return {};
        auto once = [done = std::make_shared<std::atomic<bool>>(false), fn = std::forward<F>(closure)]() mutable {
            if (!done->exchange(true))
                fn();
        };
        // Connect before looking at the flag, so a stop in between is seen one way or the other.
        QMetaObject::Connection connection =
            QObject::connect(m_notifier.get(), &StopNotifier::stopRequested, context, once);
        if (m_notifier->isStopped())
            QMetaObject::invokeMethod(context, std::move(once), Qt::QueuedConnection);
        return connection;
    }

private:
    friend class StopSource;
    explicit StopToken(std::shared_ptr<StopNotifier> notifier) : m_notifier(std::move(notifier)) {}
    std::shared_ptr<StopNotifier> m_notifier;
};

// The owner's side. Destroying the source does not stop its tokens: stop them first.
class StopSource {
public:
    StopSource() : m_notifier(std::make_shared<StopNotifier>()) {}

    StopToken token() const { return StopToken(m_notifier); }
    bool stopRequested() const { return m_notifier->isStopped(); }

    // Sets the flag and emits stopRequested() the first time; later calls do nothing.
    // Safe from any thread.
    void stop()
    {
        if (!m_notifier->m_stopped.exchange(true, std::memory_order_acq_rel))
            Q_EMIT m_notifier->stopRequested();
    }

private:
    std::shared_ptr<StopNotifier> m_notifier;
};

// Sleeps on the current thread's event loop; true after the full time, false as soon as
// stop is requested (at once when it already was).
QCoro::Task<bool> sleepFor(std::chrono::milliseconds duration, StopToken stop);

} // namespace corvale
