// Corvale: a desktop controller for BluOS network music players.
#include "corvale/browse/browser.h"
#include "corvale/core/command.h"
#include "corvale/store/store.h"
#include "log/log.h"
#include "ui/app_setup.h"
#include "ui/exit_requests.h"
#include "ui/heap_setup.h"
#include "ui/render_backend.h"
#include "ui/single_instance.h"
#include "ui/ui_setup.h"

#include <QGuiApplication>
#include <QQuickWindow>

#include <cstdio>
#include <cstdlib>

namespace {

void fail(const QString &text)
{
    std::fprintf(stderr, "corvale: %s\n", qPrintable(text));
}

// Qt ends the program with an abort when it finds no display to open the window on (or no
// platform plugin at all). By then the log has printed Qt's message after "corvale: "; the program
// ends as on any other failure to make its window.
QtMessageHandler logHandler = nullptr;

void platformMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (logHandler)
        logHandler(type, context, message);
    else if (type == QtFatalMsg)
        fail(message);
    if (type == QtFatalMsg) {
        std::fflush(stderr);
        std::_Exit(1);
    }
}

// A test aid: lets the start-up tests point the program at another root component.
QUrl rootUrl()
{
    const QByteArray over = qgetenv("CORVALE_ROOT_QML");
    return over.isEmpty() ? corvale::ui::appWindowUrl() : QUrl::fromLocalFile(QString::fromLocal8Bit(over));
}

// A later start of the program asked for the window: it comes back from the task bar and to the
// front, as far as the desktop lets a program take the front.
void showAgain(QQuickWindow *window)
{
    if (!window)
        return;
    window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->requestActivate();
}

} // namespace

int main(int argc, char *argv[])
{
    // The heap's arenas, before any thread allocates.
    corvale::ui::setUpHeap();
    // Colours, the log filter and the log subscriber.
    corvale::log::initFromEnvironment();

    logHandler = qInstallMessageHandler(platformMessage);
    QGuiApplication app(argc, argv);
    qInstallMessageHandler(logHandler);

    // One copy per data folder, decided before anything reads the stored files or makes a
    // window: a second copy would write its own lists over the first one's.
    corvale::ui::SingleInstance instance(corvale::storedFilesFolder().value_or(QString()));
    switch (instance.claim()) {
    case corvale::ui::SingleInstance::Claim::First:
        break;
    case corvale::ui::SingleInstance::Claim::HandedOver:
        // Whoever typed the command sees why no new window opened.
        fail(QStringLiteral("already running; its window was brought to the front"));
        return 0;
    case corvale::ui::SingleInstance::Claim::Unreachable:
        fail(QStringLiteral("already running"));
        return 1;
    case corvale::ui::SingleInstance::Claim::Blocked:
        fail(QStringLiteral("cannot start: %1").arg(instance.blockedBy()));
        return 1;
    }
    // The only copy on the folder: what a copy killed in the middle of a save left is nobody's.
    corvale::StoredFiles::instance().removeLeftovers();

    // The rendering backend, before the first window: the software renderer where no GPU can
    // draw (ui/render_backend.h). Qt reports no failure of that choice to us.
    corvale::ui::selectRenderBackend();
    QGuiApplication::setApplicationName(QStringLiteral("corvale"));
    QGuiApplication::setOrganizationDomain(QStringLiteral("corvale.app"));
    QGuiApplication::setDesktopFileName(QStringLiteral("app.corvale.Corvale"));
    corvale::registerCommandMetaTypes();

    // A logout, a shutdown or Ctrl-C leaves the event loop as closing the window does, so the
    // exit below saves what is pending. Watched from here on: one that comes while the window
    // is being made ends the program as soon as its event loop runs.
    corvale::ui::ExitRequests exitRequests([] { corvale::StoredFiles::instance().flushAll(); });
    QObject::connect(&exitRequests, &corvale::ui::ExitRequests::endRequested, &app, [] { QCoreApplication::exit(0); });

    // The window and its interface object, the core thread, the command channel read there, and
    // the window's callbacks feeding it; the core's root task once the window has shown its first
    // frame (ui/app_setup.cpp, shared with the whole-program tests).
    corvale::ui::AppSetup setup;
    setup.rootUrl = rootUrl();
    setup.files = &corvale::StoredFiles::instance();
    setup.browser = corvale::browse::desktopBrowser();
    corvale::ui::AppRun run;
    QString error;
    if (!run.start(setup, &error)) {
        fail(error);
        return 1;
    }
    instance.onShowRequested = [&run] { showAgain(run.rootWindow()); };

    const int status = QGuiApplication::exec();
    instance.stopAnswering();

    // Exit: the stored files first, while the core still runs; then the core; then the window.
    run.finish();
    return status == 0 ? 0 : 1;
}
