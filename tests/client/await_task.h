// Runs a coroutine to its end in a test, under a watchdog that gives up when it never finishes.
#pragma once

#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace testing {

template <typename T>
struct TaskState {
    std::optional<T> value;
    QEventLoop loop;
};

template <typename T>
QCoro::Task<> finishInto(QCoro::Task<T> task, std::shared_ptr<TaskState<T>> state)
{
    state->value.emplace(co_await std::move(task));
    state->loop.quit();
}

// The task's result, or nothing when it did not finish within the limit.
template <typename T>
std::optional<T> awaitTask(QCoro::Task<T> task, std::chrono::milliseconds limit = std::chrono::seconds(20))
{
    auto state = std::make_shared<TaskState<T>>();
    finishInto(std::move(task), state);
    if (!state->value) {
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, &state->loop, &QEventLoop::quit);
        watchdog.start(limit);
        state->loop.exec();
    }
    return std::move(state->value);
}

} // namespace testing

namespace testing {
// The error text of a result, empty when it succeeded (for test messages).
template <typename R>
QByteArray failureText(const R &result)
{
    return result.ok() ? QByteArray() : result.error().text().toUtf8();
}
} // namespace testing
