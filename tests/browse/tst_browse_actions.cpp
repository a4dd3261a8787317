// The action executor against the fake player: what each kind of action (and result type, and
// player route) leads to, written down as the requests sent, notices, the page shown and the
// browser launches; the dialog a reply asks and its confirmed choice;
// queue builder mode; stale results dropped.
#include "browse_harness.h"

#include "corvale/browse/run_action.h"
#include "corvale/browse/screen_tasks.h"

#include <QFile>

using namespace browsetest;
using namespace Qt::StringLiterals;
using bluos::ActionKind;
using corvale::Command;
using corvale::PageKind;
using corvale::browse::OpenMode;

Q_DECLARE_METATYPE(bluos::ActionKind)

namespace {

QByteArray fixture(const QString &name)
{
    QFile file(qEnvironmentVariable("TESTDATA") + u"/documents/"_s + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Routes the table's actions use beyond the samples.
void routeExtras(fakeplayer::FakePlayer &fake)
{
    fake.route(
        "GET", "/ui/BriefInfo",
        fakeplayer::Reply::html(
            200,
            "<html><body><table><tr><td>Format:</td><td>FLAC 96000/24/2</td></tr><tr><td>Bitrate: 4608 kb/s</td></tr>"
            "</table></body></html>\n"));
    fake.route("GET", "/ui/BriefInfoEmpty", fakeplayer::Reply::html(200, "<html><body><p>nothing</p></body></html>\n"));
    fake.route("GET", "/ui/AddToPlaylist", fakeplayer::Reply::xml(fixture(QStringLiteral("playlistoptions.xml"))));
    fake.route("GET", "/ui/AddToPlaylistNowhere",
               fakeplayer::Reply::xml("<addToPlaylistOptions><urlPath>/Add</urlPath><playlists service=\"Tidal\" "
                                      "serviceName=\"TIDAL\"/></addToPlaylistOptions>\n"));
    fake.route("GET", "/ui/MyPresets",
               fakeplayer::Reply::xml("<screen id=\"presets\"><list><item title=\"Radio Paradise\" "
                                      "counter=\"1\"/><item title=\"Jazz 24\" counter=\"3\"/>"
                                      "<item title=\"Edit presets\"/></list></screen>\n"));
    // A preset of "TuneIn:s503" is refused.
    fake.route("GET", "/SetPreset", [](const fakeplayer::Request &request) {
        if (request.query(QStringLiteral("url")) == QStringLiteral("TuneIn:s503"))
            return fakeplayer::Reply::text(503, "busy");
        return fakeplayer::Reply::xml("<presets/>\n");
    });
    fake.route("GET", "/Confirm", fakeplayer::Reply::xml("<ok/>\n"));
}

// Everything an action led to, in a fixed order.
QStringList outcome(BrowseCore &core, const QString &base)
{
    QStringList out;
    for (const QByteArray &target : core.asked())
        out << u"GET "_s + QString::fromUtf8(target);
    for (const QString &toast : core.publisher->toasts)
        out << u"toast "_s + toast;
    for (const QString &link : core.launches->taken())
        out << u"browser "_s + link;
    if (core.state().question)
        out << u"question "_s + core.state().question->title.value_or(QString());
    out << u"page %1"_s.arg(core.state().page.index());
    out << u"top "_s + core.topPath();
    return out.replaceInStrings(base, QStringLiteral("{base}"));
}

} // namespace

class TestBrowseActions : public QObject {
    Q_OBJECT

private slots:
    void dispatch_data();
    void dispatch();
    void dialogAsksAndItsChoiceRefreshes();
    void builderModeQueues_data();
    void builderModeQueues();
    void playingStationBecomesAPreset();
    void renamedPresetKeepsItsPicture();
    void pagesForAnotherChoiceAreDropped();
    void settingsOnlyForTheChosenPlayer();
};

void TestBrowseActions::dispatch_data()
{
    QTest::addColumn<QString>("top"); // the screen shown when the action runs
    QTest::addColumn<ActionKind>("kind");
    QTest::addColumn<QString>("uri"); // "-": none
    QTest::addColumn<QString>("href"); // "-": none
    QTest::addColumn<QString>("resultType"); // "-": none
    QTest::addColumn<QString>("title"); // "-": none
    QTest::addColumn<QString>("notification"); // "-": none
    QTest::addColumn<bool>("refresh");
    QTest::addColumn<QStringList>("expected");

    const QString home = QStringLiteral("/ui/Home");
    const QString none = QStringLiteral("-");
    auto row = [&](const char *name, ActionKind kind, const QString &uri, const QStringList &expected,
                   const QString &resultType = QStringLiteral("-"), const QString &title = QStringLiteral("-"),
                   const QString &notification = QStringLiteral("-"), bool refresh = false,
                   const QString &top = QStringLiteral("/ui/Home"), const QString &href = QStringLiteral("-")) {
        QTest::newRow(name) << top << kind << uri << href << resultType << title << notification << refresh << expected;
    };

    // Screens and results.
    row("browse opens the screen", ActionKind::Browse, "/ui/Albums", {"GET /ui/Albums", "page 0", "top /ui/Albums"});
    row("context browse opens the menu", ActionKind::ContextBrowse, "/ui/ContextMenu?songid=1",
        {"GET /ui/ContextMenu?songid=1", "page 0", "top /ui/ContextMenu?songid=1"});
    row("href when there is no URI", ActionKind::Browse, none, {"GET /ui/Albums", "page 0", "top /ui/Albums"}, none,
        none, none, false, home, "/ui/Albums");
    row("no link does nothing", ActionKind::Browse, none, {"page 0", "top /ui/Home"});
    row("no link does nothing, a player link either", ActionKind::PlayerLink, none, {"page 0", "top /ui/Home"});
    row("technical information", ActionKind::Browse, "/ui/BriefInfo", {"GET /ui/BriefInfo", "page 3", "top /ui/Home"},
        "BriefInfo");
    row("technical information with nothing in it", ActionKind::Browse, "/ui/BriefInfoEmpty",
        {"GET /ui/BriefInfoEmpty", "toast The player said nothing about this file", "page 0", "top /ui/Home"},
        "BriefInfo");
    row("technical information unreadable", ActionKind::Browse, "/ui/Missing",
        {"GET /ui/Missing", "toast The player said nothing about this file", "page 0", "top /ui/Home"}, "BriefInfo");
    row("playlists to add to", ActionKind::Browse, "/ui/AddToPlaylist",
        {"GET /ui/AddToPlaylist", "page 9", "top /ui/Home"}, "AddToPlaylistOptions");
    row("no playlist to add to", ActionKind::Browse, "/ui/AddToPlaylistNowhere",
        {"GET /ui/AddToPlaylistNowhere", "toast Nowhere to put this track", "page 0", "top /ui/Home"},
        "AddToPlaylistOptions");
    row("playlists unreadable", ActionKind::ContextBrowse, "/ui/Missing",
        {"GET /ui/Missing", "toast Nowhere to put this track", "page 0", "top /ui/Home"}, "AddToPlaylistOptions");
    row("an information page goes to the browser", ActionKind::Browse, "/help/about.html",
        {"toast Opened 127.0.0.1 in your browser", "browser {base}/help/about.html", "page 0", "top /ui/Home"}, "Info");
    // Not glued to the player's address, where it would pass for a web page on the player.
    row("an information link of another scheme is refused", ActionKind::Browse,
        "ftp://user:hunter2@files.example/x?token=T0KEN",
        {"toast That link is not a web page", "page 0", "top /ui/Home"}, "Info");
    row("a script link is refused", ActionKind::Browse, "javascript:alert(1)",
        {"toast That link is not a web page", "page 0", "top /ui/Home"}, "Info");

    // Deep links.
    // The fake has no such screen: what the player answers is told.
    const QString noScreen = QStringLiteral("toast opening that screen failed: Kitchen answered 404 Not Found");
    row("a music service", ActionKind::DeepLink, "/music-service/Tidal",
        {"GET /ui/BrowseObjects?service=Tidal&type=BrowseMenu&url=%2FBrowse", noScreen, "page 0", "top /ui/Home"});
    row("a music service without a name", ActionKind::DeepLink, "/music-service/",
        {"GET /ui/BrowseObjects?service=&type=BrowseMenu&url=%2FBrowse", noScreen, "page 0", "top /ui/Home"});
    row("customise a screen", ActionKind::DeepLink, "/customise-screen", {"page 8", "top /ui/Home"});
    row("customise a screen of one section", ActionKind::DeepLink, "/customise-screen",
        {"toast Nothing on this screen can be moved", "page 0", "top /ui/Albums"}, none, none, none, false,
        "/ui/Albums");
    row("edit a preset", ActionKind::DeepLink, "/edit-preset?id=3&url=TuneIn%3As34804&name=Jazz+24",
        {"page 11", "top /ui/Home"});
    row("reorder the presets of the shown list", ActionKind::DeepLink, "/reorder-presets?url=%2FPresets%3Fprid%3D9",
        {"page 8", "top /ui/MyPresets"}, none, none, none, false, "/ui/MyPresets");
    row("reorder without presets shown", ActionKind::DeepLink, "/reorder-presets?url=%2FPresets%3Fprid%3D9",
        {"toast There are not enough presets to reorder", "page 0", "top /ui/Home"});
    row("add a preset link", ActionKind::DeepLink, "/add-preset?url=TuneIn%3As1&name=Jazz+FM",
        {"GET /Presets", "GET /SetPreset?url=TuneIn%3As1&name=Jazz+FM", "toast Saved Jazz FM as a preset", "page 0",
         "top /ui/Home"});
    row("add a preset link and refresh", ActionKind::DeepLink, "/add-preset?url=TuneIn%3As1",
        {"GET /Presets", "GET /SetPreset?url=TuneIn%3As1", "GET /ui/Home", "toast Saved it as a preset", "page 0",
         "top /ui/Home"},
        none, none, none, true);
    row("add a preset link the player refuses", ActionKind::DeepLink, "/add-preset?url=TuneIn%3As503&name=Jazz+FM",
        {"GET /Presets", "GET /SetPreset?url=TuneIn%3As503&name=Jazz+FM",
         "toast could not save it: Kitchen answered 503 Service Unavailable", "page 0", "top /ui/Home"});
    row("add a preset that is there already", ActionKind::DeepLink, "/add-preset?url=TuneIn%3As34804&name=x",
        {"GET /Presets", "toast Jazz 24 is already preset 3", "page 0", "top /ui/Home"});
    row("add what plays while nothing plays", ActionKind::DeepLink, "/add-preset",
        {"toast Nothing is playing that can be a preset \u2014 open a station and choose Add preset from its menu",
         "page 0", "top /ui/Home"});
    row("a route not built", ActionKind::DeepLink, "/radio/charts",
        {"toast Charts is not built yet", "page 0", "top /ui/Home"}, none, "Charts");
    row("a route not built, untitled", ActionKind::DeepLink, "/radio/charts",
        {"toast /radio/charts is not built yet", "page 0", "top /ui/Home"});

    // Settings, services and web pages.
    row("a settings link", ActionKind::Setting, "/Settings?id=audio%20out",
        {"GET /Settings?id=audio+out", "page 1", "top /ui/Home"});
    row("a settings link in capitals, without id", ActionKind::Webpage, "/SETTINGS",
        {"GET /Settings", "page 1", "top /ui/Home"});
    row("the services page", ActionKind::Webpage, "/redirectToCp?href=%2Fservices%3Fnoheader%3D1",
        {"GET /redirectToCp?href=%2Fservices%3Fnoheader%3D1", "page 4", "top /ui/Home"});
    row("a web page", ActionKind::Webpage, "https://example.com/help?topic=1",
        {"toast Opened example.com in your browser", "browser https://example.com/help?topic=1", "page 0",
         "top /ui/Home"});
    row("a page of the player", ActionKind::Webpage, "/diag.html",
        {"toast Opened 127.0.0.1 in your browser", "browser {base}/diag.html", "page 0", "top /ui/Home"});

    // Player requests.
    row("add with a notification", ActionKind::Add, "/Add?service=Tidal&songid=5001",
        {"GET /Add?service=Tidal&songid=5001", "toast Added So What", "page 0", "top /ui/Home"}, none, none,
        "Added So What");
    row("a confirmation that refreshes", ActionKind::Confirmation, "/Confirm?x=1",
        {"GET /Confirm?x=1", "GET /ui/Home", "page 0", "top /ui/Home"}, none, none, none, true);
    row("a dialog asks instead of telling or refreshing", ActionKind::PlayerLink, "/ui/DeletePlaylist?playlist=7",
        {"GET /ui/DeletePlaylist?playlist=7", "question Remove the playlist?", "page 0", "top /ui/Home"}, none, none,
        "Removed", true);
    row("a failed request is told, without its notification or refresh", ActionKind::PlayerLink, "/Nowhere",
        {"GET /Nowhere", "toast that action failed: Kitchen answered 404 Not Found", "page 0", "top /ui/Home"}, none,
        none, "Done", true);

    // Nothing to do.
    row("reorder", ActionKind::Reorder, "/ui/Albums", {"page 0", "top /ui/Home"});
    row("unknown", ActionKind::Unknown, "/ui/Albums", {"page 0", "top /ui/Home"});
}

void TestBrowseActions::dispatch()
{
    QFETCH(QString, top);
    QFETCH(ActionKind, kind);
    QFETCH(QString, uri);
    QFETCH(QString, href);
    QFETCH(QString, resultType);
    QFETCH(QString, title);
    QFETCH(QString, notification);
    QFETCH(bool, refresh);
    QFETCH(QStringList, expected);

    BrowseCore core;
    routeExtras(core.fake.player);
    QVERIFY(core.adopt());
    if (top != u"/ui/Home") {
        QVERIFY(core.run(corvale::browse::openPage(core.context, core.player(), top, OpenMode::Root{})));
        core.forget();
    }
    core.publisher->toasts.clear();

    bluos::ScreenAction action;
    action.kind = kind;
    const auto given = [](const QString &text) { return text == u"-" ? std::nullopt : std::optional<QString>(text); };
    action.uri = given(uri);
    action.href = given(href);
    action.resultType = given(resultType);
    action.title = given(title);
    action.notification = given(notification);
    action.refreshScreen = refresh;
    LogLines log;
    QVERIFY(core.run(corvale::browse::runAction(core.context, core.player(), action, OpenMode::Push{})));
    // Commands the action sent are served by the loop.
    QTest::qWait(50);
    QCOMPARE(outcome(core, core.fake.player.baseUrl()), expected);

    if (kind == ActionKind::Reorder || kind == ActionKind::Unknown)
        QCOMPARE(
            log.matching({"DEBUG",
                          u"nothing to do for a %1 action"_s.arg(kind == ActionKind::Reorder ? "Reorder" : "Unknown")})
                .size(),
            1);
    if (uri == u"/Nowhere")
        QCOMPARE(log.matching({"WARN", "/Nowhere failed: ", "404"}).size(), 1);
    if (resultType == u"BriefInfo" && uri == u"/ui/BriefInfo") {
        const auto *details = core.state().page.as<PageKind::Details>();
        QVERIFY(details);
        QCOMPARE(details->title, QStringLiteral("Info"));
        QCOMPARE(details->lines,
                 (QList<bluos::DetailLine>{{QStringLiteral("Format"), QStringLiteral("FLAC 96000/24/2")},
                                           {QStringLiteral("Bitrate"), QStringLiteral("4608 kb/s")}}));
        QCOMPARE(details->openedFrom, PageKind::Details::OpenedFrom::Browse);
    }
    if (const auto *picker = core.state().page.as<PageKind::PlaylistPicker>()) {
        QCOMPARE(picker->title, QStringLiteral("Add to playlist"));
        QCOMPARE(picker->serial, core.context->alarmEditSerial);
        QCOMPARE(picker->addPath, QStringLiteral("/AddToPlaylist"));
        QCOMPARE(picker->groups.size(), 2);
        QCOMPARE(picker->groups.first().serviceDisplayName, QStringLiteral("TIDAL"));
        QCOMPARE(picker->groups.first().serviceName, QStringLiteral("Tidal"));
        QCOMPARE(picker->groups.first().playlists.first().id, QStringLiteral("pl-7"));
        QVERIFY(picker->groups.first().canCreate && !picker->naming);
    }
    if (const auto *editor = core.state().page.as<PageKind::PresetEditor>()) {
        QCOMPARE(editor->number, 3);
        QCOMPARE(editor->name, QStringLiteral("Jazz 24"));
        QCOMPARE(editor->plays, QStringLiteral("TuneIn:s34804"));
    }
    if (const auto *customise = core.state().page.as<PageKind::Customise>(); customise && top == u"/ui/MyPresets") {
        QCOMPARE(customise->title, QStringLiteral("Reorder Presets"));
        QCOMPARE(customise->entries.size(), 2);
        QCOMPARE(customise->presetList, 9);
    }
}

void TestBrowseActions::dialogAsksAndItsChoiceRefreshes()
{
    BrowseCore core;
    QVERIFY(core.adopt());
    // The row of the home screen whose action's reply asks first.
    const auto &library = core.state().topScreen()->screen.sections.last();
    QCOMPARE(library.id, QStringLiteral("library"));
    const bluos::ScreenAction remove = *library.items.last().action;
    const int questions = core.publisher->questions;
    QVERIFY(core.run(corvale::browse::runAction(core.context, core.player(), remove, OpenMode::Push{})));
    QVERIFY(core.state().question);
    QCOMPARE(core.state().question->title, QStringLiteral("Remove the playlist?"));
    QCOMPARE(core.state().question->text, QStringLiteral("Sunday goes from your TIDAL playlists for good."));
    QCOMPARE(core.state().question->choices.size(), 2);
    QCOMPARE(core.state().question->choices.first().text, QStringLiteral("Keep it"));
    QVERIFY(!core.state().question->choices.first().action);
    QCOMPARE(core.state().questionPlayer, std::optional(core.player()));
    QCOMPARE(core.publisher->questions, questions + 1);

    // The confirming choice runs its action; its plain reply and refresh flag re-read the top.
    const quint64 shown = core.state().shownScreenIdentity();
    core.forget();
    core.send(Command::ChooseMenuItem{1});
    QTRY_VERIFY(core.state().shownScreenIdentity() != shown);
    QCOMPARE(core.asked(), (QList<QByteArray>{"/ui/DeletePlaylist?service=Tidal&playlist=7&confirm=1", "/ui/Home"}));
    QVERIFY(!core.state().question);
    QCOMPARE(core.topPath(), QStringLiteral("/ui/Home"));
    QCOMPARE(core.state().screenStack.size(), 1);
}

void TestBrowseActions::builderModeQueues_data()
{
    QTest::addColumn<bool>("builder");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<bool>("added");

    QTest::newRow("builder strips play now") << true << QStringLiteral("/Add?playnow=1&service=Tidal&songid=5001")
                                             << QByteArray("/Add?service=Tidal&songid=5001") << true;
    QTest::newRow("builder strips it inside u")
        << true << QStringLiteral("/Add?u=%2FAdd%3Fplaynow%3D1%26id%3D4&service=Tidal")
        << QByteArray("/Add?u=%2FAdd%3Fid%3D4&service=Tidal") << true;
    QTest::newRow("builder, nothing to strip") << true << QStringLiteral("/Add?service=Tidal&songid=5001")
                                               << QByteArray("/Add?service=Tidal&songid=5001") << false;
    QTest::newRow("no builder: plays now") << false << QStringLiteral("/Add?playnow=1&service=Tidal&songid=5001")
                                           << QByteArray("/Add?playnow=1&service=Tidal&songid=5001") << false;
}

void TestBrowseActions::builderModeQueues()
{
    QFETCH(bool, builder);
    QFETCH(QString, link);
    QFETCH(QByteArray, sent);
    QFETCH(bool, added);

    BrowseCore core;
    QVERIFY(core.adopt());
    core.state().queueBuilder = builder;
    core.publisher->toasts.clear();
    bluos::ScreenAction action;
    action.kind = ActionKind::PlayerLink;
    action.uri = link;
    const qsizetype queueReads = core.fake.player.requests("/Playlist").size();
    QVERIFY(core.run(corvale::browse::runAction(core.context, core.player(), action, OpenMode::Push{})));
    QCOMPARE(core.asked(), QList<QByteArray>{sent});
    QCOMPARE(core.publisher->toasts, added ? QStringList{"Added to the end of the queue"} : QStringList{});
    // Whatever it did to the queue is read back before the action ends.
    QCOMPARE(core.fake.player.requests("/Playlist").size(), queueReads + 1);
}

void TestBrowseActions::playingStationBecomesAPreset()
{
    BrowseCore core;
    QVERIFY(core.adopt());
    core.fake.player.route("GET", "/SetPreset", fakeplayer::Reply::xml("<presets/>\n"));
    const QString more = QStringLiteral("<streamUrl>TuneIn:s99</streamUrl>");
    core.fake.player.setStatus(statusXml(QStringLiteral("b"), QStringLiteral("stream"), QStringLiteral("1"), more),
                               "b");
    QTRY_VERIFY(core.record(core.player())->lastStatus && core.record(core.player())->lastStatus->streamUrl);
    core.forget();
    core.publisher->toasts.clear();
    bluos::ScreenAction action;
    action.kind = ActionKind::DeepLink;
    action.uri = QStringLiteral("/add-preset");
    QVERIFY(core.run(corvale::browse::runAction(core.context, core.player(), action, OpenMode::Push{})));
    // The station's title is the preset's name; the shown screen is read again either way.
    QCOMPARE(core.asked(), (QList<QByteArray>{"/Presets", "/SetPreset?url=TuneIn%3As99&name=So+What", "/ui/Home"}));
    QCOMPARE(core.publisher->toasts, QStringList{"Saved So What as a preset"});
}

// The editor that an edit-preset link opens renames the preset with its picture.
void TestBrowseActions::renamedPresetKeepsItsPicture()
{
    BrowseCore core;
    QVERIFY(core.adopt());
    bluos::ScreenAction action;
    action.kind = ActionKind::DeepLink;
    action.uri = QStringLiteral("/edit-preset?id=3&url=TuneIn%3As34804&name=Jazz+24&image=%2Fart%2Fjazz.png");
    QVERIFY(core.run(corvale::browse::runAction(core.context, core.player(), action, OpenMode::Push{})));
    QVERIFY(core.state().page.is<corvale::PageKind::PresetEditor>());
    core.forget();
    core.send(corvale::Command::ChangeSetting{0, corvale::SettingInput::Typed{QStringLiteral("Late Jazz")}});
    QTRY_COMPARE(core.publisher->toasts, QStringList{"Preset renamed"});
    QCOMPARE(core.fake.player.requests("/SetPreset").first().target,
             QByteArray("/SetPreset?id=3&url=TuneIn%3As34804&name=Late+Jazz&image=%2Fart%2Fjazz.png"));
}

void TestBrowseActions::pagesForAnotherChoiceAreDropped()
{
    BrowseCore core;
    routeExtras(core.fake.player);
    QVERIFY(core.adopt());
    fakeplayer::Reply held = fakeplayer::Reply::html(200, "<table><tr><td>Format</td><td>MP3</td></tr></table>\n");
    held.hold = true;
    core.fake.player.route("GET", "/ui/BriefInfo", held);
    bluos::ScreenAction action;
    action.kind = ActionKind::Browse;
    action.uri = QStringLiteral("/ui/BriefInfo");
    action.resultType = QStringLiteral("BriefInfo");
    auto task = corvale::browse::runAction(core.context, core.player(), action, OpenMode::Push{});
    QTRY_COMPARE(core.fake.player.heldCount(), 1);
    ++core.context->selectionEpoch;
    core.fake.player.release();
    QVERIFY(core.run(std::move(task)));
    QVERIFY(core.state().page.is<PageKind::Browse>());
    QVERIFY(core.publisher->toasts.isEmpty());

    // A dialog for a player that was not chosen when the action started is dropped as well.
    core.context->selected.reset();
    bluos::ScreenAction remove;
    remove.kind = ActionKind::PlayerLink;
    remove.uri = QStringLiteral("/ui/DeletePlaylist?playlist=7");
    QVERIFY(core.run(corvale::browse::runAction(core.context, core.player(), remove, OpenMode::Push{})));
    QVERIFY(!core.state().question);
}

void TestBrowseActions::settingsOnlyForTheChosenPlayer()
{
    BrowseCore core;
    QVERIFY(core.adopt());
    core.context->selected.reset();
    LogLines log;
    bluos::ScreenAction action;
    action.kind = ActionKind::Setting;
    action.uri = QStringLiteral("/Settings?id=audio");
    QVERIFY(core.run(corvale::browse::runAction(core.context, core.player(), action, OpenMode::Push{})));
    QTest::qWait(50);
    QVERIFY(core.fake.player.requests("/Settings").isEmpty());
    QVERIFY(core.state().page.is<PageKind::Browse>());
    QCOMPARE(log.matching({"DEBUG", "not opening settings for a player no longer chosen"}).size(), 1);
}

QTEST_GUILESS_MAIN(TestBrowseActions)
#include "tst_browse_actions.moc"
