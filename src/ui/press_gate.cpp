#include "ui/press_gate.h"

#include <QGuiApplication>
#include <QJSEngine>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStyleHints>

#include <algorithm>
#include <cmath>

namespace corvale::ui {

namespace {

// The item below `item` that takes a press of `button` at `scenePoint`, in the order the window
// offers presses: the uppermost first, children before their parent. Null where none does.
QQuickItem *receiverAt(QQuickItem *item, QPointF scenePoint, Qt::MouseButton button)
{
    if (!item->isVisible() || !item->isEnabled())
        return nullptr;
    const QPointF local = item->mapFromScene(scenePoint);
    if (item->clip() && !item->contains(local))
        return nullptr;
    QList<QQuickItem *> children = item->childItems();
    std::stable_sort(children.begin(), children.end(),
                     [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });
    for (auto child = children.crbegin(); child != children.crend(); ++child) {
        if (QQuickItem *found = receiverAt(*child, scenePoint, button))
            return found;
    }
    return (item->acceptedMouseButtons() & button) && item->contains(local) ? item : nullptr;
}

} // namespace

PressGate *PressGate::instance()
{
    // Made again should the application it lived in be gone (a test program's second one).
    static QPointer<PressGate> gate;
    if (!gate)
        gate = new PressGate(QCoreApplication::instance());
    return gate;
}

PressGate *PressGate::create(QQmlEngine *, QJSEngine *)
{
    PressGate *gate = instance();
    QJSEngine::setObjectOwnership(gate, QJSEngine::CppOwnership);
    return gate;
}

PressGate::PressGate(QObject *parent) : QObject(parent)
{
    m_clock.start();
    m_releaseDone.setSingleShot(true);
    m_releaseDone.setInterval(0);
    connect(&m_releaseDone, &QTimer::timeout, this, [this] { m_releasing = false; });
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

double PressGate::now() const
{
    return double(m_clock.elapsed());
}

bool PressGate::pairs(const Press &earlier, const Press &later)
{
    const QStyleHints *hints = QGuiApplication::styleHints();
    const qint64 apart = qint64(later.stamp) - qint64(earlier.stamp);
    const qreal distance = hints->mouseDoubleClickDistance();
    return later.button == earlier.button && apart >= 0 && apart < hints->mouseDoubleClickInterval()
        && std::abs(later.where.x() - earlier.where.x()) <= distance
        && std::abs(later.where.y() - earlier.where.y()) <= distance;
}

bool PressGate::allows(double shownAt)
{
    if (!m_releasing || m_press.serial == 0)
        return true;
    // One press may pass through more than one handler on its way; it acted already.
    if (m_press.serial == m_acted.serial)
        return true;
    if (m_press.doubled)
        return false;
    if (m_acted.serial != 0 && pairs(m_acted, m_press))
        return false;
    // The question has no time stamp of the input clock, so both are read on the gate's own.
    if (shownAt >= 0 && double(m_press.at) < shownAt + QGuiApplication::styleHints()->mouseDoubleClickInterval())
        return false;
    m_acted = m_press;
    return true;
}

bool PressGate::holdsBack(QObject *watched, const QEvent *event)
{
    const auto *mouse = static_cast<const QMouseEvent *>(event);
    auto *window = qobject_cast<QQuickWindow *>(watched);
    const Press press{++m_serial, m_clock.elapsed(), mouse->timestamp(), mouse->globalPosition(), mouse->button(),
                      false};
    QQuickItem *receiver =
        window ? receiverAt(window->contentItem(), mouse->scenePosition(), mouse->button()) : nullptr;
    // Quick presses at one place are one gesture, however many of them were held back: the
    // control the gesture first reached is the one the user meant.
    const bool follows = m_press.serial != 0 && pairs(m_press, press);
    const bool elsewhere = receiver != m_passedReceiver.data();
    m_press = press;
    m_releasing = false;
    m_holding = follows && elsewhere;
    if (!m_holding)
        m_passedReceiver = receiver;
    return m_holding;
}

bool PressGate::eventFilter(QObject *watched, QEvent *event)
{
    // The application passes every event of every object through here: only what reaches a
    // window counts, before the window hands it to its items.
    if (!watched->isWindowType())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        return holdsBack(watched, event);
    case QEvent::MouseButtonDblClick:
        if (m_holding)
            return true;
        // Sent right after the press it names.
        m_press.doubled = true;
        break;
    case QEvent::MouseMove:
        if (m_holding) {
            // A release the window never got ends the held press too.
            m_holding = static_cast<const QMouseEvent *>(event)->buttons() != Qt::NoButton;
            return m_holding;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (m_holding) {
            m_holding = static_cast<const QMouseEvent *>(event)->buttons() != Qt::NoButton;
            return true;
        }
        m_releasing = true;
        m_releaseDone.start();
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        m_releasing = false;
        break;
    default:
        break;
    }
    return false;
}

} // namespace corvale::ui
