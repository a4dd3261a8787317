// The window's context menu with a player's menu of 10,000 entries: the longest stretch the GUI
// thread does not turn (a 20 ms timer's longest gap) while the menu is read, opens and shows, and
// while the last entry is chosen with the keyboard (Up, Return) until the player has the request
// and the menu is gone; the time each takes and the resident memory the open menu holds. Beside
// it, in the same run, the same with the player's menu of 4 entries: what a menu costs at all.
// The goal: no gap above 100 ms with 10,000 entries.
// Usage: QT_QPA_PLATFORM=offscreen bench_menu [entries, default 10000]
#include "corvale/core/command.h"
#include "corvale/store/store.h"
#include "corvale/window/app_window.h"
#include "e2e/harness.h"
#include "log/log.h"
#include "support/event_loop.h"
#include "support/loopback_setup.h"
#include "support/memory.h"
#include "ui/app_setup.h"
#include "ui/render_backend.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace {

using namespace std::chrono_literals;
using bench::spin;

constexpr qint64 goalMs = 100;

// A player's context menu of `entries` entries, each playing its own album.
QByteArray menuDocument(int entries)
{
    QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<contextMenu title="A Very Long Box Set" subTitle="Various Artists">)";
    for (int n = 0; n < entries; ++n) {
        const QByteArray number = QByteArray::number(n);
        xml += "<item title=\"Play disc " + number
            + "\"><action type=\"player-link\" URI=\"/Add?playnow=1&amp;disc=" + number + "\"/></item>";
    }
    return xml + "</contextMenu>";
}

// The menu's rows that exist as items, in view or not.
int madeRows(QQuickItem *list)
{
    auto *inside = list->property("contentItem").value<QQuickItem *>();
    int made = 0;
    for (QQuickItem *child : (inside ? inside : list)->childItems())
        made += child->objectName() == QLatin1String("TrackMenuRowTree") ? 1 : 0;
    return made;
}

struct Figures {
    qint64 openGap = 0;
    qint64 openMs = 0;
    qint64 chooseGap = 0;
    qint64 chooseMs = 0;
    long heldKiB = 0;
    int made = 0;
    bool ok = false;
};

// Opens the queue row's menu of `entries` entries and chooses its last entry with the keyboard.
Figures measureMenu(corvale::ui::AppRun &run, fakeplayer::FakePlayer &fake, e2e::GuiGaps &gaps, int entries)
{
    Figures figures;
    const QByteArray document = menuDocument(entries);
    for (const QByteArray &path : {QByteArray("/ui/ContextMenu"), QByteArray("/ui/queueItemCM")})
        fake.route("GET", path, fakeplayer::Reply::xml(document));
    QQuickWindow *window = run.rootWindow();
    corvale::AppWindow &face = run.window();
    std::atomic<int> frames{0};
    const QMetaObject::Connection counting = QObject::connect(
        window, &QQuickWindow::frameSwapped, window, [&frames] { ++frames; }, Qt::DirectConnection);

    const long before = bench::residentKiB();
    QElapsedTimer clock;
    gaps.reset();
    clock.start();
    face.queueRowMenu(0);
    QQuickItem *list = nullptr;
    if (!e2e::waitUntil(
            [&] {
                QQuickItem *menu = e2e::Harness::find(window->contentItem(), QStringLiteral("TrackMenuTree"));
                list = menu ? e2e::Harness::find(menu, QStringLiteral("rows")) : nullptr;
                return face.menuOpen() && list && face.menuRows().count() == entries && madeRows(list) > 0;
            },
            60s)) {
        std::fprintf(stderr, "bench_menu: the menu of %d entries did not open\n", entries);
        QObject::disconnect(counting);
        return figures;
    }
    const int shownAt = frames;
    e2e::waitUntil([&] { return frames > shownAt + 1; }, 10s);
    figures.openMs = clock.elapsed();
    // What the menu made, and the turns of the loop while it stays up a moment.
    spin(300ms);
    figures.openGap = gaps.longest();
    figures.heldKiB = bench::residentKiB() - before;
    figures.made = madeRows(list);

    const QByteArray last = "disc=" + QByteArray::number(entries - 1);
    const auto chosen = [&] {
        for (const fakeplayer::Request &request : fake.requests("/Add")) {
            if (request.rawQuery.endsWith(last))
                return true;
        }
        return false;
    };
    gaps.reset();
    clock.restart();
    // The pointer is far from the menu: the keyboard alone chooses.
    QTest::keyClick(window, Qt::Key_Up);
    QTest::keyClick(window, Qt::Key_Return);
    if (!e2e::waitUntil(
            [&] {
                return chosen() && !face.menuOpen()
                    && !e2e::Harness::find(window->contentItem(), QStringLiteral("TrackMenuTree"));
            },
            60s)) {
        std::fprintf(stderr, "bench_menu: choosing from the menu of %d entries did not reach the player\n", entries);
        QObject::disconnect(counting);
        return figures;
    }
    figures.chooseMs = clock.elapsed();
    // What the choice leads to afterwards (the player's answer, the republished views).
    spin(1000ms);
    figures.chooseGap = gaps.longest();
    QObject::disconnect(counting);
    figures.ok = true;
    return figures;
}

void print(const char *what, int entries, const Figures &figures, bool judged)
{
    if (!figures.ok) {
        std::printf("  %-22s failed\n", what);
        return;
    }
    std::printf("  %-22s %6d entries, %3d rows made: open %6lld ms, longest gap %5lld ms; choose %6lld ms, longest "
                "gap %5lld ms; held %+7.1f MiB",
                what, entries, figures.made, static_cast<long long>(figures.openMs),
                static_cast<long long>(figures.openGap), static_cast<long long>(figures.chooseMs),
                static_cast<long long>(figures.chooseGap), double(figures.heldKiB) / 1024.0);
    if (judged)
        std::printf(" (goal: gaps <= %lld ms: %s)", static_cast<long long>(goalMs),
                    std::max(figures.openGap, figures.chooseGap) <= goalMs ? "met" : "missed");
    std::printf("\n");
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    corvale::ui::selectRenderBackend();
    const int entries = argc > 1 && std::atoi(argv[1]) > 0 ? std::atoi(argv[1]) : 10000;
    corvale::log::install(*corvale::log::Filter::parse("warn"), false);
    corvale::registerCommandMetaTypes();
#ifndef __OPTIMIZE__
    std::printf("note: this build is not optimised; configure with -DCMAKE_BUILD_TYPE=Release for figures\n");
#endif

    std::unique_ptr<fakeplayer::FakePlayer> fake = e2e::startFake(QStringLiteral("Living Room"));
    if (!fake) {
        std::fprintf(stderr, "bench_menu: the fake player did not start\n");
        return 1;
    }
    fake->setLongPollUnit(1s);
    const QTemporaryDir folder;
    corvale::StoredFiles files(folder.path());
    const corvale::ui::AppSetup setup = bench::loopbackSetup(files);
    corvale::ui::AppRun run;
    if (!bench::startRun(run, setup, "bench_menu"))
        return 1;
    QQuickWindow *window = run.rootWindow();
    window->resize(1440, 860);
    window->requestActivate();
    if (!e2e::waitUntil([window] { return window->isExposed(); }, 5s))
        return 1;
    corvale::AppWindow &face = run.window();
    face.addPlayer(e2e::addressOf(*fake));
    if (!e2e::waitUntil([&] { return face.queueRows().count() > 0 && face.toastText().isEmpty(); }, 20s)) {
        std::fprintf(stderr, "bench_menu: the player's queue did not show\n");
        return 1;
    }
    spin(1000ms);

    e2e::GuiGaps gaps;
    const Figures small = measureMenu(run, *fake, gaps, 4);
    const Figures large = measureMenu(run, *fake, gaps, entries);
    const Figures smallAgain = measureMenu(run, *fake, gaps, 4);

    std::printf("menu bench, platform %s, window 1440 x 860\n", qPrintable(QGuiApplication::platformName()));
    print("short menu (baseline):", 4, small, false);
    print("long menu:", entries, large, true);
    print("short menu again:", 4, smallAgain, false);
    run.finish();
    return large.ok && std::max(large.openGap, large.chooseGap) <= goalMs ? 0 : 1;
}
