// The core's side of commands the user waits for: a sync status that groups a player otherwise
// republishes the players (and one that differs elsewhere does not), and pending commands hold
// the window's busy display once, however many overlap, from the busy delay until the last ends.
#include "harness.h"

using namespace coretest;
using corvale::Command;
using corvale::TransportCommand;

Q_DECLARE_METATYPE(QList<corvale::Command>)

class TestCoreCommands : public QObject {
    Q_OBJECT

private slots:
    void regroupingRepublishesThePlayers_data();
    void regroupingRepublishesThePlayers();
    void overlappingCommandsShowBusyOnce();
    void quickCommandShowsNoBusy();
    void aPlayerLeavingTheTableEndsItsWork();
    void aSecondPressCountsFromTheIntent_data();
    void aSecondPressCountsFromTheIntent();
    void whatTheStatusShowsEndsACommand_data();
    void whatTheStatusShowsEndsACommand();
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
    // Answered within the busy delay: the window never shows that it works for it.
    QCOMPARE(core.publisher->working, QList<bool>{});
    QCOMPARE(core.publisher->loading, QList<bool>{});
}

// A player that leaves the table (forgotten, moved, or its place given up) while the window works
// for its command, which it never answers: its commands go with it, and so does the working
// display.
void TestCoreCommands::aPlayerLeavingTheTableEndsItsWork()
{
    corvale::CoreTimings timings = fastTimings();
    timings.busyDelay = 100ms;
    Core core(timings);
    Fake fake;
    fakeplayer::Reply held = fakeplayer::Reply::xml("<state>ok</state>");
    held.hold = true;
    fake.player.route("GET", "/Skip", held);
    corvale::adoptPlayer(core.context, fake.address());
    QTRY_VERIFY(core.answering(fake.address()));

    core.send(Command::Transport{fake.address(), TransportCommand::Next{}});
    QTRY_COMPARE(core.publisher->working, QList<bool>{true});
    QVERIFY(corvale::retirePlayer(*core.context, fake.address()));
    QTRY_COMPARE(core.publisher->working, (QList<bool>{true, false}));
    QVERIFY(!core.context->workingShown);
}

// Quick presses on a player that holds its answers: each press counts from what the one before
// asked, not from the status last read, so two presses of a toggle undo each other and three
// of Louder go three steps. A value waits while one of its kind is out, and only the newest
// waiting goes: the player cannot take them in another order. Play/pause toggles on its own.
void TestCoreCommands::aSecondPressCountsFromTheIntent_data()
{
    QTest::addColumn<QList<Command>>("presses");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QStringList>("sent"); // the queries, in order
    QTest::addColumn<int>("atOnce"); // how many go before the first is answered
    const corvale::PlayerAddress player; // filled in by the test
    QTest::newRow("mute twice") << QList<Command>{Command::ToggleMute{player}, Command::ToggleMute{player}}
                                << QByteArray("/Volume") << QStringList{"mute=1", "mute=0"} << 1;
    QTest::newRow("shuffle twice") << QList<Command>{Command::ToggleShuffle{player}, Command::ToggleShuffle{player}}
                                   << QByteArray("/Shuffle") << QStringList{"state=1", "state=0"} << 1;
    QTest::newRow("repeat twice") << QList<Command>{Command::CycleRepeat{player}, Command::CycleRepeat{player}}
                                  << QByteArray("/Repeat") << QStringList{"state=0", "state=1"} << 1;
    QTest::newRow("louder three times") << QList<Command>{Command::StepVolume{player, 2},
                                                          Command::StepVolume{player, 2},
                                                          Command::StepVolume{player, 2}}
                                        << QByteArray("/Volume") << QStringList{"level=22", "level=26"} << 1;
    QTest::newRow("play/pause twice") << QList<Command>{Command::Transport{player, TransportCommand::Toggle{}},
                                                        Command::Transport{player, TransportCommand::Toggle{}}}
                                      << QByteArray("/Pause") << QStringList{"toggle=1", "toggle=1"} << 2;
}

void TestCoreCommands::aSecondPressCountsFromTheIntent()
{
    QFETCH(QList<Command>, presses);
    QFETCH(QByteArray, path);
    QFETCH(QStringList, sent);
    QFETCH(int, atOnce);
    Core core;
    Fake fake;
    fakeplayer::Reply held = fakeplayer::Reply::xml("<state>ok</state>");
    held.hold = true;
    fake.player.route("GET", path, held);
    corvale::adoptPlayer(core.context, fake.address());
    QTRY_VERIFY(core.answering(fake.address()));

    for (Command press : presses) {
        std::visit(
            [&](auto &command) {
                if constexpr (requires { command.address = fake.address(); })
                    command.address = fake.address();
            },
            press.value);
        core.send(press);
    }
    const auto queries = [&] {
        QStringList found;
        for (const fakeplayer::Request &request : fake.player.requests(path))
            found.append(QString::fromUtf8(request.rawQuery));
        return found;
    };
    QTRY_COMPARE(queries().size(), qsizetype(atOnce));
    for (int answered = 0; queries().size() < sent.size() && answered < sent.size(); ++answered) {
        fake.player.release();
        QTRY_VERIFY(queries().size() > answered + atOnce - 1);
    }
    fake.player.release();
    QTRY_COMPARE(queries(), sent);
}

// A level or a mode asked shows until the status after the answer shows it, and then the
// status alone: the command ends with that report. A player that keeps to a limit of its own
// reports something else, and its report is shown once the settle time has passed. A refusal
// ends the command at once.
void TestCoreCommands::whatTheStatusShowsEndsACommand_data()
{
    QTest::addColumn<int>("reported"); // the level the status reports after the answer
    QTest::addColumn<bool>("refused");
    QTest::addColumn<bool>("endsAtTheReport");
    QTest::newRow("the level asked") << 30 << false << true;
    QTest::newRow("a limit of the player's own") << 25 << false << false;
    QTest::newRow("refused") << 20 << true << true;
}

void TestCoreCommands::whatTheStatusShowsEndsACommand()
{
    QFETCH(int, reported);
    QFETCH(bool, refused);
    QFETCH(bool, endsAtTheReport);
    corvale::CoreTimings timings = fastTimings();
    timings.reportSettle = 800ms;
    Core core(timings);
    Fake fake;
    fake.player.route("GET", "/Volume", [&fake, reported, refused](const fakeplayer::Request &) {
        if (refused)
            return fakeplayer::Reply::text(503, "busy");
        fake.player.setStatus(
            statusXml(QStringLiteral("b"), QStringLiteral("pause"))
                .replace("<volume>20</volume>", "<volume>" + QByteArray::number(reported) + "</volume>"),
            "b");
        return fakeplayer::Reply::xml("<state>ok</state>");
    });
    corvale::adoptPlayer(core.context, fake.address());
    QTRY_VERIFY(core.answering(fake.address()));
    const auto intended = [&] {
        const corvale::PlayerRecord *record = core.record(fake.address());
        const auto level = record ? record->underWay.intended(corvale::UnderWayTarget::Volume{}) : std::nullopt;
        return level ? level->level : -1;
    };
    QElapsedTimer clock;
    clock.start();
    core.send(Command::Transport{fake.address(), TransportCommand::Volume{30}});
    QTRY_COMPARE(fake.player.requests("/Volume").size(), qsizetype(1));
    QTRY_COMPARE(intended(), -1);
    if (endsAtTheReport)
        QVERIFY2(clock.elapsed() < 800, "the command waited for the settle time");
    else
        QVERIFY2(clock.elapsed() >= 800, "the level asked did not wait for the settle time");
    if (refused)
        QTRY_COMPARE(core.publisher->toasts.size(), qsizetype(1));
}

QTEST_GUILESS_MAIN(TestCoreCommands)
#include "tst_corecommands.moc"
