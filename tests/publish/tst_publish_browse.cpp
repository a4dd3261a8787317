// The browse page: a player's screen turned into rows, chips, info panel and empty state, the
// letter order and index of a long list, and posting into a real window, where a republished
// screen changes only the rows that changed.
#include "bluos/documents/screen.h"
#include "corvale/artwork/artwork_memory.h"
#include "corvale/artwork/prefetch_view.h"
#include "corvale/publish/browse.h"
#include "corvale/publish/core_publisher.h"
#include "corvale/window/app_window.h"
#include "publisher_on_window.h"
#include "support/log_lines.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

using namespace corvale;

namespace {

using publishtest::settle;

// The parse result is dereferenced unchecked while the program starts, so this text has to stay a
// valid address with a port. The expected picture links and empty-state titles below spell out the
// same address.
const PlayerAddress kitchen = *parsePlayerAddress(u"192.0.2.7:11000");

// The kind is Browse even when the link is a play link, so a row that comes out as playing was
// judged by its link.
bluos::ScreenAction action(const QString &uri)
{
    bluos::ScreenAction a;
    a.uri = uri;
    a.kind = bluos::ActionKind::Browse;
    return a;
}

// The default link makes the item pressable without making it play.
bluos::ScreenItem item(const QString &title, const QString &uri = QStringLiteral("/ui/Browse?x=1"))
{
    bluos::ScreenItem i;
    i.title = title;
    i.action = action(uri);
    return i;
}

// Without a title the section gets no heading row, which the tests rely on when they count the
// window's rows.
bluos::ScreenSection section(bluos::SectionKind kind, QList<bluos::ScreenItem> items,
                             std::optional<QString> title = std::nullopt, std::optional<QString> id = std::nullopt)
{
    bluos::ScreenSection s;
    s.kind = kind;
    s.items = std::move(items);
    s.title = std::move(title);
    s.id = std::move(id);
    return s;
}

// A screen of one list section whose rows carry these titles.
bluos::Screen listScreen(const QStringList &titles)
{
    QList<bluos::ScreenItem> items;
    for (const QString &title : titles)
        items.append(item(title));
    bluos::Screen screen;
    screen.title = QStringLiteral("Artists");
    // The section is untitled, so the window shows no heading and a row's place in the window
    // equals its item's place here, as long as the titles are in letter order.
    screen.sections.append(section(bluos::SectionKind::List, items));
    return screen;
}

// 40 titles in letter order over A to J, four per letter.
QStringList sortedTitles()
{
    QStringList titles;
    // Dividing by 4 gives the letter: 0 to 3 are A, 4 to 7 are B, and 36 to 39 are J. Forty rows
    // are just enough for a letter index.
    for (int i = 0; i < 40; ++i)
        titles.append(QStringLiteral("%1 artist %2").arg(QChar(u'A' + i / 4)).arg(i));
    return titles;
}

// The titles in the order shown, which may differ from the order in the screen.
QStringList rowTitles(const BrowseEntry &entry)
{
    QStringList out;
    for (const ViewRow &row : entry.rows)
        out.append(row.title);
    return out;
}

// A context with one player, the chosen one, publishing into a real window.
struct Fixture : publishtest::PublisherOnWindow {
    // Declared before the prefetch channel, which is built from it; members are initialised in the
    // order of their declaration.
    std::shared_ptr<ArtworkMemory> memory = std::make_shared<ArtworkMemory>();
    std::shared_ptr<PrefetchChannel> prefetch = std::make_shared<PrefetchChannel>(memory);

    // Builds the hooks first, then the publisher and context through start(), and adds the player
    // last, because addPlayer() writes into the context that start() makes.
    Fixture()
    {
        CorePublisher::Hooks hooks;
        // The icon's number is put into the URL, so a test can read back from the window which
        // icon was chosen.
        hooks.iconUrl = [](quint8 kind) { return QUrl(QStringLiteral("image://icon/%1").arg(kind)); };
        // Answers with an empty URL until the memory cache holds the picture for this link and
        // edge length. Tests make a cover arrive by inserting it there. The hook captures this
        // fixture, so the fixture must stay where it was built.
        hooks.browseArt = [this](const QString &link, quint32 edge) {
            return memory->peek(link, edge) ? QUrl(QStringLiteral("image://art/") + link) : QUrl();
        };
        hooks.prefetch = prefetch;
        start(std::move(hooks));

        bluos::Status status;
        // A row that asks for song 4 counts as the current one; see the match pairs in
        // publishesIntoTheWindow().
        status.song = 4;
        // addPlayer() returns the record kept in the context's table, so the status is written
        // there and not into a copy. It also makes this player the chosen one.
        addPlayer(kitchen, QStringLiteral("Kitchen")).lastStatus = status;
        context->state.screensPlayer = kitchen;
    }

    // Pushes a new stack entry on each call, even for an equal screen. The path is the same for
    // all of them, so the tests tell screens apart by their place on the stack and their identity.
    void show(bluos::Screen screen)
    {
        ShownScreen entry;
        entry.path = QStringLiteral("/ui/Home");
        entry.screen = std::move(screen);
        context->state.pushScreen(std::move(entry));
    }
    // A reference into the stack, for changing the shown screen between two publishes. The stack
    // must not be empty, and the reference should not be kept across a push or a removal.
    bluos::Screen &top() { return context->state.screenStack.last().screen; }
    // The publisher posts closures to the window; settle() runs them. Without it the window would
    // still show its former state when the test looks.
    void publish()
    {
        publisher->publishScreen(*context);
        settle();
    }
};

} // namespace

// The first tests call the functions that turn a screen into a page and need no window. The later
// ones use the fixture: they change the context, publish, and compare the window's properties,
// list models and change signals.
class TestPublishBrowse : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A play link needs a query, and an add link needs the parameter playnow with exactly the
    // value 1, at any place in the query. When the link carries another one in its parameter u,
    // the inner link alone decides.
    void actionPlays_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("plays");
        QTest::newRow("play with a query") << "/Play?id=1" << true;
        QTest::newRow("play without a query") << "/Play" << false;
        QTest::newRow("add playing now") << "/Add?playnow=1&service=Tidal" << true;
        QTest::newRow("add playing now last") << "/Add?service=Tidal&playnow=1" << true;
        QTest::newRow("add to the end") << "/Add?playnow=10" << false;
        QTest::newRow("add without a query") << "/Add" << false;
        QTest::newRow("a longer path") << "/Playlist?x=1" << false;
        QTest::newRow("inner link plays") << "/Browse?u=%2FPlay%3Fx%3D1" << true;
        // The outer path would play by itself, but the inner link browses.
        QTest::newRow("inner link decides") << "/Play?u=%2FBrowse%3Fx%3D1" << false;
        // The inner link's own separator is percent-encoded, so the outer query has to be split
        // before the inner link is decoded; the other way round would cut the inner link short.
        QTest::newRow("inner add playing now") << "/ui/x?service=a&u=%2FAdd%3Fplaynow%3D1%26id%3D4" << true;
    }
    void actionPlays()
    {
        QFETCH(QString, url);
        QFETCH(bool, plays);
        QCOMPARE(bluos::actionPlays(url), plays);
    }

    // The default name and an empty name are treated alike: the title then gives the address. A
    // running update wins over the status, and the name is capitalised at the start of the
    // sentence.
    void emptyStates_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("upgrading");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("textStart");
        QTest::newRow("default name, no answer")
            << "BluOS player" << false << screensNoAnswer << "The player at 192.0.2.7:11000 is not responding"
            << "Check that it is switched on";
        QTest::newRow("no name, too late")
            << "" << false << screensTooLate << "The player at 192.0.2.7:11000 did not send its screens in time"
            << "It is answering";
        QTest::newRow("without screens") << "Kitchen" << false << screensMissing << "Could not load Kitchen's screens"
                                         << "It answered, but without them.";
        QTest::newRow("an update comes first")
            << "kitchen" << true << screensMissing << "Kitchen is installing an update"
            << "Its screens will appear";
    }
    // Compares the title in full but just the beginning of the longer text, so the rest of that
    // text can be reworded without touching the table. The icon is the same in the four cases.
    void emptyStates()
    {
        QFETCH(QString, name);
        QFETCH(bool, upgrading);
        QFETCH(int, status);
        QFETCH(QString, title);
        QFETCH(QString, textStart);
        const EmptyState state = screensEmptyState(name, kitchen, upgrading, status);
        QCOMPARE(state.title, title);
        QVERIFY2(state.text.startsWith(textStart), qPrintable(state.text));
        QCOMPARE(state.icon, std::optional<quint8>(35));
    }

    // The order is a list of positions in the screen's sections. On the home screen the teaser,
    // position 2, is left out even when the saved order names it, and the pinned section leads
    // although the saved order doesn't mention it. On another screen the pin has no effect and
    // nothing is dropped.
    void sectionOrder_data()
    {
        QTest::addColumn<QString>("screenId");
        QTest::addColumn<QStringList>("saved");
        QTest::addColumn<QList<qsizetype>>("order");
        // Sections keyed a, recent, teaser, pinned (the player pins the last: it comes first).
        QTest::newRow("home without a saved order") << "screen-home" << QStringList() << QList<qsizetype>{3, 1, 0};
        QTest::newRow("saved order") << "screen-home" << QStringList{"teaser", "a", "recent"}
                                     << QList<qsizetype>{3, 0, 1};
        QTest::newRow("another screen keeps all") << "screen-x" << QStringList() << QList<qsizetype>{0, 1, 2, 3};
    }
    void sectionOrder()
    {
        QFETCH(QString, screenId);
        QFETCH(QStringList, saved);
        QFETCH(QList<qsizetype>, order);
        bluos::Screen screen;
        screen.id = screenId;
        // The keys become the section ids, which is what a saved order refers to. The sections are
        // empty because the order doesn't depend on their rows.
        for (const char *key : {"a", "recent", "teaser", "pinned"})
            screen.sections.append(section(bluos::SectionKind::List, {}, std::nullopt, QString::fromLatin1(key)));
        screen.sections[3].noReorder = true;
        ScreenOrder orders;
        // The row with an empty list leaves the store without an entry for this screen, which is
        // the case of no saved order.
        if (!saved.isEmpty())
            orders.set(screenId, saved);
        QCOMPARE(applySectionOrder(screen, orders), order);
    }

    // A nearly sorted list is sorted by letter; a list too far out of order keeps the player's.
    void letterOrder_data()
    {
        QTest::addColumn<int>("outOfOrder");
        QTest::addColumn<bool>("sorted");
        QTest::newRow("three out of order") << 3 << true;
        QTest::newRow("five out of order") << 5 << false;
    }
    // Moves rows from the end to the front, then checks the shown order, the index built from it
    // and the rows' own numbers.
    void letterOrder()
    {
        QFETCH(int, outOfOrder);
        QFETCH(bool, sorted);
        QStringList titles = sortedTitles();
        // The last rows (letters I and J) moved to the front.
        for (int i = 0; i < outOfOrder; ++i)
            titles.prepend(titles.takeLast());
        // Taking the last row and putting it first, again and again, keeps the moved rows in their
        // order. After three moves the list starts J 37, J 38, J 39, A 0; after five it starts I
        // 35, J 36 to J 39, A 0 and ends with I 34.
        const bluos::Screen screen = listScreen(titles);
        const ScreenView view = screenView(screen, applySectionOrder(screen, {}), {});
        QCOMPARE(view.page.entries.size(), 1);
        const QStringList shown = rowTitles(view.page.entries.first());
        QCOMPARE(shown.size(), 40);
        if (sorted) {
            QCOMPARE(shown.first(), QStringLiteral("A artist 0"));
            // Just the letter is compared, which leaves open how rows of the same letter are
            // ordered among themselves.
            QCOMPARE(shown.last().at(0), u'J');
            QCOMPARE(view.letterIndex.size(), 10);
            // Four rows per letter put the first B at row 4, counted from 0.
            QCOMPARE(view.letterIndex.at(1), (LetterEntry{QStringLiteral("B"), {4}}));
        } else {
            QCOMPARE(shown, titles);
            // J comes first and again at the end: letters not in order, no index.
            QVERIFY(view.letterIndex.isEmpty());
        }
        // The rows keep their place among the screen's items, whatever order they are shown in.
        QCOMPARE(view.page.entries.first().rows.first().index, qint32(titles.indexOf(shown.first())));
        // After three moves A 0 stands at position 3 of the screen and is shown first, so its
        // number is 3. Nothing tells of further rows to fetch, so the list is not pageable.
        QVERIFY(!view.pageable);
    }

    // Checks the conditions for building an index one at a time, each with a list that meets the
    // others.
    void letterIndexNeedsThreeLetters()
    {
        QStringList titles;
        // Twenty rows of A and twenty of B: long enough and in order, but with just two letters.
        for (int i = 0; i < 40; ++i)
            titles.append(QStringLiteral("%1%2").arg(i < 20 ? u'A' : u'B').arg(i));
        const bluos::Screen screen = listScreen(titles);
        QVERIFY(screenView(screen, {0}, {}).letterIndex.isEmpty());
        // One row fewer than 40 gets no index either, whatever its letters.
        const bluos::Screen shortList = listScreen(sortedTitles().first(39));
        QVERIFY(screenView(shortList, {0}, {}).letterIndex.isEmpty());
        // A list with more rows to fetch keeps the player's order and the player's letters.
        bluos::Screen paged = listScreen(sortedTitles());
        // The player reports 120 rows while the screen holds 40, which makes the list pageable.
        // Letters built from the rows at hand would miss the other 80.
        paged.listTotal = 120;
        const ScreenView view = screenView(paged, {0}, {});
        QVERIFY(view.pageable);
        QVERIFY(view.letterIndex.isEmpty());
    }

    // A screen's parts become entries, chips, info panel, heading and prompt.
    void screenParts()
    {
        // Builds a screen of four sections: a selector menu, a row of tiles, an empty section with
        // a link and a list with a footer. The numbers checked further down follow from this
        // order, so a section or item added in between shifts them.
        bluos::Screen screen;
        screen.title = QStringLiteral("My Favourites");
        screen.subTitle = QStringLiteral("Tidal");
        screen.header = bluos::ScreenHeader{QStringLiteral("/art/a.jpg"),
                                            QStringLiteral("Kind of Blue"),
                                            QStringLiteral("Miles Davis"),
                                            QStringLiteral("1959"),
                                            {}};
        bluos::ScreenButton play;
        play.text = QStringLiteral("Play");
        // An action without a label gets no button, but the others keep their numbers.
        screen.header->buttons = {bluos::ScreenButton{}, play, play};
        bluos::ScreenItem tidal = item(QStringLiteral("TIDAL"));
        // The selected chip is the second one, so a result that merely picked the first would
        // fail.
        tidal.selected = true;
        screen.sections.append(section(bluos::SectionKind::SelectorMenu, {item(QStringLiteral("Qobuz")), tidal}));
        // The prompt attribute of this item becomes the page's search prompt. The item yields no
        // row but still takes a number, which moves the album's number up by one.
        bluos::ScreenItem search;
        search.kind = bluos::ItemKind::Search;
        search.attributes = {{QStringLiteral("parameterName"), QStringLiteral("expr")},
                             {QStringLiteral("prompt"), QStringLiteral("Search TIDAL")}};
        bluos::ScreenItem album = item(QStringLiteral("So What"), QStringLiteral("/Play?id=7"));
        album.image = QStringLiteral("/art/so-what.jpg");
        album.quality = QStringLiteral("mqastudio");
        // The pair names a field of the player's status and the value it must have. The status
        // below has this input, so the row is marked as playing.
        album.nowPlayingMatch = std::pair{QStringLiteral("inputId"), QStringLiteral("Spotify")};
        album.contextMenu = action(QStringLiteral("/ui/menu"));
        screen.sections.append(section(bluos::SectionKind::Row, {search, album}, QStringLiteral("Favourite albums"),
                                       QStringLiteral("albums")));
        bluos::ScreenButton all;
        all.text = QStringLiteral("All favourites");
        all.action = action(QStringLiteral("/ui/Favourites"));
        screen.sections.last().buttons = {all};
        // No items, but a title and an action: such a section becomes a single link entry.
        bluos::ScreenSection empty = section(bluos::SectionKind::List, {}, QStringLiteral("More"));
        empty.action = action(QStringLiteral("/ui/more"));
        screen.sections.append(empty);
        bluos::ScreenItem footer = item(QStringLiteral("Customise"));
        footer.kind = bluos::ItemKind::Footer;
        screen.sections.append(section(bluos::SectionKind::List, {footer}));

        bluos::Status status;
        status.inputId = QStringLiteral("Spotify");
        RowContext context;
        context.base = QStringLiteral("http://192.0.2.7:11000");
        context.status = &status;
        // All four sections are passed in screen order. The base turns the relative picture paths
        // into full links, and the status decides which row is playing.
        const ScreenView view = screenView(screen, {0, 1, 2, 3}, context);
        const BrowsePage &page = view.page;

        QCOMPARE(page.title, QStringLiteral("My Favorites — Tidal"));
        QCOMPARE(page.searchPrompt, std::optional<QString>(QStringLiteral("Search TIDAL")));
        QCOMPARE(page.chips.size(), 2);
        QVERIFY(page.chips.at(1).selected);
        QCOMPARE(page.chips.at(1).index, 1);
        QVERIFY(page.info);
        QCOMPARE(page.info->image->link, QStringLiteral("http://192.0.2.7:11000/art/a.jpg"));
        // The info panel asks for its picture at 720, the tiles further down at 232; list rows ask
        // for 80, as publishesIntoTheWindow() shows.
        QCOMPARE(page.info->image->edge, 720u);
        // Three buttons came in and the first, without a label, is left out. The remaining two
        // keep the numbers 1 and 2, so a press still finds the right button in the header.
        QCOMPARE(page.info->buttons.size(), 2);
        QCOMPARE(page.info->buttons.at(0).number, 1);
        QCOMPARE(page.info->buttons.at(1).number, 2);

        QCOMPARE(page.entries.size(), 3);
        const BrowseEntry &tiles = page.entries.at(0);
        QCOMPARE(tiles.kind, EntryKind::Row);
        QCOMPARE(tiles.title, QStringLiteral("Favorite albums"));
        QCOMPARE(tiles.detail, QStringLiteral("All favorites")); // the text of its link, respelled
        // The position is the section's place in the screen, where the selector menu is 0. The
        // link entry below has position 2 for the same reason.
        QCOMPARE(tiles.position, 1);
        QCOMPARE(tiles.rows.size(), 1); // the search item is no row
        const ViewRow &row = tiles.rows.first();
        QCOMPARE(row.index, 3); // after the two chips and the search item
        // Four separate sources: the play link, the status match, the item's action and its
        // context menu.
        QVERIFY(row.plays && row.playing && row.pressable && row.hasMenu);
        QCOMPARE(row.badge, QStringLiteral("MQA"));
        QCOMPARE(row.icon, quint8(255));
        QCOMPARE(row.art->link, QStringLiteral("http://192.0.2.7:11000/art/so-what.jpg"));
        QCOMPARE(row.art->edge, 232u);
        QCOMPARE(page.entries.at(1), (BrowseEntry{EntryKind::Link, QStringLiteral("More"), QString(), {}, 2}));
        // One titled list section only: list titles are not shown; footers are respelled.
        QCOMPARE(page.entries.at(2).title, QString());
        QCOMPARE(page.entries.at(2).rows.first().title, QStringLiteral("Customize"));
        QVERIFY(!page.empty);

        // Flattening puts a heading in front of an entry that has both a title and rows. The link
        // carries its own title and the last list has none, so three entries become four rows.
        const QList<BrowseEntry> shown = flattenEntries(page.entries);
        QCOMPARE(shown.size(), 4);
        QCOMPARE(shown.at(0).kind, EntryKind::Heading);
        QCOMPARE(shown.at(1).kind, EntryKind::Row);
        QCOMPARE(shown.at(2).kind, EntryKind::Link);
        QCOMPARE(shown.at(3).kind, EntryKind::List);
    }

    // A screen that produced no entries shows its information item instead.
    void informationItemAsEmptyState()
    {
        bluos::Screen screen;
        screen.title = QStringLiteral("Search");
        bluos::ScreenItem info;
        // An information item makes no row, so the page ends up without entries and the item's
        // text and subText fill the empty state, respelled like other titles.
        info.kind = bluos::ItemKind::InfoPanel;
        info.text = QStringLiteral("No favourites yet");
        info.attributes = {{QStringLiteral("subText"), QStringLiteral("Add favourites from a menu")}};
        screen.sections.append(section(bluos::SectionKind::List, {info}));
        const ScreenView view = screenView(screen, {0}, {});
        QVERIFY(view.page.entries.isEmpty());
        QCOMPARE(
            view.page.empty,
            (EmptyState{QStringLiteral("No favorites yet"), QStringLiteral("Add favorites from a menu"), quint8(13)}));
    }

    // Each number stands for one row, and equal numbers at the same place mean an unchanged row.
    // The whole list is replaced when there was none before, when it got shorter or when no row
    // stayed the same. Otherwise the changed positions are listed.
    void replaceOrChange_data()
    {
        QTest::addColumn<QList<quint64>>("before");
        QTest::addColumn<QList<quint64>>("after");
        QTest::addColumn<bool>("replace");
        QTest::addColumn<QList<qsizetype>>("changed");
        QTest::newRow("first post") << QList<quint64>{} << QList<quint64>{1, 2} << true << QList<qsizetype>{};
        QTest::newRow("one changed") << QList<quint64>{1, 2, 3} << QList<quint64>{1, 9, 3} << false
                                     << QList<qsizetype>{1};
        // Positions 2 and 3 lie past the old end; they are reported as changed although nothing
        // stood there before.
        QTest::newRow("grown") << QList<quint64>{1, 2} << QList<quint64>{1, 2, 4, 5} << false << QList<qsizetype>{2, 3};
        QTest::newRow("shorter") << QList<quint64>{1, 2, 3} << QList<quint64>{1, 2} << true << QList<qsizetype>{};
        QTest::newRow("all changed") << QList<quint64>{1, 2} << QList<quint64>{3, 4} << true << QList<qsizetype>{};
        // Neither a replacement nor a position: there is nothing to send for the rows.
        QTest::newRow("none changed") << QList<quint64>{1, 2} << QList<quint64>{1, 2} << false << QList<qsizetype>{};
    }
    void replaceOrChange()
    {
        QFETCH(QList<quint64>, before);
        QFETCH(QList<quint64>, after);
        QFETCH(bool, replace);
        QFETCH(QList<qsizetype>, changed);
        QCOMPARE(browseChange(before, after), (BrowseChange{replace, changed}));
    }

    // The whole road into a real window: rows, chips, heading, info panel and scrolling.
    void publishesIntoTheWindow()
    {
        Fixture f;
        // Connected before the first publish, so the scroll to the top of the first shown screen
        // is counted too.
        QSignalSpy scrolls(&f.window, &AppWindow::browseScrollSerialChanged);
        bluos::Screen screen = listScreen({QStringLiteral("So What"), QStringLiteral("Blue in Green")});
        screen.sections.first().title = QStringLiteral("Tracks");
        bluos::ScreenButton more;
        more.text = QStringLiteral("Show all");
        more.action = action(QStringLiteral("/ui/Tracks"));
        screen.sections.first().buttons = {more};
        // The fixture's status plays song 4, so the first row is the current one and the second,
        // asking for song 5, is not.
        screen.sections.first().items[0].nowPlayingMatch = std::pair{QStringLiteral("song"), QStringLiteral("4")};
        screen.sections.first().items[1].nowPlayingMatch = std::pair{QStringLiteral("song"), QStringLiteral("5")};
        screen.sections.first().items[1].image = QStringLiteral("/art/blue.jpg");
        screen.sections.append(section(bluos::SectionKind::List, {item(QStringLiteral("Freddie"))},
                                       QStringLiteral("Albums"), QStringLiteral("albums")));
        bluos::ScreenItem tidal = item(QStringLiteral("TIDAL"));
        tidal.selected = true;
        screen.sections.append(section(bluos::SectionKind::SelectorMenu, {tidal}));
        // A link to the next part is enough to make the list pageable; no total is given here.
        screen.nextLink = QStringLiteral("/ui/Artists?start=2");
        f.show(screen);
        f.show(screen); // a second screen: Back is offered
        // The key has to match what the row asks for: the full link with the player's address, and
        // the edge length 80 of a list row. It is inserted before publishing, so the first post
        // already has the picture.
        f.memory->insert(QStringLiteral("http://192.0.2.7:11000/art/blue.jpg"), 80,
                         QImage(4, 4, QImage::Format_RGBA8888));
        f.publish();

        const auto &rows = f.window.browseRows();
        QCOMPARE(rows.count(), 5); // heading, two rows, heading, one row
        QCOMPARE(rows.at(0).kind, 4);
        QCOMPARE(rows.at(0).sectionTitle, QStringLiteral("Tracks"));
        // Section numbers are places in the screen's sections, counted from 0, so the second
        // heading has number 1 and not its row number 3.
        QCOMPARE(rows.at(0).sectionNumber, 0);
        QCOMPARE(rows.at(0).sectionDetail, QStringLiteral("Show all"));
        QCOMPARE(rows.at(1).title, QStringLiteral("So What"));
        QVERIFY(rows.at(1).current && rows.at(1).activatable);
        QVERIFY(!rows.at(2).current);
        QCOMPARE(rows.at(2).image, QUrl(QStringLiteral("image://art/http://192.0.2.7:11000/art/blue.jpg")));
        // The item's number on the screen: headings don't count, so window row 2 is item 1.
        QCOMPARE(rows.at(2).number, 1);
        QCOMPARE(rows.at(3).sectionDetail, QString()); // no link, so no link text
        QCOMPARE(rows.at(3).sectionNumber, 1);
        QCOMPARE(f.window.serviceRows().count(), 1);
        QCOMPARE(f.window.serviceName(), QStringLiteral("TIDAL"));
        QCOMPARE(f.window.pageTitle(), QStringLiteral("Artists"));
        QVERIFY(f.window.canGoBack());
        QVERIFY(f.window.listPageable());
        // The screen has no search item, so there is nothing to search with.
        QVERIFY(!f.window.canSearch());
        QCOMPARE(f.window.emptyTitle(), QString());
        QCOMPARE(f.window.emptyIcon(), QUrl(QStringLiteral("image://icon/25")));
        // Two screens were pushed but one was published, and the scroll follows the publishing.
        QCOMPARE(scrolls.count(), 1);
        QCOMPARE(f.prefetch->value().serial, f.context->state.shownScreenIdentity());
        // The prefetch list runs parallel to the window's rows, headings included, so that a row
        // number of the visible range can be used in both. Row 2 therefore finds its cover under
        // 2.
        QCOMPARE(f.prefetch->value().rows.size(), 5);
        QCOMPARE(f.prefetch->value().rows.at(2),
                 (QList<ArtworkKey>{{QStringLiteral("http://192.0.2.7:11000/art/blue.jpg"), 80}}));

        // Back to the screen below: another identity, so the list scrolls to its top again.
        f.context->state.screenStack.removeLast();
        f.publish();
        QVERIFY(!f.window.canGoBack());
        QCOMPARE(scrolls.count(), 2);

        // No screens while the chosen player does not answer: the empty state that says so.
        f.context->state.screenStack.clear();
        // With the stack empty, the page is made from the status of the player navigated to. The
        // name set below is the default one, so the title gives the address.
        f.context->state.navPlayer = kitchen;
        f.context->state.screensStatus = screensNoAnswer;
        f.context->players.at(kitchen).card.playerName = QStringLiteral("BluOS player");
        f.publish();
        QCOMPARE(rows.count(), 0);
        // Without a screen there is no title to show, and the page falls back to a general one.
        QCOMPARE(f.window.pageTitle(), QStringLiteral("Browse"));
        QCOMPARE(f.window.emptyTitle(), QStringLiteral("The player at 192.0.2.7:11000 is not responding"));
        QCOMPARE(f.window.emptyIcon(), QUrl(QStringLiteral("image://icon/35")));
        QCOMPARE(f.window.serviceRows().count(), 0);
        QVERIFY(!f.window.listPageable());

        // Another page shown: nothing is published.
        f.context->state.page = PageKind::NowPlaying{};
        // The number of posts is compared straight after the call, with no closures run in
        // between, so it shows whether anything was queued at all.
        const quint64 posts = f.publisher->poster().posts();
        f.publisher->publishScreen(*f.context);
        QCOMPARE(f.publisher->poster().posts(), posts);
    }

    // Publishing the same screen again posts its heading only, and wakes no prefetch.
    void sameScreenTwice()
    {
        Fixture f;
        f.show(listScreen(sortedTitles()));
        f.publish();
        // The list's revision and the prefetch version are noted after the first publish; a second
        // one that touched either would move them.
        const int revision = f.window.browseRows().revision();
        const quint64 version = f.prefetch->version();
        // Both titles are overwritten in the window behind the publisher's back. The one that
        // comes back was posted again, and the one that stays was not.
        f.window.setPageTitle(QStringLiteral("elsewhere"));
        f.window.setInfoTitle(QStringLiteral("kept"));
        f.publish();
        QCOMPARE(f.window.pageTitle(), QStringLiteral("Artists"));
        QCOMPARE(f.window.infoTitle(), QStringLiteral("kept")); // the rest of the page was not posted
        QCOMPARE(f.window.browseRows().revision(), revision);
        QCOMPARE(f.prefetch->version(), version);
    }

    // One row changed: only that row of the window's list changes, in place.
    void changedRowOnly()
    {
        Fixture f;
        // Qt's model tester watches the list during the whole test and reports signals or row
        // counts that contradict each other.
        QAbstractItemModelTester tester(&f.window.browseRows());
        f.show(listScreen(sortedTitles()));
        f.publish();
        QCOMPARE(f.window.browseRows().count(), 40);

        // Connected after the first publish, which fills the list and would otherwise be counted
        // here.
        QSignalSpy resets(&f.window.browseRows(), &QAbstractItemModel::modelReset);
        QSignalSpy inserts(&f.window.browseRows(), &QAbstractItemModel::rowsInserted);
        QSignalSpy removes(&f.window.browseRows(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy changes(&f.window.browseRows(), &QAbstractItemModel::dataChanged);
        // The titles are in letter order and there is no heading, so item 7 of the screen is row 7
        // of the window.
        f.top().sections[0].items[7].subTitle = QStringLiteral("live");
        f.publish();
        QCOMPARE(resets.count(), 0);
        QCOMPARE(inserts.count(), 0);
        QCOMPARE(removes.count(), 0);
        QCOMPARE(changes.count(), 1);
        // The first argument of dataChanged is the top left index of the changed range.
        QCOMPARE(changes.first().at(0).toModelIndex().row(), 7);
        QCOMPARE(f.window.browseRows().at(7).subtitle, QStringLiteral("live"));

        // Two rows more: added at the end, the rest untouched.
        f.top().sections[0].items.append({item(QStringLiteral("Z one")), item(QStringLiteral("Z two"))});
        f.publish();
        QCOMPARE(resets.count(), 0);
        // The two rows arrive one at a time, each with an insert signal of its own, while the
        // count of changed rows stays at one from the step before. Titles under Z sort after J, so
        // they belong at the end anyway.
        QCOMPARE(inserts.count(), 2);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(f.window.browseRows().count(), 42);
        QCOMPARE(f.window.browseRows().at(41).title, QStringLiteral("Z two"));
        QCOMPARE(f.prefetch->value().rows.size(), 42);
    }

    // A cover that reached the memory cache (the prefetch then republishes) shows on its row
    // alone; the tiles of a row section ask for the medium size.
    void coverArrives()
    {
        // Publishes once before and once after the cover is in the memory cache, without changing
        // the screen itself.
        Fixture f;
        bluos::ScreenItem album = item(QStringLiteral("Kind of Blue"));
        album.image = QStringLiteral("/art/kob.jpg");
        bluos::Screen screen = listScreen({QStringLiteral("So What")});
        screen.sections.prepend(section(bluos::SectionKind::Row, {album}, QStringLiteral("Albums")));
        f.show(screen);
        f.publish();
        const auto &rows = f.window.browseRows();
        // A section of tiles takes a single window row, and its tiles are the items of that row.
        // The list section has no title and so adds no heading.
        QCOMPARE(rows.count(), 3); // heading, tiles, one row
        QCOMPARE(rows.at(1).kind, 1);
        QCOMPARE(rows.at(1).items.first().image, QUrl());
        // The row still has no picture, but the prefetch list already names the link and size to
        // load.
        QCOMPARE(f.prefetch->value().rows.at(1),
                 (QList<ArtworkKey>{{QStringLiteral("http://192.0.2.7:11000/art/kob.jpg"), 232}}));

        QSignalSpy changes(&f.window.browseRows(), &QAbstractItemModel::dataChanged);
        QSignalSpy resets(&f.window.browseRows(), &QAbstractItemModel::modelReset);
        // Uses the same link and size as the prefetch entry above, as a finished load would.
        f.memory->insert(QStringLiteral("http://192.0.2.7:11000/art/kob.jpg"), 232,
                         QImage(4, 4, QImage::Format_RGBA8888));
        // The picture's URL is now the one thing that differs, and that is enough for the row to
        // count as changed.
        f.publish();
        QCOMPARE(resets.count(), 0);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.first().at(0).toModelIndex().row(), 1);
        QCOMPARE(rows.at(1).items.first().image,
                 QUrl(QStringLiteral("image://art/http://192.0.2.7:11000/art/kob.jpg")));
    }

    // A change computed against a list the window no longer shows is dropped, and the next
    // publish sends the whole list again.
    void foreignListRepaired()
    {
        // Empties the window's list directly, so the publisher's idea of what is shown no longer
        // holds.
        Fixture f;
        f.show(listScreen(sortedTitles()));
        f.publish();
        f.window.browseRows().replace({}); // not the publisher's doing
        // A single changed row, so the publisher sends a change for row 3 and not the whole list;
        // in an empty list there is no such row.
        f.top().sections[0].items[3].subTitle = QStringLiteral("Changed");
        // Has to exist before the publish, since it is to catch the line logged while the posted
        // closure runs.
        LogLines log;
        f.publish();
        QCOMPARE(f.window.browseRows().count(), 0);
        QCOMPARE(log.matching({"DEBUG corvale_gui: the browse list is not the one that was published"}).size(), 1);
        // The screen has not changed since the last publish, yet the full list is sent, with the
        // change that was dropped.
        f.publish();
        QCOMPARE(f.window.browseRows().count(), 40);
        QCOMPARE(f.window.browseRows().at(3).subtitle, QStringLiteral("Changed"));
    }

    // Neighbouring letters of other scripts share one star: the two Cyrillic ones give a single
    // entry. The player's own index keeps the player's order, so B may follow the star.
    void jumpLetters_data()
    {
        QTest::addColumn<QStringList>("letters");
        QTest::addColumn<bool>("ownIndex");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("built, other scripts collapse")
            << QStringList{"A", "E", "Ж", "Щ"} << false << QStringList{"A", "E", "*"};
        QTest::newRow("the player's own")
            << QStringList{"#", "A", "Ж", "Щ", "B"} << true << QStringList{"#", "A", "*", "B"};
    }
    void jumpLetters()
    {
        QFETCH(QStringList, letters);
        QFETCH(bool, ownIndex);
        QFETCH(QStringList, shown);
        Fixture f;
        QStringList titles;
        for (const QString &letter : letters) {
            // Ten rows per letter: the four letters of the first case give 40 rows, just enough
            // for an index to be built.
            for (int i = 0; i < 10; ++i)
                titles.append(QStringLiteral("%1 %2").arg(letter).arg(i));
        }
        bluos::Screen screen = listScreen(titles);
        if (ownIndex) {
            // Each letter points at its first row, so the third one gets 20. The fixture's screen
            // then carries an index of its own and none has to be built.
            for (qsizetype i = 0; i < letters.size(); ++i)
                screen.index.append({letters.at(i), quint32(i * 10)});
        }
        f.show(screen);
        f.publish();
        QStringList posted;
        for (const TextRow &row : f.window.jumpLetters().rows())
            posted.append(row.text);
        QCOMPARE(posted, shown);
        // Neither case gives a total or a next link, so here a pageable list comes from the
        // player's own index.
        QCOMPARE(f.window.listPageable(), ownIndex);
        // The letters go with the list: a screen without them empties the bar.
        f.context->state.screenStack.clear();
        f.publish();
        QCOMPARE(f.window.jumpLetters().count(), 0);
    }
};

// The window object and its models need no display, just the event queue of a QCoreApplication,
// which settle() works off.
QTEST_GUILESS_MAIN(TestPublishBrowse)
#include "tst_publish_browse.moc"
