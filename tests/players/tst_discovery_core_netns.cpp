// The whole core with discovery as the program runs it, in a network namespace of the test's
// own: the real interfaces, the real port 11430 and broadcasts to 192.0.2.255 over a veth pair.
// A player found by a sweep is adopted and polled, the remembered players on the namespace's
// network are adopted and the others are not, looking for players broadcasts again, a player
// announcing a new address is followed, and a host announcing the MAC of a player that still
// answers takes nothing from it. Nothing leaves the namespace; without permission to make one
// the test is skipped.
#include "../coreloop/harness.h"
#include "../lsdp/fake_announcer.h"
#include "../lsdp/lsdp_builder.h"
#include "support/test_network.h"

#include "corvale/core/command.h"
#include "corvale/core/corethread.h"
#include "corvale/players/discovery_driver.h"
#include "corvale/store/known_players.h"
#include "corvale/store/store.h"

#include <QFile>
#include <QNetworkInterface>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

using namespace coretest;
using namespace lsdptest;
using corvale::Command;
using corvale::PlayerAddress;

namespace {

const QByteArray macBytes("\x00\x11\x22\xAA\xBB\xCC", 6);
const QString macText = QStringLiteral("00:11:22:aa:bb:cc");

QHostAddress ip(const char *text)
{
    return QHostAddress(QString::fromLatin1(text));
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The MAC the players file keeps with the address; none when the address is not there (an
// empty text when it is there without one).
std::optional<QString> rememberedMac(const QString &path, const QString &address)
{
    for (const QByteArray &line : readFile(path).split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split(' ');
        if (fields.value(0) == address.toUtf8())
            return fields.size() > 1 ? corvale::parseMac(QString::fromUtf8(fields.value(1))).value_or(QString())
                                     : QString();
    }
    return std::nullopt;
}

// A player's HTTP side at `address`:11000.
bool servePlayer(fakeplayer::FakePlayer &player, const QHostAddress &address, const QString &name, const QString &mac)
{
    if (!player.listen(address, 11000))
        return false;
    player.setLongPollUnit(100ms);
    player.setStatus(statusXml(QStringLiteral("a"), QStringLiteral("pause")), "a");
    player.route("GET", "/SyncStatus", fakeplayer::Reply::xml(syncStatusXml(QStringLiteral("1"), name, mac)));
    return true;
}

// The player's LSDP side at `address`: answers every broadcast query with its announcement.
struct AnsweringPlayer {
    FakeAnnouncer listener;
    FakeAnnouncer player;
    int queries = 0;

    bool start(const char *address, const QByteArray &announcement)
    {
        if (!listener.bind(ip("192.0.2.255"), bluos::lsdpPort,
                           QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint)
            || !player.bind(ip(address)))
            return false;
        listener.onDatagram = [this, announcement](const FakeAnnouncer::Received &got) {
            if (got.bytes != bluos::lsdpQuery())
                return;
            ++queries;
            QCOMPARE(got.to, ip("192.0.2.255"));
            player.send(announcement, got.from, got.fromPort);
        };
        return true;
    }
};

// The whole core with discovery on the namespace's real interfaces, address and port; only the
// timings are short. The stored files live in a temporary folder.
struct NamespaceCore {
    QTemporaryDir folder;
    std::optional<corvale::StoredFiles> files;
    std::shared_ptr<RecordingPublisher> publisher = std::make_shared<RecordingPublisher>();
    corvale::CoreThread core;
    corvale::CommandChannel commands{core.context()};
    corvale::AppContextPtr context;

    // Starts the core over a players file holding `players`, with discovery or without.
    bool start(const QByteArray &players, bool discover = true)
    {
        QFile file(path("players"));
        if (!folder.isValid() || !file.open(QIODevice::WriteOnly) || file.write(players) != players.size())
            return false;
        file.close();
        corvale::StoreOptions storeOptions;
        storeOptions.saveDelay = 20ms;
        files.emplace(folder.path(), storeOptions);

        corvale::RootOptions options;
        options.coreContext = core.context();
        options.commands = commands;
        options.publisher = publisher;
        options.timings = fastTimings();
        options.files = &*files;

        corvale::DiscoverySetup discovery;
        discovery.socket.sweepOffsets = {0ms, 100ms};
        discovery.socket.jitter = [] { return 0ms; };
        discovery.socket.sweepDuration = 300ms;
        discovery.registry.confirmDelays = {0ms, 100ms, 200ms};
        discovery.sweepDuration = 300ms;
        if (discover && !corvale::enableDiscovery(core, options, discovery))
            return false;
        context = corvale::startCore(core, options);
        return true;
    }
    ~NamespaceCore()
    {
        if (context)
            corvale::stopCore(core, context);
        QTest::qWait(100);
    }

    QString path(const char *name) const { return folder.filePath(QString::fromLatin1(name)); }
    template <typename F>
    auto call(F closure)
    {
        return core.call(closure);
    }
    bool known(const char *address)
    {
        return call([&] { return corvale::playerKnown(*context, PlayerAddress(ip(address), 11000)); });
    }
    std::optional<PlayerAddress> selected()
    {
        return call([&] { return context->selected; });
    }
    // How many sweeps have ended: the looking-for-players flag was published as false.
    int sweepsEnded()
    {
        return call([&] { return int(publisher->looking.count(false)); });
    }
};

} // namespace

class TestDiscoveryCoreNetns : public QObject {
    Q_OBJECT

private slots:
    void wholeCore() { inTestNamespace("wholeCore", &TestDiscoveryCoreNetns::inside); }

    // A host that announces the MAC of a player that is still there takes nothing from it.
    void identityKept() { inTestNamespace("identityKept", &TestDiscoveryCoreNetns::insideIdentityKept); }

    // The remembered players are sorted by discovery's rule: on interfaces whose wide netmasks
    // cover them, 0.0.0.0, a multicast address and the broadcast address are still no players.
    void rememberedPlayersFollowDiscoverysRule()
    {
        inTestNamespace("rememberedPlayersFollowDiscoverysRule",
                        &TestDiscoveryCoreNetns::insideRememberedPlayersFollowDiscoverysRule);
    }

private:
    // Runs the test function `slot` again in a namespace of its own; that copy lays out the
    // network and runs `inside`.
    void inTestNamespace(const char *slot, void (TestDiscoveryCoreNetns::*inside)())
    {
        const QString name = QString::fromLatin1(slot);
        if (corvale::test::insideTestNamespace()) {
            corvale::test::layOutTestNetwork();
            if (!QTest::currentTestFailed())
                (this->*inside)();
            return;
        }
        if (!corvale::test::canMakeTestNamespace())
            QSKIP("no network namespace with a veth pair can be made here (unshare -n or ip not permitted)");
        corvale::test::runInTestNamespace(name, QStringLiteral("PASS   : TestDiscoveryCoreNetns::%1()").arg(name));
    }

    void inside()
    {
        // The player found by discovery at 192.0.2.10, the one it later moves to at 192.0.2.12,
        // and a remembered one at 192.0.2.11.
        fakeplayer::FakePlayer found;
        QVERIFY(servePlayer(found, ip("192.0.2.10"), QStringLiteral("Kitchen"), macText));
        fakeplayer::FakePlayer moved;
        QVERIFY(servePlayer(moved, ip("192.0.2.12"), QStringLiteral("Kitchen"), macText));
        fakeplayer::FakePlayer remembered;
        QVERIFY(servePlayer(remembered, ip("192.0.2.11"), QStringLiteral("Den"), QStringLiteral("02:00:00:00:00:07")));

        // The player's LSDP side: hears the broadcast queries and answers from 192.0.2.10.
        AnsweringPlayer lsdp;
        QVERIFY(lsdp.start("192.0.2.10", playerAnnouncement(macBytes, octets(192, 0, 2, 10), "11000", "Kitchen")));

        NamespaceCore rig;
        QVERIFY(rig.start("192.0.2.11:11000 020000000007\n198.51.100.5:11000\n"));

        // Found by the first sweep and polled; the remembered player on this network is
        // adopted, the one elsewhere is not.
        QTRY_VERIFY_WITH_TIMEOUT(rig.known("192.0.2.10"), 5000);
        QTRY_VERIFY(!found.requests("/Status").isEmpty());
        QVERIFY(rig.known("192.0.2.11"));
        QTRY_VERIFY(!remembered.requests("/Status").isEmpty());
        QVERIFY(
            !rig.call([&] { return corvale::playerKnown(*rig.context, PlayerAddress(ip("198.51.100.5"), 11000)); }));
        QCOMPARE(rig.call([&] { return rig.publisher->toasts; }).value(0),
                 QStringLiteral("looking for players on 192.0.2.255"));
        QVERIFY(lsdp.queries >= 1);
        // The found player's sync status is read: it is remembered with its MAC.
        const QString playersFile = rig.path("players");
        QTRY_COMPARE(rememberedMac(playersFile, QStringLiteral("192.0.2.10:11000")), QStringLiteral("001122aabbcc"));

        // Looking for players broadcasts again.
        QTRY_COMPARE(rig.sweepsEnded(), 1);
        const int queriesBefore = lsdp.queries;
        rig.commands.send(Command::LookForPlayers{});
        QTRY_VERIFY(lsdp.queries > queriesBefore);
        // A sweep hands each node over once; the move is announced after this one ended.
        QTRY_COMPARE(rig.sweepsEnded(), 2);

        // The player leaves its address (nothing answers there any more) and announces unasked
        // from its new one: it is followed there.
        rig.commands.send(Command::SelectPlayer{PlayerAddress(ip("192.0.2.10"), 11000)});
        QTRY_COMPARE(rig.selected(), PlayerAddress(ip("192.0.2.10"), 11000));
        fakeplayer::Reply gone;
        gone.reset = true;
        found.route("GET", "/SyncStatus", gone);
        FakeAnnouncer newAddress;
        QVERIFY(newAddress.bind(ip("192.0.2.12")));
        newAddress.send(playerAnnouncement(macBytes, octets(192, 0, 2, 12), "11000", "Kitchen"), ip("192.0.2.255"),
                        bluos::lsdpPort);
        QTRY_VERIFY_WITH_TIMEOUT(rig.known("192.0.2.12"), 5000);
        QVERIFY(!rig.known("192.0.2.10"));
        QCOMPARE(rig.selected(), PlayerAddress(ip("192.0.2.12"), 11000));
        QTRY_VERIFY(!moved.requests("/Status").isEmpty());
        QTRY_COMPARE(rememberedMac(playersFile, QStringLiteral("192.0.2.12:11000")), QStringLiteral("001122aabbcc"));
        QTRY_COMPARE(rememberedMac(playersFile, QStringLiteral("192.0.2.10:11000")), std::nullopt);
        // The player elsewhere stays remembered.
        QVERIFY(rememberedMac(playersFile, QStringLiteral("198.51.100.5:11000")));
    }

    void insideRememberedPlayersFollowDiscoverysRule()
    {
        // Netmasks of one bit: 0.0.0.0/1 and 128.0.0.0/1 hold every address there is.
        QVERIFY(corvale::test::runTool(QStringLiteral("ip"), {"addr", "add", "10.9.0.1/1", "dev", "v0"}));
        QVERIFY(corvale::test::runTool(QStringLiteral("ip"), {"addr", "add", "172.31.0.1/1", "dev", "v0"}));
        fakeplayer::FakePlayer remembered;
        QVERIFY(servePlayer(remembered, ip("192.0.2.11"), QStringLiteral("Den"), QStringLiteral("02:00:00:00:00:07")));

        LogLines log;
        NamespaceCore rig;
        QVERIFY(rig.start("192.0.2.11:11000\n0.0.0.0:11000\n224.0.0.251:11000\n255.255.255.255:11000\n", false));
        QTRY_VERIFY_WITH_TIMEOUT(rig.known("192.0.2.11"), 5000);
        QTRY_VERIFY(!remembered.requests("/Status").isEmpty());
        QCOMPARE(rig.call([&] { return int(rig.context->players.size()); }), 1);
        QCOMPARE(log.matching({"DEBUG", "3 remembered players are on another network"}).size(), 1);
    }

    void insideIdentityKept()
    {
        // The player at 192.0.2.10, found by discovery, and another host at 192.0.2.12 that
        // claims the player's MAC over LSDP and HTTP alike.
        fakeplayer::FakePlayer player;
        QVERIFY(servePlayer(player, ip("192.0.2.10"), QStringLiteral("Kitchen"), macText));
        fakeplayer::FakePlayer impostor;
        QVERIFY(servePlayer(impostor, ip("192.0.2.12"), QStringLiteral("Kitchen"), macText));
        AnsweringPlayer lsdp;
        QVERIFY(lsdp.start("192.0.2.10", playerAnnouncement(macBytes, octets(192, 0, 2, 10), "11000", "Kitchen")));

        LogLines log;
        NamespaceCore rig;
        QVERIFY(rig.start(QByteArray()));
        QTRY_VERIFY_WITH_TIMEOUT(rig.known("192.0.2.10"), 5000);
        QCOMPARE(rig.selected(), PlayerAddress(ip("192.0.2.10"), 11000));
        const QString playersFile = rig.path("players");
        QTRY_COMPARE(rememberedMac(playersFile, QStringLiteral("192.0.2.10:11000")), QStringLiteral("001122aabbcc"));
        QTRY_COMPARE(rig.sweepsEnded(), 1);
        const int asked = int(player.requests("/SyncStatus").size());

        FakeAnnouncer claim;
        QVERIFY(claim.bind(ip("192.0.2.12")));
        claim.send(playerAnnouncement(macBytes, octets(192, 0, 2, 12), "11000", "Kitchen"), ip("192.0.2.255"),
                   bluos::lsdpPort);

        // The player still answers at its address with its MAC: nothing moves, and the other
        // host is one more player.
        QTRY_VERIFY_WITH_TIMEOUT(rig.known("192.0.2.12"), 5000);
        QVERIFY(rig.known("192.0.2.10"));
        QCOMPARE(rig.selected(), PlayerAddress(ip("192.0.2.10"), 11000));
        QVERIFY(player.requests("/SyncStatus").size() > asked);
        QCOMPARE(log.matching({"WARN", "several players answer to one identity; not moving any of them",
                               "to=192.0.2.12:11000"})
                     .size(),
                 1);
        QVERIFY(log.matching({"a player has changed address"}).isEmpty());
        QTRY_VERIFY(!impostor.requests("/Status").isEmpty());
        // The player is still polled where it is.
        const qsizetype polls = player.requests("/Status").size();
        QTRY_VERIFY(player.requests("/Status").size() > polls);
        QVERIFY(rig.known("192.0.2.10"));
    }
};

QTEST_GUILESS_MAIN(TestDiscoveryCoreNetns)
#include "tst_discovery_core_netns.moc"
