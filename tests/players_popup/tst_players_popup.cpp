// Runs the players popup's QML tests against the Corvale module on the software renderer, with
// a real window interface object as `App`: the popup is fed its list models (RowListModel of
// PlayerItem and PlayerExtraItem), filled here from plain objects, and the callbacks that reach
// it are recorded. Every QML warning fails the test during which it came.
#include "corvale/window/app_window.h"
#include "corvale/window/callback_sink.h"
#include "corvale/window/rows.h"
#include "support/quick_test_support.h"
#include "support/row_maps.h"
#include "ui/ui_setup.h"

#include <QAccessible>
#include <QColor>
#include <QDir>
#include <QImage>
#include <QMutex>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QSize>
#include <QStringList>
#include <QUrl>
#include <QtQuickTest>

#include <memory>
#include <utility>

Q_IMPORT_QML_PLUGIN(CorvalePlugin)

using corvale::test::rowFromMap;

class TestSupport : public corvale::test::QuickTestSupport, public corvale::CallbackSink
{
    Q_OBJECT
    Q_PROPERTY(corvale::ListModelBase *players READ players CONSTANT)
    Q_PROPERTY(corvale::ListModelBase *extras READ extras CONSTANT)

public:
    TestSupport() : QuickTestSupport(QStringLiteral(CORVALE_GRAB_DIR)) {}

    // Made once the application exists, before the first engine.
    void makeWindow()
    {
        m_window = std::make_unique<corvale::AppWindow>();
        m_window->setCallbackSink(this);
    }

    corvale::AppWindow *window() { return m_window.get(); }
    corvale::ListModelBase *players() { return &m_window->playerRows(); }
    corvale::ListModelBase *extras() { return &m_window->playerExtraRows(); }

    void windowCallback(const char *name, const QVariantList &arguments) override
    {
        m_calls.append(QVariantMap{{QStringLiteral("name"), QString::fromLatin1(name)},
                                   {QStringLiteral("args"), arguments}});
    }

    // The window callbacks invoked since the last call, oldest first: {name, args}.
    Q_INVOKABLE QVariantList takeCalls() { return std::exchange(m_calls, {}); }

    // Republishes the player rows, as the players publisher does: an array of objects with the
    // rows' role names.
    Q_INVOKABLE void setPlayers(const QVariantList &rows)
    {
        QList<corvale::PlayerItem> items;
        for (const QVariant &row : rows)
            items.append(rowFromMap<corvale::PlayerItem>(row.toMap()));
        m_window->playerRows().replace(items);
    }

    // Republishes the card pictures: one URL (or "") per row.
    Q_INVOKABLE void setPictures(const QVariantList &urls)
    {
        QList<corvale::PlayerExtraItem> items;
        for (const QVariant &url : urls)
            items.append(corvale::PlayerExtraItem{url.toUrl()});
        m_window->playerExtraRows().replace(items);
    }

private:
    std::unique_ptr<corvale::AppWindow> m_window;
    QVariantList m_calls;
};

class Setup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        // The program must draw on the software renderer too; test there.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        m_support.makeWindow();
        qmlRegisterSingletonInstance("CorvaleTest", 1, 0, "TestSupport", &m_support);
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        // What the program does for its own engine: import path, fonts, icons, and our
        // interface object as `App`.
        corvale::ui::prepareEngine(*engine, m_support.window());
        // What the engine logs while it makes the file's objects, before a test case has
        // started and put the recorder in front of the test log.
        m_support.watchWarnings();
    }

    void cleanupTestCase() { m_support.exitOnLeftWarnings(); }

private:
    TestSupport m_support;
};

QUICK_TEST_MAIN_WITH_SETUP(players_popup, Setup)

#include "tst_players_popup.moc"
