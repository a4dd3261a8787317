// Twenty fake players on loopback, each holding the core's /Status long-poll. Prints the
// process's CPU time over 10 s with the core polling them beside 10 s of the same process with
// an idle core (the fakes listening, nobody adopted), and the median time from a fake answering
// a held poll with a new etag to the player table holding that status.
#include "corvale/core/command_loop.h"
#include "corvale/core/player_table.h"
#include "corvale/core/polls.h"
#include "corvale/core/root_task.h"
#include "fakeplayer/fakeplayer.h"
#include "log/log.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace std::chrono;

constexpr int playerCount = 20;
constexpr int rounds = 60;

QByteArray statusXml(int serial)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><status etag=\"e%1\"><state>play</state>"
                          "<syncStat>1</syncStat><volume>%2</volume><title1>So What</title1>"
                          "<artist>Miles Davis</artist></status>")
        .arg(serial)
        .arg(serial % 100)
        .toUtf8();
}

const QByteArray syncXml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SyncStatus etag=\"1\" id=\"x\" name=\"Bench\" "
                           "model=\"N130\" mac=\"90:56:82:9F:2A:10\" version=\"4.2.10\"/>";

double cpuMs(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

// Runs the event loop for a while, sleeping between events.
void spin(milliseconds duration)
{
    QEventLoop loop;
    QTimer::singleShot(duration, &loop, &QEventLoop::quit);
    loop.exec();
}

// Counts the players publications; notes when the watched player's table entry shows `etag`.
class WatchingPublisher : public corvale::SilentPublisher {
public:
    std::optional<corvale::PlayerAddress> watched;
    QString etag;
    std::optional<steady_clock::time_point> seenAt;
    QEventLoop *waiting = nullptr;

    void publishPlayers(corvale::AppContext &context) override
    {
        if (!watched || seenAt)
            return;
        const auto *record = corvale::findPlayer(context, *watched);
        if (record && record->lastStatus && record->lastStatus->etag == etag) {
            seenAt = steady_clock::now();
            if (waiting)
                waiting->quit();
        }
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    corvale::log::install(*corvale::log::Filter::parse("warn"), false);

    // The fakes live on their own thread, so the core's thread does only the core's work.
    QThread fakeThread;
    fakeThread.start();
    QObject fakeContext;
    fakeContext.moveToThread(&fakeThread);
    std::vector<fakeplayer::FakePlayer *> fakes;
    QMetaObject::invokeMethod(
        &fakeContext,
        [&fakes] {
            for (int i = 0; i < playerCount; ++i) {
                auto *fake = new fakeplayer::FakePlayer;
                fake->listen();
                fake->setStatus(statusXml(0), "e0");
                fake->route("GET", "/SyncStatus", fakeplayer::Reply::xml(syncXml));
                fakes.push_back(fake);
            }
        },
        Qt::BlockingQueuedConnection);

    QObject coreContext;
    auto publisher = std::make_shared<WatchingPublisher>();
    corvale::RootOptions options;
    options.coreContext = &coreContext;
    options.publisher = publisher;
    auto context = corvale::buildContext(options);
    context->knownPlayersLoaded = true;
    corvale::commandLoop(context);
    corvale::nowPlayingTicker(context);

    // Baseline: the same process, the fakes listening, the core idle.
    spin(500ms);
    double process = cpuMs(RUSAGE_SELF);
    double thread = cpuMs(RUSAGE_THREAD);
    spin(10s);
    const double idleProcess = cpuMs(RUSAGE_SELF) - process;
    const double idleThread = cpuMs(RUSAGE_THREAD) - thread;

    std::vector<corvale::PlayerAddress> addresses;
    for (auto *fake : fakes)
        addresses.emplace_back(QHostAddress::LocalHost, fake->port());
    for (const auto &address : addresses)
        corvale::adoptPlayer(context, address);
    QElapsedTimer settle;
    settle.start();
    const auto allHeld = [&fakes] {
        int held = 0;
        QMetaObject::invokeMethod(
            fakes.front(),
            [&fakes, &held] {
                for (auto *fake : fakes)
                    held += fake->heldStatusCount();
            },
            Qt::BlockingQueuedConnection);
        return held == playerCount;
    };
    while (!allHeld() && settle.elapsed() < 10000)
        spin(100ms);
    if (!allHeld()) {
        std::fprintf(stderr, "the players did not all settle into a held long-poll\n");
        return 1;
    }

    process = cpuMs(RUSAGE_SELF);
    thread = cpuMs(RUSAGE_THREAD);
    spin(10s);
    const double pollProcess = cpuMs(RUSAGE_SELF) - process;
    const double pollThread = cpuMs(RUSAGE_THREAD) - thread;

    // Latency: a fake answers its held poll with a new status; how long until the table has it.
    std::vector<double> latencies;
    for (int round = 1; round <= rounds; ++round) {
        const int index = round % playerCount;
        publisher->watched = addresses[index];
        publisher->etag = QStringLiteral("e%1").arg(round);
        publisher->seenAt.reset();
        steady_clock::time_point answeredAt;
        fakeplayer::FakePlayer *fake = fakes[index];
        QMetaObject::invokeMethod(
            fake,
            [fake, round, &answeredAt] {
                answeredAt = steady_clock::now();
                fake->setStatus(statusXml(round), "e" + QByteArray::number(round));
            },
            Qt::BlockingQueuedConnection);
        if (!publisher->seenAt) {
            QEventLoop loop;
            publisher->waiting = &loop;
            QTimer::singleShot(5000, &loop, &QEventLoop::quit);
            loop.exec();
            publisher->waiting = nullptr;
        }
        if (publisher->seenAt)
            latencies.push_back(duration<double, std::milli>(*publisher->seenAt - answeredAt).count());
        spin(150ms); // past the 100 ms pacing, so the next poll is held again
    }
    std::sort(latencies.begin(), latencies.end());

    std::printf("core bench, %d fake players on loopback holding /Status long-polls\n", playerCount);
    std::printf("  CPU over 10 s, idle core (baseline):   process %.1f ms, core thread %.1f ms\n", idleProcess,
                idleThread);
    std::printf("  CPU over 10 s, polling %d players:     process %.1f ms, core thread %.1f ms\n", playerCount,
                pollProcess, pollThread);
    if (latencies.empty()) {
        std::printf("  new etag to table: no round completed\n");
    } else {
        std::printf("  new etag to table: median %.2f ms, fastest %.2f ms, slowest %.2f ms (%zu of %d rounds)\n",
                    latencies[latencies.size() / 2], latencies.front(), latencies.back(), latencies.size(), rounds);
    }

    corvale::shutdownCore(*context);
    spin(200ms);
    QMetaObject::invokeMethod(
        &fakeContext,
        [&fakes] {
            for (auto *fake : fakes)
                delete fake;
        },
        Qt::BlockingQueuedConnection);
    fakeThread.quit();
    fakeThread.wait();
    return 0;
}
