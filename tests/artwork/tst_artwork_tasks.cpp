// The art tasks and the prefetch view: against a recording stand-in for the application core
// and a real store fetching from the fake player.
#include "art_support.h"
#include "corvale/artwork/artwork_store.h"
#include "corvale/artwork/artwork_tasks.h"
#include "corvale/artwork/prefetch_view.h"
#include "corvale/core/lookups.h"
#include "fakeplayer/fakeplayer.h"

#include <QSignalSpy>
#include <QTest>

using namespace corvale;
using namespace std::chrono_literals;
using fakeplayer::Reply;

namespace {

// Stands in for the application core on both sides of a task: a test sets link, selected, serial,
// base and info to steer the answers, then reads what was applied, stored and published. Each
// answer is taken from the field at the moment of the call, so changing a field while a task waits
// changes what that task sees at its next question. The player address is ignored throughout.
class RecordingHost : public ArtworkTaskHost {
public:
    // One call to applyNowPlayingArt, reduced to what the tests compare: the cover's size instead
    // of its pixels, and for the backdrop only whether there was one. An empty cover stands for
    // the placeholder.
    struct Applied {
        std::optional<QSize> cover;
        bool backdrop = false;
        std::optional<ArtTint> tint;
    };

    // Two layers with different meanings: an empty outer optional is an unknown player, an empty
    // inner one a known player without a link. Tests therefore assign a std::optional<QString> to
    // set the inner layer and call reset() to clear the outer one.
    std::optional<std::optional<QString>> link{std::optional<QString>()}; // known, no link
    bool selected = true;
    QString base;
    quint64 serial = 1;
    std::optional<QString> info;
    QList<Applied> applied;
    std::optional<QString> storedLink;
    std::optional<QSize> storedCover;
    bool gone = false;
    int playersPublished = 0;
    int screensPublished = 0;

    std::optional<std::optional<QString>> playerArtLink(const PlayerAddress &) override { return link; }
    bool isSelected(const PlayerAddress &) override { return selected; }
    void applyNowPlayingArt(std::optional<ArtworkImage> cover, std::optional<QImage> backdrop,
                            std::optional<ArtTint> tint) override
    {
        applied.append({cover ? std::optional<QSize>(cover->size()) : std::nullopt, backdrop.has_value(), tint});
    }
    // Answers whether the link differs from the one stored before, while the cover is replaced
    // either way. Storing /p.png twice gives true, then false, which is how a test can tell a
    // fetch that has something to publish from one that has not.
    std::optional<bool> storePlayerArt(const PlayerAddress &, std::optional<QString> shown,
                                       std::optional<ArtworkImage> cover) override
    {
        if (gone)
            return std::nullopt;
        const bool changed = shown != storedLink;
        storedLink = shown;
        storedCover = cover ? std::optional<QSize>(cover->size()) : std::nullopt;
        return changed;
    }
    void publishPlayers() override { ++playersPublished; }
    std::optional<QString> playerBaseUrl(const PlayerAddress &) override
    {
        return gone ? std::nullopt : std::optional<QString>(base);
    }
    quint64 shownScreenSerial() override { return serial; }
    std::optional<QString> infoPanelImageLink() override { return info; }
    void publishScreen() override { ++screensPublished; }
};

} // namespace

// Qt Test calls init() and cleanup() around every test function, and around each row of those with
// a _data slot, so no cached cover, request count or recorded call carries over from one case to
// the next.
class TestArtworkTasks : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void window_data();
    void window();
    void channelWakesOnlyOnChange();
    void rebase_data();
    void rebase();
    void refreshPostsOnlyTheLastChange();
    void refreshWithoutLinkShowsPlaceholder();
    void refreshDropsALateCover();
    void refreshFromMemory();
    void playerFetchStoresAndPublishes();
    void playerFetchDropsAChangedLink();
    void prefetchFetchesTheWindowSixAtATime();
    void prefetchDoesNotAskAFailedKeyAgain();
    void prefetchEndsWhenTheChannelCloses();

private:
    QString link(const QString &path) const { return m_fake->baseUrl() + path; }
    // Runs a task to its end for tests that need not act while it is under way. A failed QVERIFY
    // normally returns only from this helper, so after a timeout the failure is recorded but the
    // calling test carries on.
    template <typename T>
    void finish(QCoro::Task<T> task)
    {
        artsupport::Running<bool> running(done(std::move(task)));
        QVERIFY(running.wait());
    }
    // Turns a task of any result type, void included, into the Task<bool> that Running<bool>
    // takes. The task is passed by value so that it lives in this coroutine's frame until it has
    // finished; a reference could dangle once the caller's expression ends.
    template <typename T>
    static QCoro::Task<bool> done(QCoro::Task<T> task)
    {
        co_await std::move(task);
        co_return true;
    }

    // Serves only as an identity for the tasks: the recording host ignores it, and the links the
    // tests hand out point at the fake's own base URL, not at this port.
    const PlayerAddress m_player{QHostAddress(QStringLiteral("127.0.0.1")), 11000};
    std::unique_ptr<fakeplayer::FakePlayer> m_fake;
    std::shared_ptr<ArtHosts> m_hosts;
    std::unique_ptr<ArtworkStore> m_store;
    std::shared_ptr<RecordingHost> m_host;
};

void TestArtworkTasks::init()
{
    m_fake = std::make_unique<fakeplayer::FakePlayer>();
    QVERIFY(m_fake->listen());
    m_hosts = std::make_shared<ArtHosts>();
    m_hosts->allow(m_fake->address());
    ArtworkStoreOptions options; // no disk cache: every fetch that misses memory reaches the fake
    m_store = std::make_unique<ArtworkStore>(m_hosts, options);
    m_host = std::make_shared<RecordingHost>();
    m_host->base = m_fake->baseUrl();
}

// The order matters: the store is shut down first, gets a moment for work still ending, and is
// destroyed before the fake player it fetches from.
void TestArtworkTasks::cleanup()
{
    m_store->shutdown();
    artsupport::spin(20);
    m_store.reset();
    m_fake.reset();
}

void TestArtworkTasks::window_data()
{
    QTest::addColumn<int>("first"); // -1: nothing reported
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<qsizetype>>("expected");

    // Both ends are included and the direction follows the arguments, so range(19, 10) gives 19,
    // 18, down to 10. It cannot give an empty list, which is why the last row spells one out.
    auto range = [](qsizetype from, qsizetype to) {
        QList<qsizetype> out;
        for (qsizetype i = from; from <= to ? i <= to : i >= to; from <= to ? ++i : --i)
            out.append(i);
        return out;
    };
    // The expected order is the rows in view, then as many below, then as many above, nearest
    // first. Ten rows in view (20 to 29) bring in 30 to 39 and then 19 back to 10.
    QTest::newRow("middle") << 20 << 29 << 100 << range(20, 29) + range(30, 39) + range(19, 10);
    QTest::newRow("top") << 0 << 9 << 100 << range(0, 19);
    // Five rows in view and none below leave only the five above, 94 back to 90: the margin
    // follows the size of the view rather than being a fixed ten.
    QTest::newRow("bottom") << 95 << 99 << 100 << range(95, 99) + range(94, 90);
    // A view that lies wholly beyond the list, as after the list got shorter, counts as its last
    // row, 99. One row in view means a margin of one, hence 98 and nothing more.
    QTest::newRow("past the end") << 120 << 130 << 100 << QList<qsizetype>{99, 98};
    QTest::newRow("nothing reported") << -1 << -1 << 5 << range(0, 4);
    QTest::newRow("no rows") << 0 << 9 << 0 << QList<qsizetype>();
}

void TestArtworkTasks::window()
{
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(int, count);
    QFETCH(QList<qsizetype>, expected);
    const std::optional<VisibleRows> visible = first < 0 ? std::nullopt : std::optional<VisibleRows>({first, last});
    QCOMPARE(prefetchOrder(visible, count), expected);
}

// The calls build on each other: each one's result depends on the rows, serial and cached covers
// left by those before it, so steps cannot be reordered or dropped on their own. A true result
// means the task was woken, either because the content changed or because a cover in the window is
// still missing.
void TestArtworkTasks::channelWakesOnlyOnChange()
{
    auto memory = m_store->memory();
    PrefetchChannel channel(memory);
    QSignalSpy spy(&channel, &PrefetchChannel::changed);
    QList<PrefetchRowArt> rows;
    for (int i = 0; i < 10; ++i)
        rows.append({{QStringLiteral("http://covers.example/%1").arg(i)}, i == 0});
    // Five rows in view plus a margin of five make the window rows 0 to 9, so all ten rows count
    // when missing covers are looked for.
    QVERIFY(channel.setVisible(VisibleRows{0, 4}));
    QVERIFY(channel.replaceRows(1, rows, std::nullopt));
    // The flag in a row's art selects the size to fetch: row 0 has it set and gets the medium
    // edge, the others get the thumb edge.
    QCOMPARE(channel.value().rows.at(0),
             (QList<ArtworkKey>{{QStringLiteral("http://covers.example/0"), artEdgeMedium}}));
    QCOMPARE(channel.value().rows.at(1).at(0).edge, artEdgeThumb);
    const int before = int(spy.count());
    // The same page again: nothing changed but the covers are still missing, so it wakes the
    // task once more...
    QVERIFY(channel.replaceRows(1, rows, std::nullopt));
    QCOMPARE(int(spy.count()), before + 1);
    // ...and not at all once the window's covers are cached.
    QImage pixel(1, 1, QImage::Format_RGBA8888);
    // Each cover goes in under the edge its row's key asks for, medium for row 0 and thumb for the
    // rest, since link and edge together make up the key.
    for (int i = 0; i < 10; ++i)
        memory->insert(QStringLiteral("http://covers.example/%1").arg(i), i == 0 ? artEdgeMedium : artEdgeThumb, pixel);
    const int cached = int(spy.count());
    QVERIFY(!channel.replaceRows(1, rows, std::nullopt));
    QVERIFY(!channel.refresh(1, std::nullopt));
    QCOMPARE(int(spy.count()), cached);
    // One row's link changes: only that row's keys are replaced.
    QVERIFY(channel.changeRows(1, 10, {{3, PrefetchRowArt{{QStringLiteral("http://covers.example/new")}, false}}},
                               std::nullopt));
    QCOMPARE(channel.value().rows.at(3).at(0).link, QStringLiteral("http://covers.example/new"));
    QCOMPARE(channel.value().rows.at(4).at(0).link, QStringLiteral("http://covers.example/4"));
    // Caching the new cover completes the window again, so the wake that follows can only come
    // from the changed serial and not from a missing cover.
    memory->insert(QStringLiteral("http://covers.example/new"), artEdgeThumb, pixel);
    // A new serial with the same rows wakes the task.
    const quint64 version = channel.version();
    QVERIFY(channel.refresh(2, std::nullopt));
    QCOMPARE(channel.version(), version + 1);
    // A missing info image counts.
    QVERIFY(channel.refresh(2, QStringLiteral("http://covers.example/info")) == false);
    // An empty list of changes still wakes the task here because the info image is not cached,
    // whereas refresh() with the same link has just returned false.
    QVERIFY(channel.changeRows(2, 10, {}, QStringLiteral("http://covers.example/info")));

    // Before the list says what is in view, no row counts, but a missing info image still does.
    PrefetchChannel unseen(memory);
    QVERIFY(unseen.replaceRows(1, {}, std::nullopt)); // a new serial
    QVERIFY(!unseen.replaceRows(1, {}, std::nullopt));
    QVERIFY(unseen.replaceRows(1, {}, QStringLiteral("http://covers.example/info")));
    QVERIFY(unseen.changeRows(1, 0, {}, QStringLiteral("http://covers.example/info")));
    // The info image is looked up at the large edge. Once it is cached, the same changeRows call
    // that returned true above returns false.
    memory->insert(QStringLiteral("http://covers.example/info"), artEdgeLarge, pixel);
    QVERIFY(!unseen.changeRows(1, 0, {}, QStringLiteral("http://covers.example/info")));
}

void TestArtworkTasks::rebase_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<bool>("modified");
    QTest::newRow("10..19") << 10 << 19 << true;
    QTest::newRow("0..9") << 0 << 9 << false;
    QTest::newRow("absent") << -1 << -1 << false;
}

// Rebasing moves the view to the top and keeps its length: 10..19 becomes 0..9, as last minus
// first is 9. A view already at the top, or none at all, is left alone and signals nothing.
void TestArtworkTasks::rebase()
{
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(bool, modified);
    PrefetchChannel channel(m_store->memory());
    if (first >= 0)
        channel.setVisible(VisibleRows{first, last});
    // Created after setVisible so that only signals from rebase() are counted.
    QSignalSpy spy(&channel, &PrefetchChannel::changed);
    QCOMPARE(channel.rebase(), modified);
    QCOMPARE(spy.count(), modified ? 1 : 0);
    if (first >= 0)
        QCOMPARE(*channel.value().visible, (VisibleRows{0, last - first}));
    else
        QVERIFY(!channel.value().visible);
}

// The link is swapped about 50 ms into a settle time of 150 ms, so the first task must find that
// its link is out of date before it asks for anything. Two applied entries for two tasks show that
// one of them posted nothing.
void TestArtworkTasks::refreshPostsOnlyTheLastChange()
{
    m_fake->route("GET", "/a.png", Reply::text(200, artsupport::encoded({100, 50}, "PNG")));
    m_fake->route("GET", "/b.png", Reply::text(200, artsupport::encoded({60, 60}, "PNG")));
    ArtworkTaskTimings timings;
    timings.settle = 150ms;
    m_host->link = std::optional<QString>(link(QStringLiteral("/a.png")));
    artsupport::Running<bool> first(done(nowPlayingArtworkRefresh(m_host, m_store.get(), m_player, timings)));
    artsupport::spin(50);
    m_host->link = std::optional<QString>(link(QStringLiteral("/b.png")));
    artsupport::Running<bool> second(done(nowPlayingArtworkRefresh(m_host, m_store.get(), m_player, timings)));
    QVERIFY(first.wait());
    QVERIFY(second.wait());
    QCOMPARE(m_fake->requests("/a.png").size(), 0);
    QCOMPARE(m_host->applied.size(), 2);
    QVERIFY(!m_host->applied.at(0).cover); // the placeholder while loading
    // The two covers differ in size so that this comparison also tells which one arrived: 60 x 60
    // is /b.png, while /a.png is 100 x 50.
    QCOMPARE(*m_host->applied.at(1).cover, QSize(60, 60));
    QVERIFY(m_host->applied.at(1).backdrop);
    QVERIFY(m_host->applied.at(1).tint);
}

void TestArtworkTasks::refreshWithoutLinkShowsPlaceholder()
{
    ArtworkTaskTimings timings;
    timings.settle = 1ms;
    finish(nowPlayingArtworkRefresh(m_host, m_store.get(), m_player, timings));
    QCOMPARE(m_host->applied.size(), 2);
    for (const auto &applied : std::as_const(m_host->applied)) {
        QVERIFY(!applied.cover);
        QVERIFY(!applied.backdrop);
        QVERIFY(!applied.tint); // the window keeps its tint colour; only the flag goes
    }
    // An unknown player counts as one without a link.
    m_host->link.reset();
    // Emptied so that the count of 2 below belongs to the second run alone.
    m_host->applied.clear();
    finish(nowPlayingArtworkRefresh(m_host, m_store.get(), m_player, timings));
    QCOMPARE(m_host->applied.size(), 2);
}

void TestArtworkTasks::refreshDropsALateCover()
{
    Reply slow = Reply::text(200, artsupport::encoded({40, 40}, "PNG"));
    slow.hold = true;
    m_fake->route("GET", "/slow.png", slow);
    ArtworkTaskTimings timings;
    timings.settle = 1ms;
    m_host->link = std::optional<QString>(link(QStringLiteral("/slow.png")));
    artsupport::Running<bool> refresh(done(nowPlayingArtworkRefresh(m_host, m_store.get(), m_player, timings)));
    // Waiting for the held request makes sure the fetch is under way before the selection changes;
    // otherwise the task could end before asking for a cover, and a late one would not be tested.
    QTRY_COMPARE(m_fake->heldCount(), 1);
    m_host->selected = false; // another player was chosen
    m_fake->release();
    QVERIFY(refresh.wait());
    // The single entry is the placeholder posted while loading. The cover that came after the
    // selection changed was not applied.
    QCOMPARE(m_host->applied.size(), 1);
    QVERIFY(!m_host->applied.at(0).cover);
}

void TestArtworkTasks::refreshFromMemory()
{
    const QString target = link(QStringLiteral("/m.png"));
    QImage brown(30, 30, QImage::Format_RGBA8888);
    brown.fill(QColor(100, 50, 20));
    // Stored under the full link and the large edge, the key the refresh looks for. A hit skips
    // the placeholder, so one post is expected instead of two.
    m_store->memory()->insert(target, artEdgeLarge, brown);
    m_host->link = std::optional<QString>(target);
    ArtworkTaskTimings timings;
    timings.settle = 1ms;
    finish(nowPlayingArtworkRefresh(m_host, m_store.get(), m_player, timings));
    QCOMPARE(m_host->applied.size(), 1);
    QCOMPARE(*m_host->applied.at(0).cover, QSize(30, 30));
    // The tint keeps the colour's proportions and lifts its strongest channel to 190: 100, 50 and
    // 20 each times 1.9 give 190, 95 and 38.
    QCOMPARE(*m_host->applied.at(0).tint, (ArtTint{190, 95, 38}));
    QCOMPARE(m_fake->requests().size(), 0);
}

void TestArtworkTasks::playerFetchStoresAndPublishes()
{
    m_fake->route("GET", "/p.png", Reply::text(200, artsupport::encoded({400, 200}, "PNG")));
    m_host->link = std::optional<QString>(link(QStringLiteral("/p.png")));
    finish(playerArtworkFetch(m_host, m_store.get(), m_player));
    QCOMPARE(m_host->storedLink, link(QStringLiteral("/p.png")));
    // The 400 x 200 picture is scaled by one fifth, which keeps its shape with the longer side at
    // 80.
    QCOMPARE(*m_host->storedCover, QSize(80, 40));
    QCOMPARE(m_host->playersPublished, 1);
    finish(playerArtworkFetch(m_host, m_store.get(), m_player)); // same link: nothing to republish
    QCOMPARE(m_host->playersPublished, 1);
    // A link that gives no cover stores no link.
    m_host->link = std::optional<QString>(link(QStringLiteral("/missing.png")));
    // No route exists for this path, so the fetch yields no cover. The stored link goes from
    // /p.png to none, which is itself a change and accounts for the second publish.
    finish(playerArtworkFetch(m_host, m_store.get(), m_player));
    QVERIFY(!m_host->storedLink);
    QVERIFY(!m_host->storedCover);
    QCOMPARE(m_host->playersPublished, 2);
}

void TestArtworkTasks::playerFetchDropsAChangedLink()
{
    Reply slow = Reply::text(200, artsupport::encoded({40, 40}, "PNG"));
    slow.hold = true;
    m_fake->route("GET", "/old.png", slow);
    m_host->link = std::optional<QString>(link(QStringLiteral("/old.png")));
    artsupport::Running<bool> fetch(done(playerArtworkFetch(m_host, m_store.get(), m_player)));
    // The link may change only once the request is held at the fake, so that the task has already
    // started on the old one.
    QTRY_COMPARE(m_fake->heldCount(), 1);
    m_host->link = std::optional<QString>(link(QStringLiteral("/new.png")));
    m_fake->release();
    QVERIFY(fetch.wait());
    QVERIFY(!m_host->storedLink);
    QCOMPARE(m_host->playersPublished, 0);
}

// Five rows in view out of twenty give a window of rows 0 to 9, which with the info image makes
// eleven fetches. Every reply is held, so the number in flight can be read from the fake.
void TestArtworkTasks::prefetchFetchesTheWindowSixAtATime()
{
    Reply held = Reply::text(200, artsupport::encoded({100, 100}, "PNG"));
    held.hold = true;
    QList<PrefetchRowArt> rows;
    for (int i = 0; i < 20; ++i) {
        m_fake->route("GET", "/row/" + QByteArray::number(i), held);
        rows.append({{link(QStringLiteral("/row/%1").arg(i))}, false});
    }
    m_fake->route("GET", "/info.png", held);
    m_host->info = QStringLiteral("/info.png"); // relative: made absolute on the player
    auto channel = std::make_shared<PrefetchChannel>(m_store->memory());
    channel->setVisible(VisibleRows{0, 4});
    // The serial 1 given here is the same one passed to artworkPrefetch and answered by the host;
    // the end of the test shows that the task stops once the host's serial differs.
    channel->replaceRows(1, rows, std::nullopt);

    bluos::StopSource stop;
    ArtworkTaskTimings timings;
    timings.republishEvery = 10ms;
    artsupport::Running<bool> prefetch(
        done(artworkPrefetch(m_host, m_store.get(), channel, m_player, 1, stop.token(), timings)));
    QTRY_COMPARE(m_fake->heldCount(), 6);
    // Reaching six is not enough to prove a limit, so time is allowed for a seventh request to
    // show up before counting again.
    artsupport::spin(100);
    QCOMPARE(m_fake->heldCount(), 6);
    QList<QByteArray> order;
    for (const auto &request : m_fake->requests())
        order.append(request.path);
    // The info image goes first, then the rows from the top of the view; rows 5 to 9 wait for a
    // free place.
    QCOMPARE(order, (QList<QByteArray>{"/info.png", "/row/0", "/row/1", "/row/2", "/row/3", "/row/4"}));

    // Released in rounds: the window (rows 0 to 9 and the info image) is fetched, nothing beyond.
    for (int round = 0; round < 4; ++round) {
        // The routes go on holding, so requests started after a release need another one. Eleven
        // fetches at six a time take at least two rounds; the further rounds would bring to light
        // any request beyond the window.
        m_fake->release();
        artsupport::spin(150);
    }
    QCOMPARE(m_fake->requests().size(), 11);
    QCOMPARE(m_fake->requests("/row/10").size(), 0);
    QVERIFY(m_host->screensPublished >= 1);
    QVERIFY(m_store->memoryPeek(link(QStringLiteral("/row/9")), artEdgeThumb));
    // With the whole window fetched the task does not finish but waits for the channel's next
    // change.
    QVERIFY(!prefetch.done());

    // Another screen is shown: the task ends at the next change.
    m_host->serial = 2;
    channel->setVisible(VisibleRows{5, 9});
    QVERIFY(prefetch.wait());
}

// No view is set at first, so the window starts from the top and takes in all five rows, the
// failing one included.
void TestArtworkTasks::prefetchDoesNotAskAFailedKeyAgain()
{
    QList<PrefetchRowArt> rows;
    for (int i = 0; i < 4; ++i) {
        m_fake->route("GET", "/row/" + QByteArray::number(i), Reply::text(200, artsupport::encoded({20, 20}, "PNG")));
        rows.append({{link(QStringLiteral("/row/%1").arg(i))}, false});
    }
    rows.append({{link(QStringLiteral("/row/missing"))}, false}); // 404: no block in the store
    auto channel = std::make_shared<PrefetchChannel>(m_store->memory());
    channel->replaceRows(1, rows, std::nullopt);
    bluos::StopSource stop;
    artsupport::Running<bool> prefetch(
        done(artworkPrefetch(m_host, m_store.get(), channel, m_player, 1, stop.token())));
    QTRY_COMPARE(m_fake->requests().size(), 5);
    channel->setVisible(VisibleRows{0, 0}); // scrolled away: row 4 leaves the window
    // Gives the task time to act on the narrow window, rows 0 and 1, before it changes again.
    // Without the pause it might see only the last view, and row 4 would not have left the window
    // from its point of view.
    artsupport::spin(50);
    channel->setVisible(VisibleRows{3, 4}); // and back
    artsupport::spin(150);
    // Row 4 is in the window again and still has no cover, yet it is not requested a second time;
    // the other rows are served from memory, so the total stays at five.
    QCOMPARE(m_fake->requests("/row/missing").size(), 1);
    QCOMPARE(m_fake->requests().size(), 5);
    stop.stop();
    QVERIFY(prefetch.wait());
}

void TestArtworkTasks::prefetchEndsWhenTheChannelCloses()
{
    Reply held = Reply::text(200, artsupport::encoded({10, 10}, "PNG"));
    held.hold = true;
    m_fake->route("GET", "/row/0", held);
    auto channel = std::make_shared<PrefetchChannel>(m_store->memory());
    channel->replaceRows(1, {PrefetchRowArt{{link(QStringLiteral("/row/0"))}, false}}, std::nullopt);
    artsupport::Running<bool> prefetch(done(artworkPrefetch(m_host, m_store.get(), channel, m_player, 1, {})));
    QTRY_COMPARE(m_fake->heldCount(), 1);
    // The held reply is not released and the test keeps no stop source, so closing the channel is
    // the only signal that can end the task; it has to give up its running fetch to finish within
    // the wait.
    channel->close(); // while its fetch still runs
    QVERIFY(prefetch.wait(3000));
}

// The test class is declared in this source file, so the moc output has to be included after it;
// without that the class would lack its meta-object code and not link.
QTEST_MAIN(TestArtworkTasks)
#include "tst_artwork_tasks.moc"
