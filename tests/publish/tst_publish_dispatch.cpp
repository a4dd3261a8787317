// The page dispatch: which panes each page opens, what becomes of the typed settings texts, and
// the rows each page's data gives, published through the core's publisher into a real window.
#include "corvale/publish/core_publisher.h"
#include "corvale/publish/help.h"
#include "corvale/window/app_window.h"
#include "publisher_on_window.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

using namespace corvale;

// Lets a PageKind travel inside a QVariant, as the test columns and QFETCH do. The macro belongs
// at global scope, outside the namespaces, and ahead of its first use.
Q_DECLARE_METATYPE(corvale::PageKind)

namespace {

using publishtest::settle;

const PlayerAddress kitchen = *parsePlayerAddress(u"192.0.2.7:11000");
// The fixture does not add this player to the context; the tests use it only as a player other
// than Kitchen.
const PlayerAddress office = *parsePlayerAddress(u"192.0.2.9:11000");

// One player and no hooks of its own are enough here, as what varies between the tests is the
// page. Most of them go through show() and then compare the rows with labels() and ids().
struct Fixture : publishtest::PublisherOnWindow {
    Fixture()
    {
        start();
        addPlayer(kitchen);
    }

    // Stores the page in the state first, since showPage() takes no argument and has to find it
    // there. The settle() at the end means callers can read the window straight away.
    void show(PageKind page)
    {
        context->state.setPage(std::move(page));
        context->showPage();
        settle();
    }
    // Takes the rows in window order, headings and notes included, so a comparison checks order
    // and count as well as the texts.
    QStringList labels() const
    {
        QStringList out;
        for (int i = 0; i < window.settingRows().count(); ++i)
            out.append(window.settingRows().at(i).label);
        return out;
    }
    // Runs over the same rows as labels(), so position i in both lists is the same row. Headings
    // appear with id -1.
    QList<int> ids() const
    {
        QList<int> out;
        for (int i = 0; i < window.settingRows().count(); ++i)
            out.append(window.settingRows().at(i).rowId);
        return out;
    }
};

// Takes the groups by value and moves them in. The naming flag keeps its default; a test that
// needs it sets it on the returned page.
PageKind::PlaylistPicker picker(QList<PlaylistGroup> groups)
{
    PageKind::PlaylistPicker page;
    page.player = kitchen;
    page.title = QStringLiteral("Add to playlist");
    page.groups = std::move(groups);
    return page;
}

// The number makes the title "Preset 3", and the name is the value of the first row.
PageKind::PresetEditor preset()
{
    PageKind::PresetEditor page;
    page.player = kitchen;
    page.number = 3;
    page.name = QStringLiteral("Jazz");
    return page;
}

// Wraps the list in the two layers a report needs: the page with its player, and the kind of
// report inside it. The second member of NetworkShares stays empty.
PageKind::Report shares(QList<bluos::ShareCheckbox> list)
{
    return PageKind::Report{kitchen, PageKind::Report::NetworkShares{std::move(list), std::nullopt}};
}

} // namespace

// A slot ending in _data fills the table for the slot of the same name, which then runs once per
// row. Each run has a fresh Fixture, so neither window flags nor typed texts carry over.
class TestPublishDispatch : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every page posts its pane flags first: the alarm editor and My Stations close whatever the
    // page, and only the rows pages leave the rows page open.
    void paneFlags_data()
    {
        // The order of the columns is the order of the << values in each row, and the names and
        // types must match those in QFETCH, or the fetch fails at run time.
        QTest::addColumn<PageKind>("page");
        QTest::addColumn<bool>("nowPlaying");
        QTest::addColumn<bool>("customise");
        QTest::addColumn<int>("rows"); // the rows page: 1 open, 0 closed, -1 up to the page's own builder
        QTest::addColumn<QString>("title");
        QTest::newRow("browse") << PageKind(PageKind::Browse{}) << false << false << 0 << QString();
        // With -1 neither the rows page's flag nor its title is compared, so the empty title here
        // is only a filler.
        QTest::newRow("settings") << PageKind(PageKind::Settings{kitchen}) << false << false << -1 << QString();
        QTest::newRow("help") << PageKind(PageKind::Help{}) << false << false << 1 << QStringLiteral("Help");
        QTest::newRow("details") << PageKind(PageKind::Details{QStringLiteral("Firmware"), {}, std::nullopt}) << false
                                 << false << 1 << QStringLiteral("Firmware");
        QTest::newRow("report") << PageKind(shares({})) << false << false << 1 << QStringLiteral("Network shares");
        PageKind::PlayerForm form;
        form.player = kitchen;
        form.title = QStringLiteral("Wi-Fi");
        QTest::newRow("player form") << PageKind(form) << false << false << 1 << QStringLiteral("Wi-Fi");
        QTest::newRow("now playing") << PageKind(PageKind::NowPlaying{}) << true << false << 0 << QString();
        QTest::newRow("alarms") << PageKind(PageKind::Alarms{kitchen}) << false << false << -1 << QString();
        PageKind::Customise customise;
        customise.title = QStringLiteral("Customize Home");
        QTest::newRow("customise") << PageKind(customise) << false << true << 0 << QString();
        // A picker without groups is still a rows page: it has to open and show its title.
        QTest::newRow("playlist picker") << PageKind(picker({})) << false << false << 1
                                         << QStringLiteral("Add to playlist");
        QTest::newRow("preset editor") << PageKind(preset()) << false << false << 1 << QStringLiteral("Preset 3");
    }
    void paneFlags()
    {
        QFETCH(PageKind, page);
        QFETCH(bool, nowPlaying);
        QFETCH(bool, customise);
        QFETCH(int, rows);
        QFETCH(QString, title);
        Fixture f;
        // The panes start out wrong on purpose. The alarm editor, stations and settings are open,
        // and the other two are the opposite of what the row expects, so a flag that is never
        // posted keeps its false start and fails the check.
        f.window.setAlarmEditorOpen(true);
        f.window.setStationsOpen(true);
        f.window.setSettingsOpen(true);
        f.window.setNowPlayingOpen(!nowPlaying);
        f.window.setCustomiseOpen(!customise);
        f.show(page);
        QCOMPARE(f.window.nowPlayingOpen(), nowPlaying);
        QCOMPARE(f.window.customiseOpen(), customise);
        QVERIFY(!f.window.alarmEditorOpen());
        QVERIFY(!f.window.stationsOpen());
        if (rows >= 0)
            QCOMPARE(f.window.settingsOpen(), rows == 1);
        // Only a page that opens the rows page has its title checked.
        if (rows == 1)
            QCOMPARE(f.window.pageTitle(), title);
    }

    // A builder that finds a page of another kind posts nothing; publishPage still posts the
    // pane flags of the page it found.
    void buildersOnAnotherPagePostNothing()
    {
        Fixture f;
        f.show(PageKind::Browse{});
        // Taken after Browse has been published, so from here on any increase comes from the six
        // builders below.
        const quint64 posts = f.publisher->poster().posts();
        f.publisher->publishFormPage(*f.context);
        f.publisher->publishCustomise(*f.context);
        f.publisher->publishReport(*f.context);
        f.publisher->publishPlaylistPicker(*f.context);
        f.publisher->publishPresetEditor(*f.context);
        f.publisher->publishDetailsRows(*f.context);
        QCOMPARE(f.publisher->poster().posts(), posts);

        // Opened in the window itself, behind the publisher's back. The page in the state is still
        // the same Browse, so this also shows that publishPage posts the flags for an unchanged
        // page instead of leaving them out.
        f.window.setSettingsOpen(true);
        f.publisher->publishPage(*f.context);
        settle();
        QVERIFY(f.publisher->poster().posts() > posts);
        QVERIFY(!f.window.settingsOpen());
    }

    // Stands among the slots, but Qt Test does not run it as a test because it takes arguments and
    // returns a value. The titles go from the bottom sub-page to the top one, and nullopt makes a
    // sub-page without a title.
    static PageKind settingsPage(const PlayerAddress &player, const QList<std::optional<QString>> &titles)
    {
        PageKind::Settings page{player};
        for (const auto &title : titles)
            page.subPages.push_back({title, {}});
        return page;
    }

    // Typed texts outlive a publish only on the same player's same settings sub-page.
    void typedTextsDiscarded_data()
    {
        // The texts were typed for Kitchen on "Audio". Each row breaks that match in one way:
        // another kind of page, another player, no sub-page at all, "Audio" covered by "Network",
        // or a top sub-page with no title to compare.
        QTest::addColumn<PageKind>("page");
        QTest::newRow("another page") << PageKind(PageKind::Help{});
        QTest::newRow("another player's settings") << settingsPage(office, {QStringLiteral("Audio")});
        QTest::newRow("settings without sub-pages") << PageKind(PageKind::Settings{kitchen});
        QTest::newRow("another sub-page on top")
            << settingsPage(kitchen, {QStringLiteral("Audio"), QStringLiteral("Network")});
        QTest::newRow("an untitled sub-page") << settingsPage(kitchen, {std::nullopt});
    }
    void typedTextsDiscarded()
    {
        QFETCH(PageKind, page);
        Fixture f;
        // Written directly into the state, as if the user had typed "Kitch" on Kitchen's Audio
        // page before the next page is shown.
        f.context->state.typedSettings.player = kitchen;
        f.context->state.typedSettings.subPageTitle = QStringLiteral("Audio");
        f.context->state.typedSettings.texts.insert(QStringLiteral("name"), QStringLiteral("Kitch"));
        f.show(page);
        // A reference, so it shows the state as the publish left it. The player and the title have
        // to go along with the texts, or the leftover record could match a later page.
        const TypedSettings &typed = f.context->state.typedSettings;
        QVERIFY(!typed.player);
        QVERIFY(!typed.subPageTitle);
        QVERIFY(typed.texts.isEmpty());
    }

    void typedTextsKept()
    {
        Fixture f;
        f.context->state.typedSettings.player = kitchen;
        f.context->state.typedSettings.subPageTitle = QStringLiteral("Audio");
        f.context->state.typedSettings.texts.insert(QStringLiteral("name"), QStringLiteral("Kitch"));
        // "Audio" is pushed last and so lies on top. The sub-page below it has another title,
        // which does not matter: the comparison is with the top one.
        f.show(settingsPage(kitchen, {QStringLiteral("Network"), QStringLiteral("Audio")}));
        const TypedSettings &typed = f.context->state.typedSettings;
        QCOMPARE(typed.player, std::optional(kitchen));
        QCOMPARE(typed.texts.value(QStringLiteral("name")), QStringLiteral("Kitch"));
    }

    void reportPages()
    {
        Fixture f;
        f.show(shares({}));
        // The row for adding a share is there even with an empty list. It comes after the shares
        // and takes the next id, so it is 0 here and 2 when two shares precede it.
        QCOMPARE(f.labels(), QStringList{QStringLiteral("Add a share")});
        QCOMPARE(f.ids(), QList<int>{0});

        // A share without a label shows its input name.
        f.show(
            shares({{QStringLiteral("share1"), QStringLiteral("NAS music")}, {QStringLiteral("share2"), QString()}}));
        QCOMPARE(f.labels(),
                 (QStringList{QStringLiteral("NAS music"), QStringLiteral("share2"), QStringLiteral("Add a share")}));
        QCOMPARE(f.ids(), (QList<int>{0, 1, 2}));
        // What a share's row offers is removal, shown in its value text.
        QCOMPARE(f.window.settingRows().at(0).valueText, QStringLiteral("Remove"));

        // This kind of report has a row for each service and no extra row at the end, so the ids
        // are simply 0 and 1.
        f.show(PageKind::Report{kitchen,
                                PageKind::Report::MusicServices{{{QStringLiteral("TIDAL"), QStringLiteral("/t")},
                                                                 {QStringLiteral("Qobuz"), QStringLiteral("/q")}}}});
        QCOMPARE(f.window.pageTitle(), QStringLiteral("Music Services"));
        QCOMPARE(f.labels(), (QStringList{QStringLiteral("TIDAL"), QStringLiteral("Qobuz")}));
        QCOMPARE(f.ids(), (QList<int>{0, 1}));
    }

    void pickerIdsAcrossGroups()
    {
        Fixture f;
        // A group with neither of its two names gets no heading. The closing true is what adds the
        // "New playlist…" row after the group's own playlists.
        f.show(picker({{std::nullopt, std::nullopt, {QStringLiteral("Road trip")}, true}}));
        QCOMPARE(f.labels(), (QStringList{QStringLiteral("Road trip"), QStringLiteral("New playlist…")}));
        QCOMPARE(f.ids(), (QList<int>{0, 1}));

        // Ids count on across the groups and headings use none of them: "Local" is -1, "Road trip"
        // 0, "New playlist" 1, "TIDAL" -1, "Mine" 2 and "Yours" 3. A heading takes the group's
        // first name if there is one, here "TIDAL" and not "Tidal", and otherwise the second. The
        // last group ends with false and so has no row for a new playlist.
        PageKind::PlaylistPicker two =
            picker({{std::nullopt, QStringLiteral("Local"), {QStringLiteral("Road trip")}, true},
                    {QStringLiteral("TIDAL"),
                     QStringLiteral("Tidal"),
                     {{QStringLiteral("Mine"), QStringLiteral("pl-7")}, QStringLiteral("Yours")},
                     false}});
        // Turns the row for a new playlist into a text field: its kind becomes "text" and its
        // label loses the ellipsis, but it keeps its id.
        two.naming = true;
        f.show(two);
        QCOMPARE(f.labels(),
                 (QStringList{QStringLiteral("Local"), QStringLiteral("Road trip"), QStringLiteral("New playlist"),
                              QStringLiteral("TIDAL"), QStringLiteral("Mine"), QStringLiteral("Yours")}));
        QCOMPARE(f.ids(), (QList<int>{-1, 0, 1, -1, 2, 3}));
        QCOMPARE(f.window.settingRows().at(2).kind, QStringLiteral("text"));
        QVERIFY(f.window.settingRows().at(3).heading);
    }

    // The same rows page twice: the second post only re-opens it. Another rows page between
    // makes the same page count as changed again.
    void rowsPageTwice()
    {
        Fixture f;
        // Stays attached through all the page changes below, so the passage from three picker rows
        // to the preset's rows and back is checked for consistent signals too.
        QAbstractItemModelTester tester(&f.window.settingRows());
        f.show(picker({{std::nullopt, std::nullopt, {QStringLiteral("Road trip"), QStringLiteral("Calm")}, true}}));
        const int serial = f.window.pageSerial();
        // Both spies are made after the first show, so the arrival of the picker's rows is not
        // counted. Only the repeated publish lies between them and the checks.
        QSignalSpy resets(&f.window.settingRows(), &QAbstractItemModel::modelReset);
        QSignalSpy changes(&f.window.settingRows(), &QAbstractItemModel::dataChanged);
        f.publisher->publishPage(*f.context);
        settle();
        QCOMPARE(f.window.pageSerial(), serial);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(changes.count(), 0);
        QVERIFY(f.window.settingsOpen());

        // Has to be a copy: the next show() replaces state.page, and the picker must come back
        // with the same content.
        const PageKind again = f.context->state.page;
        f.show(preset());
        QCOMPARE(f.window.pageTitle(), QStringLiteral("Preset 3"));
        QCOMPARE(f.window.settingRows().at(0).valueText, QStringLiteral("Jazz"));
        f.show(again);
        // One step for the preset editor and one for the return to the picker, although the
        // picker's content is the same as before.
        QCOMPARE(f.window.pageSerial(), serial + 2);
        QCOMPARE(f.window.settingRows().count(), 3);
    }

    void playerFormPage()
    {
        // Each field covers a case of its own: a list with nothing chosen, a checkbox whose label
        // is absent, one whose label is empty, and a password. Absent and empty labels both fall
        // back to the field's name, giving "dhcp" and "ipv6". The members are set by position, so
        // a change to their order in the struct has to be followed here.
        bluos::WebForm read;
        read.fields = {
            {QStringLiteral("band"),
             QStringLiteral("Band"),
             bluos::FormField::Kind::Choice,
             {},
             {{QStringLiteral("2"), QStringLiteral("2.4 GHz"), false},
              {QStringLiteral("5"), QStringLiteral("5 GHz"), false}},
             {},
             {},
             false},
            {QStringLiteral("dhcp"),
             std::nullopt,
             bluos::FormField::Kind::Checkbox,
             QStringLiteral("on"),
             {},
             {},
             {},
             false},
            {QStringLiteral("ipv6"),
             QString(),
             bluos::FormField::Kind::Checkbox,
             QStringLiteral("on"),
             {},
             {},
             {},
             false},
            {QStringLiteral("psk"),
             QStringLiteral("Password"),
             bluos::FormField::Kind::Password,
             {},
             {},
             {},
             {},
             false},
        };
        read.buttons = {{QStringLiteral("save"), QStringLiteral("Save")}, {QStringLiteral("apply"), QString()}};
        PageKind::PlayerForm form;
        form.player = kitchen;
        form.title = QStringLiteral("Wi-Fi");
        // The note takes row 0 and pushes the rest down: the fields are rows 1 to 4 and the
        // buttons rows 5 and 6.
        form.note = QStringLiteral("Reading the page…");
        // Values are looked up by field name. "on" equals the checkbox's own value, so dhcp shows
        // as on; ipv6 has no entry and shows as off.
        form.values.insert(QStringLiteral("dhcp"), QStringLiteral("on"));
        form.form = read;

        Fixture f;
        f.show(form);
        QCOMPARE(f.labels(),
                 (QStringList{QStringLiteral("Reading the page…"), QStringLiteral("Band"), QStringLiteral("dhcp"),
                              QStringLiteral("ipv6"), QStringLiteral("Password"), QString(), QString()}));
        QCOMPARE(f.ids(), (QList<int>{0, 1, 2, 3, 4, 5, 6}));
        const auto &rows = f.window.settingRows();
        QCOMPARE(rows.at(1).kind, QStringLiteral("list"));
        QCOMPARE(rows.at(1).chosen, -1); // no value for the list field
        QCOMPARE(rows.at(1).options, (QStringList{QStringLiteral("2.4 GHz"), QStringLiteral("5 GHz")}));
        QCOMPARE(rows.at(2).kind, QStringLiteral("boolean"));
        QVERIFY(rows.at(2).on);
        QVERIFY(!rows.at(3).on);
        QCOMPARE(rows.at(4).kind, QStringLiteral("password"));
        QCOMPARE(rows.at(5).valueText, QStringLiteral("Save"));
        QCOMPARE(rows.at(6).valueText, QStringLiteral("apply")); // a button without a value: its name

        // A field changed: the command loop republishes the form page alone.
        auto *page = f.context->state.page.as<PageKind::PlayerForm>();
        // The value sent for "5 GHz", the second option, so the chosen index goes from -1 to 1.
        // The row works with the position in the list, the form with the option's value.
        page->values.insert(QStringLiteral("band"), QStringLiteral("5"));
        f.publisher->publishFormPage(*f.context);
        settle();
        QCOMPARE(f.window.settingRows().at(1).chosen, 1);
    }

    void detailsAndHelp()
    {
        Fixture f;
        const QList<bluos::DetailLine> lines{{QStringLiteral("Firmware"), QStringLiteral("4.2.12")},
                                             {QStringLiteral("Available"), QStringLiteral("4.4.0")}};
        // The same two lines are shown for both players. For Office, which the fixture did not
        // add, the rows end with the lines themselves; for Kitchen the install row follows them.
        f.show(PageKind::Details{QStringLiteral("Upgrade Check"), lines, office});
        QCOMPARE(f.window.pageTitle(), QStringLiteral("Upgrade Check"));
        QCOMPARE(f.labels(), (QStringList{QStringLiteral("Firmware"), QStringLiteral("Available")}));

        f.show(PageKind::Details{QStringLiteral("Upgrade Check"), lines, kitchen});
        QCOMPARE(f.labels().last(), QStringLiteral("Install update"));
        // The install row carries a named constant as its id, so it can be told apart without
        // knowing how many lines come before it.
        QCOMPARE(f.ids().last(), installUpdateRowId);

        f.show(PageKind::Help{});
        QCOMPARE(f.window.settingRows().at(0).label, QStringLiteral("Corvale on the web"));
        // The row shows the host alone; the full address is checked separately below.
        QCOMPARE(f.window.settingRows().at(0).detail, helpWebsiteUrl().host());
        QCOMPARE(helpWebsiteUrl(), QUrl(QStringLiteral("https://corvale.app")));
        QCOMPARE(f.window.settingRows().at(4).label, QStringLiteral("© 2026 The Corvale developers · MIT License"));
    }

    void customisePane()
    {
        Fixture f;
        PageKind::Customise page;
        page.screenId = QStringLiteral("screen-home");
        page.title = QStringLiteral("Customize Home");
        // Each entry is an id followed by its text, and the row shows the text.
        page.entries = {{QStringLiteral("recent"), QStringLiteral("Recently played")},
                        {QStringLiteral("radio"), QStringLiteral("Radio")}};
        f.show(page);
        QVERIFY(f.window.customiseOpen());
        QCOMPARE(f.window.customiseTitle(), QStringLiteral("Customize Home"));
        QCOMPARE(f.window.customiseRows().count(), 2);
        QCOMPARE(f.window.customiseRows().at(0).text, QStringLiteral("Recently played"));

        // Moving a section republishes the pane alone.
        f.context->state.page.as<PageKind::Customise>()->entries.swapItemsAt(0, 1);
        f.publisher->publishCustomise(*f.context);
        settle();
        QCOMPARE(f.window.customiseRows().at(0).text, QStringLiteral("Radio"));
    }
};

// The tests need an event loop but no display, which this main provides.
QTEST_GUILESS_MAIN(TestPublishDispatch)
#include "tst_publish_dispatch.moc"
