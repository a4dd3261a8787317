// Corvale: a desktop controller for BluOS network music players.
#include "corvale/artwork/artwork_pictures.h"
#include "corvale/artwork/artwork_wiring.h"
#include "corvale/core/callbacks.h"
#include "corvale/core/channel.h"
#include "corvale/core/command.h"
#include "corvale/core/corethread.h"
#include "corvale/core/publisher.h"
#include "corvale/core/root_task.h"
#include "corvale/players/discovery_driver.h"
#include "corvale/publish/core_publisher.h"
#include "corvale/store/store.h"
#include "corvale/window/app_window.h"
#include "log/log.h"
#include "ui/artwork_provider.h"
#include "ui/icons/icons.h"
#include "ui/ui_setup.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickWindow>

#include <cstdio>
#include <memory>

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
    // Colours, the log filter and the log subscriber.
    corvale::log::initFromEnvironment();

    // The platform picks its own rendering backend; Qt reports no failure of that choice to us.
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("corvale"));
    QGuiApplication::setOrganizationDomain(QStringLiteral("corvale.app"));
    QGuiApplication::setDesktopFileName(QStringLiteral("app.corvale.Corvale"));
    corvale::registerCommandMetaTypes();

    // The window and its interface object.
    corvale::AppWindow appWindow;
    QQmlApplicationEngine engine;
    corvale::ui::prepareEngine(engine, &appWindow);
    // The covers the core decodes, served to the window under image://art.
    const auto pictures = std::make_shared<corvale::ArtworkPictures>();
    corvale::ui::registerArtworkProvider(engine, pictures);
    const auto art = std::make_shared<corvale::ArtworkWiring>(&appWindow, pictures);
    QString error;
    QQuickWindow *window = corvale::ui::loadWindow(engine, rootUrl(), &error);
    if (!window) {
        fail(error);
        return 1;
    }

    // The core thread, the command channel read there, and the window's callbacks feeding it.
    auto core = std::make_unique<corvale::CoreThread>();
    const corvale::CommandChannel commands(core->context());
    corvale::RootOptions options;
    options.coreContext = core->context();
    options.commands = commands;
    corvale::CorePublisher::Hooks hooks;
    hooks.iconUrl = [](quint8 kind) {
        const QString name = corvale::ui::glyphNameForKind(kind);
        return name.isEmpty() ? QUrl() : QUrl(corvale::ui::glyphUrl(name));
    };
    art->installPublisherHooks(hooks);
    const auto publisher = std::make_shared<corvale::CorePublisher>(&appWindow, hooks);
    options.publisher = publisher;
    options.files = &corvale::StoredFiles::instance();
    corvale::DiscoverySetup discovery;
    discovery.lookingForPlayers = corvale::publishLookingForPlayers(&appWindow);
    corvale::enableDiscovery(*core, options, discovery);
    art->installCoreHooks(options.hooks);
    core->call([&] { art->start(); });
    corvale::AppContextPtr context = corvale::startCore(*core, options);
    // The publisher starts the chosen player's follow-up tasks through the context; it is read
    // on the core thread only.
    core->call([&] { publisher->attach(context); });
    corvale::Callbacks callbacks([commands](corvale::Command command) { commands.send(std::move(command)); });
    appWindow.setCallbacks(&callbacks);

    const int status = QGuiApplication::exec();

    // Exit: the stored files first, while the core still runs; then the core; then the window.
    appWindow.setCallbacks(nullptr);
    corvale::StoredFiles::instance().flushAll();
    core->call([&] { art->stop(); });
    corvale::stopCore(*core, context);
    core.reset();
    return status == 0 ? 0 : 1;
}
