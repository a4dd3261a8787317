// The sources, menus and input choice against the fake player: what the configuration leaves
// in the state and which home screen it opens, the three context menus, and a press on an
// entry of the shown screen (a service chip, an input that asks first, any other entry).
#include "browse_harness.h"

#include "corvale/browse/menu_tasks.h"
#include "corvale/browse/screen_tasks.h"

using namespace browsetest;
using corvale::Command;
using corvale::PageKind;
using corvale::browse::OpenMode;

Q_DECLARE_METATYPE(fakeplayer::Reply)

namespace {

// Dereferences what playerClient() returns without a check, so it needs a player the context has a
// client for. The tests here call it after adopt() has succeeded, with the chosen player.
bluos::PlayerClient clientOf(BrowseCore &core)
{
    return *corvale::playerClient(*core.context, core.player());
}

// Reads the sources again as the loop would for a newer read, with the home screen not shown.
bool readSourcesAgain(BrowseCore &core, bool changed = false)
{
    // With a screen of this player still on the stack, the read would count home as shown and
    // leave it alone. An empty stack makes it open the home screen, which puts one more request in
    // asked().
    core.state().screenStack.clear();
    // The increment comes first, so the state and the task hold the same number and the read
    // counts as the newest one.
    const quint64 generation = ++core.state().sourcesGeneration;
    return core.run(corvale::browse::readSources(core.context, clientOf(core), core.player(),
                                                 core.context->selectionEpoch, generation, changed));
}

} // namespace

// Each test builds its own BrowseCore, lets adopt() choose the fake player, runs one or more tasks
// to their end, and then compares three things: the state, the requests the player got, and what
// the publisher was told. Slots ending in _data supply the rows for the slot of the same name,
// which runs once for each row.
class TestBrowseMenus : public QObject {
    Q_OBJECT

private slots:
    void choosingAPlayerReadsItsSources();
    void configurations_data();
    void configurations();
    void unreadableConfiguration_data();
    void unreadableConfiguration();
    void quietHomeLeavesThePage();
    void rowAndQueueMenus();
    void nowPlayingMenuShowsTechnicalInfo_data();
    void nowPlayingMenuShowsTechnicalInfo();
    void chooseInput_data();
    void chooseInput();
    void inputSwitchAsksWhilePlaying();
    void chooseInputOnAnotherPlayersScreen();
};

// Runs no task of its own: what it checks is what adopt() leaves behind once the player is chosen.
void TestBrowseMenus::choosingAPlayerReadsItsSources()
{
    BrowseCore core;
    QVERIFY(core.adopt());
    const corvale::AppState &state = core.state();
    QCOMPARE(state.configPlayer, std::optional(core.player()));
    QCOMPARE(state.navPlayer, std::optional(core.player()));
    // The order counts as well as the content, since the first entry is the one whose screen opens
    // as home.
    QCOMPARE(state.browseEntries, (QList<corvale::NavEntry>{{"home", "/ui/Home"}, {"search", "/ui/Search?playnow=1"}}));
    QCOMPARE(state.searchUrl, QStringLiteral("/ui/Search?playnow=1"));
    QCOMPARE(state.queueUrl, QStringLiteral("/ui/Queue"));
    QCOMPARE(state.queueMenuUrl, QStringLiteral("/ui/ContextMenu"));
    QCOMPARE(state.nowPlayingMenuUrl, QStringLiteral("/ui/ContextMenu"));
    QVERIFY(state.sourcesScreen);
    QCOMPARE(state.sourcesScreen->sections.size(), 2);
    // A good read ends with this status. The failing rows of unreadableConfiguration() end with
    // screensMissing or screensTooLate instead.
    QCOMPARE(state.screensStatus, corvale::screensNoAnswer);
    // Empty after a good read. After a failed one it holds the generation of that read, as
    // unreadableConfiguration() checks.
    QVERIFY(!state.navSourcesGeneration);
    QCOMPARE(core.topPath(), QStringLiteral("/ui/Home"));
    QVERIFY(state.page.is<PageKind::Browse>());
    QVERIFY(core.publisher->nav > 0);
}

// The items go inside a Configuration element. The asked column lists the requests in order, and
// its last one doubles as the path expected on top of the stack, so a row must end with its home
// screen.
void TestBrowseMenus::configurations_data()
{
    QTest::addColumn<QByteArray>("items");
    QTest::addColumn<QList<QByteArray>>("asked");
    QTest::addColumn<int>("entries");
    QTest::addColumn<QString>("queueMenu"); // "-": none

    // The sources come from the fixed path when the configuration names none, and the single home
    // item gives both the one entry and the screen opened last.
    QTest::newRow("no sources item reads /ui/Sources")
        << QByteArray("<item id=\"home\" URI=\"/ui/Albums\"/>")
        << QList<QByteArray>{"/ui/Configuration", "/ui/Sources", "/ui/Albums"} << 1 << QStringLiteral("-");
    // The sources item's own address, /ui/Home, is read for the sources, yet the screen opened as
    // home is the fixed /ui/Sources. The spelling "favorites" makes no navigation entry, which is
    // why the count is 0, unlike "favourites" in the next row.
    QTest::newRow("no navigation items: home is the sources")
        << QByteArray("<item id=\"sources\" URI=\"/ui/Home\"/><item id=\"favorites\" URI=\"/ui/Albums\"/>")
        << QList<QByteArray>{"/ui/Configuration", "/ui/Home", "/ui/Sources"} << 0 << QStringLiteral("-");
    // The entry listed first is opened, not the one whose id is home, so /ui/Albums is asked last.
    // The first queueItemContextMenu has an empty address and still wins over /ui/Other: the menu
    // address is present but empty, which differs from the "-" of an absent one.
    QTest::newRow("favourites is a navigation entry, the first of each id counts")
        << QByteArray("<item id=\"favourites\" URI=\"/ui/Albums\"/><item id=\"queueItemContextMenu\" URI=\"\"/>"
                      "<item id=\"queueItemContextMenu\" URI=\"/ui/Other\"/><item id=\"home\" URI=\"/ui/Home\"/>")
        << QList<QByteArray>{"/ui/Configuration", "/ui/Sources", "/ui/Albums"} << 2 << QString();
}

void TestBrowseMenus::configurations()
{
    QFETCH(QByteArray, items);
    QFETCH(QList<QByteArray>, asked);
    QFETCH(int, entries);
    QFETCH(QString, queueMenu);
    BrowseCore core;
    QVERIFY(core.adopt());
    // The route is replaced after adopt(), so the choice itself still works with the ordinary
    // configuration and the second read alone meets the items of the row.
    core.fake.player.route("GET", "/ui/Configuration",
                           fakeplayer::Reply::xml("<Configuration>" + items + "</Configuration>\n"));
    QVERIFY(readSourcesAgain(core));
    // No forget() is needed before this: the list starts empty after adopt(), so it holds just the
    // requests of the second read.
    QCOMPARE(core.asked(), asked);
    QCOMPARE(core.state().browseEntries.size(), entries);
    // Keeps an absent address apart from an empty one: absent turns into "-", empty stays an empty
    // string.
    QCOMPARE(core.state().queueMenuUrl.value_or(QStringLiteral("-")), queueMenu);
    QCOMPARE(core.topPath(), QString::fromUtf8(asked.last()));
}

// Two kinds of failure are told apart. A reply that arrived but is of no use gives screensMissing,
// and a connection that ended without a reply gives screensTooLate.
void TestBrowseMenus::unreadableConfiguration_data()
{
    QTest::addColumn<fakeplayer::Reply>("reply");
    QTest::addColumn<int>("status");

    QTest::newRow("error status") << fakeplayer::Reply::text(500, "oops") << corvale::screensMissing;
    // The item element is never closed, so this arrives with a good status and fails in the
    // parsing.
    QTest::newRow("unreadable") << fakeplayer::Reply::xml("<Configuration><item id=\"home\">\n")
                                << corvale::screensMissing;
    fakeplayer::Reply reset;
    reset.reset = true;
    // The player answers its polls, so an empty reply is one that was too slow or broken.
    QTest::newRow("no reply from an answering player") << reset << corvale::screensTooLate;
}

void TestBrowseMenus::unreadableConfiguration()
{
    QFETCH(fakeplayer::Reply, reply);
    QFETCH(int, status);
    BrowseCore core;
    QVERIFY(core.adopt());
    LogLines log;
    core.fake.player.route("GET", "/ui/Configuration", reply);
    // The run succeeds although the configuration cannot be read: the task handles the failure
    // itself, and the outcome shows in the state and the log.
    QVERIFY(readSourcesAgain(core));
    // Nothing more is read (a reset connection may be tried once more by the network stack).
    QVERIFY(!core.asked().isEmpty());
    // Had the read gone on to the sources or a home screen, another path would turn up here.
    for (const QByteArray &target : core.asked())
        QCOMPARE(target, QByteArray("/ui/Configuration"));
    QCOMPARE(core.state().screensStatus, status);
    // The failed read is recorded under its own generation, which readSourcesAgain() has just
    // moved on.
    QCOMPARE(core.state().navSourcesGeneration, std::optional(core.state().sourcesGeneration));
    // Exactly one warning is expected, even if the request was tried twice, and it names the
    // player.
    QCOMPARE(log.matching({"WARN", "could not read its configuration: ", "id=" + core.fake.text()}).size(), 1);
}

void TestBrowseMenus::quietHomeLeavesThePage()
{
    BrowseCore core;
    QVERIFY(core.adopt());
    // Help stands for any page other than Browse. The quiet opening must put the home screen on
    // the stack without taking the user away from it.
    core.state().setPage(PageKind::Help{});
    // Passing true for the changed argument makes this the quiet read; the plain one further down
    // passes false and may switch the page.
    QVERIFY(readSourcesAgain(core, true));
    QCOMPARE(core.topPath(), QStringLiteral("/ui/Home"));
    QVERIFY(core.state().page.is<PageKind::Help>());
    QVERIFY(core.state().browseReturn.armed);
    // The next plain read, with nothing moved since, brings the user back to the screen.
    core.forget();
    // Calls readSources() directly because readSourcesAgain() would clear the stack, and the armed
    // way back leads to the home screen that is on it.
    QVERIFY(
        core.run(corvale::browse::readSources(core.context, clientOf(core), core.player(), core.context->selectionEpoch,
                                              ++core.state().sourcesGeneration, false)));
    QVERIFY(core.state().page.is<PageKind::Browse>());
    QVERIFY(!core.state().browseReturn.armed);
    // /ui/Home is missing from the list because it is on the stack already: the read switches the
    // page back without fetching the screen again.
    QCOMPARE(core.asked(), (QList<QByteArray>{"/ui/Configuration", "/ui/Sources"}));
}

void TestBrowseMenus::rowAndQueueMenus()
{
    BrowseCore core;
    QVERIFY(core.adopt());
    // The selection does not change during the test, so one epoch is valid for the four menu
    // calls.
    const quint64 epoch = core.context->selectionEpoch;
    QVERIFY(core.run(corvale::browse::rowMenu(core.context, clientOf(core), QStringLiteral("/ui/ContextMenu?albumid=1"),
                                              core.player(), epoch)));
    QVERIFY(core.state().contextMenu);
    QVERIFY(core.state().contextMenu->isContextMenu);
    QCOMPARE(core.state().contextMenu->sections.first().items.size(), 4);
    // The menu is stored with the player it came from, so that it can be told from a menu of
    // another player.
    QCOMPARE(core.state().menuPlayer, std::optional(core.player()));
    QCOMPARE(core.publisher->menus, 1);

    QVERIFY(core.run(corvale::browse::queueItemMenu(core.context, clientOf(core), QStringLiteral("/ui/ContextMenu"), 7,
                                                    core.player(), epoch)));
    // The queue item's id is added to the menu address as a query: /ui/ContextMenu with 7 becomes
    // /ui/ContextMenu?id=7.
    QCOMPARE(core.asked().last(), QByteArray("/ui/ContextMenu?id=7"));
    QCOMPARE(core.publisher->menus, 2);

    // Menus that cannot be read.
    QVERIFY(core.run(
        corvale::browse::rowMenu(core.context, clientOf(core), QStringLiteral("/ui/NoMenu"), core.player(), epoch)));
    QVERIFY(core.run(corvale::browse::queueItemMenu(core.context, clientOf(core), QStringLiteral("/ui/NoMenu"), 3,
                                                    core.player(), epoch)));
    // The two tasks word the failure differently, so the order of the toasts also shows which call
    // produced which.
    QCOMPARE(core.publisher->toasts,
             (QStringList{"The player offers nothing for that", "The player offers nothing for that track"}));
    // Still 2 from the two menus that were read: a menu that cannot be read is not published.
    QCOMPARE(core.publisher->menus, 2);
}

void TestBrowseMenus::nowPlayingMenuShowsTechnicalInfo_data()
{
    QTest::addColumn<QByteArray>("menu"); // empty: the sample menu; "404": none at all
    QTest::addColumn<QStringList>("toasts");
    QTest::addColumn<bool>("details");
    const QStringList nothing{"The player offers nothing about this track"};

    QTest::newRow("the sample's entry") << QByteArray() << QStringList{} << true;
    // The first section has an entry of another result type, which must be passed over, and the
    // search must go on into the second section instead of stopping after the first.
    QTest::newRow("found in the second section")
        << QByteArray("<contextMenu><list><item title=\"a\"><action URI=\"/x\" resultType=\"Info\"/></item></list>"
                      "<list><item title=\"b\"><action type=\"browse\" resultType=\"BriefInfo\" URI=\"/ui/BriefInfo\"/>"
                      "</item></list></contextMenu>\n")
        << QStringList{} << true;
    // The menu itself is readable here but lacks the entry, and the user gets the same words as
    // for a menu that could not be read.
    QTest::newRow("no such entry") << QByteArray("<contextMenu><item title=\"a\"/></contextMenu>\n")
                                   << QStringList{"The player offers nothing about this track"} << false;
    QTest::newRow("unreadable menu") << QByteArray("<contextMenu>") << nothing << false;
    QTest::newRow("no menu on the player") << QByteArray("404") << nothing << false;
}

void TestBrowseMenus::nowPlayingMenuShowsTechnicalInfo()
{
    QFETCH(QByteArray, menu);
    QFETCH(QStringList, toasts);
    QFETCH(bool, details);
    BrowseCore core;
    QVERIFY(core.adopt());
    // The table has one row, which is the one line expected on the details page.
    core.fake.player.route("GET", "/ui/BriefInfo",
                           fakeplayer::Reply::html(200, "<table><tr><td>Format</td><td>FLAC</td></tr></table>\n"));
    if (menu == "404")
        core.fake.player.route("GET", "/ui/ContextMenu", fakeplayer::Reply::html(404, "<h1>Not Found</h1>"));
    else if (!menu.isEmpty())
        core.fake.player.route("GET", "/ui/ContextMenu", fakeplayer::Reply::xml(menu));
    // The page shown when the menu is asked for is what the details page records as its origin.
    core.state().setPage(PageKind::NowPlaying{});
    QVERIFY(core.run(corvale::browse::nowPlayingMenu(core.context, clientOf(core), QStringLiteral("/ui/ContextMenu"),
                                                     core.player())));
    QCOMPARE(core.publisher->toasts, toasts);
    // Null when the page is of another kind, so the same lookup serves the rows where no details
    // open.
    const auto *shown = core.state().page.as<PageKind::Details>();
    QCOMPARE(shown != nullptr, details);
    if (shown) {
        QCOMPARE(shown->openedFrom, PageKind::Details::OpenedFrom::NowPlaying);
        QCOMPARE(shown->lines.size(), 1);
    }
}

// The row number counts through the whole screen across its sections, starting at 0. The stack
// column tells the outcomes apart: a pushed screen, a replaced one, or none.
void TestBrowseMenus::chooseInput_data()
{
    QTest::addColumn<QString>("top");
    QTest::addColumn<quint64>("row");
    QTest::addColumn<QList<QByteArray>>("asked");
    QTest::addColumn<QStringList>("stack");

    const QString home = QStringLiteral("/ui/Home");
    // Home shows its recent tiles first, then the search item, the service chips and the list.
    QTest::newRow("a tile") << home << quint64(0) << QList<QByteArray>{"/ui/Albums?service=Tidal&artist=Miles%20Davis"}
                            << QStringList{home, "/ui/Albums?service=Tidal&artist=Miles%20Davis"};
    // The action's screen is pushed, so home stays below it. The next row differs: the chip there
    // replaces the screen it was pressed on, and one entry remains.
    QTest::newRow("a chip without a service key runs its action")
        << home << quint64(4) << QList<QByteArray>{"/ui/Home?service=Tidal"}
        << QStringList{home, "/ui/Home?service=Tidal"};
    QTest::newRow("a chip naming a service reopens the screen for it")
        << home << quint64(5) << QList<QByteArray>{"/ui/Home?service=RadioParadise"}
        << QStringList{"/ui/Home?service=RadioParadise"};
    // Home has ten entries, 0 to 9, so 10 is the first number out of range. It is ignored: no
    // request and no change to the stack.
    QTest::newRow("past the last entry") << home << quint64(10) << QList<QByteArray>{} << QStringList{home};
    // Switching an input is a play command, not a screen, so the stack keeps the two screens it
    // had.
    QTest::newRow("an input while paused switches at once")
        << QStringLiteral("/ui/Sources") << quint64(2) << QList<QByteArray>{"/Play?url=Capture%3Aspdif"}
        << QStringList{home, "/ui/Sources"};
}

void TestBrowseMenus::chooseInput()
{
    QFETCH(QString, top);
    QFETCH(quint64, row);
    QFETCH(QList<QByteArray>, asked);
    QFETCH(QStringList, stack);
    BrowseCore core;
    QVERIFY(core.adopt());
    // adopt() has already opened home. Any other screen is pushed on it, which is why the expected
    // stack for /ui/Sources starts with home.
    if (top != u"/ui/Home") {
        QVERIFY(core.run(corvale::browse::openPage(core.context, core.player(), top, OpenMode::Push{})));
        // Drops the request that opened the screen, so that asked() shows what the press caused.
        core.forget();
    }
    QVERIFY(core.run(corvale::browse::chooseInput(core.context, row)));
    QCOMPARE(core.asked(), asked);
    QStringList paths;
    for (const corvale::ShownScreen &shown : core.state().screenStack)
        paths << shown.path;
    QCOMPARE(paths, stack);
    // No row here may ask first; the question belongs to a playing player and is covered by
    // inputSwitchAsksWhilePlaying().
    QVERIFY(core.publisher->switchInputs.isEmpty());
}

void TestBrowseMenus::inputSwitchAsksWhilePlaying()
{
    BrowseCore core;
    QVERIFY(core.adopt());
    core.fake.player.setStatus(statusXml(QStringLiteral("p"), QStringLiteral("play")), "p");
    // The new status arrives with a later poll. Pressing before the core has seen it would find
    // the player paused, and the input would switch at once.
    QTRY_COMPARE(core.record(core.player())->lastStatus->state, QStringLiteral("play"));
    QVERIFY(core.run(
        corvale::browse::openPage(core.context, core.player(), QStringLiteral("/ui/Sources"), OpenMode::Push{})));
    core.forget();
    // The same entry as in the paused row of chooseInput_data(), so the state of the player is the
    // one difference.
    QVERIFY(core.run(corvale::browse::chooseInput(core.context, 2)));
    QCOMPARE(core.publisher->switchInputs, QStringList{"Optical"});
    // Until the question is answered, the player must not get the play command.
    QVERIFY(core.asked().isEmpty());
    // Confirmed, it runs.
    core.send(Command::AnswerConfirmation{true});
    // The answer goes in as a command and is handled by the event loop, so the request shows up a
    // little later.
    QTRY_COMPARE(core.asked(), QList<QByteArray>{"/Play?url=Capture%3Aspdif"});
}

void TestBrowseMenus::chooseInputOnAnotherPlayersScreen()
{
    BrowseCore core;
    QVERIFY(core.adopt());
    // Changes just the owner of the shown screens; the chosen player stays the same, which is the
    // mismatch the press must notice.
    core.state().screensPlayer = corvale::PlayerAddress(QHostAddress(QStringLiteral("127.0.0.2")), 11000);
    // Entry 0 is a tile that would otherwise open its albums, so an empty asked() means the press
    // was refused and not merely without effect.
    QVERIFY(core.run(corvale::browse::chooseInput(core.context, 0)));
    QCOMPARE(core.publisher->toasts, QStringList{"That screen is another player's"});
    QVERIFY(core.asked().isEmpty());
}

// Gives the tests an event loop without a GUI, which the network replies and the QTRY checks need.
QTEST_GUILESS_MAIN(TestBrowseMenus)
#include "tst_browse_menus.moc"
