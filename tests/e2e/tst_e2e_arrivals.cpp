// Players that come and go, through the whole program with discovery on loopback (its queries go
// to one stand-in announcer only, announcements are sent to its socket): a player switched off
// and on again is polled as soon as it announces itself or is typed in again, not after its
// back-off; a day of passing players that answered once and left does not keep the table full
// against a new one, while the chosen player and the answering ones keep their places; and a
// player the user types in beyond a table full of them gets its covers.
#include "e2e/harness.h"
#include "lsdp/fake_announcer.h"
#include "lsdp/lsdp_builder.h"
#include "support/log_lines.h"

#include "corvale/core/app_context.h"
#include "corvale/core/root_task.h"
#include "corvale/players/discovery_driver.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// The LSDP side of the players: answers nothing, and learns the program's discovery port from
// the first query of its first sweep.
struct Announcer {
    lsdptest::FakeAnnouncer socket;
    quint16 programPort = 0;

    Announcer()
    {
        socket.onDatagram = [this](const lsdptest::FakeAnnouncer::Received &received) {
            if (!programPort)
                programPort = received.fromPort;
        };
        socket.bind(QHostAddress(QHostAddress::LocalHost));
    }

    // The discovery of the program under test: bound on loopback, querying this announcer only,
    // with short sweeps.
    corvale::DiscoverySetup setup(int playerLimit = 256) const
    {
        corvale::DiscoverySetup discovery;
        discovery.socket.interfaces = [] {
            return std::optional<QList<bluos::InterfaceAddress>>(QList<bluos::InterfaceAddress>{});
        };
        discovery.socket.targets = [] { return QList<QHostAddress>{QHostAddress(QHostAddress::LocalHost)}; };
        discovery.socket.bindAddress = QHostAddress(QHostAddress::LocalHost);
        discovery.socket.localPort = 0;
        discovery.socket.queryPort = socket.port();
        discovery.socket.sweepOffsets = {0ms};
        discovery.socket.jitter = [] { return 0ms; };
        discovery.socket.sweepDuration = 200ms;
        discovery.registry.onLocalNetwork = [](const QHostAddress &) { return true; };
        discovery.registry.playerLimit = playerLimit;
        discovery.sweepDuration = 200ms;
        return discovery;
    }

    // One announcement of a player at host:port with the MAC 02:00:ss:ss:ss:01 of its serial.
    void announce(const QHostAddress &host, quint16 port, quint32 serial, const QByteArray &name)
    {
        const QByteArray mac = QByteArray("\x02\x00", 2) + char((serial >> 16) & 0xff) + char((serial >> 8) & 0xff)
            + char(serial & 0xff) + char(0x01);
        const quint32 ip = host.toIPv4Address();
        socket.send(lsdptest::playerAnnouncement(
                        mac, lsdptest::octets(quint8(ip >> 24), quint8(ip >> 16), quint8(ip >> 8), quint8(ip)),
                        QByteArray::number(port), name),
                    QHostAddress(QHostAddress::LocalHost), programPort);
    }
    void announce(const fakeplayer::FakePlayer &player, quint32 serial, const QByteArray &name)
    {
        announce(player.address(), player.port(), serial, name);
    }
};

// The MAC text that announce() gives a serial.
QString serialMac(quint32 serial)
{
    return QStringLiteral("02:00:%1:%2:%3:01")
        .arg((serial >> 16) & 0xff, 2, 16, QLatin1Char('0'))
        .arg((serial >> 8) & 0xff, 2, 16, QLatin1Char('0'))
        .arg(serial & 0xff, 2, 16, QLatin1Char('0'));
}

// A player serving the sample documents under its own name and the MAC of its serial, on
// 127.0.0.1 at `port` (0: a free one).
std::unique_ptr<fakeplayer::FakePlayer> samplePlayer(const QString &name, quint32 serial, quint16 port = 0)
{
    return e2e::startFake(name, serialMac(serial), port);
}

// A player of the passing crowd: answers its sync status (readable, as a player's is: a full table
// asks a newcomer for it before it gives up a place) and status (held as a player holds it), until
// it is destroyed.
std::unique_ptr<fakeplayer::FakePlayer> passingPlayer(const QHostAddress &host, quint32 serial)
{
    auto player = std::make_unique<fakeplayer::FakePlayer>();
    if (!player->listen(host))
        return nullptr;
    player->setLongPollUnit(20ms);
    player->setStatus("<status etag=\"p\"><state>pause</state><title1>Passing by</title1></status>", "p");
    player->route("GET", "/SyncStatus",
                  fakeplayer::Reply::xml(QStringLiteral("<SyncStatus etag=\"1\" id=\"%3\" name=\"Passing %1\" "
                                                        "model=\"N\" mac=\"%2\" version=\"4.2.10\"/>")
                                             .arg(serial)
                                             .arg(serialMac(serial), host.toString())
                                             .toUtf8()));
    return player;
}

} // namespace

class TestEndToEndArrivals : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_store;

    // Starts a run whose discovery talks to `announcer` only; false when it did not start.
    static bool startRun(e2e::Harness &harness, Announcer &announcer, corvale::DiscoverySetup setup,
                         const std::function<void(corvale::RootOptions &)> &more = {})
    {
        harness.tune = [&harness, setup, more](corvale::RootOptions &options) {
            if (more)
                more(options);
            corvale::enableDiscovery(harness.core(), options, setup);
        };
        QString error;
        if (!harness.start(&error)) {
            qWarning("the program did not start: %s", qPrintable(error));
            return false;
        }
        // After the first sweep every announcement reaches the registry, none is merged away.
        return e2e::waitUntil([&] { return announcer.programPort != 0; })
            && e2e::waitUntil([&] { return !harness.app().lookingForPlayers(); });
    }

    static int answeringCount(const e2e::Harness &harness)
    {
        return harness.onCore([](corvale::AppContext &context) {
            int n = 0;
            for (const auto &[address, record] : context.players)
                n += record.card.answering ? 1 : 0;
            return n;
        });
    }
    static int tableSize(const e2e::Harness &harness)
    {
        return harness.onCore([](corvale::AppContext &context) { return int(context.players.size()); });
    }
    // A wave of `count` passing players at 127.<net>.0.1 on, each announcing itself `times`
    // times. Sent in small groups, each after the registry has handled the one before (the
    // group's last player is logged as adopted or refused), so that no datagram is lost. Empty
    // when a player could not start or was not handled in time.
    static std::vector<std::unique_ptr<fakeplayer::FakePlayer>> wave(LogLines &log, Announcer &announcer, quint8 net,
                                                                     int count, quint32 firstSerial, int times)
    {
        std::vector<std::unique_ptr<fakeplayer::FakePlayer>> crowd;
        for (int i = 0; i < count; ++i) {
            const QHostAddress host(quint32(0x7f000000u | (quint32(net) << 16) | quint32(i + 1)));
            crowd.push_back(passingPlayer(host, firstSerial + quint32(i)));
            if (!crowd.back())
                return {};
            for (int again = 0; again < times; ++again)
                announcer.announce(*crowd.back(), firstSerial + quint32(i), "Passing");
            if (i % 10 == 9 || i == count - 1) {
                const QString id = QStringLiteral("id=%1:%2").arg(host.toString()).arg(crowd.back()->port());
                if (!e2e::waitUntil([&] {
                        return !log.matching({"adopted a player", id}).isEmpty()
                            || !log.matching({"ignoring an announcement", id}).isEmpty();
                    }))
                    return {};
            }
        }
        return crowd;
    }

    static bool shown(corvale::AppWindow &app, const QString &name)
    {
        for (const corvale::PlayerItem &row : app.playerRows().rows()) {
            if (row.name == name)
                return true;
        }
        return false;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_store.isValid()); }

    void playerBackIsPolledAtOnce_data()
    {
        QTest::addColumn<bool>("typed");
        QTest::newRow("it announces itself") << false;
        QTest::newRow("the user types it in again") << true;
    }

    // The chosen player is switched off: its poll backs off, here for 4 s at first. Switched on
    // again, it announces itself (or the user adds it once more) and is asked within a second.
    void playerBackIsPolledAtOnce()
    {
        QFETCH(bool, typed);
        auto den = samplePlayer(QStringLiteral("Den"), 7);
        QVERIFY(den);
        const quint16 port = den->port();
        const QString address = e2e::addressOf(*den);

        Announcer announcer;
        e2e::Harness h(m_store.filePath(QStringLiteral("back-%1").arg(typed)));
        QVERIFY(startRun(h, announcer, announcer.setup(), [](corvale::RootOptions &options) {
            options.timings.backoffStart = 4s;
            options.timings.backoffCeiling = 30s;
        }));
        QVERIFY(h.addPlaying(*den));

        // Switched off: the held status request breaks, the card says the player is gone.
        den.reset();
        QVERIFY(e2e::waitUntil([&] { return !h.answering(address) && !h.chosenRow().freshStatus; }));

        // Switched on again, at the same address.
        den = samplePlayer(QStringLiteral("Den"), 7, port);
        QVERIFY(den);
        if (typed)
            h.app().addPlayer(address);
        else
            announcer.announce(*den, 7, "Den");
        QVERIFY2(e2e::waitUntil([&] { return !den->requests("/Status").isEmpty(); }, 1s),
                 "the player is not asked within a second of its return");
        QVERIFY(e2e::waitUntil([&] { return h.chosenRow().freshStatus && h.chosenRow().playing; }));
        QCOMPARE(h.chosen(), address);
        QCOMPARE(tableSize(h), 1);
    }

    // A full table of players that answered once and left: a new player still gets a place,
    // the player silent longest giving up its own, and a player refused for want of room is
    // warned about once, however often it announces itself. The chosen player keeps its place
    // even while it does not answer; a player that answers keeps it too.
    void passingPlayersLeaveRoom()
    {
        LogLines log("corvale_gui=trace,bluos=info");
        Announcer announcer;
        auto living = samplePlayer(QStringLiteral("Living Room"), 2);
        QVERIFY(living);
        e2e::Harness h(m_store.filePath(QStringLiteral("crowd")));
        QVERIFY(startRun(h, announcer, announcer.setup(), [](corvale::RootOptions &options) {
            // Players that left are asked again now and then, not hammered.
            options.timings.backoffStart = 1s;
            options.timings.backoffCeiling = 4s;
        }));
        QVERIFY(h.addPlaying(*living));
        const QString livingAt = e2e::addressOf(*living);

        // The table fills up with players that answer.
        auto first = wave(log, announcer, 1, 255, 1000, 1);
        QCOMPARE(first.size(), std::size_t(255));
        QVERIFY(e2e::waitUntil([&] { return answeringCount(h) == 256; }, 20s));
        QCOMPARE(tableSize(h), 256);

        // More come while every place is held by a player that answers: each is refused, and
        // warned about once though it announces itself three times.
        const QString refusal = QStringLiteral("ignoring an announcement: already tracking 256 players");
        auto extra = wave(log, announcer, 3, 45, 3000, 3);
        QCOMPARE(extra.size(), std::size_t(45));
        QVERIFY(e2e::waitUntil([&] { return log.matching({refusal}).size() == 3 * 45; }));
        const QStringList warnings = log.matching({"WARN", refusal});
        QCOMPARE(warnings.size(), 45);
        QCOMPARE(log.matching({"DEBUG", refusal}).size(), 2 * 45);
        for (int i = 0; i < 45; ++i) {
            const QString id = QStringLiteral("id=127.3.0.%1:%2").arg(i + 1).arg(extra[std::size_t(i)]->port());
            QVERIFY2(log.matching({"WARN", refusal, id}).size() == 1, qPrintable(id));
        }
        QCOMPARE(tableSize(h), 256);
        QVERIFY(h.inTable(livingAt));
        extra.clear();

        // They all leave; only the chosen player answers now.
        first.clear();
        QVERIFY(e2e::waitUntil([&] { return answeringCount(h) == 1; }, 20s));

        // A new player arrives and gets in, and the window lists it.
        auto kitchen = samplePlayer(QStringLiteral("Kitchen"), 1);
        QVERIFY(kitchen);
        const QString kitchenAt = e2e::addressOf(*kitchen);
        announcer.announce(*kitchen, 1, "Kitchen");
        QVERIFY2(e2e::waitUntil([&] { return h.answering(kitchenAt); }), "the new player did not get a place");
        QVERIFY(e2e::waitUntil([&] { return shown(h.app(), QStringLiteral("Kitchen")); }));
        QCOMPARE(log.matching({"INFO", "a player that is not answering gives its place to an announced one",
                               "to=" + kitchenAt})
                     .size(),
                 1);
        QCOMPARE(tableSize(h), 256);

        // The chosen player is switched off; a second wave passes through.
        living.reset();
        QVERIFY(e2e::waitUntil([&] { return !h.answering(livingAt); }));
        auto second = wave(log, announcer, 2, 300, 2000, 1);
        QCOMPARE(second.size(), std::size_t(300));
        QVERIFY(e2e::waitUntil([&] { return answeringCount(h) >= 200; }, 20s));
        QCOMPARE(tableSize(h), 256);
        QVERIFY(h.inTable(livingAt));
        QCOMPARE(h.chosen(), livingAt);
        QVERIFY(h.answering(kitchenAt));
        QVERIFY(shown(h.app(), QStringLiteral("Kitchen")));
        // The first wave, silent longest, gave up every place it held.
        const int fromFirstWave = h.onCore([](corvale::AppContext &context) {
            int n = 0;
            for (const auto &[address, record] : context.players)
                n += address.host().toString().startsWith(QStringLiteral("127.1.")) ? 1 : 0;
            return n;
        });
        QCOMPARE(fromFirstWave, 0);
        h.finish();
    }

    // A crowd of players that answer fills the table, each at an address of its own; then the
    // user types in a player at one more address. Its covers come all the same: a crowd gets a
    // bounded number of addresses to take covers from, the players the user typed or chose get
    // theirs beyond those.
    void typedPlayerBeyondACrowdGetsItsCovers()
    {
        LogLines log("corvale_gui=trace,bluos=info");
        Announcer announcer;
        e2e::Harness h(m_store.filePath(QStringLiteral("crowd-covers")));
        QVERIFY(startRun(h, announcer, announcer.setup(), [](corvale::RootOptions &options) {
            options.timings.backoffStart = 1s;
            options.timings.backoffCeiling = 4s;
        }));
        auto crowd = wave(log, announcer, 4, 256, 4000, 1);
        QCOMPARE(crowd.size(), std::size_t(256));
        QVERIFY(e2e::waitUntil([&] { return answeringCount(h) == 256; }, 20s));

        fakeplayer::FakePlayer study;
        QVERIFY(study.listen(QHostAddress(QStringLiteral("127.0.9.1"))));
        QVERIFY(study.serveSamples(fakeplayer::FakePlayer::sampleFolder(), QStringLiteral("Study"), serialMac(9)));
        study.setLongPollUnit(20ms);
        QByteArray cover;
        {
            QImage picture(64, 64, QImage::Format_RGB32);
            picture.fill(QColor(30, 120, 200));
            QBuffer buffer(&cover);
            buffer.open(QIODevice::WriteOnly);
            QVERIFY(picture.save(&buffer, "PNG"));
        }
        study.route("GET", "/Artwork", fakeplayer::Reply::text(200, cover).header("Content-Type", "image/png"));
        const QString studyAt = QStringLiteral("127.0.9.1:%1").arg(study.port());
        h.app().addPlayer(studyAt);
        QVERIFY(e2e::waitUntil([&] { return h.answering(studyAt); }));
        QVERIFY2(e2e::waitUntil([&] { return !study.requests("/Artwork").isEmpty(); }),
                 qPrintable(log.matching({"not allowing art"}).join(u'\n')));
        // The players popup shows its cover on its card.
        QVERIFY(e2e::waitUntil([&] {
            const auto rows = h.app().playerRows().rows();
            const auto images = h.app().playerExtraRows().rows();
            for (qsizetype i = 0; i < rows.size() && i < images.size(); ++i) {
                if (rows.at(i).name == QLatin1String("Study"))
                    return !images.at(i).image.isEmpty();
            }
            return false;
        }));
        QCOMPARE(tableSize(h), 257);
        QVERIFY(log.matching({"not allowing art from another address"}).isEmpty());
        h.finish();
    }
};

QTEST_MAIN(TestEndToEndArrivals)
#include "tst_e2e_arrivals.moc"
