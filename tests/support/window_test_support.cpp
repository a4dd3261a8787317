#include "support/window_test_support.h"

#include "ui/ui_setup.h"

#include <QQmlEngine>
#include <QQuickWindow>

#include <utility>

namespace corvale::test {

void WindowTestSupport::makeWindow()
{
    m_window = std::make_unique<AppWindow>();
    m_window->setCallbacks(this);
}

void WindowTestSupport::record(const char *name, const QVariantList &arguments)
{
    m_calls.append(
        QVariantMap{{QStringLiteral("name"), QString::fromLatin1(name)}, {QStringLiteral("args"), arguments}});
}

QVariantList WindowTestSupport::takeCalls()
{
    return std::exchange(m_calls, {});
}

void WindowTestSetup::applicationAvailable()
{
    // The program must draw on the software renderer too; test there.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    m_support.makeWindow();
    qmlRegisterSingletonInstance("CorvaleTest", 1, 0, "TestSupport", &m_support);
}

void WindowTestSetup::qmlEngineAvailable(QQmlEngine *engine)
{
    // What the program does for its own engine: import path, fonts, icons, and our interface
    // object as `App`.
    ui::prepareEngine(*engine, m_support.window());
    // What the engine logs while it makes the file's objects, before a test case has started
    // and put the recorder in front of the test log.
    m_support.watchWarnings();
}

void WindowTestSetup::cleanupTestCase()
{
    QuickTestSupport::exitOnLeftWarnings();
}

} // namespace corvale::test
