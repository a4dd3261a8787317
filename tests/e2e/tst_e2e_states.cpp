// The whole program against fake players on loopback, for the states of browsing that must tell
// the user the truth: a search that finds nothing says so, and the recent searches show on a
// search screen that has hint rows of its own; a plain mouse wheel turns a tile strip; the
// navigation column marks the row of the page shown after a declined input switch, after going
// back and after choosing another player; every button of the queue pane and of a question with
// a thousand answers can be seen and pressed; and a long list entered by a letter jump reads the
// rows above the jump as the user scrolls up. Pictures of the queue pane and of the long question,
// dark and light, go to the build folder for a person to look at.
#include "e2e/harness.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

using namespace std::chrono_literals;

namespace {

using e2e::asked;
using e2e::clickAt;
using e2e::findWith;

// A search that finds nothing: the results screen with its search and no list.
const QByteArray emptyResults = R"(<?xml version="1.0" encoding="UTF-8"?>
<screen id="search-results" screenTitle="Results" service="Tidal">
  <search type="browse" URI="/ui/Search?service=Tidal" parameterName="expr" prompt="Search TIDAL"/>
</screen>
)";

constexpr int manyAnswers = 1000;

// A question with a thousand answers, each running its own action on the player.
QByteArray longQuestion()
{
    QByteArray dialog = R"(<?xml version="1.0" encoding="UTF-8"?>
<dialog title="Which copy?" body="The player holds many.">
)";
    for (int i = 0; i < manyAnswers; ++i)
        dialog += "  <button text=\"Copy " + QByteArray::number(i + 1)
            + "\"><action type=\"player-link\" URI=\"/ui/DeletePlaylist?confirm=1&amp;copy=" + QByteArray::number(i + 1)
            + "\"/></button>\n";
    return dialog + "</dialog>\n";
}

// The sample home screen with its "Recently played" strip twelve tiles long, far wider than the
// main area, and its list long enough for the page to scroll.
QByteArray longStripHome()
{
    QByteArray home = fakeplayer::FakePlayer::sample(QStringLiteral("Home.xml"));
    QByteArray tiles;
    for (int i = 0; i < 9; ++i)
        tiles += "    <largeThumbnail title=\"Extra " + QByteArray::number(i + 1)
            + "\" subTitle=\"Someone\"><action type=\"browse\" URI=\"/ui/Albums?service=Tidal\"/></largeThumbnail>\n";
    QByteArray rows;
    for (int i = 0; i < 15; ++i)
        rows += "    <item title=\"Mix " + QByteArray::number(i + 1) + "\"/>\n";
    const auto stripEnd = home.indexOf("  </row>");
    if (stripEnd < 0)
        return {};
    home.insert(stripEnd, tiles);
    const auto listEnd = home.lastIndexOf("  </list>");
    return listEnd < 0 ? QByteArray() : home.insert(listEnd, rows);
}

int countNamed(QQuickItem *from, const QString &prefix)
{
    if (!from)
        return 0;
    int count = from->objectName().startsWith(prefix) ? 1 : 0;
    for (QQuickItem *child : from->childItems())
        count += countNamed(child, prefix);
    return count;
}

// One turn of a mouse wheel (angle in eighths of a degree, 120 a notch) at a window point, a
// tenth of a second after the last: a list scrolls by the wheel's speed, which needs the time.
void turnWheel(QQuickWindow *window, QPointF at, QPoint angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    static quint64 stamp = 1000;
    QWheelEvent event(at, window->mapToGlobal(at), QPoint(), angle, Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    event.setTimestamp(stamp += 100);
    QCoreApplication::sendEvent(window, &event);
}

// Waits until the item has stood still in the window for a moment: a page just opened is still
// being laid out.
bool settled(QQuickItem *item)
{
    QRectF last;
    int still = 0;
    return e2e::waitUntil(
        [&] {
            const QRectF now = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            still = now == last ? still + 1 : 0;
            last = now;
            QTest::qWait(50);
            return still >= 4;
        },
        5s);
}

} // namespace

class TestEndToEndStates : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_store;
    e2e::PlayingRun m_run;
    std::unique_ptr<fakeplayer::FakePlayer> m_kitchen;

    e2e::Harness &h() const { return *m_run.harness; }
    QQuickItem *root() const { return h().window()->contentItem(); }

    QQuickItem *navRow(const QString &title) const
    {
        return findWith(root(), QStringLiteral("navRow"), "title", title);
    }
    // The titles of the navigation rows marked as current.
    QStringList marked() const { return e2e::markedNavRows(root()); }
    bool markedOnly(const QString &title) const
    {
        return e2e::waitUntil([&] { return marked() == QStringList{title}; }, 5s);
    }

    // Back to the player's home screen, as the navigation's first row opens it.
    bool home()
    {
        if (QQuickItem *row = navRow(QStringLiteral("Home")))
            clickAt(h().window(), row);
        e2e::readQuestion();
        return e2e::waitUntil([&] { return h().app().pageTitle() == QLatin1String("Home"); });
    }

    QQuickItem *browseRow(const QString &title) const
    {
        return findWith(h().item(QStringLiteral("browse-list")), QStringLiteral("BrowseRowView"), "title", title);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_store.isValid());
        QString error;
        const auto routes = [](fakeplayer::FakePlayer &fake) {
            fake.route("GET", "/ui/Home", fakeplayer::Reply::xml(longStripHome()));
            fake.route("GET", "/ui/Search",
                       [search = fakeplayer::FakePlayer::sample(QStringLiteral("Search.xml")),
                        results = fakeplayer::FakePlayer::sample(QStringLiteral("SearchResults.xml"))](
                           const fakeplayer::Request &request) {
                           const std::optional<QString> text = request.query(QStringLiteral("expr"));
                           if (!text)
                               return fakeplayer::Reply::xml(search);
                           return fakeplayer::Reply::xml(*text == QLatin1String("zzz") ? emptyResults : results);
                       });
            fake.route("GET", "/ui/DeletePlaylist", [dialog = longQuestion()](const fakeplayer::Request &request) {
                return fakeplayer::Reply::xml(request.query(QStringLiteral("confirm")) ? QByteArray("<ok/>\n")
                                                                                       : dialog);
            });
        };
        QVERIFY2(m_run.start(m_store.path(), QStringLiteral("Living Room"), &error, routes), qPrintable(error));
        h().window()->requestActivate();
        QVERIFY(e2e::waitUntil([&] { return navRow(QStringLiteral("Optical")) != nullptr; }));
    }

    void cleanupTestCase()
    {
        m_run.stop();
        m_kitchen.reset();
    }

    // The search screen's hint row leaves room for the recent searches; results put them away;
    // emptying the field brings them back; a search that finds nothing says so instead of
    // offering them.
    void searchSaysWhatItFound()
    {
        h().app().openSearch();
        QVERIFY(e2e::waitUntil([&] { return h().item(QStringLiteral("SearchFieldTree")) != nullptr; }));
        QQuickItem *input = e2e::Harness::find(h().item(QStringLiteral("searchField")), QStringLiteral("input"));
        QVERIFY(input);
        QTRY_COMPARE_WITH_TIMEOUT(h().window()->activeFocusItem(), input, 5000);
        QVERIFY(e2e::waitUntil([&] { return browseRow(QStringLiteral("Artists, albums, tracks and playlists")); }));

        for (const char character : QByteArrayLiteral("so what"))
            QTest::keyClick(h().window(), character);
        QTest::keyClick(h().window(), Qt::Key_Return);
        QVERIFY2(e2e::waitUntil([&] { return browseRow(QStringLiteral("Blue in Green")) != nullptr; }),
                 "the results did not show");
        QCOMPARE(h().item(QStringLiteral("RecentSearchesTree")), nullptr);

        // The field emptied: the search screen and its hint row again, with the search just made
        // offered under the field.
        QVERIFY(h().click(QStringLiteral("clear")));
        QVERIFY2(e2e::waitUntil([&] { return h().item(QStringLiteral("RecentSearchesTree")) != nullptr; }),
                 "the recent searches did not show on the search screen");
        QVERIFY(browseRow(QStringLiteral("Artists, albums, tracks and playlists")));
        QCOMPARE(e2e::Harness::find(h().item(QStringLiteral("recentSearch0")), QStringLiteral("searchText"))
                     ->property("text")
                     .toString(),
                 QStringLiteral("so what"));

        // A search for what the player does not have.
        for (const char character : QByteArrayLiteral("zzz"))
            QTest::keyClick(h().window(), character);
        QVERIFY2(e2e::waitUntil([&] { return asked(*m_run.fake, "/ui/Search", "expr=zzz") > 0; }),
                 "the search did not reach the player");
        QVERIFY2(e2e::waitUntil([&] { return h().item(QStringLiteral("MainEmptyStateTree")) != nullptr; }),
                 "nothing says that the search found nothing");
        QCOMPARE(h().item(QStringLiteral("MainEmptyStateTree"))->property("title").toString(),
                 QStringLiteral("Nothing found for \"zzz\""));
        QCOMPARE(h().item(QStringLiteral("RecentSearchesTree")), nullptr);
        QCOMPARE(h().item(QStringLiteral("BrowseListTree")), nullptr);
        QCOMPARE(h().window()->activeFocusItem(), input);

        QVERIFY(h().click(QStringLiteral("clear")));
        QVERIFY(e2e::waitUntil([&] { return h().item(QStringLiteral("RecentSearchesTree")) != nullptr; }));
        QCOMPARE(h().item(QStringLiteral("MainEmptyStateTree")), nullptr);
        h().key(Qt::Key_Escape);
        // A screen of its own rows with a search box offers no recent searches.
        QVERIFY(home());
        QVERIFY(e2e::waitUntil([&] { return h().item(QStringLiteral("SearchFieldTree")) != nullptr; }));
        QCOMPARE(h().item(QStringLiteral("RecentSearchesTree")), nullptr);
    }

    // Over a strip of tiles a plain wheel, and Shift with it, turns the strip; at its end the
    // wheel goes on to the page.
    void wheelTurnsATileStrip()
    {
        QVERIFY(home());
        QVERIFY(e2e::waitUntil([&] { return h().item(QStringLiteral("tiles")) != nullptr; }));
        QQuickItem *tiles = h().item(QStringLiteral("tiles"));
        QQuickItem *list = h().item(QStringLiteral("browse-list"));
        QVERIFY(e2e::waitUntil([&] { return tiles->property("contentWidth").toReal() > tiles->width(); }));
        // A screen just opened holds its top for a moment; the user's wheel comes after.
        QObject *pin = list->findChild<QObject *>(QStringLiteral("rowPinTimer"));
        QVERIFY(pin && e2e::waitUntil([&] { return !pin->property("running").toBool(); }, 2s));
        const QPointF over = tiles->mapToScene(QPointF(tiles->width() / 2, tiles->height() / 2));
        const qreal start = tiles->property("contentX").toReal();
        const qreal page = list->property("contentY").toReal();

        turnWheel(h().window(), over, QPoint(0, -120));
        const qreal turned = tiles->property("contentX").toReal();
        QVERIFY2(turned > start, qPrintable(QStringLiteral("%1 -> %2").arg(start).arg(turned)));
        turnWheel(h().window(), over, QPoint(0, -120), Qt::ShiftModifier);
        QVERIFY(tiles->property("contentX").toReal() > turned);
        QCOMPARE(list->property("contentY").toReal(), page);
        turnWheel(h().window(), over, QPoint(0, 120));
        QCOMPARE(tiles->property("contentX").toReal(), turned);

        // At the strip's far end the turn scrolls the page instead.
        for (int i = 0; i < 20; ++i)
            turnWheel(h().window(), over, QPoint(0, -120));
        const qreal end = tiles->property("contentX").toReal();
        QCOMPARE(end + tiles->width(),
                 tiles->property("originX").toReal() + tiles->property("contentWidth").toReal()
                     + tiles->property("rightMargin").toReal());
        QVERIFY2(e2e::waitUntil([&] { return list->property("contentY").toReal() > page; }, 2s),
                 "the page did not scroll past the strip's end");
        QCOMPARE(tiles->property("contentX").toReal(), end);
        list->setProperty("contentY", list->property("originY"));
    }

    // An input declined leaves the mark on the page shown; a screen opened from another row and
    // left again gives the mark back to its own row; another player chosen and this one chosen
    // again marks the home screen it shows, not the row last opened on it.
    void navigationMarksThePageShown()
    {
        QVERIFY(h().chosenRow().playing);
        clickAt(h().window(), navRow(QStringLiteral("Optical")));
        QVERIFY(e2e::waitUntil([&] { return h().item(QStringLiteral("InputSwitchTree")) != nullptr; }));
        h().key(Qt::Key_Escape);
        QVERIFY(e2e::waitUntil([&] { return h().item(QStringLiteral("InputSwitchTree")) == nullptr; }));
        QTest::qWait(200);
        QCOMPARE(asked(*m_run.fake, "/Play", "url=Capture"), 0);
        QVERIFY2(!marked().contains(QStringLiteral("Optical")), "the declined input is marked");
        QCOMPARE(h().app().pageTitle(), QStringLiteral("Home"));
        // The player chosen at the start shows its home screen, and its row is the one marked.
        QVERIFY2(markedOnly(QStringLiteral("Home")), qPrintable(marked().join(u',')));

        e2e::readQuestion();
        clickAt(h().window(), navRow(QStringLiteral("TIDAL")));
        QVERIFY(markedOnly(QStringLiteral("TIDAL")));
        QVERIFY(e2e::waitUntil([&] { return h().app().canGoBack(); }));
        h().app().goBack();
        QVERIFY2(markedOnly(QStringLiteral("Home")), qPrintable(marked().join(u',')));

        e2e::readQuestion();
        clickAt(h().window(), navRow(QStringLiteral("TIDAL")));
        QVERIFY(markedOnly(QStringLiteral("TIDAL")));
        // Its screen shown first: a page left while its screen is on its way gives the mark back.
        QVERIFY(e2e::waitUntil([&] { return h().app().canGoBack() && !h().app().loading(); }));
        // The Help page is no row's: nothing is marked; back on the browse screens the mark is.
        h().app().openHelp();
        QVERIFY(e2e::waitUntil([&] { return h().app().settingsOpen(); }));
        QVERIFY2(e2e::waitUntil([&] { return marked().isEmpty(); }), qPrintable(marked().join(u',')));
        h().app().goBack();
        QVERIFY(markedOnly(QStringLiteral("TIDAL")));

        m_kitchen = std::make_unique<fakeplayer::FakePlayer>();
        QVERIFY(m_kitchen->listen());
        QVERIFY(m_kitchen->serveSamples(fakeplayer::FakePlayer::sampleFolder(), QStringLiteral("Kitchen"),
                                        QStringLiteral("02:00:00:00:00:07")));
        m_kitchen->setLongPollUnit(20ms);
        const QString kitchen = e2e::addressOf(*m_kitchen);
        const QString living = e2e::addressOf(*m_run.fake);
        h().app().addPlayer(kitchen);
        QVERIFY(e2e::waitUntil([&] { return h().answering(kitchen); }));
        // Each choice waits for the chosen player's own screens, read anew.
        const auto showsScreensOf = [&](const QString &address) {
            return e2e::waitUntil([&] {
                return h().onCore([&](corvale::AppContext &context) {
                    return context.state.screensPlayer && context.state.screensPlayer->toString() == address
                        && context.state.navPlayer == context.state.screensPlayer
                        && !context.state.screenStack.isEmpty();
                });
            });
        };
        h().app().selectPlayer(kitchen);
        QVERIFY(showsScreensOf(kitchen));
        QVERIFY(markedOnly(QStringLiteral("Home")));
        h().app().selectPlayer(living);
        QVERIFY(showsScreensOf(living));
        QVERIFY2(markedOnly(QStringLiteral("Home")), qPrintable(marked().join(u',')));
    }

    // The pane's second line ("Queue builder", "Shuffle the queue") is wider than the pane: its
    // buttons wrap, every one inside the pane, and the last one can be pressed.
    void everyQueueButtonFits()
    {
        QQuickItem *pane = h().item(QStringLiteral("QueuePaneTree"));
        QVERIFY(pane);
        // The pane's buttons, by their captions.
        const auto buttons = [&] {
            std::map<QString, QQuickItem *> out;
            for (int i = 0; QQuickItem *button = h().item(QStringLiteral("action%1").arg(i)); ++i)
                out[button->property("text").toString()] = button;
            return out;
        };
        QVERIFY(e2e::waitUntil([&] { return buttons().count(QStringLiteral("Shuffle the queue")) == 1; }));
        QQuickItem *second = h().item(QStringLiteral("moreActionLine"));
        QVERIFY(second);
        for (const auto &[label, button] : buttons()) {
            const QRectF inPane = button->mapRectToItem(pane, QRectF(0, 0, button->width(), button->height()));
            QVERIFY2(inPane.left() >= 0 && inPane.right() <= pane->width() && inPane.bottom() <= pane->height(),
                     qPrintable(QStringLiteral("%1 at %2..%3 of %4")
                                    .arg(label)
                                    .arg(inPane.left())
                                    .arg(inPane.right())
                                    .arg(pane->width())));
        }
        QQuickItem *builder = buttons().at(QStringLiteral("Queue builder"));
        QQuickItem *shuffle = buttons().at(QStringLiteral("Shuffle the queue"));
        QVERIFY2(shuffle->mapToItem(second, QPointF()).y() > builder->mapToItem(second, QPointF()).y(),
                 "the line did not wrap");

        for (const bool dark : {true, false}) {
            const QString file = QStringLiteral("e2e-states-queue-pane-%1.png").arg(dark ? u"dark" : u"light");
            QVERIFY(!h().shoot(dark, QDir(QStringLiteral(SCREENSHOT_DIR)).filePath(file)).isNull());
        }

        m_run.fake->clearRequests();
        clickAt(h().window(), shuffle);
        QVERIFY2(e2e::waitUntil([&] { return asked(*m_run.fake, "/Shuffle", "state=1") == 1; }),
                 "the last button did not reach the player");
    }

    // A question with a thousand answers stays inside the window; its answers scroll, only
    // those in view are made, and the last one can be reached and pressed.
    void longQuestionScrolls()
    {
        QVERIFY(home());
        QQuickItem *row = browseRow(QStringLiteral("Remove the Sunday playlist"));
        QVERIFY(row);
        clickAt(h().window(), row);
        QVERIFY2(e2e::waitUntil([&] { return h().item(QStringLiteral("AskingTree")) != nullptr; }),
                 "the player's question was not shown");
        QQuickItem *card = h().item(QStringLiteral("asked"));
        QVERIFY(card);
        QVERIFY(e2e::waitUntil([&] { return h().item(QStringLiteral("answer0")) != nullptr; }));
        const QRectF shown = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
        QVERIFY2(
            shown.top() >= 0 && shown.bottom() <= h().window()->height(),
            qPrintable(
                QStringLiteral("card %1..%2 in %3").arg(shown.top()).arg(shown.bottom()).arg(h().window()->height())));
        QVERIFY2(countNamed(card, QStringLiteral("answer")) < 200,
                 qPrintable(QString::number(countNamed(card, QStringLiteral("answer")))));
        QQuickItem *lines = h().item(QStringLiteral("answerLines"));
        QVERIFY(lines);

        for (const bool dark : {true, false}) {
            const QString file = QStringLiteral("e2e-states-long-question-%1.png").arg(dark ? u"dark" : u"light");
            QVERIFY(!h().shoot(dark, QDir(QStringLiteral(SCREENSHOT_DIR)).filePath(file)).isNull());
        }

        // The answers' box dragged to its end, as its scroll bar takes it.
        const QString last = QStringLiteral("answer%1").arg(manyAnswers - 1);
        lines->setProperty("contentY",
                           lines->property("contentHeight").toReal() - lines->height()
                               + lines->property("originY").toReal());
        QVERIFY2(e2e::waitUntil([&] { return h().item(last) != nullptr; }, 3s), "the last answer was never made");
        QQuickItem *answer = h().item(last);
        const QRectF place = answer->mapRectToItem(lines, QRectF(0, 0, answer->width(), answer->height()));
        QVERIFY2(place.top() >= 0 && place.bottom() <= lines->height() + 0.5,
                 qPrintable(QStringLiteral("%1..%2 of %3").arg(place.top()).arg(place.bottom()).arg(lines->height())));
        QCOMPARE(answer->property("text").toString(), QStringLiteral("Copy %1").arg(manyAnswers));
        clickAt(h().window(), answer);
        QVERIFY2(e2e::waitUntil([&] { return asked(*m_run.fake, "/ui/DeletePlaylist", "copy=1000") == 1; }),
                 "the last answer did not reach the player");
        QVERIFY(e2e::waitUntil([&] { return h().item(QStringLiteral("AskingTree")) == nullptr; }));
    }

    // A letter jump into the long list shows the rows from the letter on; the rows above it are
    // read at once and put above without moving the letter's rows, and scrolling up to the top
    // reads the rest, up to the list's first row.
    void scrollingUpAfterAJump()
    {
        QVERIFY(home());
        e2e::readQuestion();
        clickAt(h().window(), browseRow(QStringLiteral("All albums")));
        QVERIFY(e2e::waitUntil([&] { return browseRow(QStringLiteral("Ablue Blue 1")) != nullptr; }));
        QQuickItem *column = h().item(QStringLiteral("letterColumn"));
        QVERIFY(e2e::waitUntil([&] { return findWith(column, QStringLiteral("label"), "text", QStringLiteral("S")); }));
        m_run.fake->clearRequests();
        QQuickItem *letter = findWith(column, QStringLiteral("label"), "text", QStringLiteral("S"));
        QVERIFY(settled(letter));
        clickAt(h().window(), letter->parentItem());

        QQuickItem *list = h().item(QStringLiteral("browse-list"));
        // The title of the row at the list's top edge.
        const auto topTitle = [&] { return e2e::topRowTitle(list); };
        QVERIFY2(e2e::waitUntil([&] { return asked(*m_run.fake, "/ui/Albums", "listContinuation=84") == 1; }),
                 "the jump did not reach the player");
        QVERIFY2(e2e::waitUntil([&] { return asked(*m_run.fake, "/ui/Albums", "listContinuation=34") == 1; }),
                 "the rows above the jump were not read");
        QVERIFY2(e2e::waitUntil([&] { return topTitle().startsWith(u'S'); }, 3s), qPrintable(topTitle()));
        QTest::qWait(700); // past the list's hold on the row it was sent to
        QVERIFY2(topTitle().startsWith(u'S'), qPrintable(topTitle()));

        // Dragged to the top, the list reads the rest above and ends at the list's first row.
        for (int i = 0; i < 5 && !browseRow(QStringLiteral("Ablue Blue 1")); ++i) {
            list->setProperty("contentY", list->property("originY"));
            e2e::waitUntil([&] { return asked(*m_run.fake, "/ui/Albums", "listContinuation=0") == 1; }, 2s);
            QTest::qWait(100);
        }
        QCOMPARE(asked(*m_run.fake, "/ui/Albums", "listContinuation=0"), 1);
        list->setProperty("contentY", list->property("originY"));
        QVERIFY2(e2e::waitUntil([&] { return topTitle() == QLatin1String("Ablue Blue 1"); }, 3s),
                 qPrintable(topTitle()));
        QCOMPARE(h().app().browseRows().count(), 120);
    }
};

QTEST_MAIN(TestEndToEndStates)
#include "tst_e2e_states.moc"
