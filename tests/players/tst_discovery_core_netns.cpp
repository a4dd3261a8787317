// The whole core with discovery as the program runs it, in a network namespace of the test's
// own: the real interfaces, the real port 11430 and broadcasts to 192.0.2.255 over a veth pair.
// A player found by a sweep is adopted and polled, the remembered players on the namespace's
// network are adopted and the others are not, a player announcing a new address is followed,
// and looking for players broadcasts again. Nothing leaves the namespace; without permission to
// make one the test is skipped.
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
            return fields.size() > 1 ? corvale::parseMac(QString::fromUtf8(fields.value(1))).value_or(QString()) : QString();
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

} // namespace

class TestDiscoveryCoreNetns : public QObject
{
    Q_OBJECT

private slots:
    void wholeCore()
    {
        if (corvale::test::insideTestNamespace()) {
            inside();
            return;
        }
        if (!corvale::test::canMakeTestNamespace())
            QSKIP("no network namespace with a veth pair can be made here (unshare -n or ip not permitted)");
        corvale::test::runInTestNamespace(QStringLiteral("wholeCore"), QStringLiteral("PASS   : TestDiscoveryCoreNetns::wholeCore()"));
    }

private:
    void inside()
    {
        corvale::test::layOutTestNetwork();
        if (QTest::currentTestFailed())
            return;

        // The player found by discovery at 192.0.2.10, the one it later moves to at 192.0.2.12,
        // and a remembered one at 192.0.2.11.
        fakeplayer::FakePlayer found;
        QVERIFY(servePlayer(found, ip("192.0.2.10"), QStringLiteral("Kitchen"), macText));
        fakeplayer::FakePlayer moved;
        QVERIFY(servePlayer(moved, ip("192.0.2.12"), QStringLiteral("Kitchen"), macText));
        fakeplayer::FakePlayer remembered;
        QVERIFY(servePlayer(remembered, ip("192.0.2.11"), QStringLiteral("Den"), QStringLiteral("02:00:00:00:00:07")));

        // The player's LSDP side: hears the broadcast queries and answers from 192.0.2.10.
        FakeAnnouncer listener;
        QVERIFY(listener.bind(ip("192.0.2.255"), bluos::lsdpPort, QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint));
        FakeAnnouncer player;
        QVERIFY(player.bind(ip("192.0.2.10")));
        int queries = 0;
        listener.onDatagram = [&](const FakeAnnouncer::Received &got) {
            if (got.bytes != bluos::lsdpQuery())
                return;
            ++queries;
            QCOMPARE(got.to, ip("192.0.2.255"));
            player.send(playerAnnouncement(macBytes, octets(192, 0, 2, 10), "11000", "Kitchen"), got.from, got.fromPort);
        };

        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        {
            QFile file(folder.filePath(QStringLiteral("players")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("192.0.2.11:11000 020000000007\n198.51.100.5:11000\n");
        }
        corvale::StoreOptions storeOptions;
        storeOptions.saveDelay = 20ms;
        corvale::StoredFiles files(folder.path(), storeOptions);

        auto publisher = std::make_shared<RecordingPublisher>();
        corvale::CoreThread core;
        const corvale::CommandChannel commands(core.context());
        corvale::RootOptions options;
        options.coreContext = core.context();
        options.commands = commands;
        options.publisher = publisher;
        options.timings = fastTimings();
        options.files = &files;

        // The real interfaces, address and port; only the timings are short.
        corvale::DiscoverySetup discovery;
        discovery.socket.sweepOffsets = {0ms, 100ms};
        discovery.socket.jitter = [] { return 0ms; };
        discovery.socket.sweepDuration = 300ms;
        discovery.registry.confirmDelays = {0ms, 100ms, 200ms};
        discovery.sweepDuration = 300ms;
        QVERIFY(corvale::enableDiscovery(core, options, discovery));
        auto context = corvale::startCore(core, options);
        const auto call = [&core](auto closure) { return core.call(closure); };
        const auto sweepsEnded = [&] { return call([&] { return int(publisher->looking.count(false)); }); };
        const auto known = [&](const char *address) {
            return call([&] { return corvale::playerKnown(*context, PlayerAddress(ip(address), 11000)); });
        };

        // Found by the first sweep and polled; the remembered player on this network is
        // adopted, the one elsewhere is not.
        QTRY_VERIFY_WITH_TIMEOUT(known("192.0.2.10"), 5000);
        QTRY_VERIFY(!found.requests("/Status").isEmpty());
        QVERIFY(known("192.0.2.11"));
        QTRY_VERIFY(!remembered.requests("/Status").isEmpty());
        QVERIFY(!call([&] { return corvale::playerKnown(*context, PlayerAddress(ip("198.51.100.5"), 11000)); }));
        QCOMPARE(call([&] { return publisher->toasts; }).value(0), QStringLiteral("looking for players on 192.0.2.255"));
        QVERIFY(queries >= 1);
        // The found player's sync status is read: it is remembered with its MAC.
        const QString playersFile = folder.filePath(QStringLiteral("players"));
        QTRY_COMPARE(rememberedMac(playersFile, QStringLiteral("192.0.2.10:11000")), QStringLiteral("001122aabbcc"));

        // Looking for players broadcasts again.
        QTRY_COMPARE(sweepsEnded(), 1);
        const int queriesBefore = queries;
        commands.send(Command::LookForPlayers{});
        QTRY_VERIFY(queries > queriesBefore);
        // A sweep hands each node over once; the move is announced after this one ended.
        QTRY_COMPARE(sweepsEnded(), 2);

        // The player announces unasked from its new address: it is followed there.
        commands.send(Command::SelectPlayer{PlayerAddress(ip("192.0.2.10"), 11000)});
        QTRY_COMPARE(call([&] { return context->selected; }), PlayerAddress(ip("192.0.2.10"), 11000));
        FakeAnnouncer newAddress;
        QVERIFY(newAddress.bind(ip("192.0.2.12")));
        newAddress.send(playerAnnouncement(macBytes, octets(192, 0, 2, 12), "11000", "Kitchen"), ip("192.0.2.255"), bluos::lsdpPort);
        QTRY_VERIFY_WITH_TIMEOUT(known("192.0.2.12"), 5000);
        QVERIFY(!known("192.0.2.10"));
        QCOMPARE(call([&] { return context->selected; }), PlayerAddress(ip("192.0.2.12"), 11000));
        QTRY_VERIFY(!moved.requests("/Status").isEmpty());
        QTRY_COMPARE(rememberedMac(playersFile, QStringLiteral("192.0.2.12:11000")), QStringLiteral("001122aabbcc"));
        QTRY_COMPARE(rememberedMac(playersFile, QStringLiteral("192.0.2.10:11000")), std::nullopt);
        // The player elsewhere stays remembered.
        QVERIFY(rememberedMac(playersFile, QStringLiteral("198.51.100.5:11000")));

        corvale::stopCore(core, context);
        QTest::qWait(100);
    }
};

QTEST_GUILESS_MAIN(TestDiscoveryCoreNetns)
#include "tst_discovery_core_netns.moc"
