// What a Qt Quick test of window views shares when it runs against a real window interface
// object as `App`: the object itself, the callbacks that reach it (recorded by name), and the
// setup that makes it and hands it to every engine as the program does. A test program derives
// its CorvaleTest TestSupport singleton from WindowTestSupport and its setup from WindowTestSetup.
#pragma once

#include "corvale/window/app_window.h"
#include "support/callback_recorder.h"
#include "support/quick_test_support.h"

#include <QObject>
#include <QVariantList>

#include <memory>

class QQmlEngine;

namespace corvale::test {

class WindowTestSupport : public QuickTestSupport, public CallbackRecorder {
    Q_OBJECT

public:
    using QuickTestSupport::QuickTestSupport;

    // Made once the application exists, before the first engine.
    virtual void makeWindow();
    AppWindow *window() { return m_window.get(); }

    void record(const char *name, const QVariantList &arguments) override;
    // The window callbacks invoked since the last call, oldest first: {name, args}.
    Q_INVOKABLE QVariantList takeCalls();

private:
    std::unique_ptr<AppWindow> m_window;
    QVariantList m_calls;
};

// The slots Qt Quick Test calls on a setup object, for a test that draws on the software
// renderer with `support` as CorvaleTest's TestSupport and its window as `App`.
class WindowTestSetup : public QObject {
    Q_OBJECT

public:
    explicit WindowTestSetup(WindowTestSupport &support) : m_support(support) {}

public slots:
    void applicationAvailable();
    void qmlEngineAvailable(QQmlEngine *engine);
    void cleanupTestCase();

private:
    WindowTestSupport &m_support;
};

} // namespace corvale::test
