// Prepares a QML engine for the Corvale module and loads the main window.
#pragma once

#include <QString>
#include <QUrl>

class QQmlEngine;
class QQmlApplicationEngine;
class QQuickWindow;

namespace corvale {
class AppWindow;
}

namespace corvale::ui {

// The resource URL of the main window's component.
QUrl appWindowUrl();

// Import path, fonts (Geist, default 13 px) and the window icon (both once per process), and the
// "icon" image provider: everything the module's components expect. `window`, when given, becomes the QML singleton
// `App` of every engine loaded afterwards; it must outlive the engine. Without it the engine makes
// an interface object of its own.
void prepareEngine(QQmlEngine &engine, corvale::AppWindow *window = nullptr);

// Loads the root component; on failure returns nullptr and fills errorText.
QQuickWindow *loadWindow(QQmlApplicationEngine &engine, const QUrl &url, QString *errorText);

} // namespace corvale::ui
