// The core's Publisher made of the publishers: a context with two players, published into a
// real window object, each view once per change; and the tasks the core starts with a selection.
#include "corvale/core/arms.h"
#include "corvale/firmware/upgrade_monitor.h"
#include "corvale/publish/core_publisher.h"
#include "corvale/window/app_window.h"
#include "publisher_on_window.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

using namespace corvale;
using Clock = std::chrono::steady_clock;

namespace {

using publishtest::settle;

// The result is dereferenced unchecked while globals are initialised, so the literal has to parse.
// The host lies in a block reserved for documentation, and the port is the one the master entry
// below repeats.
const PlayerAddress kitchen = *parsePlayerAddress(u"192.0.2.7:11000");
const PlayerAddress office = *parsePlayerAddress(u"192.0.2.9:11000");

// Kitchen is selected and fully filled in, Office has neither status nor queue, so going from one
// to the other shows both the full and the empty form of a view. The hooks capture this, so a
// fixture must stay where it was built: a copy's hooks would go on using the first object's clock
// and counters.
struct Fixture : publishtest::PublisherOnWindow {
    // Stands still unless a test moves it, so positions worked out from elapsed time come out
    // exact.
    Clock::time_point clock = Clock::now();
    // Counts calls of the context's queueReread hook; refreshes does the same for the artwork
    // hook.
    int rereads = 0;
    int refreshes = 0;

    Fixture()
    {
        CorePublisher::Hooks hooks;
        // Reads the member at each call instead of a copied value, so a later change to f.clock is
        // seen by the publisher.
        hooks.now = [this] { return clock; };
        start(std::move(hooks));
        // Both hooks do nothing but count, so the tests can check which tasks a selection asks for
        // without any queue or artwork being read.
        context->hooks.queueReread = [this](AppContextPtr, PlayerAddress) { ++rereads; };
        context->hooks.nowPlayingArtworkRefresh = [this](AppContextPtr, PlayerAddress) { ++refreshes; };

        PlayerRecord a;
        a.card.addressText = kitchen.toString();
        a.card.playerName = QStringLiteral("Kitchen");
        a.card.modelName = QStringLiteral("NODE");
        a.card.trackLine = QStringLiteral("So What — Miles Davis");
        a.card.answering = true;
        // The numbers are tied together: pid 7 is the id of the queue below, song 1 falls within
        // its rows 0 to 2, and secs 10 is the position at the moment of lastAnswerAt.
        bluos::Status status;
        status.state = QStringLiteral("play");
        status.secs = 10;
        status.totlen = 300.0;
        status.canSeek = 1;
        status.pid = 7;
        status.song = 1;
        status.quality = QStringLiteral("hd");
        bluos::Action love;
        love.name = QStringLiteral("love");
        love.url = QStringLiteral("/love");
        status.actions = bluos::Actions{{love}};
        a.lastStatus = status;
        // The same instant as the publisher's clock, so no time has passed at the first publish
        // and the position is exactly 10.
        a.lastAnswerAt = clock;
        bluos::Queue queue;
        queue.id = 7;
        queue.length = 3;
        // Ids equal positions, so song 1 of the status is "Song 1" in row 1. The count has to
        // agree with queue.length.
        for (quint32 i = 0; i < 3; ++i) {
            bluos::QueueSong song;
            song.id = i;
            song.title = QStringLiteral("Song %1").arg(i);
            queue.song.append(song);
        }
        a.cachedQueue = queue;
        context->players.emplace(kitchen, std::move(a));

        // Unlike Kitchen, this player has no lastStatus, no cachedQueue and does not answer, but
        // its card still has a track line.
        PlayerRecord b;
        b.card.addressText = office.toString();
        b.card.playerName = QStringLiteral("Office");
        b.card.trackLine = QStringLiteral("Blue in Green");
        b.card.answering = false;
        bluos::SyncStatus sync;
        // Host and port are Kitchen's, which is how the row can say "Following Kitchen" by name.
        sync.master = bluos::Master{11000, false, QStringLiteral("192.0.2.7")};
        b.lastSyncStatus = sync;
        context->players.emplace(office, std::move(b));
        context->selected = kitchen;
    }
};

} // namespace

// Each slot builds its own Fixture, so no state passes from one test to the next. The usual course
// is to change the context, call a publish method, run settle() and then read the window; posts()
// is read to see whether a publish posted anything at all.
class TestPublishCore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void playersPopup()
    {
        Fixture f;
        f.publisher->publishPlayers(*f.context);
        // Nothing changed since the first call, so this one must not add a post.
        f.publisher->publishPlayers(*f.context);
        // Counted before settle(), so this is about what the publisher posted, not about what the
        // window has already taken in.
        QCOMPARE(f.publisher->poster().posts(), 1u);
        settle();
        const auto &rows = f.window.playerRows();
        QCOMPARE(rows.count(), 2);
        QCOMPARE(rows.at(0).name, QStringLiteral("Kitchen"));
        QCOMPARE(rows.at(0).summaryLine, QStringLiteral("So What — Miles Davis"));
        QVERIFY(rows.at(0).freshStatus);
        // The card line is what it plays, also while it does not answer (the card says that).
        QCOMPARE(rows.at(1).summaryLine, QStringLiteral("Blue in Green"));
        QVERIFY(!rows.at(1).freshStatus);
        QCOMPARE(rows.at(1).groupingLine, QStringLiteral("Following Kitchen"));
        // A grouped player that does not answer still counts as active.
        QVERIFY(rows.at(1).active);
        QCOMPARE(f.window.selectedPlayer(), 0);
        QCOMPARE(f.window.playersSummary(), QStringLiteral("2 players"));
    }

    // Discovery's running sweeps reach the popup's flag through the publisher, each change once.
    void lookingForPlayers()
    {
        Fixture f;
        // Set up before the first change, so both flips are counted: false to true and back make
        // 2. The settle() after each call lets the window take the true before the false is
        // published.
        QSignalSpy changes(&f.window, &AppWindow::lookingForPlayersChanged);
        f.publisher->setLookingForPlayers(true);
        settle();
        QVERIFY(f.window.lookingForPlayers());
        f.publisher->setLookingForPlayers(false);
        settle();
        QVERIFY(!f.window.lookingForPlayers());
        QCOMPARE(changes.count(), 2);
    }

    void nowPlayingTicks()
    {
        Fixture f;
        // Checks the model's signals and indexes on each change and fails the test on an
        // inconsistency. Declared after the fixture, it is destroyed before the model it watches.
        QAbstractItemModelTester tester(&f.window.nowPlayingRows());
        // A reset would make an attached view drop its state, so the rows have to change by finer
        // signals.
        QSignalSpy resets(&f.window.nowPlayingRows(), &QAbstractItemModel::modelReset);
        f.publisher->publishNowPlaying(*f.context);
        f.publisher->publishNowPlaying(*f.context);
        QCOMPARE(f.publisher->poster().posts(), 1u);
        settle();
        QCOMPARE(f.window.positionSecs(), 10);
        QCOMPARE(f.window.qualityLabel(), QStringLiteral("HR"));
        QCOMPARE(f.window.nowPlayingRows().count(), 1);
        // The baseline for the tick below, which may move the position but must leave the rows
        // alone.
        const int revision = f.window.nowPlayingRows().revision();

        // The status's 10 seconds plus 2.5 elapsed make 12.5, which the window shows as 12 and
        // "0:12": part seconds are cut off, not rounded up.
        f.clock += std::chrono::milliseconds(2500); // the ticker a few seconds later
        f.publisher->publishNowPlaying(*f.context);
        settle();
        QCOMPARE(f.window.positionSecs(), 12);
        QCOMPARE(f.window.positionText(), QStringLiteral("0:12"));
        QCOMPARE(f.window.nowPlayingRows().revision(), revision);
        QCOMPARE(resets.count(), 0);

        // Another player chosen, one without a status: the empty view.
        f.context->selected = office;
        // The call names no player, so the one shown comes from context->selected, set just
        // before. Office has no status to count on from, and the old position and row must go.
        f.publisher->publishNowPlaying(*f.context);
        settle();
        QCOMPARE(f.window.positionSecs(), 0);
        QCOMPARE(f.window.nowPlayingRows().count(), 0);
    }

    void queueAndSelection()
    {
        Fixture f;
        QAbstractItemModelTester tester(&f.window.queueRows());
        QSignalSpy resets(&f.window.queueRows(), &QAbstractItemModel::modelReset);
        // The last argument says whether the choice changed. With false, the queue is read again
        // only if none is loaded; the artwork refresh is asked for here all the same.
        corvale::showSelection(f.context, kitchen, false);
        settle();
        QCOMPARE(f.window.queueRows().count(), 3);
        QCOMPARE(f.window.queueTitle(), QStringLiteral("Queue · 3 tracks"));
        // Comes from the status's song 1, and the same row is the one marked playing.
        QCOMPARE(f.window.queueCurrent(), 1);
        QVERIFY(f.window.queueRows().at(1).playing);
        QCOMPARE(f.refreshes, 1);
        QCOMPARE(f.rereads, 0); // the queue is loaded and the player did not change

        // showSelection has already posted this queue, so publishing it again must leave the count
        // where it is.
        const quint64 posts = f.publisher->poster().posts();
        f.publisher->publishQueue(*f.context);
        QCOMPARE(f.publisher->poster().posts(), posts);

        corvale::showSelection(f.context, kitchen, true);
        QCOMPARE(f.rereads, 1); // a changed choice always reads the queue again
        // Set by hand, so that the context already points at Office when showSelection publishes.
        f.context->selected = office;
        corvale::showSelection(f.context, office, false);
        QCOMPARE(f.rereads, 2); // no queue loaded yet
        settle();
        QCOMPARE(f.window.queueTitle(), QStringLiteral("Queue"));
        // Covers both the three songs arriving and the step to a player without a queue.
        QCOMPARE(resets.count(), 0);
    }

    void upgradeProgressFollowsPlayers()
    {
        Fixture f;
        f.context->players.at(office).card.answering = true;
        // The stage has no name, so the banner's heading falls back to the player's name. Second
        // stage, step 3 of 3 reads as "Restarting the player", and percent 40 gives 40.0 in the
        // banner and "40%" in the player's row.
        bluos::UpgradeStage::Stage stage;
        stage.secondStage = true;
        stage.step = 3;
        stage.total = 3;
        stage.percent = 40;
        firmware::recordUpgradeStage(*f.context, kitchen, stage);
        settle();
        QCOMPARE(f.window.upgradeStage(), QStringLiteral("Kitchen"));
        QCOMPARE(f.window.upgradeDetail(), QStringLiteral("Restarting the player"));
        QCOMPARE(f.window.upgradeProgress(), 40.0);
        QCOMPARE(f.window.playerRows().at(0).upgradeLine, QStringLiteral("Restarting the player — 40%"));
        // The card still says answering, but a running upgrade keeps the status from counting as
        // fresh.
        QVERIFY(f.window.playerRows().at(0).upgrading && !f.window.playerRows().at(0).freshStatus);
        QVERIFY(f.context->players.at(kitchen).runningUpgrade);

        bluos::UpgradeStage::Stage other;
        // Only a name is given: it becomes the heading in place of the player's name, and the
        // detail reads "Preparing the upgrade".
        other.name = QStringLiteral("Office speaker");
        firmware::recordUpgradeStage(*f.context, office, other);
        // The first one ends: the banner shows the other's progress.
        firmware::endUpgradeStages(*f.context, kitchen);
        settle();
        QCOMPARE(f.window.upgradeStage(), QStringLiteral("Office speaker"));
        QCOMPARE(f.window.upgradeDetail(), QStringLiteral("Preparing the upgrade"));
        QCOMPARE(f.window.playerRows().at(0).upgradeLine, QString());
        QVERIFY(!f.window.playerRows().at(0).upgrading && f.window.playerRows().at(0).freshStatus);
        // Both marks have to go, the record's runningUpgrade and the card's updating flag, or the
        // player would still look busy.
        QVERIFY(!f.context->players.at(kitchen).runningUpgrade && !f.context->players.at(kitchen).card.updating);
        firmware::endUpgradeStages(*f.context, office);
        settle();
        QCOMPARE(f.window.upgradeStage(), QString());
        QCOMPARE(f.window.upgradeDetail(), QString());
        QCOMPARE(f.window.upgradeProgress(), 0.0);
        // Ending again is nothing.
        const quint64 posts = f.publisher->poster().posts();
        firmware::endUpgradeStages(*f.context, office);
        QCOMPARE(f.publisher->poster().posts(), posts);
        // A player no longer in the table is named "The player" but not recorded.
        firmware::recordUpgradeStage(*f.context, *parsePlayerAddress(u"192.0.2.99:11000"), stage);
        settle();
        QCOMPARE(f.window.upgradeStage(), QString());
    }

    void pagesAndBanner()
    {
        Fixture f;
        f.context->state.setPage(
            PageKind::Stations{true, {{QStringLiteral("Jazz"), QStringLiteral("http://jazz.example/s")}}});
        f.publisher->publishPage(*f.context);
        settle();
        // Published again, the page stays open all along: the view the user types in is kept.
        QSignalSpy stationsFlips(&f.window, &AppWindow::stationsOpenChanged);
        // Stands for a user in the middle of typing. The spy above was made after the first
        // publish had settled, so the page's own opening is not counted and any flip comes from
        // the second publish.
        f.window.setStationsTyping(true);
        f.publisher->publishPage(*f.context);
        settle();
        QCOMPARE(stationsFlips.count(), 0);
        QVERIFY(f.window.stationsTyping());
        QCOMPARE(f.window.stationRows().count(), 1);
        // Two publishPage calls have run by now; on this page the repeated one moves the serial
        // too.
        QCOMPARE(f.window.pageSerial(), 2);
        QVERIFY(f.window.stationsOpen() && f.window.stationsEditing());
        QCOMPARE(f.window.pageTitle(), QStringLiteral("My Stations"));

        f.context->state.setPage(PageKind::NowPlaying{});
        f.publisher->publishPage(*f.context);
        settle();
        QVERIFY(f.window.nowPlayingOpen() && !f.window.stationsOpen() && !f.window.settingsOpen());

        // Put straight into the record, without a stage. The banner then takes its heading from
        // the player's name and its detail from this text.
        f.context->players.at(office).runningUpgrade = RunningUpgrade{QStringLiteral("Installing")};
        f.publisher->publishUpgradeProgress(*f.context, kitchen); // none here: another player's
        settle();
        QCOMPARE(f.window.upgradeStage(), QStringLiteral("Office"));
        QCOMPARE(f.window.upgradeDetail(), QStringLiteral("Installing"));
        f.context->players.at(office).runningUpgrade.reset();
        // With no player named and no upgrade left in any record, the banner empties.
        f.publisher->publishUpgradeProgress(*f.context, std::nullopt);
        settle();
        QCOMPARE(f.window.upgradeStage(), QString());

        f.context->state.setPage(PageKind::Help{});
        f.publisher->publishPage(*f.context);
        settle();
        QVERIFY(f.window.settingsOpen());
        // Made once the pane is open, so a close and reopen during the second publish would be
        // counted.
        QSignalSpy settingsFlips(&f.window, &AppWindow::settingsOpenChanged);
        f.publisher->publishPage(*f.context);
        settle();
        QCOMPARE(settingsFlips.count(), 0);
        QCOMPARE(f.window.pageTitle(), QStringLiteral("Help"));
        QCOMPARE(f.window.settingRows().count(), 5);
        QCOMPARE(f.window.settingRows().at(3).detail, QStringLiteral("Corvale 0.3.0")); // no sync status yet

        // Passes no context: the text goes to the window as given.
        f.publisher->toast(QStringLiteral("Queue builder mode off"));
        settle();
        QCOMPARE(f.window.toastText(), QStringLiteral("Queue builder mode off"));
    }
};

// Runs on a QCoreApplication, so no display is needed. The .moc include after it is required
// because a class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestPublishCore)
#include "tst_publish_core.moc"
