// The fake player's own switches, where the client tests do not already exercise them.
#include "fakeplayer/fakeplayer.h"

#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

using fakeplayer::FakePlayer;
using fakeplayer::Reply;
using namespace std::chrono_literals;

namespace {

// Reads from the socket until the data ends with `tail` or the time runs out; the fake answers
// from this thread's event loop, so the wait keeps it turning.
QByteArray readUntil(QTcpSocket &socket, const QByteArray &tail, int ms = 3000)
{
    QByteArray data;
    QElapsedTimer clock;
    clock.start();
    // An empty tail never ends the loop early, because `endsWith` is true for it at once. Passing
    // `{}` therefore listens for the whole of `ms`, which is how a test shows that nothing
    // arrived.
    while (!(data.endsWith(tail) && !tail.isEmpty()) && clock.elapsed() < ms) {
        QTest::qWait(5);
        data += socket.readAll();
    }
    // Running out of time is not reported here: the caller gets whatever came, perhaps nothing,
    // and has to check the content itself.
    return data;
}

} // namespace

class FakePlayerTest : public QObject {
    Q_OBJECT

private:
    // One fake serves all the tests. It starts listening once in `initTestCase`, and `init`
    // empties its routes and request log before each test, so `requests().first()` is a request of
    // the running test.
    FakePlayer fake;

    // Connects a raw socket; the fake runs in this thread, so waiting goes through the event loop.
    bool open(QTcpSocket &socket, quint16 port)
    {
        socket.connectToHost(QHostAddress::LocalHost, port);
        QElapsedTimer clock;
        clock.start();
        // A failed attempt is not noticed early; the loop runs out its 3 seconds and the state
        // check below then gives false.
        while (socket.state() != QAbstractSocket::ConnectedState && clock.elapsed() < 3000)
            QTest::qWait(10);
        return socket.state() == QAbstractSocket::ConnectedState;
    }

private slots:
    void initTestCase() { QVERIFY(fake.listen()); }
    void init()
    {
        fake.clearRoutes();
        fake.clearRequests();
    }

    void logsRequestsAndAnswersInOrderOnOneConnection()
    {
        fake.route("POST", "/a", Reply::text(200, "first"));
        fake.route("GET", "/b", Reply::text(200, "second"));
        QSignalSpy spy(&fake, &FakePlayer::requestReceived);
        QTcpSocket socket;
        QVERIFY(open(socket, fake.port()));
        // Both requests go out in one write, so the second can already be waiting while the first
        // is answered. `Content-Length: 4` is what separates `body` from the `GET` that follows it
        // directly.
        socket.write("POST /a?x=1+2&y=%C3%A9 HTTP/1.1\r\nHost: h\r\nContent-Length: 4\r\nX-Thing: v\r\n\r\nbody"
                     "GET /b HTTP/1.1\r\nHost: h\r\n\r\n");
        const QByteArray data = readUntil(socket, "second");
        QVERIFY(data.indexOf("first") >= 0 && data.indexOf("second") > data.indexOf("first"));
        QCOMPARE(spy.count(), 2);
        const auto request = fake.requests().first();
        QCOMPARE(request.method, QByteArray("POST"));
        // The target keeps its raw encoding, while `query()` decodes: `1+2` becomes `1 2`, and the
        // two UTF-8 bytes `%C3%A9` become one character.
        QCOMPARE(request.target, QByteArray("/a?x=1+2&y=%C3%A9"));
        QCOMPARE(request.path, QByteArray("/a"));
        QCOMPARE(request.query(QStringLiteral("x")), QStringLiteral("1 2"));
        QCOMPARE(request.query(QStringLiteral("y")), QStringLiteral("\u00e9"));
        // Sent as `X-Thing` and looked up in lower case: the case of a header name must not
        // matter.
        QCOMPARE(request.header("x-thing"), QByteArray("v"));
        QCOMPARE(request.body, QByteArray("body"));
        QCOMPARE(fake.requests().last().connection, request.connection);
    }

    void holdsUntilReleased()
    {
        Reply held = Reply::text(200, "late");
        held.hold = true;
        fake.route("GET", "/held", held);
        QTcpSocket socket;
        QVERIFY(open(socket, fake.port()));
        socket.write("GET /held HTTP/1.1\r\n\r\n");
        // Wait until the fake holds the request before listening for silence; otherwise an empty
        // read could just mean that the request had not arrived yet.
        QTRY_COMPARE(fake.heldCount(), 1);
        QVERIFY(readUntil(socket, {}, 200).isEmpty());
        QCOMPARE(fake.heldOpenCount(), 1);
        fake.release();
        QVERIFY(readUntil(socket, "late").contains("late"));
        QCOMPARE(fake.heldCount(), 0);
    }

    void heldForAClientThatLeft()
    {
        Reply held = Reply::text(200, "late");
        held.hold = true;
        fake.route("GET", "/held", held);
        QTcpSocket leaving;
        QTcpSocket staying;
        QVERIFY(open(leaving, fake.port()));
        QVERIFY(open(staying, fake.port()));
        leaving.write("GET /held HTTP/1.1\r\n\r\n");
        staying.write("GET /held HTTP/1.1\r\n\r\n");
        // Both requests must be held before one client leaves, or the drop to 1 below would prove
        // nothing.
        QTRY_COMPARE(fake.heldOpenCount(), 2);
        leaving.abort();
        QTRY_COMPARE(fake.heldOpenCount(), 1);
        // The two counts differ on purpose: a client that left still counts as held, but no longer
        // as held and open. Here that gives 2 and 1 until the release.
        QCOMPARE(fake.heldCount(), 2);
        fake.release();
        QVERIFY(readUntil(staying, "late").contains("late"));
    }

    void sendsMoreThanItDeclares()
    {
        Reply reply = Reply::text(200, "0123456789");
        // The header promises 4 bytes while all 10 are sent. A raw socket shows this, where an
        // HTTP client would stop at the declared length.
        reply.declaredLength = 4;
        fake.route("GET", "/long", reply);
        QTcpSocket socket;
        QVERIFY(open(socket, fake.port()));
        socket.write("GET /long HTTP/1.1\r\n\r\n");
        const QByteArray data = readUntil(socket, "0123456789");
        QVERIFY(data.contains("Content-Length: 4\r\n"));
        QVERIFY(data.endsWith("\r\n\r\n0123456789"));
    }

    void resetsTheConnection()
    {
        Reply reply;
        reply.reset = true;
        fake.route("GET", "/reset", reply);
        QTcpSocket socket;
        QVERIFY(open(socket, fake.port()));
        // The spy has to be in place before the request is written, so that the error of the reset
        // cannot be missed.
        QSignalSpy errors(&socket, &QTcpSocket::errorOccurred);
        socket.write("GET /reset HTTP/1.1\r\n\r\n");
        QTRY_VERIFY(errors.count() > 0);
        QCOMPARE(errors.first().first().value<QAbstractSocket::SocketError>(), QAbstractSocket::RemoteHostClosedError);
        QVERIFY(socket.readAll().isEmpty());
    }

    void webPagesHaveTheirOwnRoutes()
    {
        // The same method and path are routed on both ports with different bodies, so the body
        // tells which set of routes answered.
        fake.route("GET", "/page", Reply::text(200, "api"));
        fake.webRoute("GET", "/page", Reply::text(200, "web"));
        QTcpSocket socket;
        QVERIFY(open(socket, fake.webPort()));
        socket.write("GET /page HTTP/1.1\r\n\r\n");
        QVERIFY(readUntil(socket, "web").endsWith("web"));
        // Requests to the web port land in the same log as the others; `localPort` tells them
        // apart.
        QCOMPARE(fake.requests().first().localPort, fake.webPort());
    }

    void servesTheSamples()
    {
        // The angle brackets in the name are there for the escaping check on `/SyncStatus` further
        // down.
        QVERIFY(fake.serveSamples(FakePlayer::sampleFolder(), QStringLiteral("Den <2>")));
        fake.setLongPollUnit(10ms);
        QTcpSocket socket;
        QVERIFY(open(socket, fake.port()));
        // Every call reuses the one connection, so each reply has to be read to its end before the
        // next request, or its rest would be counted as part of the next answer.
        const auto get = [&socket](const QByteArray &target) {
            socket.write("GET " + target + " HTTP/1.1\r\n\r\n");
            // Every sample document ends in a closing tag and a line feed.
            return readUntil(socket, ">\n");
        };
        for (const char *path : {"/SyncStatus", "/Presets", "/Alarms", "/Settings", "/ui/Configuration", "/upgrade",
                                 "/RadioBrowse?service=TuneIn", "/Play?id=3", "/ui/Home", "/ui/Sources",
                                 "/ui/ContextMenu?songid=1", "/Add?id=1"})
            QVERIFY2(get(path).startsWith("HTTP/1.1 200"), path);
        // The long list in parts of 50, each saying where it starts; the last one is short.
        QCOMPARE(get("/ui/Albums").count("<item "), 50);
        const QByteArray last = get("/ui/Albums?service=Tidal&listContinuation=100");
        // 120 rows in total, starting at 100, leave 20.
        QCOMPARE(last.count("<item "), 20);
        QVERIFY(last.contains("<list id=\"all\" offset=\"100\" total=\"120\">"));
        QVERIFY(last.contains("albumid=2100\"")); // row 100 is the first
        // Starting exactly at the total gives an empty part.
        QCOMPARE(get("/ui/Albums?listContinuation=120").count("<item "), 0);
        // Without `expr` the answer is the search form; with it, the results.
        QVERIFY(get("/ui/Search?service=Tidal").contains("screenTitle=\"Search\""));
        QVERIFY(get("/ui/Search?service=Tidal&expr=so%20what").contains("screenTitle=\"Results\""));
        // Deleting first answers with a dialog, and `confirm=1` goes past it.
        QVERIFY(get("/ui/DeletePlaylist?playlist=7").contains("<dialog "));
        QVERIFY(!get("/ui/DeletePlaylist?playlist=7&confirm=1").contains("<dialog "));
        QVERIFY(get("/SyncStatus").contains("name=\"Den &lt;2&gt;\""));
        // Both ends of the range are included: 10 to 19 is 10 songs. An end beyond the list is cut
        // to what exists, 500 here instead of 1000.
        QCOMPARE(get("/Playlist?start=10&end=19").count("<song "), 10);
        QCOMPARE(get("/Playlist?start=0&end=999").count("<song "), 500);
        // A long-poll with the current etag waits out its timeout (3 * 10 ms), then answers.
        const QByteArray etag = fake.statusEtag();
        QElapsedTimer clock;
        clock.start();
        QVERIFY(get("/Status?timeout=3&etag=" + etag).contains("<state>play</state>"));
        // The nominal wait is 30 ms; the bound leaves 5 ms for timer inaccuracy.
        QVERIFY(clock.elapsed() >= 25);
        QCOMPARE(fake.heldStatusCount(), 0);
    }

    void blackholeAndClosedPorts()
    {
        fakeplayer::BlackholePort hole;
        QVERIFY(hole.ok());
        QTcpSocket silent;
        silent.connectToHost(QHostAddress::LocalHost, hole.port());
        // False alone could also mean a refusal or another error; what is tested is that no
        // connection comes about within 300 ms.
        QVERIFY(!silent.waitForConnected(300));
        QTcpSocket refused;
        refused.connectToHost(QHostAddress::LocalHost, fakeplayer::closedPort());
        QVERIFY(!refused.waitForConnected(3000));
        // The error code sets a refusal apart from a mere timeout, which would also have made the
        // wait return false.
        QCOMPARE(refused.error(), QAbstractSocket::ConnectionRefusedError);
    }
};

QTEST_GUILESS_MAIN(FakePlayerTest)
#include "tst_fakeplayer.moc"
