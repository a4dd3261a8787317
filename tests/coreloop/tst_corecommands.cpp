// The core's side of commands the user waits for: a sync status that groups a player otherwise
// republishes the players (and one that differs elsewhere does not), and pending commands hold
// the window's busy display once, however many overlap, from the busy delay until the last ends.
#include "harness.h"

using namespace coretest;
using corvale::Command;
using corvale::TransportCommand;

class TestCoreCommands : public QObject {
    Q_OBJECT

private slots:
    void regroupingRepublishesThePlayers_data();
    void regroupingRepublishesThePlayers();
    void overlappingCommandsShowBusyOnce();
    void quickCommandShowsNoBusy();
};

void TestCoreCommands::regroupingRepublishesThePlayers_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("republished");
    const QString follower = QStringLiteral("<slave id=\"127.0.0.1\" port=\"11001\"/>");
    const QString leader = QStringLiteral("<master port=\"11000\" reconnecting=\"false\">127.0.0.1</master>");
    QTest::newRow("same grouping") << follower << follower << false;
    QTest::newRow("only the zone options")
        << leader << leader + QStringLiteral("<zoneOptions multi=\"true\"/>") << false;
    QTest::newRow("a follower joins") << QString() << follower << true;
    QTest::newRow("the follower leaves") << follower << QString() << true;
    QTest::newRow("another follower") << follower << QStringLiteral("<slave id=\"127.0.0.2\" port=\"11001\"/>") << true;
    QTest::newRow("the follower's port") << follower << QStringLiteral("<slave id=\"127.0.0.1\" port=\"11002\"/>")
                                         << true;
    QTest::newRow("a leader") << QString() << leader << true;
    QTest::newRow("the leader's port") << leader
                                       << QStringLiteral(
                                              "<master port=\"11005\" reconnecting=\"false\">127.0.0.1</master>")
                                       << true;
    QTest::newRow("the leader reconnects")
        << leader << QStringLiteral("<master port=\"11000\" reconnecting=\"true\">127.0.0.1</master>") << true;
    QTest::newRow("leader for follower") << follower << leader << true;
}

void TestCoreCommands::regroupingRepublishesThePlayers()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(bool, republished);
    Core core;
    Fake fake;
    const QString mac = QStringLiteral("90:56:82:4B:11:07");
    fake.player.route(
        "GET", "/SyncStatus",
        fakeplayer::Reply::xml(syncStatusXml(QStringLiteral("1"), QStringLiteral("Kitchen"), mac, before)));
    corvale::adoptPlayer(core.context, fake.address());
    QTRY_COMPARE(core.record(fake.address())->syncStamp(), QStringLiteral("1"));
    QTRY_VERIFY(core.answering(fake.address()));
    QTRY_COMPARE(fake.player.heldStatusCount(), 1);
    const int published = core.publisher->players;

    // Only the sync status changes; the status says so and nothing else of it differs.
    fake.player.route(
        "GET", "/SyncStatus",
        fakeplayer::Reply::xml(syncStatusXml(QStringLiteral("2"), QStringLiteral("Kitchen"), mac, after)));
    fake.player.setStatus(statusXml(QStringLiteral("b"), QStringLiteral("pause"), QStringLiteral("2")), "b");
    QTRY_COMPARE(core.record(fake.address())->syncStamp(), QStringLiteral("2"));
    QCOMPARE(core.publisher->players - published, republished ? 1 : 0);
}

// Two play/pause presses and a skip, all held by a slow player: the window shows that it works
// once, at the busy delay, and stops once the last has been answered; no read is waited for.
void TestCoreCommands::overlappingCommandsShowBusyOnce()
{
    corvale::CoreTimings timings = fastTimings();
    timings.busyDelay = 100ms;
    Core core(timings);
    Fake fake;
    fakeplayer::Reply held = fakeplayer::Reply::xml("<state>ok</state>");
    held.hold = true;
    fake.player.route("GET", "/Pause", held);
    fakeplayer::Reply late = fakeplayer::Reply::xml("<state>ok</state>");
    late.delay = 400ms;
    fake.player.route("GET", "/Skip", late);
    corvale::adoptPlayer(core.context, fake.address());
    QTRY_VERIFY(core.answering(fake.address()));

    core.send(Command::Transport{fake.address(), TransportCommand::Toggle{}});
    core.send(Command::Transport{fake.address(), TransportCommand::Toggle{}});
    core.send(Command::Transport{fake.address(), TransportCommand::Next{}});
    QTRY_COMPARE(fake.count("/Pause"), 2);
    QTRY_COMPARE(core.publisher->working, QList<bool>{true});
    // The skip is answered; the two held presses are not.
    QTRY_COMPARE(fake.count("/Skip"), 1);
    QTest::qWait(600);
    QCOMPARE(core.publisher->working, QList<bool>{true});
    fake.player.release();
    QTRY_COMPARE(core.publisher->working, (QList<bool>{true, false}));
    QVERIFY(core.publisher->loading.isEmpty());
    QVERIFY(!core.context->workingShown);
}

// A command answered within the busy delay leaves the display alone.
void TestCoreCommands::quickCommandShowsNoBusy()
{
    corvale::CoreTimings timings = fastTimings();
    timings.busyDelay = 300ms;
    Core core(timings);
    Fake fake;
    fake.player.route("GET", "/Skip", fakeplayer::Reply::xml("<state>ok</state>"));
    corvale::adoptPlayer(core.context, fake.address());
    QTRY_VERIFY(core.answering(fake.address()));
    core.send(Command::Transport{fake.address(), TransportCommand::Next{}});
    QTRY_COMPARE(fake.count("/Skip"), 1);
    QTest::qWait(500);
    QCOMPARE(core.publisher->loading, QList<bool>{});
}

QTEST_GUILESS_MAIN(TestCoreCommands)
#include "tst_corecommands.moc"
