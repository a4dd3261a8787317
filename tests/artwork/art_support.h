// Helpers of the artwork tests: running a task under a watchdog, and image bodies.
#pragma once

#include <QBuffer>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace artsupport {

template <typename T>
struct TaskState {
    std::optional<T> value;
    bool done = false;
    QPointer<QEventLoop> loop;
};

template <typename T>
QCoro::Task<> finishInto(QCoro::Task<T> task, std::shared_ptr<TaskState<T>> state)
{
    state->value = co_await std::move(task);
    state->done = true;
    if (state->loop)
        state->loop->quit();
}

// Started at once; wait() turns the event loop until the task has ended or the watchdog fires.
template <typename T>
class Running {
public:
    explicit Running(QCoro::Task<T> task) : m_state(std::make_shared<TaskState<T>>())
    {
        finishInto(std::move(task), m_state);
    }
    bool done() const { return m_state->done; }
    // Nothing when the watchdog fired first.
    std::optional<T> wait(int ms = 10000)
    {
        if (!m_state->done) {
            QEventLoop loop;
            m_state->loop = &loop;
            QTimer::singleShot(ms, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return m_state->done ? m_state->value : std::nullopt;
    }

private:
    std::shared_ptr<TaskState<T>> m_state;
};

template <typename T>
std::optional<T> run(QCoro::Task<T> task, int ms = 10000)
{
    Running<T> running(std::move(task));
    return running.wait(ms);
}

// Turns the event loop for a while (for "nothing happens" checks).
inline void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A picture with some colour in it, encoded in the given format ("PNG", "JPEG", "WEBP").
inline QByteArray encoded(QSize size, const char *format, QColor colour = QColor(100, 50, 20))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    {
        QPainter painter(&image);
        painter.fillRect(QRect(0, 0, size.width() / 2, size.height() / 2), QColor(30, 120, 200));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 90);
    return bytes;
}

// A 1 x 1 GIF (Qt reads GIF but does not write it).
inline QByteArray gifBytes()
{
    return QByteArray::fromHex(
        "47494638396101000100800000000000ffffff21f90401000000002c00000000010001000002024401003b");
}

} // namespace artsupport
