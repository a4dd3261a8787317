// The program's start, from launching a process to its first frame on screen, and the memory it
// holds then and once it has settled, beside a bare Qt Quick window started the same way in the
// same run. Two fake players on loopback are remembered in the players file, so the start adopts
// them as a user's program does; the program runs once over small stored files and once over a
// million-line searches file and a million-line screen-order file, to show whether reading them
// holds up the window. Each figure is a fresh process; the kinds take turns, so a busy machine
// slows them alike. The goal: the program within 1.2 times the bare window, in time and memory.
// Usage: bench_startup [runs, default 7]
#include "corvale/core/command.h"
#include "corvale/store/store.h"
#include "corvale/window/app_window.h"
#include "fakeplayer/fakeplayer.h"
#include "log/log.h"
#include "support/loopback_setup.h"
#include "support/memory.h"
#include "ui/app_setup.h"
#include "ui/render_backend.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace {

using namespace std::chrono_literals;

// How long a child stays up after its first frame before it tells its settled memory.
constexpr int settleMs = 2500;
constexpr qsizetype millionLines = 1'000'000;

// One line to the parent at once, from whichever thread: the parent times its arrival.
void tell(const char *what, long value)
{
    char line[64];
    const int length = std::snprintf(line, sizeof line, "%s %ld\n", what, value);
    if (length > 0 && ::write(STDOUT_FILENO, line, size_t(length)) < 0)
        std::perror("bench_startup");
}

// Tells the first frame the window shows, then the memory held once the start has settled, and
// quits.
void watchFirstFrame(QQuickWindow *window)
{
    auto *told = new std::atomic<bool>(false);
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [told] {
            if (!told->exchange(true))
                tell("frame", bench::residentKiB());
        },
        Qt::DirectConnection);
    auto *settle = new QTimer(window);
    settle->setInterval(20);
    QObject::connect(settle, &QTimer::timeout, window, [told, settle] {
        static QElapsedTimer since;
        if (!*told)
            return;
        if (!since.isValid())
            since.start();
        if (since.elapsed() >= settleMs) {
            settle->stop();
            tell("settled", bench::residentKiB());
            QCoreApplication::quit();
        }
    });
    settle->start();
}

// A bare Qt Quick window, drawn by Qt's default backend or by the software renderer.
int runBare(int argc, char *argv[], bool software)
{
    QGuiApplication app(argc, argv);
    if (software)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QQmlApplicationEngine engine;
    engine.loadData("import QtQuick\nWindow { width: 1440; height: 860; visible: true; color: '#F4F6F8' }\n");
    auto *window =
        engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (!window)
        return 1;
    watchFirstFrame(window);
    return QGuiApplication::exec();
}

// The program as main() starts it, over the stored files in `folder`, without discovery (the
// remembered players are on loopback).
int runProgram(int argc, char *argv[], const QString &folder)
{
    corvale::log::install(*corvale::log::Filter::parse("error"), false);
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("corvale"));
    corvale::registerCommandMetaTypes();
    corvale::ui::selectRenderBackend();
    corvale::StoredFiles files(folder);
    const corvale::ui::AppSetup setup = bench::loopbackSetup(files);
    corvale::ui::AppRun run;
    if (!bench::startRun(run, setup, "bench_startup"))
        return 1;
    watchFirstFrame(run.rootWindow());
    // When both remembered players show in the window with their status.
    QElapsedTimer started;
    started.start();
    auto *shown = new QTimer(run.rootWindow());
    shown->setInterval(5);
    corvale::AppWindow &face = run.window();
    QObject::connect(shown, &QTimer::timeout, shown, [&face, shown] {
        const auto &rows = face.playerRows();
        int fresh = 0;
        for (int i = 0; i < rows.count(); ++i)
            fresh += rows.at(i).freshStatus ? 1 : 0;
        if (fresh >= 2) {
            shown->stop();
            tell("players", 0);
        }
    });
    shown->start();
    const int status = QGuiApplication::exec();
    run.finish();
    return status;
}

// ---- The parent: fake players, stored files, the children in turns ----------------------

struct Sample {
    double frameMs = 0;
    double playersMs = 0;
    double frameMiB = 0;
    double settledMiB = 0;
};

std::optional<Sample> runChild(const QStringList &arguments)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    Sample sample;
    bool framed = false;
    QElapsedTimer clock;
    QString buffered;
    QObject::connect(&child, &QProcess::readyReadStandardOutput, &child, [&] {
        const double at = double(clock.nsecsElapsed()) / 1e6;
        buffered += QString::fromLatin1(child.readAllStandardOutput());
        qsizetype end = 0;
        while ((end = buffered.indexOf(u'\n')) >= 0) {
            const QStringList words = buffered.left(end).split(u' ');
            buffered.remove(0, end + 1);
            if (words.size() != 2)
                continue;
            const double value = words[1].toDouble();
            if (words[0] == u"frame") {
                sample.frameMs = at;
                sample.frameMiB = value / 1024;
                framed = true;
            } else if (words[0] == u"players") {
                sample.playersMs = at;
            } else if (words[0] == u"settled") {
                sample.settledMiB = value / 1024;
            }
        }
    });
    clock.start();
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForStarted(10000))
        return std::nullopt;
    QEventLoop loop;
    QObject::connect(&child, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(60s, &loop, &QEventLoop::quit);
    loop.exec();
    if (child.state() != QProcess::NotRunning) {
        child.kill();
        child.waitForFinished(5000);
        return std::nullopt;
    }
    if (!framed || child.exitCode() != 0)
        return std::nullopt;
    return sample;
}

bool writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

struct Range {
    double median = 0;
    double low = 0;
    double high = 0;
};

Range rangeOf(std::vector<double> values)
{
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.front(), values.back()};
}

void printRow(const char *what, const Range &range, const Range &bare, const char *unit)
{
    std::printf("  %-42s %7.1f %s (%6.1f to %6.1f)", what, range.median, unit, range.low, range.high);
    if (bare.median > 0)
        std::printf("  %4.2fx the bare window", range.median / bare.median);
    std::printf("\n");
}

int runParent(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 && std::atoi(argv[1]) > 0 ? std::atoi(argv[1]) : 7;

    std::vector<std::unique_ptr<fakeplayer::FakePlayer>> fakes;
    for (const QString &name : {QStringLiteral("Living Room"), QStringLiteral("Kitchen")}) {
        auto fake = std::make_unique<fakeplayer::FakePlayer>();
        if (!fake->listen() || !fake->serveSamples(fakeplayer::FakePlayer::sampleFolder(), name)) {
            std::fprintf(stderr, "bench_startup: a fake player did not start\n");
            return 1;
        }
        fakes.push_back(std::move(fake));
    }

    // The stored files: small ones as most users have them, and the same with a million-line
    // searches file and a million-line screen-order file.
    const QTemporaryDir root;
    const QString small = root.filePath(QStringLiteral("small"));
    const QString big = root.filePath(QStringLiteral("big"));
    QByteArray players = "# Players Corvale has seen: host:port, then the MAC it last answered with.\n";
    for (const auto &fake : fakes)
        players += "127.0.0.1:" + QByteArray::number(fake->port()) + '\n';
    QByteArray searches;
    QByteArray order = "# Section order per screen, set by Customize Home.\n";
    searches.reserve(millionLines * 20);
    order.reserve(millionLines * 40);
    for (qsizetype i = 0; i < millionLines; ++i) {
        searches += "search number " + QByteArray::number(i) + '\n';
        order += "screen" + QByteArray::number(i) + ": Recent, Favourites, Radio\n";
    }
    const auto in = [](const QString &folder, const char *name) { return QDir(folder).filePath(QLatin1String(name)); };
    if (!QDir().mkpath(small) || !QDir().mkpath(big) || !writeFile(in(small, "players"), players)
        || !writeFile(in(big, "players"), players) || !writeFile(in(big, "searches"), searches)
        || !writeFile(in(big, "screen-order"), order)) {
        std::fprintf(stderr, "bench_startup: could not write the stored files\n");
        return 1;
    }

    struct Kind {
        const char *name;
        QStringList arguments;
        std::vector<double> frame, players, frameMiB, settledMiB;
    };
    std::vector<Kind> kinds = {
        {"bare Qt Quick window (baseline):", {QStringLiteral("--child"), QStringLiteral("bare")}, {}, {}, {}, {}},
        {"the same, software renderer:", {QStringLiteral("--child"), QStringLiteral("bare-software")}, {}, {}, {}, {}},
        {"the program, small stored files:",
         {QStringLiteral("--child"), QStringLiteral("program"), small},
         {},
         {},
         {},
         {}},
        {"the program, million-line files:",
         {QStringLiteral("--child"), QStringLiteral("program"), big},
         {},
         {},
         {},
         {}},
    };
    // One unmeasured round first: the files and libraries reach the page cache.
    for (Kind &kind : kinds)
        runChild(kind.arguments);
    int failures = 0;
    for (int run = 0; run < runs; ++run) {
        for (Kind &kind : kinds) {
            const std::optional<Sample> sample = runChild(kind.arguments);
            if (!sample) {
                ++failures;
                continue;
            }
            kind.frame.push_back(sample->frameMs);
            if (sample->playersMs > 0)
                kind.players.push_back(sample->playersMs);
            kind.frameMiB.push_back(sample->frameMiB);
            kind.settledMiB.push_back(sample->settledMiB);
        }
    }

    std::printf("start-up bench, platform %s, %d runs of each, two remembered players on loopback\n",
                qgetenv("QT_QPA_PLATFORM").isEmpty() ? "default" : qgetenv("QT_QPA_PLATFORM").constData(), runs);
    std::printf(" launch to the first frame: median (lowest to highest)\n");
    const Range bareFrame = rangeOf(kinds[0].frame);
    for (const Kind &kind : kinds)
        printRow(kind.name, rangeOf(kind.frame), &kind == &kinds[0] ? Range{} : bareFrame, "ms ");
    std::printf(" launch to both players shown with their status\n");
    for (const Kind &kind : kinds)
        if (!kind.players.empty())
            printRow(kind.name, rangeOf(kind.players), {}, "ms ");
    std::printf(" resident memory at the first frame\n");
    const Range bareFrameMiB = rangeOf(kinds[0].frameMiB);
    for (const Kind &kind : kinds)
        printRow(kind.name, rangeOf(kind.frameMiB), &kind == &kinds[0] ? Range{} : bareFrameMiB, "MiB");
    std::printf(" resident memory %.1f s after the first frame\n", settleMs / 1000.0);
    const Range bareSettled = rangeOf(kinds[0].settledMiB);
    for (const Kind &kind : kinds)
        printRow(kind.name, rangeOf(kind.settledMiB), &kind == &kinds[0] ? Range{} : bareSettled, "MiB");
    if (failures > 0)
        std::printf("  %d runs failed and are left out\n", failures);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0) {
        if (std::strcmp(argv[2], "bare") == 0 || std::strcmp(argv[2], "bare-software") == 0)
            return runBare(argc, argv, std::strcmp(argv[2], "bare-software") == 0);
        if (std::strcmp(argv[2], "program") == 0 && argc >= 4)
            return runProgram(argc, argv, QString::fromLocal8Bit(argv[3]));
        return 2;
    }
    return runParent(argc, argv);
}
