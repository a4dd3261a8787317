#include "ui/ui_setup.h"

#include "ui/app_window_singleton.h"
#include "ui/fonts.h"
#include "ui/icons/icons.h"
#include "ui/press_gate.h"

#include <QQmlApplicationEngine>
#include <QQmlError>
#include <QQuickWindow>

namespace corvale::ui {

QUrl appWindowUrl()
{
    return QUrl(QStringLiteral("qrc:/Corvale/AppWindow.qml"));
}

void prepareEngine(QQmlEngine &engine, corvale::AppWindow *window)
{
    // Qt 6.4 places module resources under qrc:/<URI>/, which the default import paths miss.
    engine.addImportPath(QStringLiteral("qrc:/"));

    // The faces must be known before the first Text is laid out.
    static const bool processDone = [] {
        registerFonts(embeddedFontFiles());
        applyDefaultFont();
        // Watching from the first press on, before any control has asked.
        PressGate::instance();
        return true;
    }();
    Q_UNUSED(processDone);

    registerIconProvider(engine);

    if (window)
        provideAppWindow(window);
}

QQuickWindow *loadWindow(QQmlApplicationEngine &engine, const QUrl &url, QString *errorText)
{
    QList<QQmlError> errors;
    const auto connection =
        QObject::connect(&engine, &QQmlEngine::warnings, [&errors](const QList<QQmlError> &w) { errors += w; });
    engine.load(url);
    QObject::disconnect(connection);

    const auto roots = engine.rootObjects();
    auto *window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.constFirst());
    if (window)
        window->setIcon(windowIcon());
    if (!window && errorText) {
        *errorText =
            errors.isEmpty() ? QStringLiteral("the main window could not be created") : errors.constFirst().toString();
    }
    return window;
}

} // namespace corvale::ui
