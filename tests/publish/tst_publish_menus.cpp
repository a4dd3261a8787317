// The navigation column, the context menu, the question modal and the input-switch name, from
// the shared state into a real window object.
#include "corvale/publish/core_publisher.h"
#include "corvale/publish/menus.h"
#include "corvale/publish/texts.h"
#include "corvale/window/app_window.h"
#include "publisher_on_window.h"

#include <QTest>

using namespace corvale;
using publishtest::settle;

namespace {

// Fills the fixture's shared state, calls one publish method, lets the window catch up with
// settle() and then reads the window's properties. A window check placed before settle() could
// still see the earlier values. questionFocus needs no window, because it calls questionView
// directly. The two addresses differ in the host, so a row or picture taken for the wrong player
// shows up in the checks. Both are dereferenced unchecked and must stay parseable.
const PlayerAddress kitchen = *parsePlayerAddress(u"192.0.2.7:11000");
const PlayerAddress office = *parsePlayerAddress(u"192.0.2.9:11000");

// The label goes into both the text and the action's uri. Without withAction the button's action
// stays empty, and that absence is what the view reports as hasAction == false, a choice that just
// dismisses the question.
bluos::ScreenButton choice(const QString &label, bool withAction)
{
    bluos::ScreenButton button;
    button.text = label;
    if (withAction) {
        bluos::ScreenAction action;
        action.uri = QStringLiteral("/Action?") + label;
        button.action = action;
    }
    return button;
}

// Title and text are separately optional, so a test can build an item that has text alone, as "Add
// next" does below.
bluos::ScreenItem entry(const std::optional<QString> &title, const std::optional<QString> &name = std::nullopt)
{
    bluos::ScreenItem item;
    item.title = title;
    item.text = name;
    return item;
}

} // namespace

class TestPublishMenus : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void questionFocus_data();
    void questionFocus();
    void questionOpensAndCloses();
    void menuRowsAndCachedImage();
    void navFromTheHeldConfiguration();
};

// The expected focus is the first choice without an action, or 0 when there is none. For {true,
// false, false} that is index 1, the first of two dismissals; for {true, true} it falls back to 0.
void TestPublishMenus::questionFocus_data()
{
    QTest::addColumn<QList<bool>>("actions"); // per choice: does it carry an action
    QTest::addColumn<int>("focused");
    QTest::newRow("the plain dismissal first") << QList<bool>{true, false, false} << 1;
    QTest::newRow("every choice acts") << QList<bool>{true, true} << 0;
    QTest::newRow("no choices") << QList<bool>{} << 0;
    QTest::newRow("dismissal first in the list") << QList<bool>{false, true} << 0;
}

void TestPublishMenus::questionFocus()
{
    QFETCH(QList<bool>, actions);
    QFETCH(int, focused);
    Question question;
    for (qsizetype i = 0; i < actions.size(); ++i)
        question.choices.append(choice(QStringLiteral("C%1").arg(i), actions.at(i)));
    const QuestionView view = questionView(question);
    // With no choices the focus is still 0, so here it is not a valid index into the empty list.
    QCOMPARE(view.focused, focused);
    QCOMPARE(view.choices.size(), actions.size());
    for (qsizetype i = 0; i < actions.size(); ++i) {
        // Each view row carries its place in the question, which lets a press on the row be traced
        // back to the choice it came from.
        QCOMPARE(view.choices.at(i).itemIndex, int(i));
        QCOMPARE(view.choices.at(i).hasAction, actions.at(i));
    }
}

void TestPublishMenus::questionOpensAndCloses()
{
    publishtest::PublisherOnWindow fixture;
    fixture.start();
    Question question;
    question.title = QStringLiteral("Replace the queue?");
    question.text = QStringLiteral("<b>12 tracks</b> are queued");
    // "Keep" has no action and sits at index 1, so the modal must open with askingChoice 1, on the
    // harmless answer instead of "Replace".
    question.choices = {choice(QStringLiteral("Replace"), true), choice(QStringLiteral("Keep"), false)};
    fixture.context->state.question = question;
    fixture.publisher->publishQuestion(*fixture.context);
    settle();
    AppWindow &w = fixture.window;
    QVERIFY(w.askingOpen());
    QCOMPARE(w.askingTitle(), QStringLiteral("Replace the queue?"));
    QCOMPARE(w.askingText(), QStringLiteral("<b>12 tracks</b> are queued")); // shown as plain text by the view
    QCOMPARE(w.askingChoice(), 1);
    QCOMPARE(w.askingChoices().count(), 2);
    QCOMPARE(w.askingChoices().at(0).label, QStringLiteral("Replace"));
    QVERIFY(w.askingChoices().at(0).hasAction);
    QVERIFY(!w.askingChoices().at(1).hasAction);

    // Closing takes the same route as opening: the question is emptied in the state and published
    // again.
    fixture.context->state.question.reset();
    fixture.publisher->publishQuestion(*fixture.context);
    settle();
    QVERIFY(!w.askingOpen());

    // The input's name travels as an argument, not through the shared state, so no context is
    // passed here.
    fixture.publisher->askSwitchInput(QStringLiteral("Optical"));
    settle();
    QCOMPARE(w.switchInputName(), QStringLiteral("Optical"));
}

void TestPublishMenus::menuRowsAndCachedImage()
{
    publishtest::PublisherOnWindow fixture;
    QStringList asked;
    CorePublisher::Hooks hooks;
    // Stands in for the picture cache. It records each lookup as "link @edge" and answers with a
    // picture for links ending in cached.jpg; an empty QUrl means "not cached". The hooks are
    // moved into start(), so they must be complete before it.
    hooks.browseArt = [&asked](const QString &link, quint32 edge) {
        asked.append(QStringLiteral("%1 @%2").arg(link).arg(edge));
        return link.endsWith(u"cached.jpg") ? QUrl(QStringLiteral("image://art/1")) : QUrl();
    };
    fixture.start(std::move(hooks));
    fixture.addPlayer(kitchen, QStringLiteral("Kitchen"));

    bluos::Screen menu;
    menu.navigationTitle = QStringLiteral("kind of blue");
    menu.subTitle = QStringLiteral("Miles Davis");
    menu.image = QStringLiteral("/Artwork?cached.jpg");
    bluos::ScreenSection first, second;
    // The second item has no title, so its row label has to come from the text.
    first.items = {entry(QStringLiteral("Play now")), entry(std::nullopt, QStringLiteral("Add next"))};
    second.items = {entry(QStringLiteral("Go to artist"))};
    menu.sections = {first, second};
    fixture.context->state.contextMenu = menu;
    fixture.context->state.menuPlayer = kitchen;
    fixture.publisher->publishMenu(*fixture.context);
    settle();

    AppWindow &w = fixture.window;
    QVERIFY(w.menuOpen());
    QCOMPARE(w.menuTitle(), normalizeTitle(u"kind of blue"));
    QCOMPARE(w.menuSubtitle(), QStringLiteral("Miles Davis"));
    QCOMPARE(w.menuRows().count(), 3);
    QCOMPARE(w.menuRows().at(1).label, QStringLiteral("Add next"));
    // Item numbers run on across sections: the first section holds 0 and 1, so the single item of
    // the second becomes 2.
    QCOMPARE(w.menuRows().at(2).itemIndex, 2);
    // Looked up at the thumbnail size against the player's address; shown because it is cached.
    QCOMPARE(asked, QStringList{"http://192.0.2.7:11000/Artwork?cached.jpg @80"});
    QCOMPARE(w.menuImage(), QUrl(QStringLiteral("image://art/1")));

    // Not cached: the menu opens without a picture, and nothing is fetched.
    fixture.context->state.contextMenu->image = QStringLiteral("/Artwork?other.jpg");
    fixture.publisher->publishMenu(*fixture.context);
    settle();
    QCOMPARE(w.menuImage(), QUrl());
    // One lookup per publish, two in all: the missing picture is asked for once and not retried.
    QCOMPARE(asked.size(), 2);
}

void TestPublishMenus::navFromTheHeldConfiguration()
{
    publishtest::PublisherOnWindow fixture;
    fixture.start();
    fixture.addPlayer(kitchen, QStringLiteral("Kitchen"));
    AppState &state = fixture.context->state;
    // Both must name the same player for the held configuration to show; the last step of this
    // test breaks that match.
    state.configPlayer = kitchen;
    state.navPlayer = kitchen;
    state.browseEntries = {{QStringLiteral("home"), QStringLiteral("/ui/Home")},
                           {QStringLiteral("search"), QStringLiteral("/ui/Search")}};
    bluos::Screen sources;
    bluos::ScreenSection inputs;
    inputs.title = QStringLiteral("Inputs");
    bluos::ScreenItem optical = entry(QStringLiteral("Optical"));
    // An empty action is enough to tell the two inputs apart: Optical has one and Bluetooth has
    // none, yet both get a row.
    optical.action = bluos::ScreenAction{};
    inputs.items = {optical, entry(QStringLiteral("Bluetooth"))};
    sources.sections = {inputs};
    state.sourcesScreen = sources;
    // The choice is stored per player. This value puts the mark on Optical, row 3 of the column.
    state.navChoice[kitchen] = NavChoice{1, 0, 0};
    fixture.publisher->publishNav(*fixture.context);
    settle();

    // A reference to the window's own model, so the later checks read the updated rows without
    // fetching it again.
    const RowListModel<NavItem> &rows = fixture.window.navRows();
    // Five rows: two browse entries, the "Inputs" heading and its two inputs. The heading takes a
    // place, so Optical is row 3.
    QCOMPARE(rows.count(), 5);
    QCOMPARE(rows.at(0).title, QStringLiteral("Home"));
    QCOMPARE(rows.at(1).title, QStringLiteral("Search"));
    QCOMPARE(rows.at(1).level, 0);
    QVERIFY(rows.at(2).heading);
    QCOMPARE(rows.at(3).title, QStringLiteral("Optical"));
    QCOMPARE(rows.at(3).level, 1);
    QVERIFY(rows.at(3).current);
    QVERIFY(!rows.at(0).current);

    // The mark is the browse screens': kept under the now-playing view, on no row of the column
    // while another page is shown, back with the browse screens.
    for (const auto &[page, marked] :
         {std::pair{PageKind(PageKind::NowPlaying{}), true}, std::pair{PageKind(PageKind::Help{}), false},
          std::pair{PageKind(PageKind::Stations{}), false}, std::pair{PageKind(PageKind::Browse{}), true}}) {
        // publishPage alone must move the mark, as publishNav is not called in this loop. Ending
        // on Browse after two unmarked pages shows that the stored choice outlived them.
        state.page = page;
        fixture.publisher->publishPage(*fixture.context);
        settle();
        QCOMPARE(rows.at(3).current, marked);
    }

    // Another player's configuration is not shown for this one.
    state.navPlayer = office;
    // configPlayer is still the kitchen while navPlayer is now the office, so the column empties
    // from five rows to none.
    fixture.publisher->publishNav(*fixture.context);
    settle();
    QCOMPARE(rows.count(), 0);
}

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included after it
// or the link fails.
QTEST_GUILESS_MAIN(TestPublishMenus)
#include "tst_publish_menus.moc"
