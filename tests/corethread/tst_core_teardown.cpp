// Stopping the core while cover reads and discovery sweeps are in flight, in the program's exit
// order: the artwork stops and lets its store go, the core shuts down, its thread ends. The
// cover reads are held back in the thread pool until the store has gone, so they finish into
// tasks whose store is no more; the sweeps are mid-way. Nothing may resume into a freed object,
// do work after the stop, warn, or be left holding the store's parts when the thread ends.
#include "../artwork/art_support.h"
#include "../coreloop/harness.h"
#include "../lsdp/fake_announcer.h"
#include "support/warning_free_test.h"

#include "corvale/artwork/artwork_pictures.h"
#include "corvale/artwork/artwork_wiring.h"
#include "corvale/artwork/disk_cache.h"
#include "corvale/core/corethread.h"
#include "corvale/players/discovery_driver.h"
#include "corvale/window/app_window.h"

#include <QDir>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

#include <atomic>
#include <thread>

using namespace coretest;
using namespace std::chrono_literals;

namespace {

// Every thread of the global pool, busy until let go: work queued meanwhile waits its turn.
class PoolHold {
public:
    PoolHold() : m_count(QThreadPool::globalInstance()->maxThreadCount())
    {
        for (int i = 0; i < m_count; ++i)
            QThreadPool::globalInstance()->start([this] {
                m_started.release();
                m_gate.acquire();
            });
        m_started.acquire(m_count);
    }
    ~PoolHold()
    {
        letGo();
        QThreadPool::globalInstance()->waitForDone();
    }
    void letGo()
    {
        if (!std::exchange(m_released, true))
            m_gate.release(m_count);
    }

private:
    const int m_count;
    QSemaphore m_started;
    QSemaphore m_gate;
    bool m_released = false;
};

// How the fetches the test started ended.
struct Fetches {
    std::atomic<int> ended{0};
    std::atomic<int> covers{0};
};

QCoro::Task<> fetchInto(QPointer<corvale::ArtworkStore> store, QString link, std::shared_ptr<Fetches> fetches)
{
    QCoro::Task<std::optional<corvale::ArtworkImage>> fetch = store->fetchArtwork(link, corvale::artEdgeThumb);
    const bool cover = (co_await std::move(fetch)).has_value();
    fetches->covers += cover ? 1 : 0;
    ++fetches->ended;
}

// The discovery socket on loopback, querying only the announcer, with sweeps long enough to be
// running when the core stops.
corvale::DiscoverySetup loopbackDiscovery(quint16 announcerPort)
{
    corvale::DiscoverySetup setup;
    setup.socket.interfaces = [] {
        return std::optional<QList<bluos::InterfaceAddress>>(QList<bluos::InterfaceAddress>{});
    };
    setup.socket.targets = [] { return QList<QHostAddress>{QHostAddress(QHostAddress::LocalHost)}; };
    setup.socket.bindAddress = QHostAddress(QHostAddress::LocalHost);
    setup.socket.localPort = 0;
    setup.socket.queryPort = announcerPort;
    setup.socket.jitter = [] { return 0ms; };
    setup.socket.sweepOffsets.clear();
    for (int i = 0; i < 100; ++i)
        setup.socket.sweepOffsets.append(std::chrono::milliseconds(i * 50));
    setup.socket.sweepDuration = 10s;
    setup.registry.onLocalNetwork = [](const QHostAddress &) { return true; };
    setup.sweepDuration = 10s;
    return setup;
}

} // namespace

class TestCoreTeardown : public corvale::test::WarningFreeTest {
    Q_OBJECT

private slots:
    void stoppedWhileCoverReadsAndSweepsRun_data()
    {
        QTest::addColumn<bool>("cached"); // whether the read finds the cover on disk
        QTest::addColumn<bool>("atOnce"); // whether the core's thread ends right after the stop
        QTest::newRow("covers on disk, thread runs on") << true << false;
        QTest::newRow("covers not on disk, thread runs on") << false << false;
        QTest::newRow("covers on disk, thread ends at once") << true << true;
    }
    void stoppedWhileCoverReadsAndSweepsRun()
    {
        QFETCH(bool, cached);
        QFETCH(bool, atOnce);
        constexpr int coverCount = 24;

        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        Fake fake;
        const QByteArray png = artsupport::encoded(QSize(64, 64), "PNG");
        fakeplayer::Reply cover;
        cover.body = png;
        cover.header("Content-Type", "image/png");
        fake.player.route("GET", "/Artwork", cover);
        // The status names a cover too, so the core's own road reads one from disk as well.
        fake.player.setStatus(statusXml(QStringLiteral("a"), QStringLiteral("play"), QStringLiteral("1"),
                                        QStringLiteral("<image>/Artwork?cover=0</image>")),
                              "a");
        QStringList links;
        for (int i = 0; i < coverCount; ++i)
            links.append(fake.player.baseUrl() + QStringLiteral("/Artwork?cover=%1").arg(i));
        const QString artFolder = QDir(folder.path()).filePath(QStringLiteral("artwork"));
        QVERIFY(QDir().mkpath(artFolder));
        if (cached) {
            for (const QString &link : std::as_const(links))
                QVERIFY(
                    !corvale::writeCachedArtwork(QDir(artFolder).filePath(corvale::artworkCacheFileName(link)), png));
        }

        lsdptest::FakeAnnouncer announcer;
        QVERIFY(announcer.bind(QHostAddress(QHostAddress::LocalHost)));

        corvale::AppWindow window;
        const auto memory = std::make_shared<corvale::ArtworkMemory>();
        corvale::ArtworkStoreOptions storeOptions;
        storeOptions.folder = artFolder;
        storeOptions.sharedMemory = memory;
        // Every cover link is on the fake; no name is ever looked up.
        storeOptions.lookup = [](const QString &name, QObject *,
                                 std::function<void(QList<QHostAddress>, QString)> done) {
            done({}, QStringLiteral("%1 was not found").arg(name));
        };
        auto art = std::make_shared<corvale::ArtworkWiring>(std::make_shared<corvale::ArtworkPictures>(), storeOptions);
        const long memoryHolders = memory.use_count();

        auto core = std::make_unique<corvale::CoreThread>();
        corvale::RootOptions options;
        options.coreContext = core->context();
        const auto publisher = std::make_shared<RecordingPublisher>();
        options.publisher = publisher;
        options.timings = fastTimings();
        options.onLocalNetwork = [](const corvale::PlayerAddress &) { return true; };
        art->installCoreHooks(options.hooks);
        corvale::DiscoverySetup discovery = loopbackDiscovery(announcer.port());
        QVERIFY(corvale::enableDiscovery(*core, options, std::move(discovery)));
        core->call([&] { art->start(); });
        corvale::AppContextPtr context = core->call([&] {
            corvale::AppContextPtr made = corvale::buildContext(options);
            art->attach(made);
            corvale::appRootTask(made, options);
            return made;
        });

        const auto fetches = std::make_shared<Fetches>();
        {
            PoolHold pool;
            core->call([&] {
                corvale::adoptPlayer(context, fake.address());
                // A sweep the user asked for runs beside the first one.
                context->hooks.discoverySweep(context);
                for (const QString &link : std::as_const(links))
                    fetchInto(art->store(), link, fetches);
            });
            QTRY_VERIFY(fake.count("/Status") >= 1);
            QTRY_VERIFY(announcer.received.size() >= 2);
            QTest::qWait(100);
            QCOMPARE(fetches->ended.load(), 0);

            // The exit order of the program, with the reads still queued behind the held pool.
            core->call([&] { art->stop(); });
            corvale::stopCore(*core, context);
            if (atOnce) {
                // The thread ends while the reads still wait; they are let go meanwhile.
                std::thread later([&pool] {
                    std::this_thread::sleep_for(200ms);
                    pool.letGo();
                });
                core.reset();
                later.join();
            } else {
                QTest::qWait(100);
                const qsizetype queriesAtStop = announcer.received.size();
                pool.letGo();
                QTest::qWait(300);
                QCOMPARE(announcer.received.size(), queriesAtStop);
            }
        }
        core.reset();

        // Every fetch ended with nothing: no read that finished after the stop went on to a
        // download, a decode or the memory cache.
        QCOMPARE(fetches->ended.load(), coverCount);
        QCOMPARE(fetches->covers.load(), 0);
        QCOMPARE(fake.count("/Artwork"), 0);
        for (const QString &link : std::as_const(links))
            QVERIFY2(!memory->peek(link, corvale::artEdgeThumb), qPrintable(link));
        // Nothing holds the store's parts or the artwork wiring any more: every task that had
        // them has ended. So have the sweeps, each of which leaves the looking-for-players count
        // as it found it.
        QCOMPARE(memory.use_count(), memoryHolders);
        QCOMPARE(art.use_count(), 1l);
        // Written on the core's thread, read here once it has ended.
        QVERIFY(!publisher->looking.isEmpty());
        QCOMPARE(publisher->looking.constLast(), false);
    }
};

QTEST_MAIN(TestCoreTeardown)
#include "tst_core_teardown.moc"
