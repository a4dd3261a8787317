// Discovery and the registry end to end, in a network namespace of the test's own: the real
// socket on port 11430 broadcasts its query to 192.0.2.255 over a veth pair, a fake player
// answers, and later announces a new address that it confirms over HTTP. Nothing leaves the
// namespace; without permission to make one the test is skipped.
#include "../lsdp/fake_announcer.h"
#include "../lsdp/lsdp_builder.h"
#include "bluos/lsdp/discovery_socket.h"
#include "corvale/players/player_registry.h"
#include "support/test_network.h"

#include <QNetworkAccessManager>
#include <QNetworkInterface>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QXmlStreamReader>
#include <QtTest>
#include <qcoro/qcoronetworkreply.h>

using namespace std::chrono_literals;
using namespace lsdptest;
using corvale::PlayerAddress;

namespace {

QHostAddress ip(const char *text)
{
    return QHostAddress(QString::fromLatin1(text));
}

// The length is given because the first byte is zero: built from the bare literal, the array would
// end there and be empty.
const QByteArray macBytes("\x00\x11\x22\xAA\xBB\xCC", 6);

// A player's HTTP side reduced to /SyncStatus; the first `withoutMac` answers carry no MAC.
class FakeSyncStatus : public QObject {
    Q_OBJECT
public:
    // `events` is borrowed and must outlive the server. The registry's signals are written to the
    // same list, so the test can check the order of HTTP requests and registry events against each
    // other.
    FakeSyncStatus(QStringList *events, int withoutMac) : m_events(events), m_withoutMac(withoutMac)
    {
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = server.nextPendingConnection())
                serve(socket);
        });
    }
    QTcpServer server;

private:
    void serve(QTcpSocket *socket)
    {
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            m_request[socket] += socket->readAll();
            // TCP may deliver the request in pieces, so they are gathered until the blank line
            // that ends the headers; until then nothing is counted or answered.
            if (!m_request[socket].contains("\r\n\r\n"))
                return;
            // Counts this request before comparing. With `withoutMac` 1, request 1 gives 1 > 1 and
            // goes without a MAC, request 2 gives 2 > 1 and carries it.
            const bool sendMac = ++m_served > m_withoutMac;
            *m_events << QStringLiteral("http %1 %2")
                             .arg(m_served)
                             .arg(QString::fromLatin1(m_request[socket].left(m_request[socket].indexOf("\r\n"))));
            const QByteArray body = sendMac ? R"(<SyncStatus name="Kitchen" mac="00:11:22:AA:BB:CC" etag="2"/>)"
                                            : R"(<SyncStatus name="Kitchen" etag="1"/>)";
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nConnection: close\r\nContent-Length: "
                          + QByteArray::number(body.size()) + "\r\n\r\n" + body);
            // Closes only after the pending bytes are written, so the answer is not cut short.
            socket->disconnectFromHost();
        });
        // The signal comes from the socket itself, so deletion is left to the event loop.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    QStringList *m_events;
    int m_withoutMac;
    int m_served = 0;
    QHash<QTcpSocket *, QByteArray> m_request;
};

// Gives no value when the request fails or the root element is another one, but an empty text when
// SyncStatus has no `mac` attribute. The caller can thus tell a player that does not know its MAC
// yet from one that gave no usable answer. `network` must outlive the task.
QCoro::Task<std::optional<QString>> readSyncStatusMac(QNetworkAccessManager *network, PlayerAddress address)
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(address.host().toString());
    url.setPort(address.port());
    url.setPath(QStringLiteral("/SyncStatus"));
    QNetworkRequest request(url);
    // A host that accepts the connection and then stays silent ends as an error after three
    // seconds instead of holding the coroutine.
    request.setTransferTimeout(3000);
    // The caller of get() owns the reply; held in the coroutine's frame, it lives across the wait
    // and is freed on every way out.
    std::unique_ptr<QNetworkReply> reply(network->get(request));
    co_await reply.get();
    if (reply->error() != QNetworkReply::NoError)
        co_return std::nullopt;
    QXmlStreamReader xml(reply->readAll());
    if (xml.readNextStartElement() && xml.name() == u"SyncStatus")
        co_return xml.attributes().value(QStringLiteral("mac")).toString();
    co_return std::nullopt;
}

} // namespace

class TestDiscoveryNetns : public QObject {
    Q_OBJECT

private slots:
    // Entered twice: the ordinary run starts the copy in the namespace, and the copy takes the
    // first branch. That check comes first so that the copy does not try to make a namespace
    // again.
    void endToEnd()
    {
        if (corvale::test::insideTestNamespace()) {
            inside();
            return;
        }
        if (!corvale::test::canMakeTestNamespace())
            QSKIP("no network namespace with a veth pair can be made here (unshare -n or ip not permitted)");
        corvale::test::runInTestNamespace(QStringLiteral("endToEnd"),
                                          QStringLiteral("PASS   : TestDiscoveryNetns::endToEnd()"));
    }

private:
    void inside()
    {
        corvale::test::layOutTestNetwork();
        // A failed check in a helper returns only from the helper, so the failure has to be looked
        // for here.
        if (QTest::currentTestFailed())
            return;

        QStringList events;

        // The player: its LSDP side answers queries from 192.0.2.10; its HTTP side waits at
        // 192.0.2.11, where it moves later, and knows its MAC only from the second request on.
        FakeAnnouncer listener;
        // The discovery socket uses the same port in this process, so the address is bound as
        // shared.
        QVERIFY(listener.bind(ip("192.0.2.255"), bluos::lsdpPort,
                              QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint));
        FakeAnnouncer player;
        QVERIFY(player.bind(ip("192.0.2.10")));
        QList<QHostAddress> queryDestinations;
        const QByteArray firstAnnouncement = playerAnnouncement(macBytes, octets(192, 0, 2, 10), "11000");
        // Only the exact query is answered. The announcements sent to the broadcast address
        // further down reach this listener too and must not set off a reply.
        listener.onDatagram = [&](const FakeAnnouncer::Received &got) {
            if (got.bytes == bluos::lsdpQuery())
                player.send(firstAnnouncement, got.from, got.fromPort);
        };
        FakeSyncStatus http(&events, 1);
        QVERIFY(http.server.listen(ip("192.0.2.11"), 11000));

        bluos::DiscoveryOptions options; // the real interfaces and port
        // Without jitter the queries fall at 0, 50 and 100 ms, well inside the 300 ms sweep.
        options.sweepOffsets = {0ms, 50ms, 100ms};
        options.sweepDuration = 300ms;
        options.jitter = [] { return 0ms; };
        bluos::DiscoverySocket discovery(options);
        QCOMPARE(discovery.broadcastTargets(), QList<QHostAddress>{ip("192.0.2.255")});
        QVERIFY(discovery.onLocalNetwork(ip("192.0.2.10")));
        QVERIFY(discovery.bind());

        QNetworkAccessManager network;
        network.setProxy(QNetworkProxy::NoProxy);
        corvale::RegistryOptions registryOptions; // the real interfaces
        // The lambda is no coroutine itself: it hands the pointer on as an argument, which the
        // task's own frame keeps. `network` is declared before the registry and so outlives it.
        registryOptions.readPlayerMac = [&network](PlayerAddress address) {
            return readSyncStatusMac(&network, address);
        };
        registryOptions.confirmDelays = {0ms, 50ms, 50ms, 50ms, 50ms};
        corvale::PlayerRegistry registry(registryOptions);
        connect(&discovery, &bluos::DiscoverySocket::announcementReceived, &registry,
                &corvale::PlayerRegistry::handleAnnouncement);
        connect(&registry, &corvale::PlayerRegistry::playerAdopted, this,
                [&](const PlayerAddress &a, const QString &name) { events << "adopted " + a.toString() + " " + name; });
        connect(&registry, &corvale::PlayerRegistry::playerMoved, this,
                [&](const PlayerAddress &o, const PlayerAddress &n) {
                    events << "moved " + o.toString() + " " + n.toString();
                });
        connect(&registry, &corvale::PlayerRegistry::moveConfirmed, this,
                [&](const PlayerAddress &o, const PlayerAddress &n) {
                    events << "confirmed " + o.toString() + " " + n.toString();
                });

        // The sweep: the query goes to the broadcast address, the player answers, it is adopted once.
        auto sweep = discovery.sweep(300ms, bluos::StopToken());
        // The waiting macro runs the event loop, on which the sockets, the fake player and the
        // sweep all make progress.
        QTRY_VERIFY_WITH_TIMEOUT(sweep.isReady(), 5000);
        // At least three queries were answered, yet there is one entry: repeated announcements of
        // a known player add nothing.
        QCOMPARE(events, QStringList{"adopted 192.0.2.10:11000 Kitchen"});
        QCOMPARE(registry.player({ip("192.0.2.10"), 11000})->mac, QStringLiteral("001122aabbcc"));
        QVERIFY(listener.received.size() >= 3);
        QCOMPARE(listener.received.first().bytes, bluos::lsdpQuery());
        QCOMPARE(listener.received.first().to, ip("192.0.2.255"));
        // The query leaves from the LSDP port, and the player replies to the sender's port, so the
        // answer comes back to the discovery socket.
        QCOMPARE(listener.received.first().fromPort, bluos::lsdpPort);

        // The listener hears the player announce itself unasked from its new address.
        bluos::StopSource stop;
        auto listening = discovery.listen(stop.token());
        FakeAnnouncer moved;
        // The HTTP server already listens on this address, but over TCP, so the two do not clash.
        QVERIFY(moved.bind(ip("192.0.2.11")));
        moved.send(playerAnnouncement(macBytes, octets(192, 0, 2, 11), "11000"), ip("192.0.2.255"), bluos::lsdpPort);
        QTRY_VERIFY_WITH_TIMEOUT(events.join('\n').contains("confirmed"), 10000);
        // The move is made on the announcement, before any HTTP request. The first answer has no
        // MAC and does not undo it; the second brings the MAC and the confirmation.
        QCOMPARE(events,
                 (QStringList{"adopted 192.0.2.10:11000 Kitchen", "moved 192.0.2.10:11000 192.0.2.11:11000",
                              "adopted 192.0.2.11:11000 Kitchen", "http 1 GET /SyncStatus HTTP/1.1",
                              "http 2 GET /SyncStatus HTTP/1.1", "confirmed 192.0.2.10:11000 192.0.2.11:11000"}));
        QCOMPARE(registry.addresses(), (QList<PlayerAddress>{{ip("192.0.2.11"), 11000}}));

        // A forged announcement from another host cannot take the player elsewhere.
        FakeAnnouncer forger;
        QVERIFY(forger.bind(ip("192.0.2.12")));
        forger.send(playerAnnouncement(macBytes, octets(192, 0, 2, 13), "11000"), ip("192.0.2.255"), bluos::lsdpPort);
        // An honest player at 192.0.2.12 announcing itself is still adopted: proof the datagram arrived.
        forger.send(
            playerAnnouncement(QByteArray("\x02\x00\x00\x00\x00\x07", 6), octets(192, 0, 2, 12), "11000", "Den"),
            ip("192.0.2.255"), bluos::lsdpPort);
        QTRY_COMPARE(events.size(), 7);
        QCOMPARE(events.last(), QStringLiteral("adopted 192.0.2.12:11000 Den"));
        QCOMPARE(registry.addresses(), (QList<PlayerAddress>{{ip("192.0.2.11"), 11000}, {ip("192.0.2.12"), 11000}}));

        // Listening goes on until the token is stopped; waiting for the task lets it finish while
        // the objects it uses still exist.
        stop.stop();
        QTRY_VERIFY(listening.isReady());
    }
};

QTEST_GUILESS_MAIN(TestDiscoveryNetns)
#include "tst_discovery_netns.moc"
