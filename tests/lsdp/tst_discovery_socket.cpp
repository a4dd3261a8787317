// The discovery socket on loopback: query times, hand-over rules, a broken socket and re-binding.
// Every query goes to 127.0.0.x targets that the test sets; nothing is broadcast.
#include "bluos/lsdp/discovery_socket.h"
#include "fake_announcer.h"
#include "lsdp_builder.h"

#include <QtTest>
#include <qcoro/qcorotask.h>

#include <fcntl.h>
#include <unistd.h>

using namespace std::chrono_literals;
using namespace lsdptest;
using bluos::InterfaceAddress;

namespace {

QHostAddress ip(const char *text)
{
    return QHostAddress(QString::fromLatin1(text));
}

// Makes six-byte node ids that differ in their last byte, so a test can tell nodes apart by
// nodeId.back(). The literal starts with a zero byte, so its length 5 is given; without it the
// array would be built as a C string and come out empty.
QByteArray node(quint8 last)
{
    return QByteArray("\x00\x11\x22\x33\x44", 5) + char(last);
}

// Options that keep every datagram on loopback: the socket on 127.0.0.1, queries to `targets`.
bluos::DiscoveryOptions loopbackOptions(quint16 queryPort, QList<QHostAddress> targets = {ip("127.0.0.1")})
{
    bluos::DiscoveryOptions options;
    options.bindAddress = ip("127.0.0.1");
    // Port 0 lets the system pick a free port. Tests that need the number read it back from
    // localPort() after bind().
    options.localPort = 0;
    options.queryPort = queryPort;
    // The lambda holds its own copy of the list, because the options outlive this function's
    // parameter.
    options.targets = [targets] { return targets; };
    // This is a present but empty interface list, which is not the same value as std::nullopt, the
    // "list unreadable" case below.
    options.interfaces = [] { return std::optional<QList<InterfaceAddress>>(QList<InterfaceAddress>{}); };
    // With no jitter a query is due exactly at its sweep offset. Tests that check timing put their
    // own value here.
    options.jitter = [] { return 0ms; };
    options.sweepOffsets = {0ms};
    options.sweepDuration = 100ms;
    return options;
}

// Makes the socket's descriptor a pipe with data in it: it stays readable, and every read of it
// as a socket fails, as a socket broken under the program would.
struct BrokenSocket {
    // Swaps the descriptor underneath the QUdpSocket while the Qt object keeps the same descriptor
    // number. dup2 closes the UDP socket that had that number, which also releases its port;
    // listenRebindsWithBackOff relies on that. The two bytes written are never consumed, since
    // socket reads on a pipe fail, so the descriptor goes on reporting readable. On an early
    // return ok stays false, so callers check it before going on.
    explicit BrokenSocket(bluos::DiscoverySocket &discovery)
    {
        auto *udp = discovery.findChild<QUdpSocket *>();
        if (!udp || ::pipe(fds) != 0)
            return;
        ok = ::write(fds[1], "xx", 2) == 2 && ::dup2(fds[0], int(udp->socketDescriptor())) >= 0;
    }
    // Closes the two pipe ends opened here. The duplicate made by dup2 sits at the socket's own
    // descriptor number and is left to the QUdpSocket. If no pipe was made, both values are -1 and
    // close() merely returns an error.
    ~BrokenSocket()
    {
        ::close(fds[0]);
        ::close(fds[1]);
    }
    int fds[2] = {-1, -1};
    // True once both bytes are in the pipe and the descriptor has been replaced.
    bool ok = false;
};

// Lets the system choose a port by binding to port 0 and returns its number. The probe is
// destroyed on return and releases the port, so the caller can bind it itself.
quint16 freePort()
{
    QUdpSocket probe;
    probe.bind(ip("127.0.0.1"), 0);
    return probe.localPort();
}

} // namespace

// Each test builds its own sockets and options, so none depends on state left by another. The
// _data slots fill the rows for the test of the same name. Several tests create their signal spies
// before starting a sweep or sending a datagram, because a spy records only what is emitted after
// it exists.
class TestDiscoverySocket : public QObject {
    Q_OBJECT

private slots:
    void broadcastTargets_data()
    {
        QTest::addColumn<std::optional<QList<InterfaceAddress>>>("interfaces");
        QTest::addColumn<QStringList>("targets");

        using List = QList<InterfaceAddress>;
        QTest::newRow("one /24") << std::optional(List{{ip("192.168.1.20"), ip("255.255.255.0")}})
                                 << QStringList{"192.168.1.255"};
        QTest::newRow("two addresses on one /24 give one target")
            << std::optional(List{{ip("192.168.1.20"), ip("255.255.255.0")}, {ip("192.168.1.21"), ip("255.255.255.0")}})
            << QStringList{"192.168.1.255"};
        // The input order is 192, 10, 172 and the expected order 10, 172, 192, so the result may
        // not simply follow the interface list.
        QTest::newRow("sorted by address, first octet first")
            << std::optional(List{{ip("192.168.1.20"), ip("255.255.255.0")},
                                  {ip("10.1.2.3"), ip("255.0.0.0")},
                                  {ip("172.16.4.1"), ip("255.255.0.0")}})
            << QStringList{"10.255.255.255", "172.16.255.255", "192.168.1.255"};
        QTest::newRow("loopback only") << std::optional(List{{ip("127.0.0.1"), ip("255.0.0.0")}})
                                       << QStringList{"255.255.255.255"};
        QTest::newRow("IPv6 skipped") << std::optional(
            List{{ip("fe80::1"), ip("ffff:ffff:ffff:ffff::")}, {ip("::1"), ip("ffff:ffff:ffff:ffff::")}})
                                      << QStringList{"255.255.255.255"};
        QTest::newRow("netmask zero") << std::optional(List{{ip("192.168.1.20"), ip("0.0.0.0")}})
                                      << QStringList{"255.255.255.255"};
        // A /32 has no host bits to set, so the computed broadcast address is the interface
        // address itself.
        QTest::newRow("a /32") << std::optional(List{{ip("192.0.2.7"), ip("255.255.255.255")}})
                               << QStringList{"192.0.2.7"};
        QTest::newRow("no interfaces") << std::optional(List{}) << QStringList{"255.255.255.255"};
        // An unreadable list (std::nullopt) gives the same fallback as the empty list above.
        QTest::newRow("list unreadable") << std::optional<List>() << QStringList{"255.255.255.255"};
    }

    void broadcastTargets()
    {
        QFETCH(std::optional<QList<InterfaceAddress>>, interfaces);
        QFETCH(QStringList, targets);
        QStringList got;
        // The addresses are compared as an ordered list of strings, so a wrong order or a
        // duplicate fails the row as surely as a wrong address.
        for (const QHostAddress &a : bluos::broadcastTargets(interfaces))
            got << a.toString();
        QCOMPARE(got, targets);
    }

    void onLocalNetwork_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("local");
        QTest::newRow("inside the /24") << "192.168.1.77" << true;
        QTest::newRow("the interface itself") << "192.168.1.20" << true;
        QTest::newRow("another /24") << "192.168.2.1" << false;
        QTest::newRow("loopback") << "127.0.0.1" << false;
        QTest::newRow("multicast") << "224.0.0.251" << false;
        QTest::newRow("unspecified") << "0.0.0.0" << false;
        QTest::newRow("limited broadcast") << "255.255.255.255" << false;
        QTest::newRow("IPv6") << "fe80::1" << false;
        QTest::newRow("inside the zero-mask interface only") << "8.8.8.8" << false;
    }

    void onLocalNetwork()
    {
        QFETCH(QString, address);
        QFETCH(bool, local);
        const QList<InterfaceAddress> interfaces{{ip("192.168.1.20"), ip("255.255.255.0")},
                                                 {ip("127.0.0.1"), ip("255.0.0.0")},
                                                 {ip("10.9.9.9"), ip("0.0.0.0")}};
        QCOMPARE(bluos::onLocalNetwork(QHostAddress(address), interfaces), local);
        // Without a readable interface list no address counts as local. This holds for each row,
        // including those that are true above.
        QVERIFY(!bluos::onLocalNetwork(QHostAddress(address), std::nullopt));
    }

    void sweepSendsOnSchedule()
    {
        // Two targets, one announcer on each: each burst reaches both.
        FakeAnnouncer first, second;
        QVERIFY(first.bind(ip("127.0.0.1")));
        // The options carry one query port for all targets, so the second announcer must take the
        // first one's port number on another loopback address.
        QVERIFY(second.bind(ip("127.0.0.2"), first.port()));
        auto options = loopbackOptions(first.port(), {ip("127.0.0.2"), ip("127.0.0.1")});
        const QList<std::chrono::milliseconds> offsets{0ms, 40ms, 80ms, 120ms, 200ms, 280ms, 400ms};
        options.sweepOffsets = offsets;
        // A fixed jitter makes the due times predictable: offset 0 is due at 15 ms and offset 400
        // at 415 ms, still inside the 480 ms sweep.
        options.jitter = [] { return 15ms; };
        bluos::DiscoverySocket discovery(options);
        QVERIFY(discovery.bind());
        QSignalSpy looking(&discovery, &bluos::DiscoverySocket::lookingForPlayersChanged);

        QElapsedTimer clock;
        clock.start();
        // Copies of a started QElapsedTimer share its starting point, so the arrival times noted
        // by both announcers can be compared with each other and with the sweep's end.
        first.clock = clock;
        second.clock = clock;
        auto task = discovery.sweep(480ms, bluos::StopToken());
        // Checked before the event loop runs again: the flag must already be up when sweep()
        // returns its task.
        QVERIFY(discovery.lookingForPlayers());
        QTRY_VERIFY_WITH_TIMEOUT(task.isReady(), 10000);
        const qint64 ended = clock.elapsed();

        QVERIFY2(ended >= 480, qPrintable(QString::number(ended)));
        // One signal for the rise and one for the fall, with the new value as the first argument.
        QCOMPARE(looking.size(), 2);
        QCOMPARE(looking.at(0).at(0).toBool(), true);
        QCOMPARE(looking.at(1).at(0).toBool(), false);
        QVERIFY(!discovery.lookingForPlayers());

        // Queries sent at the very end may still be on their way.
        QTRY_COMPARE(first.received.size(), 7);
        QTRY_COMPARE(second.received.size(), 7);
        // Gives a surplus eighth query time to arrive. The waiting comparison above stops as soon
        // as the count is 7 and would not notice one.
        QTest::qWait(50);
        QCOMPARE(first.received.size(), 7);
        for (int i = 0; i < 7; ++i) {
            for (const FakeAnnouncer *announcer : {&first, &second}) {
                const auto &got = announcer->received.at(i);
                QCOMPARE(got.bytes, bluos::lsdpQuery());
                // Queries must leave from the discovery socket's own port, because announcers
                // reply to the sender's port.
                QCOMPARE(got.fromPort, discovery.localPort());
                // For example, query 4 has offset 200 and is due at 215 ms. It may arrive later on
                // a busy machine, but not earlier.
                const qint64 due = offsets.at(i).count() + 15;
                QVERIFY2(got.atMs >= due,
                         qPrintable(QStringLiteral("query %1 at %2 ms, due %3 ms").arg(i).arg(got.atMs).arg(due)));
                QVERIFY2(got.atMs <= ended, qPrintable(QStringLiteral("query %1 after the sweep ended").arg(i)));
            }
        }
    }

    void queriesDuePastTheEndAreNotSent()
    {
        // A jitter far past the sweep's end: no query is due in time, none is sent.
        FakeAnnouncer announcer;
        QVERIFY(announcer.bind(ip("127.0.0.1")));
        auto options = loopbackOptions(announcer.port());
        options.sweepOffsets = {0ms, 10ms, 20ms};
        // The three queries would be due at 5000, 5010 and 5020 ms, while the sweep lasts 60 ms.
        // The sweep must also end on time rather than wait for them, hence the 5000 ms limit
        // below.
        options.jitter = [] { return 5000ms; };
        bluos::DiscoverySocket late(options);
        QVERIFY(late.bind());
        auto task = late.sweep(60ms, bluos::StopToken());
        QTRY_VERIFY_WITH_TIMEOUT(task.isReady(), 5000);
        QTest::qWait(30);
        QCOMPARE(announcer.received.size(), 0);
    }

    void sweepHandsOverOnce()
    {
        FakeAnnouncer announcer;
        QVERIFY(announcer.bind(ip("127.0.0.1")));
        auto options = loopbackOptions(announcer.port());
        options.sweepOffsets = {0ms, 30ms, 60ms};
        // The limit counts distinct nodes handed over within one sweep. Nodes 1, 2 and 3 use it
        // up, and 4 and 5 are left out.
        options.seenNodeLimit = 3;
        bluos::DiscoverySocket discovery(options);
        QVERIFY(discovery.bind());

        const QByteArray address = octets(127, 0, 0, 1);
        // Class 0x0002 is not a player class, so this announcement of node 1 has no player record,
        // unlike the next one with the default class 0x0001.
        const QByteArray nonPlayer = packet({message('A', announceBody(node(1), address, {record(0x0002, {})}))});
        const QByteArray player = playerAnnouncement(node(1), address, "11000");
        // Every query is answered the same way: node 1 first without, then twice with a player
        // record; then one datagram with nodes 2 to 5, the last two past the limit of 3 nodes.
        announcer.onDatagram = [&](const FakeAnnouncer::Received &query) {
            announcer.send(nonPlayer, query.from, query.fromPort);
            announcer.send(player, query.from, query.fromPort);
            announcer.send(player, query.from, query.fromPort);
            QList<QByteArray> many;
            for (quint8 n = 2; n <= 5; ++n)
                many << message('A', announceBody(node(n), address, {record(1, {})}));
            announcer.send(packet(many), query.from, query.fromPort);
        };

        QSignalSpy handed(&discovery, &bluos::DiscoverySocket::announcementReceived);
        auto task = discovery.sweep(150ms, bluos::StopToken());
        QTRY_VERIFY_WITH_TIMEOUT(task.isReady(), 5000);
        // Three queries mean three full rounds of answers, so the list below also shows that the
        // second and third rounds added nothing.
        QCOMPARE(announcer.received.size(), 3);

        QList<QPair<int, bool>> seen; // node, carries a player record
        for (const auto &args : std::as_const(handed)) {
            const auto a = args.at(0).value<bluos::Announcement>();
            // The last byte goes through quint8 so that it reads as a number from 0 to 255
            // whatever the signedness of char.
            seen.append({quint8(a.nodeId.back()), a.playerRecord() != nullptr});
            QCOMPARE(args.at(1).value<QHostAddress>(), ip("127.0.0.1"));
        }
        // Node 1 appears twice: first without a player record, then again once an announcement
        // with one arrives. Its later repeats are dropped. Nodes 2 and 3 follow from the shared
        // datagram.
        QCOMPARE(seen, (QList<QPair<int, bool>>{{1, false}, {1, true}, {2, true}, {3, true}}));

        // Outside sweeps the listener hands over everything, repeats included.
        handed.clear();
        announcer.onDatagram = nullptr;
        announcer.send(player, ip("127.0.0.1"), discovery.localPort());
        announcer.send(player, ip("127.0.0.1"), discovery.localPort());
        QTRY_COMPARE(handed.size(), 2);
    }

    void newestSweepTakesTheDatagram()
    {
        FakeAnnouncer announcer;
        QVERIFY(announcer.bind(ip("127.0.0.1")));
        auto options = loopbackOptions(announcer.port());
        // With no offsets the sweeps send no queries, so the datagrams sent by hand below are the
        // only traffic.
        options.sweepOffsets = {};
        bluos::DiscoverySocket discovery(options);
        QVERIFY(discovery.bind());
        QSignalSpy looking(&discovery, &bluos::DiscoverySocket::lookingForPlayersChanged);
        QSignalSpy handed(&discovery, &bluos::DiscoverySocket::announcementReceived);
        const QByteArray player = playerAnnouncement(node(7), octets(127, 0, 0, 1), "11000");

        auto older = discovery.sweep(400ms, bluos::StopToken());
        announcer.send(player, ip("127.0.0.1"), discovery.localPort());
        // The first datagram must be handled before the newer sweep starts, otherwise that sweep
        // would take it.
        QTRY_COMPARE(handed.size(), 1);
        bluos::StopSource stopNewer;
        auto newer = discovery.sweep(5000ms, stopNewer.token());
        // The newer sweep has its own, empty record of nodes, so node 7 is handed over again...
        announcer.send(player, ip("127.0.0.1"), discovery.localPort());
        QTRY_COMPARE(handed.size(), 2);
        // ...and only once: the older sweep never sees it.
        announcer.send(player, ip("127.0.0.1"), discovery.localPort());
        // A third hand-over would show up within this wait. The count must stay at 2.
        QTest::qWait(50);
        QCOMPARE(handed.size(), 2);

        // Overlapping sweeps: the flag rises once and falls once, when the last one ends.
        QTRY_VERIFY_WITH_TIMEOUT(older.isReady(), 5000);
        QVERIFY(discovery.lookingForPlayers());
        // The older sweep has ended while the newer one still runs, so the rise is the only signal
        // so far.
        QCOMPARE(looking.size(), 1);
        // The newer sweep would last 5000 ms. Becoming ready within the 1000 ms allowed below
        // shows that the stop token ends it early.
        stopNewer.stop();
        QTRY_VERIFY_WITH_TIMEOUT(newer.isReady(), 1000);
        QCOMPARE(looking.size(), 2);
        QCOMPARE(looking.at(1).at(0).toBool(), false);
    }

    void badDatagramsKeepReceiving()
    {
        FakeAnnouncer announcer;
        QVERIFY(announcer.bind(ip("127.0.0.1")));
        bluos::DiscoverySocket discovery(loopbackOptions(announcer.port()));
        QVERIFY(discovery.bind());
        QSignalSpy handed(&discovery, &bluos::DiscoverySocket::announcementReceived);
        QSignalSpy stopped(&discovery, &bluos::DiscoverySocket::receivingStopped);
        // Two bytes are shorter than an LSDP header, so each of these datagrams is refused as a
        // whole, as is the one with the wrong magic word after them.
        for (int i = 0; i < 40; ++i)
            announcer.send("ab", ip("127.0.0.1"), discovery.localPort());
        announcer.send(QByteArray("\x06LSDX\x01", 6), ip("127.0.0.1"), discovery.localPort());
        // Partly decodable: the good announcement after the broken one still counts.
        announcer.send(
            packet({message('A', {}), message('A', announceBody(node(9), octets(127, 0, 0, 1), {record(1, {})}))}),
            ip("127.0.0.1"), discovery.localPort());
        // No sweep is running here: a bound socket hands over announcements by itself. The one
        // expected comes from the last datagram, so the 41 refused before it did not stop the
        // reading.
        QTRY_COMPARE(handed.size(), 1);
        QCOMPARE(handed.at(0).at(0).value<bluos::Announcement>().nodeId, node(9));
        QVERIFY(discovery.isReceiving());
        QCOMPARE(stopped.size(), 0);
    }

    void manyDatagramsAtOnce()
    {
        // More datagrams than one turn reads: the rest come with the next turns, none is lost.
        FakeAnnouncer announcer;
        QVERIFY(announcer.bind(ip("127.0.0.1")));
        bluos::DiscoverySocket discovery(loopbackOptions(announcer.port()));
        QVERIFY(discovery.bind());
        QSignalSpy handed(&discovery, &bluos::DiscoverySocket::announcementReceived);
        // The last byte of the node id is the loop counter. 149 fits into a quint8, so all 150 ids
        // are distinct.
        for (int n = 0; n < 150; ++n)
            announcer.send(playerAnnouncement(node(quint8(n)), octets(127, 0, 0, 1), "11000"), ip("127.0.0.1"),
                           discovery.localPort());
        QTRY_COMPARE(handed.size(), 150);
        // The last datagram sent is also the last handed over, so splitting the reading over
        // several turns must keep the order.
        QCOMPARE(handed.at(149).at(0).value<bluos::Announcement>().nodeId, node(149));
    }

    void sweepWithoutSocket()
    {
        // bind() is deliberately not called. Port 9 is a mere placeholder, as no query is sent.
        bluos::DiscoverySocket unbound(loopbackOptions(9));
        QSignalSpy looking(&unbound, &bluos::DiscoverySocket::lookingForPlayersChanged);
        auto task = unbound.sweep(1000ms, bluos::StopToken());
        // The task is ready without the event loop having run, so the 1000 ms are not waited out
        // and the looking flag never rises.
        QVERIFY(task.isReady());
        QCOMPARE(looking.size(), 0);
    }

    void brokenSocketEndsSweep()
    {
        FakeAnnouncer announcer;
        QVERIFY(announcer.bind(ip("127.0.0.1")));
        auto options = loopbackOptions(announcer.port());
        // The second query at 3000 ms is the one that must not be sent once the socket has failed.
        options.sweepOffsets = {0ms, 3000ms};
        bluos::DiscoverySocket discovery(options);
        QVERIFY(discovery.bind());
        QSignalSpy stopped(&discovery, &bluos::DiscoverySocket::receivingStopped);
        QElapsedTimer clock;
        clock.start();
        auto task = discovery.sweep(10000ms, bluos::StopToken());
        // The first query has to be out before the socket is broken, so that the count of 1 at the
        // end is exact.
        QTRY_COMPARE(announcer.received.size(), 1);

        BrokenSocket broken(discovery);
        QVERIFY(broken.ok);
        QTRY_COMPARE_WITH_TIMEOUT(stopped.size(), 1, 3000);
        QCOMPARE(stopped.at(0).at(0).toString(), QStringLiteral("network I/O failed"));
        QVERIFY(!discovery.isReceiving());
        // The sweep ends at once, without its remaining query.
        QTRY_VERIFY_WITH_TIMEOUT(task.isReady(), 2000);
        // Less than 3000 ms means the sweep waited neither for its second offset nor for its full
        // 10000 ms.
        QVERIFY(clock.elapsed() < 3000);
        QVERIFY(!discovery.lookingForPlayers());
        QCOMPARE(announcer.received.size(), 1);
    }

    void listenRebindsWithBackOff()
    {
        FakeAnnouncer announcer;
        QVERIFY(announcer.bind(ip("127.0.0.1")));
        auto options = loopbackOptions(announcer.port());
        const quint16 port = freePort();
        // The port is fixed instead of 0 so that the blocker below can occupy the very port the
        // re-bind asks for.
        options.localPort = port;
        options.rebindDelay = 40ms;
        // The delay starts at 40 ms and doubles after each failure up to this limit: 40, 80, then
        // 100 in place of 160, and 100 again.
        options.rebindDelayLimit = 100ms;
        options.sweepDuration = 60ms;
        options.sweepOffsets = {0ms};
        bluos::DiscoverySocket discovery(options);
        QVERIFY(discovery.bind());
        QCOMPARE(discovery.localPort(), port);

        QSignalSpy attempts(&discovery, &bluos::DiscoverySocket::rebindAttempted);
        QSignalSpy stopped(&discovery, &bluos::DiscoverySocket::receivingStopped);
        QSignalSpy handed(&discovery, &bluos::DiscoverySocket::announcementReceived);
        bluos::StopSource stop;
        auto listening = discovery.listen(stop.token());

        // Break the socket; its port is then free, and a socket without address reuse takes it,
        // so re-binding fails until that socket lets go.
        auto broken = std::make_unique<BrokenSocket>(discovery);
        QVERIFY(broken->ok);
        // Waits until the discovery socket has noticed the failure.
        QTRY_COMPARE(stopped.size(), 1);
        auto blocker = std::make_unique<QUdpSocket>();
        QVERIFY(blocker->bind(ip("127.0.0.1"), port, QAbstractSocket::DontShareAddress));

        QTRY_COMPARE_WITH_TIMEOUT(attempts.size(), 3, 5000);
        // Frees the port after three failed attempts, so the fourth, again after 100 ms, can
        // succeed.
        blocker.reset();
        QTRY_COMPARE_WITH_TIMEOUT(attempts.size(), 4, 5000);
        // The fresh socket is read, and its sweep queried the announcer.
        QVERIFY(discovery.isReceiving());
        QTRY_COMPARE(announcer.received.size(), 1);
        // The query comes from the same fixed port, so the socket was re-bound to its old port and
        // not to a random one.
        QCOMPARE(announcer.received.at(0).fromPort, port);

        // Announcements reaching the listener set the back-off to its start.
        QTest::qWait(100); // the sweep after the re-bind is over
        QVERIFY(!discovery.lookingForPlayers());
        announcer.send(playerAnnouncement(node(3), octets(127, 0, 0, 1), "11000"), ip("127.0.0.1"), port);
        QTRY_COMPARE(handed.size(), 1);
        // Breaks the fresh socket. Had the announcement above not reset the back-off, the next
        // delay would be 100 ms instead of 40.
        auto brokenAgain = std::make_unique<BrokenSocket>(discovery);
        QVERIFY(brokenAgain->ok);
        QTRY_COMPARE_WITH_TIMEOUT(attempts.size(), 5, 5000);

        // Each pair holds the delay in milliseconds before the attempt and whether the bind
        // succeeded. The last entry is the attempt after the second break.
        const QList<QPair<qint64, bool>> expected{{40, false}, {80, false}, {100, false}, {100, true}, {40, true}};
        QList<QPair<qint64, bool>> got;
        for (const auto &args : std::as_const(attempts))
            got.append({args.at(0).toLongLong(), args.at(1).toBool()});
        QCOMPARE(got, expected);
        // Five fits two breaks and three failed re-binds: a failed attempt is reported as a stop
        // as well.
        QCOMPARE(stopped.size(), 5);

        stop.stop();
        QTRY_VERIFY_WITH_TIMEOUT(listening.isReady(), 2000);
    }

    void listenWaitsTheWholeDelay()
    {
        bluos::DiscoveryOptions options = loopbackOptions(9);
        options.rebindDelay = 300ms;
        bluos::DiscoverySocket discovery(options);
        QVERIFY(discovery.bind());
        QSignalSpy attempts(&discovery, &bluos::DiscoverySocket::rebindAttempted);
        bluos::StopSource stop;
        auto listening = discovery.listen(stop.token());
        QElapsedTimer clock;
        // The clock starts before the socket is broken, so the measured time cannot come out
        // shorter than the real delay.
        clock.start();
        BrokenSocket broken(discovery);
        QVERIFY(broken.ok);
        QVERIFY(attempts.wait(5000));
        QVERIFY2(clock.elapsed() >= 300, qPrintable(QString::number(clock.elapsed())));
        // Stopping ends the listener even in the middle of a wait.
        BrokenSocket again(discovery);
        QVERIFY(again.ok);
        // Once the second failure is noticed the listener is in its next 300 ms wait, and that is
        // when the stop must reach it.
        QTRY_VERIFY(!discovery.isReceiving());
        stop.stop();
        // The limit of 200 ms is shorter than the 300 ms delay, so a listener that finished its
        // wait before looking at the token would fail here.
        QTRY_VERIFY_WITH_TIMEOUT(listening.isReady(), 200);
        // Still one attempt: the interrupted wait is not followed by a re-bind.
        QCOMPARE(attempts.size(), 1);
    }

    void bindFailureKeepsTheSocket()
    {
        const quint16 port = freePort();
        QUdpSocket blocker;
        // DontShareAddress keeps other sockets off this address and port, so the bind() below has
        // to fail.
        QVERIFY(blocker.bind(ip("127.0.0.1"), port, QAbstractSocket::DontShareAddress));
        auto options = loopbackOptions(9);
        options.localPort = port;
        bluos::DiscoverySocket discovery(options);
        const auto bound = discovery.bind();
        QVERIFY(!bound);
        QCOMPARE(bound.error().kind(), bluos::ClientError::Kind::Io);
        // The same text is the reason given by receivingStopped when a bound socket breaks.
        QCOMPARE(bound.error().text(), QStringLiteral("network I/O failed"));
        QVERIFY(!discovery.isBound());
    }
};

// Sockets, timers and queued signals need an event loop, so the test gets a QCoreApplication, but
// no GUI.
QTEST_GUILESS_MAIN(TestDiscoverySocket)
#include "tst_discovery_socket.moc"
