// The status poll's pacing, failures and back-off, its end when a player is forgotten, and the
// sync-status reads it starts.
#include "harness.h"

using namespace coretest;
using corvale::Command;

namespace {
// Gaps between consecutive arrival times.
QList<qint64> gaps(const QList<qint64> &times)
{
    QList<qint64> result;
    for (qsizetype i = 1; i < times.size(); ++i)
        result.append(times[i] - times[i - 1]);
    return result;
}
} // namespace

class TestCorePolls : public QObject {
    Q_OBJECT

private slots:
    void unchangedEtagIsAskedAgainAfterTheLongPacing();
    void changedEtagIsAskedAgainAfterTheShortPacing();
    void noEtagAfterAFailure();
    void unreadableRepliesAreRetriedQuickly();
    void outageBacksOff();
    void readoptingASilentPlayerRestartsTheBackoff_data();
    void readoptingASilentPlayerRestartsTheBackoff();
    void forgettingEndsTheHeldPoll();
    void syncStatusIsReadAtStartAndOnChange();
    void staleSyncStatusDoesNotReplaceTheMatchingOne();
};

void TestCorePolls::unchangedEtagIsAskedAgainAfterTheLongPacing()
{
    Core core;
    Fake fake;
    corvale::adoptPlayer(core.context, fake.address());
    // Held 100 ms each, answered with the same etag: the next request waits for 300 ms
    // after the previous one started.
    QTRY_VERIFY_WITH_TIMEOUT(fake.count("/Status") >= 5, 10000);
    const auto targets = fake.targets("/Status");
    QVERIFY(!targets[0].contains("etag="));
    QVERIFY(targets[1].contains("etag=a"));
    QVERIFY(targets[1].contains("timeout=1"));
    const auto spaced = gaps(fake.times("/Status"));
    // Times are of arrival, not of start, so they carry some jitter on a loaded machine.
    // The first answer (no etag sent) counts as a change.
    QVERIFY2(spaced[0] >= 15, qPrintable(QString::number(spaced[0])));
    for (qsizetype i = 1; i < spaced.size(); ++i)
        QVERIFY2(spaced[i] >= 240, qPrintable(QStringLiteral("gap %1: %2").arg(i).arg(spaced[i])));
}

void TestCorePolls::changedEtagIsAskedAgainAfterTheShortPacing()
{
    Core core;
    Fake fake;
    int serial = 0;
    fake.player.route("GET", "/Status", [&serial](const fakeplayer::Request &) {
        const QString etag = QStringLiteral("e%1").arg(++serial);
        return fakeplayer::Reply::xml(statusXml(etag, QStringLiteral("play")));
    });
    corvale::adoptPlayer(core.context, fake.address());
    QTRY_VERIFY(fake.count("/Status") >= 8);
    auto spaced = gaps(fake.times("/Status"));
    for (qsizetype i = 0; i < spaced.size(); ++i)
        QVERIFY2(spaced[i] >= 15, qPrintable(QStringLiteral("gap %1: %2").arg(i).arg(spaced[i])));
    std::sort(spaced.begin(), spaced.end());
    // Well below the 300 ms of an unchanged answer.
    QVERIFY2(spaced[spaced.size() / 2] < 200, qPrintable(QString::number(spaced[spaced.size() / 2])));
}

void TestCorePolls::noEtagAfterAFailure()
{
    Core core;
    Fake fake;
    int serial = 0;
    fake.player.route("GET", "/Status", [&serial](const fakeplayer::Request &) {
        ++serial;
        if (serial == 3)
            return fakeplayer::Reply::text(500, "busy");
        return fakeplayer::Reply::xml(statusXml(QStringLiteral("e%1").arg(serial), QStringLiteral("play")));
    });
    corvale::adoptPlayer(core.context, fake.address());
    QTRY_VERIFY(fake.count("/Status") >= 5);
    const auto targets = fake.targets("/Status");
    QVERIFY(targets[2].contains("etag=e2"));
    QVERIFY2(!targets[3].contains("etag="), targets[3].constData());
    QVERIFY(targets[4].contains("etag=e4"));
}

void TestCorePolls::unreadableRepliesAreRetriedQuickly()
{
    LogLines log;
    Core core;
    Fake fake;
    fake.player.route("GET", "/Status", fakeplayer::Reply::xml("<status etag=\"x\"><volume>loud</volume>"));
    corvale::adoptPlayer(core.context, fake.address());
    QTRY_VERIFY(fake.count("/Status") >= 6);
    const auto spaced = gaps(fake.times("/Status"));
    // Three quick retries, then the back-off (100 ms at first, then doubled).
    for (int i = 0; i < 3; ++i)
        QVERIFY2(spaced[i] >= 10 && spaced[i] < 90, qPrintable(QString::number(spaced[i])));
    QVERIFY2(spaced[3] >= 80, qPrintable(QString::number(spaced[3])));
    QVERIFY2(spaced[4] >= 160, qPrintable(QString::number(spaced[4])));
    QVERIFY(!log.matching({"poll failed, retrying in 20ms: ", "id=" + fake.text()}).isEmpty());
    QVERIFY(!log.matching({"poll failed, retrying in 100ms: "}).isEmpty());
    // An unreadable reply is no outage: the card does not turn silent for it.
    QVERIFY(core.publisher->toasts.isEmpty());
}

void TestCorePolls::outageBacksOff()
{
    LogLines log;
    Core core;
    Fake fake;
    fake.player.route("GET", "/Status", fakeplayer::Reply::text(503, "down"));
    corvale::adoptPlayer(core.context, fake.address());
    QTRY_VERIFY_WITH_TIMEOUT(fake.count("/Status") >= 6, 10000);
    const auto spaced = gaps(fake.times("/Status"));
    const QList<qint64> expected{100, 200, 400, 400, 400};
    for (qsizetype i = 0; i < expected.size(); ++i)
        QVERIFY2(spaced[i] >= expected[i] * 8 / 10 && spaced[i] < expected[i] * 2,
                 qPrintable(QStringLiteral("gap %1: %2, wanted %3").arg(i).arg(spaced[i]).arg(expected[i])));
    QVERIFY(!core.answering(fake.address()));
    QVERIFY(!log.matching({"DEBUG", "poll failed, retrying in 400ms: ", "id=" + fake.text()}).isEmpty());
    QVERIFY(log.matching({"poll failed, retrying in 800ms"}).isEmpty());
}

void TestCorePolls::readoptingASilentPlayerRestartsTheBackoff_data()
{
    QTest::addColumn<bool>("updating");
    QTest::newRow("a firmware update is followed") << true;
    QTest::newRow("no update") << false;
}

// Adopting a known player that is not answering again (its announcement, a typed address)
// wakes its poll: the player is there now, and is asked at once instead of after the rest of
// its back-off; the back-off starts again from its first step. The same while an update of the
// player is followed, when it restarts into its new firmware.
void TestCorePolls::readoptingASilentPlayerRestartsTheBackoff()
{
    QFETCH(bool, updating);
    Core core;
    Fake fake;
    fake.player.route("GET", "/Status", fakeplayer::Reply::text(503, "down"));
    corvale::adoptPlayer(core.context, fake.address());
    // Wait into the 400 ms stage of the back-off.
    QTRY_VERIFY_WITH_TIMEOUT(fake.count("/Status") >= 4, 10000);
    QTest::qWait(50);
    if (updating)
        core.record(fake.address())->upgradeWatches = 1;
    const int before = fake.count("/Status");
    const qint64 woken = fake.clock.elapsed();
    QVERIFY(!corvale::adoptPlayer(core.context, fake.address())); // known: nothing new
    QTRY_COMPARE(fake.count("/Status"), before + 1);
    QTRY_COMPARE(fake.count("/Status"), before + 2);
    const auto times = fake.times("/Status");
    QVERIFY2(times[before] - woken < 300, qPrintable(QString::number(times[before] - woken)));
    const qint64 restart = times[before + 1] - times[before];
    QVERIFY2(restart >= 80 && restart < 300, qPrintable(QString::number(restart)));
}

void TestCorePolls::forgettingEndsTheHeldPoll()
{
    LogLines log;
    Core core;
    Fake fake;
    fake.player.route("GET", "/SyncStatus", fakeplayer::Reply::text(404, "no"));
    fakeplayer::Reply held = fakeplayer::Reply::xml(statusXml(QStringLiteral("h"), QStringLiteral("play")));
    held.hold = true;
    fake.player.route("GET", "/Status", held);
    corvale::adoptPlayer(core.context, fake.address());
    QTRY_COMPARE(fake.player.heldCount(), 1);
    core.send(Command::ForgetPlayer{fake.address()});
    QTRY_VERIFY(!corvale::playerKnown(*core.context, fake.address()));
    QTRY_COMPARE(log.matching({"retired, so this poll stops", "id=" + fake.text()}).size(), 1);
    QTest::qWait(300);
    QCOMPARE(fake.count("/Status"), 1);
    QCOMPARE(log.matching({"forgot a player", "id=" + fake.text()}).size(), 1);
}

void TestCorePolls::syncStatusIsReadAtStartAndOnChange()
{
    Core core;
    int probes = 0;
    core.context->hooks.firmwareProbe = [&probes](corvale::AppContextPtr, corvale::PlayerAddress) { ++probes; };
    Fake fake(QStringLiteral("Kitchen"), QStringLiteral("90:56:82:4B:11:07"));
    corvale::adoptPlayer(core.context, fake.address());
    QTRY_VERIFY(core.answering(fake.address()));
    QCOMPARE(core.record(fake.address())->card.playerName, QStringLiteral("Kitchen"));
    QCOMPARE(core.record(fake.address())->card.modelName, QStringLiteral("PULSE 2i"));
    QCOMPARE(core.record(fake.address())->mac, QStringLiteral("9056824b1107"));

    // New statuses with the same syncStat read nothing more.
    for (const char *etag : {"b", "c", "d"}) {
        QTRY_COMPARE(fake.player.heldStatusCount(), 1);
        fake.player.setStatus(statusXml(QString::fromLatin1(etag), QStringLiteral("play")), etag);
        QTRY_COMPARE(core.record(fake.address())->lastStatus->etag, QString::fromLatin1(etag));
    }
    QCOMPARE(fake.count("/SyncStatus"), 1);

    // A new syncStat reads it again; the firmware probe still ran only once.
    fake.player.route("GET", "/SyncStatus",
                      fakeplayer::Reply::xml(syncStatusXml(QStringLiteral("2"), QStringLiteral("Den"),
                                                           QStringLiteral("90:56:82:4B:11:07"))));
    QTRY_COMPARE(fake.player.heldStatusCount(), 1);
    fake.player.setStatus(statusXml(QStringLiteral("e"), QStringLiteral("play"), QStringLiteral("2")), "e");
    QTRY_COMPARE(fake.count("/SyncStatus"), 2);
    QTRY_COMPARE(core.record(fake.address())->card.playerName, QStringLiteral("Den"));
    QCOMPARE(core.record(fake.address())->syncStamp(), QStringLiteral("2"));
    QCOMPARE(probes, 1);
    QCOMPARE(core.context->knownPlayers.size(), 1);
    QCOMPARE(core.context->knownPlayers[0].mac, QStringLiteral("9056824b1107"));
    QTest::qWait(200);
    QCOMPARE(fake.count("/SyncStatus"), 2);
}

void TestCorePolls::staleSyncStatusDoesNotReplaceTheMatchingOne()
{
    Core core;
    Fake fake;
    fake.player.setStatus(statusXml(QStringLiteral("a"), QStringLiteral("play"), QStringLiteral("7")), "a");
    fake.player.route("GET", "/SyncStatus",
                      fakeplayer::Reply::xml(syncStatusXml(QStringLiteral("7"), QStringLiteral("Kitchen"),
                                                           QStringLiteral("90:56:82:4B:11:07"))));
    corvale::adoptPlayer(core.context, fake.address());
    QTRY_VERIFY(core.answering(fake.address()));
    QCOMPARE(core.record(fake.address())->syncStamp(), QStringLiteral("7"));
    // An older document read late keeps the record's matching one, but still names the card.
    fake.player.route("GET", "/SyncStatus",
                      fakeplayer::Reply::xml(syncStatusXml(QStringLiteral("6"), QStringLiteral("Old name"),
                                                           QStringLiteral("90:56:82:4B:11:07"))));
    const auto result = corvale::syncStatusPoll(core.context, core.record(fake.address())->client, fake.address());
    QTRY_VERIFY(result.isReady());
    QCOMPARE(core.record(fake.address())->syncStamp(), QStringLiteral("7"));
    QCOMPARE(core.record(fake.address())->card.playerName, QStringLiteral("Old name"));
}

QTEST_GUILESS_MAIN(TestCorePolls)
#include "tst_corepolls.moc"
