// Opening, refreshing, paging and jumping the Browse page's screens against the fake player:
// the stack after each way of opening, the long list that arrives in parts, stale parts and
// pages dropped, and what a home screen that cannot be read leaves on the empty page.
#include "browse_harness.h"

#include "corvale/browse/list_jumps.h"
#include "corvale/browse/screen_tasks.h"

using namespace browsetest;
using corvale::Command;
using corvale::PageKind;
using corvale::browse::OpenMode;

// QFETCH and addColumn carry values in a QVariant, so each type used as a column has to be known
// to the meta-type system.
Q_DECLARE_METATYPE(corvale::browse::OpenMode)
Q_DECLARE_METATYPE(bluos::Screen)
Q_DECLARE_METATYPE(fakeplayer::Reply)

namespace {

// A stack written as "path" or "path|carried text" entries.
void setStack(corvale::AppState &state, const corvale::PlayerAddress &owner, const QStringList &entries)
{
    state.screenStack.clear();
    // The stack has one owner for all its screens; passing another player's address here is how
    // openModes() sets up foreign screens.
    state.screensPlayer = owner;
    for (const QString &entry : entries) {
        corvale::ShownScreen shown;
        const qsizetype bar = entry.indexOf(u'|');
        shown.path = bar < 0 ? entry : entry.left(bar);
        // Without a bar the carried text stays unset, which is not the same as empty: "/r|" would
        // carry an empty text, "/r" none at all.
        if (bar >= 0)
            shown.carriedText = entry.mid(bar + 1);
        state.pushScreen(std::move(shown));
    }
}

// The inverse of setStack(), so the expected stacks in the table are written in the same notation
// as the ones before.
QStringList stackOf(const corvale::AppState &state)
{
    QStringList entries;
    for (const corvale::ShownScreen &shown : state.screenStack)
        entries.append(shown.carriedText ? shown.path + u'|' + *shown.carriedText : shown.path);
    return entries;
}

// Builds a screen with a single section of blank rows. continuationLink() is tested on the offset,
// the total and the number of rows, so the rows need no content.
bluos::Screen listScreen(std::optional<quint32> offset, std::optional<quint32> total, int rows)
{
    bluos::Screen screen;
    screen.listOffset = offset;
    screen.listTotal = total;
    bluos::ScreenSection section;
    // This tests whether the values are present, not what they are: an offset of 0 makes the
    // section paged too.
    section.paged = offset || total;
    for (int i = 0; i < rows; ++i)
        section.items.append(bluos::ScreenItem{});
    screen.sections.append(section);
    return screen;
}

// A list of `total` rows read `part` at a time from "/ui/Long", whose part at `emptyFrom` and
// beyond comes back without rows.
fakeplayer::Handler longList(int total, int part, int emptyFrom)
{
    // Captures the numbers by value, because the player calls the handler long after longList()
    // has returned.
    return [=](const fakeplayer::Request &request) {
        // The first request has no listContinuation and so starts at row 0.
        const int from = request.query(QStringLiteral("listContinuation")).value_or(QStringLiteral("0")).toInt();
        QByteArray body =
            "<screen><list offset=\"" + QByteArray::number(from) + "\" total=\"" + QByteArray::number(total) + "\">";
        // With 200 rows in parts of 50, a request from 50 gives rows 50 to 99. From emptyFrom on
        // the loop adds nothing, but the offset and the total are still sent, so the list goes on
        // claiming more rows than it delivers.
        for (int i = from; i < std::min(total, from + part) && from < emptyFrom; ++i)
            body += "<item title=\"row " + QByteArray::number(i) + "\"/>";
        return fakeplayer::Reply::xml(body + "</list></screen>\n");
    };
}

} // namespace

// The tests drive openPage(), the LoadMoreRows command and jumpToLetter() against a core with a
// chosen player. Where timing matters, the fake player holds a reply back while the test changes
// the state, and the reply is then released to see whether it still lands. Requests are compared
// as well as screens, since a dropped reply and a request never sent leave the same stack.
class TestBrowseScreens : public QObject {
    Q_OBJECT

private slots:
    void openModes_data();
    void openModes();
    void onlyTheChosenPlayerIsAsked();
    void anotherChoiceDropsTheReply();
    void continuationRule_data();
    void continuationRule();
    void longListArrivesInParts();
    void emptyPartEndsTheList();
    void failedPartEndsTheList();
    void pushWhileAPartIsHeldDropsIt();
    void refreshReadsTheTopAgain();
    void unreadableHomeTellsWhy_data();
    void unreadableHomeTellsWhy();
    void jumpsLandOnlyWhileCurrent();
};

// Each row opens /ui/Home over the stack in "before" and states what stack, page and way back must
// result. The modes differ in what they do with the stack, whether they may bring the user to the
// Browse page, and whether the reply is still wanted when it arrives.
void TestBrowseScreens::openModes_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<bool>("othersScreens"); // the stack before is another player's
    QTest::addColumn<int>("pageBefore"); // PageKind index: 0 Browse, 1 Settings
    QTest::addColumn<bool>("returnArmed"); // the way back to browsing was armed for this stack
    QTest::addColumn<OpenMode>("mode");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("pageAfter");
    QTest::addColumn<bool>("armedAfter");
    // For the home modes: the read began under an earlier page, so the user opened this one since.
    QTest::addColumn<bool>("openedSince");

    const QString home = QStringLiteral("/ui/Home");
    const QStringList ab{QStringLiteral("/a"), QStringLiteral("/b")};
    QTest::newRow("root clears") << ab << false << 1 << false << OpenMode(OpenMode::Root{}) << QStringList{home} << 0
                                 << false << false;
    QTest::newRow("push") << ab << false << 0 << false << OpenMode(OpenMode::Push{}) << QStringList{"/a", "/b", home}
                          << 0 << false << false;
    // The top here carries no text, so it is not a list of results and must stay below the new
    // one.
    QTest::newRow("search result on plain top goes on top")
        << ab << false << 0 << false << OpenMode(OpenMode::SearchResult{QStringLiteral("x")})
        << QStringList{"/a", "/b", home + "|x"} << 0 << false << false;
    // The text carried by the top marks it as results. A new search replaces them, so repeated
    // searches do not pile up.
    QTest::newRow("search result replaces results")
        << QStringList{"/a", "/r|old"} << false << 0 << false << OpenMode(OpenMode::SearchResult{QStringLiteral("new")})
        << QStringList{"/a", home + "|new"} << 0 << false << false;
    QTest::newRow("replace top carries its text")
        << ab << false << 0 << false << OpenMode(OpenMode::ReplaceTop{QStringLiteral("kept")})
        << QStringList{"/a", home + "|kept"} << 0 << false << false;
    // Path and carried text both match the top, so the screen is renewed in place, and the user
    // stays on Settings.
    QTest::newRow("refresh of the top") << QStringList{"/a", home + "|t"} << false << 1 << false
                                        << OpenMode(OpenMode::Refresh{home, QStringLiteral("t")})
                                        << QStringList{"/a", home + "|t"} << 1 << false << false;
    // The top is /b, not the screen the refresh was started for. The reply is read but changes
    // nothing.
    QTest::newRow("refresh after moving on is dropped")
        << ab << false << 0 << false << OpenMode(OpenMode::Refresh{home, std::nullopt}) << ab << 0 << false << false;
    QTest::newRow("refresh keeps an armed way back")
        << QStringList{home} << false << 1 << true << OpenMode(OpenMode::Refresh{home, std::nullopt})
        << QStringList{home} << 1 << true << false;
    // Path and text match, but the screens belong to another player. The new screen becomes the
    // whole stack, because /x must not stay below a screen of the chosen player.
    QTest::newRow("refresh on another player's matching top takes the stack")
        << QStringList{"/x", home} << true << 0 << false << OpenMode(OpenMode::Refresh{home, std::nullopt})
        << QStringList{home} << 0 << false << false;
    // Neither /a nor /b is the home path: some screen of the chosen player on the stack is enough
    // for home to be left out.
    QTest::newRow("home kept when shown")
        << ab << false << 0 << false << OpenMode(OpenMode::Home{}) << ab << 0 << false << false;
    // The stack is kept, yet the page goes from Settings to Browse, and the way back is used up by
    // it.
    QTest::newRow("home brings back browsing through an armed way back")
        << ab << false << 1 << true << OpenMode(OpenMode::Home{}) << ab << 0 << false << false;
    // Same start as the row above, but the quiet mode neither switches the page nor uses up the
    // way back.
    QTest::newRow("quiet home kept when shown, page left")
        << ab << false << 1 << true << OpenMode(OpenMode::HomeQuiet{}) << ab << 1 << true << false;
    // Foreign screens do not count as shown, so home replaces the stack. Nothing was opened since
    // the read began, so the page may switch as well.
    QTest::newRow("home over another player's screens")
        << ab << true << 1 << false << OpenMode(OpenMode::Home{}) << QStringList{home} << 0 << false << false;
    // The screen goes onto the empty stack while Settings stays in view; arming lets a later plain
    // read bring the user to it.
    QTest::newRow("quiet home while elsewhere arms the way back")
        << QStringList{} << false << 1 << false << OpenMode(OpenMode::HomeQuiet{}) << QStringList{home} << 1 << true
        << false;
    QTest::newRow("quiet home while browsing arms nothing")
        << QStringList{} << false << 0 << false << OpenMode(OpenMode::HomeQuiet{}) << QStringList{home} << 0 << false
        << false;
    // The home screen is stored, but the user opened Settings after the read began, and a late
    // reply must not take that page away.
    QTest::newRow("home keeps a page opened since the read began")
        << QStringList{} << false << 1 << false << OpenMode(OpenMode::Home{}) << QStringList{home} << 1 << false
        << true;
    QTest::newRow("home over another player's screens keeps a page opened since")
        << ab << true << 1 << false << OpenMode(OpenMode::Home{}) << QStringList{home} << 1 << false << true;
    // The user is on Browse already, so the newer page serial does not matter and the new home is
    // simply shown.
    QTest::newRow("home while browsing again after a page opened since")
        << ab << true << 0 << false << OpenMode(OpenMode::Home{}) << QStringList{home} << 0 << false << true;
    // The counterpart of the row that goes back to browsing: the one difference is the page opened
    // since, and it keeps both the page and the armed state as they were.
    QTest::newRow("home kept when shown: an armed way back leads nowhere from a page opened since")
        << ab << false << 1 << true << OpenMode(OpenMode::Home{}) << ab << 1 << true << true;
    // Compare with the quiet row that arms: a page the user chose after the read began is not one
    // to be brought back from.
    QTest::newRow("quiet home arms nothing from a page opened since")
        << QStringList{} << false << 1 << false << OpenMode(OpenMode::HomeQuiet{}) << QStringList{home} << 1 << false
        << true;
}

void TestBrowseScreens::openModes()
{
    QFETCH(QStringList, before);
    QFETCH(bool, othersScreens);
    QFETCH(int, pageBefore);
    QFETCH(bool, returnArmed);
    QFETCH(OpenMode, mode);
    QFETCH(QStringList, after);
    QFETCH(int, pageAfter);
    QFETCH(bool, armedAfter);
    QFETCH(bool, openedSince);

    BrowseCore core;
    QVERIFY(core.adopt());
    corvale::AppState &state = core.state();
    const corvale::PlayerAddress other(QHostAddress(QStringLiteral("127.0.0.2")), 11000);
    setStack(state, othersScreens ? other : core.player(), before);
    if (pageBefore == 1)
        state.setPage(PageKind::Settings{core.player()});
    // Filled in after setStack() and setPage(), so it holds the serials as they stand when the
    // screen is opened. An older serial would make the way back look outdated, and the armed rows
    // would fail.
    state.browseReturn = {returnArmed, state.listSerial, core.context->selectionEpoch, state.pageSerial};
    // Taken after the set-up, so that only publishing done by openPage() is counted.
    const int published = core.publisher->page;
    // The page serial the home read began under: the one now, or the one before the page shown.
    const quint64 begun = state.pageSerial - (openedSince ? 1 : 0);
    // The table cannot know the serial, as it exists only once the core runs, so it is put into
    // the mode here. Modes other than the two home ones carry none and are left as they are.
    if (auto *home = std::get_if<OpenMode::Home>(&mode.value))
        home->pageSerial = begun;
    if (auto *quiet = std::get_if<OpenMode::HomeQuiet>(&mode.value))
        quiet->pageSerial = begun;

    QVERIFY(core.run(corvale::browse::openPage(core.context, core.player(), QStringLiteral("/ui/Home"), mode)));
    QCOMPARE(stackOf(state), after);
    QCOMPARE(int(state.page.index()), pageAfter);
    QCOMPARE(state.browseReturn.armed, armedAfter);
    // Holds for the rows that drop the reply too, since their stack already belonged to the chosen
    // player.
    QCOMPARE(state.screensPlayer, std::optional(core.player()));
    // One request in each mode, even where the reply is then dropped: whether a screen is kept is
    // decided after the read, not before it.
    QCOMPARE(core.asked(), QList<QByteArray>{"/ui/Home"});
    // The page is published when the Browse page shows the change.
    QCOMPARE(core.publisher->page > published, pageAfter == 0 && (after != before || pageBefore != 0));
}

void TestBrowseScreens::onlyTheChosenPlayerIsAsked()
{
    BrowseCore core;
    QVERIFY(core.adopt());
    const quint64 shown = core.state().shownScreenIdentity();
    // Nothing listens on this port, and the address differs from the chosen player's.
    const corvale::PlayerAddress other(QHostAddress::LocalHost, fakeplayer::closedPort());
    QVERIFY(core.run(corvale::browse::openPage(core.context, other, QStringLiteral("/ui/Albums"), OpenMode::Root{})));
    // Now the player that was chosen a moment ago is no longer chosen, and asking it must be
    // refused in the same way.
    core.context->selected.reset();
    QVERIFY(core.run(
        corvale::browse::openPage(core.context, core.player(), QStringLiteral("/ui/Albums"), OpenMode::Root{})));
    QVERIFY(core.asked().isEmpty());
    // An equal identity shows that the very same screen is still on top, which a comparison of
    // paths could miss if it had been read again.
    QCOMPARE(core.state().shownScreenIdentity(), shown);
}

void TestBrowseScreens::anotherChoiceDropsTheReply()
{
    BrowseCore core;
    QVERIFY(core.adopt());
    fakeplayer::Reply held = fakeplayer::Reply::xml("<screen><item title=\"late\"/></screen>\n");
    held.hold = true;
    core.fake.player.route("GET", "/ui/Late", held);
    // The task is kept rather than run to its end, because the test has to act while its request
    // is still open.
    auto task = corvale::browse::openPage(core.context, core.player(), QStringLiteral("/ui/Late"), OpenMode::Root{});
    QTRY_COMPARE(core.fake.player.heldCount(), 1);
    // Another choice and back again: the epoch has moved all the same.
    ++core.context->selectionEpoch;
    // Released after the epoch has moved; the other way round the reply could land while the
    // choice still matched.
    core.fake.player.release();
    QVERIFY(core.run(std::move(task)));
    QCOMPARE(core.state().screenStack.size(), 1);
    QCOMPARE(core.topPath(), QStringLiteral("/ui/Home"));
}

// The rule is offset plus rows, compared with the total: a link is due while the sum is below it.
void TestBrowseScreens::continuationRule_data()
{
    QTest::addColumn<bluos::Screen>("screen");
    QTest::addColumn<QString>("link"); // "-": none

    // 0 + 50 = 50, which is below 120, so the next part starts at 50.
    QTest::newRow("50 of 120 from 0") << listScreen(0, 120, 50) << QStringLiteral("/ui/Long?a=1&listContinuation=50");
    QTest::newRow("all 120 of 120") << listScreen(0, 120, 120) << QStringLiteral("-");
    // A total that contradicts the rows received ends the list as well: 120 is not below 50.
    QTest::newRow("total below the rows") << listScreen(0, 50, 120) << QStringLiteral("-");
    // Without rows the sum stays at 0, and a link would ask for the same part over and over.
    QTest::newRow("a total without rows") << listScreen(0, 120, 0) << QStringLiteral("-");
    QTest::newRow("no total") << listScreen(0, std::nullopt, 50) << QStringLiteral("-");
    // A missing offset counts as 0, so 30 rows lead to 30.
    QTest::newRow("from an offset, no offset known")
        << listScreen(std::nullopt, 400, 30) << QStringLiteral("/ui/Long?a=1&listContinuation=30");
    QTest::newRow("from 100 of 400") << listScreen(100, 400, 50) << QStringLiteral("/ui/Long?a=1&listContinuation=150");
    // The sum is 4294967300, past the largest quint32, 4294967295. Wrapped round it would be 4,
    // which is below the total and would start the list over; held at the maximum it equals the
    // total, and there is no link.
    QTest::newRow("the sum saturates") << listScreen(4294967290u, 4294967295u, 10) << QStringLiteral("-");
}

void TestBrowseScreens::continuationRule()
{
    QFETCH(bluos::Screen, screen);
    QFETCH(QString, link);
    // The path given already has a listContinuation. Its value is to be replaced, not joined by a
    // second one, and the other parameter kept.
    QCOMPARE(corvale::browse::continuationLink(screen, QStringLiteral("/ui/Long?a=1&listContinuation=7"))
                 .value_or(QStringLiteral("-")),
             link);
}

void TestBrowseScreens::longListArrivesInParts()
{
    BrowseCore core;
    QVERIFY(core.adopt());
    QVERIFY(core.run(corvale::browse::openPage(core.context, core.player(), QStringLiteral("/ui/Albums?service=Tidal"),
                                               OpenMode::Root{})));
    QCOMPARE(core.topRows(), 50);
    QCOMPARE(core.state().topScreen()->loadedRows, 50u);
    QCOMPARE(core.state().topScreen()->screen.nextLink, QStringLiteral("/ui/Albums?service=Tidal&listContinuation=50"));

    // Two quick requests for more while the first part is on its way: one request.
    core.forget();
    core.send(Command::LoadMoreRows{});
    core.send(Command::LoadMoreRows{});
    QTRY_COMPARE(core.topRows(), 100);
    // The rows are there already; the wait gives a wrongly sent second request time to show up
    // before the requests are compared.
    QTest::qWait(100);
    QCOMPARE(core.asked(), QList<QByteArray>{"/ui/Albums?service=Tidal&listContinuation=50"});
    QCOMPARE(core.state().topScreen()->screen.nextLink,
             QStringLiteral("/ui/Albums?service=Tidal&listContinuation=100"));
    // Neither flag may stay set after the part has landed, or the next LoadMoreRows would be taken
    // for one sent during a running read.
    QVERIFY(!core.state().loadingMoreRows && !core.state().moreRowsWanted);

    core.send(Command::LoadMoreRows{});
    // The last part has just 20 rows, 100 to 119, which brings the sum to the total.
    QTRY_COMPARE(core.topRows(), 120);
    // All 120 are there: the list is complete and asks for nothing more.
    QVERIFY(!core.state().topScreen()->screen.nextLink);
    core.send(Command::LoadMoreRows{});
    QTest::qWait(100);
    // The parts from 50 and from 100, counted since forget(); the command sent with no link left
    // adds none.
    QCOMPARE(core.asked().size(), 2);
    // Later parts are joined to the first section rather than added as sections of their own.
    const auto &rows = core.state().topScreen()->screen.sections.constFirst().items;
    // The album ids in the sample run from 2000 with the row number, so row 50, the first of the
    // second part, is 2050 and the last, row 119, is 2119. A part put in the wrong place or added
    // twice would shift them.
    QCOMPARE(rows.at(50).image, QStringLiteral("/Artwork?service=Tidal&albumid=2050"));
    QCOMPARE(rows.last().image, QStringLiteral("/Artwork?service=Tidal&albumid=2119"));
    // Still the size of one part, for the jump to the list's end.
    QCOMPARE(core.state().topScreen()->loadedRows, 50u);
}

void TestBrowseScreens::emptyPartEndsTheList()
{
    BrowseCore core;
    QVERIFY(core.adopt());
    // A total of 200 is promised, but the part from row 50 on comes back empty.
    core.fake.player.route("GET", "/ui/Long", longList(200, 50, 50));
    QVERIFY(
        core.run(corvale::browse::openPage(core.context, core.player(), QStringLiteral("/ui/Long"), OpenMode::Root{})));
    QCOMPARE(core.topRows(), 50);
    core.send(Command::LoadMoreRows{});
    // The row count cannot show that the answer has arrived, because it stays at 50; the link
    // going away does.
    QTRY_VERIFY(!core.state().topScreen()->screen.nextLink);
    QCOMPARE(core.topRows(), 50);
    core.send(Command::LoadMoreRows{});
    QTest::qWait(100);
    // The third possible request is missing: once the link is gone, LoadMoreRows has nothing to
    // ask for.
    QCOMPARE(core.asked(), (QList<QByteArray>{"/ui/Long", "/ui/Long?listContinuation=50"}));
}

void TestBrowseScreens::failedPartEndsTheList()
{
    BrowseCore core;
    QVERIFY(core.adopt());
    // The first part succeeds and each later one gets a 500, told apart by the presence of
    // listContinuation.
    core.fake.player.route("GET", "/ui/Long", [ok = longList(200, 50, 200)](const fakeplayer::Request &request) {
        return request.query(QStringLiteral("listContinuation")) ? fakeplayer::Reply::text(500, "broken") : ok(request);
    });
    LogLines log;
    QVERIFY(
        core.run(corvale::browse::openPage(core.context, core.player(), QStringLiteral("/ui/Long"), OpenMode::Root{})));
    core.send(Command::LoadMoreRows{});
    QTRY_VERIFY(!core.state().topScreen()->screen.nextLink);
    QCOMPARE(core.topRows(), 50);
    // The log masks the parameter's value, and the failure is logged at debug level: the rows
    // already read stay usable.
    QCOMPARE(log.matching({"DEBUG", "could not read /ui/Long?listContinuation=***, so no more of it: "}).size(), 1);
    QVERIFY(core.publisher->toasts.isEmpty());
}

void TestBrowseScreens::pushWhileAPartIsHeldDropsIt()
{
    BrowseCore core;
    QVERIFY(core.adopt());
    // Holds back the later parts alone; the first must come at once, or openPage() would not
    // finish.
    core.fake.player.route("GET", "/ui/Long", [rows = longList(200, 50, 200)](const fakeplayer::Request &request) {
        fakeplayer::Reply reply = rows(request);
        reply.hold = request.query(QStringLiteral("listContinuation")).has_value();
        return reply;
    });
    QVERIFY(
        core.run(corvale::browse::openPage(core.context, core.player(), QStringLiteral("/ui/Long"), OpenMode::Root{})));
    core.send(Command::LoadMoreRows{});
    // The request has to be with the player before the next command is sent, otherwise that
    // command would not meet a running read.
    QTRY_COMPARE(core.fake.player.heldCount(), 1);
    // Asked for again while the first part is held, then another screen goes on top.
    core.send(Command::LoadMoreRows{});
    // The second command sends nothing; it is remembered in this flag until the running read ends.
    QTRY_VERIFY(core.state().moreRowsWanted);
    QVERIFY(core.run(
        corvale::browse::openPage(core.context, core.player(), QStringLiteral("/ui/Albums"), OpenMode::Push{})));
    // Clears the requests for both lists so far, so that what follows the release stands alone.
    core.forget();
    core.fake.player.release();
    // The held part lands on neither screen; the part wanted meanwhile is asked for the new top.
    QTRY_COMPARE(core.asked(), QList<QByteArray>{"/ui/Albums?listContinuation=50"});
    // The 50 rows of the new top and the 50 of its next part.
    QTRY_COMPARE(core.topRows(), 100);
    // The first list below is as it was when it was covered: the held part must not reach it there
    // either.
    QCOMPARE(core.state().screenStack.constFirst().screen.sections.constFirst().items.size(), 50);
}

// Results that follow the player's state are read again, with their search text, once a status
// answer changes the state; an answer that leaves it alone reads nothing.
void TestBrowseScreens::refreshReadsTheTopAgain()
{
    BrowseCore core;
    QByteArray results = fakeplayer::FakePlayer::sample(QStringLiteral("SearchResults.xml"));
    // Makes the sample follow the player's state and records that it was read while the state was
    // pause. A status with another value for that key is what makes it outdated.
    results.replace("<search ", "<refreshOnStatusChange key=\"state\" value=\"pause\"/><search ");
    core.fake.player.route("GET", "/ui/Search", fakeplayer::Reply::xml(results));
    QVERIFY(core.adopt());
    QVERIFY(
        core.run(corvale::browse::openPage(core.context, core.player(), QStringLiteral("/ui/Home"), OpenMode::Root{})));
    // Home carries no text, so the results go on top of it and the stack has two screens.
    QVERIFY(core.run(corvale::browse::openPage(core.context, core.player(),
                                               QStringLiteral("/ui/Search?service=Tidal&expr=so"),
                                               OpenMode::SearchResult{QStringLiteral("so")})));
    const quint64 identity = core.state().shownScreenIdentity();
    core.forget();
    // The etag and the seconds change while the state stays at pause, so the core gets a new
    // answer that does not concern this screen.
    core.fake.player.setStatus(
        statusXml(QStringLiteral("b"), QStringLiteral("pause"), QStringLiteral("1"), QStringLiteral("<secs>5</secs>")),
        "b");
    // Without waiting for this etag, the empty list of requests could just mean that the status
    // had not arrived.
    QTRY_COMPARE(core.record(core.player())->lastStatus->etag, QStringLiteral("b"));
    QTest::qWait(100);
    QCOMPARE(core.asked(), QList<QByteArray>{});

    // The state now differs from the recorded pause, and the results are read again at their full
    // address.
    core.fake.player.setStatus(statusXml(QStringLiteral("c"), QStringLiteral("play")), "c");
    QTRY_COMPARE(core.asked(), QList<QByteArray>{"/ui/Search?service=Tidal&expr=so"});
    // The request is seen by the player before its reply has been put on the stack, so the refresh
    // must end before the stack is looked at.
    QTRY_VERIFY(!core.context->pageRefreshRunning);
    QCOMPARE(core.state().screenStack.size(), 2);
    QCOMPARE(core.state().topScreen()->carriedText, QStringLiteral("so"));
    // The path and text are the same as before, so the identity is what proves that the screen was
    // replaced.
    QVERIFY(core.state().shownScreenIdentity() != identity);
}

void TestBrowseScreens::unreadableHomeTellsWhy_data()
{
    QTest::addColumn<fakeplayer::Reply>("reply");
    QTest::addColumn<int>("status");

    QTest::newRow("error status") << fakeplayer::Reply::text(503, "busy") << corvale::screensMissing;
    // Well-formed XML with a good status, but not a screen. It counts as missing, just like an
    // error status.
    QTest::newRow("not a screen") << fakeplayer::Reply::xml("<status><state>play</state></status>\n")
                                  << corvale::screensMissing;
    fakeplayer::Reply reset;
    reset.reset = true;
    QTest::newRow("connection reset") << reset << corvale::screensTooLate;
}

void TestBrowseScreens::unreadableHomeTellsWhy()
{
    QFETCH(fakeplayer::Reply, reply);
    QFETCH(int, status);
    BrowseCore core;
    QVERIFY(core.adopt());
    LogLines log;
    core.fake.player.route("GET", "/ui/Home", reply);
    // The home screen was not read yet.
    core.state().screenStack.clear();
    const int nav = core.publisher->nav;
    QVERIFY(
        core.run(corvale::browse::openPage(core.context, core.player(), QStringLiteral("/ui/Home"), OpenMode::Home{})));
    // The player is recorded although the read failed, which ties the status to the player it
    // describes.
    QCOMPARE(core.state().navPlayer, std::optional(core.player()));
    QCOMPARE(core.state().screensStatus, status);
    QVERIFY(core.state().screenStack.isEmpty());
    QVERIFY(core.publisher->nav > nav);
    QCOMPARE(log.matching({"WARN", "could not read /ui/Home: ", "id=" + core.fake.text()}).size(), 1);
    // Another mode only logs.
    core.state().navPlayer.reset();
    QVERIFY(
        core.run(corvale::browse::openPage(core.context, core.player(), QStringLiteral("/ui/Home"), OpenMode::Push{})));
    // The failed push leaves the field empty, so it does not claim an outcome for the home screen.
    QVERIFY(!core.state().navPlayer);
}

void TestBrowseScreens::jumpsLandOnlyWhileCurrent()
{
    BrowseCore core;
    QVERIFY(core.adopt());
    QVERIFY(core.run(
        corvale::browse::openPage(core.context, core.player(), QStringLiteral("/ui/Albums"), OpenMode::Root{})));
    corvale::AppState &state = core.state();
    // Differs from the current request below in nothing but the jump serial, so the serial alone
    // must decide which of them lands.
    const corvale::JumpRequest stale{QStringLiteral("/ui/Albums"), state.listSerial, core.player(), 100,
                                     state.jumpSerial};
    ++state.jumpSerial; // a newer jump was sent meanwhile
    const corvale::JumpRequest current{QStringLiteral("/ui/Albums"), state.listSerial, core.player(), 100,
                                       state.jumpSerial};
    auto client = corvale::playerClient(*core.context, core.player());
    QVERIFY(client);

    QVERIFY(core.run(corvale::browse::jumpToLetter(core.context, *client, stale, false)));
    // The stale jump did read its part, as the requests further down show, but the list still has
    // its first 50 rows.
    QCOMPARE(core.topRows(), 50);
    QVERIFY(core.publisher->scrolls.isEmpty());

    QVERIFY(core.run(corvale::browse::jumpToLetter(core.context, *client, current, false)));
    // The list is replaced by the part from row 100, and 120 rows in all leave 20 of them.
    QCOMPARE(core.topRows(), 20);
    QCOMPARE(state.topScreen()->screen.listOffset, 100u);
    QCOMPARE(state.topScreen()->screen.sections.constFirst().items.constFirst().image,
             QStringLiteral("/Artwork?service=Tidal&albumid=2100"));
    QCOMPARE(core.publisher->scrolls.value(0), 0);
    // The list shown from row 100 reads the part above at once and puts it before the rows; the
    // window keeps row 100 at the top itself, so no scroll is sent for it.
    QTRY_COMPARE(core.topRows(), 70);
    // The 50 rows read from above move the list's start from 100 to 50, and 50 + 20 gives the 70
    // rows.
    QCOMPARE(state.topScreen()->screen.listOffset, 50u);
    QCOMPARE(core.publisher->scrolls, (QList<int>{0}));
    // Row 100 of the whole list is now at position 50 of the loaded rows, because 50 rows were put
    // before it.
    QCOMPARE(state.firstShownRow, quint64(50));
    // Skips the request that opened the list. The first one from row 100 is the stale jump's, the
    // second the current one's.
    QCOMPARE(core.asked().mid(1),
             (QList<QByteArray>{"/ui/Albums?listContinuation=100", "/ui/Albums?listContinuation=100",
                                "/ui/Albums?listContinuation=50"}));

    // To the end: the jump serial of the window moves instead of a scroll, and nothing above is read.
    const corvale::JumpRequest end{QStringLiteral("/ui/Albums"), state.listSerial, core.player(), 70, state.jumpSerial};
    // With 120 rows in parts of 50, the last full part starts at row 70, so the end is reached
    // with 50 rows instead of a short rest.
    QVERIFY(core.run(corvale::browse::jumpToLetter(core.context, *client, end, true)));
    QCOMPARE(core.topRows(), 50);
    QCOMPARE(core.publisher->jumpSerials, 1);
    // Leaves time for a read of the rows above, which the earlier jump caused and this one must
    // not.
    QTest::qWait(100);
    QCOMPARE(core.publisher->scrolls, (QList<int>{0}));
    // The opening, the two jumps to row 100, the part above it, and the jump to the end.
    QCOMPARE(core.asked().size(), 5);
}

QTEST_GUILESS_MAIN(TestBrowseScreens)
#include "tst_browse_screens.moc"
