// What the program builds once the application object exists, in its start-up order, and how it
// takes it down again: the window's interface object, the QML engine and the window, the core
// thread, the command channel and the callbacks that feed it, then, once the window has shown its
// first frame, the core's root task. main() and the whole-program tests build it through this one
// place, so that they build the same thing.
#pragma once

#include "corvale/artwork/artwork_tasks.h"
#include "corvale/browse/browser.h"
#include "corvale/core/app_context.h"
#include "corvale/core/root_task.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QObject;
class QQmlApplicationEngine;
class QQuickWindow;

namespace corvale {
class AppWindow;
class ArtworkWiring;
class Callbacks;
class CorePublisher;
class CoreThread;
class StoredFiles;
} // namespace corvale

namespace corvale::ui {

// The window's publishers, as the program uses them.
std::shared_ptr<CorePublisher> makePublisher(AppWindow &window, ArtworkWiring *art = nullptr);

struct AppSetup {
    // The root component; the program's own window when empty.
    QUrl rootUrl;
    // The stored files; null: nothing is read or written.
    StoredFiles *files = nullptr;
    // LSDP discovery on this machine's interfaces. Off for tests whose players are on loopback:
    // discovery's broadcasts must only go out inside a network namespace of their own.
    bool discovery = true;
    // What opens web links. Empty: none is opened (the notice says the browser could not be
    // opened), which is what every test run wants; main() passes the desktop's.
    browse::BrowserLauncher browser;
    // Adjusts the core's options after the program's own are set (timings, the local-network
    // check, the discovery seam); for tests.
    std::function<void(RootOptions &)> adjust;
    // The artwork tasks' pacing; the program's own unless a test or bench shortens it.
    ArtworkTaskTimings artworkTimings;
};

class AppRun {
public:
    AppRun();
    // Runs finish() when it has not run.
    ~AppRun();
    AppRun(const AppRun &) = delete;
    AppRun &operator=(const AppRun &) = delete;

    // Builds the window, the core thread and the command channel, and sets the core going once
    // the window has presented its first frame (at once for a window that is not shown), so the
    // window is on screen before the core's start, the stored files and the first publish take
    // the GUI thread or the CPU. The window's presses meanwhile wait in the channel. On failure
    // (the window could not be created) returns false with the reason in errorText; nothing of
    // the core was started then.
    bool start(const AppSetup &setup, QString *errorText);
    // Whether the core's root task runs (it stays so after finish()).
    bool coreStarted() const { return m_coreStarted; }
    // The exit order: callbacks off, the stored files flushed while the core still runs, then
    // the core stopped and its thread ended. The window and engine stay until destruction.
    void finish();

    AppWindow &window() { return *m_window; }
    QQmlApplicationEngine &engine() { return *m_engine; }
    // Null until start() succeeded.
    QQuickWindow *rootWindow() const { return m_rootWindow; }
    // Null before start() and after finish().
    CoreThread *core() const { return m_core.get(); }
    // The core's context: use it only on the core thread (through core()->call). Null until
    // coreStarted().
    AppContextPtr context() const { return m_context; }

private:
    // The part of the start that waits for the first frame: the core's options, discovery, the
    // artwork and the root task.
    void startCoreNow();

    // Declared in the order main() made them; destroyed in reverse.
    std::unique_ptr<AppWindow> m_window;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_rootWindow = nullptr;
    std::unique_ptr<CoreThread> m_core;
    std::shared_ptr<ArtworkWiring> m_art;
    std::unique_ptr<Callbacks> m_callbacks;
    std::optional<CommandChannel> m_commands;
    // What start() was given, for the core's start after the first frame.
    AppSetup m_setup;
    // Holds the wait for the first frame; gone once the core started or the run finished, so a
    // late frame starts nothing.
    std::unique_ptr<QObject> m_firstFrameWait;
    StoredFiles *m_files = nullptr;
    AppContextPtr m_context;
    bool m_running = false;
    bool m_coreStarted = false;
};

} // namespace corvale::ui
