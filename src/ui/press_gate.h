// The window's one rule for pointer presses that change something: a control acts once per
// deliberate press. People double-click by habit, and the first click often moves something new
// under the pointer (a confirmation's own button, the next song, the queue behind a closing popup):
// the second press of a double click must then do nothing, wherever it lands. And a question is
// answered only by a press made after the user could see it.
//
// The gate watches every mouse press the program's windows get, before any item sees it; a control
// asks `allows()` when a pointer click is about to act. Keys and assistive tools always act: the
// gate judges only a click whose release is being delivered.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointF>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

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
        // The desktop took it for the second press of a double click.
        bool doubled = false;
    };

    // Whether `later` came within a double-click interval and distance of `earlier`.
    static bool pairs(const Press &earlier, const Press &later);

    QElapsedTimer m_clock;
    Press m_press;
    Press m_acted;
    quint64 m_serial = 0;
    // A mouse release is on its way to the items: a click that acts now is a pointer click. Reset
    // once that event has been handled, and by any key.
    bool m_releasing = false;
    QTimer m_releaseDone;
};

} // namespace corvale::ui
