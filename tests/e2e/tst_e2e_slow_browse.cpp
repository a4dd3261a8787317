// A press lands where the user meant, once, through the whole program and the real window against
// fake players on loopback: a letter jump into a long library list shows the letter's first row
// at the top and keeps it there while the rows above come in, reading those only as the user
// scrolls up to them; another player chosen while a slow one is asked for its screens, or in
// place of one that stalled and was forgotten, has its own screens read; Escape while a page is
// on its way gives it up and stays where the user is, the navigation marking the row of the
// page shown, as it does after an open that failed; a source group's own link is named after
// the group; and the upgrade check shown while the player updates reads again once it is done.
#include "e2e/harness.h"

#include "corvale/core/app_context.h"

#include <QDir>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

using e2e::asked;
using e2e::clickAt;
using e2e::findWith;

using fakeplayer::Reply;

// A library's artists, 300 of them read 50 at a time: each letter's artists are named after one
// artist and numbered, "Horace 1" ... for H, and the letters start where a real library's might.
struct Letter {
    char key;
    int from;
    const char *name;
};
constexpr Letter artistLetters[] = {
    {'A', 0, "Abbey"},    {'B', 12, "Basie"}, {'C', 30, "Chet"},    {'D', 52, "Dizzy"},    {'E', 70, "Ella"},
    {'F', 84, "Freddie"}, {'G', 100, "Gil"},  {'H', 136, "Horace"}, {'J', 160, "Jaco"},    {'K', 176, "Keith"},
    {'L', 190, "Lee"},    {'M', 208, "Monk"}, {'N', 232, "Nina"},   {'O', 240, "Ornette"}, {'P', 248, "Pharoah"},
    {'S', 262, "Sonny"},  {'T', 280, "Tadd"}, {'W', 290, "Wayne"},
};
constexpr int artistCount = 300;
constexpr int artistPart = 50;

QString artistName(int row)
{
    const Letter *letter = &artistLetters[0];
    for (const Letter &candidate : artistLetters)
        if (candidate.from <= row)
            letter = &candidate;
    return QStringLiteral("%1 %2").arg(QLatin1String(letter->name)).arg(row - letter->from + 1);
}

// The part of the artists list from `from` on, with the letter index, as a player answers it.
QByteArray artistsPart(int from)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<screen id=\"artists\" screenTitle=\"Artists\" "
                     "service=\"LocalMusic\">\n  <list id=\"all\" offset=\""
        + QByteArray::number(from) + "\" total=\"" + QByteArray::number(artistCount) + "\">\n";
    for (int row = from; row < std::min(from + artistPart, artistCount); ++row)
        xml += "    <item title=\"" + artistName(row).toUtf8()
            + "\"><action type=\"browse\" URI=\"/ui/Artist?n=" + QByteArray::number(row) + "\"/></item>\n";
    xml += "  </list>\n  <index>\n";
    for (const Letter &letter : artistLetters)
        xml += "    <entry key=\"" + QByteArray(1, letter.key) + "\" offset=\"" + QByteArray::number(letter.from)
            + "\"/>\n";
    return xml + "  </index>\n</screen>\n";
}

// An artist's screen, one album long.
const QByteArray artistScreen = R"(<?xml version="1.0" encoding="UTF-8"?>
<screen id="artist" screenTitle="An artist" service="LocalMusic">
  <list id="albums"><item title="An album"><action type="browse" URI="/ui/Album?n=1"/></item></list>
</screen>
)";

// The sample sources with a library group whose own link (its "Rescan" caption) asks the player
// to read its music again.
QByteArray sourcesWithLibrary()
{
    QByteArray sources = fakeplayer::FakePlayer::sample(QStringLiteral("Sources.xml"));
    sources.replace("</screen>", R"(  <list id="local-music" title="Library">
    <button text="Rescan"><action type="player-link" URI="/Reindex"/></button>
    <source title="Music library" image="/Sources/images/LibraryIcon.png">
      <action type="browse" URI="/ui/Home?service=LocalMusic"/>
    </source>
  </list>
</screen>)");
    return sources;
}

// The players popup's card of the player at `address`.
QQuickItem *card(QQuickItem *from, const QString &address)
{
    return findWith(from, QStringLiteral("deviceCard"), "address", address);
}

} // namespace

class TestEndToEndSlowBrowse : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_store;
    e2e::PlayingRun m_run;
    std::unique_ptr<fakeplayer::FakePlayer> m_kitchen;
    std::unique_ptr<fakeplayer::FakePlayer> m_den;
    // How long the fake takes over a part of a long list after the first.
    std::chrono::milliseconds m_partDelay{0};
    // What the fake answers for a service's home screen ("service" query) instead of the sample,
    // and for an artist's screen.
    QMap<QString, Reply> m_homeFor;
    Reply m_artist = Reply::xml(artistScreen);
    QStringList m_told;

    e2e::Harness &h() const { return *m_run.harness; }
    fakeplayer::FakePlayer &fake() const { return *m_run.fake; }

    QQuickItem *browseRow(const QString &title) const
    {
        return findWith(h().item(QStringLiteral("browse-list")), QStringLiteral("BrowseRowView"), "title", title);
    }
    QQuickItem *navRow(const QString &title) const
    {
        return findWith(h().window()->contentItem(), QStringLiteral("navRow"), "title", title);
    }

    // The title of the row at the browse list's top edge.
    QString topTitle() const { return e2e::topRowTitle(h().item(QStringLiteral("browse-list"))); }

    // The list has done what it was asked to: no place held for rows still coming, no scroll
    // under way.
    bool listSettled() const
    {
        QQuickItem *list = h().item(QStringLiteral("browse-list"));
        QObject *pin = list ? list->findChild<QObject *>(QStringLiteral("rowPinTimer")) : nullptr;
        return pin && !pin->property("running").toBool() && !list->property("moving").toBool();
    }

    // The titles of the navigation rows marked as current.
    QStringList marked() const { return e2e::markedNavRows(h().window()->contentItem()); }
    bool markedOnly(const QString &title) const
    {
        return e2e::waitUntil([&] { return marked() == QStringList{title}; });
    }
    // The paths of the browse screens, bottom to top.
    QStringList stack() const
    {
        return h().onCore([](corvale::AppContext &context) {
            QStringList paths;
            for (const corvale::ShownScreen &screen : context.state.screenStack)
                paths.append(screen.path);
            return paths;
        });
    }
    bool busy() const { return h().app().loading(); }

    // Chooses a player as the user does: its card in the players popup.
    bool choose(const QString &address)
    {
        if (!h().click(QStringLiteral("pick")))
            return false;
        if (!e2e::waitUntil([&] { return card(h().window()->contentItem(), address) != nullptr; }))
            return false;
        // A press right after the one that opened the popup would count as its double click.
        e2e::readQuestion();
        QQuickItem *chosen = card(h().window()->contentItem(), address);
        // On the player's name, away from its volume control.
        QTest::mouseClick(h().window(), Qt::LeftButton, Qt::NoModifier, chosen->mapToScene(QPointF(60, 24)).toPoint());
        return e2e::waitUntil([&] { return card(h().window()->contentItem(), address) == nullptr; });
    }

    // A second and a third player beside the run's own, answering.
    std::unique_ptr<fakeplayer::FakePlayer> addFake(const QString &name, const QString &mac)
    {
        auto player = e2e::startFake(name, mac);
        if (!player)
            return nullptr;
        h().app().addPlayer(e2e::addressOf(*player));
        if (!e2e::waitUntil([&] { return h().answering(e2e::addressOf(*player)); }))
            return nullptr;
        return player;
    }

    // Opens the artists list from the home screen's row that leads to it.
    bool openArtists()
    {
        if (QQuickItem *home = navRow(QStringLiteral("Home")))
            clickAt(h().window(), home);
        if (!e2e::waitUntil([&] { return browseRow(QStringLiteral("All albums")) != nullptr; }))
            return false;
        e2e::readQuestion();
        clickAt(h().window(), browseRow(QStringLiteral("All albums")));
        return e2e::waitUntil([&] { return browseRow(QStringLiteral("Abbey 1")) != nullptr; });
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_store.isValid());
        QString error;
        const auto routes = [this](fakeplayer::FakePlayer &player) {
            // The home screen's "All albums" row leads to the library's artists here.
            const QByteArray home = fakeplayer::FakePlayer::sample(QStringLiteral("Home.xml"));
            player.route("GET", "/ui/Home", [this, home](const fakeplayer::Request &request) {
                const QString service = request.query(QStringLiteral("service")).value_or(QString());
                return m_homeFor.contains(service) ? m_homeFor.value(service) : Reply::xml(home);
            });
            player.route("GET", "/ui/Artist", [this](const fakeplayer::Request &) { return m_artist; });
            player.route("GET", "/ui/Sources", Reply::xml(sourcesWithLibrary()));
            player.route("GET", "/Reindex", Reply::text(500, "busy"));
            player.route("GET", "/ui/Albums", [this](const fakeplayer::Request &request) {
                bool ok = false;
                const int from = request.query(QStringLiteral("listContinuation")).value_or(QString()).toInt(&ok);
                Reply reply = Reply::xml(artistsPart(ok ? std::clamp(from, 0, artistCount) : 0));
                if (ok)
                    reply.delay = m_partDelay;
                return reply;
            });
        };
        // An update's rounds a moment apart.
        m_run.tune = [](corvale::RootOptions &options) { options.timings.upgradePause = 50ms; };
        QVERIFY2(m_run.start(m_store.path(), QStringLiteral("Living Room"), &error, routes), qPrintable(error));
        connect(&h().app(), &corvale::AppWindow::toastSerialChanged, this,
                [this] { m_told.append(h().app().toastText()); });
        h().window()->requestActivate();
        QVERIFY(e2e::waitUntil([&] { return navRow(QStringLiteral("Home")) != nullptr; }));
    }

    void init() { m_told.clear(); }

    void cleanupTestCase()
    {
        m_run.stop();
        m_kitchen.reset();
        m_den.reset();
    }

    // A jump lands on the letter's first row, at the top; the part before it is read at once and
    // put above without moving it, also when it comes after the list has stopped holding the
    // jump's place; nothing further up is read until the user scrolls there, and what comes in
    // then leaves the user's rows where they are.
    void letterJumpLandsOnTheLetter_data()
    {
        QTest::addColumn<QString>("letter");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("delay"); // ms the player takes over a part
        QTest::addColumn<QString>("picture"); // saved once the rows above are in
        QTest::newRow("M") << "M" << 208 << 0 << "slow-browse-letter-jump-dark.png";
        QTest::newRow("H") << "H" << 136 << 0 << "";
        QTest::newRow("S, near the end") << "S" << 262 << 0 << "";
        QTest::newRow("M, slow player") << "M" << 208 << 700 << "";
    }
    void letterJumpLandsOnTheLetter()
    {
        QFETCH(QString, letter);
        QFETCH(int, offset);
        QFETCH(int, delay);
        QFETCH(QString, picture);
        QVERIFY(openArtists());
        QQuickItem *column = h().item(QStringLiteral("letterColumn"));
        QVERIFY(e2e::waitUntil([&] { return findWith(column, QStringLiteral("label"), "text", letter); }));
        QVERIFY(e2e::waitUntil([&] { return listSettled(); }));
        fake().clearRequests();
        m_partDelay = std::chrono::milliseconds(delay);
        clickAt(h().window(), findWith(column, QStringLiteral("label"), "text", letter)->parentItem());

        const int before = offset - artistPart;
        const auto part = [](int from) { return "listContinuation=" + QByteArray::number(std::max(from, 0)); };
        const QString first = artistName(offset);
        QVERIFY2(e2e::waitUntil([&] { return topTitle() == first; }), qPrintable(topTitle()));
        QCOMPARE(asked(fake(), "/ui/Albums", part(offset)), 1);
        // The part before comes in above the letter's rows, which stay where they are.
        const int loaded = std::min(offset + artistPart, artistCount) - before;
        QVERIFY2(e2e::waitUntil([&] { return h().app().browseRows().count() == loaded; }),
                 "the rows before the jump were not put in front");
        QVERIFY(e2e::waitUntil([&] { return listSettled(); }));
        QCOMPARE(topTitle(), first);
        QStringList targets;
        for (const fakeplayer::Request &request : fake().requests("/ui/Albums"))
            targets.append(QString::fromUtf8(request.target));
        QVERIFY2(targets.size() == 2 && targets.last().endsWith(QString::fromLatin1(part(before))),
                 qPrintable(targets.join(u' ')));
        if (!picture.isEmpty()) {
            QVERIFY(!h().shoot(true, QDir(QStringLiteral(SCREENSHOT_DIR)).filePath(picture)).isNull());
            QVERIFY(e2e::waitUntil([&] { return listSettled(); }));
            QCOMPARE(topTitle(), first);
        }

        // Scrolled up near the first loaded row, the list reads the part before that; its rows
        // come in above and the row at the top stays.
        QQuickItem *list = h().item(QStringLiteral("browse-list"));
        list->setProperty("contentY", list->property("originY").toReal() + 10 * 52);
        QVERIFY(e2e::waitUntil([&] { return listSettled(); }));
        const QString place = topTitle();
        QCOMPARE(place, artistName(before + 10));
        QVERIFY2(e2e::waitUntil([&] { return asked(fake(), "/ui/Albums", part(before - artistPart)) == 1; }),
                 "scrolling up did not read the part above");
        QVERIFY(e2e::waitUntil([&] { return h().app().browseRows().count() > loaded; }));
        QVERIFY(e2e::waitUntil([&] { return listSettled(); }));
        QCOMPARE(topTitle(), place);
        m_partDelay = {};
    }

    // Escape while a page is on its way gives that page up: the user stays on the page shown,
    // from a screen opened on top of others as from a first screen, nothing more is sent for it,
    // it never shows and never joins the way back, and the navigation marks the shown page's row.
    void escapeGivesUpASlowOpen_data()
    {
        QTest::addColumn<bool>("onTop"); // the page shown was opened on top of another
        QTest::newRow("a screen on top of another") << true;
        QTest::newRow("the first screen") << false;
    }
    void escapeGivesUpASlowOpen()
    {
        QFETCH(bool, onTop);
        QVERIFY(openArtists());
        QStringList shown = stack();
        if (!onTop) {
            clickAt(h().window(), navRow(QStringLiteral("Home")));
            QVERIFY(e2e::waitUntil([&] { return stack() == QStringList{QStringLiteral("/ui/Home")}; }));
            shown = stack();
        }
        QVERIFY(markedOnly(QStringLiteral("Home")));
        e2e::readQuestion();
        fake().clearRequests();
        Reply held =
            onTop ? Reply::xml(artistScreen) : Reply::xml(fakeplayer::FakePlayer::sample(QStringLiteral("Home.xml")));
        held.hold = true;
        if (onTop)
            m_artist = held;
        else
            m_homeFor.insert(QStringLiteral("Tidal"), held);
        // A row of the list, or a source of the navigation.
        clickAt(h().window(), onTop ? browseRow(QStringLiteral("Abbey 1")) : navRow(QStringLiteral("TIDAL")));
        QVERIFY(e2e::waitUntil([&] { return fake().heldCount() == 1 && busy(); }));
        // Where the home screen's search field has the keyboard, the first Escape only hands it
        // back to the window, and the open goes on; the next one is the window's.
        QQuickItem *focus = h().window()->activeFocusItem();
        if (focus && focus->objectName() == u"input") {
            h().key(Qt::Key_Escape);
            QVERIFY(
                e2e::waitUntil([&] { return h().window()->activeFocusItem() == h().item(QStringLiteral("keys")); }));
            QTest::qWait(100);
            QVERIFY(busy());
        }
        h().key(Qt::Key_Escape);
        QVERIFY2(e2e::waitUntil([&] { return !busy(); }, 2s), "the busy bar stays");
        // Given up while the player still holds its answer.
        QCOMPARE(fake().heldCount(), 1);
        QCOMPARE(stack(), shown);
        QVERIFY2(markedOnly(QStringLiteral("Home")), qPrintable(marked().join(u',')));

        // The page given up comes: it neither shows nor stays for Back.
        m_artist = Reply::xml(artistScreen);
        m_homeFor.clear();
        fake().release();
        QVERIFY(e2e::waitUntil([&] { return fake().heldCount() == 0; }));
        QVERIFY(h().onCore([](corvale::AppContext &context) { return context.userReads.pending == 0; }));
        if (onTop) {
            // Opened again, the page comes at once; Back from it leads where the user stayed.
            e2e::readQuestion();
            clickAt(h().window(), browseRow(QStringLiteral("Abbey 1")));
            QVERIFY(e2e::waitUntil([&] { return h().app().pageTitle() == QLatin1String("An artist"); }));
            QCOMPARE(stack(), shown + QStringList{QStringLiteral("/ui/Artist?n=0")});
            h().key(Qt::Key_Escape);
            QVERIFY(e2e::waitUntil([&] { return stack() == shown; }));
            h().key(Qt::Key_Escape);
            QVERIFY(e2e::waitUntil([&] { return stack() == QStringList{QStringLiteral("/ui/Home")}; }));
        } else {
            // Another screen opened since lands on its own, with nothing of the one given up.
            e2e::readQuestion();
            clickAt(h().window(), browseRow(QStringLiteral("All albums")));
            QVERIFY(e2e::waitUntil([&] { return stack().size() == 2; }));
            QCOMPARE(stack().first(), QStringLiteral("/ui/Home"));
            QVERIFY(stack().last().startsWith(u"/ui/Albums"));
            QCOMPARE(asked(fake(), "/ui/Home", "service=Tidal"), 1);
        }
    }

    // The upgrade check is two requests: given up during the first, it sends no second, and the
    // help page it was asked from stays.
    void escapeGivesUpAnUpgradeCheck()
    {
        QVERIFY(h().click(QStringLiteral("navHelp")));
        QVERIFY(e2e::waitUntil([&] { return h().app().pageTitle() == QLatin1String("Help"); }));
        QVERIFY(e2e::waitUntil([&] { return h().settingRow(QStringLiteral("Upgrade Check")) != nullptr; }));
        fake().clearRequests();
        const QByteArray page = "<html><body><div data-role=\"content\"><p>Version 4.4.2 is ready to install.</p>"
                                "</div></body></html>";
        Reply held = Reply::html(200, page);
        held.hold = true;
        fake().route("GET", "/upgrade", [held, page](const fakeplayer::Request &request) {
            return request.query(QStringLiteral("noheader"))
                ? held
                : Reply::xml(fakeplayer::FakePlayer::sample(QStringLiteral("upgrade.xml")));
        });
        e2e::readQuestion();
        QVERIFY(h().click(h().settingRow(QStringLiteral("Upgrade Check"))));
        QVERIFY(e2e::waitUntil([&] { return fake().heldCount() == 1 && busy(); }));
        h().key(Qt::Key_Escape);
        QVERIFY(e2e::waitUntil([&] { return !busy(); }, 2s));
        QCOMPARE(fake().heldCount(), 1);
        QCOMPARE(h().app().pageTitle(), QStringLiteral("Help"));
        fake().release();
        QVERIFY(e2e::waitUntil([&] { return fake().heldCount() == 0; }));
        // The check asked again answers at once, and the page shows it; the one given up asked
        // nothing more.
        fake().route("GET", "/upgrade", [page](const fakeplayer::Request &request) {
            return request.query(QStringLiteral("noheader"))
                ? Reply::html(200, page)
                : Reply::xml(fakeplayer::FakePlayer::sample(QStringLiteral("upgrade.xml")));
        });
        e2e::readQuestion();
        QVERIFY(h().click(h().settingRow(QStringLiteral("Upgrade Check"))));
        QVERIFY(e2e::waitUntil([&] { return h().app().pageTitle() == QLatin1String("Upgrade Check"); }));
        QCOMPARE(asked(fake(), "/upgrade", "noheader"), 2);
        QCOMPARE(asked(fake(), "/upgrade", "upgrade=check"), 1);
        h().key(Qt::Key_Escape);
        QVERIFY(e2e::waitUntil([&] { return h().app().pageTitle() == QLatin1String("Help"); }));
        h().key(Qt::Key_Escape);
        QVERIFY(e2e::waitUntil([&] { return !h().app().settingsOpen(); }));
    }

    // An open from the navigation that fails is told, and the mark stays on the row of the page
    // that is still shown.
    void failedOpenLeavesTheMarkOnThePageShown()
    {
        clickAt(h().window(), navRow(QStringLiteral("Home")));
        QVERIFY(e2e::waitUntil([&] { return stack() == QStringList{QStringLiteral("/ui/Home")}; }));
        QVERIFY(markedOnly(QStringLiteral("Home")));
        m_homeFor.insert(QStringLiteral("RadioParadise"), Reply::text(500, "no"));
        e2e::readQuestion();
        clickAt(h().window(), navRow(QStringLiteral("Radio Paradise")));
        QVERIFY(e2e::waitUntil([&] { return !m_told.isEmpty(); }));
        QCOMPARE(
            m_told,
            QStringList{QStringLiteral("opening that screen failed: Living Room answered 500 Internal Server Error")});
        QVERIFY2(markedOnly(QStringLiteral("Home")), qPrintable(marked().join(u',')));
        QCOMPARE(stack(), QStringList{QStringLiteral("/ui/Home")});
        m_homeFor.clear();
    }

    // An open from the navigation left for another page before it came: back on the browse
    // screens, the mark is on the row of the screen shown, not on the row left.
    void leftOpenLeavesTheMarkOnThePageShown()
    {
        clickAt(h().window(), navRow(QStringLiteral("Home")));
        QVERIFY(e2e::waitUntil([&] { return stack() == QStringList{QStringLiteral("/ui/Home")}; }));
        QVERIFY(markedOnly(QStringLiteral("Home")));
        Reply held = Reply::xml(fakeplayer::FakePlayer::sample(QStringLiteral("Home.xml")));
        held.hold = true;
        m_homeFor.insert(QStringLiteral("Tidal"), held);
        e2e::readQuestion();
        clickAt(h().window(), navRow(QStringLiteral("TIDAL")));
        QVERIFY(e2e::waitUntil([&] { return fake().heldCount() == 1; }));
        QVERIFY(h().click(QStringLiteral("navHelp")));
        QVERIFY(e2e::waitUntil([&] { return h().app().pageTitle() == QLatin1String("Help"); }));
        m_homeFor.clear();
        fake().release();
        QVERIFY(e2e::waitUntil([&] { return fake().heldCount() == 0; }));
        h().key(Qt::Key_Escape);
        QVERIFY(e2e::waitUntil([&] { return !h().app().settingsOpen(); }));
        QVERIFY2(markedOnly(QStringLiteral("Home")), qPrintable(marked().join(u',')));
        QCOMPARE(stack(), QStringList{QStringLiteral("/ui/Home")});
    }

    // A source group's own link, pressed on its heading's caption, is named after the group when
    // what it asks of the player fails.
    void sourceGroupLinkIsNamedAfterItsGroup()
    {
        QQuickItem *heading = navRow(QStringLiteral("Library"));
        QVERIFY(heading);
        QQuickItem *caption = e2e::Harness::find(heading, QStringLiteral("captionPart"));
        QVERIFY(caption);
        QCOMPARE(caption->property("text").toString(), QStringLiteral("Rescan"));
        e2e::readQuestion();
        clickAt(h().window(), caption);
        QVERIFY(e2e::waitUntil([&] { return !m_told.isEmpty(); }));
        QCOMPARE(m_told,
                 QStringList{QStringLiteral("\"Library\" failed: Living Room answered 500 Internal Server Error")});
        QCOMPARE(asked(fake(), "/Reindex"), 1);
    }

    // An update started from the upgrade check: once it has ended, the page reads again and
    // says what the player says now, the version it runs among it, and offers no install.
    void upgradeCheckReadsAgainAfterTheUpdate()
    {
        const auto updated = std::make_shared<bool>(false);
        QByteArray after = fakeplayer::FakePlayer::sample(QStringLiteral("SyncStatus.xml"));
        after.replace("version=\"4.2.10\"", "version=\"4.4.2\"");
        after.replace("etag=\"27\"", "etag=\"28\"");
        fakeplayer::FakePlayer *player = &fake();
        fake().route("GET", "/upgrade", [updated, after, player](const fakeplayer::Request &request) {
            if (request.query(QStringLiteral("noheader")))
                return Reply::html(200,
                                   *updated ? "<div data-role=\"content\"><p>Your player is up to date.</p></div>"
                                            : "<div data-role=\"content\"><p>Version 4.4.2 is ready to "
                                              "install.</p></div>");
            if (request.query(QStringLiteral("upgrade")) == QLatin1String("this")) {
                // It downloads and installs, and then runs the new version.
                *updated = true;
                player->beginUpgrade(fakeplayer::FakePlayer::upgradeStages());
                player->route("GET", "/SyncStatus", Reply::xml(after));
                return Reply::xml("<upgrade started=\"true\"/>");
            }
            return Reply::xml(*updated ? "<upgrade available=\"false\" inProgress=\"false\"/>"
                                       : "<upgrade available=\"true\" inProgress=\"false\" version=\"4.4.2\"/>");
        });
        const auto detail = [&](const QString &label) {
            const auto &rows = h().app().settingRows();
            for (int i = 0; i < rows.count(); ++i)
                if (rows.at(i).label == label)
                    return rows.at(i).detail;
            return QStringLiteral("(none)");
        };

        QVERIFY(h().click(QStringLiteral("navHelp")));
        QVERIFY(e2e::waitUntil([&] { return h().settingRow(QStringLiteral("Upgrade Check")) != nullptr; }));
        e2e::readQuestion();
        QVERIFY(h().click(h().settingRow(QStringLiteral("Upgrade Check"))));
        QVERIFY(e2e::waitUntil([&] { return h().settingRow(QStringLiteral("Install update")) != nullptr; }));
        QCOMPARE(h().app().pageTitle(), QStringLiteral("Upgrade Check"));
        QCOMPARE(detail(QStringLiteral("Status")), QStringLiteral("Version 4.4.2 is ready to install."));
        QCOMPARE(detail(QStringLiteral("Installed")), QStringLiteral("4.2.10"));

        e2e::readQuestion();
        QVERIFY(h().click(h().settingRow(QStringLiteral("Install update"))));
        QVERIFY(e2e::waitUntil([&] { return h().item(QStringLiteral("FirmwareUpdateTree")) != nullptr; }));
        e2e::readQuestion();
        QVERIFY(
            h().click(e2e::Harness::find(h().item(QStringLiteral("FirmwareUpdateTree")), QStringLiteral("accept"))));
        QVERIFY2(e2e::waitUntil([&] { return m_told.contains(QStringLiteral("Update finished")); }),
                 qPrintable(m_told.join(u'|')));
        QVERIFY2(e2e::waitUntil([&] { return detail(QStringLiteral("Installed")) == QLatin1String("4.4.2"); }),
                 qPrintable(detail(QStringLiteral("Installed"))));
        QCOMPARE(h().app().pageTitle(), QStringLiteral("Upgrade Check"));
        QCOMPARE(detail(QStringLiteral("Status")), QStringLiteral("Your player is up to date."));
        QCOMPARE(detail(QStringLiteral("Update")), QStringLiteral("The player is up to date"));
        QCOMPARE(detail(QStringLiteral("Install update")), QStringLiteral("(none)"));
        QCOMPARE(m_told,
                 (QStringList{QStringLiteral("Update started — leave the player powered on"),
                              QStringLiteral("Update finished")}));
        h().key(Qt::Key_Escape);
        QVERIFY(e2e::waitUntil([&] { return h().app().pageTitle() == QLatin1String("Help"); }));
        h().key(Qt::Key_Escape);
        QVERIFY(e2e::waitUntil([&] { return !h().app().settingsOpen(); }));
    }

    // A slow player chosen and, while it is still asked for its screens, another one in its
    // place, chosen by the user or because the slow one stalled and was forgotten: the other
    // one's screens are read and shown, and nothing of the slow one's lands over them, whether
    // it then answers or fails.
    void fastSwitchFromASlowPlayer_data()
    {
        QTest::addColumn<QByteArray>("slowPath"); // what the slow one is slow to answer
        QTest::addColumn<bool>("slowFails");
        QTest::addColumn<bool>("forgotten");
        // First, while the run's own player is the only other one to choose in its place.
        QTest::newRow("it stalls and is forgotten") << QByteArray("/ui/Configuration") << false << true;
        QTest::newRow("its configuration answers late") << QByteArray("/ui/Configuration") << false << false;
        QTest::newRow("its configuration fails") << QByteArray("/ui/Configuration") << true << false;
        QTest::newRow("its home screen answers late") << QByteArray("/ui/Home") << false << false;
    }
    void fastSwitchFromASlowPlayer()
    {
        QFETCH(QByteArray, slowPath);
        QFETCH(bool, slowFails);
        QFETCH(bool, forgotten);
        std::unique_ptr<fakeplayer::FakePlayer> attic;
        fakeplayer::FakePlayer *slow = nullptr;
        fakeplayer::FakePlayer *other = nullptr;
        QString otherHome;
        if (forgotten) {
            attic = addFake(QStringLiteral("Attic"), QStringLiteral("02:00:00:00:00:09"));
            QVERIFY(attic);
            slow = attic.get();
            other = &fake();
            otherHome = QStringLiteral("Living Room's home");
            QByteArray home = fakeplayer::FakePlayer::sample(QStringLiteral("Home.xml"));
            m_homeFor.insert(QString(),
                             Reply::xml(home.replace("screenTitle=\"Home\"", "screenTitle=\"Living Room's home\"")));
        } else {
            if (!m_kitchen) {
                m_kitchen = addFake(QStringLiteral("Kitchen"), QStringLiteral("02:00:00:00:00:07"));
                m_den = addFake(QStringLiteral("Den"), QStringLiteral("02:00:00:00:00:08"));
            }
            QVERIFY(m_kitchen && m_den);
            slow = m_kitchen.get();
            other = m_den.get();
            otherHome = QStringLiteral("Den's home");
            QByteArray home = fakeplayer::FakePlayer::sample(QStringLiteral("Home.xml"));
            m_den->route("GET", "/ui/Home",
                         Reply::xml(home.replace("screenTitle=\"Home\"", "screenTitle=\"Den's home\"")));
        }
        for (const char *path : {"/ui/Configuration", "/ui/Home"})
            slow->route(
                "GET", path,
                Reply::xml(fakeplayer::FakePlayer::sample(QString::fromLatin1(path).mid(4) + QStringLiteral(".xml"))));
        Reply held = slowFails
            ? Reply::text(500, "busy")
            : Reply::xml(fakeplayer::FakePlayer::sample(QString::fromLatin1(slowPath).mid(4) + QStringLiteral(".xml")));
        held.hold = true;
        slow->route("GET", slowPath, held);
        other->clearRequests();
        slow->clearRequests();
        const QString slowAddress = e2e::addressOf(*slow), otherAddress = e2e::addressOf(*other);

        QVERIFY(choose(slowAddress));
        QVERIFY2(e2e::waitUntil([&] { return slow->heldCount() == 1; }), "the slow player was not asked");
        if (forgotten) {
            // Its polls get no answer any more; the read of its screens waits on.
            Reply gone;
            gone.reset = true;
            slow->route("GET", "/Status", gone);
            slow->route("GET", "/SyncStatus", gone);
            QVERIFY(e2e::waitUntil([&] { return !h().answering(slowAddress); }, 15s));
            h().app().forgetPlayer(slowAddress);
            QVERIFY(e2e::waitUntil([&] { return !h().inTable(slowAddress); }));
        } else {
            QVERIFY(choose(otherAddress));
        }
        QCOMPARE(h().chosen(), otherAddress);
        QVERIFY2(e2e::waitUntil([&] { return h().app().pageTitle() == otherHome; }),
                 qPrintable(h().app().pageTitle() + u'|' + h().app().emptyTitle()));
        QVERIFY(navRow(QStringLiteral("Radio Paradise")));
        QCOMPARE(asked(*other, "/ui/Configuration"), 1);

        // The slow one answers now; a screen opened on the other one after that lands on the
        // other one's home screen, with nothing of the slow one's between.
        slow->release();
        QVERIFY(e2e::waitUntil([&] { return slow->heldCount() == 0; }));
        e2e::readQuestion();
        clickAt(h().window(), browseRow(QStringLiteral("All albums")));
        QVERIFY(e2e::waitUntil([&] { return h().app().canGoBack(); }));
        QCOMPARE(stack().size(), 2);
        QCOMPARE(stack().first(), QStringLiteral("/ui/Home"));
        QCOMPARE(h().chosen(), otherAddress);
        e2e::readQuestion();
        QVERIFY(h().click(QStringLiteral("back")));
        QVERIFY(e2e::waitUntil([&] { return h().app().pageTitle() == otherHome; }));
        QCOMPARE(h().app().emptyTitle(), QString());
        // Its configuration came after the user had moved on: the slow one was asked nothing more.
        if (slowPath == "/ui/Configuration")
            QCOMPARE(asked(*slow, "/ui/Sources"), 0);

        m_homeFor.clear();
        if (other != &fake()) {
            QVERIFY(choose(e2e::addressOf(fake())));
            QVERIFY(e2e::waitUntil([&] { return h().app().pageTitle() == QLatin1String("Home"); }));
        }
    }
};

QTEST_MAIN(TestEndToEndSlowBrowse)
#include "tst_e2e_slow_browse.moc"
