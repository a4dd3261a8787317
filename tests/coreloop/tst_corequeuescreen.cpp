// The queue screen against a fake player serving its sample screens: read from the path the
// player's configuration names, turned into the queue pane's buttons, and acted on through the
// command loop (the queue builder switch, an action asked first and confirmed later, the
// entries of a queue row's menu), each in the player's lane and followed by a queue read.
#include "browse/browse_harness.h"

#include "corvale/publish/core_publisher.h"
#include "corvale/queue/queue_screen.h"
#include "corvale/window/app_window.h"

using namespace browsetest;
using corvale::Command;
using corvale::PlayerAddress;

namespace {
// The requests a queue action or its re-read sends: everything but the polls and screens.
QList<QByteArray> sentAfter(const fakeplayer::FakePlayer &player)
{
    QList<QByteArray> found;
    for (const fakeplayer::Request &request : player.requests()) {
        if (request.path != "/Status" && request.path != "/SyncStatus")
            found.append(request.path == "/Playlist" ? request.path : request.target);
    }
    return found;
}

// The queue screen is kept for the chosen player (the configuration read and the queue read
// after adoption each ask for it), and no request has come for a while.
bool queueScreenStored(const BrowseCore &core)
{
    if (!QTest::qWaitFor(
            [&core] { return core.state().queueScreen && core.state().queueScreen->first == core.player(); }, 5000))
        return false;
    // The polls go on all the time; the reads of the queue and its screen come to an end.
    for (qsizetype seen = -1; seen != sentAfter(core.fake.player).size();) {
        seen = sentAfter(core.fake.player).size();
        QTest::qWait(250);
    }
    return true;
}

struct ActionRow {
    QString label;
    int itemId;
    int kind;
    QString question;
    bool enabled;
};

QList<ActionRow> rowsOf(const corvale::RowListModel<corvale::QueueAction> &model)
{
    QList<ActionRow> rows;
    for (const corvale::QueueAction &row : model.rows())
        rows.append({row.label, row.itemId, row.kind, row.question, row.enabled});
    return rows;
}

bool operator==(const ActionRow &a, const ActionRow &b)
{
    return a.label == b.label && a.itemId == b.itemId && a.kind == b.kind && a.question == b.question
        && a.enabled == b.enabled;
}

char *toString(const ActionRow &row)
{
    return qstrdup(qPrintable(QStringLiteral("%1 #%2 kind %3 \"%4\" %5")
                                  .arg(row.label)
                                  .arg(row.itemId)
                                  .arg(row.kind)
                                  .arg(row.question, row.enabled ? QStringLiteral("on") : QStringLiteral("off"))));
}
} // namespace

class TestCoreQueueScreen : public QObject {
    Q_OBJECT
private slots:
    void screenBecomesThePaneButtons();
    void screenPath_data();
    void screenPath();
    void builderSwitchTwice();
    void pressesThatDoNothing_data();
    void pressesThatDoNothing();
    void askedFirstThenConfirmed_data();
    void askedFirstThenConfirmed();
    void actionWaitsForTheEarlierChange();
    void queueMenuEntries();
};

void TestCoreQueueScreen::screenBecomesThePaneButtons()
{
    BrowseCore core;
    QVERIFY(core.adopt());
    QVERIFY(queueScreenStored(core));

    corvale::AppWindow window;
    corvale::CorePublisher publisher(&window);
    publisher.publishQueue(*core.context);
    QTRY_COMPARE(window.queueActions().count(), 3);
    // Short labels go to the first line, longer ones to the second; the button without a text
    // is left out but keeps its place in the numbering.
    QCOMPARE(rowsOf(window.queueActions()),
             (QList<ActionRow>{{"Clear", 0, 2, "Clear the whole queue?", false},
                               {"Edit", 1, 1, "Edit?", false},
                               {"Save", 2, 3, "Save?", false}}));
    QCOMPARE(rowsOf(window.queueMoreActions()),
             (QList<ActionRow>{{"Queue builder", 4, 4, "Queue builder?", false},
                               {"Shuffle the queue", 5, 0, "Shuffle the queue?", false}}));

    // The builder button shows the mode while it is on.
    core.state().queueBuilder = true;
    publisher.publishQueue(*core.context);
    QTRY_VERIFY(window.queueMoreActions().count() == 2 && window.queueMoreActions().at(0).enabled);

    // Another player's screen gives that player's pane nothing.
    const PlayerAddress other(QHostAddress::LocalHost, quint16(core.player().port() + 1));
    QVERIFY(corvale::queueScreenActions(*core.context, other).isEmpty());
    QCOMPARE(corvale::queueScreenActions(*core.context, core.player()).size(), qsizetype(6));
}

void TestCoreQueueScreen::screenPath_data()
{
    QTest::addColumn<QByteArray>("entry"); // the configuration's queue item; empty: none
    QTest::addColumn<bool>("ownConfiguration");
    QTest::addColumn<QByteArray>("asked"); // empty: nothing

    QTest::newRow("configured") << QByteArray("<item id=\"queue\" URI=\"/ui/Queue?view=pane\"/>") << true
                                << QByteArray("/ui/Queue?view=pane");
    QTest::newRow("no queue entry") << QByteArray() << true << QByteArray("/ui/Queue");
    QTest::newRow("another player's configuration") << QByteArray() << false << QByteArray();
}

void TestCoreQueueScreen::screenPath()
{
    QFETCH(QByteArray, entry);
    QFETCH(bool, ownConfiguration);
    QFETCH(QByteArray, asked);
    BrowseCore core;
    core.fake.player.route("GET", "/ui/Configuration",
                           fakeplayer::Reply::xml("<Configuration><item id=\"home\" URI=\"/ui/Home\"/>"
                                                  "<item id=\"sources\" URI=\"/ui/Sources\"/>"
                                                  + entry + "</Configuration>"));
    QVERIFY(core.adopt());
    QVERIFY(queueScreenStored(core));
    core.forget();
    core.state().queueScreen.reset();
    if (!ownConfiguration)
        core.state().configPlayer = PlayerAddress(QHostAddress::LocalHost, quint16(core.player().port() + 1));
    QVERIFY(core.run(corvale::readQueueScreen(core.context, core.player())));
    const QList<fakeplayer::Request> reads = core.fake.player.requests("/ui/Queue");
    if (asked.isEmpty()) {
        QVERIFY(reads.isEmpty());
        QVERIFY(!core.state().queueScreen);
        return;
    }
    QCOMPARE(reads.size(), qsizetype(1));
    QCOMPARE(reads.first().target, asked);
    QVERIFY(core.state().queueScreen);
    QCOMPARE(core.state().queueScreen->second.buttons.size(), qsizetype(6));
}

void TestCoreQueueScreen::builderSwitchTwice()
{
    BrowseCore core;
    QVERIFY(core.adopt());
    QVERIFY(queueScreenStored(core));
    core.forget();

    core.send(Command::PressQueueButton{4});
    QTRY_COMPARE(core.publisher->toasts.size(), qsizetype(2));
    QVERIFY(core.state().queueBuilder);
    // The action runs like any other; the queue and its screen are read again after it, and the
    // screen read then offers to turn the mode back.
    QTRY_VERIFY(core.state().queueScreen->second.buttons.at(4).highlight);

    core.send(Command::PressQueueButton{4});
    QTRY_COMPARE(core.publisher->toasts.size(), qsizetype(4));
    QVERIFY(!core.state().queueBuilder);
    QTRY_VERIFY(!core.state().queueScreen->second.buttons.at(4).highlight);
    QCOMPARE(core.publisher->toasts,
             (QStringList{"Queue builder mode on \u2014 tracks are added to the end", "Queue builder",
                          "Queue builder mode off", "Queue builder"}));
    QList<QByteArray> switches;
    for (const fakeplayer::Request &request : core.fake.player.requests("/ui/Queue")) {
        if (request.query(QStringLiteral("CBQ")))
            switches.append(request.target);
    }
    QCOMPARE(switches, (QList<QByteArray>{"/ui/Queue?CBQ=1", "/ui/Queue?CBQ=0"}));
    QVERIFY(core.fake.player.requests("/Playlist").size() >= 2);
}

void TestCoreQueueScreen::pressesThatDoNothing_data()
{
    QTest::addColumn<quint64>("index");
    QTest::addColumn<bool>("anotherPlayersScreen");

    QTest::newRow("a button without an action") << quint64(3) << false;
    QTest::newRow("past the last button") << quint64(6) << false;
    QTest::newRow("the largest index") << std::numeric_limits<quint64>::max() << false;
    QTest::newRow("another player's screen") << quint64(0) << true;
}

void TestCoreQueueScreen::pressesThatDoNothing()
{
    QFETCH(quint64, index);
    QFETCH(bool, anotherPlayersScreen);
    BrowseCore core;
    QVERIFY(core.adopt());
    QVERIFY(queueScreenStored(core));
    if (anotherPlayersScreen)
        core.state().queueScreen->first = PlayerAddress(QHostAddress::LocalHost, quint16(core.player().port() + 1));
    core.forget();
    core.send(Command::PressQueueButton{index});
    QTest::qWait(200);
    // Nothing but the reads that go on beside (a slow start may still be reading the queue).
    QList<QByteArray> sent = sentAfter(core.fake.player);
    sent.removeAll("/Playlist");
    sent.removeAll("/ui/Queue");
    QCOMPARE(sent, QList<QByteArray>{});
    QVERIFY(core.publisher->toasts.isEmpty());
    QVERIFY(!core.state().queueBuilder);
}

void TestCoreQueueScreen::askedFirstThenConfirmed_data()
{
    QTest::addColumn<bool>("switchBetween");

    QTest::newRow("confirmed on the same player") << false;
    QTest::newRow("another player chosen between") << true;
}

// The pane asks before a Clear and sends the press only once the user has confirmed; by then
// the user may have chosen another player, whose queue the Clear must not reach.
void TestCoreQueueScreen::askedFirstThenConfirmed()
{
    QFETCH(bool, switchBetween);
    BrowseCore core;
    Fake other(QStringLiteral("Den"), QStringLiteral("90:56:82:4B:11:08"));
    other.player.serveSamples();
    other.player.route("GET", "/SyncStatus",
                       fakeplayer::Reply::xml(syncStatusXml(QStringLiteral("1"), QStringLiteral("Den"),
                                                            QStringLiteral("90:56:82:4B:11:08"))));
    QVERIFY(core.adopt());
    QVERIFY(queueScreenStored(core));
    corvale::adoptPlayer(core.context, other.address());
    QTRY_VERIFY(core.answering(other.address()));
    // Asked: the pane shows its question; nothing reaches the core yet.
    const QList<corvale::QueueScreenAction> shown = corvale::queueScreenActions(*core.context, core.player());
    QCOMPARE(shown.first().kind, 2);
    QCOMPARE(shown.first().url, std::optional(QStringLiteral("/Clear")));
    if (switchBetween) {
        core.send(Command::SelectPlayer{other.address()});
        QTRY_COMPARE(core.context->selected, std::optional(other.address()));
    }
    core.forget();
    other.player.clearRequests();
    core.send(Command::PressQueueButton{0});
    if (switchBetween) {
        QTest::qWait(250);
        QCOMPARE(core.fake.player.requests("/Clear").size(), qsizetype(0));
        QCOMPARE(other.player.requests("/Clear").size(), qsizetype(0));
        // The other player is sent only the reads that choosing it starts.
        const QList<QByteArray> reads{"/Playlist", "/ui/Configuration", "/ui/Sources", "/ui/Queue", "/ui/Home"};
        for (const QByteArray &target : sentAfter(other.player))
            QVERIFY2(reads.contains(target), target.constData());
        return;
    }
    QTRY_COMPARE(sentAfter(core.fake.player).size(), qsizetype(3));
    QCOMPARE(sentAfter(core.fake.player), (QList<QByteArray>{"/Clear", "/Playlist", "/ui/Queue"}));
    QCOMPARE(other.player.requests("/Clear").size(), qsizetype(0));
}

void TestCoreQueueScreen::actionWaitsForTheEarlierChange()
{
    // The sample queue stays as it is: the player is read again after its settle time, which is
    // kept short here.
    corvale::CoreTimings timings = fastTimings();
    timings.reportSettle = 50ms;
    BrowseCore core(timings);
    core.fake.player.route("GET", "/Move", [](const fakeplayer::Request &) {
        fakeplayer::Reply reply = fakeplayer::Reply::xml("<playlist modified=\"1\"/>");
        reply.hold = true;
        return reply;
    });
    QVERIFY(core.adopt());
    QVERIFY(queueScreenStored(core));
    core.forget();
    core.send(Command::MoveQueueRow{0, 3});
    core.send(Command::PressQueueButton{5});
    QTRY_COMPARE(core.fake.player.heldCount(), 1);
    QTest::qWait(150);
    QCOMPARE(sentAfter(core.fake.player), QList<QByteArray>{"/Move?new=3&old=0"});
    core.fake.player.release();
    QTRY_VERIFY(sentAfter(core.fake.player).contains("/Shuffle?state=1"));
    const QList<QByteArray> sent = sentAfter(core.fake.player);
    // The shuffle leaves only after the move and the queue read that followed it.
    QCOMPARE(sent.mid(0, 2), (QList<QByteArray>{"/Move?new=3&old=0", "/Playlist"}));
    QVERIFY(sent.indexOf("/Shuffle?state=1") > 1);
}

void TestCoreQueueScreen::queueMenuEntries()
{
    BrowseCore core;
    QVERIFY(core.adopt());
    // The menu of a queue row as the player serves it: its second entry adds the album.
    core.send(Command::OpenQueueItemMenu{2});
    QTRY_VERIFY(core.state().contextMenu.has_value());
    core.forget();
    core.send(Command::ChooseTrackMenuItem{1});
    QTRY_COMPARE(core.fake.player.requests("/Playlist").size(), qsizetype(1));
    QCOMPARE(sentAfter(core.fake.player).first(), QByteArray("/Add?service=Tidal&albumid=1001"));
    QTRY_COMPARE(core.publisher->toasts, QStringList{"Added Kind of Blue"});

    // Entries count on from one section to the next: with 2 and 4 entries, entry 3 is the
    // second of the second section.
    bluos::Screen menu;
    for (int section = 0; section < 2; ++section) {
        bluos::ScreenSection part;
        for (int item = 0; item < (section == 0 ? 2 : 4); ++item) {
            bluos::ScreenItem entry;
            bluos::ScreenAction action;
            action.kind = bluos::ActionKind::PlayerLink;
            action.uri = QStringLiteral("/Add?section=%1&item=%2").arg(section).arg(item);
            entry.action = action;
            part.items.append(entry);
        }
        menu.sections.append(part);
    }
    core.state().contextMenu = menu;
    core.forget();
    core.send(Command::ChooseTrackMenuItem{3});
    QTRY_VERIFY(!core.fake.player.requests("/Add").isEmpty());
    QCOMPARE(core.fake.player.requests("/Add").first().target, QByteArray("/Add?section=1&item=1"));
    // Past the last entry: nothing.
    core.forget();
    core.send(Command::ChooseTrackMenuItem{6});
    QTest::qWait(150);
    QCOMPARE(core.fake.player.requests("/Add").size(), qsizetype(0));
}

QTEST_GUILESS_MAIN(TestCoreQueueScreen)
#include "tst_corequeuescreen.moc"
