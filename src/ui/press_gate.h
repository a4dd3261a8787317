// The window's one rule for pointer presses that change something: a control acts once per
// deliberate press. People double-click by habit, and the first click often moves something new
// under the pointer (a confirmation's own button, the next song, the queue behind a closing popup,
// the page that replaces the one just left): the second press of a double click must then do
// nothing, wherever it lands. And a question is answered only by a press made after the user could
// see it.
//
// Two steps keep to it. The gate watches every mouse press the program's windows get, before any
// item sees it, and holds back, whole, a press that follows the last one within a double-click
// interval and distance but lands on another control than the one the last press reached: what
// is there came on screen (or under the pointer) by that press, and no one has seen it yet. And a
// control whose one press changes something asks `allows()` when a pointer click is about to act,
// which refuses the second click of a double click on it too. Both steps measure from press to
// press on the input events' clock, however long either button was held: a tap (pressed and
// released at once, as a touchpad sends it) is judged as a held click. Controls where every press
// counts (a stepper, Quieter and Louder, skipping a song, a switch the user flips twice, an Edit
// toggle) do not ask. Keys and assistive tools always act: the gate judges only pointer presses.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;
class QQuickItem;

namespace corvale::ui {

class PressGate : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // The one gate of the process, watching from its first use on.
    static PressGate *instance();
    static PressGate *create(QQmlEngine *, QJSEngine *);

    // The gate's clock in milliseconds: what a question notes as the moment it came on screen.
    Q_INVOKABLE double now() const;

    // Whether the pointer click being delivered may act. No, when its press was the second of a
    // double click; when it came within the desktop's double-click interval and distance of the
    // last press that acted (a triple click, a press on what moved under the pointer); and, for
    // the answers of a question shown at `shownAt` (from now(); negative for none), when the press
    // began before the question or within a double-click interval of it. Anything that is not a
    // pointer click (a key, an assistive tool, the program itself) is allowed. A press that is
    // allowed counts as acted.
    Q_INVOKABLE bool allows(double shownAt = -1);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit PressGate(QObject *parent);

    struct Press {
        // 0 before the first press.
        quint64 serial = 0;
        // When the window got it, on the gate's clock.
        qint64 at = 0;
        // The event's own time stamp: double clicks are judged on the clock of the input events.
        quint64 stamp = 0;
        QPointF where;
        Qt::MouseButton button = Qt::NoButton;
        // The desktop took it for the second press of a double click.
        bool doubled = false;
    };

    // Whether `later` came within a double-click interval and distance of `earlier`.
    static bool pairs(const Press &earlier, const Press &later);

    // Judges a press the window `watched` got; true when it is held back.
    bool holdsBack(QObject *watched, const QEvent *event);

    QElapsedTimer m_clock;
    // The last press the window got, held back or not.
    Press m_press;
    // The item that took the last press passed on to the items: the uppermost one that accepts a
    // press of that button at that place. Null where none did, or once it is gone.
    QPointer<QQuickItem> m_passedReceiver;
    Press m_acted;
    quint64 m_serial = 0;
    // A press was held back: the moves, double click and release that belong to it are too.
    bool m_holding = false;
    // A mouse release is on its way to the items: a click that acts now is a pointer click. Reset
    // once that event has been handled, and by any key.
    bool m_releasing = false;
    QTimer m_releaseDone;
};

} // namespace corvale::ui
