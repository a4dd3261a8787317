// The keyboard over the whole program and a fake player on loopback: it stays where the user is.
// Escape closes the now-playing view opened from the transport bar's cover while the search field
// had the keyboard; the search field has the keyboard again after the players popup, so typing
// after a press on "Search" searches; Tab leaves the popup's address field for the popup's other
// controls, with a ring drawn round the one it reaches (dark and light, as PNG files in the build
// folder for a person to look at).
#include "e2e/harness.h"

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

class TestEndToEndKeyboard : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_store;
    e2e::PlayingRun m_run;

    e2e::Harness &h() const { return *m_run.harness; }
    QQuickItem *focused() const { return h().window()->activeFocusItem(); }
    QQuickItem *searchInput() const
    {
        return e2e::Harness::find(h().item(QStringLiteral("searchField")), QStringLiteral("input"));
    }

    QQuickItem *navRow(const QString &title) const
    {
        QQuickItem *view = h().item(QStringLiteral("navList"));
        if (!view)
            return nullptr;
        for (QQuickItem *child : view->property("contentItem").value<QQuickItem *>()->childItems()) {
            if (child->objectName() == QLatin1String("navRow") && child->property("title").toString() == title)
                return child;
        }
        return nullptr;
    }

    bool clickNav(const QString &title)
    {
        QQuickItem *target = navRow(title);
        if (!target)
            return false;
        const QPointF at = target->mapToScene(QPointF(60, target->height() / 2));
        QTest::mouseClick(h().window(), Qt::LeftButton, {}, at.toPoint());
        return true;
    }

    // The search page shown with the keyboard in its field.
    void openSearch()
    {
        QVERIFY(e2e::waitUntil([&] { return clickNav(QStringLiteral("Search")); }));
        QVERIFY(e2e::waitUntil([&] { return h().app().pageTitle() == QLatin1String("Search"); }));
        QVERIFY(e2e::waitUntil([&] { return searchInput() && focused() == searchInput(); }));
    }

    // The first item below `from` with this objectName whose `title` is `title`.
    static QQuickItem *titled(QQuickItem *from, const QString &name, const QString &title)
    {
        if (!from)
            return nullptr;
        if (from->objectName() == name && from->property("title").toString() == title)
            return from;
        for (QQuickItem *child : from->childItems()) {
            if (QQuickItem *found = titled(child, name, title))
                return found;
        }
        return nullptr;
    }

    // The "…" button of the home screen's "So What" row, while it shows; null otherwise.
    QQuickItem *soWhatActions() const
    {
        QQuickItem *row =
            titled(h().window()->contentItem(), QStringLiteral("BrowseRowView"), QStringLiteral("So What"));
        QQuickItem *actions = row ? e2e::Harness::find(row, QStringLiteral("actions")) : nullptr;
        return actions && actions->isVisible() ? actions : nullptr;
    }

    int asked(const QByteArray &path, const QByteArray &part) const
    {
        int count = 0;
        for (const fakeplayer::Request &request : m_run.fake->requests(path))
            count += request.target.contains(part) ? 1 : 0;
        return count;
    }

    QQuickItem *popupPanel() const
    {
        QObject *popup = h().window()->findChild<QObject *>(QStringLiteral("players"));
        return popup ? popup->property("panel").value<QQuickItem *>() : nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_store.isValid());
        QString error;
        QVERIFY2(m_run.start(m_store.path(), QStringLiteral("Living Room"), &error), qPrintable(error));
        h().window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(h().window()));
    }

    void cleanupTestCase() { m_run.stop(); }

    void escapeClosesNowPlayingOpenedWhileSearching()
    {
        openSearch();
        QVERIFY(h().click(QStringLiteral("artTouch")));
        QVERIFY(e2e::waitUntil([&] { return h().app().nowPlayingOpen(); }));
        QCOMPARE(focused(), h().item(QStringLiteral("keys")));
        h().key(Qt::Key_Escape);
        QVERIFY2(e2e::waitUntil([&] { return !h().app().nowPlayingOpen(); }), "Escape did not close the view");
        // Back on the search page, its field takes the keyboard again.
        QVERIFY(e2e::waitUntil([&] { return searchInput() && focused() == searchInput(); }));
    }

    void typingAfterThePopupSearches()
    {
        openSearch();
        QVERIFY(h().click(QStringLiteral("pick")));
        QVERIFY(e2e::waitUntil([&] { return popupPanel() != nullptr; }));
        h().key(Qt::Key_Escape);
        QVERIFY(e2e::waitUntil([&] { return popupPanel() == nullptr; }));
        QVERIFY(clickNav(QStringLiteral("Home")));
        QVERIFY(e2e::waitUntil([&] { return h().app().pageTitle() != QLatin1String("Search"); }));
        QVERIFY(clickNav(QStringLiteral("Search")));
        QVERIFY(e2e::waitUntil([&] { return h().app().pageTitle() == QLatin1String("Search"); }));
        QCOMPARE(focused(), searchInput());
        for (const char character : QByteArrayLiteral("miles"))
            QTest::keyClick(h().window(), character);
        QCOMPARE(searchInput()->property("text").toString(), QStringLiteral("miles"));
        QVERIFY2(e2e::waitUntil([&] {
                     for (const fakeplayer::Request &request : m_run.fake->requests("/ui/Search")) {
                         if (request.target.contains("expr=miles"))
                             return true;
                     }
                     return false;
                 }),
                 "the search did not reach the player");
    }

    // A row's menu read from the player, worked with the keyboard alone: Down twice rings "Add to
    // the queue", Return runs it on the player once and closes the menu.
    void trackMenuWorksWithTheKeyboard()
    {
        QVERIFY(clickNav(QStringLiteral("Home")));
        QQuickItem *actions = nullptr;
        QVERIFY2(e2e::waitUntil([&] {
                     actions = soWhatActions();
                     return h().app().pageTitle() != QLatin1String("Search") && actions;
                 }),
                 "the home screen's rows did not show");
        const QPointF middle = actions->mapToScene(QPointF(actions->width() / 2, actions->height() / 2));
        QTest::mouseClick(h().window(), Qt::LeftButton, {}, middle.toPoint());
        QVERIFY(e2e::waitUntil([&] { return h().app().menuOpen() && h().item(QStringLiteral("TrackMenuTree")); }));
        QVERIFY(e2e::waitUntil([&] { return h().app().menuRows().count() == 4; }));
        const int before = asked("/Add", "albumid=1001");
        h().key(Qt::Key_Down);
        h().key(Qt::Key_Down);
        h().key(Qt::Key_Return);
        QVERIFY(!h().app().menuOpen());
        QVERIFY2(e2e::waitUntil([&] { return asked("/Add", "service=Tidal&albumid=1001") == before + 1; }),
                 "the chosen entry did not reach the player");
        QCOMPARE(asked("/Add", "playnow=1"), 0);
        QVERIFY(e2e::waitUntil([&] { return h().item(QStringLiteral("TrackMenuTree")) == nullptr; }));
        // The home screen offers the search too: its field had the keyboard before the menu.
        QVERIFY(searchInput());
        QCOMPARE(focused(), searchInput());
    }

    // Escape in the search field only hands the keyboard back to the window: with a slow
    // play/pause out, the field is left and the results stay; with the search's own answer on its
    // way, the field is left, the search goes on and its results show. (That Escape once gave the
    // search up too.) A row's menu on its way is a read the user waits for: an Escape in the
    // window's keys gives it up and stays on the page, and so does opening another page; either
    // way the menu never opens when the player's answer comes.
    void escapeGivesUpOnlyARead_data()
    {
        QTest::addColumn<QString>("waiting"); // what is on its way when the user leaves
        QTest::addColumn<QString>("leave"); // how: Escape, or another page
        QTest::newRow("a play/pause, Escape in the search field")
            << QStringLiteral("play/pause") << QStringLiteral("escape");
        QTest::newRow("a row's menu, Escape") << QStringLiteral("menu") << QStringLiteral("escape");
        QTest::newRow("a row's menu, another page") << QStringLiteral("menu") << QStringLiteral("page");
        QTest::newRow("the search, Escape in the search field") << QStringLiteral("search") << QStringLiteral("escape");
    }

    void escapeGivesUpOnlyARead()
    {
        QFETCH(QString, waiting);
        QFETCH(QString, leave);
        fakeplayer::FakePlayer &fake = *m_run.fake;
        corvale::AppWindow &app = h().app();
        const bool menu = waiting == u"menu";
        const bool search = waiting == u"search";
        const QByteArray held = menu ? QByteArray("/ui/ContextMenu")
            : search                 ? QByteArray("/ui/Search")
                                     : QByteArray("/Pause");
        const QByteArray body =
            menu ? fakeplayer::FakePlayer::sample(QStringLiteral("ContextMenu.xml")) : QByteArray("<state>ok</state>");
        const QByteArray screen = fakeplayer::FakePlayer::sample(QStringLiteral("Search.xml"));
        const QByteArray results = fakeplayer::FakePlayer::sample(QStringLiteral("SearchResults.xml"));
        if (search) {
            // Only the results of this search wait.
            fake.route("GET", held, [screen, results](const fakeplayer::Request &request) {
                fakeplayer::Reply reply =
                    fakeplayer::Reply::xml(request.query(QStringLiteral("expr")) ? results : screen);
                reply.hold = request.query(QStringLiteral("expr")) == QStringLiteral("jazz");
                return reply;
            });
        } else {
            fakeplayer::Reply reply = fakeplayer::Reply::xml(body);
            reply.hold = true;
            fake.route("GET", held, reply);
        }
        const auto restore = qScopeGuard([&fake, search, held, body, screen, results] {
            fake.release();
            if (search)
                fake.route("GET", held, [screen, results](const fakeplayer::Request &request) {
                    return fakeplayer::Reply::xml(request.query(QStringLiteral("expr")) ? results : screen);
                });
            else
                fake.route("GET", held, fakeplayer::Reply::xml(body));
        });

        QString shown;
        if (menu) {
            QVERIFY(clickNav(QStringLiteral("Home")));
            QQuickItem *actions = nullptr;
            QVERIFY2(e2e::waitUntil([&] {
                         actions = soWhatActions();
                         return h().topPath() == u"/ui/Home" && actions;
                     }),
                     "the home screen's rows did not show");
            shown = h().topPath();
            const int before = fake.requests(held).size();
            QTest::mouseClick(h().window(), Qt::LeftButton, {}, e2e::middleOf(actions).toPoint());
            QVERIFY2(e2e::waitUntil([&] { return fake.requests(held).size() == before + 1 && app.loading(); }),
                     "the menu's read is not on its way");
        } else {
            if (search) {
                // The field pressed, where it shows.
                QVERIFY(e2e::waitUntil([&] { return clickNav(QStringLiteral("Search")); }));
                QVERIFY(e2e::waitUntil([&] { return searchInput() != nullptr; }));
                QVERIFY(h().click(searchInput()));
                QVERIFY(e2e::waitUntil([&] { return focused() == searchInput(); }));
            } else {
                openSearch();
            }
            const int before = fake.requests(held).size();
            // Over whatever an earlier search left in the field.
            QTest::keyClick(h().window(), Qt::Key_A, Qt::ControlModifier);
            for (const char character : search ? QByteArrayLiteral("jazz") : QByteArrayLiteral("so"))
                QTest::keyClick(h().window(), character);
            if (search) {
                QVERIFY2(e2e::waitUntil([&] { return fake.heldCount() == 1 && app.loading(); }),
                         "the search is not on its way");
            } else {
                QVERIFY2(e2e::waitUntil([&] { return app.canGoBack() && h().topPath().contains(u"expr=so"); }),
                         qPrintable(QStringLiteral("the results did not show: %1").arg(h().topPath())));
                app.playPause(e2e::addressOf(fake));
                QVERIFY2(e2e::waitUntil([&] { return fake.requests(held).size() == before + 1 && app.working(); }),
                         "the play/pause is not under way");
            }
            shown = h().topPath();
            QCOMPARE(focused(), searchInput());
        }

        if (leave == u"escape") {
            // The first Escape in the search field only hands the keyboard back.
            if (focused() == searchInput()) {
                h().key(Qt::Key_Escape);
                QVERIFY2(e2e::waitUntil([&] { return focused() == h().item(QStringLiteral("keys")); }),
                         "Escape did not leave the search field");
                QCOMPARE(app.loading(), search || menu);
            }
            if (menu) {
                h().key(Qt::Key_Escape);
                QVERIFY(e2e::waitUntil([&] { return !app.loading(); }));
            }
            QCOMPARE(h().topPath(), shown);
        } else {
            QVERIFY(clickNav(QStringLiteral("Radio Paradise")));
            QVERIFY(e2e::waitUntil([&] { return h().topPath().contains(u"RadioParadise"); }));
            shown = h().topPath();
        }
        fake.release();
        if (search) {
            // The search went on: its results show on the page the user stayed on.
            QVERIFY2(e2e::waitUntil([&] { return h().topPath().contains(u"expr=jazz") && !app.loading(); }),
                     qPrintable(h().topPath()));
            QVERIFY(app.browseRows().count() > 1);
            return;
        }
        // The answer comes and changes nothing: the screen stays, no menu opens.
        QVERIFY(e2e::waitUntil([&] { return fake.heldCount() == 0 && !app.working(); }));
        QCoreApplication::processEvents();
        QCOMPARE(h().topPath(), shown);
        QVERIFY(menu ? !shown.contains(u"expr=") : shown.contains(u"expr=so"));
        QVERIFY(!app.menuOpen());
    }

    // Tab leaves the players popup's address field for the popup's other controls, Shift+Tab goes
    // back round, and Space on the card's Louder button reaches the player. The popup with the
    // ring on Louder, dark and light, goes to the build folder.
    void tabLeavesThePopupsAddressField()
    {
        QVERIFY(h().click(QStringLiteral("pick")));
        QVERIFY(e2e::waitUntil([&] { return popupPanel() != nullptr && focused(); }));
        QCOMPARE(focused()->objectName(), QStringLiteral("address"));
        QTest::keyClick(h().window(), Qt::Key_Tab);
        QCOMPARE(focused()->objectName(), QStringLiteral("refresh"));
        QTest::keyClick(h().window(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(focused()->objectName(), QStringLiteral("address"));
        QTest::keyClick(h().window(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(focused()->objectName(), QStringLiteral("pauseAll"));
        QTest::keyClick(h().window(), Qt::Key_Tab);
        const QStringList expected = {QStringLiteral("address"),    QStringLiteral("refresh"),
                                      QStringLiteral("deviceCard"), QStringLiteral("mute"),
                                      QStringLiteral("quieter"),    QStringLiteral("louder")};
        QStringList seen = {focused()->objectName()};
        for (int step = 1; step < expected.size(); ++step) {
            QTest::keyClick(h().window(), Qt::Key_Tab);
            seen.append(focused()->objectName());
        }
        QCOMPARE(seen, expected);

        for (const bool dark : {true, false}) {
            const QString file = QStringLiteral("e2e-players-popup-focus-%1.png")
                                     .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"));
            QVERIFY(!h().shoot(dark, QDir(QStringLiteral(SCREENSHOT_DIR)).filePath(file)).isNull());
        }

        QQuickItem *card = focused()->parentItem();
        while (card && card->objectName() != QLatin1String("deviceCard"))
            card = card->parentItem();
        QVERIFY(card);
        const int louder = std::min(card->property("volume").toInt() + 2, 100);
        QTest::keyClick(h().window(), Qt::Key_Space);
        QVERIFY2(e2e::waitUntil([&] { return asked("/Volume", "level=" + QByteArray::number(louder)) == 1; }),
                 "Louder did not reach the player");
        h().key(Qt::Key_Escape);
        QVERIFY(e2e::waitUntil([&] { return popupPanel() == nullptr; }));
    }
};

QTEST_MAIN(TestEndToEndKeyboard)
#include "tst_e2e_keyboard.moc"
