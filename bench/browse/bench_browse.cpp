// The browse list's frames while paging: the real window with 500 rows, Page Down to the end and
// Page Up back to the top, three times; each frame is timed from the start of its polish (where
// the list makes the rows that came into view) to its swap. Beside it, the same steps on a bare
// window whose one rectangle moves by a page. The goal: every frame under 16 ms.
#include "corvale/window/app_window.h"
#include "corvale/window/rows.h"
#include "e2e/harness.h"
#include "support/event_loop.h"
#include "support/scene_graph.h"
#include "ui/ui_setup.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using namespace std::chrono_literals;
using bench::spin;

// Puts two windows through repeated steps and compares their frame times. A clock hooked to a
// window's signals stores the time of each frame; the measuring loop takes a step, waits for the
// swap count to rise and afterwards collects the stored times into figures. The bare window is
// finished with before the real one is built, and the real one has its rows before its QML is
// loaded.
constexpr int rowCount = 500;
constexpr int passes = 3;

// The condition is tested before the clock, so one that already holds returns true at once and one
// that comes true during the last spin still counts. The limit can be overrun by about a spin.
bool waitUntil(const std::function<bool()> &done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        spin(5ms);
    }
    return true;
}

// Times every frame of a window: from the moment the window starts a frame (after its
// animations, before polishing) to the swap.
class FrameClock {
public:
    explicit FrameClock(QQuickWindow *window)
    {
        // Both connections are direct, so each handler runs inside the signal's emission and no
        // queueing delay enters the time.
        QObject::connect(
            window, &QQuickWindow::afterAnimating, window, [this] { m_start.start(); }, Qt::DirectConnection);
        QObject::connect(
            window, &QQuickWindow::frameSwapped, window,
            [this] {
                if (m_start.isValid())
                    m_frames.push_back(double(m_start.nsecsElapsed()) / 1e6);
                ++m_swaps;
            },
            Qt::DirectConnection);
    }
    int swaps() const { return m_swaps; }
    // Empties the stored times but leaves the swap count running, so a count read earlier can
    // still be compared.
    std::vector<double> take() { return std::exchange(m_frames, {}); }

private:
    QElapsedTimer m_start;
    std::vector<double> m_frames;
    int m_swaps = 0;
};

struct Figures {
    int steps = 0;
    std::vector<double> frames;
    double worst() const { return frames.empty() ? 0 : *std::max_element(frames.begin(), frames.end()); }
    double median() const
    {
        if (frames.empty())
            return 0;
        std::vector<double> sorted = frames;
        std::sort(sorted.begin(), sorted.end());
        // With an even count this is the upper of the two middle values: 3, 4, 6 and 9 ms give
        // index 2, so 6 ms.
        return sorted[sorted.size() / 2];
    }
};

// Runs `step` (one page), waits for the frame it causes, `count` times.
Figures measure(FrameClock &clock, int count, const std::function<void(int)> &step)
{
    Figures figures;
    clock.take();
    for (int i = 0; i < count; ++i) {
        // Read before the step, so a swap that comes while the step itself runs is counted too.
        const int before = clock.swaps();
        step(i);
        if (!waitUntil([&] { return clock.swaps() > before; }, 2000))
            continue; // nothing changed on screen (already at an end)
        ++figures.steps;
        // Further frames of the same step fall into this pause, so there can be more frames than
        // steps.
        spin(20ms);
    }
    figures.frames = clock.take();
    return figures;
}

void pressKey(QQuickWindow *window, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    // sendEvent() delivers on the spot, so the key has been handled on return and only the frame
    // is left to wait for.
    QGuiApplication::sendEvent(window, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QGuiApplication::sendEvent(window, &release);
}

QList<corvale::BrowseItem> sampleRows()
{
    QList<corvale::BrowseItem> rows;
    for (int i = 0; i < rowCount; ++i) {
        corvale::BrowseItem row;
        // Rows 0, 50 and so on to 450 are headings, ten in all: row 100 becomes Section 3 with
        // number 2. The rest are albums: row 75 reads Artist 1 · 1955 and has the Hi-Res grade.
        if (i % 50 == 0) {
            row.kind = 4;
            row.sectionTitle = QStringLiteral("Section %1").arg(i / 50 + 1);
            row.sectionDetail = QStringLiteral("See all");
            row.sectionNumber = i / 50;
        } else {
            row.title = QStringLiteral("Album %1").arg(i);
            row.subtitle = QStringLiteral("Artist %1 · %2").arg(i % 37).arg(1950 + i % 70);
            row.gradeText = i % 3 == 0 ? QStringLiteral("Hi-Res") : QString();
            row.image = QUrl(QStringLiteral("image://icon/disc"));
            row.hasIcon = true;
            row.number = i;
            row.activatable = true;
            row.hasActions = true;
        }
        rows.append(row);
    }
    return rows;
}

void print(const char *what, const Figures &figures)
{
    std::printf("  %-44s %4d steps, %4zu frames, median %6.2f ms, worst %6.2f ms\n", what, figures.steps,
                figures.frames.size(), figures.median(), figures.worst());
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);

    // Baseline: a bare window whose one rectangle moves by a page per step.
    Figures bare;
    {
        QQmlApplicationEngine engine;
        engine.loadData("import QtQuick\nWindow { width: 1440; height: 860; visible: true; color: \"#0B0D10\"\n"
                        "Rectangle { objectName: \"box\"; width: 800; height: 700; color: \"#14171C\" } }");
        auto *window =
            engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        if (!window || !waitUntil([window] { return window->isExposed(); }, 5000)) {
            std::fprintf(stderr, "bench_browse: the bare window did not show\n");
            return 1;
        }
        spin(300ms);
        FrameClock clock(window);
        QQuickItem *box = window->findChild<QQuickItem *>(QStringLiteral("box"));
        if (!box)
            return 1;
        // The position alternates between 0 and 100, so from the second step on each one changes
        // the scene and calls for a frame.
        bare = measure(clock, 40 * passes, [box](int i) { box->setY((i % 2) * 100.0); });
    }

    // Made before the engine that is given its address, so it is destroyed after the engine and
    // the window.
    corvale::AppWindow face;
    QList<corvale::PlayerItem> players(1);
    players[0].address = QStringLiteral("127.0.0.1:11000");
    players[0].name = QStringLiteral("Living Room");
    players[0].freshStatus = true;
    face.playerRows().replace(players);
    face.setChosenRow(0);
    face.browseRows().replace(sampleRows());

    QQmlApplicationEngine engine;
    corvale::ui::prepareEngine(engine, &face);
    QString error;
    QQuickWindow *window = corvale::ui::loadWindow(engine, corvale::ui::appWindowUrl(), &error);
    if (!window) {
        std::fprintf(stderr, "bench_browse: %s\n", qPrintable(error));
        return 1;
    }
    window->resize(1440, 860);
    window->requestActivate();
    if (!waitUntil([window] { return window->isExposed(); }, 5000)) {
        std::fprintf(stderr, "bench_browse: the window did not show\n");
        return 1;
    }
    // The result is not checked: where the desktop refuses the focus the bench goes on, and the
    // printed line says inactive.
    waitUntil([window] { return window->isActive(); }, 3000);
    spin(1500ms); // the start's fades are over

    QQuickItem *list = e2e::Harness::find(window->contentItem(), QStringLiteral("browse-list"));
    if (!list) {
        std::fprintf(stderr, "bench_browse: the browse list is missing\n");
        return 1;
    }
    // Rounded down plus one, so a part page counts: a content height of 30000 over 700 is 42.9 and
    // gives 43 pages. A press that draws nothing costs the full two-second wait in measure() and
    // is not counted as a step.
    const int pages = int(list->property("contentHeight").toDouble() / list->height()) + 1;
    FrameClock clock(window);
    Figures paging;
    for (int pass = 0; pass < passes; ++pass) {
        // Down comes before up, so the next pass sets out from the top again.
        for (int key : {Qt::Key_PageDown, Qt::Key_PageUp}) {
            Figures run = measure(clock, pages, [window, key](int) { pressKey(window, key); });
            paging.steps += run.steps;
            paging.frames.insert(paging.frames.end(), run.frames.begin(), run.frames.end());
        }
    }
    // Zero means the list is back at its start; one left 120 below it gives -120.
    const double offset = list->property("originY").toDouble() - list->property("contentY").toDouble();

    std::printf("browse bench, platform %s, scene graph %s, window %s, %d rows, %d pages each way, %d passes\n",
                qPrintable(QGuiApplication::platformName()),
                bench::graphicsApiName(window->rendererInterface()->graphicsApi()),
                window->isActive() ? "active" : "inactive", rowCount, pages, passes);
    std::printf("  frame time: from the start of a frame's polish to its swap\n");
    print("bare window, a rectangle moved (baseline):", bare);
    print("the window, Page Down and Page Up:", paging);
    // Judged on the single slowest frame, not the median, and only printed: a miss leaves the exit
    // status at 0.
    std::printf("  back at the top: offset %.1f; goal: every frame under 16 ms (%s)\n", offset,
                paging.worst() < 16 ? "met" : "missed");
    return 0;
}
