// What every Qt Quick test of the program's QML shares: a warning recorder that fails the test
// case in which a warning came, what assistive technology sees of an item, and pictures written
// into and read from the test's build folder. Each test program derives its CorvaleTest
// TestSupport singleton from this and adds what its own QML needs.
#pragma once

#include <QColor>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

class QQuickItem;

namespace corvale::test {

class QuickTestSupport : public QObject {
    Q_OBJECT

public:
    // `grabDir`: the build folder pictures are written to.
    explicit QuickTestSupport(QString grabDir, QObject *parent = nullptr);

    Q_INVOKABLE QString grabDir() const { return m_grabDir; }

    // Puts the warning recorder in front of the message handler in place. Call it when an engine
    // is set up, and again when a test case starts: Qt's test log installs its own handler when
    // the run's first case starts, after the first engine was set up, and does not pass warnings on.
    Q_INVOKABLE void watchWarnings();
    // The warnings logged since the last call; each test case's cleanup fails on any.
    Q_INVOKABLE QStringList takeWarnings();
    // For the runner's cleanupTestCase: warnings nobody took end the program with a failure.
    static void exitOnLeftWarnings();

    // What assistive technology sees of an item: role, name, description, state flags, the
    // value range of a value interface, and the action names.
    Q_INVOKABLE QVariantMap accessible(QQuickItem *item) const;
    // Performs an accessible action by its name: "press", "increase", "decrease", "toggle".
    Q_INVOKABLE bool accessibleAction(QQuickItem *item, const QString &which) const;
    Q_INVOKABLE bool accessiblePress(QQuickItem *item) const { return accessibleAction(item, QStringLiteral("press")); }
    // Sets the value of an editable text the way assistive technology does; false for any other item.
    Q_INVOKABLE bool accessibleSetValue(QQuickItem *item, const QString &text) const;

    // Quick left clicks as a hand makes them, one at each point ({x, y} in the item's coordinates),
    // 100 ms apart on the input clock, which is what the desktop tells a double click by (Qt Quick
    // Test's own clicks are stamped a double-click interval apart). They go through the
    // application as the platform's do, so a second one within the interval and distance is the
    // second press of a double click. A point may say how long its button is held ("hold", 30 ms
    // when left out; 0 is a tap, press and release at once as a touchpad sends them) and how long
    // after the press before it its press comes ("after", 100 ms). False when the item is not in a
    // window.
    Q_INVOKABLE bool quickClicks(QQuickItem *item, const QVariantList &points) const;

    // Writes a plain picture into the build folder and returns its file URL.
    Q_INVOKABLE QUrl writePicture(const QString &name, int width, int height, const QColor &color) const;
    // Grabs the window and keeps the part under `item`, saved as `name` in the build folder;
    // returns the picture's size.
    Q_INVOKABLE QSize grabItem(QQuickItem *item, const QString &name) const;
    // The colour of one pixel of a saved picture.
    Q_INVOKABLE QColor pixelOf(const QString &name, int x, int y) const;

private:
    QString m_grabDir;
};

} // namespace corvale::test
