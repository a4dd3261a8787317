// The /Status long-poll cycle against the fake player: queries, pacing and etag keeping.
#include "await_task.h"
#include "bluos/client/status_poller.h"
#include "fakeplayer/fakeplayer.h"
#include "support/qt_warnings.h"

#include <QElapsedTimer>
#include <QTest>

using namespace bluos;
using fakeplayer::FakePlayer;
using fakeplayer::Reply;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(fakeplayer::Reply)

namespace {

QByteArray statusDoc(const QByteArray &etag)
{
    return "<status etag=\"" + QString::fromUtf8(etag).toHtmlEscaped().toUtf8() + "\"><state>play</state></status>";
}

} // namespace

class ClientPoll : public QObject {
    Q_OBJECT

private:
    FakePlayer fake;
    std::shared_ptr<ClientSettings> settings;
    // Stops and failures end their replies without a word from Qt.
    std::optional<corvale::test::QtWarnings> warnings;

    StatusPoller poller(std::chrono::milliseconds unchanged = 300ms, std::chrono::milliseconds changed = 30ms,
                        StopToken stop = {})
    {
        StatusPoller p(PlayerClient(PlayerAddress{QHostAddress::LocalHost, fake.port()}, settings).withStop(stop));
        p.setPacing(unchanged, changed);
        return p;
    }

    // One cycle the way the status poll runs it: the request, the reading, then the etag accepted.
    static QCoro::Task<ClientResult<Status>> readCycle(StatusPoller &p, PlayerClient reader)
    {
        auto text = co_await p.request();
        if (!text)
            co_return text.error();
        auto status = reader.readReplyDocument(text.value(), &readStatus);
        if (status)
            p.accept(status.value().etag);
        co_return status;
    }
    std::optional<ClientResult<Status>> cycle(StatusPoller &p)
    {
        return testing::awaitTask(
            readCycle(p, PlayerClient(PlayerAddress{QHostAddress::LocalHost, fake.port()}, settings)));
    }

    // Milliseconds between the arrivals of consecutive /Status requests.
    QList<qint64> gaps(const QList<qint64> &arrivals)
    {
        QList<qint64> out;
        for (qsizetype i = 1; i < arrivals.size(); ++i)
            out.append(arrivals[i] - arrivals[i - 1]);
        return out;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(fake.listen());
        settings = ClientSettings::create();
        // One "second" of the player's long-poll lasts 20 ms here.
        fake.setLongPollUnit(20ms);
        warnings.emplace();
    }
    void init()
    {
        fake.clearRoutes();
        fake.clearRequests();
    }
    void cleanup() { CORVALE_VERIFY_NO_QT_WARNINGS(*warnings); }
    void cleanupTestCase() { warnings.reset(); }

    void queriesCarryTimeoutThenEtag()
    {
        fake.setStatus(statusDoc("e1"), "e1");
        StatusPoller p = poller(50ms, 10ms);
        p.setLongPoll(2s);
        auto first = cycle(p);
        QVERIFY(first && first->ok());
        QCOMPARE(p.etag(), QStringLiteral("e1"));
        QVERIFY(p.notBefore());
        fake.setStatus(statusDoc("a b&c"), "a b&c");
        auto second = cycle(p);
        QVERIFY(second && second->ok());
        const auto requests = fake.requests("/Status");
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests[0].target, QByteArray("/Status?timeout=2"));
        QCOMPARE(requests[1].target, QByteArray("/Status?timeout=2&etag=e1"));
        QCOMPARE(requests[1].header("x-sovi-schema-version"), QByteArray("35"));
        QCOMPARE(p.etag(), QStringLiteral("a b&c"));
    }

    void unchangedEtagPacesAtOneSecond()
    {
        // The real value: the player ignores the long-poll and answers at once with the same etag.
        fake.setStatus(statusDoc("same"), "same");
        fake.setLongPollUnit(0ms);
        StatusPoller p = poller(1000ms, 100ms);
        QElapsedTimer clock;
        clock.start();
        QList<qint64> arrivals;
        connect(&fake, &FakePlayer::requestReceived, this,
                [&](const fakeplayer::Request &) { arrivals.append(clock.elapsed()); });
        for (int i = 0; i < 3; ++i)
            QVERIFY(cycle(p)->ok());
        disconnect(&fake, &FakePlayer::requestReceived, this, nullptr);
        fake.setLongPollUnit(20ms);
        const auto between = gaps(arrivals);
        QCOMPARE(between.size(), 2);
        // First cycle sent no etag: 100 ms; the second came back with the etag it sent: 1 s.
        QVERIFY2(between[0] >= 95, qPrintable(QString::number(between[0])));
        QVERIFY2(between[0] < 900, qPrintable(QString::number(between[0])));
        QVERIFY2(between[1] >= 995, qPrintable(QString::number(between[1])));
    }

    void pacingFollowsTheEtag()
    {
        fake.setStatus(statusDoc("p1"), "p1");
        fake.setLongPollUnit(0ms);
        StatusPoller p = poller(400ms, 40ms);
        QVERIFY(cycle(p)->ok()); // no etag sent: changed pacing
        const auto afterFirst = *p.notBefore();
        QElapsedTimer clock;
        clock.start();
        QVERIFY(cycle(p)->ok()); // same etag: unchanged pacing
        QVERIFY(clock.elapsed() < 300); // it only had to wait out the 40 ms
        QVERIFY(*p.notBefore() - afterFirst >= 350ms);
        clock.restart();
        fake.setStatus(statusDoc("p2"), "p2");
        QVERIFY(cycle(p)->ok()); // waits out the 400 ms, then sees a new etag
        QVERIFY(clock.elapsed() >= 300);
        clock.restart();
        QVERIFY(cycle(p)->ok()); // next start only 40 ms after the previous one
        QVERIFY(clock.elapsed() < 300);
        fake.setLongPollUnit(20ms);
    }

    void aLongHoldIsFollowedAtOnce()
    {
        fake.setStatus(statusDoc("h1"), "h1");
        StatusPoller p = poller(200ms, 200ms);
        p.setLongPoll(100s); // held 100 * 20 ms = 2 s at most by the fake
        QVERIFY(cycle(p)->ok());
        QTest::qWait(250); // the pacing has passed
        QTimer::singleShot(400, this, [this] { fake.setStatus(statusDoc("h2"), "h2"); });
        QElapsedTimer clock;
        clock.start();
        QVERIFY(cycle(p)->ok()); // held until the change
        QVERIFY(clock.elapsed() >= 350);
        QCOMPARE(p.etag(), QStringLiteral("h2"));
        // The change arrived 400 ms after this cycle started, well past the 200 ms pacing.
        QVERIFY(*p.notBefore() <= std::chrono::steady_clock::now());
    }

    void failureKeepsTheEtag_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<int>("kind");
        QTest::newRow("server error") << Reply::text(503, "") << int(ClientError::Kind::RequestFailed);
        QTest::newRow("unreadable document") << Reply::xml("<status/>") << int(ClientError::Kind::BadXml);
    }

    void failureKeepsTheEtag()
    {
        QFETCH(Reply, reply);
        QFETCH(int, kind);
        fake.setStatus(statusDoc("k1"), "k1");
        StatusPoller p = poller(20ms, 20ms);
        QVERIFY(cycle(p)->ok());
        fake.route("GET", "/Status", reply);
        auto failed = cycle(p);
        QVERIFY(failed && !failed->ok());
        QCOMPARE(int(failed->error().kind()), kind);
        QCOMPARE(p.etag(), QStringLiteral("k1"));
        QVERIFY(!p.notBefore());
        fake.clearRoutes();
        fake.setStatus(statusDoc("k2"), "k2");
        QVERIFY(cycle(p)->ok());
        const auto requests = fake.requests("/Status");
        QCOMPARE(requests.last().query(QStringLiteral("etag")), QStringLiteral("k1"));
    }

    void heldTooLongTimesOut()
    {
        fake.setStatus(statusDoc("t1"), "t1");
        ClientLimits limits;
        limits.longPollExtra = 100ms;
        StatusPoller p(
            PlayerClient(PlayerAddress{QHostAddress::LocalHost, fake.port()}, ClientSettings::create(limits)));
        p.setPacing(1000ms, 0ms);
        p.setLongPoll(1s); // the request may take 1.1 s; the fake holds it for 1 * 2000 ms
        QVERIFY(cycle(p)->ok());
        fake.setLongPollUnit(2000ms);
        auto result = cycle(p);
        fake.setLongPollUnit(20ms);
        QVERIFY(result && !result->ok());
        QVERIFY(result->error().text().endsWith(QLatin1String("/Status failed: timed out waiting for a reply")));
        QCOMPARE(p.etag(), QStringLiteral("t1"));
    }

    void stopWakesThePacingWait()
    {
        fake.setStatus(statusDoc("s1"), "s1");
        StopSource source;
        StatusPoller p = poller(10s, 10s, source.token());
        QVERIFY(cycle(p)->ok());
        QTimer::singleShot(50, [&source] { source.stop(); });
        QElapsedTimer clock;
        clock.start();
        auto result = cycle(p);
        QVERIFY(result && !result->ok());
        QVERIFY(result->error().interrupted());
        QVERIFY(clock.elapsed() < 5000);
        QCOMPARE(fake.requests("/Status").size(), 1);
    }
};

QTEST_GUILESS_MAIN(ClientPoll)
#include "tst_client_poll.moc"
