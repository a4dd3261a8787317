// The page arms through the command loop, with fake players on loopback answering /Status with
// real XML: navigation, presses on screens, menus and questions, the input-switch confirmation,
// settings rows and links, player forms, alarms and the list jumps. What the tasks the arms
// start did shows as the requests the fakes received, the links handed to the browser, and
// the state they left.
#include "harness.h"

#include "bluos/documents/settings.h"
#include "corvale/artwork/artwork_memory.h"
#include "corvale/artwork/prefetch_view.h"
#include "corvale/browse/list_jumps.h"
#include "corvale/browse/menus.h"
#include "corvale/browse/navigation.h"
#include "corvale/core/lane.h"
#include "corvale/core/signal.h"
#include "corvale/core/user_reads.h"
#include "corvale/settings/alarm_commands.h"
#include "corvale/settings/settings_pages.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSignalSpy>

#include <qcoro/qcorotimer.h>

using namespace coretest;
using namespace Qt::StringLiterals;
using corvale::AppState;
using corvale::Command;
using corvale::PageKind;
using corvale::PlayerAddress;

namespace {

QCoro::Task<void> launchThatHangs(std::shared_ptr<corvale::Signal> release)
{
    co_await corvale::waitFor(release, std::nullopt);
}

QCoro::Task<void> launchThatTakes(std::chrono::milliseconds time)
{
    co_await QCoro::sleepFor(time);
}

bluos::ScreenAction action(const QString &uri, bluos::ActionKind kind = bluos::ActionKind::Browse)
{
    bluos::ScreenAction a;
    a.uri = uri;
    a.kind = kind;
    return a;
}

bluos::ScreenItem item(const QString &title, std::optional<bluos::ScreenAction> act = std::nullopt)
{
    bluos::ScreenItem i;
    i.title = title;
    i.action = std::move(act);
    return i;
}

bluos::ScreenButton button(const QString &text, std::optional<bluos::ScreenAction> act = std::nullopt)
{
    bluos::ScreenButton b;
    b.text = text;
    b.action = std::move(act);
    return b;
}

bluos::FormField field(const QString &name, bluos::FormField::Kind kind = bluos::FormField::Kind::Text,
                       const QStringList &options = {})
{
    bluos::FormField f;
    f.name = name;
    f.kind = kind;
    if (kind == bluos::FormField::Kind::Checkbox)
        f.value = QStringLiteral("on");
    for (const QString &value : options) {
        bluos::FormOption option;
        option.value = value;
        f.options.append(option);
    }
    return f;
}

bluos::Settings settingsDocument(const QString &xml)
{
    auto read = bluos::readSettingsDocument(xml.toUtf8(), QStringLiteral("http://127.0.0.1"));
    if (!read)
        qFatal("fixture settings do not read");
    return read.value();
}

// How long a test waits for what it expects to happen, on a machine loaded with other work; a
// test that passes waits only as long as that takes.
constexpr int patience = 20000;

// Waits until the core has started exactly `expected`, and names what it started when it has not.
#define QTRY_STARTED(core, expected)                                                                                   \
    QTRY_VERIFY2_WITH_TIMEOUT((core).started == (expected), qPrintable((core).started.join(QStringLiteral(" | "))),    \
                              patience)

// A screen the fake serves where a test needs one beyond the samples.
const QByteArray smallScreen = "<screen id=\"s\"><list><item title=\"One\"/><item title=\"Two\"/></list></screen>\n";

// A fake player that serves the sample documents (configuration, screens, settings, alarms and
// the web pages) under its own name, pausing until a test says otherwise.
struct PageFake : Fake {
    explicit PageFake(const QString &name = QStringLiteral("Kitchen"),
                      const QString &mac = QStringLiteral("90:56:82:4B:11:07"))
        : Fake(name, mac)
    {
        player.serveSamples();
        // The samples' status and sync status name followers on other networks: keep these.
        player.route("GET", "/SyncStatus", fakeplayer::Reply::xml(syncStatusXml(QStringLiteral("1"), name, mac)));
        player.setStatus(statusXml(QStringLiteral("a"), QStringLiteral("pause")), "a");
        for (const char *path : {"/ui/TuneIn", "/ui/Radio", "/ui/menu", "/ui/Songs"})
            player.route("GET", path, fakeplayer::Reply::xml(smallScreen));
    }
};

// A core on the real tasks whose record, `started`, is what they did outside the core: every
// request a watched fake received (but the polls and the queue reads that follow them), as
// "GET /target" (a POST with its body), and every link handed to the browser, as
// "openInBrowser link", in the order they came.
struct PagesCore : Core {
    QStringList started;
    std::shared_ptr<corvale::Signal> hang = std::make_shared<corvale::Signal>();
    std::optional<std::chrono::milliseconds> launchTime; // none: the launch hangs

    explicit PagesCore(corvale::CoreTimings timings = fastTimings()) : Core(timings)
    {
        context->hooks.openInBrowser = [this](corvale::AppContextPtr, QString link) -> QCoro::Task<void> {
            started.append(QStringLiteral("openInBrowser ") + link);
            return launchTime ? launchThatTakes(*launchTime) : launchThatHangs(hang);
        };
    }
    ~PagesCore() { hang->raise(); }

    AppState &state() const { return context->state; }

    // Writes down what `fake` receives; `label` goes before its lines.
    void watch(const Fake &fake, const QString &label = QString())
    {
        QObject::connect(&fake.player, &fakeplayer::FakePlayer::requestReceived, &coreContext,
                         [this, label](const fakeplayer::Request &request) {
                             static const QList<QByteArray> polls{"/Status", "/SyncStatus", "/Playlist", "/ui/Queue"};
                             if (polls.contains(request.path))
                                 return;
                             QString line = label + QString::fromLatin1(request.method + ' ' + request.target);
                             if (!request.body.isEmpty())
                                 line += u' ' + QString::fromUtf8(request.body);
                             started.append(line);
                         });
    }

    // Once every change sent so far to the player has been carried out (its lane has let every
    // turn taken before this one go), with the loop flushed before and after.
    void laneDone(const PlayerAddress &player)
    {
        flush();
        corvale::PlayerRecord *found = record(player);
        QVERIFY(found);
        corvale::LaneTurn turn = found->lane.takeTurn();
        QCoro::waitFor(corvale::waitForTurn(turn));
        turn.release();
        flush();
    }
    // The lines of `started` that begin with `prefix`.
    QStringList startedWith(const QString &prefix) const
    {
        QStringList found;
        for (const QString &line : started)
            if (line.startsWith(prefix))
                found.append(line);
        return found;
    }
    // Sends a change for the player and waits until it has been carried out.
    void serve(const PlayerAddress &player, Command command)
    {
        send(std::move(command));
        laneDone(player);
    }
};

// A fake player adopted, answering and chosen; the reads its choice starts (its configuration,
// sources and home screen) are served and forgotten.
void choose(PagesCore &core, const Fake &fake)
{
    core.watch(fake);
    const quint64 generationBefore = core.state().sourcesGeneration;
    corvale::adoptPlayer(core.context, fake.address());
    QTRY_VERIFY_WITH_TIMEOUT(core.answering(fake.address()), patience);
    core.send(Command::SelectPlayer{fake.address()});
    QTRY_COMPARE(core.context->selected, std::optional(fake.address()));
    // Every read the adoption and the choice started has landed (each moves the sources generation
    // on and asks for the configuration, then the sources screen; the first also for the home
    // screen), and so has the refresh of the home screen that the player's status may start as it
    // arrives. Commands still queued are run before the check is believed, so that a read they
    // start is waited for too.
    const auto chosenAndRead = [&core, &fake, generationBefore] {
        const corvale::PlayerRecord *record = core.record(fake.address());
        const qsizetype readsStarted = qsizetype(core.state().sourcesGeneration - generationBefore);
        const qsizetype configurations = core.startedWith(QStringLiteral("GET /ui/Configuration")).size();
        const qsizetype sources = core.startedWith(QStringLiteral("GET /ui/Sources")).size();
        return readsStarted > 0 && configurations == readsStarted && sources == readsStarted
            && !core.state().sourcesReading && core.state().configPlayer == fake.address() && core.state().topScreen()
            && core.state().topScreen()->path == u"/ui/Home" && core.context->userReads.pending == 0 && record
            && record->lastStatus && record->lastStatus->etag == QString::fromLatin1(fake.player.statusEtag())
            && !core.context->pageRefreshRunning;
    };
    for (int round = 0; round < 10; ++round) {
        QTRY_VERIFY_WITH_TIMEOUT(chosenAndRead(), patience);
        core.flush();
        if (chosenAndRead())
            break;
    }
    QVERIFY(chosenAndRead());
    core.started.clear();
    core.publisher->toasts.clear();
}

// A configuration of its own in place of the one read: two browse entries, a sources screen,
// a search link, and no screen shown.
void holdConfiguration(PagesCore &core, const PlayerAddress &player)
{
    AppState &state = core.state();
    state.configPlayer = player;
    state.navPlayer = player;
    state.screensPlayer = player;
    state.screenStack.clear();
    state.navChoice.clear();
    state.browseEntries = {{QStringLiteral("home"), QStringLiteral("/ui/Home")},
                           {QStringLiteral("search"), QStringLiteral("/ui/Search")}};
    state.searchUrl = QStringLiteral("/ui/Search");
    bluos::Screen sources;
    bluos::ScreenSection inputs, groups;
    inputs.items = {
        item(QStringLiteral("Optical"), action(QStringLiteral("/Play?url=Optical"), bluos::ActionKind::PlayerLink)),
        item(QStringLiteral("Bluetooth"))};
    groups.items = {item(QStringLiteral("TuneIn"), action(QStringLiteral("/ui/TuneIn")))};
    groups.buttons = {button(QStringLiteral("All"), action(QStringLiteral("/ui/Radio")))};
    sources.sections = {inputs, groups};
    state.sourcesScreen = sources;
}

// The usual start: one fake player chosen, its configuration held.
struct Browsing {
    PagesCore core;
    PageFake fake;
    PageFake other{QStringLiteral("Den"), QStringLiteral("90:56:82:4B:11:08")}; // adopted where a test needs it
    Browsing()
    {
        choose(core, fake);
        core.watch(other, QStringLiteral("Den "));
        holdConfiguration(core, fake.address());
    }
};

// The paths of the screens on the stack, bottom first.
QStringList stackPaths(const AppState &state)
{
    QStringList paths;
    for (const corvale::ShownScreen &shown : state.screenStack)
        paths.append(shown.path);
    return paths;
}

// A browse screen of one list section of `rows` items, with a context menu on each.
corvale::ShownScreen listScreen(const QString &path, int rows)
{
    corvale::ShownScreen shown;
    shown.path = path;
    bluos::ScreenSection list;
    list.paged = true;
    for (int i = 0; i < rows; ++i) {
        bluos::ScreenItem row = item(QStringLiteral("Row %1").arg(i));
        row.contextMenu = action(QStringLiteral("/ui/menu?row=%1").arg(i));
        list.items.append(row);
    }
    shown.screen.sections = {list};
    shown.loadedRows = quint64(rows);
    return shown;
}

} // namespace

class TestCorePages : public QObject {
    Q_OBJECT

private slots:
    void navigationEntries_data();
    void navigationEntries();
    void navigationBeforeConfiguration();
    void groupLinkNamedAfterItsGroup_data();
    void groupLinkNamedAfterItsGroup();
    void searchMarksItsEntry();
    void chooseServiceByPage();
    void sourcesAlreadyShownRepublish();
    void staleResultsAreDropped();
    void foreignScreensAreRefused();
    void pageCommandsElsewhereDoNothing_data();
    void pageCommandsElsewhereDoNothing();
    void inputSwitchAsks_data();
    void inputSwitchAsks();
    void confirmedSwitchRunsOnce();
    void questionsAnswerOnce();
    void visibleRowsWakeThePrefetchOnce();
    void letterJumps();
    void listEndsAndPaging();
    void goBackPopsAndRepublishes();
    void settingsLinks_data();
    void settingsLinks();
    void browserLaunchWaitIsBounded();
    void sliderWritesOnTheStepGrid();
    void playerForms();
    void alarmEditor();
    void helpAndDetailsRows();
    void settingsReloadWithoutAPlayer();
};

void TestCorePages::navigationEntries_data()
{
    QTest::addColumn<qint32>("section");
    QTest::addColumn<qint32>("item");
    QTest::addColumn<QStringList>("started");
    QTest::addColumn<QStringList>("stack"); // over the Albums screen shown before
    QTest::addColumn<bool>("marked"); // the entry marked and the page switched to browsing at once
    QTest::addColumn<bool>("browsing"); // the Browse page shown once the task is done

    const QStringList albums{"/ui/Albums"};
    QTest::newRow("(0,-5) opens entry 0 in place of the stack")
        << 0 << -5 << QStringList{"GET /ui/Home"} << QStringList{"/ui/Home"} << true << true;
    QTest::newRow("(0,2) past the entries opens nothing") << 0 << 2 << QStringList{} << albums << true << true;
    QTest::newRow("(1,2) past the first section: the next one's first item, pushed")
        << 1 << 2 << QStringList{"GET /ui/TuneIn"} << QStringList{"/ui/Albums", "/ui/TuneIn"} << true << true;
    QTest::newRow("(1,1) an input without an action") << 1 << 1 << QStringList{} << albums << true << true;
    QTest::newRow("(1,0) an input while nothing plays runs at once")
        << 1 << 0 << QStringList{"GET /Play?url=Optical"} << albums << true << true;
    // The screen it opens brings the Browse page when it lands.
    QTest::newRow("(2,1) a group's button leaves page and mark")
        << 2 << 1 << QStringList{"GET /ui/Radio"} << QStringList{"/ui/Albums", "/ui/Radio"} << false << true;
    QTest::newRow("(2,0) a group without buttons") << 2 << 0 << QStringList{} << albums << false << false;
}

void TestCorePages::navigationEntries()
{
    QFETCH(qint32, section);
    QFETCH(qint32, item);
    QFETCH(QStringList, started);
    QFETCH(QStringList, stack);
    QFETCH(bool, marked);
    QFETCH(bool, browsing);

    Browsing start;
    PagesCore &core = start.core;
    const PageFake &fake = start.fake;
    core.state().pushScreen(listScreen(QStringLiteral("/ui/Albums"), 3));
    core.state().page = PageKind::Help{};

    core.send(Command::OpenNavItem{section, item});
    core.flush();
    QCOMPARE(core.state().page.is<PageKind::Browse>(), marked);
    // The arm has decided: what it started comes as it comes.
    QTRY_STARTED(core, started);
    QTRY_COMPARE_WITH_TIMEOUT(stackPaths(core.state()), stack, patience);
    QTRY_COMPARE_WITH_TIMEOUT(core.state().page.is<PageKind::Browse>(), browsing, patience);
    const auto mark = core.state().navChoice.find(fake.address());
    QCOMPARE(mark != core.state().navChoice.end(), marked);
    if (marked) {
        QCOMPARE(mark->second.section, section);
        QCOMPARE(mark->second.item, item);
    }
    QVERIFY(core.publisher->toasts.isEmpty());
}

void TestCorePages::navigationBeforeConfiguration()
{
    PagesCore core;
    PageFake fake;
    choose(core, fake);
    // The player has not answered for its configuration yet: the read waits.
    fakeplayer::Reply held =
        fakeplayer::Reply::xml(fakeplayer::FakePlayer::sample(QStringLiteral("Configuration.xml")));
    held.hold = true;
    fake.player.route("GET", "/ui/Configuration", held);
    core.state().configPlayer.reset();
    core.state().navChoice.clear();
    core.state().page = PageKind::Help{};
    const quint64 generation = core.state().sourcesGeneration;

    core.send(Command::OpenNavItem{0, 0});
    core.flush();
    QCOMPARE(core.publisher->toasts, QStringList{"This player has not said what it offers yet"});
    // The configuration is asked for, the page left alone.
    QTRY_COMPARE_WITH_TIMEOUT(fake.player.heldCount(), 1, patience);
    QCOMPARE(core.started, QStringList{"GET /ui/Configuration"});
    QCOMPARE(core.state().sourcesGeneration, generation + 1);
    QVERIFY(core.state().page.is<PageKind::Help>());
    QVERIFY(core.state().navChoice.empty());

    // Asked again while that read waits: said again, and the one read is all that is sent.
    core.send(Command::OpenSearch{});
    core.flush();
    QCOMPARE(core.publisher->toasts.size(), 2);
    QCOMPARE(fake.player.heldCount(), 1);
    QCOMPARE(core.started, QStringList{"GET /ui/Configuration"});
    QCOMPARE(core.state().sourcesGeneration, generation + 1);

    // Once it lands, the navigation is there.
    fake.player.release();
    QTRY_COMPARE_WITH_TIMEOUT(core.state().configPlayer, std::optional(fake.address()), patience);
    QTRY_VERIFY_WITH_TIMEOUT(!core.state().sourcesReading, patience);
}

void TestCorePages::groupLinkNamedAfterItsGroup_data()
{
    QTest::addColumn<QString>("title"); // the group's; empty: none
    QTest::addColumn<QString>("key"); // the group's id; empty: none
    QTest::addColumn<QString>("own"); // the link's own title; empty: none
    QTest::addColumn<QString>("named"); // what the notice calls the link

    QTest::newRow("the group's title") << "Library"
                                       << "local-music"
                                       << ""
                                       << "\"Library\"";
    QTest::newRow("the group's key, its dashes as blanks") << ""
                                                           << "local-music"
                                                           << ""
                                                           << "\"local music\"";
    QTest::newRow("the link's own title first") << "Library"
                                                << "local-music"
                                                << "Rescan"
                                                << "\"Rescan\"";
    QTest::newRow("a group with neither") << ""
                                          << ""
                                          << ""
                                          << "that action";
}

// A group's own link (the caption of its heading in the navigation) that has no title of its
// own is named after its group where the user reads about it: here, the notice of its failure.
void TestCorePages::groupLinkNamedAfterItsGroup()
{
    QFETCH(QString, title);
    QFETCH(QString, key);
    QFETCH(QString, own);
    QFETCH(QString, named);
    Browsing browsing;
    PagesCore &core = browsing.core;
    browsing.fake.player.route("GET", "/Rescan", fakeplayer::Reply::text(500, "busy"));
    bluos::ScreenSection inputs, group;
    inputs.items = {item(QStringLiteral("Optical"))};
    if (!title.isEmpty())
        group.title = title;
    if (!key.isEmpty())
        group.id = key;
    bluos::ScreenAction rescan = action(QStringLiteral("/Rescan"), bluos::ActionKind::PlayerLink);
    if (!own.isEmpty())
        rescan.title = own;
    group.buttons = {button(QStringLiteral("Update"), rescan)};
    core.state().sourcesScreen->sections = {inputs, group};

    core.send(Command::OpenNavItem{2, 1});
    QTRY_STARTED(core, QStringList{"GET /Rescan"});
    QTRY_COMPARE_WITH_TIMEOUT(core.publisher->toasts.size(), qsizetype(1), patience);
    const QString notice = core.publisher->toasts.first();
    QVERIFY2(notice.contains(named), qPrintable(notice));
    QVERIFY2(!notice.contains(u"/Rescan"), qPrintable(notice));
}

void TestCorePages::searchMarksItsEntry()
{
    Browsing browsing;
    PagesCore &core = browsing.core;
    const PageFake &fake = browsing.fake;
    core.state().pushScreen(listScreen(QStringLiteral("/ui/Albums"), 3));
    core.send(Command::OpenSearch{});
    QTRY_STARTED(core, QStringList{"GET /ui/Search"});
    QTRY_COMPARE_WITH_TIMEOUT(stackPaths(core.state()), (QStringList{"/ui/Albums", "/ui/Search"}), patience);
    QCOMPARE(core.state().navChoice.at(fake.address()).item, 1);

    // A search link that is no browse entry opens with no entry marked.
    core.state().navChoice.clear();
    core.state().searchUrl = QStringLiteral("/ui/Search?q=");
    core.send(Command::OpenSearch{});
    QTRY_COMPARE_WITH_TIMEOUT(core.started.last(), QStringLiteral("GET /ui/Search?q="), patience);
    QTRY_COMPARE_WITH_TIMEOUT(stackPaths(core.state()), (QStringList{"/ui/Albums", "/ui/Search", "/ui/Search?q="}),
                              patience);
    QVERIFY(core.state().navChoice.empty());
}

void TestCorePages::chooseServiceByPage()
{
    PagesCore core;
    PageFake fake;
    choose(core, fake);
    // Entry 4 of the home screen is its TIDAL chip: the screen for that service goes on top, and
    // the navigation marks TIDAL's own row, the first source, as it shows.
    core.send(Command::ChooseService{4});
    QTRY_COMPARE(core.started, QStringList{"GET /ui/Home?service=Tidal"});
    QTRY_COMPARE(stackPaths(core.state()), (QStringList{"/ui/Home", "/ui/Home?service=Tidal"}));
    const auto marked = [&core, &fake] {
        const auto mark = core.state().navChoice.find(fake.address());
        return mark == core.state().navChoice.end() ? std::pair{-1, -1}
                                                    : std::pair{mark->second.section, mark->second.item};
    };
    QCOMPARE(marked(), (std::pair{1, 0}));
    // Entry 6, Library, has no row of its own: the mark stays where it was.
    core.started.clear();
    core.send(Command::ChooseService{6});
    QTRY_COMPARE(core.started, QStringList{"GET /ui/Home?service=LocalMusic"});
    QTRY_COMPARE(stackPaths(core.state()).size(), 3);
    QCOMPARE(marked(), (std::pair{1, 0}));

    // On the settings page the same row is the settings row: a press on switch number 4.
    const bluos::Settings document = settingsDocument(
        QStringLiteral("<settings><menuGroup id=\"g\" displayName=\"General\">"
                       "<setting id=\"r0\" class=\"text\"/><setting id=\"r1\" class=\"text\"/>"
                       "<setting id=\"r2\" class=\"text\"/><setting id=\"r3\" class=\"text\"/></menuGroup>"
                       "<setting id=\"autoplay\" name=\"autoplay\" class=\"boolean\" value=\"0\" "
                       "url=\"/Settings/general\"/></settings>"));
    fake.player.route("POST", "/Settings/general", fakeplayer::Reply::text(200, "{}"));
    core.state().page = PageKind::Settings{fake.address(), {PageKind::SettingsSubPage{std::nullopt, document}}};
    core.started.clear();
    core.send(Command::ChooseService{4});
    // The switch is written, and the level read again.
    QTRY_STARTED(core, (QStringList{R"(POST /Settings/general {"autoplay":"1"})", "GET /Settings"}));
}

void TestCorePages::sourcesAlreadyShownRepublish()
{
    Browsing browsing;
    PagesCore &core = browsing.core;
    const PageFake &fake = browsing.fake, &other = browsing.other;
    core.state().pushScreen(listScreen(QStringLiteral("/ui/Home"), 3));

    const int pages = core.publisher->page;
    core.send(Command::RefreshSources{});
    core.flush();
    QVERIFY(core.started.isEmpty());
    QCOMPARE(core.publisher->page, pages + 1);

    // A change on a player that is not chosen reads nothing.
    corvale::adoptPlayer(core.context, other.address());
    QTRY_VERIFY(core.answering(other.address()));
    core.state().screenStack.clear();
    const quint64 generation = core.state().sourcesGeneration;
    core.started.clear();
    core.send(Command::SourcesChanged{other.address()});
    core.send(Command::SourcesChanged{fake.address()});
    QTRY_STARTED(core, (QStringList{"GET /ui/Configuration", "GET /ui/Sources", "GET /ui/Home"}));
    QTRY_COMPARE_WITH_TIMEOUT(stackPaths(core.state()), QStringList{"/ui/Home"}, patience);
    QCOMPARE(core.state().sourcesGeneration, generation + 1);
}

void TestCorePages::staleResultsAreDropped()
{
    Browsing browsing;
    PagesCore &core = browsing.core;
    PageFake &fake = browsing.fake;
    const PageFake &other = browsing.other;
    AppState &state = core.state();
    state.pushScreen(listScreen(QStringLiteral("/ui/Artists"), 3));
    state.pushScreen(listScreen(QStringLiteral("/ui/Albums"), 3));
    state.screenStack.last().screen.listTotal = 300;

    // A jump is asked for; going back replaces the list before its answer comes.
    fakeplayer::Reply held = fakeplayer::Reply::xml(fakeplayer::FakePlayer::sample(QStringLiteral("Albums.xml")));
    held.hold = true;
    fake.player.route("GET", "/ui/Albums", held);
    const quint64 jumpedList = state.listSerial;
    core.send(Command::JumpToListEnd{true});
    core.flush();
    QTRY_COMPARE(fake.player.heldCount(), 1);
    QCOMPARE(core.started, QStringList{"GET /ui/Albums?listContinuation=297"});
    const quint64 jumpSerial = state.jumpSerial;
    core.send(Command::GoBack{});
    core.flush();
    const bluos::Screen shown = state.screenStack.last().screen;
    // The jump's answer comes after the list it was for has gone: it is dropped.
    LogLines log;
    fake.player.release();
    QTRY_VERIFY_WITH_TIMEOUT(!log.matching({"dropping the part of the list from 297: the list has moved on"}).isEmpty(),
                             patience);
    QCOMPARE(stackPaths(state), QStringList{"/ui/Artists"});
    QCOMPARE(state.screenStack.last().screen, shown);
    // Nor would it land at any later time.
    bluos::Screen page;
    page.sections = listScreen(QStringLiteral("/ui/Albums"), 3).screen.sections;
    QVERIFY(!corvale::applyJumpedPage(state, page, 297, jumpedList, jumpSerial));
    QCOMPARE(state.screenStack.last().screen, shown);

    // A menu and a question of the first player arrive after the second was chosen.
    const quint64 epoch = core.context->selectionEpoch;
    corvale::adoptPlayer(core.context, other.address());
    QTRY_VERIFY(core.answering(other.address()));
    core.send(Command::SelectPlayer{other.address()});
    QTRY_VERIFY(core.context->selectionEpoch != epoch);
    bluos::Screen menu;
    menu.sections = page.sections;
    corvale::openContextMenu(*core.context, fake.address(), epoch, menu);
    QVERIFY(!state.contextMenu);
    QCOMPARE(core.publisher->menus, 0);
    corvale::askQuestion(*core.context, fake.address(), epoch, corvale::Question{});
    QVERIFY(!state.question);
    QCOMPARE(core.publisher->questions, 0);
    // The navigation of the old choice is not prepared either.
    const quint64 listSerial = state.listSerial;
    corvale::refreshNavigation(*core.context, other.address(), epoch, std::nullopt, corvale::screensTooLate);
    QCOMPARE(state.screensPlayer, std::optional(fake.address()));
    QCOMPARE(state.listSerial, listSerial);

    // For the current choice it is: another player's screens go, and with them the list.
    corvale::refreshNavigation(*core.context, other.address(), core.context->selectionEpoch, std::nullopt,
                               corvale::screensTooLate);
    QCOMPARE(state.screensPlayer, std::optional(other.address()));
    QVERIFY(state.screenStack.isEmpty());
    QCOMPARE(state.listSerial, listSerial + 1);
    QVERIFY(!state.configPlayer);
    QCOMPARE(state.screensStatus, corvale::screensTooLate);
}

void TestCorePages::foreignScreensAreRefused()
{
    Browsing browsing;
    PagesCore &core = browsing.core;
    const PageFake &other = browsing.other;
    core.state().pushScreen(listScreen(QStringLiteral("/ui/Albums"), 3));
    bluos::ScreenSection buttons;
    buttons.buttons = {
        button(QStringLiteral("Play"), action(QStringLiteral("/Play?x=1"), bluos::ActionKind::PlayerLink))};
    buttons.items = {item(QStringLiteral("x"))};
    core.state().screenStack.last().screen.sections.append(buttons);

    core.send(Command::PressBrowseRow{1});
    QTRY_STARTED(core, QStringList{"GET /Play?x=1"});
    core.send(Command::OpenRowMenu{2});
    QTRY_STARTED(core, (QStringList{"GET /Play?x=1", "GET /ui/menu?row=2"}));
    QTRY_VERIFY_WITH_TIMEOUT(core.state().contextMenu, patience);
    core.started.clear();

    corvale::adoptPlayer(core.context, other.address());
    QTRY_VERIFY(core.answering(other.address()));
    core.send(Command::SelectPlayer{other.address()});
    core.send(Command::PressBrowseRow{1});
    core.send(Command::OpenRowMenu{2});
    core.send(Command::LoadMoreRows{});
    core.send(Command::JumpToListEnd{false});
    // The presses say why as the loop serves them; the list commands end silently.
    core.flush();
    QCOMPARE(core.publisher->toasts,
             (QStringList{"That screen is another player's", "That screen is another player's"}));
    // Only the new choice's sources are read, one read after the other.
    QTRY_STARTED(core, (QStringList{"Den GET /ui/Configuration", "Den GET /ui/Sources", "Den GET /ui/Home"}));
}

void TestCorePages::pageCommandsElsewhereDoNothing_data()
{
    QTest::addColumn<Command>("command");
    QTest::newRow("SubmitForm") << Command(Command::SubmitForm{3});
    QTest::newRow("ChangeFormField") << Command(Command::ChangeFormField{0, corvale::SettingInput::Pressed{}});
    QTest::newRow("EditAlarm") << Command(Command::EditAlarm{corvale::AlarmEdit::SetVolume{5}});
    QTest::newRow("ChooseAlarmSource") << Command(Command::ChooseAlarmSource{0});
    QTest::newRow("SaveAlarm") << Command(Command::SaveAlarm{});
    QTest::newRow("DeleteAlarm") << Command(Command::DeleteAlarm{});
    QTest::newRow("NewAlarm") << Command(Command::NewAlarm{true});
    QTest::newRow("OpenAlarmEditor") << Command(Command::OpenAlarmEditor{4});
    QTest::newRow("EditSettingText") << Command(Command::EditSettingText{0, QStringLiteral("Den")});
    QTest::newRow("CancelRowEdit") << Command(Command::CancelRowEdit{0});
    QTest::newRow("ChangeSetting") << Command(Command::ChangeSetting{0, corvale::SettingInput::Typed{"x"}});
    QTest::newRow("PressSettingRow") << Command(Command::PressSettingRow{0});
    QTest::newRow("SubmitSharesForm") << Command(Command::SubmitSharesForm{0});
    QTest::newRow("CheckForUpgrade of the details row") << Command(Command::CheckForUpgrade{9100});
    QTest::newRow("CheckForUpgrade of no row") << Command(Command::CheckForUpgrade{5});
    QTest::newRow("OpenPlayerPage over browsing") << Command(Command::OpenPlayerPage{"WiFi", "/wificfg", {}});
}

void TestCorePages::pageCommandsElsewhereDoNothing()
{
    QFETCH(Command, command);
    Browsing browsing;
    PagesCore &core = browsing.core;
    const PageFake &fake = browsing.fake;
    core.state().pushScreen(listScreen(QStringLiteral("/ui/Home"), 3));
    if (auto *open = command.as<Command::OpenPlayerPage>())
        open->address = fake.address();

    const quint64 pageSerial = core.state().pageSerial, formSerial = core.context->playerFormSerial;
    const int pages = core.publisher->page;
    core.send(command);
    core.laneDone(fake.address());
    QVERIFY(core.started.isEmpty());
    QVERIFY(core.state().page.is<PageKind::Browse>());
    QCOMPARE(core.state().pageSerial, pageSerial);
    QCOMPARE(core.context->playerFormSerial, formSerial);
    QCOMPARE(core.publisher->page, pages);
    QVERIFY(core.state().typedSettings.texts.isEmpty());
    QVERIFY(core.publisher->toasts.isEmpty());
}

void TestCorePages::inputSwitchAsks_data()
{
    QTest::addColumn<QString>("playing");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("uri");
    QTest::addColumn<bool>("asks");

    const int link = int(bluos::ActionKind::PlayerLink), browse = int(bluos::ActionKind::Browse);
    QTest::newRow("playing, /Play link") << "play" << link << "/Play?url=Optical" << true;
    QTest::newRow("streaming, exactly /Play") << "stream" << link << "/Play" << true;
    QTest::newRow("paused: runs at once") << "pause" << link << "/Play?url=Optical" << false;
    QTest::newRow("stopped: runs at once") << "stop" << link << "/Play?url=Optical" << false;
    QTest::newRow("only /Pla is no /Play link") << "play" << link << "/Pla" << false;
    QTest::newRow("a browse action to /Play") << "play" << browse << "/Play?url=Optical" << false;
}

void TestCorePages::inputSwitchAsks()
{
    QFETCH(QString, playing);
    QFETCH(int, kind);
    QFETCH(QString, uri);
    QFETCH(bool, asks);

    PagesCore core;
    PageFake fake;
    fake.player.setStatus(statusXml(QStringLiteral("p"), playing), "p");
    choose(core, fake);
    QTRY_COMPARE(core.record(fake.address())->lastStatus->state, std::optional(playing));
    holdConfiguration(core, fake.address());
    core.state().sourcesScreen->sections[0].items[0].action = action(uri, bluos::ActionKind(kind));

    core.send(Command::OpenNavItem{1, 0});
    core.flush();
    if (!asks) {
        QTRY_VERIFY2_WITH_TIMEOUT(core.started == QStringList{u"GET "_s + uri}, qPrintable(core.started.join(u" | ")),
                                  patience);
        QVERIFY(core.publisher->switchInputs.isEmpty());
        return;
    }
    QCOMPARE(core.publisher->switchInputs, QStringList{"Optical"});
    QVERIFY(core.started.isEmpty());
    // Asked, not yet chosen: the navigation marks nothing new.
    QVERIFY(!core.state().navChoice.contains(fake.address()));
    // No drops what waits; a later yes finds nothing to run.
    core.send(Command::AnswerConfirmation{false});
    core.send(Command::AnswerConfirmation{true});
    core.flush();
    QVERIFY(core.started.isEmpty());
    QVERIFY(!core.state().pendingInputSwitch);
    QVERIFY(!core.state().navChoice.contains(fake.address()));
}

void TestCorePages::confirmedSwitchRunsOnce()
{
    PagesCore core;
    PageFake fake;
    fake.player.setStatus(statusXml(QStringLiteral("p"), QStringLiteral("play")), "p");
    choose(core, fake);
    QTRY_COMPARE(core.record(fake.address())->lastStatus->state, std::optional<QString>("play"));
    holdConfiguration(core, fake.address());
    core.state().sourcesScreen->sections[0].items.append(
        item(QStringLiteral("HDMI"), action(QStringLiteral("/Play?url=HDMI"), bluos::ActionKind::PlayerLink)));

    // A newer input choice replaces the one waiting.
    core.send(Command::OpenNavItem{1, 0});
    core.send(Command::OpenNavItem{1, 2});
    core.send(Command::AnswerConfirmation{true});
    core.send(Command::AnswerConfirmation{true});
    core.flush();
    QCOMPARE(core.publisher->switchInputs, (QStringList{"Optical", "HDMI"}));
    QTRY_STARTED(core, QStringList{"GET /Play?url=HDMI"});
    // The confirmed input is the row marked.
    QCOMPARE(core.state().navChoice.at(fake.address()).section, 1);
    QCOMPARE(core.state().navChoice.at(fake.address()).item, 2);
}

void TestCorePages::questionsAnswerOnce()
{
    PagesCore core;
    PageFake fake;
    choose(core, fake);
    corvale::Question first;
    first.title = QStringLiteral("Replace the queue?");
    first.choices = {
        button(QStringLiteral("Cancel")),
        button(QStringLiteral("Replace"), action(QStringLiteral("/Play?replace=1"), bluos::ActionKind::PlayerLink))};
    corvale::Question second = first;
    second.choices[1].action = action(QStringLiteral("/Play?replace=2"), bluos::ActionKind::PlayerLink);

    corvale::askQuestion(*core.context, fake.address(), core.context->selectionEpoch, first);
    corvale::askQuestion(*core.context, fake.address(), core.context->selectionEpoch, second);
    QCOMPARE(core.publisher->questions, 2);
    core.send(Command::ChooseMenuItem{1});
    core.send(Command::ChooseMenuItem{1});
    core.flush();
    // Only the second question was open, and it is answered once.
    QTRY_STARTED(core, QStringList{"GET /Play?replace=2"});
    QVERIFY(!core.state().question);
    QCOMPARE(core.publisher->questions, 4);

    // A choice past the end closes the question and runs nothing.
    corvale::askQuestion(*core.context, fake.address(), core.context->selectionEpoch, first);
    core.send(Command::ChooseMenuItem{7});
    core.flush();
    QCOMPARE(core.started.size(), 1);
    QVERIFY(!core.state().question);
}

void TestCorePages::visibleRowsWakeThePrefetchOnce()
{
    PagesCore core;
    auto channel = std::make_shared<corvale::PrefetchChannel>(std::make_shared<corvale::ArtworkMemory>());
    core.visibleRows = [channel](quint64 first, quint64 last) {
        channel->setVisible(corvale::VisibleRows{qsizetype(first), qsizetype(last)});
    };
    QSignalSpy woken(channel.get(), &corvale::PrefetchChannel::changed);
    core.send(Command::VisibleRowsChanged{10, 19});
    core.send(Command::VisibleRowsChanged{10, 19});
    core.flush();
    QCOMPARE(woken.size(), 1);
    core.send(Command::VisibleRowsChanged{11, 20});
    core.flush();
    QCOMPARE(woken.size(), 2);
    QCOMPARE(channel->value().visible, std::optional(corvale::VisibleRows{11, 20}));
}

void TestCorePages::letterJumps()
{
    Browsing browsing;
    PagesCore &core = browsing.core;
    AppState &state = core.state();
    // A whole list of lettered rows takes its letters from its rows: a press only scrolls, and a
    // letter it does not hold does nothing.
    corvale::ShownScreen lettered = listScreen(QStringLiteral("/ui/Artists"), 50);
    for (int i = 0; i < 50; ++i)
        lettered.screen.sections[0].items[i].title =
            QStringLiteral("%1 %2").arg(QChar(u'A' + std::min(i / 10, 3))).arg(i);
    state.pushScreen(lettered);
    core.send(Command::JumpToLetter{"B"});
    core.send(Command::JumpToLetter{"D"});
    core.send(Command::JumpToLetter{"Q"});
    core.flush();
    QVERIFY(core.started.isEmpty());
    QCOMPARE(core.publisher->scrolls, (QList<int>{10, 30}));
    core.publisher->scrolls.clear();

    // A list in parts goes by the player's own index: one request from there. Its first part
    // read was 60 rows long; the fake's parts are 50.
    state.pushScreen(listScreen(QStringLiteral("/ui/Albums?service=LocalMusic"), 60));
    ++state.listSerial;
    state.screenStack.last().screen.index = {{"A", 0}, {"B", 70}, {"C", 300}};
    const quint64 list = state.listSerial, jump = state.jumpSerial + 1;
    core.send(Command::JumpToLetter{"B"});
    core.send(Command::JumpToLetter{"Q"});
    // Its answer lands: the part from there replaces the list, shown from its top; the list,
    // entered part way, then grows upwards by the part before it. The window keeps the rows in
    // view in place itself: no scroll is sent for them, and the core counts them 50 rows down.
    // A part of 60 before row 70 comes back 50 rows short of it: nothing goes in with a hole,
    // and the part of the player's own length is read instead.
    // Each read starts when the one before has landed: the reads and what they bring are
    // waited for, however long the chain pauses.
    QTRY_STARTED(core,
                 (QStringList{"GET /ui/Albums?service=LocalMusic&listContinuation=70",
                              "GET /ui/Albums?service=LocalMusic&listContinuation=10",
                              "GET /ui/Albums?service=LocalMusic&listContinuation=20"}));
    QTRY_COMPARE_WITH_TIMEOUT(state.screenStack.last().screen.sections.last().items.size(), 100, patience);
    // The last read has ended: nothing more is read above the list's top.
    QTRY_VERIFY_WITH_TIMEOUT(!state.loadingEarlierRows, patience);
    const corvale::ShownScreen &top = state.screenStack.last();
    QCOMPARE(top.screen.listOffset, std::optional<quint32>(20));
    QCOMPARE(core.publisher->scrolls, (QList<int>{0}));
    QCOMPARE(state.firstShownRow, quint64(50));
    // A newer jump is needed to land again.
    QVERIFY(!corvale::applyJumpedPage(state, top.screen, 70, list, jump));

    // A report the window made before it had the rows put in front still names the list's top:
    // it reads nothing. Once a report shows the rows in view moved down, scrolling up reads on.
    core.started.clear();
    core.send(Command::VisibleRowsChanged{0, 11});
    core.flush();
    QVERIFY(core.started.isEmpty());
    core.send(Command::VisibleRowsChanged{50, 61});
    core.send(Command::VisibleRowsChanged{10, 21});
    QTRY_STARTED(core, QStringList{"GET /ui/Albums?service=LocalMusic&listContinuation=0"});
}

void TestCorePages::listEndsAndPaging()
{
    Browsing browsing;
    PagesCore &core = browsing.core;
    AppState &state = core.state();
    state.pushScreen(listScreen(QStringLiteral("/ui/Albums"), 100));

    // Without a total the end is unknown; the start always is.
    core.send(Command::JumpToListEnd{true});
    core.send(Command::JumpToListEnd{false});
    QTRY_STARTED(core, QStringList{"GET /ui/Albums?listContinuation=0"});
    state.screenStack.last().screen.listTotal = 250;
    state.screenStack.last().loadedRows = 100;
    core.send(Command::JumpToListEnd{true});
    QTRY_COMPARE_WITH_TIMEOUT(core.started.size(), 2, patience);
    QCOMPARE(core.started.last(), QStringLiteral("GET /ui/Albums?listContinuation=150"));

    // No continuation link: nothing to read. With one, three presses start one read, and one
    // more after it for the presses that came while it ran.
    state.screenStack.last() = listScreen(QStringLiteral("/ui/Albums"), 3);
    core.started.clear();
    core.send(Command::LoadMoreRows{});
    core.flush();
    QVERIFY(core.started.isEmpty());
    fakeplayer::Reply held = fakeplayer::Reply::xml(smallScreen);
    held.hold = true;
    browsing.fake.player.route("GET", "/ui/Songs", held);
    state.screenStack.last().screen.nextLink = QStringLiteral("/ui/Songs?listContinuation=3");
    core.send(Command::LoadMoreRows{});
    core.send(Command::LoadMoreRows{});
    core.send(Command::LoadMoreRows{});
    core.flush();
    QTRY_COMPARE_WITH_TIMEOUT(browsing.fake.player.heldCount(), 1, patience);
    QCOMPARE(core.started, QStringList{"GET /ui/Songs?listContinuation=3"});
    QVERIFY(state.loadingMoreRows);
    QVERIFY(state.moreRowsWanted);
    browsing.fake.player.route("GET", "/ui/Songs", fakeplayer::Reply::xml(smallScreen));
    browsing.fake.player.release();
    QTRY_COMPARE_WITH_TIMEOUT(state.screenStack.last().screen.sections.last().items.size(), 5, patience);
    QTRY_VERIFY_WITH_TIMEOUT(!state.loadingMoreRows, patience);
}

void TestCorePages::goBackPopsAndRepublishes()
{
    Browsing browsing;
    PagesCore &core = browsing.core;
    int restarts = 0;
    core.context->hooks.restartPrefetch = [&restarts](corvale::AppContextPtr, PlayerAddress) { ++restarts; };
    core.state().pushScreen(listScreen(QStringLiteral("/ui/Home"), 3));
    core.state().pushScreen(listScreen(QStringLiteral("/ui/Artists"), 3));

    const int pages = core.publisher->page;
    core.send(Command::GoBack{});
    core.send(Command::GoBack{});
    core.flush();
    // The second back on the first screen changes and publishes nothing.
    QCOMPARE(core.state().screenStack.size(), 1);
    QCOMPARE(core.publisher->page, pages + 1);
    QCOMPARE(restarts, 1);

    core.state().page = PageKind::Stations{true};
    core.send(Command::GoBack{});
    core.flush();
    QVERIFY(core.state().page.is<PageKind::Stations>());
    core.send(Command::GoBack{});
    core.flush();
    QVERIFY(core.state().page.is<PageKind::Browse>());
    QCOMPARE(core.publisher->page, pages + 3);
    QCOMPARE(restarts, 1);
}

void TestCorePages::settingsLinks_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QStringList>("started");
    QTest::addColumn<QString>("toast");

    // Both are read from the player's web port, which no fake serves here: unread, they go to
    // the browser as the player's own pages.
    QTest::newRow("the shares page") << "/sharecfg?x=1"
                                     << QStringList{"openInBrowser http://127.0.0.1/sharecfg?noheader=1"} << "";
    QTest::newRow("the Wi-Fi form") << "wificfg?noheader=1"
                                    << QStringList{"openInBrowser http://127.0.0.1/wificfg?noheader=1"} << "";
    QTest::newRow("another web host") << "https://example.com/help"
                                      << QStringList{"openInBrowser https://example.com/help"} << "";
    QTest::newRow("a page on the player") << "/help" << QStringList{"openInBrowser http://127.0.0.1/help"} << "";
    QTest::newRow("not a web link") << "ftp://example.com/" << QStringList{} << "That page is not on this player";
}

void TestCorePages::settingsLinks()
{
    QFETCH(QString, link);
    QFETCH(QStringList, started);
    QFETCH(QString, toast);

    PagesCore core;
    core.launchTime = std::chrono::milliseconds(0);
    PageFake fake;
    choose(core, fake);
    const bluos::Settings document =
        settingsDocument(QStringLiteral("<settings><setting id=\"more\" class=\"button\"><webview url=\"%1\"/>"
                                        "</setting></settings>")
                             .arg(link.toHtmlEscaped()));
    core.state().page = PageKind::Settings{fake.address(), {PageKind::SettingsSubPage{std::nullopt, document}}};

    core.send(Command::PressSettingRow{0});
    core.flush();
    QTRY_STARTED(core, started);
    QCOMPARE(core.publisher->toasts, toast.isEmpty() ? QStringList{} : QStringList{toast});
    // The form page the Wi-Fi link put up has given way to the settings again.
    QTRY_VERIFY_WITH_TIMEOUT(core.state().page.is<PageKind::Settings>(), patience);
}

void TestCorePages::browserLaunchWaitIsBounded()
{
    corvale::CoreTimings timings = fastTimings();
    timings.browserLaunchWait = std::chrono::milliseconds(300);
    PagesCore core(timings);
    PageFake fake;
    choose(core, fake);
    const bluos::Settings document = settingsDocument(QStringLiteral(
        "<settings><setting id=\"help\" class=\"button\"><webview url=\"https://example.com/help\"/></setting>"
        "</settings>"));
    const PageKind::Settings settings{fake.address(), {PageKind::SettingsSubPage{std::nullopt, document}}};
    core.state().page = settings;

    // A launch that never reports back holds the next command only for the bound.
    LogLines log;
    QElapsedTimer clock;
    clock.start();
    core.send(Command::PressSettingRow{0});
    core.send(Command::OpenHelp{});
    QTRY_VERIFY(core.state().page.is<PageKind::Help>());
    const qint64 held = clock.elapsed();
    QVERIFY2(held >= 280 && held < 2000, qPrintable(QString::number(held)));
    QCOMPARE(log.matching({"did not report back"}).size(), 1);

    // One that finishes is waited for to its end, and the commands behind it are served in order.
    core.launchTime = std::chrono::milliseconds(100);
    core.state().page = settings;
    clock.restart();
    core.send(Command::PressSettingRow{0});
    core.send(Command::OpenHelp{});
    core.send(Command::ToggleNowPlaying{});
    QTRY_VERIFY(core.state().page.is<PageKind::NowPlaying>());
    QVERIFY2(clock.elapsed() >= 90 && clock.elapsed() < 280, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(log.matching({"did not report back"}).size(), 1);
    QCOMPARE(core.started.count(QStringLiteral("openInBrowser https://example.com/help")), 2);
}

void TestCorePages::sliderWritesOnTheStepGrid()
{
    PagesCore core;
    PageFake fake;
    choose(core, fake);
    const QByteArray audioLevel =
        R"(<settings><menuGroup id="audio" displayName="Audio">)"
        R"(<setting id="treble" name="treble" class="range" value="0" url="/Settings/audio">)"
        R"(<value min="-6" max="6" step="0.25"/></setting>)"
        R"(<setting id="name" name="name" class="text" value="Den" url="/Settings/audio"/>)"
        R"(<setting id="light" name="light" class="dual-range" value="20,80" )"
        R"(url="/Settings/audio"><value min="0" max="100" step="10" minRange="10"/></setting>)"
        R"(<setting id="code" name="code" class="text" value="ab" url="/Settings/audio" )"
        R"(pattern="^.{1,4}$" patternError="Use 1 to 4 characters"/>)"
        R"(</menuGroup></settings>)";
    const bluos::Settings document = settingsDocument(QString::fromUtf8(audioLevel));
    core.state().page =
        PageKind::Settings{fake.address(), {PageKind::SettingsSubPage{QStringLiteral("audio"), document}}};
    // The player takes every write, and the level read again after it is the same.
    fake.player.route("POST", "/Settings/audio", fakeplayer::Reply::text(200, "{}"));
    fake.player.route("GET", "/Settings", fakeplayer::Reply::xml(audioLevel));

    core.send(Command::ChangeSetting{0, corvale::SettingInput::Slid{3.25f}});
    core.send(Command::ChangeSetting{0, corvale::SettingInput::Slid{9.0f}});
    core.send(Command::ChangeSetting{1, corvale::SettingInput::Typed{"Kitchen"}});
    core.send(Command::ChangeSetting{0, corvale::SettingInput::Chosen{0}}); // a range has no options
    core.laneDone(fake.address());
    QCOMPARE(core.startedWith("POST"),
             (QStringList{R"(POST /Settings/audio {"treble":"3.25"})", R"(POST /Settings/audio {"treble":"6.00"})",
                          R"(POST /Settings/audio {"name":"Kitchen"})"}));
    // Each write reads its level again.
    QTRY_COMPARE_WITH_TIMEOUT(core.startedWith("GET"), QStringList(3, "GET /Settings?id=audio"), patience);

    // Both ends of a two-handled range, on the grid, low first, at least the least distance apart.
    core.started.clear();
    // Each after the one before has been written: a newer value sent while one waits takes its place.
    core.send(Command::ChangeSetting{2, corvale::SettingInput::SlidRange{23, 71}});
    core.laneDone(fake.address());
    core.send(Command::ChangeSetting{2, corvale::SettingInput::SlidRange{55, 52}});
    core.laneDone(fake.address());
    core.send(Command::ChangeSetting{2, corvale::SettingInput::SlidRange{98, 100}});
    core.laneDone(fake.address());
    QCOMPARE(core.startedWith("POST"),
             (QStringList{R"(POST /Settings/audio {"light":"20,70"})", R"(POST /Settings/audio {"light":"50,60"})",
                          R"(POST /Settings/audio {"light":"90,100"})"}));

    // A text the setting's own rule refuses is not sent; the notice says what the player wants.
    core.started.clear();
    core.send(Command::ChangeSetting{3, corvale::SettingInput::Typed{QString()}});
    core.send(Command::ChangeSetting{3, corvale::SettingInput::Typed{QStringLiteral("abcde")}});
    core.send(Command::ChangeSetting{3, corvale::SettingInput::Typed{QStringLiteral("abcd")}});
    core.laneDone(fake.address());
    QCOMPARE(core.startedWith("POST"), QStringList{R"(POST /Settings/audio {"code":"abcd"})"});
    QCOMPARE(core.publisher->toasts, (QStringList{"code: Use 1 to 4 characters", "code: Use 1 to 4 characters"}));

    // Typed texts belong to one sub-page; cancelling one republishes, cancelling none does not.
    core.send(Command::EditSettingText{1, QStringLiteral("Kit")});
    core.flush();
    QCOMPARE(core.state().typedSettings.texts.value(QStringLiteral("name")), QStringLiteral("Kit"));
    const int pages = core.publisher->page;
    const quint64 edits = core.context->settingsEditSerial;
    core.send(Command::CancelRowEdit{0});
    core.send(Command::CancelRowEdit{1});
    core.flush();
    QVERIFY(core.state().typedSettings.texts.isEmpty());
    QCOMPARE(core.publisher->page, pages + 1);
    QCOMPARE(core.context->settingsEditSerial, edits + 1);
}

void TestCorePages::playerForms()
{
    PagesCore core;
    PageFake fake;
    choose(core, fake);
    const bluos::Settings root = settingsDocument(QStringLiteral("<settings/>"));
    core.state().page = PageKind::Settings{
        fake.address(),
        {PageKind::SettingsSubPage{std::nullopt, root}, PageKind::SettingsSubPage{QStringLiteral("network"), root}}};
    fake.player.route("GET", "/Settings", fakeplayer::Reply::xml("<settings/>"));
    fakeplayer::Reply page =
        fakeplayer::Reply::html(200, fakeplayer::FakePlayer::sample(QStringLiteral("wificfg.html")));
    page.hold = true;
    fake.player.webRoute("GET", "/wificfg", page);
    // The page is on the fake's web listener.
    const QString web = u"http://127.0.0.1:%1"_s.arg(fake.player.webPort());
    core.send(Command::OpenPlayerPage{QStringLiteral("Network"), web + u"/wificfg"_s, fake.address()});
    core.flush();
    QTRY_COMPARE(fake.player.heldCount(), 1);
    QCOMPARE(core.started, QStringList{"GET /wificfg"});
    auto *form = core.state().page.as<PageKind::PlayerForm>();
    QVERIFY(form);
    QCOMPARE(form->identity, quint64(1));
    QCOMPARE(form->note, std::optional<QString>(QStringLiteral("Reading the page…")));
    fake.player.release();
    QTRY_COMPARE_WITH_TIMEOUT(form->form.buttons.size(), 2, patience);

    // The page as read in its place: a note, three fields and two buttons.
    bluos::WebForm read;
    read.action = web + u"/wificfg"_s;
    read.post = true;
    read.fields = {
        field(QStringLiteral("ssid")), field(QStringLiteral("dhcp"), bluos::FormField::Kind::Checkbox),
        field(QStringLiteral("band"), bluos::FormField::Kind::Choice, {QStringLiteral("2.4"), QStringLiteral("5")})};
    read.buttons = {bluos::SubmitButton{QStringLiteral("save"), QStringLiteral("Save")},
                    bluos::SubmitButton{QStringLiteral("scan"), QStringLiteral("Scan")}};
    const auto [shown, identity] =
        corvale::showPlayerForm(*core.context, fake.address(), true, 1, QStringLiteral("Network"), read,
                                QStringLiteral("Changes restart the player"));
    QVERIFY(shown && identity == 1);
    form = core.state().page.as<PageKind::PlayerForm>();
    core.started.clear();
    core.send(Command::ChangeFormField{2, corvale::SettingInput::Pressed{}});
    core.send(Command::ChangeFormField{3, corvale::SettingInput::Chosen{1}});
    core.send(Command::ChangeFormField{3, corvale::SettingInput::Chosen{2}});
    core.send(Command::ChangeFormField{1, corvale::SettingInput::Slid{3}});
    core.flush();
    QCOMPARE(form->values.value(QStringLiteral("dhcp")), QStringLiteral("on"));
    QCOMPARE(form->values.value(QStringLiteral("band")), QStringLiteral("5"));
    QVERIFY(!form->values.contains(QStringLiteral("ssid")) || form->values.value(QStringLiteral("ssid")).isEmpty());

    // Rows past the buttons send nothing; the second button sends the form with the values. The
    // player answers with a page of no form: its header is the notice, and the sub-page that
    // was open is back, read again.
    core.send(Command::SubmitForm{6});
    core.send(Command::SubmitForm{5});
    core.send(Command::SubmitForm{3});
    QTRY_STARTED(core, (QStringList{"POST /wificfg band=5&dhcp=on&ssid=&scan=Scan", "GET /Settings?id=network"}));
    QTRY_COMPARE_WITH_TIMEOUT(core.publisher->toasts, QStringList{"Joining the network & restarting"}, patience);
    QTRY_VERIFY_WITH_TIMEOUT(core.state().page.is<PageKind::Settings>(), patience);
    const auto *settings = core.state().page.as<PageKind::Settings>();
    QVERIFY(settings);
    QCOMPARE(settings->subPages.back().title, std::optional<QString>(QStringLiteral("network")));

    // Leaving a form by going back puts back the sub-page that was open too.
    core.send(Command::OpenPlayerPage{QStringLiteral("Network"), web + u"/wificfg"_s, fake.address()});
    core.flush();
    QVERIFY(core.state().page.is<PageKind::PlayerForm>());
    core.send(Command::GoBack{});
    core.flush();
    settings = core.state().page.as<PageKind::Settings>();
    QVERIFY(settings);
    QCOMPARE(settings->subPages.back().title, std::optional<QString>(QStringLiteral("network")));
}

void TestCorePages::alarmEditor()
{
    PagesCore core;
    PageFake fake;
    choose(core, fake);
    PageKind::Alarms alarms{fake.address()};
    bluos::Alarm evening;
    evening.id = 12;
    evening.hour = 21;
    evening.end = QStringLiteral("2215");
    evening.enable = true;
    alarms.alarms.alarms = {bluos::Alarm{}, evening};
    core.state().page = alarms;
    // The player answers each change with this list: the same two alarms.
    const QByteArray list = R"(<alarms><alarm id="0" hour="0" minute="0" enable="0"/>)"
                            R"(<alarm id="12" hour="21" minute="0" end="2215" enable="1"/></alarms>)";
    fake.player.route("GET", "/Alarms", fakeplayer::Reply::xml(list));

    // The second alarm's switch goes to the player; "New schedule…" opens the editor, and a
    // save the player takes closes it.
    // The alarm requests carry the local time zone, which the test leaves out.
    const auto sent = [&core] { return core.started.replaceInStrings(QRegularExpression(u"&tz=[^&]*"_s), QString()); };
    core.serve(fake.address(), Command::ChangeSetting{1, corvale::SettingInput::Pressed{}});
    QCOMPARE(core.started, QStringList{"GET /Alarms?id=12&enable=0"});
    core.started.clear();
    core.serve(fake.address(), Command::PressSettingRow{9009});
    core.serve(fake.address(), Command::ChangeSetting{9000, corvale::SettingInput::Chosen{6}});
    core.serve(fake.address(), Command::ChangeSetting{9001, corvale::SettingInput::Slid{250}});
    core.serve(fake.address(), Command::SaveAlarm{});
    QCOMPARE(sent(),
             QStringList{"GET /Alarms?hour=07&minute=00&days=0000000&volume=100&fadein=0&enable=1"
                         "&shuffle=false&canShuffle=false&useBackup=false&end=0800"});
    QVERIFY(!core.state().page.as<PageKind::Alarms>()->alarms.editor);
    QCOMPARE(core.state().page.as<PageKind::Alarms>()->alarms.alarms.size(), 2);

    // From here the player refuses every change: the editor stays with what it holds.
    fake.player.route("GET", "/Alarms", fakeplayer::Reply::text(500, "busy"));
    core.started.clear();
    core.serve(fake.address(), Command::PressSettingRow{9007});
    core.serve(fake.address(), Command::ChangeSetting{9000, corvale::SettingInput::Chosen{6}});
    core.serve(fake.address(), Command::ChangeSetting{9001, corvale::SettingInput::Slid{-3}});
    core.serve(fake.address(), Command::PressSettingRow{9005});
    core.serve(fake.address(), Command::ChangeSetting{9000, corvale::SettingInput::Chosen{1}});
    core.serve(fake.address(), Command::PressSettingRow{9005});
    // Never saved: deleting only closes the editor.
    core.serve(fake.address(), Command::PressSettingRow{9006});
    QCOMPARE(sent(),
             (QStringList{"GET /Alarms?hour=07&minute=00&days=0000000&volume=0&fadein=0&enable=1"
                          "&shuffle=false&canShuffle=false&useBackup=true&end=0900",
                          "GET /Alarms?hour=07&minute=00&days=0000000&volume=0&fadein=0&enable=1"
                          "&shuffle=false&canShuffle=false&useBackup=true&duration=30"}));
    QVERIFY(!core.state().page.as<PageKind::Alarms>()->alarms.editor);

    // A saved alarm keeps its stop time and is deleted by asking the player.
    core.started.clear();
    core.serve(fake.address(), Command::PressSettingRow{1});
    core.serve(fake.address(), Command::ChangeSetting{9000, corvale::SettingInput::Chosen{6}});
    core.serve(fake.address(), Command::PressSettingRow{9005});
    core.serve(fake.address(), Command::PressSettingRow{9006});
    QCOMPARE(sent(),
             (QStringList{"GET /Alarms?hour=21&minute=00&days=0000000&volume=0&fadein=0&enable=1"
                          "&shuffle=false&canShuffle=false&useBackup=false&id=12&end=2215",
                          "GET /Alarms?delete=1&id=12"}));
    core.publisher->toasts.clear();

    // A fresh list without the alarm being edited closes the editor and says so; one for another
    // player's page is dropped.
    bluos::AlarmList fresh;
    fresh.alarms = {bluos::Alarm{}};
    const PlayerAddress another(QHostAddress(QStringLiteral("127.0.0.9")), 11000);
    QVERIFY(!corvale::applyFreshAlarms(*core.context, another, fresh));
    QVERIFY(core.state().page.as<PageKind::Alarms>()->alarms.editor);
    QVERIFY(corvale::applyFreshAlarms(*core.context, fake.address(), fresh));
    QVERIFY(!core.state().page.as<PageKind::Alarms>()->alarms.editor);
    QCOMPARE(core.state().page.as<PageKind::Alarms>()->alarms.alarms.size(), 1);
    QCOMPARE(core.publisher->toasts, QStringList{"That alarm is no longer there"});
}

void TestCorePages::helpAndDetailsRows()
{
    Browsing browsing;
    PagesCore &core = browsing.core;
    core.send(Command::OpenNavItem{0, 1});
    core.flush();
    QVERIFY(!core.state().navChoice.empty());
    QTRY_COMPARE_WITH_TIMEOUT(stackPaths(core.state()), QStringList{"/ui/Search"}, patience);
    core.started.clear();

    // Help keeps the browse screens' mark for their return (the column shows it only with
    // them); its rows are the help entries, and nothing past them.
    core.send(Command::OpenHelp{});
    core.flush();
    QVERIFY(core.state().page.is<PageKind::Help>());
    QVERIFY(!core.state().navChoice.empty());
    // Diagnostics the player cannot give as lines open its own page in the browser.
    const QStringList diagnostics{
        "GET /redirectToCp?href=/diagnostics",
        u"openInBrowser %1/redirectToCp?href=/diagnostics"_s.arg(browsing.fake.player.baseUrl())};
    core.send(Command::PressSettingRow{2});
    QTRY_STARTED(core, diagnostics);
    core.send(Command::PressSettingRow{5});
    core.flush();
    QCOMPARE(core.started, diagnostics);

    // The details page's update row asks to confirm the update of the player it describes.
    PageKind::Details details;
    details.player = browsing.fake.address();
    core.state().page = details;
    core.send(Command::PressSettingRow{9100});
    QTRY_COMPARE_WITH_TIMEOUT(core.publisher->firmwareNames, QStringList{"Kitchen"}, patience);
}

void TestCorePages::settingsReloadWithoutAPlayer()
{
    PagesCore core;
    core.context->settingsEditSerial = 4;
    const PlayerAddress gone(QHostAddress(QStringLiteral("127.0.0.9")), 11000);
    // Nothing is chosen: the reload cannot run, and the page shown counts as reloaded.
    core.send(Command::OpenSettings{QStringLiteral("audio"), corvale::SettingsOpen::Reload{gone}});
    core.flush();
    QCOMPARE(core.context->settingsOpenSerial->load(), quint64(4));
    core.context->settingsEditSerial = 5;
    core.send(Command::OpenSettings{std::nullopt, corvale::SettingsOpen::Root{}});
    core.flush();
    QCOMPARE(core.context->settingsOpenSerial->load(), quint64(4));
    QVERIFY(core.started.isEmpty());
}

QTEST_GUILESS_MAIN(TestCorePages)
#include "tst_corepages.moc"
