// Prepares a QML engine for the Corvale module and loads the main window.
#pragma once

#include <QString>
#include <QUrl>

class QQmlEngine;
class QQmlApplicationEngine;
class QQuickWindow;

namespace corvale::ui {

// The resource URL of the main window's component.
QUrl appWindowUrl();

// Import path, image providers and fonts: everything the module's components expect.
void prepareEngine(QQmlEngine &engine);

// Loads the root component; on failure returns nullptr and fills errorText.
QQuickWindow *loadWindow(QQmlApplicationEngine &engine, const QUrl &url, QString *errorText);

} // namespace corvale::ui
