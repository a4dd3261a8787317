// The page arms through the command loop, with fake players on loopback answering /Status with
// real XML: navigation, presses on screens, menus and questions, the input-switch confirmation,
// settings rows and links, player forms, alarms and the list jumps. The tasks the arms start
// are recorded by the task table, with what each was given.
#include "harness.h"

#include "bluos/documents/settings.h"
#include "corvale/artwork/artwork_memory.h"
#include "corvale/artwork/prefetch_view.h"
#include "corvale/browse/list_jumps.h"
#include "corvale/browse/menus.h"
#include "corvale/browse/navigation.h"
#include "corvale/core/signal.h"
#include "corvale/settings/alarm_commands.h"
#include "corvale/settings/settings_pages.h"

#include <QElapsedTimer>
#include <QSignalSpy>

#include <qcoro/qcorotimer.h>

using namespace coretest;
using corvale::AppState;
using corvale::Command;
using corvale::PageKind;
using corvale::Placement;
using corvale::PlayerAddress;

namespace {

QString placementName(Placement placement)
{
    switch (placement) {
    case Placement::Replace:
        return QStringLiteral("replace");
    case Placement::Push:
        return QStringLiteral("push");
    case Placement::ReplaceTop:
        return QStringLiteral("replace-top");
    case Placement::NoScreen:
        return QStringLiteral("no-screen");
    }
    return {};
}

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

// A core whose task table writes down every task it is asked to start, one line each.
struct PagesCore : Core {
    QStringList started;
    std::optional<corvale::JumpRequest> lastJump;
    std::shared_ptr<corvale::Signal> hang = std::make_shared<corvale::Signal>();
    std::optional<std::chrono::milliseconds> launchTime; // none: the launch hangs

    explicit PagesCore(corvale::CoreTimings timings = fastTimings()) : Core(timings)
    {
        auto &t = context->hooks.tasks;
        t.readSources = [this](corvale::AppContextPtr, bluos::PlayerClient, PlayerAddress, quint64, quint64 generation,
                               bool changed) {
            started.append(QStringLiteral("readSources %1 %2").arg(generation).arg(changed));
        };
        t.chooseInput = [this](corvale::AppContextPtr, quint64 row) {
            started.append(QStringLiteral("chooseInput %1").arg(row));
        };
        t.openPage = [this](corvale::AppContextPtr, PlayerAddress, QString url, Placement placement) {
            started.append(QStringLiteral("openPage %1 %2").arg(url, placementName(placement)));
        };
        t.runAction = [this](corvale::AppContextPtr, PlayerAddress, bluos::ScreenAction a, Placement placement) {
            started.append(QStringLiteral("runAction %1 %2").arg(a.uri.value_or(QString()), placementName(placement)));
        };
        t.rowMenu = [this](corvale::AppContextPtr, bluos::PlayerClient, QString uri, PlayerAddress, quint64) {
            started.append(QStringLiteral("rowMenu ") + uri);
        };
        t.jumpToLetter = [this](corvale::AppContextPtr, bluos::PlayerClient, corvale::JumpRequest request, bool toEnd) {
            started.append(QStringLiteral("jumpToLetter %1 %2").arg(request.offset).arg(toEnd));
            lastJump = request;
        };
        t.loadMoreScreen = [this](corvale::AppContextPtr, bluos::PlayerClient, QString link, quint64, quint64,
                                  PlayerAddress, quint64) { started.append(QStringLiteral("loadMoreScreen ") + link); };
        t.openInBrowser = [this](corvale::AppContextPtr, QString link) -> QCoro::Task<void> {
            started.append(QStringLiteral("openInBrowser ") + link);
            return launchTime ? launchThatTakes(*launchTime) : launchThatHangs(hang);
        };
        t.checkUpgrade = [this](corvale::AppContextPtr, std::optional<bluos::PlayerClient>, quint64 entry,
                                std::optional<PlayerAddress>,
                                quint64) { started.append(QStringLiteral("checkUpgrade %1").arg(entry)); };
        t.writeSettingJson = [this](corvale::AppContextPtr, corvale::LaneTurn, bluos::PlayerClient, QString value,
                                    bluos::Setting setting, std::optional<QString>, PlayerAddress) {
            started.append(QStringLiteral("writeSettingJson %1 %2").arg(setting.id, value));
        };
        t.changeSetting = [this](corvale::AppContextPtr, corvale::LaneTurn, bluos::PlayerClient, bluos::Setting setting,
                                 QString value, PlayerAddress, std::optional<QString> key, bool notTyped) {
            started.append(
                QStringLiteral("changeSetting %1 %2 %3 %4").arg(setting.id, value, key.value_or("-")).arg(notTyped));
        };
        t.openSharesPage = [this](corvale::AppContextPtr, std::optional<quint64>, bluos::PlayerClient, bool reload,
                                  PlayerAddress) { started.append(QStringLiteral("openSharesPage %1").arg(reload)); };
        t.openPlayerPage = [this](corvale::AppContextPtr, bluos::PlayerClient, QString path, PlayerAddress,
                                  quint64 identity, QString title) {
            started.append(QStringLiteral("openPlayerPage %1 %2 %3").arg(title, path).arg(identity));
        };
        t.submitForm = [this](corvale::AppContextPtr, corvale::LaneTurn, bluos::PlayerClient,
                              corvale::FormSubmission submission) {
            started.append(QStringLiteral("submitForm %1").arg(submission.buttonName));
        };
        t.saveAlarm = [this](corvale::AppContextPtr, corvale::LaneTurn, bluos::PlayerClient, bluos::Alarm draft,
                             PlayerAddress, quint64) {
            started.append(QStringLiteral("saveAlarm %1:%2 %3 end=%4 volume=%5 backup=%6")
                               .arg(draft.hour)
                               .arg(draft.minute)
                               .arg(draft.duration)
                               .arg(draft.end.value_or("-"))
                               .arg(draft.volume)
                               .arg(draft.useBackup));
        };
        t.changeAlarmInLane = [this](corvale::AppContextPtr, corvale::LaneTurn, bluos::PlayerClient, PlayerAddress,
                                     quint32 id, bool enable) {
            started.append(QStringLiteral("changeAlarmInLane %1 %2").arg(id).arg(enable));
        };
        t.deleteAlarm = [this](corvale::AppContextPtr, corvale::LaneTurn, bluos::PlayerClient, PlayerAddress,
                               quint32 id, quint64) { started.append(QStringLiteral("deleteAlarm %1").arg(id)); };
    }
    ~PagesCore() { hang->raise(); }

    AppState &state() const { return context->state; }

    // Serves everything sent so far, and the commands that sends on: a marker is served after
    // what was queued before it, and a second one after what the first round sent.
    void flush()
    {
        for (int round = 0; round < 2; ++round) {
            send(Command::CheckForUpgrade{0});
            QTRY_VERIFY(started.contains(QStringLiteral("checkUpgrade 0")));
            started.removeAll(QStringLiteral("checkUpgrade 0"));
        }
    }
    void serve(Command command)
    {
        send(std::move(command));
        flush();
    }
};

// A fake player adopted, answering and chosen; the reads its adoption starts are served and
// forgotten.
void choose(PagesCore &core, const Fake &fake)
{
    corvale::adoptPlayer(core.context, fake.address());
    QTRY_VERIFY(core.answering(fake.address()));
    core.send(Command::SelectPlayer{fake.address()});
    QTRY_COMPARE(core.context->selected, std::optional(fake.address()));
    core.flush();
    core.started.clear();
}

// What the sources read would have left: two browse entries, a sources screen, a search link.
void holdConfiguration(PagesCore &core, const PlayerAddress &player)
{
    AppState &state = core.state();
    state.configPlayer = player;
    state.navPlayer = player;
    state.screensPlayer = player;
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
    Fake fake;
    Fake other{QStringLiteral("Den"), QStringLiteral("90:56:82:4B:11:08")}; // adopted where a test needs it
    Browsing()
    {
        choose(core, fake);
        holdConfiguration(core, fake.address());
    }
};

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
    QTest::addColumn<bool>("marked"); // the entry marked and the page switched to browsing

    QTest::newRow("(0,-5) opens entry 0") << 0 << -5 << QStringList{"openPage /ui/Home replace"} << true;
    QTest::newRow("(0,2) past the entries opens nothing") << 0 << 2 << QStringList{} << true;
    QTest::newRow("(1,2) past the first section: the next one's first item")
        << 1 << 2 << QStringList{"runAction /ui/TuneIn push"} << true;
    QTest::newRow("(1,1) an input without an action") << 1 << 1 << QStringList{} << true;
    QTest::newRow("(1,0) an input while nothing plays runs at once")
        << 1 << 0 << QStringList{"runAction /Play?url=Optical push"} << true;
    QTest::newRow("(2,1) a group's button leaves page and mark")
        << 2 << 1 << QStringList{"runAction /ui/Radio push"} << false;
    QTest::newRow("(2,0) a group without buttons") << 2 << 0 << QStringList{} << false;
}

void TestCorePages::navigationEntries()
{
    QFETCH(qint32, section);
    QFETCH(qint32, item);
    QFETCH(QStringList, started);
    QFETCH(bool, marked);

    Browsing browsing;
    PagesCore &core = browsing.core;
    const Fake &fake = browsing.fake;
    core.state().page = PageKind::Help{};

    core.send(Command::OpenNavItem{section, item});
    core.flush();
    QCOMPARE(core.started, started);
    QCOMPARE(core.state().page.is<PageKind::Browse>(), marked);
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
    Fake fake;
    choose(core, fake);
    core.state().page = PageKind::Help{};

    core.send(Command::OpenNavItem{0, 0});
    core.flush();
    QCOMPARE(core.publisher->toasts, QStringList{"This player has not said what it offers yet"});
    // The configuration is asked for, the page left alone.
    const quint64 generation = core.state().sourcesGeneration;
    QCOMPARE(core.started, QStringList{QStringLiteral("readSources %1 0").arg(generation)});
    QVERIFY(core.state().page.is<PageKind::Help>());
    QVERIFY(core.state().navChoice.empty());

    core.send(Command::OpenSearch{});
    core.flush();
    QCOMPARE(core.publisher->toasts.size(), 2);
    QCOMPARE(core.started,
             (QStringList{QStringLiteral("readSources %1 0").arg(generation),
                          QStringLiteral("readSources %1 0").arg(generation + 1)}));
}

void TestCorePages::searchMarksItsEntry()
{
    Browsing browsing;
    PagesCore &core = browsing.core;
    const Fake &fake = browsing.fake;
    core.send(Command::OpenSearch{});
    core.flush();
    QCOMPARE(core.started, QStringList{"openPage /ui/Search push"});
    QCOMPARE(core.state().navChoice.at(fake.address()).item, 1);

    // A search link that is no browse entry opens with no entry marked.
    core.state().navChoice.clear();
    core.state().searchUrl = QStringLiteral("/ui/Search?q=");
    core.send(Command::OpenSearch{});
    core.flush();
    QCOMPARE(core.started.last(), QStringLiteral("openPage /ui/Search?q= push"));
    QVERIFY(core.state().navChoice.empty());
}

void TestCorePages::chooseServiceByPage()
{
    PagesCore core;
    Fake fake;
    choose(core, fake);
    core.send(Command::ChooseService{4});
    core.flush();
    QCOMPARE(core.started, QStringList{"chooseInput 4"});

    // On the settings page the same row is the settings row: a press on switch number 4.
    const bluos::Settings document = settingsDocument(
        QStringLiteral("<settings><menuGroup id=\"g\" displayName=\"General\">"
                       "<setting id=\"r0\" class=\"text\"/><setting id=\"r1\" class=\"text\"/>"
                       "<setting id=\"r2\" class=\"text\"/><setting id=\"r3\" class=\"text\"/></menuGroup>"
                       "<setting id=\"autoplay\" name=\"autoplay\" class=\"boolean\" value=\"0\"/></settings>"));
    core.state().page = PageKind::Settings{fake.address(), {PageKind::SettingsSubPage{std::nullopt, document}}};
    core.started.clear();
    core.send(Command::ChooseService{4});
    core.flush();
    QCOMPARE(core.started, QStringList{"writeSettingJson autoplay 1"});
}

void TestCorePages::sourcesAlreadyShownRepublish()
{
    Browsing browsing;
    PagesCore &core = browsing.core;
    const Fake &fake = browsing.fake, &other = browsing.other;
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
    core.send(Command::SourcesChanged{other.address()});
    core.send(Command::SourcesChanged{fake.address()});
    core.flush();
    QCOMPARE(core.started, QStringList{QStringLiteral("readSources %1 1").arg(generation + 1)});
}

void TestCorePages::staleResultsAreDropped()
{
    Browsing browsing;
    PagesCore &core = browsing.core;
    const Fake &fake = browsing.fake, &other = browsing.other;
    AppState &state = core.state();
    state.pushScreen(listScreen(QStringLiteral("/ui/Artists"), 3));
    state.pushScreen(listScreen(QStringLiteral("/ui/Albums"), 3));
    state.screenStack.last().screen.listTotal = 300;

    // A jump is asked for; going back replaces the list before its answer comes.
    core.send(Command::JumpToListEnd{true});
    core.flush();
    QVERIFY(core.lastJump);
    const corvale::JumpRequest jump = *core.lastJump;
    QCOMPARE(jump.offset, quint32(297));
    core.send(Command::GoBack{});
    core.flush();
    bluos::Screen page;
    page.sections = listScreen(QStringLiteral("/ui/Albums"), 3).screen.sections;
    const bluos::Screen shown = state.screenStack.last().screen;
    QVERIFY(!corvale::applyJumpedPage(state, page, jump.offset, jump.listSerial, jump.jumpSerial));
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
    const Fake &other = browsing.other;
    core.state().pushScreen(listScreen(QStringLiteral("/ui/Albums"), 3));
    bluos::ScreenSection buttons;
    buttons.buttons = {button(QStringLiteral("Play"), action(QStringLiteral("/Play?x=1")))};
    buttons.items = {item(QStringLiteral("x"))};
    core.state().screenStack.last().screen.sections.append(buttons);

    core.send(Command::PressBrowseRow{1});
    core.send(Command::OpenRowMenu{2});
    core.flush();
    QCOMPARE(core.started, (QStringList{"runAction /Play?x=1 push", "rowMenu /ui/menu?row=2"}));

    corvale::adoptPlayer(core.context, other.address());
    QTRY_VERIFY(core.answering(other.address()));
    core.send(Command::SelectPlayer{other.address()});
    core.send(Command::PressBrowseRow{1});
    core.send(Command::OpenRowMenu{2});
    core.send(Command::LoadMoreRows{});
    core.send(Command::JumpToListEnd{false});
    core.flush();
    // Only the new choice's sources are read.
    QCOMPARE(core.started.size(), 3);
    QVERIFY(core.started.last().startsWith(u"readSources "));
    // The presses say why; the list commands end silently.
    QCOMPARE(core.publisher->toasts,
             (QStringList{"That screen is another player's", "That screen is another player's"}));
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
    const Fake &fake = browsing.fake;
    core.state().pushScreen(listScreen(QStringLiteral("/ui/Home"), 3));
    if (auto *open = command.as<Command::OpenPlayerPage>())
        open->address = fake.address();

    const quint64 pageSerial = core.state().pageSerial, formSerial = core.context->playerFormSerial;
    const int pages = core.publisher->page;
    core.send(command);
    core.flush();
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
    Fake fake;
    fake.player.setStatus(statusXml(QStringLiteral("p"), playing), "p");
    choose(core, fake);
    QTRY_COMPARE(core.record(fake.address())->lastStatus->state, std::optional(playing));
    holdConfiguration(core, fake.address());
    core.state().sourcesScreen->sections[0].items[0].action = action(uri, bluos::ActionKind(kind));

    core.send(Command::OpenNavItem{1, 0});
    core.flush();
    if (!asks) {
        QCOMPARE(core.started, QStringList{QStringLiteral("runAction %1 push").arg(uri)});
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
    Fake fake;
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
    QCOMPARE(core.started, QStringList{"runAction /Play?url=HDMI push"});
    // The confirmed input is the row marked.
    QCOMPARE(core.state().navChoice.at(fake.address()).section, 1);
    QCOMPARE(core.state().navChoice.at(fake.address()).item, 2);
}

void TestCorePages::questionsAnswerOnce()
{
    PagesCore core;
    Fake fake;
    choose(core, fake);
    corvale::Question first;
    first.title = QStringLiteral("Replace the queue?");
    first.choices = {button(QStringLiteral("Cancel")),
                     button(QStringLiteral("Replace"), action(QStringLiteral("/Play?replace=1")))};
    corvale::Question second = first;
    second.choices[1].action = action(QStringLiteral("/Play?replace=2"));

    corvale::askQuestion(*core.context, fake.address(), core.context->selectionEpoch, first);
    corvale::askQuestion(*core.context, fake.address(), core.context->selectionEpoch, second);
    QCOMPARE(core.publisher->questions, 2);
    core.send(Command::ChooseMenuItem{1});
    core.send(Command::ChooseMenuItem{1});
    core.flush();
    // Only the second question was open, and it is answered once.
    QCOMPARE(core.started, QStringList{"runAction /Play?replace=2 push"});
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
    core.context->hooks.visibleRows = [channel](quint64 first, quint64 last) {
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
    state.pushScreen(listScreen(QStringLiteral("/ui/Artists?service=LocalMusic"), 60));
    state.screenStack.last().screen.index = {{"A", 0}, {"B", 120}, {"C", 300}};
    state.letterIndex = {{"A", {0, 20}}};

    // Loaded: a scroll and no request. In the player's own index only: one request from there.
    core.send(Command::JumpToLetter{"A"});
    core.send(Command::JumpToLetter{"A"});
    core.send(Command::JumpToLetter{"B"});
    core.send(Command::JumpToLetter{"Q"});
    core.flush();
    QCOMPARE(core.publisher->scrolls, (QList<int>{0, 20}));
    QCOMPARE(core.started, QStringList{"jumpToLetter 120 0"});
    QCOMPARE(core.lastJump->url, QStringLiteral("/ui/Artists?service=LocalMusic"));
    QCOMPARE(core.lastJump->listSerial, state.listSerial);
    QCOMPARE(core.lastJump->jumpSerial, state.jumpSerial);

    // Its answer lands: the part replaces the list and a newer jump is needed to land again.
    bluos::Screen page = listScreen(QString(), 40).screen;
    page.listOffset = 120;
    QVERIFY(corvale::applyJumpedPage(state, page, 120, core.lastJump->listSerial, core.lastJump->jumpSerial));
    QVERIFY(!corvale::applyJumpedPage(state, page, 120, core.lastJump->listSerial, core.lastJump->jumpSerial));
    QCOMPARE(state.screenStack.last().screen.listOffset, std::optional<quint32>(120));
}

void TestCorePages::listEndsAndPaging()
{
    Browsing browsing;
    PagesCore &core = browsing.core;
    AppState &state = core.state();
    state.pushScreen(listScreen(QStringLiteral("/ui/Songs"), 100));

    // Without a total the end is unknown; the start always is.
    core.send(Command::JumpToListEnd{true});
    core.send(Command::JumpToListEnd{false});
    core.flush();
    QCOMPARE(core.started, QStringList{"jumpToLetter 0 0"});
    state.screenStack.last().screen.listTotal = 250;
    core.send(Command::JumpToListEnd{true});
    core.flush();
    QCOMPARE(core.started.last(), QStringLiteral("jumpToLetter 150 1"));

    // No continuation link: nothing to read. With one, three presses start one read.
    core.started.clear();
    core.send(Command::LoadMoreRows{});
    core.flush();
    QVERIFY(core.started.isEmpty());
    state.screenStack.last().screen.nextLink = QStringLiteral("/ui/Songs?listContinuation=100");
    core.send(Command::LoadMoreRows{});
    core.send(Command::LoadMoreRows{});
    core.send(Command::LoadMoreRows{});
    core.flush();
    QCOMPARE(core.started, QStringList{"loadMoreScreen /ui/Songs?listContinuation=100"});
    QVERIFY(state.loadingMoreRows);
    QVERIFY(state.moreRowsWanted);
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

    QTest::newRow("the shares page") << "/sharecfg?x=1" << QStringList{"openSharesPage 0"} << "";
    QTest::newRow("the Wi-Fi form") << "wificfg?noheader=1" << QStringList{"openPlayerPage Wi-Fi /wificfg?noheader=1 1"}
                                    << "";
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
    Fake fake;
    choose(core, fake);
    const bluos::Settings document =
        settingsDocument(QStringLiteral("<settings><setting id=\"more\" class=\"button\"><webview url=\"%1\"/>"
                                        "</setting></settings>")
                             .arg(link.toHtmlEscaped()));
    core.state().page = PageKind::Settings{fake.address(), {PageKind::SettingsSubPage{std::nullopt, document}}};

    core.send(Command::PressSettingRow{0});
    core.flush();
    QCOMPARE(core.started, started);
    QCOMPARE(core.publisher->toasts, toast.isEmpty() ? QStringList{} : QStringList{toast});
    if (link.startsWith(u"wificfg"))
        QCOMPARE(core.state().page.as<PageKind::PlayerForm>()->title, QStringLiteral("Wi-Fi"));
}

void TestCorePages::browserLaunchWaitIsBounded()
{
    corvale::CoreTimings timings = fastTimings();
    timings.browserLaunchWait = std::chrono::milliseconds(300);
    PagesCore core(timings);
    Fake fake;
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
    Fake fake;
    choose(core, fake);
    const bluos::Settings document =
        settingsDocument(QStringLiteral("<settings><menuGroup id=\"audio\" displayName=\"Audio\">"
                                        "<setting id=\"treble\" name=\"treble\" class=\"range\" value=\"0\"><value "
                                        "min=\"-6\" max=\"6\" step=\"0.25\"/></setting>"
                                        "<setting id=\"name\" name=\"name\" class=\"text\" value=\"Den\"/>"
                                        "<setting id=\"light\" name=\"light\" class=\"dual-range\" value=\"20,80\">"
                                        "<value min=\"0\" max=\"100\" step=\"10\" minRange=\"10\"/></setting>"
                                        "<setting id=\"code\" name=\"code\" class=\"text\" value=\"ab\" "
                                        "pattern=\"^.{1,4}$\" patternError=\"Use 1 to 4 characters\"/>"
                                        "</menuGroup></settings>"));
    core.state().page =
        PageKind::Settings{fake.address(), {PageKind::SettingsSubPage{QStringLiteral("audio"), document}}};

    core.send(Command::ChangeSetting{0, corvale::SettingInput::Slid{3.25f}});
    core.send(Command::ChangeSetting{0, corvale::SettingInput::Slid{9.0f}});
    core.send(Command::ChangeSetting{1, corvale::SettingInput::Typed{"Kitchen"}});
    core.send(Command::ChangeSetting{0, corvale::SettingInput::Chosen{0}}); // a range has no options
    core.flush();
    QCOMPARE(core.started,
             (QStringList{"changeSetting treble 3.25 audio 1", "changeSetting treble 6.00 audio 1",
                          "changeSetting name Kitchen audio 0"}));

    // Both ends of a two-handled range, on the grid, low first, at least the least distance apart.
    core.started.clear();
    core.send(Command::ChangeSetting{2, corvale::SettingInput::SlidRange{23, 71}});
    core.send(Command::ChangeSetting{2, corvale::SettingInput::SlidRange{55, 52}});
    core.send(Command::ChangeSetting{2, corvale::SettingInput::SlidRange{98, 100}});
    core.flush();
    QCOMPARE(core.started,
             (QStringList{"changeSetting light 20,70 audio 1", "changeSetting light 50,60 audio 1",
                          "changeSetting light 90,100 audio 1"}));

    // A text the setting's own rule refuses is not sent; the notice says what the player wants.
    core.started.clear();
    core.send(Command::ChangeSetting{3, corvale::SettingInput::Typed{QString()}});
    core.send(Command::ChangeSetting{3, corvale::SettingInput::Typed{QStringLiteral("abcde")}});
    core.send(Command::ChangeSetting{3, corvale::SettingInput::Typed{QStringLiteral("abcd")}});
    core.flush();
    QCOMPARE(core.started, QStringList{"changeSetting code abcd audio 0"});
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
    Fake fake;
    choose(core, fake);
    const bluos::Settings root = settingsDocument(QStringLiteral("<settings/>"));
    core.state().page = PageKind::Settings{
        fake.address(),
        {PageKind::SettingsSubPage{std::nullopt, root}, PageKind::SettingsSubPage{QStringLiteral("network"), root}}};
    core.send(Command::OpenPlayerPage{QStringLiteral("Network"), QStringLiteral("/netcfg"), fake.address()});
    core.flush();
    QCOMPARE(core.started, QStringList{"openPlayerPage Network /netcfg 1"});
    auto *form = core.state().page.as<PageKind::PlayerForm>();
    QVERIFY(form);
    QCOMPARE(form->note, std::optional<QString>(QStringLiteral("Reading the page…")));

    // The page as read: a note, three fields and two buttons.
    bluos::WebForm read;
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
    core.send(Command::ChangeFormField{2, corvale::SettingInput::Pressed{}});
    core.send(Command::ChangeFormField{3, corvale::SettingInput::Chosen{1}});
    core.send(Command::ChangeFormField{3, corvale::SettingInput::Chosen{2}});
    core.send(Command::ChangeFormField{1, corvale::SettingInput::Slid{3}});
    core.send(Command::SubmitForm{6});
    core.send(Command::SubmitForm{5});
    core.send(Command::SubmitForm{3});
    core.flush();
    QCOMPARE(form->values.value(QStringLiteral("dhcp")), QStringLiteral("on"));
    QCOMPARE(form->values.value(QStringLiteral("band")), QStringLiteral("5"));
    QVERIFY(!form->values.contains(QStringLiteral("ssid")) || form->values.value(QStringLiteral("ssid")).isEmpty());
    QCOMPARE(core.started.mid(1), QStringList{"submitForm scan"});

    // Leaving the form puts back the sub-page that was open.
    core.send(Command::GoBack{});
    core.flush();
    const auto *settings = core.state().page.as<PageKind::Settings>();
    QVERIFY(settings);
    QCOMPARE(settings->subPages.back().title, std::optional<QString>(QStringLiteral("network")));
}

void TestCorePages::alarmEditor()
{
    PagesCore core;
    Fake fake;
    choose(core, fake);
    PageKind::Alarms alarms{fake.address()};
    bluos::Alarm evening;
    evening.id = 12;
    evening.hour = 21;
    evening.end = QStringLiteral("2215");
    evening.enable = true;
    alarms.alarms.alarms = {bluos::Alarm{}, evening};
    core.state().page = alarms;

    // The second alarm's switch goes to the player; "New schedule…" opens the editor.
    core.serve(Command::ChangeSetting{1, corvale::SettingInput::Pressed{}});
    core.flush();
    QCOMPARE(core.started, QStringList{"changeAlarmInLane 12 0"});
    core.started.clear();
    core.serve(Command::PressSettingRow{9009});
    core.serve(Command::ChangeSetting{9000, corvale::SettingInput::Chosen{6}});
    core.serve(Command::ChangeSetting{9001, corvale::SettingInput::Slid{250}});
    core.serve(Command::SaveAlarm{});
    core.flush();
    QCOMPARE(core.started, QStringList{"saveAlarm 7:0 15 end=0800 volume=100 backup=0"});

    core.started.clear();
    core.serve(Command::GoBack{}); // closes the editor; the list's rows count again
    core.serve(Command::PressSettingRow{9007});
    core.serve(Command::ChangeSetting{9000, corvale::SettingInput::Chosen{6}});
    core.serve(Command::ChangeSetting{9001, corvale::SettingInput::Slid{-3}});
    core.serve(Command::PressSettingRow{9005});
    core.serve(Command::ChangeSetting{9000, corvale::SettingInput::Chosen{1}});
    core.serve(Command::PressSettingRow{9005});
    // Never saved: deleting only closes the editor.
    core.serve(Command::PressSettingRow{9006});
    core.flush();
    QCOMPARE(core.started,
             (QStringList{"saveAlarm 7:0 15 end=0900 volume=0 backup=1", "saveAlarm 7:0 30 end=- volume=0 backup=1"}));
    QVERIFY(!core.state().page.as<PageKind::Alarms>()->alarms.editor);

    // A saved alarm keeps its stop time and is deleted by asking the player.
    core.started.clear();
    core.serve(Command::PressSettingRow{1});
    core.serve(Command::ChangeSetting{9000, corvale::SettingInput::Chosen{6}});
    core.serve(Command::PressSettingRow{9005});
    core.serve(Command::PressSettingRow{9006});
    core.flush();
    QCOMPARE(core.started, (QStringList{"saveAlarm 21:0 0 end=2215 volume=0 backup=0", "deleteAlarm 12"}));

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
    core.serve(Command::OpenNavItem{0, 1});
    QVERIFY(!core.state().navChoice.empty());
    core.started.clear();

    // Help keeps the browse screens' mark for their return (the column shows it only with
    // them); its rows are the help entries, and nothing past them.
    core.serve(Command::OpenHelp{});
    QVERIFY(core.state().page.is<PageKind::Help>());
    QVERIFY(!core.state().navChoice.empty());
    core.serve(Command::PressSettingRow{2});
    core.serve(Command::PressSettingRow{5});
    QCOMPARE(core.started, QStringList{"checkUpgrade 2"});

    // The details page's update row asks to confirm the update of the player it describes.
    PageKind::Details details;
    details.player = browsing.fake.address();
    core.state().page = details;
    core.serve(Command::PressSettingRow{9100});
    QCOMPARE(core.publisher->firmwareNames, QStringList{"Kitchen"});
}

void TestCorePages::settingsReloadWithoutAPlayer()
{
    PagesCore core;
    core.context->settingsEditSerial = 4;
    const PlayerAddress gone(QHostAddress(QStringLiteral("127.0.0.9")), 11000);
    // Nothing is chosen: the reload cannot run, and the page shown counts as reloaded.
    core.serve(Command::OpenSettings{QStringLiteral("audio"), corvale::SettingsOpen::Reload{gone}});
    QCOMPARE(core.context->settingsOpenSerial->load(), quint64(4));
    core.context->settingsEditSerial = 5;
    core.serve(Command::OpenSettings{std::nullopt, corvale::SettingsOpen::Root{}});
    QCOMPARE(core.context->settingsOpenSerial->load(), quint64(4));
    QVERIFY(core.started.isEmpty());
}

QTEST_GUILESS_MAIN(TestCorePages)
#include "tst_corepages.moc"
