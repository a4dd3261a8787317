#include "ui/app_setup.h"

#include "corvale/artwork/artwork_pictures.h"
#include "corvale/artwork/artwork_wiring.h"
#include "corvale/browse/browse_wiring.h"
#include "corvale/core/callbacks.h"
#include "corvale/core/channel.h"
#include "corvale/core/command.h"
#include "corvale/core/corethread.h"
#include "corvale/core/publisher.h"
#include "corvale/firmware/firmware_wiring.h"
#include "corvale/players/discovery_driver.h"
#include "corvale/publish/core_publisher.h"
#include "corvale/store/store.h"
#include "corvale/window/app_window.h"
#include "ui/artwork_provider.h"
#include "ui/icons/icons.h"
#include "ui/ui_setup.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>

namespace corvale::ui {

std::shared_ptr<CorePublisher> makePublisher(AppWindow &window, ArtworkWiring *art)
{
    CorePublisher::Hooks hooks;
    if (art)
        art->installPublisherHooks(hooks);
    hooks.iconUrl = [](quint8 kind) {
        const QString name = glyphNameForKind(kind);
        return name.isEmpty() ? QUrl() : QUrl(glyphUrl(name));
    };
    return std::make_shared<CorePublisher>(&window, hooks);
}

AppRun::AppRun() = default;

AppRun::~AppRun()
{
    finish();
    // The engine's objects bind to the interface object: the engine goes first.
    m_engine.reset();
    m_window.reset();
}

namespace {

// How long a shown window may take to present its first frame before the core starts anyway: a
// window kept from the screen (started minimised, on a compositor that holds it back) may never
// draw, and the program must still find its players.
constexpr int firstFrameLimitMs = 1000;

} // namespace

bool AppRun::start(const AppSetup &setup, QString *errorText)
{
    Q_ASSERT(!m_window);
    // The window and its interface object.
    m_window = std::make_unique<AppWindow>();
    m_engine = std::make_unique<QQmlApplicationEngine>();
    prepareEngine(*m_engine, m_window.get());
    // Cover art: decoded pictures reach QML through the "art" image provider.
    const auto pictures = std::make_shared<ArtworkPictures>();
    registerArtworkProvider(*m_engine, pictures);
    m_art = std::make_shared<ArtworkWiring>(pictures, ArtworkStoreOptions::defaults(), setup.artworkTimings);
    m_rootWindow = loadWindow(*m_engine, setup.rootUrl.isEmpty() ? appWindowUrl() : setup.rootUrl, errorText);
    if (!m_rootWindow)
        return false;

    // The core thread, the command channel read there, and the window's callbacks feeding it:
    // what the user presses before the core runs waits in the channel.
    m_core = std::make_unique<CoreThread>();
    m_commands.emplace(m_core->context());
    m_callbacks =
        std::make_unique<Callbacks>([commands = *m_commands](Command command) { commands.send(std::move(command)); });
    m_window->setCallbacks(m_callbacks.get());
    m_setup = setup;
    m_running = true;

    // Nothing of the core takes the GUI thread or the CPU before the window is on screen. The
    // start is queued after the frame, so the frame is out before it runs.
    if (!m_rootWindow->isVisible()) {
        startCoreNow();
        return true;
    }
    m_firstFrameWait = std::make_unique<QObject>();
    QObject::connect(
        m_rootWindow, &QQuickWindow::frameSwapped, m_firstFrameWait.get(), [this] { startCoreNow(); },
        Qt::QueuedConnection);
    QTimer::singleShot(firstFrameLimitMs, m_firstFrameWait.get(), [this] { startCoreNow(); });
    return true;
}

void AppRun::startCoreNow()
{
    if (m_coreStarted || !m_running)
        return;
    m_coreStarted = true;
    // Deleted later: this may run inside one of its own connections.
    if (m_firstFrameWait)
        m_firstFrameWait.release()->deleteLater();

    RootOptions options;
    options.coreContext = m_core->context();
    options.commands = *m_commands;
    const std::shared_ptr<CorePublisher> publisher = makePublisher(*m_window, m_art.get());
    options.publisher = publisher;
    options.files = m_setup.files;
    browse::installBrowseTasks(options.hooks, {m_setup.browser ? m_setup.browser : browse::noBrowser(), nullptr});
    firmware::installFirmwareTasks(options.hooks);
    if (m_setup.adjust)
        m_setup.adjust(options);
    // After the publisher: a socket that cannot be bound is told in a toast.
    if (m_setup.discovery)
        enableDiscovery(*m_core, options);
    m_art->installCoreHooks(options.hooks);
    m_core->call([this] { m_art->start(); });
    m_files = options.files;
    // The publisher takes the context before the root task can choose a player or open a page:
    // the tasks a selection starts (artwork, queue re-read) need the context's handle, and the
    // rows pages follow its settings serial. The queue's thumbnail refetches and the browse
    // prefetch run against this context too.
    m_context = startCore(*m_core, options, [this, &publisher](const AppContextPtr &context) {
        publisher->attach(context);
        m_art->attach(context);
    });
}

void AppRun::finish()
{
    if (!m_running)
        return;
    m_running = false;
    m_firstFrameWait.reset();
    // Exit: the stored files first, while the core still runs; then the core; then the window.
    m_window->setCallbacks(nullptr);
    if (m_files)
        m_files->flushAll();
    if (m_coreStarted) {
        m_core->call([this] { m_art->stop(); });
        stopCore(*m_core, m_context);
    }
    // Ending the core thread closes the channel with whatever a press left in it.
    m_core.reset();
    m_commands.reset();
    m_callbacks.reset();
}

} // namespace corvale::ui
