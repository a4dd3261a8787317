// Slow and failing players through the whole program and the real window: a frozen player is
// told within the client's time-out and the transport stops counting; refused commands make one
// notice per cause; a refused grouping is told for a card's button and for GROUP ALL; the stream
// details chip of a player without the menu says there is nothing; a /Delete whose first
// connection is reset reaches the player once, is told as maybe lost and the queue is read again;
// a slow screen shows the busy bar (after the program's own 300 ms) and, once the user has opened
// another page meanwhile, neither shows nor comes back on Back; Settings pressed three times
// while slow is read once; a slow player chosen says its screens are on their way instead of
// showing the last one's. The busy header and a failure notice, dark and light, go to the build
// folder as PNGs for a person to look at.
#include "e2e/harness.h"

#include "corvale/core/app_context.h"
#include "corvale/core/root_task.h"

#include <QDir>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace std::chrono_literals;
using fakeplayer::Reply;

namespace {

using e2e::asked;

// The client's whole-request limit in this run: a frozen player is told within it.
constexpr auto requestLimit = 4000ms;

void collect(QQuickItem *from, const QString &name, QList<QQuickItem *> *out)
{
    if (!from)
        return;
    if (from->objectName() == name)
        out->append(from);
    for (QQuickItem *child : from->childItems())
        collect(child, name, out);
}

} // namespace

class TestEndToEndFailures : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_store;
    e2e::PlayingRun m_run;
    std::unique_ptr<fakeplayer::FakePlayer> m_kitchen;
    // Every notice the window was given, in order.
    QStringList m_told;

    e2e::Harness &h() const { return *m_run.harness; }
    fakeplayer::FakePlayer &fake() const { return *m_run.fake; }

    QQuickItem *navRow(const QString &title) const
    {
        QList<QQuickItem *> rows;
        collect(h().item(QStringLiteral("navList")), QStringLiteral("navRow"), &rows);
        for (QQuickItem *row : rows)
            if (row->property("title").toString() == title && row->isVisible())
                return row;
        return nullptr;
    }
    bool clickNav(const QString &title)
    {
        QQuickItem *row = navRow(title);
        if (!row)
            return false;
        const QPointF middle = row->mapToScene(QPointF(40, row->height() / 2));
        QTest::mouseClick(h().window(), Qt::LeftButton, Qt::NoModifier, middle.toPoint());
        return true;
    }
    bool clickItem(QQuickItem *item)
    {
        if (!item || !item->isVisible())
            return false;
        const QPointF middle = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(h().window(), Qt::LeftButton, Qt::NoModifier, middle.toPoint());
        return true;
    }

    // Radio Paradise, a source of the samples, opens a home screen that takes this long.
    void slowRadioParadise(std::chrono::milliseconds delay)
    {
        const QByteArray home = fakeplayer::FakePlayer::sample(QStringLiteral("Home.xml"));
        fake().route("GET", "/ui/Home", [home, delay](const fakeplayer::Request &request) {
            Reply reply = Reply::xml(home);
            if (request.query(QStringLiteral("service")) == u"RadioParadise")
                reply.delay = delay;
            return reply;
        });
    }

    void shootBoth(const QString &stem)
    {
        const QString failed = h().shootBoth(QStringLiteral(SCREENSHOT_DIR), stem);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_store.isValid());
        m_run.tune = [](corvale::RootOptions &options) {
            options.limits.request = requestLimit;
            options.limits.connect = 1000ms;
        };
        QString error;
        QVERIFY2(m_run.start(m_store.path(), QStringLiteral("Living Room"), &error), qPrintable(error));
        connect(&h().app(), &corvale::AppWindow::toastSerialChanged, this,
                [this] { m_told.append(h().app().toastText()); });
        // The first screens have settled.
        QVERIFY(
            e2e::waitUntil([&] { return navRow(QStringLiteral("Radio Paradise")) && h().topPath() == u"/ui/Home"; }));
    }

    void init()
    {
        // Each test starts with no notice on the window and none remembered by the core.
        h().onCore([](corvale::AppContext &context) {
            context.failureNotices.clear();
            return true;
        });
        h().app().setToastText(QString());
        m_told.clear();
        fake().clearRequests();
    }

    void cleanupTestCase()
    {
        m_kitchen.reset();
        m_run.stop();
    }

    void frozenPlayerIsToldWithinTheTimeOutAndStopsCounting()
    {
        QVERIFY(e2e::waitUntil([&] { return h().chosenRow().freshStatus && h().chosenRow().playing; }));
        const int before = h().app().positionSecs();
        QVERIFY2(e2e::waitUntil([&] { return h().app().positionSecs() > before; }, 3s), "the position does not run");

        fake().freeze();
        QElapsedTimer clock;
        clock.start();
        // A hurried user presses three times.
        for (int i = 0; i < 3; ++i) {
            QVERIFY(h().click(QStringLiteral("playPause")));
            QTest::qWait(50);
        }
        QVERIFY(e2e::waitUntil([&] { return !m_told.isEmpty(); }, requestLimit + 2s));
        QVERIFY2(clock.elapsed() < (requestLimit + 1500ms).count(), "told later than the client's time-out");
        QCOMPARE(m_told, QStringList{QStringLiteral("play/pause failed: Living Room is not answering")});
        QVERIFY(e2e::waitUntil([&] { return !h().chosenRow().freshStatus; }));
        QVERIFY(!h().item(QStringLiteral("playPause"))->isEnabled());
        const int stopped = h().app().positionSecs();
        QTest::qWait(1200);
        QCOMPARE(h().app().positionSecs(), stopped);
        // The other two presses failed alike by now: one notice for the one cause.
        QCOMPARE(m_told.size(), 1);
        QCOMPARE(asked(fake(), "/Pause"), 3);
        shootBoth(QStringLiteral("failures-notice"));

        fake().thaw();
        QVERIFY2(e2e::waitUntil([&] { return h().chosenRow().freshStatus; }, 8s), "the player does not come back");
        const int back = h().app().positionSecs();
        QVERIFY2(e2e::waitUntil([&] { return h().app().positionSecs() > back; }, 3s),
                 "the position does not run again");
    }

    void refusedCommandsAreToldOncePerCause()
    {
        fake().route("GET", "/Skip", Reply::html(404, "<h1>Not Found</h1>"));
        fake().route("GET", "/Back", Reply::text(500, ""));
        QVERIFY(e2e::waitUntil([&] { return h().item(QStringLiteral("next"))->isEnabled(); }));
        QVERIFY(h().click(QStringLiteral("next")));
        QVERIFY(h().click(QStringLiteral("next")));
        QVERIFY(h().click(QStringLiteral("previous")));
        QVERIFY(e2e::waitUntil([&] { return m_told.size() == 2; }));
        QTest::qWait(300);
        QStringList told = m_told;
        told.sort();
        QCOMPARE(told,
                 (QStringList{"the next track failed: Living Room answered 404 Not Found",
                              "the previous track failed: Living Room answered 500 Internal Server Error"}));
        QCOMPARE(asked(fake(), "/Skip"), 2);
        // A refusal is an answer: the transport still drives the player.
        QVERIFY(h().chosenRow().freshStatus);
        fake().route("GET", "/Skip", Reply::xml("<ok/>"));
        fake().route("GET", "/Back", Reply::xml("<ok/>"));
    }

    // The program's own busy delay (300 ms) is in force in this run.
    void slowScreenShowsBusyThenLands()
    {
        slowRadioParadise(3s);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(clickNav(QStringLiteral("Radio Paradise")));
        QVERIFY(clickNav(QStringLiteral("Radio Paradise"))); // a double click
        QVERIFY(e2e::waitUntil([&] { return h().app().loading(); }, 2s));
        QVERIFY2(clock.elapsed() >= 250, "busy at once: a quick read would flash it");
        QVERIFY(e2e::waitUntil([&] {
            QQuickItem *bar = h().item(QStringLiteral("pageBusy"));
            return bar && bar->isVisible() && bar->width() > 0;
        }));
        QVERIFY(!h().topPath().contains(u"RadioParadise"));
        shootBoth(QStringLiteral("failures-busy"));

        QVERIFY(e2e::waitUntil([&] { return !h().app().loading(); }, 5s));
        QVERIFY(h().topPath().contains(u"RadioParadise"));
        QVERIFY(h().app().canGoBack());
        QVERIFY2(!h().item(QStringLiteral("pageBusy")), "a busy bar is left when nothing is read");
        QCOMPARE(asked(fake(), "/ui/Home", "RadioParadise"), 1);
        QVERIFY(h().click(QStringLiteral("back")));
        QVERIFY(e2e::waitUntil([&] { return !h().app().canGoBack(); }));
    }

    // A row's menu opened while a page is still on its way leaves the page coming: the menu
    // opens, and so does the page once it is there. (The screen once stayed on Home, and the page
    // never came.)
    void aMenuOpenedWhileAPageOpensLeavesThePageComing()
    {
        QVERIFY(e2e::waitUntil([&] { return h().topPath() == u"/ui/Home"; }));
        slowRadioParadise(1500ms);
        QQuickItem *row = nullptr;
        QVERIFY(e2e::waitUntil([&] {
            return (row = e2e::findWith(h().window()->contentItem(), QStringLiteral("BrowseRowView"), "title",
                                        QStringLiteral("So What"), true));
        }));
        QVERIFY(clickNav(QStringLiteral("Radio Paradise")));
        QVERIFY(e2e::waitUntil([&] { return h().app().loading(); }, 2s));
        QVERIFY(clickItem(e2e::Harness::find(row, QStringLiteral("actions"))));
        QVERIFY2(e2e::waitUntil([&] { return h().app().menuOpen(); }), "the row's menu did not open");
        h().app().dismissMenu();
        QVERIFY2(e2e::waitUntil([&] { return h().topPath().contains(u"RadioParadise") && !h().app().loading(); }, 5s),
                 qPrintable(h().topPath()));
        QCOMPARE(asked(fake(), "/ui/Home", "RadioParadise"), 1);
        QVERIFY(h().click(QStringLiteral("back")));
        QVERIFY(e2e::waitUntil([&] { return !h().app().canGoBack(); }));
    }

    // A chosen player that answers again gets its sources read, though a read begun while it was
    // silent is still out: that read fails, and the navigation fills from the new one. (The answer
    // once joined the read under way, and once that failed nothing read the sources again.)
    void aPlayerAnsweringAgainGetsItsSourcesRead()
    {
        auto attic = e2e::startFake(QStringLiteral("Attic"));
        QVERIFY(attic);
        const QString address = e2e::addressOf(*attic);
        h().app().addPlayer(address);
        QVERIFY(e2e::waitUntil([&] { return h().answering(address); }));
        attic->route("GET", "/Status", Reply::text(500, ""));
        attic->setStatus(e2e::statusWith("attic-silent", {}), "attic-silent");
        QVERIFY(e2e::waitUntil([&] { return !h().answering(address); }, 3s));
        // The first read of its configuration fails, late; any later one is answered.
        Reply late = Reply::text(500, "");
        late.delay = 1500ms;
        attic->route("GET", "/ui/Configuration",
                     fakeplayer::firstThen(
                         late, Reply::xml(fakeplayer::FakePlayer::sample(QStringLiteral("Configuration.xml")))));
        attic->clearRequests();
        h().app().selectPlayer(address);
        QVERIFY(e2e::waitUntil([&] { return asked(*attic, "/ui/Configuration") == 1; }));
        // It answers again while that read is out.
        attic->unroute("GET", "/Status");
        attic->setStatus(e2e::statusWith("attic-back", {}), "attic-back");
        QVERIFY(e2e::waitUntil([&] { return h().answering(address); }, 3s));
        QVERIFY2(e2e::waitUntil([&] { return navRow(QStringLiteral("Radio Paradise")) != nullptr; }, 6s),
                 "the chosen player's navigation stayed empty");
        QCOMPARE(asked(*attic, "/ui/Configuration"), 2);
        h().app().selectPlayer(e2e::addressOf(fake()));
        QVERIFY(e2e::waitUntil([&] { return h().chosen() == e2e::addressOf(fake()); }));
        QVERIFY(e2e::waitUntil([&] { return navRow(QStringLiteral("Radio Paradise")) != nullptr; }));
        // Gone again, and forgotten: the next tests know the players they knew.
        attic->route("GET", "/Status", Reply::text(500, ""));
        attic->setStatus(e2e::statusWith("attic-gone", {}), "attic-gone");
        QVERIFY(e2e::waitUntil([&] { return !h().answering(address); }, 3s));
        h().app().forgetPlayer(address);
        QVERIFY(e2e::waitUntil([&] { return !h().inTable(address); }));
        QVERIFY(e2e::waitUntil([&] { return h().topPath() == u"/ui/Home" && !h().app().loading(); }));
    }

    void screenLeftNeitherShowsNorComesBack()
    {
        slowRadioParadise(1500ms);
        QVERIFY(clickNav(QStringLiteral("Radio Paradise")));
        QVERIFY(e2e::waitUntil([&] { return h().app().loading(); }, 2s));
        QVERIFY(h().click(QStringLiteral("navHelp")));
        QVERIFY(e2e::waitUntil([&] { return h().app().pageTitle() == u"Help"; }));
        QVERIFY(!h().app().loading());
        // The screen left is answered and has had its time to land.
        QVERIFY(e2e::waitUntil([&] { return asked(fake(), "/ui/Home", "RadioParadise") == 1; }));
        QTest::qWait(2000);
        QCOMPARE(h().app().pageTitle(), QStringLiteral("Help"));
        QVERIFY(h().app().settingsOpen());

        // Back leads where the user was.
        QVERIFY(h().click(QStringLiteral("back")));
        QVERIFY(e2e::waitUntil([&] { return !h().app().settingsOpen(); }));
        QCOMPARE(h().topPath(), QStringLiteral("/ui/Home"));
        QVERIFY(!h().app().canGoBack());
        h().key(Qt::Key_Escape);
        QTest::qWait(200);
        QCOMPARE(h().topPath(), QStringLiteral("/ui/Home"));
    }

    void settingsPressedThreeTimesWhileSlowAreReadOnce()
    {
        Reply settings = Reply::xml(fakeplayer::FakePlayer::sample(QStringLiteral("Settings.xml")));
        settings.delay = 1500ms;
        fake().route("GET", "/Settings", settings);
        for (int i = 0; i < 3; ++i) {
            QVERIFY(h().click(QStringLiteral("navSettings")));
            QTest::qWait(100);
        }
        QVERIFY(e2e::waitUntil([&] { return h().app().settingsOpen() && h().app().settingRows().count() > 0; }, 5s));
        QTest::qWait(300);
        QCOMPARE(asked(fake(), "/Settings"), 1);
        QVERIFY(h().click(QStringLiteral("back")));
        QVERIFY(e2e::waitUntil([&] { return !h().app().settingsOpen(); }));
    }

    void detailsChipWithoutAMenuSaysSo()
    {
        fake().route("GET", "/ui/ContextMenu", Reply::html(404, "<h1>Not Found</h1>"));
        QVERIFY(e2e::waitUntil([&] { return h().item(QStringLiteral("StreamDetailsTree")) != nullptr; }));
        QVERIFY(clickItem(e2e::Harness::find(h().item(QStringLiteral("StreamDetailsTree")), QStringLiteral("touch"))));
        QVERIFY(e2e::waitUntil([&] { return !m_told.isEmpty(); }));
        QCOMPARE(m_told, QStringList{QStringLiteral("The player offers nothing about this track")});
        fake().route("GET", "/ui/ContextMenu",
                     Reply::xml(fakeplayer::FakePlayer::sample(QStringLiteral("ContextMenu.xml"))));
    }

    void deleteWhoseConnectionIsResetReachesThePlayerOnce()
    {
        Reply reset;
        reset.reset = true;
        fake().route("GET", "/Delete", fakeplayer::firstThen(reset, Reply::xml("<ok/>")));
        QVERIFY(e2e::waitUntil([&] { return h().app().queueRows().count() > 1; }));
        const int reads = asked(fake(), "/Playlist");
        // What the row's remove button calls.
        h().app().removeQueueRow(h().app().queueRows().at(1).itemId);
        QVERIFY(e2e::waitUntil([&] { return !m_told.isEmpty(); }));
        QCOMPARE(m_told,
                 QStringList{QStringLiteral(
                     "could not remove the track: the connection to Living Room dropped before it answered")});
        QVERIFY2(e2e::waitUntil([&] { return asked(fake(), "/Playlist") > reads; }), "the queue is not read again");
        QTest::qWait(300);
        QCOMPARE(asked(fake(), "/Delete"), 1);
    }

    void refusedGroupingIsTold()
    {
        m_kitchen = e2e::startFake(QStringLiteral("Kitchen"));
        QVERIFY(m_kitchen);
        const QString kitchen = e2e::addressOf(*m_kitchen);
        h().app().addPlayer(kitchen);
        QVERIFY(e2e::waitUntil([&] { return h().answering(kitchen); }));
        fake().route("GET", "/AddSlave", Reply::html(404, "<h1>Not Found</h1>"));
        m_told.clear();

        QVERIFY(h().click(QStringLiteral("pick")));
        QQuickItem *groupButton = nullptr;
        QVERIFY(e2e::waitUntil([&] {
            QList<QQuickItem *> cards;
            collect(h().window()->contentItem(), QStringLiteral("deviceCard"), &cards);
            for (QQuickItem *card : cards)
                if (card->property("name").toString() == u"Kitchen")
                    groupButton = e2e::Harness::find(card, QStringLiteral("groupButton"));
            return groupButton && groupButton->isVisible();
        }));
        QVERIFY(clickItem(groupButton));
        QVERIFY(e2e::waitUntil([&] { return !m_told.isEmpty(); }));
        QCOMPARE(m_told, QStringList{QStringLiteral("grouping failed: Living Room answered 404 Not Found")});

        init();
        QVERIFY(h().click(QStringLiteral("groupAll")));
        QVERIFY(e2e::waitUntil([&] { return !m_told.isEmpty(); }));
        QCOMPARE(m_told, QStringList{QStringLiteral("grouping failed: Living Room answered 404 Not Found")});
        QCOMPARE(asked(fake(), "/AddSlave"), 1);
        h().key(Qt::Key_Escape);
        fake().route("GET", "/AddSlave", Reply::xml("<ok/>"));
    }

    void slowPlayerChosenSaysItsScreensAreComing()
    {
        QVERIFY(m_kitchen);
        const QString kitchen = e2e::addressOf(*m_kitchen);
        Reply configuration = Reply::xml(fakeplayer::FakePlayer::sample(QStringLiteral("Configuration.xml")));
        configuration.delay = 3000ms; // within the request limit
        m_kitchen->route("GET", "/ui/Configuration", configuration);
        h().app().selectPlayer(kitchen);
        QVERIFY(e2e::waitUntil([&] { return h().app().loading(); }, 2s));
        // The last player's navigation and screens make way at once.
        QVERIFY(e2e::waitUntil([&] { return h().app().emptyTitle() == u"Asking Kitchen for its screens"; }));
        // The column and the screen are posted apart; a loaded machine may show them a frame apart.
        QVERIFY(e2e::waitUntil([&] { return !navRow(QStringLiteral("Radio Paradise")); }, 1s));
        QVERIFY(h().item(QStringLiteral("MainEmptyStateTree")));
        shootBoth(QStringLiteral("failures-player-loading"));
        QVERIFY(e2e::waitUntil([&] { return !h().app().loading() && h().app().emptyTitle().isEmpty(); }, 8s));
        QVERIFY(e2e::waitUntil([&] { return navRow(QStringLiteral("Radio Paradise")) != nullptr; }));
        QCOMPARE(asked(*m_kitchen, "/ui/Configuration"), 1);

        h().app().selectPlayer(e2e::addressOf(fake()));
        QVERIFY(e2e::waitUntil([&] { return h().chosen() == e2e::addressOf(fake()); }));
    }

    // A player that does what it is asked and never answers: its status shows the volume and the
    // shuffle asked at once. Each command is done then: a Louder pressed meanwhile goes at once
    // and counts from the level shown, and no notice comes when the first requests give up. (The
    // volume change was once told as failed at the time-out, and held the next Louder back all
    // that time.)
    void aCommandDoneButNeverAnsweredIsDone()
    {
        const QString address = e2e::addressOf(fake());
        QVERIFY(e2e::waitUntil([&] { return h().chosenRow().freshStatus; }));
        const int start = h().chosenRow().volume;
        // What the status says beyond the sample, as the player's changes leave it.
        const auto fields = std::make_shared<QList<std::pair<QByteArray, QByteArray>>>();
        const auto stamp = std::make_shared<int>(0);
        const auto doesItAndStalls = [this, fields, stamp](const QByteArray &field, const QByteArray &value) {
            fields->removeIf([&](const auto &pair) { return pair.first == field; });
            fields->append({field, value});
            const QByteArray etag = "done" + QByteArray::number(++*stamp);
            fake().setStatus(e2e::statusWith(etag, *fields), etag);
            Reply stall;
            stall.stallBeforeHeaders = true;
            return stall;
        };
        fake().route("GET", "/Volume", [doesItAndStalls](const fakeplayer::Request &request) {
            return doesItAndStalls("volume", request.query(QStringLiteral("level")).value_or(QString()).toUtf8());
        });
        fake().route("GET", "/Shuffle", [doesItAndStalls](const fakeplayer::Request &request) {
            return doesItAndStalls("shuffle", request.query(QStringLiteral("state")).value_or(QString()).toUtf8());
        });
        const auto restore = qScopeGuard([this] {
            fake().unroute("GET", "/Volume");
            fake().unroute("GET", "/Shuffle");
            fake().setStatus(e2e::statusWith("after-done", {}), "after-done");
        });

        QElapsedTimer clock;
        clock.start();
        h().app().stepVolume(address, 2);
        h().app().toggleShuffle(address);
        QVERIFY(e2e::waitUntil([&] { return h().chosenRow().volume == start + 2 && asked(fake(), "/Shuffle") == 1; }));
        QTest::qWait(300);
        h().app().stepVolume(address, 2);
        QVERIFY2(e2e::waitUntil([&] { return asked(fake(), "/Volume") == 2; }, 1s),
                 "the second Louder waited behind the first");
        QVERIFY(clock.elapsed() < requestLimit.count());
        QCOMPARE(fake().requests("/Volume").last().query(QStringLiteral("level")), QString::number(start + 4));
        QVERIFY(e2e::waitUntil([&] { return h().chosenRow().volume == start + 4; }));
        QVERIFY(e2e::waitUntil([&] { return !h().app().working(); }, 1s));
        // Past the time-out of every request: nothing to tell.
        QTest::qWait(int((requestLimit + 1000ms - std::chrono::milliseconds(clock.elapsed())).count()));
        QVERIFY2(m_told.isEmpty(), qPrintable(m_told.join(u"; ")));
        QVERIFY(h().chosenRow().freshStatus);
    }

    // A player forgotten and added again at the same address while a request of the forgotten
    // one is still out: that request's end does not end the mute asked of the player now, nor
    // tell of the player. (Commands were numbered per player, so the old request ended the new
    // mute, whose number it had.)
    void anOldRequestLeavesThePlayerAddedAgainAlone()
    {
        auto den = e2e::startFake(QStringLiteral("Den"));
        QVERIFY(den);
        const QString address = e2e::addressOf(*den);
        Reply stall;
        stall.stallBeforeHeaders = true;
        den->route("GET", "/Volume", stall);
        h().app().addPlayer(address);
        QVERIFY(e2e::waitUntil([&] { return h().answering(address); }));
        QElapsedTimer clock;
        clock.start();
        h().app().stepVolume(address, 2);
        QVERIFY(e2e::waitUntil([&] { return asked(*den, "/Volume") == 1; }));

        // Silent, forgotten, and there again.
        den->route("GET", "/Status", Reply::text(500, ""));
        den->setStatus(e2e::statusWith("den-silent", {}), "den-silent");
        QVERIFY(e2e::waitUntil([&] { return !h().answering(address); }, 3s));
        h().app().forgetPlayer(address);
        QVERIFY(e2e::waitUntil([&] { return !h().inTable(address); }));
        den->unroute("GET", "/Status");
        Reply held = Reply::xml("<volume mute=\"1\">30</volume>");
        held.hold = true;
        den->route("GET", "/Volume", held);
        h().app().addPlayer(address);
        QVERIFY(e2e::waitUntil([&] { return h().answering(address); }));
        m_told.clear();
        // A second after the old request, so that the mute's own time-out comes well after its end.
        QVERIFY2(clock.elapsed() < 1000, "too slow to see the old request end");
        QTest::qWait(int(1000 - clock.elapsed()));
        h().app().toggleMute(address);
        QVERIFY(e2e::waitUntil([&] { return den->heldCount() == 1; }));
        const auto cardMuted = [&] {
            const auto &rows = h().app().playerRows().rows();
            const auto card = std::find_if(rows.cbegin(), rows.cend(),
                                           [&](const corvale::PlayerItem &row) { return row.address == address; });
            return card != rows.cend() && card->muted;
        };
        QVERIFY(e2e::waitUntil(cardMuted));

        // The old request gives up.
        QTest::qWait(int((requestLimit + 500ms - std::chrono::milliseconds(clock.elapsed())).count()));
        QVERIFY2(cardMuted(), "the mute asked of the player now was ended by the old request");
        QVERIFY(h().answering(address));
        QVERIFY2(m_told.filter(QStringLiteral("Den")).isEmpty(), qPrintable(m_told.join(u"; ")));
        den->release();
        h().app().forgetPlayer(address);
        den->freeze();
    }
};

QTEST_MAIN(TestEndToEndFailures)
#include "tst_e2e_failures.moc"
