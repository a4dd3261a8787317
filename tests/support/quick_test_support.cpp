/*
 * Records Qt warnings, reads and drives items through their accessibility interfaces, sends clicks
 * with chosen timing, and writes and reads back pictures. The recorded warnings and the handler
 * they are passed on to belong to the process, not to an object, so separate QuickTestSupport
 * objects share them. Nothing is recorded before watchWarnings() runs, and takeWarnings() and
 * exitOnLeftWarnings() empty the same list, so a warning taken by one is not seen by the other.
 * Pictures are found by file name within m_grabDir: pixelOf() reads what grabItem() or
 * writePicture() saved there.
 */
#include "support/quick_test_support.h"

#include <QAccessible>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QMutex>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QStyleHints>
#include <QTest>

#include <cstdio>
#include <cstdlib>

namespace corvale::test {

namespace {

// Guards the list, because Qt calls a message handler on whichever thread logs the message.
QMutex warningsLock;
QStringList warnings;
QtMessageHandler previousHandler = nullptr;

void recordWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Once the test log has stopped it puts this handler back, and the handler it forwards to
    // (the test log's) hands messages to the one it replaced, this one: print such a message
    // instead of going round.
    thread_local bool forwarding = false;
    if (forwarding) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        return;
    }
    // Forwarding comes before the filters below, so messages that are not recorded still reach the
    // earlier handler. The list's lock is not held during the call.
    if (previousHandler) {
        forwarding = true;
        previousHandler(type, context, message);
        forwarding = false;
    }
    if (type != QtWarningMsg && type != QtCriticalMsg)
        return;
    // Noise of a headless machine, unrelated to the components under test: its runtime folder,
    // and the offscreen platform's remark on every change of a window's minimum size.
    if (message.startsWith(QLatin1String("QStandardPaths:"))
        || message == QLatin1String("This plugin does not support propagateSizeHints()"))
        return;
    QMutexLocker lock(&warningsLock);
    warnings << message;
}

QStringList takeRecorded()
{
    QMutexLocker lock(&warningsLock);
    QStringList out;
    out.swap(warnings);
    return out;
}

} // namespace

QuickTestSupport::QuickTestSupport(QString grabDir, QObject *parent) : QObject(parent), m_grabDir(std::move(grabDir)) {}

void QuickTestSupport::watchWarnings()
{
    // A repeated call puts this handler back on top if another has replaced it. When it is already
    // installed, previousHandler stays as it was; otherwise it would point at recordWarnings
    // itself and cut off the real earlier handler.
    const QtMessageHandler previous = qInstallMessageHandler(recordWarnings);
    if (previous != recordWarnings)
        previousHandler = previous;
}

QStringList QuickTestSupport::takeWarnings()
{
    return takeRecorded();
}

void QuickTestSupport::exitOnLeftWarnings()
{
    const QStringList left = takeRecorded();
    if (left.isEmpty())
        return;
    for (const QString &line : left)
        std::fprintf(stderr, "unexpected warning: %s\n", qPrintable(line));
    // _Exit() runs no destructors or atexit handlers and need not flush streams, so the flush has
    // to come first.
    std::fflush(stderr);
    std::_Exit(1);
}

QVariantMap QuickTestSupport::accessible(QQuickItem *item) const
{
    QVariantMap out;
    QAccessibleInterface *iface = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    if (!iface)
        return out;
    // The state's flags are bit-fields; the bool conversions below make QML see true or false
    // instead of numbers.
    const QAccessible::State state = iface->state();
    out[QStringLiteral("role")] = int(iface->role());
    out[QStringLiteral("name")] = iface->text(QAccessible::Name);
    out[QStringLiteral("description")] = iface->text(QAccessible::Description);
    out[QStringLiteral("enabled")] = !state.disabled;
    out[QStringLiteral("checked")] = bool(state.checked);
    out[QStringLiteral("checkable")] = bool(state.checkable);
    out[QStringLiteral("selectable")] = bool(state.selectable);
    out[QStringLiteral("selected")] = bool(state.selected);
    // The range keys, like the actions key further down, are present only when the item offers
    // that interface.
    if (QAccessibleValueInterface *value = iface->valueInterface()) {
        out[QStringLiteral("value")] = value->currentValue();
        out[QStringLiteral("minimum")] = value->minimumValue();
        out[QStringLiteral("maximum")] = value->maximumValue();
        out[QStringLiteral("step")] = value->minimumStepSize();
    }
    if (QAccessibleActionInterface *actions = iface->actionInterface())
        out[QStringLiteral("actions")] = actions->actionNames();
    return out;
}

bool QuickTestSupport::quickClicks(QQuickItem *item, const QVariantList &points) const
{
    QQuickWindow *window = item ? item->window() : nullptr;
    if (!window)
        return false;
    // Beyond every stamp given so far, and what follows is stamped beyond these: no click before
    // or after pairs with them.
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    // The times are only stamps on the events; nothing waits. With two points and the defaults,
    // the presses are at stamp and stamp + 100, the releases at stamp + 30 and stamp + 130. So
    // "after" counts from the previous press, not its release, and is ignored for the first point.
    int stamp = QTest::lastMouseTimestamp + 1000000;
    int released = stamp;
    for (qsizetype i = 0; i < points.size(); ++i) {
        const QVariantMap at = points.at(i).toMap();
        const QPointF local =
            item->mapToScene(QPointF(at.value(QStringLiteral("x")).toReal(), at.value(QStringLiteral("y")).toReal()));
        const QPointF global = window->mapToGlobal(local);
        if (i > 0)
            stamp += at.value(QStringLiteral("after"), 100).toInt();
        released = stamp + at.value(QStringLiteral("hold"), 30).toInt();
        qt_handleMouseEvent(window, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, {}, stamp);
        qt_handleMouseEvent(window, local, global, {}, Qt::LeftButton, QEvent::MouseButtonRelease, {}, released);
    }
    QTest::lastMouseTimestamp = released + interval;
    return true;
}

bool QuickTestSupport::accessibleAction(QQuickItem *item, const QString &which) const
{
    QAccessibleInterface *iface = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    QAccessibleActionInterface *actions = iface ? iface->actionInterface() : nullptr;
    if (!actions)
        return false;
    QString name;
    if (which == QLatin1String("press"))
        name = QAccessibleActionInterface::pressAction();
    else if (which == QLatin1String("increase"))
        name = QAccessibleActionInterface::increaseAction();
    else if (which == QLatin1String("decrease"))
        name = QAccessibleActionInterface::decreaseAction();
    else if (which == QLatin1String("toggle"))
        name = QAccessibleActionInterface::toggleAction();
    // An unknown word leaves the name empty and is refused, as is an action the item does not
    // offer.
    if (name.isEmpty() || !actions->actionNames().contains(name))
        return false;
    actions->doAction(name);
    return true;
}

bool QuickTestSupport::accessibleSetValue(QQuickItem *item, const QString &text) const
{
    QAccessibleInterface *iface = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    if (!iface || iface->role() != QAccessible::EditableText)
        return false;
    // The true returned next means the text was handed over, not that the item accepted it.
    iface->setText(QAccessible::Value, text);
    return true;
}

QUrl QuickTestSupport::writePicture(const QString &name, int width, int height, const QColor &color) const
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    const QString path = QDir(m_grabDir).filePath(name);
    image.save(path);
    return QUrl::fromLocalFile(path);
}

QSize QuickTestSupport::grabItem(QQuickItem *item, const QString &name) const
{
    if (!item || !item->window())
        return {};
    const QImage window = item->window()->grabWindow();
    // The grab is in device pixels while item geometry is in logical ones. At ratio 2, an item at
    // (10, 20) sized 100 by 50 is cut out at (20, 40) as 200 by 100, and that larger size is
    // returned.
    const qreal ratio = window.devicePixelRatio();
    const QRectF scene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    const QImage part = window.copy(QRectF(scene.topLeft() * ratio, scene.size() * ratio).toRect());
    part.save(QDir(m_grabDir).filePath(name));
    return part.size();
}

QColor QuickTestSupport::pixelOf(const QString &name, int x, int y) const
{
    // Coordinates count the saved picture's own pixels, so for a grab at ratio 2 the item's point
    // (5, 5) is pixel (10, 10).
    return QImage(QDir(m_grabDir).filePath(name)).pixelColor(x, y);
}

} // namespace corvale::test
