// The queue reader through the command loop, against a fake player serving /Playlist pages of
// real XML: the first page on choosing a player, further pages on LoadMoreQueue, refused pages
// of a replaced queue, and the retries while the pane waits.
#include "queue_fixture.h"

#include "corvale/queue/queue_reading.h"

using namespace coretest;
using corvale::Command;
using corvale::PlayerAddress;

namespace {

// How long a test waits for what it expects to happen, on a machine loaded with other work.
constexpr int patience = 20000;

// No read of the player's queue is under way, nor waiting to begin.
bool queueReadsIdle(const Core &core, const corvale::PlayerAddress &address)
{
    const auto *record = core.record(address);
    return record && !record->queueReads->running && !core.context->state.loadingMoreQueue;
}

} // namespace

class TestCoreQueue : public QObject {
    Q_OBJECT
private slots:
    void pagesGrowOneLoadAtATime();
    void loadMoreWithEverythingHeldSendsNothing();
    void pageOfAReplacedQueue_data();
    void pageOfAReplacedQueue();
    void pageThatNoLongerFits();
    void pageWaitsForTheReadUnderWay();
    void retriesThenGivesUp();
    void retryStopsWhenAnotherPlayerIsChosen();
    void editsWaitForTheEarlierEditAndItsReread();
    void saveQueue_data();
    void saveQueue();
    void failedRemoveShowsWhyAndReadsNothing();
    void unreadPlacesSendNothing();
};

void TestCoreQueue::pagesGrowOneLoadAtATime()
{
    Core core(queueTimings());
    QueueFake fake;
    fake.laterPageDelay = 150ms;
    chooseFake(core, fake);
    QTRY_COMPARE(heldRows(core, fake.address()), qsizetype(500));

    // The second load-more comes while the first page is on its way: it sends nothing.
    core.send(Command::LoadMoreQueue{});
    core.send(Command::LoadMoreQueue{});
    QTRY_COMPARE(heldRows(core, fake.address()), qsizetype(1000));
    QCOMPARE(fake.playlistStarts(), (QStringList{"0", "500"}));
    QVERIFY(!core.context->state.loadingMoreQueue);

    core.send(Command::LoadMoreQueue{});
    QTRY_COMPARE(heldRows(core, fake.address()), qsizetype(1200));
    QCOMPARE(fake.playlistStarts(), (QStringList{"0", "500", "1000"}));
    const auto ends = fake.player.requests("/Playlist");
    QCOMPARE(ends.last().query(QStringLiteral("end")), std::optional(QStringLiteral("1499")));

    // The rows are in queue order across the pages.
    const auto &songs = core.record(fake.address())->cachedQueue->song;
    for (qsizetype row : {qsizetype(0), qsizetype(499), qsizetype(500), qsizetype(1199)})
        QCOMPARE(songs.at(row).title, std::optional(QStringLiteral("Song %1").arg(row)));
}

void TestCoreQueue::loadMoreWithEverythingHeldSendsNothing()
{
    Core core(queueTimings());
    QueueFake fake;
    fake.length = 300;
    chooseFake(core, fake);
    QTRY_COMPARE(heldRows(core, fake.address()), qsizetype(300));
    QTRY_VERIFY_WITH_TIMEOUT(queueReadsIdle(core, fake.address()), patience);
    const QStringList before = fake.playlistStarts();
    // The loop decides at once that there is nothing more to read.
    core.send(Command::LoadMoreQueue{});
    core.flush();
    QCOMPARE(fake.playlistStarts(), before);
    QVERIFY(queueReadsIdle(core, fake.address()));
    QVERIFY(!core.context->state.loadingMoreQueue);
}

void TestCoreQueue::pageOfAReplacedQueue_data()
{
    QTest::addColumn<QString>("pid"); // in the status; empty: none
    QTest::addColumn<int>("pageId"); // -1: the page has none
    QTest::addColumn<bool>("stored");

    QTest::newRow("status 7, page 6") << "7" << 6 << false;
    QTest::newRow("status 7, page 7") << "7" << 7 << true;
    QTest::newRow("no pid, page 6") << "" << 6 << true;
    QTest::newRow("status 7, page without id") << "7" << -1 << true;
}

void TestCoreQueue::pageOfAReplacedQueue()
{
    QFETCH(QString, pid);
    QFETCH(int, pageId);
    QFETCH(bool, stored);
    LogLines log;
    Core core(queueTimings());
    QueueFake fake;
    fake.length = 20;
    fake.id = pageId < 0 ? std::nullopt : std::optional(quint32(pageId));
    fake.player.setStatus(statusXml(QStringLiteral("b"), QStringLiteral("play"), QStringLiteral("1"),
                                    pid.isEmpty() ? QString() : QStringLiteral("<pid>%1</pid>").arg(pid)),
                          "b");
    chooseFake(core, fake);
    QTRY_VERIFY(core.record(fake.address())->lastStatus);
    QTRY_VERIFY(fake.player.requests("/Playlist").size() >= 1);
    // The reads that choosing it started have ended.
    QTRY_VERIFY_WITH_TIMEOUT(queueReadsIdle(core, fake.address()), patience);
    // Read again now that the status is known, with nothing held.
    core.record(fake.address())->cachedQueue.reset();
    QCoro::waitFor(corvale::queueReread(core.context, fake.address()));
    QCOMPARE(heldRows(core, fake.address()), stored ? qsizetype(20) : qsizetype(-1));
    const QStringList refused = log.matching({"not showing a queue the player has replaced since", "read=6", "now=7"});
    QCOMPARE(refused.isEmpty(), stored);
}

void TestCoreQueue::pageThatNoLongerFits()
{
    LogLines log;
    Core core(queueTimings());
    QueueFake fake;
    chooseFake(core, fake);
    QTRY_COMPARE(heldRows(core, fake.address()), qsizetype(500));
    // The player has put another queue in place of the one held: its page follows on from
    // nothing held, so it is dropped, and the rows held stay as they were.
    fake.id = 43;
    core.send(Command::LoadMoreQueue{});
    QTRY_VERIFY(!log.matching({"dropping a queue page that no longer fits"}).isEmpty());
    QCOMPARE(heldRows(core, fake.address()), qsizetype(500));
    QVERIFY(!core.context->state.loadingMoreQueue);
}

// A wish for more that meets a read of the queue from its top waits for it, then reads the page
// after what that read stored: each page once, for each reason to read it.
void TestCoreQueue::pageWaitsForTheReadUnderWay()
{
    Core core(queueTimings());
    QueueFake fake;
    chooseFake(core, fake);
    QTRY_COMPARE(heldRows(core, fake.address()), qsizetype(500));
    QTRY_VERIFY_WITH_TIMEOUT(queueReadsIdle(core, fake.address()), patience);
    fake.player.clearRequests();
    fake.player.route("GET", "/Playlist", [&fake](const fakeplayer::Request &request) {
        const quint32 start = request.query(QStringLiteral("start")).value_or(QStringLiteral("0")).toUInt();
        const quint32 end = request.query(QStringLiteral("end")).value_or(QStringLiteral("0")).toUInt();
        fakeplayer::Reply reply =
            fakeplayer::Reply::xml(fakeplayer::numberedQueuePage(fake.length, fake.id, start, end));
        reply.hold = start == 0;
        return reply;
    });
    corvale::queueReread(core.context, fake.address(), corvale::QueueReadCause::Changed);
    QTRY_COMPARE(fake.player.heldCount(), 1);
    core.send(Command::LoadMoreQueue{});
    core.send(Command::LoadMoreQueue{});
    // Served, the wishes wait behind the read that is held.
    core.flush();
    QCOMPARE(fake.playlistStarts(), QStringList{"0"});
    fake.player.release();
    QTRY_COMPARE_WITH_TIMEOUT(heldRows(core, fake.address()), qsizetype(1000), patience);
    QTRY_VERIFY_WITH_TIMEOUT(queueReadsIdle(core, fake.address()), patience);
    QCOMPARE(fake.playlistStarts(), (QStringList{"0", "500"}));
    QVERIFY(!core.context->state.loadingMoreQueue);
}

// The re-read the chosen player's queue pane asks for, once it cannot read the queue: the
// reads that adopting and choosing the player started have stored its queue and ended, so no
// retry of theirs runs beside this one, and the queue is then taken away and its reads fail.
void rereadFailing(Core &core, QueueFake &fake, qsizetype &before)
{
    chooseFake(core, fake);
    QTRY_VERIFY_WITH_TIMEOUT(heldRows(core, fake.address()) > 0 && queueReadsIdle(core, fake.address()), patience);
    fake.playlistStatus = 500;
    core.record(fake.address())->cachedQueue.reset();
    before = fake.player.requests("/Playlist").size();
    corvale::queueReread(core.context, fake.address(), corvale::QueueReadCause::Changed);
}

void TestCoreQueue::retriesThenGivesUp()
{
    Core core(queueTimings());
    QueueFake fake;
    LogLines log;
    qsizetype before = 0;
    rereadFailing(core, fake, before);
    // The retries have ended once it gave up.
    QTRY_VERIFY_WITH_TIMEOUT(!log.matching({"gave up reading the queue", "tries=4"}).isEmpty(), patience);
    const QList<qint64> at = fake.times("/Playlist").mid(before);
    // The read, then four more after pauses of 40, 80, 160 and 320 ms, each twice the one before
    // as the log says when it waits; no fifth retry. The pauses last at least that long.
    QCOMPARE(at.size(), qsizetype(5));
    for (int attempt = 1; attempt < 5; ++attempt) {
        const qint64 pause = 40 << (attempt - 1);
        QCOMPARE(log.matching({QStringLiteral("reading the queue again in %1ms").arg(pause),
                               QStringLiteral("attempt=%1").arg(attempt)})
                     .size(),
                 qsizetype(1));
        const qint64 took = at.at(attempt) - at.at(attempt - 1);
        QVERIFY2(took >= pause, qPrintable(QStringLiteral("pause %1 took %2 ms").arg(attempt).arg(took)));
    }
    QCOMPARE(log.matching({"reading the queue again in"}).size(), qsizetype(4));
    QCOMPARE(heldRows(core, fake.address()), qsizetype(-1));
}

void TestCoreQueue::retryStopsWhenAnotherPlayerIsChosen()
{
    corvale::CoreTimings timings = queueTimings();
    timings.queueRetryStart = 200ms;
    Core core(timings);
    QueueFake other;
    corvale::adoptPlayer(core.context, other.address());
    QTRY_VERIFY(core.answering(other.address()));
    QueueFake fake;
    LogLines log;
    qsizetype before = 0;
    rereadFailing(core, fake, before);
    // The read failed and its first retry waits: then another player is chosen.
    QTRY_VERIFY_WITH_TIMEOUT(!log.matching({"reading the queue again in", "attempt=1"}).isEmpty(), patience);
    QCOMPARE(fake.player.requests("/Playlist").size(), before + 1);
    core.send(Command::SelectPlayer{other.address()});
    // The retry wakes, finds the pane waiting for another player's queue and ends.
    QTRY_VERIFY_WITH_TIMEOUT(!log.matching({"the pane is not waiting on this read any more", "attempt=1"}).isEmpty(),
                             patience);
    QCOMPARE(fake.player.requests("/Playlist").size(), before + 1);
    QCOMPARE(log.matching({"reading the queue again in", "attempt=2"}).size(), qsizetype(0));
}

// The paths of the requests after the first `from`, in arrival order, with their queries.
QList<QByteArray> targetsFrom(const Fake &fake, qsizetype from)
{
    QList<QByteArray> found;
    for (qsizetype i = from; i < fake.arrivals.size(); ++i) {
        const QByteArray &path = std::get<0>(fake.arrivals.at(i));
        // Choosing the player also reads its configuration and screens: not the queue's.
        if (path != "/Status" && path != "/SyncStatus" && !path.startsWith("/ui/"))
            found.append(path == "/Playlist" ? path : std::get<1>(fake.arrivals.at(i)));
    }
    return found;
}

void TestCoreQueue::editsWaitForTheEarlierEditAndItsReread()
{
    Core core(queueTimings());
    QueueFake fake;
    // Each edit makes a new queue, as a player's does: the one read back shows it made.
    fake.player.route("GET", "/Move", [&fake](const fakeplayer::Request &) {
        fake.id = *fake.id + 1;
        fakeplayer::Reply reply = fakeplayer::Reply::xml("<playlist modified=\"1\"/>");
        reply.hold = true;
        return reply;
    });
    fake.player.route("GET", "/Delete", [&fake](const fakeplayer::Request &) {
        fake.id = *fake.id + 1;
        return fakeplayer::Reply::xml("<playlist modified=\"1\"/>");
    });
    chooseFake(core, fake);
    QTRY_COMPARE(heldRows(core, fake.address()), qsizetype(500));
    const qsizetype before = fake.arrivals.size();

    core.send(Command::MoveQueueRow{2, 5});
    core.send(Command::RemoveQueueRow{1});
    QTRY_COMPARE_WITH_TIMEOUT(fake.player.heldCount(), 1, patience);
    // Served, the removal waits for the move's turn to end.
    core.flush();
    QCOMPARE(targetsFrom(fake, before), QList<QByteArray>{"/Move?new=5&old=2"});

    fake.player.release();
    QTRY_COMPARE_WITH_TIMEOUT(targetsFrom(fake, before).size(), qsizetype(4), patience);
    QCOMPARE(targetsFrom(fake, before),
             (QList<QByteArray>{"/Move?new=5&old=2", "/Playlist", "/Delete?id=1", "/Playlist"}));
    QVERIFY(core.publisher->toasts.isEmpty());
}

void TestCoreQueue::saveQueue_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("sent"); // empty: nothing
    QTest::addColumn<QString>("toast");

    QTest::newRow("spaces around") << "  Party  " << QByteArray("/Save?name=Party") << "Saved as \"Party\"";
    QTest::newRow("only spaces") << "   " << QByteArray() << QString();
    QTest::newRow("a plus in the name") << "Rock+Roll" << QByteArray("/Save?name=Rock%2BRoll")
                                        << "Saved as \"Rock+Roll\"";
}

void TestCoreQueue::saveQueue()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, sent);
    QFETCH(QString, toast);
    Core core(queueTimings());
    QueueFake fake;
    fake.player.route("GET", "/Save", fakeplayer::Reply::xml("<saved><entries>500</entries></saved>"));
    chooseFake(core, fake);
    QTRY_COMPARE(heldRows(core, fake.address()), qsizetype(500));
    const qsizetype reads = fake.count("/Playlist");

    core.send(Command::SaveQueue{typed});
    if (sent.isEmpty()) {
        // A blank name is refused as the loop serves it.
        core.flush();
        QCOMPARE(fake.count("/Save"), 0);
        QVERIFY(core.publisher->toasts.isEmpty());
        return;
    }
    QTRY_COMPARE(fake.targets("/Save"), QList<QByteArray>{sent});
    QTRY_COMPARE(core.publisher->toasts, QStringList{toast});
    QTRY_COMPARE(fake.count("/Playlist"), reads + 1);
}

void TestCoreQueue::failedRemoveShowsWhyAndReadsNothing()
{
    Core core(queueTimings());
    QueueFake fake;
    fake.player.route("GET", "/Delete", fakeplayer::Reply::text(500, "no"));
    chooseFake(core, fake);
    QTRY_COMPARE(heldRows(core, fake.address()), qsizetype(500));
    const qsizetype reads = fake.count("/Playlist");
    core.send(Command::RemoveQueueRow{3});
    QTRY_COMPARE_WITH_TIMEOUT(core.publisher->toasts.size(), qsizetype(1), patience);
    QCOMPARE(core.publisher->toasts.first(),
             QStringLiteral("could not remove the track: Kitchen answered 500 Internal Server Error"));
    // The removal has ended, and read nothing after it.
    QTRY_VERIFY_WITH_TIMEOUT(core.record(fake.address())->underWay.queueEdits().isEmpty(), patience);
    QVERIFY(queueReadsIdle(core, fake.address()));
    QCOMPARE(fake.count("/Playlist"), reads);
    QCOMPARE(heldRows(core, fake.address()), qsizetype(500));
}

// A removal the player took whose queue could not be read back leaves the places unknown: the
// next removal reads the queue first and, while it cannot, sends nothing and says so; once the
// queue is read it goes to the place the player holds the song in.
void TestCoreQueue::unreadPlacesSendNothing()
{
    Core core(queueTimings());
    QueueFake fake;
    fake.length = 20;
    fake.removeOnDelete();
    chooseFake(core, fake);
    QTRY_COMPARE(heldRows(core, fake.address()), qsizetype(20));
    const auto settled = [&] { return core.record(fake.address())->underWay.queueEdits().isEmpty(); };

    fake.playlistStatus = 500;
    core.send(Command::RemoveQueueRow{2});
    QTRY_COMPARE(fake.player.requests("/Delete").size(), qsizetype(1));
    QTRY_VERIFY(settled());
    QVERIFY(core.record(fake.address())->underWay.queueUnread);
    const qsizetype reads = fake.count("/Playlist");
    core.send(Command::RemoveQueueRow{5});
    QTRY_COMPARE(core.publisher->toasts,
                 QStringList{QStringLiteral("could not remove the track: the queue of Kitchen could not be read")});
    QTRY_VERIFY(settled());
    QCOMPARE(fake.player.requests("/Delete").size(), qsizetype(1));
    QVERIFY(fake.count("/Playlist") > reads);

    fake.playlistStatus = 200;
    core.send(Command::RemoveQueueRow{5});
    QTRY_COMPARE(fake.player.requests("/Delete").size(), qsizetype(2));
    // Song 5 stands one place higher since the first removal.
    QCOMPARE(fake.player.requests("/Delete").last().query(QStringLiteral("id")), QStringLiteral("4"));
    QTRY_VERIFY(settled());
    QVERIFY(!core.record(fake.address())->underWay.queueUnread);
}

QTEST_GUILESS_MAIN(TestCoreQueue)
#include "tst_corequeue.moc"
