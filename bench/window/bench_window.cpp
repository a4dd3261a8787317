// The program's window, built as main() builds it, with one fake player on loopback: the frames
// it draws and the process CPU it costs while the player plays and while it is paused, in the
// light and in the dark scheme, on the home page, over the now-playing page, with the players
// popup open (its address field holding the keyboard) and with the My Stations field holding the
// keyboard; beside the device pixels the position bar's fill moved meanwhile, and beside a bare
// Qt Quick window of the same size, once at rest and once moving a bar of its own five times a
// second (what one frame of an empty window costs).
// The goal: paused, no frame at all; playing, no more frames a second than the fill moves device
// pixels a second, plus two (the clock's text changes once a second).
// Usage: bench_window [seconds per figure, default 8] [--hide=objectName,...] [--grab=folder]
// --hide measures only the playing home page, then the same with each named item hidden in turn:
// what that item costs a frame. --grab saves what each measured view shows, as a PNG in the
// folder, to compare the backends' drawing. The backend is the one main() chooses (the software renderer
// where there is no GPU); QSG_RHI_BACKEND=opengl (or QT_QUICK_BACKEND) picks Qt's own instead.
#include "corvale/core/command.h"
#include "corvale/store/store.h"
#include "corvale/window/app_window.h"
#include "e2e/harness.h"
#include "log/log.h"
#include "support/event_loop.h"
#include "support/loopback_setup.h"
#include "support/scene_graph.h"
#include "ui/app_setup.h"
#include "ui/render_backend.h"

#include <QDir>
#include <QGuiApplication>
#include <QPalette>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

using namespace std::chrono_literals;
using bench::spin;

std::chrono::milliseconds measured = 8s;
// A 337 s track over a bar about 1,400 px wide: the fill moves about 4 px a second.
constexpr int trackSecs = 337;

double cpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

// Counts the frames a window swaps; the render thread may emit, hence the atomic.
class FrameCounter {
public:
    explicit FrameCounter(QQuickWindow *window)
    {
        QObject::connect(
            window, &QQuickWindow::frameSwapped, window, [this] { ++m_frames; }, Qt::DirectConnection);
    }
    int frames() const { return m_frames; }

private:
    std::atomic<int> m_frames{0};
};

struct Figures {
    int frames = 0;
    double cpu = 0;
    // Device pixels the fill's end moved.
    double pixels = 0;
};

Figures measure(const FrameCounter &counter, QQuickItem *fill, qreal ratio)
{
    const qreal startWidth = fill ? fill->width() : 0;
    const int startFrames = counter.frames();
    const double startCpu = cpuMs();
    spin(measured);
    Figures figures;
    figures.frames = counter.frames() - startFrames;
    figures.cpu = cpuMs() - startCpu;
    if (fill)
        figures.pixels = std::abs(fill->width() - startWidth) * ratio;
    return figures;
}

double perSecond(double value)
{
    return value / std::chrono::duration<double>(measured).count();
}

void print(const QString &what, const Figures &figures, bool playing)
{
    const double goal = playing ? perSecond(figures.pixels) + 2 : 0;
    const bool met = perSecond(figures.frames) <= goal;
    const double perFrame = figures.frames > 0 ? figures.cpu / figures.frames : 0;
    std::printf("  %-44s %5.1f frames/s, %5.1f%% of a core, %5.1f ms a frame", qPrintable(what),
                perSecond(figures.frames), perSecond(figures.cpu) / 10.0, perFrame);
    if (playing)
        std::printf("; fill %4.1f px/s, goal <= %4.1f: %s\n", perSecond(figures.pixels), goal, met ? "met" : "missed");
    else
        std::printf("; goal 0: %s\n", met ? "met" : "missed");
}

bool settleInto(const std::function<bool()> &done, std::chrono::milliseconds limit, const char *what)
{
    if (e2e::waitUntil(done, limit))
        return true;
    std::fprintf(stderr, "bench_window: %s did not happen\n", what);
    return false;
}

// The platform's colour scheme as a desktop reports it: through the application palette, which
// the window's palette follows.
void setScheme(bool dark)
{
    QPalette palette = QGuiApplication::palette();
    palette.setColor(QPalette::Window, dark ? QColor(0x20, 0x22, 0x26) : QColor(0xEF, 0xEF, 0xEF));
    palette.setColor(QPalette::WindowText, dark ? QColor(0xEE, 0xEE, 0xEE) : QColor(0x10, 0x10, 0x10));
    palette.setColor(QPalette::Base, dark ? QColor(0x18, 0x1A, 0x1E) : QColor(0xFF, 0xFF, 0xFF));
    palette.setColor(QPalette::Text, dark ? QColor(0xEE, 0xEE, 0xEE) : QColor(0x10, 0x10, 0x10));
    QGuiApplication::setPalette(palette);
}

// An empty Qt Quick window, and the same moving a 4 px bar by one pixel five times a second.
struct Bare {
    Figures rest;
    Figures moving;
    QString api;
};

Bare measureBare()
{
    Bare bare;
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\n"
                      "Window {\n"
                      "    width: 1440; height: 860; visible: true; color: '#F4F6F8'\n"
                      "    property alias moving: tick.running\n"
                      "    Rectangle { id: bar; y: 800; height: 4; width: 100; color: '#0673AD' }\n"
                      "    Timer { id: tick; interval: 200; repeat: true; onTriggered: bar.width += 1 }\n"
                      "}\n",
                      QUrl(QStringLiteral("qrc:/bare.qml")));
    std::unique_ptr<QObject> object(component.create());
    auto *window = qobject_cast<QQuickWindow *>(object.get());
    if (!window) {
        std::fprintf(stderr, "bench_window: the bare window: %s\n", qPrintable(component.errorString()));
        return bare;
    }
    const FrameCounter counter(window);
    settleInto([window] { return window->isExposed(); }, 5s, "showing the bare window");
    spin(1s);
    bare.rest = measure(counter, nullptr, 1);
    window->setProperty("moving", true);
    bare.moving = measure(counter, nullptr, 1);
    bare.api = QString::fromLatin1(bench::graphicsApiName(window->rendererInterface()->graphicsApi()));
    return bare;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    // The backend main() chooses; the bare window below draws with it too.
    corvale::ui::selectRenderBackend();
    QStringList hide;
    QString grabFolder;
    for (const QString &argument : QGuiApplication::arguments().mid(1)) {
        if (argument.startsWith(u"--hide="))
            hide = argument.mid(7).split(u',', Qt::SkipEmptyParts);
        else if (argument.startsWith(u"--grab="))
            grabFolder = argument.mid(7);
        else if (argument.toInt() > 0)
            measured = std::chrono::seconds(argument.toInt());
    }
    corvale::log::install(*corvale::log::Filter::parse("warn"), false);
    corvale::registerCommandMetaTypes();
    setScheme(false);

    const Bare bare = measureBare();

    std::unique_ptr<fakeplayer::FakePlayer> fake = e2e::startFake(QStringLiteral("Living Room"));
    if (!fake) {
        std::fprintf(stderr, "bench_window: the fake player did not start\n");
        return 1;
    }
    // Held polls last as long as a real player holds them.
    fake->setLongPollUnit(1s);
    const auto status = [](const QByteArray &etag, const QByteArray &state) {
        return e2e::statusWith(etag, {{"state", state}, {"secs", "100"}, {"totlen", QByteArray::number(trackSecs)}});
    };
    fake->setStatus(status("bench-play", "play"), "bench-play");

    // Stored files of the bench's own, as a user's program has them.
    const QTemporaryDir folder;
    corvale::StoredFiles files(folder.path());
    const corvale::ui::AppSetup setup = bench::loopbackSetup(files);
    corvale::ui::AppRun run;
    if (!bench::startRun(run, setup, "bench_window"))
        return 1;
    QQuickWindow *window = run.rootWindow();
    const FrameCounter counter(window);
    window->resize(1440, 860);
    window->requestActivate();
    if (!settleInto([window] { return window->isExposed(); }, 5s, "showing the window"))
        return 1;
    e2e::waitUntil([window] { return window->isActive(); }, 3s);

    corvale::AppWindow &face = run.window();
    const auto chosenPlaying = [&face](bool playing) {
        const int at = face.selectedPlayer();
        const auto &rows = face.playerRows();
        return at >= 0 && at < rows.count() && rows.at(at).playing == playing && face.lengthSecs() == trackSecs;
    };
    face.addPlayer(e2e::addressOf(*fake));
    if (!settleInto([&] { return chosenPlaying(true); }, 10s, "the player playing in the window"))
        return 1;
    // The notice of the added player goes after 4 s; its fade, the cover and the tint's fades
    // are over a second later.
    if (!settleInto([&face] { return face.toastText().isEmpty(); }, 10s, "the notice going"))
        return 1;
    spin(1500ms);

    QQuickItem *scrubber = e2e::Harness::find(window->contentItem(), QStringLiteral("scrubber"));
    QQuickItem *fill = e2e::Harness::find(scrubber, QStringLiteral("fill"));
    if (!fill) {
        std::fprintf(stderr, "bench_window: the position bar's fill is missing\n");
        return 1;
    }
    const qreal ratio = window->effectiveDevicePixelRatio();

    // The players popup opens with its address field holding the keyboard.
    const auto openPopup = [&]() -> bool {
        QMetaObject::invokeMethod(window, "openPlayers");
        return settleInto(
            [window] {
                QQuickItem *field = e2e::Harness::find(window->contentItem(), QStringLiteral("address"));
                return field && field->hasActiveFocus();
            },
            5s, "the players popup's field taking the keyboard");
    };
    const auto closePopup = [&] {
        QObject *popup = window->findChild<QObject *>(QStringLiteral("players"));
        if (popup)
            QMetaObject::invokeMethod(popup, "close");
    };
    // My Stations with its name field holding the keyboard.
    const auto focusStations = [&]() -> bool {
        face.openStations();

        QQuickItem *field = nullptr;
        if (!settleInto(
                [&] {
                    field = e2e::Harness::find(window->contentItem(), QStringLiteral("new-name"));
                    return field && field->isVisible();
                },
                5s, "the My Stations page"))
            return false;
        field->forceActiveFocus(Qt::MouseFocusReason);

        return settleInto([field] { return field->hasActiveFocus(); }, 2s, "the stations field taking the keyboard");
    };
    const auto leaveStations = [&] {
        face.goBack();
        settleInto([&face] { return !face.stationsOpen(); }, 5s, "leaving My Stations");
    };
    const auto setPlaying = [&](bool playing) {
        fake->setStatus(status(playing ? "bench-play" : "bench-pause", playing ? "play" : "pause"),
                        playing ? "bench-play" : "bench-pause");
        return settleInto([&] { return chosenPlaying(playing); }, 10s, "the player's new state in the window");
    };
    // Waits out the fades and the glide that a change starts.
    const auto settle = [] { spin(1500ms); };
    const auto grab = [&](const QString &what) {
        if (grabFolder.isEmpty())
            return;
        QString name = what;
        name.replace(QRegularExpression(QStringLiteral("[^a-z]+")), QStringLiteral("-"));
        const QString path = QDir(grabFolder).filePath(name + QStringLiteral(".png"));
        if (!window->grabWindow().save(path))
            std::fprintf(stderr, "bench_window: could not save %s\n", qPrintable(path));
    };
    const auto measureRow = [&](const QString &what) {
        grab(what);
        return measure(counter, fill, ratio);
    };

    struct Row {
        QString what;
        Figures figures;
        bool playing;
    };
    QList<Row> rows;
    // What the items cost a frame: playing on the home page, then with each named item hidden.
    if (!hide.isEmpty()) {
        settle();
        rows.append({QStringLiteral("light, playing, home:"), measure(counter, fill, ratio), true});
        for (const QString &name : hide) {
            QQuickItem *item = e2e::Harness::find(window->contentItem(), name);
            if (!item) {
                std::fprintf(stderr, "bench_window: no item is named %s\n", qPrintable(name));
                continue;
            }
            item->setVisible(false);
            settle();
            rows.append({QStringLiteral("  the same, %1 hidden:").arg(name), measure(counter, fill, ratio), true});
            item->setVisible(true);
        }
    }
    // Both schemes, each playing and paused, unless items are being weighed.
    const QList<bool> schemes = hide.isEmpty() ? QList<bool>{false, true} : QList<bool>{};
    for (const bool dark : schemes) {
        const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        setScheme(dark);
        if (!settleInto([window, dark] { return (window->color().lightness() < 128) == dark; }, 3s,
                        "the window taking the scheme"))
            return 1;
        for (const bool playing : {true, false}) {
            if (!setPlaying(playing))
                return 1;
            const QString state = playing ? QStringLiteral("playing") : QStringLiteral("paused");
            const auto name = [&scheme, &state](const char *where) {
                return QStringLiteral("%1, %2, %3:").arg(scheme, state, QLatin1String(where));
            };
            settle();
            rows.append({name("home"), measureRow(name("home")), playing});
            if (playing) {
                face.setNowPlayingOpen(true);
                settle();
                rows.append({name("now playing"), measureRow(name("now playing")), playing});
                face.setNowPlayingOpen(false);
            }
            if (!openPopup())
                return 1;
            settle();
            rows.append({name("players popup"), measureRow(name("players popup")), playing});
            closePopup();
            if (!focusStations())
                return 1;
            settle();
            rows.append({name("stations field focused"), measureRow(name("stations field focused")), playing});
            leaveStations();
        }
    }

    std::printf("window bench, platform %s, scene graph %s, device pixel ratio %.2f, window %s, %lld s a figure\n",
                qPrintable(QGuiApplication::platformName()), qPrintable(bare.api), ratio,
                window->isActive() ? "active" : "inactive",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(measured).count()));
    print(QStringLiteral("bare window at rest (baseline):"), bare.rest, false);
    const double bareFrame = bare.moving.frames > 0 ? bare.moving.cpu / bare.moving.frames : 0;
    std::printf("  %-44s %5.1f frames/s, %5.1f%% of a core, %5.1f ms a frame\n",
                "bare window, a bar moving (baseline):", perSecond(bare.moving.frames),
                perSecond(bare.moving.cpu) / 10.0, bareFrame);
    for (const Row &row : rows)
        print(row.what, row.figures, row.playing);
    std::printf("  the position bar: %.0f device px over a %d s track, glide %d ms\n", scrubber->width() * ratio,
                trackSecs, scrubber->property("smoothing").toInt());

    run.finish();
    return 0;
}
