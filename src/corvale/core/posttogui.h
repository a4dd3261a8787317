// The only way core code touches the window: closures run on the window's thread.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <type_traits>
#include <utility>

namespace corvale {

// Runs closure on target's thread (the GUI thread), after what is already queued there.
// Nothing runs if target is null or is deleted before the closure's turn comes.
// Call it with a target that is alive or already null: keep a QPointer to it, which
// converts to the plain pointer taken here.
template <typename F>
void postToGui(QObject *target, F &&closure)
{
    if (!target)
        return;
    QPointer<QObject> guard(target);
    QMetaObject::invokeMethod(
        target,
        [guard, fn = std::decay_t<F>(std::forward<F>(closure))]() mutable {
            if (guard)
                fn();
        },
        Qt::QueuedConnection);
}

} // namespace corvale
