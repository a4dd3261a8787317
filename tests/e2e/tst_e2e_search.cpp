// The whole program against a fake player on loopback: the search page is opened, a text typed
// into its field reaches the player as a search, and the results it answers show as rows of the
// browse list. A picture of the results for a person to look at goes to the build folder.
#include "e2e/harness.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The texts of the rows the browse list shows (its row views' titles), top to bottom; with
// `headings`, a shelf heading's title as "[title]" (and "[title|link]" when it has a link) and an
// into line's as "title >".
QStringList shownTitles(QQuickItem *from, bool headings = false)
{
    QStringList titles;
    if (!from)
        return titles;
    if (from->objectName() == QLatin1String("BrowseRowView")) {
        if (QQuickItem *title = e2e::Harness::find(from, QStringLiteral("title")); title && title->isVisible())
            titles.append(title->property("text").toString());
        return titles;
    }
    if (headings && from->objectName() == QLatin1String("shelfHeading")) {
        QString text = from->property("title").toString();
        if (QQuickItem *more = e2e::Harness::find(from, QStringLiteral("more")))
            text += u'|' + more->property("text").toString();
        titles.append(u'[' + text + u']');
        return titles;
    }
    if (headings && from->objectName() == QLatin1String("intoLine")) {
        titles.append(from->property("title").toString() + QStringLiteral(" >"));
        return titles;
    }
    QList<QQuickItem *> children = from->childItems();
    std::sort(children.begin(), children.end(), [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
    for (QQuickItem *child : children)
        titles.append(shownTitles(child, headings));
    return titles;
}

} // namespace

class TestEndToEndSearch : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_store;

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_store.isValid()); }

    void searchShowsResults()
    {
        const auto fake = e2e::startFake(QStringLiteral("Living Room"));
        QVERIFY(fake);
        e2e::Harness h(m_store.filePath(QStringLiteral("search")));
        QString error;
        QVERIFY2(h.start(&error), qPrintable(error));
        const QString address = e2e::addressOf(*fake);
        h.app().addPlayer(address);
        QVERIFY2(e2e::waitUntil([&] { return h.chosen() == address; }), "the player was not chosen");
        QVERIFY2(h.windowFollowsCore(), "the program runs with the silent publisher");
        QVERIFY(e2e::waitUntil([&] { return h.chosenRow().freshStatus; }));
        // The search link comes with the player's configuration, which fills the navigation.
        QVERIFY(e2e::waitUntil([&] { return h.app().navRows().count() > 0; }));

        // The search page, as the window's "/" key asks for it away from a search.
        h.app().openSearch();
        QVERIFY2(e2e::waitUntil([&] { return h.app().pageTitle() == QLatin1String("Search"); }),
                 qPrintable(QStringLiteral("page: ") + h.app().pageTitle()));
        QTRY_COMPARE_WITH_TIMEOUT(h.app().searchPrompt(), QStringLiteral("Search TIDAL"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(h.item(QStringLiteral("SearchFieldTree")) != nullptr, 5000);
        QQuickItem *input = e2e::Harness::find(h.item(QStringLiteral("searchField")), QStringLiteral("input"));
        QVERIFY(input);
        h.window()->requestActivate();
        QTRY_COMPARE_WITH_TIMEOUT(h.window()->activeFocusItem(), input, 5000);
        // The prompt behind the empty field is the screen's.
        QCOMPARE(e2e::Harness::find(h.item(QStringLiteral("searchField")), QStringLiteral("prompt"))
                     ->property("text")
                     .toString(),
                 QStringLiteral("Search TIDAL"));

        for (const char character : QByteArrayLiteral("so what"))
            QTest::keyClick(h.window(), character);
        QCOMPARE(input->property("text").toString(), QStringLiteral("so what"));
        // The last text reaches the player; the earlier ones may be dropped for it.
        QVERIFY2(e2e::waitUntil([&] {
                     for (const fakeplayer::Request &request : fake->requests("/ui/Search")) {
                         if (request.target.contains("expr=so%20what"))
                             return true;
                     }
                     return false;
                 }),
                 "the search did not reach the player");
        QVERIFY2(
            e2e::waitUntil(
                [&] { return shownTitles(h.item(QStringLiteral("browse-list"))).contains(QStringLiteral("So What")); }),
            qPrintable(QStringLiteral("shown: ") + shownTitles(h.item(QStringLiteral("browse-list"))).join(u", ")));
        const QStringList shown = shownTitles(h.item(QStringLiteral("browse-list")));
        QVERIFY2(shown.indexOf(QStringLiteral("Miles Davis")) < shown.indexOf(QStringLiteral("So What"))
                     && shown.indexOf(QStringLiteral("So What")) < shown.indexOf(QStringLiteral("Blue in Green")),
                 qPrintable(shown.join(u", ")));
        QCOMPARE(h.item(QStringLiteral("RecentSearchesTree")), nullptr);
        // Each titled list of the results under its heading (without a link), and a titled list
        // without rows as a line that opens it.
        QVERIFY2(e2e::waitUntil([&] {
                     return shownTitles(h.item(QStringLiteral("browse-list")), true)
                         == QStringList{QStringLiteral("[Artists]"),     QStringLiteral("Miles Davis"),
                                        QStringLiteral("[Tracks]"),      QStringLiteral("So What"),
                                        QStringLiteral("Blue in Green"), QStringLiteral("More results >")};
                 }),
                 qPrintable(shownTitles(h.item(QStringLiteral("browse-list")), true).join(u", ")));

        QTest::qWait(600); // the pictures' fades
        const QImage image = h.window()->grabWindow();
        QVERIFY(!image.isNull());
        const QString path = QDir(QStringLiteral(SCREENSHOT_DIR)).filePath(QStringLiteral("e2e-search-results.png"));
        QVERIFY(image.save(path));
        qInfo("wrote %s", qPrintable(path));
    }
};

QTEST_MAIN(TestEndToEndSearch)
#include "tst_e2e_search.moc"
