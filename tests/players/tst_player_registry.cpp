// The player registry: MAC rules, adoption, and what announcements do to known players.
#include "corvale/players/mac.h"
#include "corvale/players/player_registry.h"

#include <QtTest>
#include <qcoro/qcorotimer.h>

using namespace std::chrono_literals;
using corvale::PlayerAddress;
using corvale::PlayerRegistry;

namespace {

PlayerAddress at(const char *ip, quint16 port = 11000)
{
    return {QHostAddress(QString::fromLatin1(ip)), port};
}

const QByteArray macBytes("\x00\x11\x22\xAA\xBB\xCC", 6);
const QString mac = QStringLiteral("001122aabbcc");

// An announcement of a player at `ip` with the given node id and HTTP port.
bluos::Announcement announcement(const char *ip, const QByteArray &nodeId = macBytes, const QString &port = "11000",
                                 quint16 classId = 0x0001)
{
    bluos::Announcement a;
    a.nodeId = nodeId;
    a.address = QHostAddress(QString::fromLatin1(ip));
    a.records = {{0x0004, {{"name", "not this one"}}},
                 {classId, {{"name", "Kitchen"}, {"model", "NODE"}, {"port", port}}}};
    return a;
}

// Only 192.168.1.0/24 is local.
bool localNetwork(const QHostAddress &address)
{
    return (address.toIPv4Address() & 0xFFFFFF00u) == 0xC0A80100u;
}

// Records every signal of a registry in order, as text.
struct Recorder {
    explicit Recorder(PlayerRegistry &registry)
    {
        QObject::connect(&registry, &PlayerRegistry::playerAdopted,
                         [this](const PlayerAddress &a, const QString &name, const QString &model) {
                             events << "adopted " + a.toString() + " " + name + "/" + model;
                         });
        QObject::connect(&registry, &PlayerRegistry::playerSeenAgain,
                         [this](const PlayerAddress &a) { events << "seen " + a.toString(); });
        QObject::connect(&registry, &PlayerRegistry::playerRetired,
                         [this](const PlayerAddress &a) { events << "retired " + a.toString(); });
        QObject::connect(&registry, &PlayerRegistry::playerMoved,
                         [this](const PlayerAddress &o, const PlayerAddress &n) {
                             events << "moved " + o.toString() + " " + n.toString();
                         });
        QObject::connect(&registry, &PlayerRegistry::moveConfirmed,
                         [this](const PlayerAddress &o, const PlayerAddress &n) {
                             events << "confirmed " + o.toString() + " " + n.toString();
                         });
    }
    QStringList take()
    {
        QStringList out = events;
        events.clear();
        return out;
    }
    QStringList events;
};

corvale::RegistryOptions options()
{
    corvale::RegistryOptions o;
    o.onLocalNetwork = localNetwork;
    return o;
}

// A scripted player identity: each read waits a little and gives the next answer (std::nullopt
// for a player that does not answer); the log lists the addresses asked, in order.
struct ScriptedIdentity {
    QList<std::optional<QString>> answers;
    QStringList asked;
    int started = 0;
};

QCoro::Task<std::optional<QString>> readScripted(ScriptedIdentity *script, PlayerAddress address)
{
    ++script->started;
    co_await QCoro::sleepFor(5ms);
    script->asked << address.toString();
    if (script->answers.isEmpty())
        co_return std::nullopt;
    co_return script->answers.takeFirst();
}

corvale::ReadPlayerMac scripted(ScriptedIdentity *script)
{
    return [script](PlayerAddress address) { return readScripted(script, address); };
}

// Addresses that announce themselves: those in `answering` answer when asked, after a moment;
// the others never do. The log lists the addresses asked, in the order the asks began.
struct Newcomers {
    QSet<QString> answering;
    QStringList asked;
    int running = 0;
    int mostAtOnce = 0;
};

QCoro::Task<std::optional<QString>> askNewcomer(Newcomers *newcomers, PlayerAddress address)
{
    newcomers->asked << address.toString();
    newcomers->mostAtOnce = std::max(newcomers->mostAtOnce, ++newcomers->running);
    co_await QCoro::sleepFor(20ms);
    --newcomers->running;
    if (!newcomers->answering.contains(address.toString()))
        co_return std::nullopt;
    co_return QString();
}

} // namespace

class TestPlayerRegistry : public QObject {
    Q_OBJECT

private slots:
    void announcedMac_data()
    {
        QTest::addColumn<QByteArray>("nodeId");
        QTest::addColumn<QString>("mac");
        QTest::newRow("six bytes") << macBytes << mac;
        QTest::newRow("three bytes") << QByteArray("\x00\x11\x22", 3) << "001122";
        QTest::newRow("all ones") << QByteArray(6, '\xFF') << "";
        QTest::newRow("all zero") << QByteArray(6, '\0') << "";
        QTest::newRow("group address") << QByteArray("\x01\x00\x5E\x00\x00\x01", 6) << "";
        QTest::newRow("empty") << QByteArray() << "";
    }

    void announcedMac()
    {
        QFETCH(QByteArray, nodeId);
        QFETCH(QString, mac);
        QCOMPARE(corvale::announcedMac(nodeId).value_or(QString()), mac);
    }

    void adoptKnownAddress()
    {
        PlayerRegistry registry(options());
        Recorder recorder(registry);
        registry.adoptPlayer(at("192.168.1.5"), std::nullopt, std::nullopt, std::nullopt, false);
        registry.adoptPlayer(at("192.168.1.6"), QString(), QString("NODE"), mac, false);
        QCOMPARE(recorder.take(),
                 (QStringList{"adopted 192.168.1.5:11000 BluOS player/", "adopted 192.168.1.6:11000 /NODE"}));

        // Known: nothing new, but a missing MAC is filled in.
        registry.adoptPlayer(at("192.168.1.5"), QString("Den"), std::nullopt, mac, false);
        QCOMPARE(recorder.take(), QStringList{"seen 192.168.1.5:11000"});
        QCOMPARE(registry.size(), 2);
        QCOMPARE(registry.player(at("192.168.1.5"))->mac, mac);
        QCOMPARE(registry.player(at("192.168.1.5"))->name, QStringLiteral("BluOS player"));

        // A MAC is never replaced.
        registry.adoptPlayer(at("192.168.1.5"), std::nullopt, std::nullopt, QString("020000000001"), false);
        QCOMPARE(registry.player(at("192.168.1.5"))->mac, mac);

        // A remembered MAC does not fill in once the player reported its sync status.
        registry.adoptPlayer(at("192.168.1.7"), std::nullopt, std::nullopt, std::nullopt, false);
        registry.reportSyncStatus(at("192.168.1.7"), QString());
        registry.adoptPlayer(at("192.168.1.7"), std::nullopt, std::nullopt, mac, true);
        registry.adoptPlayer(at("192.168.1.8"), std::nullopt, std::nullopt, mac, true);
        QCOMPARE(registry.player(at("192.168.1.7"))->mac, std::nullopt);
        QCOMPARE(registry.player(at("192.168.1.8"))->mac, mac);
        QVERIFY(registry.player(at("192.168.1.8"))->macRemembered);

        // The player's own report replaces a remembered MAC.
        registry.reportSyncStatus(at("192.168.1.8"), QString("02:00:00:00:00:01"));
        QCOMPARE(registry.player(at("192.168.1.8"))->mac, QStringLiteral("020000000001"));
        QVERIFY(!registry.player(at("192.168.1.8"))->macRemembered);

        QVERIFY(registry.retirePlayer(at("192.168.1.8")));
        QVERIFY(!registry.retirePlayer(at("192.168.1.8")));
        QCOMPARE(registry.addresses(), (QList<PlayerAddress>{at("192.168.1.5"), at("192.168.1.6"), at("192.168.1.7")}));
    }

    void announcementsThatAdoptNothing()
    {
        PlayerRegistry registry(options());
        Recorder recorder(registry);
        registry.handleAnnouncement(announcement("192.168.1.9", macBytes, "11000", 0x0002),
                                    QHostAddress("192.168.1.9"));
        registry.handleAnnouncement(announcement("10.0.0.5"), QHostAddress("10.0.0.5"));
        QCOMPARE(recorder.take(), QStringList());
        QCOMPARE(registry.size(), 0);
    }

    void announcementAdopts()
    {
        PlayerRegistry registry(options());
        Recorder recorder(registry);
        registry.handleAnnouncement(announcement("192.168.1.9", macBytes, "+11010", 0x0008),
                                    QHostAddress("192.168.1.9"));
        QCOMPARE(recorder.take(), QStringList{"adopted 192.168.1.9:11010 Kitchen/NODE"});
        QCOMPARE(registry.player(at("192.168.1.9", 11010))->mac, mac);
        // Without a usable MAC the player is still adopted, with no identity.
        registry.handleAnnouncement(announcement("192.168.1.10", QByteArray(6, '\xFF'), "x"),
                                    QHostAddress("192.168.1.10"));
        QCOMPARE(recorder.take(), QStringList{"adopted 192.168.1.10:11000 Kitchen/NODE"});
        QCOMPARE(registry.player(at("192.168.1.10"))->mac, std::nullopt);
        // Announced again from the same host: no move is looked for, nothing changes.
        registry.handleAnnouncement(announcement("192.168.1.9", macBytes, "11010"), QHostAddress("192.168.1.9"));
        QCOMPARE(recorder.take(), QStringList{"seen 192.168.1.9:11010"});
        QVERIFY(registry.pendingMoves().isEmpty());
    }

    void moves_data()
    {
        QTest::addColumn<QList<PlayerAddress>>("known"); // all with the MAC 001122aabbcc
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QList<PlayerAddress>>("after");

        QTest::newRow("move") << QList{at("192.168.1.5")} << "192.168.1.9"
                              << QStringList{"moved 192.168.1.5:11000 192.168.1.9:11000",
                                             "adopted 192.168.1.9:11000 Kitchen/NODE"}
                              << QList{at("192.168.1.9")};
        QTest::newRow("move of one zone, the other zone stays")
            << QList{at("192.168.1.5"), at("192.168.1.5", 11010)} << "192.168.1.9"
            << QStringList{"moved 192.168.1.5:11000 192.168.1.9:11000", "adopted 192.168.1.9:11000 Kitchen/NODE"}
            << QList{at("192.168.1.5", 11010), at("192.168.1.9")};
        QTest::newRow("forged: sent from another host")
            << QList{at("192.168.1.5")} << "192.168.1.7" << QStringList() << QList{at("192.168.1.5")};
        QTest::newRow("forged: sender unknown")
            << QList{at("192.168.1.5")} << "" << QStringList() << QList{at("192.168.1.5")};
        QTest::newRow("one identity at two hosts") << QList{at("192.168.1.5"), at("192.168.1.6")} << "192.168.1.9"
                                                   << QStringList{"adopted 192.168.1.9:11000 Kitchen/NODE"}
                                                   << QList{at("192.168.1.5"), at("192.168.1.6"), at("192.168.1.9")};
        QTest::newRow("only another zone at the old host")
            << QList{at("192.168.1.5", 11010)} << "192.168.1.9" << QStringList{"adopted 192.168.1.9:11000 Kitchen/NODE"}
            << QList{at("192.168.1.5", 11010), at("192.168.1.9")};
        QTest::newRow("new address already known")
            << QList{at("192.168.1.5"), at("192.168.1.9")} << "192.168.1.9"
            << QStringList{"moved 192.168.1.5:11000 192.168.1.9:11000", "seen 192.168.1.9:11000"}
            << QList{at("192.168.1.9")};
    }

    void moves()
    {
        QFETCH(QList<PlayerAddress>, known);
        QFETCH(QString, sender);
        QFETCH(QStringList, events);
        QFETCH(QList<PlayerAddress>, after);

        PlayerRegistry registry(options());
        for (const PlayerAddress &address : known)
            registry.adoptPlayer(address, std::nullopt, std::nullopt, mac, false);
        Recorder recorder(registry);
        registry.handleAnnouncement(announcement("192.168.1.9"),
                                    sender.isEmpty() ? QHostAddress() : QHostAddress(sender));
        QCOMPARE(recorder.take(), events);
        QCOMPARE(registry.addresses(), after);
        const bool moved = !events.isEmpty() && events.first().startsWith("moved");
        QCOMPARE(registry.pendingMoves().size(), moved ? 1 : 0);
        if (moved) {
            QCOMPARE(registry.pendingMoves().value(at("192.168.1.9")), (corvale::PendingMove{at("192.168.1.5"), mac}));
            QCOMPARE(registry.player(at("192.168.1.9"))->mac, mac);
        }
    }

    // Before a move retires the old address, the old address is asked for its MAC.
    void oldAddressAsked_data()
    {
        QTest::addColumn<std::optional<QString>>("answer"); // none: it does not answer
        QTest::addColumn<bool>("moves");
        QTest::newRow("silent") << std::optional<QString>() << true;
        QTest::newRow("another player answers there") << std::optional<QString>("02:00:00:00:00:09") << true;
        QTest::newRow("an answer without a MAC") << std::optional<QString>(QString()) << true;
        QTest::newRow("the player still answers there") << std::optional<QString>("00-11-22-AA-BB-CC") << false;
    }

    void oldAddressAsked()
    {
        QFETCH(std::optional<QString>, answer);
        QFETCH(bool, moves);
        ScriptedIdentity script;
        script.answers = {answer};
        auto o = options();
        o.readOldAddressMac = scripted(&script);
        PlayerRegistry registry(o);
        registry.adoptPlayer(at("192.168.1.5"), std::nullopt, std::nullopt, mac, false);
        Recorder recorder(registry);
        QSignalSpy handled(&registry, &PlayerRegistry::announcementHandled);
        registry.handleAnnouncement(announcement("192.168.1.9"), QHostAddress("192.168.1.9"));
        // Nothing happens until the old address answered; repeats meanwhile ask nothing more.
        registry.handleAnnouncement(announcement("192.168.1.9"), QHostAddress("192.168.1.9"));
        QCOMPARE(recorder.take(), QStringList());
        QCOMPARE(registry.addresses(), QList{at("192.168.1.5")});

        QTRY_COMPARE(handled.size(), 1);
        QCOMPARE(handled.first().first().value<PlayerAddress>(), at("192.168.1.9"));
        QCOMPARE(script.asked, QStringList{"192.168.1.5:11000"});
        if (moves) {
            QCOMPARE(
                recorder.take(),
                (QStringList{"moved 192.168.1.5:11000 192.168.1.9:11000", "adopted 192.168.1.9:11000 Kitchen/NODE"}));
            QCOMPARE(registry.addresses(), QList{at("192.168.1.9")});
            QCOMPARE(registry.pendingMoves().value(at("192.168.1.9")), (corvale::PendingMove{at("192.168.1.5"), mac}));
        } else {
            // Two players claim one identity: neither is moved, the second is one more player.
            QCOMPARE(recorder.take(), QStringList{"adopted 192.168.1.9:11000 Kitchen/NODE"});
            QCOMPARE(registry.addresses(), (QList{at("192.168.1.5"), at("192.168.1.9")}));
            QCOMPARE(registry.player(at("192.168.1.9"))->mac, mac);
            QVERIFY(registry.pendingMoves().isEmpty());
        }
        QTest::qWait(20);
        QCOMPARE(script.started, 1);
        QCOMPARE(handled.size(), 1);
    }

    void oldAddressRetiredWhileAsked()
    {
        ScriptedIdentity script; // silent
        auto o = options();
        o.readOldAddressMac = scripted(&script);
        PlayerRegistry registry(o);
        registry.adoptPlayer(at("192.168.1.5"), std::nullopt, std::nullopt, mac, false);
        Recorder recorder(registry);
        registry.handleAnnouncement(announcement("192.168.1.9"), QHostAddress("192.168.1.9"));
        QVERIFY(registry.retirePlayer(at("192.168.1.5")));
        recorder.take();
        // With nothing left to move, the announcement only adopts.
        QTRY_COMPARE(recorder.events, QStringList{"adopted 192.168.1.9:11000 Kitchen/NODE"});
        QVERIFY(registry.pendingMoves().isEmpty());
    }

    void moveConfirmedByTheStatusPoll()
    {
        PlayerRegistry registry(options());
        registry.adoptPlayer(at("192.168.1.5"), std::nullopt, std::nullopt, mac, false);
        Recorder recorder(registry);
        registry.handleAnnouncement(announcement("192.168.1.9"), QHostAddress("192.168.1.9"));
        recorder.take();
        // Another MAC, or none, leaves the move pending.
        registry.reportSyncStatus(at("192.168.1.9"), std::nullopt);
        registry.reportSyncStatus(at("192.168.1.9"), QString("02:00:00:00:00:01"));
        QCOMPARE(recorder.take(), QStringList());
        QCOMPARE(registry.pendingMoves().size(), 1);
        registry.reportSyncStatus(at("192.168.1.9"), QString("00:11:22:AA:BB:CC"));
        QCOMPARE(recorder.take(), QStringList{"confirmed 192.168.1.5:11000 192.168.1.9:11000"});
        QVERIFY(registry.pendingMoves().isEmpty());
        // Once only.
        registry.reportSyncStatus(at("192.168.1.9"), mac);
        QCOMPARE(recorder.take(), QStringList());
    }

    void moveToAnAddressThatReportedTheMac()
    {
        PlayerRegistry registry(options());
        registry.adoptPlayer(at("192.168.1.5"), std::nullopt, std::nullopt, mac, false);
        registry.adoptPlayer(at("192.168.1.9"), std::nullopt, std::nullopt, std::nullopt, false);
        registry.reportSyncStatus(at("192.168.1.9"), mac); // now two hosts share the MAC
        Recorder recorder(registry);
        registry.handleAnnouncement(announcement("192.168.1.9"), QHostAddress("192.168.1.9"));
        QCOMPARE(recorder.take(),
                 (QStringList{"moved 192.168.1.5:11000 192.168.1.9:11000",
                              "confirmed 192.168.1.5:11000 192.168.1.9:11000", "seen 192.168.1.9:11000"}));
        QVERIFY(registry.pendingMoves().isEmpty());
    }

    void moveConfirmedByReadingTheNewAddress()
    {
        ScriptedIdentity script;
        // Not answering at first, then an answer without a MAC, then the MAC.
        script.answers = {std::nullopt, QString(), QString("00-11-22-aa-bb-cc")};
        auto o = options();
        o.readPlayerMac = scripted(&script);
        o.confirmDelays = {0ms, 20ms, 20ms, 20ms, 20ms};
        PlayerRegistry registry(o);
        registry.adoptPlayer(at("192.168.1.5"), std::nullopt, std::nullopt, mac, false);
        Recorder recorder(registry);
        registry.handleAnnouncement(announcement("192.168.1.9"), QHostAddress("192.168.1.9"));
        QCOMPARE(recorder.take().size(), 2);
        QVERIFY(script.asked.isEmpty()); // the adoption came first

        QTRY_COMPARE(script.asked.size(), 3);
        QCOMPARE(recorder.events, QStringList{"confirmed 192.168.1.5:11000 192.168.1.9:11000"});
        QCOMPARE(script.asked, QStringList(3, "192.168.1.9:11000"));
        QTest::qWait(100);
        QCOMPARE(script.asked.size(), 3); // no further reads once it answered
        QVERIFY(registry.pendingMoves().isEmpty());
    }

    void confirmationGivesUp()
    {
        ScriptedIdentity script; // never answers
        auto o = options();
        o.readPlayerMac = scripted(&script);
        o.confirmDelays = {0ms, 10ms, 10ms};
        PlayerRegistry registry(o);
        registry.adoptPlayer(at("192.168.1.5"), std::nullopt, std::nullopt, mac, false);
        Recorder recorder(registry);
        registry.handleAnnouncement(announcement("192.168.1.9"), QHostAddress("192.168.1.9"));
        QTRY_COMPARE(script.asked.size(), 3);
        QTest::qWait(60);
        QCOMPARE(script.asked.size(), 3);
        QCOMPARE(registry.pendingMoves().size(), 1); // still up to the status poll
        QVERIFY(!recorder.events.join(' ').contains("confirmed"));
    }

    void moveOnBeforeConfirmation()
    {
        ScriptedIdentity script;
        script.answers = {std::nullopt, mac, mac};
        auto o = options();
        o.readPlayerMac = scripted(&script);
        o.confirmDelays = {30ms, 30ms};
        PlayerRegistry registry(o);
        registry.adoptPlayer(at("192.168.1.5"), std::nullopt, std::nullopt, mac, false);
        Recorder recorder(registry);
        registry.handleAnnouncement(announcement("192.168.1.9"), QHostAddress("192.168.1.9"));
        // Moved on again before .9 confirmed: the move from .5 is void, .9 -> .12 is pending.
        registry.handleAnnouncement(announcement("192.168.1.12"), QHostAddress("192.168.1.12"));
        const auto pending = registry.pendingMoves();
        QCOMPARE(pending.size(), 1);
        QCOMPARE(pending.value(at("192.168.1.12")), (corvale::PendingMove{at("192.168.1.9"), mac}));
        QTRY_VERIFY(recorder.events.join(',').contains("confirmed"));
        QCOMPARE(recorder.events.filter("confirmed"), QStringList{"confirmed 192.168.1.9:11000 192.168.1.12:11000"});
        // Only the newest address was asked: once without an answer, once with the MAC.
        QCOMPARE(script.asked, QStringList(2, "192.168.1.12:11000"));
    }

    void registryGoneBeforeTheAnswer()
    {
        ScriptedIdentity script;
        script.answers = {mac};
        auto o = options();
        o.readPlayerMac = scripted(&script);
        o.confirmDelays = {0ms};
        auto registry = std::make_unique<PlayerRegistry>(o);
        registry->adoptPlayer(at("192.168.1.5"), std::nullopt, std::nullopt, mac, false);
        registry->handleAnnouncement(announcement("192.168.1.9"), QHostAddress("192.168.1.9"));
        QTRY_COMPARE(script.started, 1);
        QVERIFY(script.asked.isEmpty());
        registry.reset();
        // The read ends with nobody left to tell; the coroutine must notice and not touch it.
        QTRY_COMPARE(script.asked.size(), 1);
        QTest::qWait(10);
    }

    void playerLimit()
    {
        auto o = options();
        o.playerLimit = 3;
        PlayerRegistry registry(o);
        for (int i = 1; i <= 3; ++i)
            registry.adoptPlayer({QHostAddress(QStringLiteral("192.168.1.%1").arg(i)), 11000}, std::nullopt,
                                 std::nullopt, std::nullopt, false);
        Recorder recorder(registry);
        registry.handleAnnouncement(announcement("192.168.1.9"), QHostAddress("192.168.1.9"));
        QCOMPARE(recorder.take(), QStringList());
        QCOMPARE(registry.size(), 3);
        registry.handleAnnouncement(announcement("192.168.1.2"), QHostAddress("192.168.1.2"));
        QCOMPARE(recorder.take(), QStringList{"seen 192.168.1.2:11000"});
        QCOMPARE(registry.player(at("192.168.1.2"))->mac, mac);
    }

    // A full table: before a place is given up for a new address, the address is asked whether
    // a player answers there. One that does gets the place; one that does not gets none and is
    // not asked again for a while; an address being asked is asked once however often it
    // announces itself; past the asks under way and those waiting an announcement is refused;
    // and with nobody to yield nobody is asked.
    void fullTableAsksNewcomersFirst()
    {
        Newcomers newcomers;
        newcomers.answering = {QStringLiteral("192.168.1.8:11000")};
        bool canYield = false;
        QStringList roomFor;
        auto o = options();
        o.playerLimit = 2;
        o.newcomerAsks = 1;
        o.newcomersWaiting = 1;
        o.newcomerQuiet = 1h;
        o.askNewcomer = [&newcomers](PlayerAddress address) { return askNewcomer(&newcomers, address); };
        o.roomCanBeMade = [&canYield] { return canYield; };
        o.makeRoom = [&roomFor](const PlayerAddress &key) {
            roomFor << key.toString();
            return std::optional(at("192.168.1.1"));
        };
        PlayerRegistry registry(o);
        registry.adoptPlayer(at("192.168.1.1"), std::nullopt, std::nullopt, std::nullopt, false);
        registry.adoptPlayer(at("192.168.1.2"), std::nullopt, std::nullopt, std::nullopt, false);
        Recorder recorder(registry);
        auto announce = [&registry](const char *ip) {
            registry.handleAnnouncement(announcement(ip, QByteArray()), QHostAddress(QString::fromLatin1(ip)));
        };

        // Every place is held so that none may yield: nobody is asked.
        announce("192.168.1.9");
        QVERIFY(newcomers.asked.isEmpty());

        canYield = true;
        announce("192.168.1.7"); // asked at once, never answers
        announce("192.168.1.8"); // waits its turn, answers
        announce("192.168.1.6"); // neither room to ask nor to wait: refused
        announce("192.168.1.7"); // already being asked
        QTRY_COMPARE(recorder.events, QStringList{"adopted 192.168.1.8:11000 Kitchen/NODE"});
        QCOMPARE(newcomers.asked, (QStringList{"192.168.1.7:11000", "192.168.1.8:11000"}));
        QCOMPARE(newcomers.mostAtOnce, 1);
        QCOMPARE(roomFor, QStringList{"192.168.1.8:11000"});
        QCOMPARE(registry.addresses(), (QList<PlayerAddress>{at("192.168.1.2"), at("192.168.1.8")}));

        // The silent one is not asked again; the one refused for want of room to ask is.
        announce("192.168.1.7");
        announce("192.168.1.6");
        QTRY_COMPARE(newcomers.asked.size(), 3);
        QCOMPARE(newcomers.asked.back(), QStringLiteral("192.168.1.6:11000"));
        QTRY_COMPARE(newcomers.running, 0);
        QCOMPARE(roomFor.size(), 1);
        QCOMPARE(recorder.take().size(), 1);
        QCOMPARE(registry.size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestPlayerRegistry)
#include "tst_player_registry.moc"
