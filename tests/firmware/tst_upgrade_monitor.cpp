// The upgrade monitor against the fake player, on a clock that pauses move on at once: how each
// way an update can go ends, at the real limits, with one notice and the progress taken away.
#include "firmware/firmware_harness.h"

#include "corvale/firmware/upgrade_monitor.h"

using namespace firmwaretest;

namespace {

// What the fake's /SyncStatus says at a second of the update: "kind<N" segments hold until
// second N (exclusive), the last one for ever. Kinds: status, stage, stage-error, fail, junk.
QString kindAt(const QString &script, int second)
{
    const QStringList segments = script.split(u';');
    for (const QString &segment : segments) {
        const qsizetype lt = segment.indexOf(u'<');
        if (lt < 0 || second < segment.mid(lt + 1).toInt())
            return segment.left(lt < 0 ? segment.size() : lt);
    }
    return segments.last();
}

fakeplayer::Reply replyOf(const QString &kind)
{
    if (kind == u"status")
        return fakeplayer::Reply::xml(
            syncStatusXml(QStringLiteral("1"), QStringLiteral("Kitchen"), QStringLiteral("90:56:82:4B:11:07")));
    if (kind == u"stage" || kind == u"stage-error")
        return fakeplayer::Reply::xml(QByteArray("<UpgradeStatusStage1 name=\"Downloading\" step=\"1\" total=\"2\" "
                                                 "percent=\"50\"")
                                      + (kind == u"stage-error" ? " error=\"true\"" : "") + "/>");
    if (kind == u"junk")
        return fakeplayer::Reply::xml("<status><state>play</state></status>");
    return fakeplayer::Reply::text(503, "restarting");
}

} // namespace

class TestUpgradeMonitor : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void endings_data()
    {
        QTest::addColumn<bool>("unsure");
        QTest::addColumn<int>("pause"); // seconds between rounds
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("ending");
        QTest::addColumn<int>("rounds");
        QTest::addColumn<int>("stages");

        const QString never = QStringLiteral("The player never started an update — check it for one");
        const QString finished = QStringLiteral("Update finished");
        const QString failed = QStringLiteral("The update failed — the player will say more");
        const QString lost = QStringLiteral("Lost the player while it was updating — it may still be working");
        const QString silent = QStringLiteral("The player is still not answering — check it for an update in progress");
        const QString limit = QStringLiteral("Still updating after twenty minutes — check the player itself");
        // Rounds at 0, 5 … 25: the status at exactly 20 s does not end it yet.
        QTest::newRow("ordinary status for 25 s") << false << 5 << "status" << never << 6 << 0;
        QTest::newRow("status through 20 s, then a failed stage")
            << false << 5 << "status<21;stage-error" << failed << 6 << 1;
        // Silent at 0, 4 … 16: more than 15 s after a start the player confirmed.
        QTest::newRow("16 s of silence, then status") << false << 4 << "fail<17;status" << finished << 6 << 0;
        QTest::newRow("15 s of silence is no sign") << false << 5 << "fail<16;status" << never << 6 << 0;
        // Silent from 0 to 305: only more than 300 s ends it, and silence alone proves nothing.
        QTest::newRow("unsure start, 300 s of silence") << true << 5 << "fail" << silent << 62 << 0;
        QTest::newRow("unsure start, replies that are neither") << true << 5 << "junk" << silent << 62 << 0;
        QTest::newRow("confirmed start, silence only") << false << 5 << "fail" << lost << 20 << 0;
        QTest::newRow("a stage with its error") << false << 5 << "stage-error" << failed << 1 << 1;
        // A stage at 0, then silent from 7 to 98: 91 s.
        QTest::newRow("a stage, then 91 s of silence") << false << 7 << "stage<1;fail" << lost << 15 << 1;
        QTest::newRow("stages, a restart, then status")
            << false << 5 << "stage<11;fail<31;status" << finished << 8 << 3;
        // Rounds at 0 … 1200; the round at 1205 is not asked.
        QTest::newRow("stages for twenty minutes") << false << 5 << "stage" << limit << 241 << 241;
    }
    void endings()
    {
        QFETCH(bool, unsure);
        QFETCH(int, pause);
        QFETCH(QString, script);
        QFETCH(QString, ending);
        QFETCH(int, rounds);
        QFETCH(int, stages);
        FirmwareCore core;
        // The other limits stay the program's own.
        core.context->timings.upgradePause = std::chrono::seconds(pause);
        QVERIFY(core.adopt());
        const std::shared_ptr<FakeClock> clock = core.clock;
        const QString sample = QString::fromUtf8(
            syncStatusXml(QStringLiteral("1"), QStringLiteral("Kitchen"), QStringLiteral("90:56:82:4B:11:07")));
        // Whether the player's record was marked as followed, at each round.
        auto marked = std::make_shared<QList<int>>();
        corvale::AppContext *context = core.context.get();
        const corvale::PlayerAddress player = core.player();
        core.fake.player.route("GET", "/SyncStatus",
                               [clock, script, sample, marked, context, player](const fakeplayer::Request &request) {
                                   // The sync poll goes on beside the monitor with its own reads.
                                   if (!request.rawQuery.isEmpty())
                                       return fakeplayer::Reply::xml(sample.toUtf8());
                                   marked->append(corvale::findPlayer(*context, player)->upgradeWatches);
                                   return replyOf(kindAt(script, clock->seconds()));
                               });
        core.forget();
        LogLines log;
        QVERIFY(core.run(corvale::firmware::watchUpgrade(core.context, core.player(), unsure, clock), 20s));
        QCOMPARE(core.publisher->toasts, QStringList{ending});
        // Losing the player mid-update stays in the log once the notice has gone.
        QCOMPARE(
            log.matching({" WARN corvale_gui: lost the player while it was updating", "id=" + core.fake.text()}).size(),
            ending.startsWith(u"Lost the player") ? 1 : 0);
        QCOMPARE(int(core.monitorReads(core.fake.player).size()), rounds);
        QCOMPARE(int(core.publisher->upgradeStages.size()), stages);
        QCOMPARE(core.publisher->upgradeEnds, QList<corvale::PlayerAddress>{core.player()});
        // Each stage was marked in the record before it was shown; the end takes the mark away.
        QCOMPARE(core.publisher->upgradeMarks, QList<bool>(stages, true));
        QVERIFY(!core.record(core.player())->runningUpgrade && !core.record(core.player())->card.updating);
        // Followed from the first round to the last, and no longer once the monitor ended.
        QCOMPARE(*marked, QList<int>(rounds, 1));
        QCOMPARE(core.record(core.player())->upgradeWatches, 0);
    }

    // The silent player announcing itself again (it restarted into its firmware) wakes its
    // status poll out of a long back-off, whether or not an update of it is followed.
    void reannouncedMidUpdate_data()
    {
        QTest::addColumn<bool>("followed");
        QTest::newRow("an update is followed") << true;
        QTest::newRow("no update") << false;
    }
    void reannouncedMidUpdate()
    {
        QFETCH(bool, followed);
        FirmwareCore core;
        core.context->timings.backoffStart = 5s;
        core.context->timings.backoffCeiling = 5s;
        QVERIFY(core.adopt());
        // The player restarts: its status fails, and the monitor's reads get no answer yet.
        fakeplayer::Reply silent;
        silent.stallBeforeHeaders = true;
        core.fake.player.route("GET", "/SyncStatus", silent);
        core.fake.player.route("GET", "/Status", fakeplayer::Reply::text(503, "restarting"));
        QVERIFY(core.until([&] { return !core.answering(core.player()); }));
        if (followed) {
            corvale::firmware::watchUpgrade(core.context, core.player(), false, core.clock);
            QVERIFY(core.until([&] { return !core.monitorReads(core.fake.player).isEmpty(); }));
        }
        const qsizetype polls = core.fake.player.requests("/Status").size();
        // What an announcement of the known address does.
        QVERIFY(!corvale::adoptPlayer(core.context, core.player()));
        // Asked within a second, not after the back-off's five.
        QTRY_VERIFY_WITH_TIMEOUT(core.fake.player.requests("/Status").size() > polls, 1000);
    }

    // A player no longer known: nothing is asked and nothing is said.
    void unknownPlayer()
    {
        FirmwareCore core;
        const corvale::PlayerAddress nobody = *corvale::parsePlayerAddress(u"127.0.0.1:9");
        QVERIFY(core.run(corvale::firmware::watchUpgrade(core.context, nobody, false, core.clock), 2s));
        QVERIFY(core.publisher->toasts.isEmpty());
        QVERIFY(core.publisher->upgradeEnds.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestUpgradeMonitor)
#include "tst_upgrade_monitor.moc"
