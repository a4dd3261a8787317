// Posting into the window: an unchanged view posts once, a position-only change leaves the
// queue and the now-playing buttons alone, models change in place rather than reset, and a
// window that is gone takes nothing.
#include "corvale/publish/view_poster.h"
#include "corvale/window/app_window.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace corvale;
using Clock = std::chrono::steady_clock;

namespace {

// Dereferenced without a check during static initialisation, so the literal has to stay an address
// that parsePlayerAddress accepts.
const PlayerAddress player = *parsePlayerAddress(u"192.0.2.7:11000");

// Ids count up with the list position, so the song id 3 in playingStatus() and row 3 of the queue
// model are the same song. The queue test relies on that match when it looks for the current row.
QList<bluos::QueueSong> songs(int n)
{
    QList<bluos::QueueSong> out;
    for (int i = 0; i < n; ++i) {
        bluos::QueueSong s;
        s.id = quint32(i);
        s.title = QStringLiteral("Song %1").arg(i);
        s.art = QStringLiteral("Artist");
        s.time = quint32(200);
        s.image = QStringLiteral("/Artwork?id=%1").arg(i);
        out.append(s);
    }
    return out;
}

// One player state shared by the tests: playing, 10 seconds into a 300 second track, with a single
// "love" action. The expected texts "0:10" and "5:00" and the one "Love" button come from these
// values, so changing a number here means changing the checks as well.
bluos::Status playingStatus()
{
    bluos::Status status;
    status.state = QStringLiteral("play");
    status.secs = 10;
    status.totlen = 300.0;
    status.canSeek = 1;
    status.pid = 7;
    status.song = 3;
    bluos::Action love;
    love.name = QStringLiteral("love");
    love.url = QStringLiteral("/love");
    status.actions = bluos::Actions{{love}};
    return status;
}

// Both lookups give an empty URL and the third function gives the same number at each call, so a
// repeated publishQueue cannot differ because of its thumbnails.
ThumbnailCache noThumbnails()
{
    return {[](const QString &) { return QUrl(); }, [](const QString &) { return QUrl(); }, [] { return quint64(1); }};
}

// A post reaches the window through a queued closure, not directly. Window properties are
// therefore read after this call, while poster.posts() and the returned flags can be checked
// before it.
void settle()
{
    QCoreApplication::processEvents();
}

} // namespace

// Each test makes its own window and poster, so the post counts and remembered views start fresh.
// The pattern is to hand a view over, check the returned flag or posts() for whether it was
// posted, run settle(), and then read what the window holds. Model testers and signal spies are
// attached before the first post so that the first fill is observed too.
class TestPublishPosting : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void nowPlayingPostsOncePerChange()
    {
        AppWindow window;
        ViewPoster poster(&window);
        // Follows the model's signals while it changes and reports a test failure when row counts,
        // indexes and notifications disagree. It is declared after the window, so it is destroyed
        // before the model it watches.
        QAbstractItemModelTester tester(&window.nowPlayingRows());
        QSignalSpy resets(&window.nowPlayingRows(), &QAbstractItemModel::modelReset);
        QSignalSpy revisions(&window.nowPlayingRows(), &ListModelBase::revisionChanged);
        const bluos::Status status = playingStatus();
        const Clock::time_point received = Clock::now();

        // The same time point is passed twice, so no time has passed since the status arrived and
        // the position stays at the reported 10 seconds.
        QVERIFY(poster.postNowPlaying(nowPlayingView(&status, received, received)));
        QVERIFY(!poster.postNowPlaying(nowPlayingView(&status, received, received)));
        // Read before settle(): the counter rises when a view is posted, not when the window has
        // taken it.
        QCOMPARE(poster.posts(), 1u);
        settle();
        QCOMPARE(window.positionSecs(), 10);
        QCOMPARE(window.positionText(), QStringLiteral("0:10"));
        QCOMPARE(window.lengthText(), QStringLiteral("5:00"));
        QVERIFY(window.canSeek());
        QCOMPARE(window.nowPlayingRows().count(), 1);
        QCOMPARE(window.nowPlayingRows().at(0).label, QStringLiteral("Love"));
        QCOMPARE(window.nowPlayingRows().at(0).name, QStringLiteral("love"));
        const int revision = window.nowPlayingRows().revision();

        // A tick two seconds on: the position moves, the buttons are not carried.
        QVERIFY(poster.postNowPlaying(nowPlayingView(&status, received, received + std::chrono::seconds(2))));
        settle();
        // The view adds the time since the status arrived while the player plays: 10 + 2 = 12
        // seconds.
        QCOMPARE(window.positionSecs(), 12);
        QCOMPARE(window.nowPlayingRows().revision(), revision);

        // Changed actions alone are carried.
        bluos::Status more = status;
        bluos::Action share;
        share.name = QStringLiteral("share");
        share.url = QStringLiteral("/share");
        // Appending to the copy leaves status as it was, since a QList detaches when it is written
        // to. The dereference relies on playingStatus() having set the actions.
        more.actions->action.append(share);
        // The elapsed time is again two seconds, so the position is still 12 and the added button
        // is the sole difference from the view posted before.
        QVERIFY(poster.postNowPlaying(nowPlayingView(&more, received, received + std::chrono::seconds(2))));
        settle();
        QCOMPARE(window.nowPlayingRows().count(), 2);
        QCOMPARE(resets.count(), 0);
        // A lower bound, because filling the first button and adding the second each have to raise
        // the revision, while the number of signals per change is left open.
        QVERIFY(revisions.count() >= 2);
    }

    void noChosenPlayerPostsOnce()
    {
        AppWindow window;
        ViewPoster poster(&window);
        // A title is put in beforehand, so the empty title checked at the end can only come from
        // the post and not from the window's initial state.
        window.setNowPlayingTitle(QStringLiteral("old"));
        QVERIFY(poster.postNowPlaying(nowPlayingView(nullptr, std::nullopt, Clock::now())));
        // Clock::now() has moved on between the two calls, yet without a status there is no
        // position to advance, so the views are equal and the second is not posted.
        QVERIFY(!poster.postNowPlaying(nowPlayingView(nullptr, std::nullopt, Clock::now())));
        settle();
        QCOMPARE(window.nowPlayingTitle(), QString());
        QCOMPARE(window.repeatMode(), 2);
        QCOMPARE(window.nowPlayingRows().count(), 0);
    }

    // A view is compared with the one posted last, not with a set of views seen earlier. The third
    // call repeats the first view exactly and still has to post, or the window would be left
    // showing b.
    void abaPostsThreeTimes()
    {
        AppWindow window;
        ViewPoster poster(&window);
        bluos::Status a = playingStatus();
        a.state = QStringLiteral("pause");
        bluos::Status b = a;
        b.secs = 99;
        const Clock::time_point now = Clock::now();
        QVERIFY(poster.postNowPlaying(nowPlayingView(&a, now, now)));
        QVERIFY(poster.postNowPlaying(nowPlayingView(&b, now, now)));
        QVERIFY(poster.postNowPlaying(nowPlayingView(&a, now, now)));
        QCOMPARE(poster.posts(), 3u);
    }

    void queueUnchangedAndPositionOnly()
    {
        AppWindow window;
        ViewPoster poster(&window);
        QAbstractItemModelTester rowsTester(&window.queueRows());
        QAbstractItemModelTester actionsTester(&window.queueActions());
        QSignalSpy rowResets(&window.queueRows(), &QAbstractItemModel::modelReset);
        QSignalSpy actionResets(&window.queueActions(), &QAbstractItemModel::modelReset);
        // The first fill is expected to arrive as inserted rows, so the single dataChanged counted
        // further down belongs to the song change.
        QSignalSpy rowChanges(&window.queueRows(), &QAbstractItemModel::dataChanged);

        const QList<bluos::QueueSong> list = songs(1000);
        bluos::Status status = playingStatus();
        // The input points at list and status rather than holding copies. Changing status later in
        // the test is therefore seen by the next publishQueue without rebuilding the input, and
        // both locals must outlive it.
        QueueInput input{player, &list, 7u, 1000, &status, {}, false, {}};
        input.actions = {
            QueueScreenAction{QStringLiteral("Clear queue"), QStringLiteral("/Clear"), 2, {}, {}, true},
            QueueScreenAction{QStringLiteral("Save"), {}, 0, QStringLiteral("SaveQueueOptions"), {}, true}};
        // An out parameter that publishQueue writes at each call: it starts false and must turn
        // true here, then must go back to false when the queue is unchanged.
        bool posted = false;
        poster.publishQueue(input, noThumbnails(), &posted);
        QVERIFY(posted);
        settle();
        QCOMPARE(window.queueRows().count(), 1000);
        QCOMPARE(window.queueTitle(), QStringLiteral("Queue · 1000 tracks"));
        QCOMPARE(window.queueCurrent(), 3);
        // The two actions are divided between two models: "Save" is alone in queueActions, and
        // "Clear queue" is alone in queueMoreActions, where it carries the question to ask first.
        QCOMPARE(window.queueActions().count(), 1);
        QCOMPARE(window.queueActions().at(0).label, QStringLiteral("Save"));
        QCOMPARE(window.queueActions().at(0).kind, 3);
        QCOMPARE(window.queueMoreActions().count(), 1);
        QCOMPARE(window.queueMoreActions().at(0).question, QStringLiteral("Clear queue?"));
        QCOMPARE(window.queueMoreActions().at(0).itemId, 0);
        QVERIFY(window.queueRows().at(3).playing);

        // The same state, and then one whose position alone moved: nothing is posted.
        const quint64 before = poster.posts();
        poster.publishQueue(input, noThumbnails(), &posted);
        QVERIFY(!posted);
        // The position goes from 10 to 200 seconds. The queue rows depend on which song plays and
        // whether it plays, not on how far it has come.
        status.secs = 200;
        poster.publishQueue(input, noThumbnails(), &posted);
        QVERIFY(!posted);
        QCOMPARE(poster.posts(), before);

        // The next song plays: the two rows change in place (neighbours, the same roles: one
        // notification), nothing is reset.
        status.song = 4;
        poster.publishQueue(input, noThumbnails(), &posted);
        QVERIFY(posted);
        settle();
        QCOMPARE(window.queueCurrent(), 4);
        QCOMPARE(rowResets.count(), 0);
        QCOMPARE(actionResets.count(), 0);
        QCOMPARE(rowChanges.count(), 1);
        // The arguments of dataChanged are the first and last changed index, so one signal spans
        // row 3, which stops being current, and row 4, which becomes it.
        QCOMPARE(rowChanges.at(0).at(0).toModelIndex().row(), 3);
        QCOMPARE(rowChanges.at(0).at(1).toModelIndex().row(), 4);
        QVERIFY(window.queueRows().at(4).current && !window.queueRows().at(3).current);

        // Another player's queue goes away: the empty heading.
        poster.publishQueue(QueueInput{player, nullptr, {}, 0, nullptr, {}, false, {}}, noThumbnails(), &posted);
        QVERIFY(posted);
        settle();
        QCOMPARE(window.queueTitle(), QStringLiteral("Queue"));
        QCOMPARE(window.queueRows().count(), 0);
        QCOMPARE(window.queueCurrent(), -1);
    }

    void playersPostsOnceAndKeepsHighlight()
    {
        AppWindow window;
        ViewPoster poster(&window);
        QAbstractItemModelTester tester(&window.playerRows());
        QSignalSpy resets(&window.playerRows(), &QAbstractItemModel::modelReset);
        PlayerCardInput a;
        a.card.address = QStringLiteral("192.0.2.7:11000");
        a.card.name = QStringLiteral("Kitchen");
        PlayerCardInput b;
        b.card.address = QStringLiteral("192.0.2.9:11000");
        b.card.name = QStringLiteral("Office");
        b.card.summaryLine = QStringLiteral("Blue in Green");

        // The second argument is the chosen player. With none given, the poster has to settle the
        // highlight itself, from the card highlighted before or else the first card.
        QVERIFY(poster.postPlayers({a, b}, std::nullopt, {}));
        QVERIFY(!poster.postPlayers({a, b}, std::nullopt, {}));
        settle();
        QCOMPARE(window.playerRows().count(), 2);
        QCOMPARE(window.playerExtraRows().count(), 2);
        QCOMPARE(window.playersSummary(), QStringLiteral("2 players"));
        QCOMPARE(window.playerRows().at(1).summaryLine, QStringLiteral("Blue in Green"));
        // No chosen player and no card highlighted before: the first card is, and shows as chosen.
        QCOMPARE(window.selectedPlayer(), 0);
        QCOMPARE(window.chosenPlayer().name(), QStringLiteral("Kitchen"));

        // A service name alone does not post.
        PlayerCardInput service = a;
        service.card.serviceName = QStringLiteral("Tidal");
        QVERIFY(!poster.postPlayers({service, b}, std::nullopt, {}));

        // The highlight follows the card's address when the cards are reordered.
        poster.postSelectedPlayer(QStringLiteral("192.0.2.9:11000"));
        settle();
        QCOMPARE(window.selectedPlayer(), 1);
        QCOMPARE(window.chosenPlayer().name(), QStringLiteral("Office"));
        PlayerCardInput c;
        c.card.address = QStringLiteral("192.0.2.3:11000");
        QVERIFY(poster.postPlayers({c, a, b}, std::nullopt, {}));
        settle();
        // Card c goes in front, so Office moves from row 1 to row 2 and the highlight has to move
        // with it. An index kept unchanged would now point at Kitchen.
        QCOMPARE(window.selectedPlayer(), 2);
        QCOMPARE(window.chosenPlayer().address(), QStringLiteral("192.0.2.9:11000"));
        // An address no card has leaves the highlight alone.
        poster.postSelectedPlayer(QStringLiteral("192.0.2.99:11000"));
        settle();
        QCOMPARE(window.selectedPlayer(), 2);
        // A chosen player without a card highlights nothing.
        QVERIFY(poster.postPlayers({c, a, b}, *parsePlayerAddress(u"192.0.2.99:11000"), {}));
        settle();
        QCOMPARE(window.selectedPlayer(), -1);
        QCOMPARE(window.chosenPlayer().address(), QString());
        // No chosen player, and the card highlighted before is gone: the first card.
        QVERIFY(poster.postPlayers({c, a}, std::nullopt, {}));
        settle();
        QCOMPARE(window.selectedPlayer(), 0);
        QCOMPARE(window.chosenPlayer().address(), QStringLiteral("192.0.2.3:11000"));
        // Covers the reordering, the added card and the removed one: each has to reach the model
        // as row changes, because a reset would make a view drop its state.
        QCOMPARE(resets.count(), 0);
    }

    void toastsAndStationsAlwaysPost()
    {
        AppWindow window;
        ViewPoster poster(&window);
        // Taken before the toasts so that the check measures the rise of two, one for each of the
        // equal texts, whatever the serial starts from.
        const int serial = window.toastSerial();
        poster.toast(QStringLiteral("Player forgotten"));
        poster.toast(QStringLiteral("Player forgotten"));
        settle();
        QCOMPARE(window.toastText(), QStringLiteral("Player forgotten"));
        QCOMPARE(window.toastSerial(), serial + 2);

        const QList<StationItem> stations{{QStringLiteral("Radio"), QStringLiteral("http://radio.example/s")}};
        poster.postStations(stations, false);
        poster.postStations(stations, true);
        settle();
        QCOMPARE(window.pageSerial(), 2);
        QVERIFY(window.stationsEditing());
        QVERIFY(window.stationsOpen());
        QVERIFY(window.canGoBack());
        QCOMPARE(window.pageTitle(), QStringLiteral("My Stations"));
        QCOMPARE(window.stationRows().count(), 1);
    }

    void navAndUpgradeBanner()
    {
        AppWindow window;
        // The kind number is written into the URL, so an icon in the window tells which kind the
        // row was given.
        ViewPoster poster(&window, [](quint8 kind) { return QUrl(QStringLiteral("image://icon/k%1").arg(kind)); });
        SourceGroup group;
        group.title = QStringLiteral("Inputs");
        group.items = {SourceItem{QStringLiteral("Zzqx"), {}, {}, true}};
        // This gives three rows: Home, the heading "Inputs" and its one item. NavPosition{1, 0}
        // has to mark row 2, the item, and not the heading in row 1.
        poster.postNav(navRows({{QStringLiteral("Home"), "home"}}, {group}, NavPosition{1, 0},
                               [](quint8 kind) { return QUrl(QStringLiteral("image://icon/k%1").arg(kind)); }));
        settle();
        QCOMPARE(window.navRows().count(), 3);
        QCOMPARE(window.navRows().at(0).level, 0);
        QCOMPARE(window.navRows().at(1).level, 2);
        QVERIFY(window.navRows().at(1).heading && !window.navRows().at(1).hasIcon);
        QVERIFY(window.navRows().at(1).icon.isEmpty());
        QCOMPARE(window.navRows().at(2).level, 1);
        QCOMPARE(window.navRows().at(2).icon, QUrl(QStringLiteral("image://icon/k55")));
        QVERIFY(window.navRows().at(2).current);

        poster.postUpgradeProgress(UpgradeProgress{QStringLiteral("Kitchen"), QStringLiteral("Downloading"), 40});
        settle();
        QCOMPARE(window.upgradeStage(), QStringLiteral("Kitchen"));
        QCOMPARE(window.upgradeDetail(), QStringLiteral("Downloading"));
        QCOMPARE(window.upgradeProgress(), 40.0);
        // No progress clears the stage, the detail and the percentage together, so nothing of the
        // earlier banner is left behind.
        poster.postUpgradeProgress(std::nullopt);
        settle();
        QCOMPARE(window.upgradeStage(), QString());
        QCOMPARE(window.upgradeDetail(), QString());
        QCOMPARE(window.upgradeProgress(), 0.0);
    }

    void windowGoneTakesNothing()
    {
        // Held by pointer so that it can be destroyed while the poster and a queued post still
        // exist.
        auto window = std::make_unique<AppWindow>();
        ViewPoster poster(window.get());
        const bluos::Status status = playingStatus();
        const Clock::time_point now = Clock::now();
        QVERIFY(poster.postNowPlaying(nowPlayingView(&status, now, now)));
        window.reset(); // the queued closure finds no window
        settle();
        // Still fingerprinted: the same view is recognised, a new one computed without error.
        QVERIFY(!poster.postNowPlaying(nowPlayingView(&status, now, now)));
        bool posted = false;
        const QList<bluos::QueueSong> list = songs(3);
        poster.publishQueue(QueueInput{player, &list, 7u, 3, &status, {}, false, {}}, noThumbnails(), &posted);
        // The flag tells that the view was new and was posted, not that a window received it.
        QVERIFY(posted);
        poster.toast(QStringLiteral("gone"));
        settle();

        // A poster made without a window remembers views in the same way, so a repeat is still
        // refused.
        ViewPoster headless(nullptr);
        QVERIFY(headless.postNowPlaying(nowPlayingView(&status, now, now)));
        QVERIFY(!headless.postNowPlaying(nowPlayingView(&status, now, now)));
        // Dropping the remembered views makes the next one count as new, even though it equals the
        // last one posted.
        headless.forgetFingerprints();
        QVERIFY(headless.postNowPlaying(nowPlayingView(&status, now, now)));
    }
};

// Runs under a QCoreApplication, which gives settle() an event loop but no GUI application, so the
// window object has to work without a display.
QTEST_GUILESS_MAIN(TestPublishPosting)
#include "tst_publish_posting.moc"
