/*
 * Remembers one window process-wide; create() reads it when an engine first needs the singleton,
 * so provideAppWindow() must run earlier.
 */
#include "ui/app_window_singleton.h"

#include <QJSEngine>
#include <QPointer>
#include <QQmlEngine>

namespace corvale::ui {

namespace {
// Becomes null when the window is destroyed, so create() then falls back to a fresh one.
QPointer<corvale::AppWindow> provided;
}

void provideAppWindow(corvale::AppWindow *window)
{
    provided = window;
}

corvale::AppWindow *AppWindowSingleton::create(QQmlEngine *engine, QJSEngine *)
{
    if (provided) {
        QJSEngine::setObjectOwnership(provided, QJSEngine::CppOwnership);
        return provided;
    }
    auto *own = new corvale::AppWindow(engine);
    // The engine deletes it as its QObject parent, not through JavaScript ownership.
    QJSEngine::setObjectOwnership(own, QJSEngine::CppOwnership);
    return own;
}

} // namespace corvale::ui
