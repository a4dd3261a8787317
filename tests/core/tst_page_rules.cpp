// The pure rules behind the page commands: one step back from every kind of page, letter
// cycling, the offset of a list's end, what a slider writes, settings rows and the links the
// arms build. Each is a table of cases; the documents are read by the real readers.
#include "bluos/client/urls.h"
#include "corvale/browse/go_back.h"
#include "corvale/browse/list_jumps.h"
#include "corvale/browse/navigation.h"
#include "corvale/settings/alarm_commands.h"
#include "corvale/settings/settings_pages.h"

#include <QTest>

#include <cmath>
#include <memory>

using corvale::AppState;
using corvale::BackStep;
using corvale::PageKind;

// Lets optionals serve as test table columns. The macro belongs outside any namespace and ahead of
// the first use of the type in a column.
Q_DECLARE_METATYPE(std::optional<quint32>)
Q_DECLARE_METATYPE(std::optional<bluos::SettingRange>)

namespace {

corvale::PlayerAddress player()
{
    return *corvale::parsePlayerAddress(QStringLiteral("127.0.0.1:11000"));
}

// The second argument fills the item's text and not its title. navLookups relies on the
// difference, since an input can be named by either.
bluos::ScreenItem screenItem(const std::optional<QString> &title, const std::optional<QString> &name = std::nullopt)
{
    bluos::ScreenItem item;
    item.kind = bluos::ItemKind::Input;
    item.title = title;
    item.text = name;
    return item;
}

// A document that cannot be read ends the whole run, because that is a mistake in the fixture and
// not a failed case.
bluos::Settings settingsDocument(const QString &xml)
{
    auto read = bluos::readSettingsDocument(xml.toUtf8(), QStringLiteral("http://127.0.0.1"));
    if (!read)
        qFatal("fixture settings do not read");
    return read.value();
}

// A screen with one paged section and a single blank item. That one row lets jumpedPages tell a
// replaced list from an extended one.
corvale::ShownScreen shown(const QString &path)
{
    corvale::ShownScreen screen;
    screen.path = path;
    bluos::ScreenSection section;
    section.paged = true;
    section.items.append(bluos::ScreenItem{});
    screen.screen.sections.append(section);
    return screen;
}

// The settings inside are empty; the title is what tells one sub-page from another when topTitle
// looks at it.
PageKind::SettingsSubPage subPage(const QString &title)
{
    return PageKind::SettingsSubPage{title, settingsDocument(QStringLiteral("<settings/>"))};
}

bluos::Alarm alarmWithId(quint32 id)
{
    bluos::Alarm alarm;
    alarm.id = id;
    return alarm;
}

// The pages one back-step table row starts from.
AppState backFixture(const QString &name)
{
    // A name that matches no branch, such as "empty", leaves this default state: browsing with no
    // screen on the stack. A misspelt name ends up there too.
    AppState state;
    if (name == u"three screens") {
        // The last path pushed is the one shown, so going back drops Albums first, then Artists,
        // and leaves Home.
        for (const char *path : {"/ui/Home", "/ui/Artists", "/ui/Albums"})
            state.pushScreen(shown(QString::fromLatin1(path)));
    } else if (name == u"one screen") {
        state.pushScreen(shown(QStringLiteral("/ui/Home")));
    } else if (name == u"details from now playing") {
        // Where the details were opened from decides the page one step back leads to: now playing
        // here, help for the default value in the next branch.
        PageKind::Details details;
        details.openedFrom = PageKind::Details::OpenedFrom::NowPlaying;
        state.page = details;
    } else if (name == u"details from help") {
        state.page = PageKind::Details{};
    } else if (name == u"form over a settings sub-page") {
        // The form keeps the whole settings page with both sub-pages, so leaving it can return to
        // "advanced" and not just to the top of the settings.
        PageKind::Settings settings{player(), {subPage(QStringLiteral("audio")), subPage(QStringLiteral("advanced"))}};
        PageKind::PlayerForm form;
        form.player = player();
        form.returnPage = std::make_shared<PageKind>(settings);
        state.page = form;
    } else if (name == u"form over nothing kept") {
        // With no return page the pointer stays null, and going back has to fall back to browsing.
        state.page = PageKind::PlayerForm{};
    } else if (name == u"settings two deep") {
        state.page =
            PageKind::Settings{player(), {subPage(QStringLiteral("audio")), subPage(QStringLiteral("advanced"))}};
    } else if (name == u"alarms picker two deep") {
        // Three things are open on top of each other: the alarms page, the editor for alarm 4, and
        // a source picker two levels deep. Each level and the editor take a step of their own to
        // close.
        PageKind::Alarms alarms{player()};
        alarms.alarms.editor = alarmWithId(4);
        alarms.alarms.sourceLevels = {corvale::AlarmSourceLevel{QStringLiteral("Sources")},
                                      corvale::AlarmSourceLevel{QStringLiteral("Radio")}};
        state.page = alarms;
    } else if (name == u"stations editing") {
        state.page = PageKind::Stations{true};
    } else if (name == u"help") {
        state.page = PageKind::Help{};
    } else if (name == u"now playing") {
        state.page = PageKind::NowPlaying{};
    }
    return state;
}

// Gives an empty text when the page is not settings, when no sub-page is open, or when the open
// one has no title.
QString topTitle(const AppState &state)
{
    const auto *settings = state.page.as<PageKind::Settings>();
    return settings && !settings->subPages.empty() ? settings->subPages.back().title.value_or(QString()) : QString();
}

} // namespace

// Qt Test runs each function once per row of the table of the same name ending in _data; functions
// without one run once.
class TestPageRules : public QObject {
    Q_OBJECT

private slots:
    void goingBack_data();
    void goingBack();
    void letterCycling_data();
    void letterCycling();
    void screenIndexMatches();
    void listEnds_data();
    void listEnds();
    void sliderValues_data();
    void sliderValues();
    void settingsRows_data();
    void settingsRows();
    void serviceQueries_data();
    void serviceQueries();
    void webLinks_data();
    void webLinks();
    void sourceGroupLabels_data();
    void sourceGroupLabels();
    void continuationPaths_data();
    void continuationPaths();
    void jumpedPages_data();
    void jumpedPages();
    void earlierPages_data();
    void earlierPages();
    void navLookups();
    void reportRows_data();
    void reportRows();
};

// The three lists of a row run in parallel: entry i of each describes the state after step i, so
// they need the same length.
void TestPageRules::goingBack_data()
{
    QTest::addColumn<QString>("fixture");
    // Per step: what it changed and the page shown after it (PageKind's index).
    QTest::addColumn<QList<int>>("steps");
    QTest::addColumn<QList<int>>("pages");
    // How many screens remain after each step. Pages other than browsing are not screens, so their
    // fixtures stay at 0 throughout.
    QTest::addColumn<QList<int>>("stackSizes");

    // The outcomes are turned into plain numbers so that one row can list them in a QList<int>.
    const int popped = int(BackStep::ScreenPopped), within = int(BackStep::WithinPage), left = int(BackStep::PageLeft),
              nothing = int(BackStep::Nothing);
    // These follow the order of PageKind's variants, so a variant inserted among them means
    // updating the numbers here.
    const int browse = 0, settings = 1, help = 2, form = 5, nowPlaying = 6, alarms = 7, stations = 10;
    // The stack goes from 3 to 2 to 1 and then stays: the last screen is not dropped, and the
    // third step reports nothing done.
    QTest::newRow("three screens, then nothing")
        << "three screens" << QList{popped, popped, nothing} << QList{browse, browse, browse} << QList{2, 1, 1};
    QTest::newRow("first screen stays") << "one screen" << QList{nothing} << QList{browse} << QList{1};
    QTest::newRow("empty browse stays") << "empty" << QList{nothing} << QList{browse} << QList{0};
    QTest::newRow("details from now playing")
        << "details from now playing" << QList{left} << QList{nowPlaying} << QList{0};
    QTest::newRow("details from help") << "details from help" << QList{left} << QList{help} << QList{0};
    // Leaving the form restores "advanced", the next step closes it and stays in settings, and the
    // third goes from "audio" to browsing. The outermost sub-page is thus left together with the
    // page.
    QTest::newRow("form back to the settings sub-page") << "form over a settings sub-page" << QList{left, within, left}
                                                        << QList{settings, settings, browse} << QList{0, 0, 0};
    QTest::newRow("form without a page kept") << "form over nothing kept" << QList{left} << QList{browse} << QList{0};
    QTest::newRow("settings sub-pages, then browsing")
        << "settings two deep" << QList{within, left} << QList{settings, browse} << QList{0, 0};
    // The steps close the inner picker level, the picker, the editor and finally the page. The
    // index stays the same for the first three because they all happen inside the alarms page.
    QTest::newRow("alarms picker two deep: four backs")
        << "alarms picker two deep" << QList{within, within, within, left} << QList{alarms, alarms, alarms, browse}
        << QList{0, 0, 0, 0};
    QTest::newRow("stations edit mode") << "stations editing" << QList{within, left} << QList{stations, browse}
                                        << QList{0, 0};
    QTest::newRow("help") << "help" << QList{left} << QList{browse} << QList{0};
    QTest::newRow("now playing") << "now playing" << QList{left} << QList{browse} << QList{0};
    Q_UNUSED(form);
}

void TestPageRules::goingBack()
{
    QFETCH(QString, fixture);
    QFETCH(QList<int>, steps);
    QFETCH(QList<int>, pages);
    QFETCH(QList<int>, stackSizes);

    AppState state = backFixture(fixture);
    for (qsizetype i = 0; i < steps.size(); ++i) {
        // Read anew before every step, so each expectation is relative to that step and not to the
        // start of the row.
        const quint64 pageSerial = state.pageSerial, listSerial = state.listSerial;
        // Changes the state in place and returns what kind of step it was; the serial checks below
        // are derived from that answer.
        const BackStep step = corvale::stepBack(state);
        QCOMPARE(int(step), steps.at(i));
        QCOMPARE(int(state.page.index()), pages.at(i));
        QCOMPARE(state.screenStack.size(), qsizetype(stackSizes.at(i)));
        // Only a page change moves the page serial; only a dropped screen the list serial.
        QCOMPARE(state.pageSerial, pageSerial + (step == BackStep::PageLeft ? 1 : 0));
        QCOMPARE(state.listSerial, listSerial + (step == BackStep::ScreenPopped ? 1 : 0));
        if (fixture == u"form over a settings sub-page" && i == 0)
            QCOMPARE(topTitle(state), QStringLiteral("advanced")); // the sub-page that was open
        if (fixture == u"alarms picker two deep") {
            // After the fourth step the page is no longer an alarms page. An empty AlarmsPage
            // stands in then, so the code does not read through a null pointer.
            const auto &alarms =
                state.page.as<PageKind::Alarms>() ? state.page.as<PageKind::Alarms>()->alarms : corvale::AlarmsPage{};
            // Two picker levels become one after the first step. After the second the picker is
            // gone while the editor is still open, and the third closes the editor.
            if (i == 0)
                QCOMPARE(alarms.sourceLevels.size(), 1);
            if (i == 1)
                QVERIFY(alarms.sourceLevels.isEmpty() && alarms.editor);
            if (i == 2)
                QVERIFY(!alarms.editor);
        }
    }
}

// The lists of a row run in parallel, one entry per press, and the presses of a row share one
// cursor.
void TestPageRules::letterCycling_data()
{
    QTest::addColumn<QList<corvale::LetterEntry>>("index");
    QTest::addColumn<QStringList>("presses");
    // The list serial each press is made in; a new one is a replaced list.
    QTest::addColumn<QList<int>>("lists");
    // The row each press goes to, -1 for none.
    QTest::addColumn<QList<int>>("rows");

    using corvale::LetterEntry;
    // Each key comes with the rows it occurs at, so B has three stops at 3, 40 and 77. The # entry
    // and the two non-Latin keys at the end are there for the * cases.
    const QList<LetterEntry> index{{"A", {0}},  {"B", {3, 40, 77}}, {"C", {5}},
                                   {"#", {90}}, {"Ä", {91, 95}},    {"12", {99}}};
    // The fourth press finds no further B after 77 and wraps round to row 3.
    QTest::newRow("B cycles") << index << QStringList{"B", "B", "B", "B"} << QList{1, 1, 1, 1} << QList{3, 40, 77, 3};
    QTest::newRow("b matches B") << index << QStringList{"b", "b"} << QList{1, 1} << QList{3, 40};
    // The press on C makes the cursor forget how far B had come, so B returns to 3 and not to 77.
    QTest::newRow("C, then B starts over")
        << index << QStringList{"B", "B", "C", "B"} << QList{1, 1, 1, 1} << QList{3, 40, 5, 3};
    // The third press carries serial 2. A position from the old list means nothing in a new one,
    // so it goes to row 3 and not to 77.
    QTest::newRow("a replaced list starts over")
        << index << QStringList{"B", "B", "B"} << QList{1, 1, 2} << QList{3, 40, 3};
    // The star gathers the rows of keys that are neither # nor a plain letter: 91 and 95 from Ä,
    // 99 from 12. The fourth press wraps to 91.
    QTest::newRow("* skips # and the letters")
        << index << QStringList{"*", "*", "*", "*"} << QList{1, 1, 1, 1} << QList{91, 95, 99, 91};
    // Z finds no rows, gives no target and leaves the cursor alone, so the next B goes on to 40.
    QTest::newRow("absent letter keeps the cursor")
        << index << QStringList{"B", "Z", "B"} << QList{1, 1, 1} << QList{3, -1, 40};
    // With both spellings present each press takes its own: b goes to 8 and B to 3. Ignoring case
    // is the fallback when no key matches exactly.
    const QList<LetterEntry> exact{{"B", {3}}, {"b", {8}}};
    QTest::newRow("an exact b wins over B") << exact << QStringList{"b", "B"} << QList{1, 1} << QList{8, 3};
}

void TestPageRules::letterCycling()
{
    QFETCH(QList<corvale::LetterEntry>, index);
    QFETCH(QStringList, presses);
    QFETCH(QList<int>, lists);
    QFETCH(QList<int>, rows);

    // Lives across all presses of a row, since it carries the last letter, the list it was pressed
    // in and the progress through the matches.
    corvale::LetterCursor cursor;
    for (qsizetype i = 0; i < presses.size(); ++i) {
        const QList<quint32> found = corvale::letterRows(index, presses.at(i));
        // The function is given the number of matches and not the rows, so its answer is a
        // position within found and still has to be looked up there.
        const auto k =
            corvale::nextLetterOccurrence(cursor, quint64(lists.at(i)), presses.at(i), quint64(found.size()));
        QCOMPARE(k ? int(found.at(qsizetype(*k))) : -1, rows.at(i));
    }
}

// A screen's own index gives one offset per key, unlike the letter entries above, but follows the
// same matching: case is ignored and * skips # and the plain letters.
void TestPageRules::screenIndexMatches()
{
    const QList<bluos::IndexEntry> own{{"A", 0}, {"B", 120}, {"ß", 300}, {"#", 310}, {"C", 400}};
    QCOMPARE(corvale::screenIndexOffsets(own, QStringLiteral("b")), QList<quint32>{120});
    // Of the five keys only ß is neither # nor a plain letter, so its offset 300 is the single
    // result.
    QCOMPARE(corvale::screenIndexOffsets(own, QStringLiteral("*")), QList<quint32>{300});
    QCOMPARE(corvale::screenIndexOffsets(own, QStringLiteral("Q")), QList<quint32>{});
    QCOMPARE(corvale::screenIndexOffsets({}, QStringLiteral("B")), QList<quint32>{});
}

// The end of a list is the offset of its last full part, so that the final rows fill a whole page.
void TestPageRules::listEnds_data()
{
    QTest::addColumn<bool>("toEnd");
    QTest::addColumn<std::optional<quint32>>("total");
    QTest::addColumn<quint64>("page");
    QTest::addColumn<std::optional<quint32>>("offset");

    // 250 minus 100 gives 150, and the part from there runs exactly to the last row.
    QTest::newRow("250 in parts of 100") << true << std::optional<quint32>(250) << quint64(100)
                                         << std::optional<quint32>(150);
    // The list is shorter than a part. The values are unsigned, so 50 minus 100 has to stop at 0
    // and not wrap to a huge offset.
    QTest::newRow("50 in parts of 100") << true << std::optional<quint32>(50) << quint64(100)
                                        << std::optional<quint32>(0);
    // Treated as a part of one row, which gives 250 minus 1. Without that rule the offset would be
    // 250, past the last row.
    QTest::newRow("page size 0 counts as 1")
        << true << std::optional<quint32>(250) << quint64(0) << std::optional<quint32>(249);
    QTest::newRow("exactly one part") << true << std::optional<quint32>(100) << quint64(100)
                                      << std::optional<quint32>(0);
    // Without a total there is no end to work out, so the result is empty; the start needs no
    // total and is 0 in the next row.
    QTest::newRow("unknown total") << true << std::optional<quint32>() << quint64(100) << std::optional<quint32>();
    QTest::newRow("the start, total unknown")
        << false << std::optional<quint32>() << quint64(100) << std::optional<quint32>(0);
    QTest::newRow("the start") << false << std::optional<quint32>(250) << quint64(100) << std::optional<quint32>(0);
}

void TestPageRules::listEnds()
{
    QFETCH(bool, toEnd);
    QFETCH(std::optional<quint32>, total);
    QFETCH(quint64, page);
    QFETCH(std::optional<quint32>, offset);
    // Comparing optionals keeps "no offset" apart from offset 0, which is a valid answer.
    QCOMPARE(corvale::listEndOffset(toEnd, total, page), offset);
}

// The written text is the value clamped to the range, moved to the nearest step and printed with
// as many decimals as the step needs.
void TestPageRules::sliderValues_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<std::optional<bluos::SettingRange>>("range");
    QTest::addColumn<QString>("written");

    // Returns an optional and not a bare range, because the entry has to match the column's type
    // exactly.
    auto range = [](float min, float max, std::optional<float> step) {
        bluos::SettingRange r;
        r.min = min;
        r.max = max;
        r.step = step;
        return std::optional(r);
    };
    // 42.4 divided by 5 is 8.48, which rounds to 8 steps and so to 40. A whole step needs no
    // decimals.
    QTest::newRow("42.4, step 5") << 42.4f << range(0, 100, 5.0f) << "40";
    // 3.26 is 6.52 steps of 0.5, so it goes up to 7 steps, which is 3.5.
    QTest::newRow("3.26, step 0.5") << 3.26f << range(0, 10, 0.5f) << "3.5";
    QTest::newRow("7.5, no step") << 7.5f << range(0, 10, std::nullopt) << "8";
    QTest::newRow("3.25, step 0.25 keeps both decimals") << 3.25f << range(0, 10, 0.25f) << "3.25";
    // 3.3 is 13.2 steps of 0.25 and goes down to 13 steps. The text keeps both decimals, as
    // rounding to one would name a value that is off the grid.
    QTest::newRow("3.3, step 0.25 snaps") << 3.3f << range(0, 10, 0.25f) << "3.25";
    QTest::newRow("3.14, step 0.1") << 3.14f << range(0, 10, 0.1f) << "3.1";
    // 2 lies 8 above the minimum of -6, which is 16 steps of 0.5, so it is kept. The step's one
    // decimal is written even when it is a zero.
    QTest::newRow("a step counts from the minimum") << 2.0f << range(-6, 6, 0.5f) << "2.0";
    QTest::newRow("clamped to the maximum") << 120.0f << range(0, 100, 5.0f) << "100";
    // The limit itself is written with the decimals of the step too, so -8 becomes -6.0.
    QTest::newRow("clamped to the minimum") << -8.0f << range(-6, 6, 0.5f) << "-6.0";
    // The limits contradict each other, so neither is applied; clamping to them would force the
    // value to 10 or 0.
    QTest::newRow("maximum below minimum: not clamped") << 50.0f << range(10, 0, std::nullopt) << "50";
    // Dividing by a step of 0 has no result, so the value is rounded to a whole number as if no
    // step were given.
    QTest::newRow("a step of 0 is no step") << 7.6f << range(0, 10, 0.0f) << "8";
    // Halves go away from zero, so 2.5 becomes 3 and -2.5 becomes -3; rounding to even would give
    // 2 and -2.
    QTest::newRow("no range: rounded") << 2.5f << std::optional<bluos::SettingRange>() << "3";
    QTest::newRow("no range: halves away from zero") << -2.5f << std::optional<bluos::SettingRange>() << "-3";
    // NaN cannot be rounded to a number, and a plain 0 is written in its place.
    QTest::newRow("no range: not a number") << float(std::nan("")) << std::optional<bluos::SettingRange>() << "0";
}

void TestPageRules::sliderValues()
{
    QFETCH(float, value);
    QFETCH(std::optional<bluos::SettingRange>, range);
    QFETCH(QString, written);
    QCOMPARE(corvale::sliderValue(value, range), written);
}

void TestPageRules::settingsRows_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<quint64>("row");
    // What the row shows ("" for a group or nothing) and what a press on it does.
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("press");

    // A single group with three children. Rows 0 to 2 are the children, so the group itself takes
    // up no row.
    const QString grouped =
        QStringLiteral("<settings><menuGroup id=\"audio\" displayName=\"Audio\">"
                       "<setting id=\"a\" name=\"a\" class=\"boolean\" value=\"1\"/>"
                       "<setting id=\"b\" name=\"b\" class=\"list\" value=\"x\"><value name=\"x\"/></setting>"
                       "<setting id=\"c\" name=\"c\" class=\"button\" value=\"go\"/>"
                       "</menuGroup></settings>");
    // A press on a switch writes the opposite of the current value, here 1 to 0.
    QTest::newRow("grouped settings: first") << grouped << quint64(0) << "a"
                                             << "write 0";
    // The row exists and shows its setting, but a list needs a choice among values, so a bare
    // press has no effect.
    QTest::newRow("grouped settings: list is not pressed") << grouped << quint64(1) << "b"
                                                           << "none";
    QTest::newRow("grouped settings: button writes its value") << grouped << quint64(2) << "c"
                                                               << "write go";
    QTest::newRow("grouped settings: past the end") << grouped << quint64(3) << ""
                                                    << "none";

    // Five entries on one level, one row each. The switch at the end depends on dsp being 1, while
    // dsp is 0 here.
    const QString mixed = QStringLiteral(
        "<settings><setting id=\"sleep\" name=\"sleep\" class=\"sleep\"/>"
        "<menuGroup id=\"network\" displayName=\"Network\"/>"
        "<setting id=\"alarms\" name=\"alarms\" class=\"alarms\"/>"
        "<setting id=\"dsp\" name=\"dsp\" class=\"boolean\" value=\"0\"/>"
        "<setting id=\"mode\" name=\"mode\" class=\"boolean\" value=\"1\"><dependsOn name=\"dsp\" value=\"1\"/>"
        "</setting></settings>");
    QTest::newRow("sleep") << mixed << quint64(0) << "sleep"
                           << "sleep";
    // With no children to list, the group stands as one row that opens it. It is no setting, so
    // the setting column is empty.
    QTest::newRow("a group without children is a row") << mixed << quint64(1) << ""
                                                       << "group network";
    QTest::newRow("alarms") << mixed << quint64(2) << "alarms"
                            << "alarms";
    QTest::newRow("boolean flips") << mixed << quint64(3) << "dsp"
                                   << "write 1";
    // The row still counts and still shows its setting; only the press is refused while the
    // condition fails.
    QTest::newRow("condition not met") << mixed << quint64(4) << "mode"
                                       << "none";

    // A group's url is where its settings are written; only a web view is a page to open.
    const QString written =
        QStringLiteral("<settings><menuGroup id=\"player\" url=\"/Settings/player\">"
                       "<setting id=\"reboot\" name=\"reboot\" class=\"button\" value=\"1\" url=\"/reboot\"/>"
                       "<setting id=\"fade\" name=\"fade\" class=\"boolean\" value=\"0\"/>"
                       "<setting id=\"shares\" class=\"other\"><webview url=\"/sharecfg?noheader=1\"/></setting>"
                       "</menuGroup></settings>");
    // The address on the button says where to write, so the press writes its value 1 and does not
    // open a link.
    QTest::newRow("a button with its own url writes") << written << quint64(0) << "reboot"
                                                      << "write 1";
    QTest::newRow("a switch in a group with a url writes") << written << quint64(1) << "fade"
                                                           << "write 1";
    // This setting has no name attribute and is still found by its id. The link keeps its query.
    QTest::newRow("a web view opens its page") << written << quint64(2) << "shares"
                                               << "link /sharecfg?noheader=1";
}

void TestPageRules::settingsRows()
{
    QFETCH(QString, xml);
    QFETCH(quint64, row);
    QFETCH(QString, setting);
    QFETCH(QString, press);

    const bluos::Settings level = settingsDocument(xml);
    const auto found = corvale::settingAtRow(level.nodes, row);
    QCOMPARE(found ? found->id : QString(), setting);
    // Stays "none" when the row gives no target, which covers rows past the end, lists and
    // settings whose condition is not met.
    QString did = QStringLiteral("none");
    if (const auto target = corvale::pressTargetAtRow(level, row)) {
        using T = corvale::SettingTarget;
        // Turns the target into a short text for the table. The last branch takes whatever was not
        // named before it, so a new kind of target would read as "sleep" until it gets a branch.
        if (const auto *group = std::get_if<T::OpenGroup>(&target->value))
            did = QStringLiteral("group ") + group->key;
        else if (const auto *write = std::get_if<T::Write>(&target->value))
            did = QStringLiteral("write ") + write->value;
        else if (const auto *link = std::get_if<T::OpenLink>(&target->value))
            did = QStringLiteral("link ") + link->link;
        else if (std::holds_alternative<T::OpenAlarms>(target->value))
            did = QStringLiteral("alarms");
        else
            did = QStringLiteral("sleep");
    }
    QCOMPARE(did, press);
}

void TestPageRules::serviceQueries_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("url");
    // Parameters other than the service keep their order: a=1 and b=2 stay, the old service and
    // the empty part between two & go, and the new service comes last.
    QTest::newRow("old service, empty parameter dropped") << "/ui/browse?a=1&service=Old&&b=2"
                                                          << "/ui/browse?a=1&b=2&service=TIDAL";
    QTest::newRow("no query") << "/ui/browse"
                              << "/ui/browse?service=TIDAL";
    // Once the old service is removed the query is empty, so the new one follows the question mark
    // directly without an &.
    QTest::newRow("only a service") << "/ui/browse?service=Old"
                                    << "/ui/browse?service=TIDAL";
    // The whole parameter name is compared; matching the beginning alone would throw away
    // "services=1".
    QTest::newRow("a name that only starts alike stays") << "/x?services=1"
                                                         << "/x?services=1&service=TIDAL";
}

void TestPageRules::serviceQueries()
{
    QFETCH(QString, path);
    QFETCH(QString, url);
    QCOMPARE(corvale::serviceQueryUrl(path, QStringLiteral("TIDAL")), url);
}

void TestPageRules::sourceGroupLabels_data()
{
    // The sources screen's groups: a library keyed "local-music" with no title, a titled one, one
    // without a key.
    QTest::addColumn<qsizetype>("index");
    QTest::addColumn<QString>("key"); // empty: no label
    QTest::addColumn<QString>("label");
    // The dashes are replaced in the label alone; the returned key keeps them.
    QTest::newRow("the key, its dashes shown as blanks") << qsizetype(0) << "local-music"
                                                         << "local music";
    QTest::newRow("the title") << qsizetype(1) << "services"
                               << "Music services";
    // This group does have a title, "Inputs", but without a key it gets no label at all.
    QTest::newRow("no key") << qsizetype(2) << ""
                            << "";
    // Three groups have the indexes 0 to 2, so 3 is the first one beyond them. The next row tests
    // the other side with -1.
    QTest::newRow("past the groups") << qsizetype(3) << ""
                                     << "";
    QTest::newRow("below the first") << qsizetype(-1) << ""
                                     << "";
}

void TestPageRules::sourceGroupLabels()
{
    QFETCH(qsizetype, index);
    QFETCH(QString, key);
    QFETCH(QString, label);
    bluos::Screen sources;
    bluos::ScreenSection library, services, unkeyed;
    library.id = QStringLiteral("local-music");
    services.id = QStringLiteral("services");
    services.title = QStringLiteral("Music services");
    unkeyed.title = QStringLiteral("Inputs");
    sources.sections = {library, services, unkeyed};
    const auto found = corvale::sourceGroupLabel(sources, index);
    QCOMPARE(found.has_value(), !key.isEmpty());
    // The extra parentheses around the pair keep the preprocessor from reading the comma inside
    // the braces as a further macro argument.
    if (found)
        QCOMPARE(*found, (std::pair{key, label}));
}

// The text has to begin with http or https in small letters and name a host.
void TestPageRules::webLinks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("web");
    QTest::newRow("https") << "https://example.com/help" << true;
    QTest::newRow("http with port") << "http://192.0.2.1:8080/x" << true;
    QTest::newRow("scheme in capitals is not as written") << "HTTP://example.com/" << false;
    // Three slashes in a row leave the host empty, so the scheme alone is not enough.
    QTest::newRow("no host") << "http:///path" << false;
    QTest::newRow("other scheme") << "ftp://example.com/" << false;
    // Paths like this also occur as links in settings, so the check has to tell them apart from
    // web addresses.
    QTest::newRow("a path") << "/wificfg" << false;
}

void TestPageRules::webLinks()
{
    QFETCH(QString, text);
    QFETCH(bool, web);
    QCOMPARE(corvale::parseWebLink(text).has_value(), web);
}

void TestPageRules::continuationPaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("next");
    QTest::newRow("no query") << "/Browse"
                              << "/Browse?listContinuation=50";
    // The old offset 25 is removed from the middle and the new one appended, so the parameter does
    // not appear twice.
    QTest::newRow("an older part replaced") << "/Browse?a=1&listContinuation=25&b=2"
                                            << "/Browse?a=1&b=2&listContinuation=50";
    // Unlike serviceQueryUrl, this keeps an empty parameter: the trailing & stays and the joining
    // & follows it.
    QTest::newRow("a trailing & survives") << "/Browse?a=1&"
                                           << "/Browse?a=1&&listContinuation=50";
}

void TestPageRules::continuationPaths()
{
    QFETCH(QString, path);
    QFETCH(QString, next);
    QCOMPARE(bluos::listContinuationPath(path, 50), next);
}

// An answer to a jump counts only if both serials still match the state, which the test sets to 5
// for the list and 8 for the jump.
void TestPageRules::jumpedPages_data()
{
    QTest::addColumn<quint64>("listSerial");
    QTest::addColumn<quint64>("jumpSerial");
    QTest::addColumn<int>("rows");
    QTest::addColumn<std::optional<quint32>>("total");
    QTest::addColumn<bool>("applied");
    QTest::addColumn<QString>("next");

    // The part begins at 100 and brings 50 rows, so it ends at 150, below 400, and the next link
    // asks for the rows from 150 on.
    QTest::newRow("50 rows at 100 of 400")
        << quint64(5) << quint64(8) << 50 << std::optional<quint32>(400) << true << "/ui/Songs?listContinuation=150";
    // 100 plus 50 reaches the total of 150, so there is no next link.
    QTest::newRow("50 rows at 100 of 150: the end")
        << quint64(5) << quint64(8) << 50 << std::optional<quint32>(150) << true << "";
    QTest::newRow("the list moved on") << quint64(4) << quint64(8) << 50 << std::optional<quint32>(400) << false << "";
    QTest::newRow("a newer jump was sent")
        << quint64(5) << quint64(7) << 50 << std::optional<quint32>(400) << false << "";
    // Both serials match, but replacing the list with nothing would empty the screen, so the
    // answer is turned down.
    QTest::newRow("a part without rows") << quint64(5) << quint64(8) << 0 << std::optional<quint32>(400) << false << "";
}

void TestPageRules::jumpedPages()
{
    QFETCH(quint64, listSerial);
    QFETCH(quint64, jumpSerial);
    QFETCH(int, rows);
    QFETCH(std::optional<quint32>, total);
    QFETCH(bool, applied);
    QFETCH(QString, next);

    AppState state;
    state.pushScreen(shown(QStringLiteral("/ui/Songs")));
    state.screenStack.last().screen.listTotal = total;
    // Set after the push, so the two values hold whatever pushing a screen does to the serials.
    state.listSerial = 5;
    state.jumpSerial = 8;
    // A copy taken before the call, to show that a refused answer leaves the screen exactly as it
    // was.
    const bluos::Screen before = state.screenStack.last().screen;

    bluos::Screen page;
    bluos::ScreenSection section;
    section.paged = true;
    for (int i = 0; i < rows; ++i)
        section.items.append(screenItem(QStringLiteral("Song %1").arg(i)));
    page.sections.append(section);
    page.index = {{"S", 100}};

    QCOMPARE(corvale::applyJumpedPage(state, page, 100, listSerial, jumpSerial), applied);
    const bluos::Screen &top = state.screenStack.last().screen;
    if (!applied) {
        QCOMPARE(top, before);
        QCOMPARE(state.jumpSerial, quint64(8));
        return;
    }
    // The screen held one row before; 50 and not 51 rows now show that the part replaced the list.
    QCOMPARE(top.loadedRows(), qsizetype(rows));
    QCOMPARE(top.listOffset, std::optional<quint32>(100));
    QCOMPARE(top.nextLink.value_or(QString()), next);
    QCOMPARE(top.index, page.index);
    // Applying a jump moves the serial from 8 to 9, so a second answer carrying 8 would be out of
    // date.
    QCOMPARE(state.jumpSerial, jumpSerial + 1);
}

// Rows are added before the shown ones only when they join up with them, and a part that falls
// short asks for another read.
void TestPageRules::earlierPages_data()
{
    QTest::addColumn<quint32>("shownFrom"); // where the shown rows begin in the list
    QTest::addColumn<quint64>("listSerial");
    QTest::addColumn<quint64>("jumpSerial");
    QTest::addColumn<int>("rows"); // the rows the player answers with, from the part's start
    QTest::addColumn<int>("added");
    QTest::addColumn<bool>("askAgain");

    // Parts of 50 rows: the part before a list shown from row 80 starts at row 30.
    QTest::newRow("a whole part before row 80") << quint32(80) << quint64(5) << quint64(8) << 50 << 50 << false;
    // From row 20 the part starts at the list's start, and its rows from 20 on are loaded already.
    QTest::newRow("a part longer than the gap") << quint32(20) << quint64(5) << quint64(8) << 50 << 20 << false;
    // Serial 4 against the state's 5: the rows belong to a list that is no longer shown.
    QTest::newRow("the list moved on") << quint32(80) << quint64(4) << quint64(8) << 50 << 0 << false;
    QTest::newRow("a jump was sent meanwhile") << quint32(80) << quint64(5) << quint64(7) << 50 << 0 << false;
    // A player whose parts are 40 rows: nothing goes in (rows 70 to 79 would be missing), and the
    // next read asks for the 40 before row 80.
    QTest::newRow("a part shorter than asked") << quint32(80) << quint64(5) << quint64(8) << 40 << 0 << true;
    // An empty part tells nothing about the size of the player's parts, so asking again would lead
    // nowhere.
    QTest::newRow("a part without rows") << quint32(80) << quint64(5) << quint64(8) << 0 << 0 << false;
}

void TestPageRules::earlierPages()
{
    QFETCH(quint32, shownFrom);
    QFETCH(quint64, listSerial);
    QFETCH(quint64, jumpSerial);
    QFETCH(int, rows);
    QFETCH(int, added);
    QFETCH(bool, askAgain);

    AppState state;
    corvale::ShownScreen entry = shown(QStringLiteral("/ui/Songs"));
    // Stands for the size of a part: the offset of the part before is found by going back this
    // many rows.
    entry.loadedRows = 50;
    bluos::ScreenSection list;
    list.paged = true;
    // Ten rows titled with their position in the whole list, so that a gap or a doubled row shows
    // up in the titles later.
    for (quint32 i = shownFrom; i < shownFrom + 10; ++i)
        list.items.append(screenItem(QStringLiteral("Song %1").arg(i)));
    entry.screen.sections = {list};
    entry.screen.listOffset = shownFrom;
    state.pushScreen(entry);
    state.listSerial = 5;
    state.jumpSerial = 8;
    const bluos::Screen before = state.screenStack.last().screen;

    const std::optional<quint32> from = corvale::earlierPartOffset(state.screenStack.last());
    // From 80 the part starts at 30; from 20 it starts at 0. The comparison comes first because
    // subtracting 50 from 20 in unsigned numbers would wrap.
    QCOMPARE(from, std::optional<quint32>(shownFrom > 50 ? shownFrom - 50 : 0));
    bluos::Screen page;
    bluos::ScreenSection part;
    part.paged = true;
    for (int i = 0; i < rows; ++i)
        part.items.append(screenItem(QStringLiteral("Song %1").arg(*from + quint32(i))));
    page.sections = {part};
    page.listOffset = from;

    // The serials come from the table row while the state holds 5 and 8; that difference is what
    // makes a request out of date.
    const corvale::JumpRequest request{QStringLiteral("/ui/Songs"), listSerial, player(), *from, jumpSerial};
    const corvale::EarlierRows earlier = corvale::applyEarlierPage(state, page, request, shownFrom);
    QCOMPARE(earlier.added, qsizetype(added));
    QCOMPARE(earlier.askAgain, askAgain);
    const bluos::Screen &top = state.screenStack.last().screen;
    // The refused cases. The screen has to be unchanged, even when the answer asks for another
    // read.
    if (added == 0) {
        QCOMPARE(top, before);
        if (askAgain) {
            // The short part has taught the entry the player's size: with 40 rows the next offset
            // is 80 minus 40, so 40 and not 30.
            QCOMPARE(corvale::earlierPartOffset(state.screenStack.last()),
                     std::optional<quint32>(shownFrom - quint32(rows)));
            // The same short part once more is no reason to ask yet again.
            QCOMPARE(corvale::applyEarlierPage(state, page, request, shownFrom).askAgain, false);
        }
        return;
    }
    // The list now runs from the part's start without a gap or a row twice, and says so.
    const QList<bluos::ScreenItem> &items = top.sections.first().items;
    // From row 80 all 50 go in, making 60. From row 20 the part covers rows 0 to 49, but only the
    // 20 before the shown ones are new, making 30.
    QCOMPARE(items.size(), qsizetype(added + 10));
    for (qsizetype i = 0; i < items.size(); ++i)
        QCOMPARE(*items.at(i).title, QStringLiteral("Song %1").arg(*from + quint32(i)));
    QCOMPARE(top.listOffset, from);
    // Adding earlier rows does not advance the jump serial, unlike an applied jump.
    QCOMPARE(state.jumpSerial, quint64(8));
    // Starting at 30, one more part remains and begins at 0. Starting at 0 there is no earlier
    // part, and the result is empty.
    QCOMPARE(corvale::earlierPartOffset(state.screenStack.last()),
             *from > 0 ? std::optional<quint32>(*from > 50 ? *from - 50 : 0) : std::nullopt);
}

void TestPageRules::navLookups()
{
    // Sources: a first section of two items, an empty one, then one with a button.
    bluos::Screen sources;
    bluos::ScreenSection first, empty, third;
    // "Optical" sits in the title and "HDMI" in the text, so the two inputs are named by different
    // fields.
    first.items = {screenItem(QStringLiteral("Optical")), screenItem(std::nullopt, QStringLiteral("HDMI"))};
    third.items = {screenItem(std::nullopt)};
    bluos::ScreenAction open;
    open.uri = QStringLiteral("/ui/Radio");
    bluos::ScreenButton all;
    all.text = QStringLiteral("All");
    all.action = open;
    third.buttons = {all};
    sources.sections = {first, empty, third};

    // A negative position counts as the first item. Comparing addresses shows that the result
    // points into the screen itself and is not a copy.
    QCOMPARE(corvale::nthScreenItem(sources, -5), &sources.sections.at(0).items.at(0));
    // Counting past the first section's end goes to the next section that has items.
    QCOMPARE(corvale::nthScreenItem(sources, 2), &sources.sections.at(2).items.at(0));
    // The three items have the positions 0 to 2, so 3 is past the end and gives null; there is no
    // clamping on this side.
    QCOMPARE(corvale::nthScreenItem(sources, 3), nullptr);
    // The index counts all sections, so the empty one at 1 is included and the section with the
    // button is 2.
    QCOMPARE(corvale::sectionButtonAction(sources, 2), std::optional(open));
    // A section without buttons gives no action, and so does an index beyond the last section in
    // the next line.
    QCOMPARE(corvale::sectionButtonAction(sources, 0), std::nullopt);
    QCOMPARE(corvale::sectionButtonAction(sources, 7), std::nullopt);

    // A copy, so the changes below do not touch the screen the earlier checks used.
    bluos::ScreenItem item = sources.sections.at(0).items.at(1);
    // Without a play action there is nothing to switch to, whatever the item is called.
    QVERIFY(!corvale::navInputAction(item));
    item.playAction = open;
    // This item has no title, so the name comes from its text; once that is cleared as well, a
    // general phrase takes its place.
    QCOMPARE(corvale::navInputAction(item)->name, QStringLiteral("HDMI"));
    item.text.reset();
    QCOMPARE(corvale::navInputAction(item)->name, QStringLiteral("that input"));
}

void TestPageRules::reportRows_data()
{
    QTest::addColumn<bool>("shares");
    QTest::addColumn<bool>("removable");
    QTest::addColumn<quint64>("row");
    QTest::addColumn<QString>("action");

    // Rows count from 0, so row 1 of the two services is the second one, and row 2 is already past
    // them.
    QTest::newRow("a music service") << false << false << quint64(1) << "open Qobuz /services/qobuz";
    QTest::newRow("past the services") << false << false << quint64(2) << "nothing";
    // The removal needs two parts: the address of the form and the id of the share, not its
    // display name "Music".
    QTest::newRow("a share, with the removal form") << true << true << quint64(0) << "remove /sharecfg?x nas-music";
    // Without a form address there is nowhere to send the removal, so the press does nothing
    // though the share is listed.
    QTest::newRow("a share, no removal form") << true << false << quint64(0) << "nothing";
    // With one share at row 0, the row right after the shares is the one for adding another.
    QTest::newRow("Add a share") << true << true << quint64(1) << "open Network shares /sharecfg?noheader=1";
}

void TestPageRules::reportRows()
{
    QFETCH(bool, shares);
    QFETCH(bool, removable);
    QFETCH(quint64, row);
    QFETCH(QString, action);

    // Starts with an empty services report, which one of the two branches below then replaces.
    PageKind::Report report{player(), PageKind::Report::MusicServices{}};
    if (shares)
        report.report = PageKind::Report::NetworkShares{
            {bluos::ShareCheckbox{QStringLiteral("nas-music"), QStringLiteral("Music")}},
            removable ? std::optional<QString>(QStringLiteral("/sharecfg?x")) : std::nullopt};
    else
        report.report = PageKind::Report::MusicServices{
            {bluos::ServiceEntry{QStringLiteral("TIDAL"), QStringLiteral("/services/tidal")},
             bluos::ServiceEntry{QStringLiteral("Qobuz"), QStringLiteral("/services/qobuz")}}};
    const corvale::ReportAction found = corvale::reportActionAt(report, row);
    // Stays "nothing" when the action holds neither alternative tested below.
    QString did = QStringLiteral("nothing");
    if (const auto *open = std::get_if<corvale::ReportAction::OpenPage>(&found.value))
        did = QStringLiteral("open %1 %2").arg(open->title, open->path);
    else if (const auto *remove = std::get_if<corvale::ReportAction::PostRemoval>(&found.value))
        did = QStringLiteral("remove %1 %2").arg(remove->formAction, remove->share);
    QCOMPARE(did, action);
}

// Runs with a core application and no GUI, since nothing here draws.
QTEST_GUILESS_MAIN(TestPageRules)
#include "tst_page_rules.moc"
