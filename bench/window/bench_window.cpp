// The program's window, built as main() builds it, with one fake player on loopback: the frames
// it draws over 10 s while the player plays and while it is paused, beside how many device pixels
// the position bar's fill moved meanwhile, and beside an empty QQuickWindow in the same run.
// The goal: paused, no frame at all; playing, no more frames a second than the fill moves device
// pixels a second, plus two (the clock's text changes once a second).
#include "corvale/core/command.h"
#include "corvale/window/app_window.h"
#include "e2e/harness.h"
#include "log/log.h"
#include "support/scene_graph.h"
#include "ui/app_setup.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(CorvalePlugin)

namespace {

using namespace std::chrono_literals;

constexpr auto measured = 10s;
// A 337 s track over a bar about 1,400 px wide: the fill moves about 4 px a second.
constexpr int trackSecs = 337;

double cpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

// Runs the event loop for a while, sleeping between events.
void spin(std::chrono::milliseconds duration)
{
    QEventLoop loop;
    QTimer::singleShot(duration, &loop, &QEventLoop::quit);
    loop.exec();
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
    // Device pixels the fill's end moved, and how often its width changed.
    double pixels = 0;
    int widthChanges = 0;
};

Figures measure(const FrameCounter &counter, QQuickItem *fill, qreal ratio)
{
    int changes = 0;
    QMetaObject::Connection watch;
    const qreal startWidth = fill ? fill->width() : 0;
    if (fill)
        watch = QObject::connect(fill, &QQuickItem::widthChanged, fill, [&changes] { ++changes; });
    const int startFrames = counter.frames();
    const double startCpu = cpuMs();
    spin(measured);
    Figures figures;
    figures.frames = counter.frames() - startFrames;
    figures.cpu = cpuMs() - startCpu;
    if (fill) {
        figures.pixels = std::abs(fill->width() - startWidth) * ratio;
        figures.widthChanges = changes;
        QObject::disconnect(watch);
    }
    return figures;
}

double perSecond(double value)
{
    return value / std::chrono::duration<double>(measured).count();
}

void print(const char *what, const Figures &figures)
{
    std::printf("  %-36s %5d frames (%5.1f/s), CPU %7.1f ms (%5.1f%% of a core)\n", what, figures.frames,
                perSecond(figures.frames), figures.cpu, perSecond(figures.cpu) / 10.0);
}

bool settleInto(const std::function<bool()> &done, std::chrono::milliseconds limit, const char *what)
{
    if (e2e::waitUntil(done, limit))
        return true;
    std::fprintf(stderr, "bench_window: %s did not happen\n", what);
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    corvale::log::install(*corvale::log::Filter::parse("warn"), false);
    corvale::registerCommandMetaTypes();

    // Baseline: an empty window of the same size.
    Figures empty;
    QString api;
    {
        QQuickWindow bare;
        const FrameCounter counter(&bare);
        bare.resize(1440, 860);
        bare.show();
        if (!settleInto([&bare] { return bare.isExposed(); }, 5s, "showing the empty window"))
            return 1;
        spin(1s);
        empty = measure(counter, nullptr, 1);
        api = QString::fromLatin1(bench::graphicsApiName(bare.rendererInterface()->graphicsApi()));
    }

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

    corvale::ui::AppSetup setup;
    // The player is on loopback; no discovery broadcast may leave this machine.
    setup.discovery = false;
    setup.adjust = [](corvale::RootOptions &options) {
        options.onLocalNetwork = [](const corvale::PlayerAddress &) { return true; };
    };
    corvale::ui::AppRun run;
    QString error;
    if (!run.start(setup, &error)) {
        std::fprintf(stderr, "bench_window: %s\n", qPrintable(error));
        return 1;
    }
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
    const Figures playing = measure(counter, fill, ratio);
    const int smoothing = scrubber->property("smoothing").toInt();
    // The same over the now-playing page, once its fade and its cover have come in.
    face.setNowPlayingOpen(true);
    spin(1500ms);
    const Figures page = measure(counter, fill, ratio);
    face.setNowPlayingOpen(false);

    fake->setStatus(status("bench-pause", "pause"), "bench-pause");
    if (!settleInto([&] { return chosenPlaying(false); }, 10s, "the player paused in the window"))
        return 1;
    spin(2s);
    const Figures paused = measure(counter, fill, ratio);

    std::printf("window bench, platform %s, scene graph %s, device pixel ratio %.2f, window %s\n",
                qPrintable(QGuiApplication::platformName()), qPrintable(api), ratio,
                window->isActive() ? "active" : "inactive");
    std::printf("  frames swapped and process CPU over %lld s\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(measured).count()));
    print("empty QQuickWindow (baseline):", empty);
    print("the window, player paused:", paused);
    print("the window, player playing:", playing);
    print("  the same, now-playing page open:", page);
    std::printf("  playing: the fill moved %.1f device px (%.1f/s) on a %.0f px bar over a %d s track,"
                " %d width changes, glide %d ms\n",
                playing.pixels, perSecond(playing.pixels), scrubber->width() * ratio, trackSecs, playing.widthChanges,
                smoothing);
    const double playingGoal = perSecond(playing.pixels) + 2;
    const double pageGoal = perSecond(page.pixels) + 2;
    std::printf("  goal: paused 0 frames/s (%s); playing at most %.1f frames/s (%s), page open %.1f (%s)\n",
                paused.frames == 0 ? "met" : "missed", playingGoal,
                perSecond(playing.frames) <= playingGoal ? "met" : "missed", pageGoal,
                perSecond(page.frames) <= pageGoal ? "met" : "missed");

    run.finish();
    return 0;
}
