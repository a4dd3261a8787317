#include "ui/press_gate.h"

#include <QGuiApplication>
#include <QJSEngine>
#include <QMouseEvent>
#include <QPointer>
#include <QStyleHints>

#include <cmath>

namespace corvale::ui {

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
    return apart >= 0 && apart < hints->mouseDoubleClickInterval()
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

bool PressGate::eventFilter(QObject *watched, QEvent *event)
{
    // The application passes every event of every object through here: only what reaches a
    // window counts, before the window hands it to its items.
    if (!watched->isWindowType())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<const QMouseEvent *>(event);
        m_press = Press{++m_serial, m_clock.elapsed(), mouse->timestamp(), mouse->globalPosition(), false};
        m_releasing = false;
        break;
    }
    case QEvent::MouseButtonDblClick:
        // Sent right after the press it names.
        m_press.doubled = true;
        break;
    case QEvent::MouseButtonRelease:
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
