// A player that fails what the user asks of it, on the wire: one notice per cause that names the
// player and what failed, a silent player shown as not answering until it answers again, a change
// whose connection drops sent once, told as maybe lost and read again; and the reads the user
// waits for: busy past a moment, dropped once left, asked for once however often pressed.
#include "browse/browse_harness.h"

#include "corvale/browse/screen_tasks.h"

using namespace browsetest;
using corvale::Command;
using corvale::PageKind;
using corvale::TransportCommand;
using fakeplayer::Reply;

namespace {

bluos::ClientLimits quickLimits()
{
    bluos::ClientLimits limits;
    limits.connect = 300ms;
    limits.request = 600ms;
    return limits;
}

corvale::CoreTimings quickTimings()
{
    corvale::CoreTimings timings = fastTimings();
    timings.busyDelay = 100ms;
    timings.failureNoticeQuiet = 1500ms;
    return timings;
}

// A core whose fake also serves the settings pages, adopted and chosen.
struct FailingCore : BrowseCore {
    FailingCore() : BrowseCore(quickTimings(), quickLimits()) {}
    QStringList toasts() const { return publisher->toasts; }
    // Adopted, chosen and settled; what choosing it showed is forgotten.
    bool ready()
    {
        if (!adopt())
            return false;
        publisher->loading.clear();
        publisher->toasts.clear();
        return true;
    }
    // The requests for a path whose query holds this text.
    int asked(const QByteArray &path, const QString &query = {}) const
    {
        int n = 0;
        for (const fakeplayer::Request &request : fake.player.requests(path))
            n += QString::fromUtf8(request.rawQuery).contains(query) ? 1 : 0;
        return n;
    }
    // Source 1 of the samples, Radio Paradise, opens this home screen on top of the shown one.
    void slowRadioParadise(std::chrono::milliseconds delay)
    {
        const QByteArray home = fakeplayer::FakePlayer::sample(QStringLiteral("Home.xml"));
        fake.player.route("GET", "/ui/Home", [home, delay](const fakeplayer::Request &request) {
            Reply reply = Reply::xml(home);
            if (request.query(QStringLiteral("service")) == u"RadioParadise")
                reply.delay = delay;
            return reply;
        });
    }
    bool showsRadioParadise() const { return topPath().contains(u"RadioParadise"); }
};

const Command openRadioParadise = Command::OpenNavItem{1, 1};
const Command openTidal = Command::OpenNavItem{1, 0};

} // namespace

class TestCoreFailures : public QObject {
    Q_OBJECT
private slots:
    void refusalsToldOncePerCause();
    void unreachablePlayerIsTold();
    void silentPlayerToldOnceAndShownSilentUntilItAnswers();
    void droppedDeleteGoesOnceAndTheQueueIsReadAgain();
    void refusedGroupingIsTold_data();
    void refusedGroupingIsTold();
    void slowReadShowsBusyUntilItLands();
    void readLeftIsDropped_data();
    void readLeftIsDropped();
    void repeatedPressReadsOnce_data();
    void repeatedPressReadsOnce();
    void pageLeftIsDropped_data();
    void pageLeftIsDropped();
    void failedJumpIsToldWhileCurrent();
    void searchLeftIsDropped();
};

void TestCoreFailures::refusalsToldOncePerCause()
{
    FailingCore core;
    QVERIFY(core.ready());
    core.fake.player.route("GET", "/Skip", Reply::text(404, "Not Found"));
    core.fake.player.route("GET", "/Back", Reply::text(500, ""));
    const corvale::PlayerAddress player = core.player();
    core.send(Command::Transport{player, TransportCommand::Next{}});
    core.send(Command::Transport{player, TransportCommand::Next{}});
    core.send(Command::Transport{player, TransportCommand::Previous{}});
    QTRY_COMPARE(core.asked("/Skip") + core.asked("/Back"), 3);
    QTRY_COMPARE(core.toasts().size(), 2);
    QStringList told = core.toasts();
    told.sort();
    QCOMPARE(told,
             (QStringList{"the next track failed: Kitchen answered 404 Not Found",
                          "the previous track failed: Kitchen answered 500 Internal Server Error"}));
    // A refusal is an answer: the player still drives the transport.
    QVERIFY(core.answering(player));
    QTest::qWait(200);
    QCOMPARE(core.toasts().size(), 2);

    // Once its notice has had its time, the same cause is told again.
    QTest::qWait(int(quickTimings().failureNoticeQuiet.count()));
    core.send(Command::Transport{player, TransportCommand::Next{}});
    QTRY_COMPARE(core.toasts().size(), 3);
}

void TestCoreFailures::unreachablePlayerIsTold()
{
    FailingCore core;
    QVERIFY(core.ready());
    const corvale::PlayerAddress closed(QHostAddress::LocalHost, fakeplayer::closedPort());
    corvale::adoptPlayer(core.context, closed);
    core.send(Command::Transport{closed, TransportCommand::Toggle{}});
    QTRY_COMPARE(core.toasts().size(), 1);
    QCOMPARE(core.toasts().first(),
             QStringLiteral("play/pause failed: the player at %1 cannot be reached").arg(closed.toString()));
}

void TestCoreFailures::silentPlayerToldOnceAndShownSilentUntilItAnswers()
{
    FailingCore core;
    QVERIFY(core.ready());
    const corvale::PlayerAddress player = core.player();
    core.fake.player.freeze();
    // A hurried user presses three times, then tries the volume.
    for (int i = 0; i < 3; ++i)
        core.send(Command::Transport{player, TransportCommand::Toggle{}});
    core.send(Command::Transport{player, TransportCommand::Volume{30}});
    QTRY_COMPARE_WITH_TIMEOUT(core.toasts().size(), 2, 3000);
    QCOMPARE(core.toasts(),
             (QStringList{QStringLiteral("play/pause failed: Kitchen is not answering"),
                          QStringLiteral("the volume change failed: Kitchen is not answering")}));
    QVERIFY(!core.answering(player));
    // Every request has ended by now; the same failure of the same action is told once, and each
    // action that failed has a notice of its own.
    QTest::qWait(int(quickLimits().request.count()));
    QCOMPARE(core.toasts().size(), 2);
    QCOMPARE(core.asked("/Pause"), 3);

    core.fake.player.thaw();
    QTRY_VERIFY_WITH_TIMEOUT(core.answering(player), 5000);
}

void TestCoreFailures::droppedDeleteGoesOnceAndTheQueueIsReadAgain()
{
    FailingCore core;
    QVERIFY(core.ready());
    Reply reset;
    reset.reset = true;
    core.fake.player.route("GET", "/Delete", fakeplayer::firstThen(reset, Reply::xml("<ok/>")));
    const int reads = core.fake.count("/Playlist");
    core.send(Command::RemoveQueueRow{2});
    QTRY_COMPARE(core.toasts().size(), 1);
    QCOMPARE(core.toasts().first(),
             QStringLiteral("could not remove the track: the connection to Kitchen dropped before it answered"));
    // What the player did is read back.
    QTRY_VERIFY(core.fake.count("/Playlist") > reads);
    QCOMPARE(core.asked("/Delete"), 1);
    QVERIFY(core.answering(core.player()));
    // The row stays marked until that read has landed; a press before then sends nothing.
    QTRY_VERIFY(core.record(core.player())->underWay.queueEdits().isEmpty());

    core.send(Command::RemoveQueueRow{2});
    QTRY_COMPARE(core.asked("/Delete"), 2);
    QTest::qWait(100);
    QCOMPARE(core.toasts().size(), 1);
}

void TestCoreFailures::refusedGroupingIsTold_data()
{
    QTest::addColumn<bool>("all"); // GROUP ALL, else one card's group button
    QTest::addColumn<int>("requests");
    QTest::newRow("the card's button") << false << 1;
    QTest::newRow("group all") << true << 2;
}

void TestCoreFailures::refusedGroupingIsTold()
{
    QFETCH(bool, all);
    QFETCH(int, requests);
    FailingCore core;
    QVERIFY(core.ready());
    Fake bedroom(QStringLiteral("Bedroom"), QStringLiteral("90:56:82:4B:11:08"));
    Fake office(QStringLiteral("Office"), QStringLiteral("90:56:82:4B:11:09"));
    corvale::adoptPlayer(core.context, bedroom.address());
    corvale::adoptPlayer(core.context, office.address());
    QTRY_VERIFY(core.answering(bedroom.address()) && core.answering(office.address()));
    core.fake.player.route("GET", "/AddSlave", Reply::html(404, "<html><body>Not Found</body></html>"));

    if (all)
        core.send(Command::GroupAll{});
    else
        core.send(Command::Ungroup{bedroom.address()});
    QTRY_COMPARE(core.asked("/AddSlave"), requests);
    QTRY_COMPARE(core.toasts().size(), 1);
    QTest::qWait(100);
    // Two players refused alike make one notice.
    QCOMPARE(core.toasts(), QStringList{"grouping failed: Kitchen answered 404 Not Found"});
}

void TestCoreFailures::slowReadShowsBusyUntilItLands()
{
    FailingCore core;
    QVERIFY(core.ready());
    core.slowRadioParadise(500ms);
    core.send(openRadioParadise);
    QTRY_COMPARE(core.publisher->loading, QList<bool>{true});
    QVERIFY(!core.showsRadioParadise());
    QTRY_VERIFY(core.showsRadioParadise());
    QCOMPARE(core.publisher->loading, (QList<bool>{true, false}));
    QCOMPARE(core.state().screenStack.size(), 2);
}

void TestCoreFailures::readLeftIsDropped_data()
{
    QTest::addColumn<Command>("leave");
    QTest::addColumn<qsizetype>("screens"); // on the stack once the slow read has landed
    QTest::addColumn<std::size_t>("page");
    const std::size_t browse = PageKind(PageKind::Browse{}).index();
    QTest::newRow("another page") << Command(Command::OpenHelp{}) << qsizetype(1) << PageKind(PageKind::Help{}).index();
    QTest::newRow("back") << Command(Command::GoBack{}) << qsizetype(1) << browse;
    QTest::newRow("another screen") << openTidal << qsizetype(2) << browse;
}

void TestCoreFailures::readLeftIsDropped()
{
    QFETCH(Command, leave);
    QFETCH(qsizetype, screens);
    QFETCH(std::size_t, page);
    FailingCore core;
    QVERIFY(core.ready());
    core.slowRadioParadise(400ms);
    core.send(openRadioParadise);
    QTRY_COMPARE(core.asked("/ui/Home", QStringLiteral("RadioParadise")), 1);
    core.send(leave);
    // The slow screen has been answered and had its time to land.
    QTest::qWait(700);
    QVERIFY(!core.showsRadioParadise());
    QCOMPARE(core.state().screenStack.size(), screens);
    QCOMPARE(core.state().page.index(), page);
    QVERIFY(core.publisher->loading.isEmpty() || !core.publisher->loading.last());

    // Back from where the user went leads where they were, never to the screen they left.
    core.send(Command::GoBack{});
    QTRY_VERIFY(core.state().page.is<PageKind::Browse>());
    QTest::qWait(50);
    QCOMPARE(core.topPath(), QStringLiteral("/ui/Home"));
    QCOMPARE(core.state().screenStack.size(), 1);
}

void TestCoreFailures::repeatedPressReadsOnce_data()
{
    QTest::addColumn<Command>("press");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QString>("query");
    QTest::newRow("settings") << Command(Command::OpenSettings{std::nullopt, corvale::SettingsOpen::Root{}})
                              << QByteArray("/Settings") << QString();
    QTest::newRow("a navigation entry") << openRadioParadise << QByteArray("/ui/Home")
                                        << QStringLiteral("RadioParadise");
}

void TestCoreFailures::repeatedPressReadsOnce()
{
    QFETCH(Command, press);
    QFETCH(QByteArray, path);
    QFETCH(QString, query);
    FailingCore core;
    QVERIFY(core.ready());
    core.slowRadioParadise(400ms);
    Reply settings = Reply::xml(fakeplayer::FakePlayer::sample(QStringLiteral("Settings.xml")));
    settings.delay = 400ms;
    core.fake.player.route("GET", "/Settings", settings);
    for (int i = 0; i < 3; ++i)
        core.send(press);
    QTRY_COMPARE(core.asked(path, query), 1);
    QTRY_COMPARE(core.publisher->loading, (QList<bool>{true, false}));
    QTest::qWait(200);
    QCOMPARE(core.asked(path, query), 1);
    if (press.is<Command::OpenSettings>())
        QVERIFY(core.state().page.is<PageKind::Settings>());
    else
        QCOMPARE(core.state().screenStack.size(), 2);

    // Once it has landed, the same press reads again.
    core.send(press);
    QTRY_COMPARE(core.asked(path, query), 2);
}

void TestCoreFailures::pageLeftIsDropped_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QString>("sample");
    QTest::addColumn<bool>("settings"); // else the alarms
    QTest::newRow("settings") << QByteArray("/Settings") << QStringLiteral("Settings.xml") << true;
    QTest::newRow("alarms") << QByteArray("/Alarms") << QStringLiteral("Alarms.xml") << false;
}

void TestCoreFailures::pageLeftIsDropped()
{
    QFETCH(QByteArray, path);
    QFETCH(QString, sample);
    QFETCH(bool, settings);
    FailingCore core;
    QVERIFY(core.ready());
    Reply slowPage = Reply::xml(fakeplayer::FakePlayer::sample(sample));
    slowPage.delay = 400ms;
    core.fake.player.route("GET", path, slowPage);
    if (settings)
        core.send(Command::OpenSettings{std::nullopt, corvale::SettingsOpen::Root{}});
    else
        core.send(Command::OpenAlarms{core.player()});
    QTRY_COMPARE(core.asked(path), 1);
    core.send(Command::OpenHelp{});
    QTRY_VERIFY(core.state().page.is<PageKind::Help>());
    QTest::qWait(700);
    QVERIFY(core.state().page.is<PageKind::Help>());
    QVERIFY(core.toasts().isEmpty());
}

void TestCoreFailures::failedJumpIsToldWhileCurrent()
{
    FailingCore core;
    QVERIFY(core.ready());
    QVERIFY(core.run(corvale::browse::openPage(core.context, core.player(), QStringLiteral("/ui/Albums"),
                                               corvale::browse::OpenMode::Root{})));
    core.fake.player.route("GET", "/ui/Albums", Reply::text(500, ""));
    corvale::AppState &state = core.state();
    const corvale::JumpRequest stale{QStringLiteral("/ui/Albums"), state.listSerial, core.player(), 100,
                                     state.jumpSerial};
    ++state.jumpSerial;
    const corvale::JumpRequest current{QStringLiteral("/ui/Albums"), state.listSerial, core.player(), 100,
                                       state.jumpSerial};
    const auto client = corvale::playerClient(*core.context, core.player());
    QVERIFY(client);
    QVERIFY(core.run(corvale::browse::jumpToLetter(core.context, *client, stale, false)));
    QVERIFY(core.toasts().isEmpty());
    QVERIFY(core.run(corvale::browse::jumpToLetter(core.context, *client, current, false)));
    QCOMPARE(core.toasts(), QStringList{"jumping in the list failed: Kitchen answered 500 Internal Server Error"});
}

// Results typed for and left for another page do not bring the Browse page back.
void TestCoreFailures::searchLeftIsDropped()
{
    FailingCore core;
    QVERIFY(core.ready());
    Reply results = Reply::xml(fakeplayer::FakePlayer::sample(QStringLiteral("SearchResults.xml")));
    results.delay = 400ms;
    core.fake.player.route("GET", "/ui/Search", results);
    core.send(Command::Search{QStringLiteral("so")});
    QTRY_COMPARE(core.asked("/ui/Search", QStringLiteral("expr=so")), 1);
    core.send(Command::OpenHelp{});
    QTRY_VERIFY(core.state().page.is<PageKind::Help>());
    QTest::qWait(700);
    QVERIFY(core.state().page.is<PageKind::Help>());
    QCOMPARE(core.state().screenStack.size(), 1);
}

QTEST_GUILESS_MAIN(TestCoreFailures)
#include "tst_corefailures.moc"
