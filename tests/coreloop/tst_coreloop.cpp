// The main road and the commands that reach players: a window callback becomes a Command,
// the command a request, and the player's next /Status the new state in the table.
#include "harness.h"

#include "corvale/core/callbacks.h"
#include "corvale/core/corethread.h"

// Lets a TransportCommand travel through Qt Test's data table as a column type. The macro
// specialises a Qt template, so it stands at global scope, ahead of the test that uses it.
Q_DECLARE_METATYPE(corvale::TransportCommand)

using namespace coretest;
using corvale::Command;
using corvale::TransportCommand;

// The tests run a core against fake players on loopback: a player is adopted, a command sent, and
// the requests the fake recorded are compared with the core's table and what it published. Work
// goes through the event loop, so results are awaited with QTRY, and a plain QCOMPARE follows
// where an earlier wait already settles the matter.
class TestCoreLoop : public QObject {
    Q_OBJECT

private slots:
    void mainRoad();
    void unparsableAddressSendsNothing();
    void failedTransportIsLoggedAndTold();
    void coreDebugFollowsTheProgramsFilter();
    void transportRequests_data();
    void transportRequests();
    void togglesReadTheLastStatus_data();
    void togglesReadTheLastStatus();
    void upgradingPlayerGetsNothing();
    void pauseAllGoesOnAfterAFailure();
    void selectionMovesOffASilentPlayer();
    void userChoiceStaysOnASilentPlayer();
    void forgettingTheChosenPlayer();
    void forgettingIsRefusedWhileAnswering();
    void coreThreadRunsTheRoad();
};

void TestCoreLoop::mainRoad()
{
    Core core;
    Fake fake;
    corvale::adoptPlayer(core.context, fake.address());
    QTRY_VERIFY(core.answering(fake.address()));
    QCOMPARE(core.record(fake.address())->lastStatus->state, QStringLiteral("pause"));
    QVERIFY(!core.record(fake.address())->card.playing);
    // No one chose this player: the first one adopted becomes the selection by itself.
    QCOMPARE(core.context->selected, fake.address());

    // The callbacks know nothing of the core but this function. They parse the address text and
    // hand over a Command, and the context queues it.
    corvale::Callbacks callbacks([context = core.context](Command command) { context->send(std::move(command)); });
    callbacks.playPause(fake.text());
    QTRY_COMPARE(fake.targets("/Pause"), QList<QByteArray>{"/Pause?toggle=1"});

    // The held long-poll is answered with the new state; the table follows.
    QTRY_COMPARE(fake.player.heldStatusCount(), 1);
    // Taken before the status changes, so the higher count at the end can be put down to that
    // change.
    const int published = core.publisher->nowPlaying;
    // The etag goes from the one the core last saw to b, both in the document and for the fake's
    // long-poll. The new etag in the table shows that this very answer was read.
    fake.player.setStatus(statusXml(QStringLiteral("b"), QStringLiteral("play")), "b");
    QTRY_VERIFY(core.record(fake.address())->card.playing);
    QCOMPARE(core.record(fake.address())->lastStatus->state, QStringLiteral("play"));
    QCOMPARE(core.record(fake.address())->lastStatus->etag, QStringLiteral("b"));
    QCOMPARE(core.record(fake.address())->card.trackLine, QStringLiteral("So What — Miles Davis"));
    QVERIFY(core.publisher->nowPlaying > published);
}

// An address text is parsed before a Command exists, so a bad one ends in the callback.
// Surrounding space is not trimmed here, unlike in AddPlayerByAddress, and 99999 is beyond the
// highest port, 65535.
void TestCoreLoop::unparsableAddressSendsNothing()
{
    int sent = 0;
    corvale::Callbacks callbacks([&sent](Command) { ++sent; });
    callbacks.playPause(QStringLiteral("kitchen.local:11000"));
    callbacks.playPause(QStringLiteral(" 127.0.0.1:11000"));
    callbacks.setVolume(QStringLiteral("127.0.0.1:99999"), 10);
    QCOMPARE(sent, 0);
    // The counter-check: the same callback with a proper address does send, so the 0 above is not
    // due to a dead connection.
    callbacks.playPause(QStringLiteral("127.0.0.1:11000"));
    QCOMPARE(sent, 1);
}

void TestCoreLoop::failedTransportIsLoggedAndTold()
{
    LogLines log;
    Core core;
    Fake fake;
    // The player stays reachable and its status polls succeed; only this command fails. The
    // message therefore quotes the HTTP answer and does not call the player unreachable.
    fake.player.route("GET", "/Pause", fakeplayer::Reply::text(500, "broken"));
    corvale::adoptPlayer(core.context, fake.address());
    QTRY_VERIFY(core.answering(fake.address()));
    core.send(Command::Transport{fake.address(), TransportCommand::Toggle{}});
    QTRY_COMPARE(log.matching({"WARN", "corvale_gui", "command failed: ", "id=" + fake.text(), "action=Toggle"}).size(),
                 1);
    // The log names the player by address and the command as Toggle, while the toast uses the
    // player's name and the words of the button.
    QTRY_COMPARE(core.publisher->toasts,
                 QStringList{QStringLiteral("play/pause failed: Kitchen answered 500 Internal Server Error")});
}

// A filter written for the program's own target shows the core's events: the status poll's
// retry is a debug line of the core.
void TestCoreLoop::coreDebugFollowsTheProgramsFilter()
{
    LogLines log("corvale_gui=debug");
    Core core;
    const corvale::PlayerAddress silent(QHostAddress::LocalHost, fakeplayer::closedPort());
    corvale::adoptPlayer(core.context, silent);
    // Polling goes on and may log more than one retry, so the check asks for at least one line,
    // not for an exact number.
    QTRY_VERIFY(!log.matching({"DEBUG", "corvale_gui", "poll failed, retrying in"}).isEmpty());
}

// Each row pairs a command with the exact request target it must produce, query included. Commands
// that set a state name that state, so sending one twice does no harm.
void TestCoreLoop::transportRequests_data()
{
    QTest::addColumn<TransportCommand>("command");
    QTest::addColumn<QByteArray>("target");
    QTest::newRow("play") << TransportCommand(TransportCommand::Play{}) << QByteArray("/Play");
    // A plain pause carries no toggle. Toggle itself goes to the same path as /Pause?toggle=1,
    // which mainRoad checks.
    QTest::newRow("pause") << TransportCommand(TransportCommand::Pause{}) << QByteArray("/Pause");
    QTest::newRow("stop") << TransportCommand(TransportCommand::Stop{}) << QByteArray("/Stop");
    QTest::newRow("next") << TransportCommand(TransportCommand::Next{}) << QByteArray("/Skip");
    QTest::newRow("previous") << TransportCommand(TransportCommand::Previous{}) << QByteArray("/Back");
    // Zero is a real position here, and a real row in the queue below. It must be sent, not taken
    // for a missing value.
    QTest::newRow("seek 0") << TransportCommand(TransportCommand::Seek{0}) << QByteArray("/Play?seek=0");
    QTest::newRow("queue row 0") << TransportCommand(TransportCommand::PlayQueueIndex{0}) << QByteArray("/Play?id=0");
    // Volume is held within 0 to 100 before it is sent: -5 becomes 0 and, in the next row, 250
    // becomes 100.
    QTest::newRow("volume below") << TransportCommand(TransportCommand::Volume{-5}) << QByteArray("/Volume?level=0");
    QTest::newRow("volume above") << TransportCommand(TransportCommand::Volume{250}) << QByteArray("/Volume?level=100");
    QTest::newRow("volume 37") << TransportCommand(TransportCommand::Volume{37}) << QByteArray("/Volume?level=37");
    QTest::newRow("shuffle on") << TransportCommand(TransportCommand::Shuffle{true}) << QByteArray("/Shuffle?state=1");
    QTest::newRow("repeat one") << TransportCommand(TransportCommand::Repeat{corvale::RepeatMode::One})
                                << QByteArray("/Repeat?state=1");
    QTest::newRow("mute off") << TransportCommand(TransportCommand::Mute{false}) << QByteArray("/Volume?mute=0");
    QTest::newRow("sleep") << TransportCommand(TransportCommand::Sleep{}) << QByteArray("/Sleep");
}

void TestCoreLoop::transportRequests()
{
    QFETCH(TransportCommand, command);
    QFETCH(QByteArray, target);
    Core core;
    Fake fake;
    for (const char *path : {"/Play", "/Pause", "/Stop", "/Skip", "/Back", "/Volume", "/Shuffle", "/Repeat", "/Sleep"})
        fake.player.route("GET", path, fakeplayer::Reply::xml("<ok/>"));
    corvale::adoptPlayer(core.context, fake.address());
    // Sent without waiting for the first status. A transport command needs only the client that
    // adoption sets up, not anything the player has reported.
    core.send(Command::Transport{fake.address(), command});
    // The fake is asked by path, so the query is cut off. Without a question mark indexOf gives -1
    // and the whole target is the path.
    const QByteArray path = target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?'));
    QTRY_COMPARE(fake.targets(path), QList<QByteArray>{target});
}

// A toggle has no value of its own: the new one is derived from the player's last status. Repeat
// runs from off (2) to all (0), to one (1) and back to off.
void TestCoreLoop::togglesReadTheLastStatus_data()
{
    QTest::addColumn<QString>("fields");
    QTest::addColumn<int>("toggle"); // 0 shuffle, 1 mute, 2 repeat
    QTest::addColumn<QByteArray>("target");
    // Shuffle that is not reported counts as off, so the toggle turns it on. Likewise, unreported
    // repeat in the last row is treated as off and moves to all.
    QTest::newRow("shuffle unreported") << QString() << 0 << QByteArray("/Shuffle?state=1");
    QTest::newRow("shuffle on") << QStringLiteral("<shuffle>1</shuffle>") << 0 << QByteArray("/Shuffle?state=0");
    QTest::newRow("muted") << QStringLiteral("<mute>1</mute>") << 1 << QByteArray("/Volume?mute=0");
    QTest::newRow("repeat off") << QStringLiteral("<repeat>2</repeat>") << 2 << QByteArray("/Repeat?state=0");
    QTest::newRow("repeat all") << QStringLiteral("<repeat>0</repeat>") << 2 << QByteArray("/Repeat?state=1");
    QTest::newRow("repeat one") << QStringLiteral("<repeat>1</repeat>") << 2 << QByteArray("/Repeat?state=2");
    QTest::newRow("repeat unreported") << QString() << 2 << QByteArray("/Repeat?state=0");
}

void TestCoreLoop::togglesReadTheLastStatus()
{
    QFETCH(QString, fields);
    QFETCH(int, toggle);
    QFETCH(QByteArray, target);
    Core core;
    Fake fake;
    fake.player.setStatus(statusXml(QStringLiteral("t"), QStringLiteral("play"), QStringLiteral("1"), fields), "t");
    for (const char *path : {"/Volume", "/Shuffle", "/Repeat"})
        fake.player.route("GET", path, fakeplayer::Reply::xml("<ok/>"));
    corvale::adoptPlayer(core.context, fake.address());
    // The wait is needed because the toggle reads the status in the table. Sent earlier, it would
    // see nothing reported, and the rows with fields would ask for the wrong state.
    QTRY_VERIFY(core.answering(fake.address()));
    if (toggle == 0)
        core.send(Command::ToggleShuffle{fake.address()});
    else if (toggle == 1)
        core.send(Command::ToggleMute{fake.address()});
    else
        core.send(Command::CycleRepeat{fake.address()});
    // Unlike in transportRequests, no guard is needed, since each target in this table has a
    // query.
    const QByteArray path = target.left(target.indexOf('?'));
    QTRY_COMPARE(fake.targets(path), QList<QByteArray>{target});
}

void TestCoreLoop::upgradingPlayerGetsNothing()
{
    Core core;
    // The marker is a second player whose only job is to show how far the command queue has been
    // worked off.
    Fake fake, marker;
    marker.player.route("GET", "/Stop", fakeplayer::Reply::xml("<ok/>"));
    corvale::adoptPlayer(core.context, fake.address());
    corvale::adoptPlayer(core.context, marker.address());
    QTRY_VERIFY(core.answering(fake.address()));
    core.record(fake.address())->runningUpgrade = corvale::RunningUpgrade{};
    core.send(Command::Transport{fake.address(), TransportCommand::Toggle{}});
    core.send(Command::ToggleMute{fake.address()});
    // Commands are served in order: once the marker's request arrives, the others were served.
    core.send(Command::Transport{marker.address(), TransportCommand::Stop{}});
    QTRY_COMPARE(marker.count("/Stop"), 1);
    // The marker proves that the commands were served, not that no request is still on its way, so
    // a short wait follows before counting.
    QTest::qWait(100);
    QCOMPARE(fake.count("/Pause"), 0);
    QCOMPARE(fake.count("/Volume"), 0);
    // The commands are dropped without a word: no request and no message to the user.
    QVERIFY(core.publisher->toasts.isEmpty());
}

void TestCoreLoop::pauseAllGoesOnAfterAFailure()
{
    Core core;
    Fake first, second, third;
    // In table order the first answers 500; the upgrading one is skipped.
    std::vector<Fake *> fakes{&first, &second, &third};
    // The fakes' addresses differ from run to run, so they are sorted to know which one the core
    // will come to first. The failing player must be the first, or the test would not show that
    // the rest are still served.
    std::sort(fakes.begin(), fakes.end(), [](Fake *a, Fake *b) { return a->address() < b->address(); });
    fakes[0]->player.route("GET", "/Pause", fakeplayer::Reply::text(500, "no"));
    fakes[1]->player.route("GET", "/Pause", fakeplayer::Reply::xml("<ok/>"));
    fakes[2]->player.route("GET", "/Pause", fakeplayer::Reply::xml("<ok/>"));
    for (Fake *fake : fakes)
        corvale::adoptPlayer(core.context, fake->address());
    core.record(fakes[1]->address())->runningUpgrade = corvale::RunningUpgrade{};
    core.send(Command::PauseAll{});
    // The last player in order is awaited. Once it has been asked, the others have had their turn
    // and can be checked at once. The request has no toggle, which could start a player that is
    // already paused.
    QTRY_COMPARE(fakes[2]->targets("/Pause"), QList<QByteArray>{"/Pause"});
    QCOMPARE(fakes[0]->targets("/Pause"), QList<QByteArray>{"/Pause"});
    QCOMPARE(fakes[1]->count("/Pause"), 0);
}

void TestCoreLoop::selectionMovesOffASilentPlayer()
{
    LogLines log;
    Core core;
    Fake silent, answering;
    // Both reads fail, so this player never counts as answering, although it accepts connections.
    silent.player.route("GET", "/Status", fakeplayer::Reply::text(503, "down"));
    silent.player.route("GET", "/SyncStatus", fakeplayer::Reply::text(503, "down"));
    corvale::adoptPlayer(core.context, silent.address());
    // Selected on adoption, before any answer has come in. That makes it a provisional choice the
    // core may still give up.
    QCOMPARE(core.context->selected, silent.address());
    const quint64 epoch = core.context->selectionEpoch;
    corvale::adoptPlayer(core.context, answering.address());
    QTRY_COMPARE(core.context->selected, answering.address());
    // One move, one step of the epoch. The flag checked next stays false because the core made the
    // move; it is set when the user chooses.
    QCOMPARE(core.context->selectionEpoch, epoch + 1);
    QVERIFY(!core.context->selectionChanged);
    QCOMPARE(log.matching(
                    {"moved the selection to a player that answers", "from=" + silent.text(), "to=" + answering.text()})
                 .size(),
             1);
    QVERIFY(core.publisher->selections.contains(std::pair(answering.address(), true)));
}

void TestCoreLoop::userChoiceStaysOnASilentPlayer()
{
    Core core;
    Fake silent, answering;
    silent.player.route("GET", "/Status", fakeplayer::Reply::text(503, "down"));
    silent.player.route("GET", "/SyncStatus", fakeplayer::Reply::text(503, "down"));
    // Adopted first, so this player is the selection until the user picks the silent one. An
    // answering player is then at hand throughout, and the core could move to it if it wished.
    corvale::adoptPlayer(core.context, answering.address());
    QTRY_VERIFY(core.answering(answering.address()));
    corvale::adoptPlayer(core.context, silent.address());
    core.send(Command::SelectPlayer{silent.address()});
    QTRY_COMPARE(core.context->selected, silent.address());
    QVERIFY(core.context->selectionChanged);
    // Several failed polls of the chosen player later, the choice is still the user's.
    QTRY_VERIFY(silent.count("/Status") >= 3);
    QCOMPARE(core.context->selected, silent.address());
}

void TestCoreLoop::forgettingTheChosenPlayer()
{
    Core core;
    Fake chosen, silentOther, answering(QStringLiteral("Den"), QStringLiteral("90:56:82:00:00:02"));
    for (Fake *fake : {&chosen, &silentOther}) {
        fake->player.route("GET", "/Status", fakeplayer::Reply::text(503, "down"));
        fake->player.route("GET", "/SyncStatus", fakeplayer::Reply::text(503, "down"));
    }
    corvale::adoptPlayer(core.context, chosen.address());
    corvale::adoptPlayer(core.context, silentOther.address());
    corvale::adoptPlayer(core.context, answering.address());
    core.send(Command::SelectPlayer{chosen.address()});
    QTRY_VERIFY(core.answering(answering.address()));
    // The chosen player was already selected by being adopted first, so the address alone would
    // not show that SelectPlayer has been served. The flag does, and the epoch is read only after
    // it.
    QTRY_VERIFY(core.context->selectionChanged);
    const quint64 epoch = core.context->selectionEpoch;

    // The successor is the player that answers, wherever it stands in address order.
    core.send(Command::ForgetPlayer{chosen.address()});
    QTRY_VERIFY(!corvale::playerKnown(*core.context, chosen.address()));
    QCOMPARE(core.context->selected, answering.address());
    QCOMPARE(core.context->selectionEpoch, epoch + 1);
    // The successor was picked by the core, so the choice no longer counts as the user's and may
    // move again.
    QVERIFY(!core.context->selectionChanged);
    QCOMPARE(core.publisher->toasts.last(), QStringLiteral("Forgot the player at %1").arg(chosen.text()));
    QCOMPARE(core.publisher->selections.last(), std::pair(answering.address(), true));

    // With only silent players left, the first in address order is chosen.
    Fake another;
    another.player.route("GET", "/Status", fakeplayer::Reply::text(503, "down"));
    another.player.route("GET", "/SyncStatus", fakeplayer::Reply::text(503, "down"));
    corvale::adoptPlayer(core.context, another.address());
    core.send(Command::SelectPlayer{another.address()});
    QTRY_COMPARE(core.context->selected, another.address());
    answering.player.route("GET", "/Status", fakeplayer::Reply::text(503, "down"));
    // The route alone is not enough: the poll already held would stay open and the player would go
    // on counting as answering. The new status ends it, and the next poll meets the 503.
    answering.player.setStatus(statusXml(QStringLiteral("z"), QStringLiteral("stop")), "z"); // ends the held poll
    QTRY_VERIFY(!core.answering(answering.address()));
    core.send(Command::ForgetPlayer{another.address()});
    QTRY_VERIFY(!corvale::playerKnown(*core.context, another.address()));
    // Worked out in the test because the ports, and with them the order, vary between runs.
    const auto first = std::min(silentOther.address(), answering.address());
    QCOMPARE(core.context->selected, first);

    // Forgetting the last players leaves none chosen and republishes the empty views.
    const int queue = core.publisher->queue;
    core.send(Command::ForgetPlayer{silentOther.address()});
    core.send(Command::ForgetPlayer{answering.address()});
    QTRY_VERIFY(core.context->players.empty());
    QCOMPARE(core.context->selected, std::nullopt);
    QVERIFY(core.publisher->queue > queue);
}

// Forgetting is meant for players that have gone silent. One that came back before the command was
// served stays in the table, and the user is told why.
void TestCoreLoop::forgettingIsRefusedWhileAnswering()
{
    Core core;
    Fake fake(QStringLiteral("Kitchen"));
    corvale::adoptPlayer(core.context, fake.address());
    QTRY_VERIFY(core.answering(fake.address()));
    core.send(Command::ForgetPlayer{fake.address()});
    QTRY_COMPARE(core.publisher->toasts, QStringList{QStringLiteral("Not forgotten: Kitchen is answering again")});
    QVERIFY(corvale::playerKnown(*core.context, fake.address()));
}

void TestCoreLoop::coreThreadRunsTheRoad()
{
    // As start-up runs it: the core on its own thread, the callbacks on this one.
    Fake fake;
    fake.player.route("GET", "/Skip", fakeplayer::Reply::xml("<ok/>"));
    corvale::CoreThread core;
    // The channel is built on the object that lives on the core's thread. It is the only way the
    // callbacks on this thread reach the core.
    const corvale::CommandChannel commands(core.context());
    auto publisher = std::make_shared<RecordingPublisher>();
    corvale::RootOptions options;
    options.coreContext = core.context();
    options.commands = commands;
    options.publisher = publisher;
    options.timings = fastTimings();
    auto context = corvale::startCore(core, options);
    QVERIFY(context);

    corvale::Callbacks callbacks([commands](Command command) { commands.send(std::move(command)); });
    callbacks.addPlayer(fake.text());
    // The table belongs to the core's thread, so the question is put there through core.call and
    // not read from here. Until the player is adopted the answer is empty, which value_or turns
    // into a plain no.
    QTRY_VERIFY(core.call([&] { return corvale::playerAnswering(*context, fake.address()).value_or(false); }));
    callbacks.nextTrack(fake.text());
    QTRY_COMPARE(fake.count("/Skip"), 1);
    // A poll must be open when the core stops, otherwise the count of 0 after it would prove
    // nothing about aborting.
    QTRY_COMPARE(fake.player.heldStatusCount(), 1);

    // Takes the caller's pointer as well and leaves it empty, so the context cannot be used from
    // this thread afterwards.
    corvale::stopCore(core, context);
    QVERIFY(!context);
    // The held poll was aborted: the fake sees its connection go and no new request.
    QTRY_COMPARE(fake.player.heldStatusCount(), 0);
    const int polls = fake.count("/Status");
    // An aborted poll could be taken for a failed one and retried. The wait leaves time for such a
    // retry before the counts are compared.
    QTest::qWait(200);
    QCOMPARE(fake.count("/Status"), polls);
}

QTEST_GUILESS_MAIN(TestCoreLoop)
#include "tst_coreloop.moc"
