// Corvale: a desktop controller for BluOS network music players.
#include "log/log.h"
#include "ui/ui_setup.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickWindow>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(CorvalePlugin)

namespace {

void fail(const QString &text)
{
    std::fprintf(stderr, "corvale: %s\n", qPrintable(text));
}

// A test aid: lets the start-up tests point the program at another root component.
QUrl rootUrl()
{
    const QByteArray over = qgetenv("CORVALE_ROOT_QML");
    return over.isEmpty() ? corvale::ui::appWindowUrl() : QUrl::fromLocalFile(QString::fromLocal8Bit(over));
}

} // namespace

int main(int argc, char *argv[])
{
    corvale::log::initFromEnvironment();

    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("corvale"));
    QGuiApplication::setOrganizationDomain(QStringLiteral("corvale.app"));
    QGuiApplication::setDesktopFileName(QStringLiteral("app.corvale.Corvale"));

    QQmlApplicationEngine engine;
    corvale::ui::prepareEngine(engine);
    QString error;
    QQuickWindow *window = corvale::ui::loadWindow(engine, rootUrl(), &error);
    if (!window) {
        fail(error);
        return 1;
    }

    const int status = QGuiApplication::exec();
    return status == 0 ? 0 : 1;
}
