// The cover's road into the window: the fake player on loopback names an image in its status,
// the core's poll sees it, the store fetches it from the player and the window's now-playing
// cover becomes an image://art URL of that picture. The queue's thumbnails and the browse
// prefetch go the same road.
#include "art_support.h"
#include "coreloop/harness.h"

#include "corvale/artwork/artwork_pictures.h"
#include "corvale/artwork/artwork_wiring.h"
#include "corvale/artwork/prefetch_view.h"
#include "corvale/core/player_table.h"
#include "corvale/publish/core_publisher.h"
#include "corvale/window/app_window.h"

#include <QTest>

using namespace coretest;
using namespace std::chrono_literals;

namespace {

QImage pictureOf(corvale::ArtworkPictures &pictures, const QUrl &url)
{
    if (url.scheme() != QStringLiteral("image") || url.host() != corvale::ArtworkPictures::providerId())
        return {};
    return pictures.picture(url.path().mid(1)).value_or(QImage());
}

bool samePixels(const QImage &shown, const QByteArray &png)
{
    const QImage want = QImage::fromData(png).convertToFormat(QImage::Format_RGBA8888);
    return !shown.isNull() && shown.convertToFormat(QImage::Format_RGBA8888) == want;
}

QByteArray coverStatus(const QString &etag, const QString &state, const QString &image)
{
    return statusXml(etag, state, QStringLiteral("1"), QStringLiteral("<image>%1</image>").arg(image));
}

// The core with the artwork wiring, on this thread, as the program builds it.
struct Wired {
    QObject coreContext;
    corvale::AppWindow window;
    std::shared_ptr<corvale::ArtworkPictures> pictures = std::make_shared<corvale::ArtworkPictures>();
    std::shared_ptr<corvale::ArtworkWiring> art;
    std::shared_ptr<corvale::CorePublisher> publisher;
    corvale::AppContextPtr context;

    Wired()
    {
        corvale::ArtworkStoreOptions storeOptions;
        storeOptions.requestTimeout = 3000ms;
        storeOptions.connectTimeout = 2000ms;
        corvale::ArtworkTaskTimings taskTimings;
        taskTimings.settle = 10ms;
        taskTimings.republishEvery = 20ms;
        taskTimings.queueRepublishEvery = 20ms;
        art = std::make_shared<corvale::ArtworkWiring>(pictures, storeOptions, taskTimings);
        corvale::CorePublisher::Hooks hooks;
        art->installPublisherHooks(hooks);
        publisher = std::make_shared<corvale::CorePublisher>(&window, hooks);
        corvale::RootOptions options;
        options.coreContext = &coreContext;
        options.publisher = publisher;
        options.timings = fastTimings();
        art->installCoreHooks(options.hooks);
        art->start();
        context = corvale::buildContext(options);
        publisher->attach(context);
        art->attach(context);
        context->knownPlayersLoaded = true;
        corvale::commandLoop(context);
    }
    ~Wired()
    {
        corvale::shutdownCore(*context);
        art->stop();
        QTest::qWait(100);
    }
    corvale::PlayerRecord &record(const corvale::PlayerAddress &player)
    {
        return *corvale::findPlayer(*context, player);
    }
};

bool showsPicture(Wired &w, int row, const QByteArray &png)
{
    return w.window.queueRows().count() > row
        && samePixels(pictureOf(*w.pictures, w.window.queueRows().at(row).thumbnail), png);
}

bluos::QueueSong song(quint32 id, const std::optional<QString> &image)
{
    bluos::QueueSong s;
    s.id = id;
    s.title = QStringLiteral("Song %1").arg(id);
    s.image = image;
    return s;
}

} // namespace

class TestArtworkWiring : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void coverReachesTheWindow()
    {
        QObject coreContext;
        corvale::AppWindow window;
        const auto pictures = std::make_shared<corvale::ArtworkPictures>();
        corvale::ArtworkStoreOptions storeOptions;
        storeOptions.requestTimeout = 3000ms;
        storeOptions.connectTimeout = 2000ms;
        corvale::ArtworkTaskTimings taskTimings;
        taskTimings.settle = 10ms;
        const auto art = std::make_shared<corvale::ArtworkWiring>(pictures, storeOptions, taskTimings);

        corvale::CorePublisher::Hooks hooks;
        art->installPublisherHooks(hooks);
        auto publisher = std::make_shared<corvale::CorePublisher>(&window, hooks);
        corvale::RootOptions options;
        options.coreContext = &coreContext;
        options.publisher = publisher;
        options.timings = fastTimings();
        art->installCoreHooks(options.hooks);
        art->start();
        const corvale::AppContextPtr context = corvale::buildContext(options);
        publisher->attach(context);
        context->knownPlayersLoaded = true;
        corvale::commandLoop(context);

        Fake fake;
        const QByteArray red = artsupport::encoded(QSize(40, 30), "PNG", QColor(200, 30, 30));
        const QByteArray green = artsupport::encoded(QSize(24, 24), "PNG", QColor(30, 200, 30));
        fake.player.route("GET", "/art/red.png", fakeplayer::Reply::text(200, red).header("Content-Type", "image/png"));
        fake.player.route("GET", "/art/green.png",
                          fakeplayer::Reply::text(200, green).header("Content-Type", "image/png"));
        fake.player.setStatus(coverStatus(QStringLiteral("a"), QStringLiteral("pause"), QStringLiteral("/art/red.png")),
                              "a");

        QVERIFY(!art->hosts()->contains(QHostAddress::LocalHost));
        corvale::adoptPlayer(context, fake.address());
        QVERIFY(art->hosts()->contains(QHostAddress::LocalHost));

        // The chosen player's cover, its backdrop and the player card's small cover.
        QTRY_VERIFY_WITH_TIMEOUT(samePixels(pictureOf(*pictures, window.nowPlayingArt()), red), 5000);
        const QUrl first = window.nowPlayingArt();
        QVERIFY(!pictureOf(*pictures, window.nowPlayingThumb()).isNull());
        QVERIFY(window.hasArtTint());
        QTRY_VERIFY_WITH_TIMEOUT(window.playerExtraRows().count() == 1
                                     && samePixels(pictureOf(*pictures, window.playerExtraRows().at(0).image), red),
                                 5000);
        QCOMPARE(art->cardArt(fake.address())->link,
                 std::optional<QString>(fake.player.baseUrl() + QStringLiteral("/art/red.png")));

        // Another image: the cover is replaced.
        QTRY_COMPARE(fake.player.heldStatusCount(), 1);
        fake.player.setStatus(
            coverStatus(QStringLiteral("b"), QStringLiteral("pause"), QStringLiteral("/art/green.png")), "b");
        QTRY_VERIFY_WITH_TIMEOUT(samePixels(pictureOf(*pictures, window.nowPlayingArt()), green), 5000);
        const QUrl second = window.nowPlayingArt();
        QVERIFY(second != first);
        QTRY_VERIFY_WITH_TIMEOUT(samePixels(pictureOf(*pictures, window.playerExtraRows().at(0).image), green), 5000);

        // A new status naming the same image: the same URLs, nothing asked of the player again.
        const QUrl thumb = window.nowPlayingThumb();
        const QUrl card = window.playerExtraRows().at(0).image;
        const qsizetype asked = fake.player.requests("/art/green.png").size();
        QTRY_COMPARE(fake.player.heldStatusCount(), 1);
        fake.player.setStatus(
            coverStatus(QStringLiteral("c"), QStringLiteral("play"), QStringLiteral("/art/green.png")), "c");
        QTRY_VERIFY_WITH_TIMEOUT(window.playerRows().at(0).playing, 5000);
        artsupport::spin(200);
        QCOMPARE(window.nowPlayingArt(), second);
        QCOMPARE(window.nowPlayingThumb(), thumb);
        QCOMPARE(window.playerExtraRows().at(0).image, card);
        QCOMPARE(fake.player.requests("/art/green.png").size(), asked);

        // The first cover coming back: its picture and its backdrop from before, not new ones
        // (a new backdrop each time a cover showed again was kept until the budget ran out).
        const qsizetype askedRed = fake.player.requests("/art/red.png").size();
        QTRY_COMPARE(fake.player.heldStatusCount(), 1);
        fake.player.setStatus(coverStatus(QStringLiteral("d"), QStringLiteral("play"), QStringLiteral("/art/red.png")),
                              "d");
        QTRY_VERIFY_WITH_TIMEOUT(window.nowPlayingArt() == first, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(window.nowPlayingThumb() != thumb && !window.nowPlayingThumb().isEmpty(), 5000);
        const QUrl redThumb = window.nowPlayingThumb();
        QTRY_COMPARE(fake.player.heldStatusCount(), 1);
        fake.player.setStatus(
            coverStatus(QStringLiteral("e"), QStringLiteral("play"), QStringLiteral("/art/green.png")), "e");
        QTRY_VERIFY_WITH_TIMEOUT(window.nowPlayingArt() == second, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(window.nowPlayingThumb(), thumb, 5000);
        QTRY_COMPARE(fake.player.heldStatusCount(), 1);
        fake.player.setStatus(coverStatus(QStringLiteral("f"), QStringLiteral("play"), QStringLiteral("/art/red.png")),
                              "f");
        QTRY_VERIFY_WITH_TIMEOUT(window.nowPlayingArt() == first, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(window.nowPlayingThumb(), redThumb, 5000);
        QCOMPARE(fake.player.requests("/art/red.png").size(), askedRed);

        // Forgetting the player (shutdown retires it) takes its address off the list.
        corvale::shutdownCore(*context);
        QVERIFY(!art->hosts()->contains(QHostAddress::LocalHost));
        art->stop();
        QTest::qWait(100);
    }

    void queueThumbnailsReachTheRows()
    {
        // The player outlives the core, which stops its polls first.
        Fake fake;
        Wired w;
        const QByteArray red = artsupport::encoded(QSize(40, 40), "PNG", QColor(200, 30, 30));
        const QByteArray blue = artsupport::encoded(QSize(30, 30), "PNG", QColor(30, 30, 200));
        fake.player.route("GET", "/art/q1.png", fakeplayer::Reply::text(200, red).header("Content-Type", "image/png"));
        fake.player.route("GET", "/art/q2.png", fakeplayer::Reply::text(200, blue).header("Content-Type", "image/png"));
        corvale::adoptPlayer(w.context, fake.address());
        QVERIFY(corvale::isSelected(*w.context, fake.address()));

        // A stored queue whose rows share a cover, and one row without any.
        bluos::Queue queue;
        queue.id = 3;
        queue.length = 4;
        queue.song = {song(0, QStringLiteral("/art/q1.png")), song(1, QStringLiteral("/art/q2.png")),
                      song(2, QStringLiteral("/art/q1.png")), song(3, std::nullopt)};
        w.record(fake.address()).cachedQueue = queue;
        w.publisher->publishQueue(*w.context);
        QTRY_COMPARE(w.window.queueRows().count(), 4);
        QVERIFY(w.window.queueRows().at(0).thumbnail.isEmpty());

        // As the queue reader does once a queue is stored.
        w.context->hooks.queueThumbnails(w.context, fake.address(), std::nullopt);
        QTRY_VERIFY_WITH_TIMEOUT(showsPicture(w, 0, red) && showsPicture(w, 1, blue) && showsPicture(w, 2, red), 5000);
        QVERIFY(w.window.queueRows().at(3).thumbnail.isEmpty());
        // One request per distinct cover.
        QCOMPARE(fake.player.requests("/art/q1.png").size(), 1);
        QCOMPARE(fake.player.requests("/art/q2.png").size(), 1);

        // The covers are in: publishing again posts nothing new, and asks for nothing.
        artsupport::spin(50);
        const quint64 posts = w.publisher->poster().posts();
        w.publisher->publishQueue(*w.context);
        artsupport::spin(50);
        QCOMPARE(w.publisher->poster().posts(), posts);
        QCOMPARE(fake.player.requests("/art/q1.png").size(), 1);
    }

    void freshQueueStopsEarlierThumbnails()
    {
        // The player outlives the core, which stops its polls first.
        Fake fake;
        Wired w;
        const QByteArray red = artsupport::encoded(QSize(20, 20), "PNG", QColor(200, 30, 30));
        // The first queue's cover never finishes arriving.
        fakeplayer::Reply held = fakeplayer::Reply::text(200, red).header("Content-Type", "image/png");
        held.hold = true;
        fake.player.route("GET", "/art/slow.png", held);
        fake.player.route("GET", "/art/new.png", fakeplayer::Reply::text(200, red).header("Content-Type", "image/png"));
        corvale::adoptPlayer(w.context, fake.address());
        bluos::Queue queue;
        queue.length = 1;
        queue.song = {song(0, QStringLiteral("/art/slow.png"))};
        w.record(fake.address()).cachedQueue = queue;
        w.context->hooks.queueThumbnails(w.context, fake.address(), std::nullopt);
        QTRY_COMPARE(fake.player.requests("/art/slow.png").size(), 1);
        QCOMPARE(fake.player.heldOpenCount(), 1);

        queue.song = {song(0, QStringLiteral("/art/new.png"))};
        w.record(fake.address()).cachedQueue = queue;
        w.context->hooks.queueThumbnails(w.context, fake.address(), std::nullopt);
        QTRY_VERIFY_WITH_TIMEOUT(w.art->store()->memory()->hasAny(
                                     {fake.player.baseUrl() + QStringLiteral("/art/new.png")}, corvale::artEdgeThumb),
                                 5000);
        // The held fetch was aborted with its task, well before its own 3 s limit: nothing of the
        // first queue is left running.
        QTRY_COMPARE_WITH_TIMEOUT(fake.player.heldOpenCount(), 0, 1500);
        QVERIFY(!w.art->store()->memory()->hasAny({fake.player.baseUrl() + QStringLiteral("/art/slow.png")},
                                                  corvale::artEdgeThumb));
    }

    // Another player chosen: the task stops at its next fetch, and does not republish the queue
    // (which now belongs to the other player).
    void anotherPlayerStopsThumbnails()
    {
        Fake fake;
        Wired w;
        const QByteArray red = artsupport::encoded(QSize(20, 20), "PNG", QColor(200, 30, 30));
        fakeplayer::Reply held = fakeplayer::Reply::text(200, red).header("Content-Type", "image/png");
        held.hold = true;
        fake.player.route("GET", "/art/a.png", held);
        fake.player.route("GET", "/art/b.png", held);
        corvale::adoptPlayer(w.context, fake.address());
        bluos::Queue queue;
        queue.length = 2;
        queue.song = {song(0, QStringLiteral("/art/a.png")), song(1, QStringLiteral("/art/b.png"))};
        w.record(fake.address()).cachedQueue = queue;
        w.publisher->publishQueue(*w.context);
        w.context->hooks.queueThumbnails(w.context, fake.address(), std::nullopt);
        QTRY_COMPARE(fake.player.heldCount(), 2);
        QTRY_COMPARE(w.window.queueTitle(), QStringLiteral("Queue · 2 tracks"));

        w.context->selected = *corvale::parsePlayerAddress(u"127.0.0.1:9");
        fake.player.route("GET", "/art/a.png", fakeplayer::Reply::text(200, red).header("Content-Type", "image/png"));
        fake.player.release();
        // The first cover to arrive wakes the task, which stops there.
        QTRY_VERIFY_WITH_TIMEOUT(
            w.art->store()->memory()->hasAny({fake.player.baseUrl() + QStringLiteral("/art/a.png"),
                                              fake.player.baseUrl() + QStringLiteral("/art/b.png")},
                                             corvale::artEdgeThumb),
            5000);
        artsupport::spin(50);
        QCOMPARE(w.window.queueTitle(), QStringLiteral("Queue · 2 tracks"));
    }

    // Beyond three running tasks the oldest that has started gives way; the covers it had not
    // fetched are taken over by a task that runs out of work of its own.
    void oldestThumbnailTaskGivesWay()
    {
        // The player outlives the core, which stops its polls first.
        Fake fake;
        Wired w;
        const QByteArray red = artsupport::encoded(QSize(20, 20), "PNG", QColor(200, 30, 30));
        auto cover = [&](bool hold) {
            fakeplayer::Reply reply = fakeplayer::Reply::text(200, red).header("Content-Type", "image/png");
            reply.hold = hold;
            return reply;
        };
        bluos::Queue queue;
        queue.length = 4;
        for (quint32 i = 0; i < 4; ++i) {
            fake.player.route("GET", QByteArray("/art/c") + QByteArray::number(i) + ".png", cover(true));
            queue.song.append(song(i, QStringLiteral("/art/c%1.png").arg(i)));
        }
        corvale::adoptPlayer(w.context, fake.address());
        w.record(fake.address()).cachedQueue = queue;
        w.context->hooks.queueThumbnails(w.context, fake.address(), std::nullopt);
        QTRY_COMPARE(fake.player.heldCount(), 4);
        // Pages appended meanwhile: three more tasks for the last row.
        for (int i = 0; i < 3; ++i)
            w.context->hooks.queueThumbnails(w.context, fake.address(), 3);
        // The first task gave way: its own fetches were dropped, the cover it shared handed on.
        QTRY_COMPARE(fake.player.heldOpenCount(), 1);

        for (int i = 0; i < 4; ++i)
            fake.player.route("GET", QByteArray("/art/c") + QByteArray::number(i) + ".png", cover(false));
        fake.player.release();
        for (int i = 0; i < 4; ++i)
            QTRY_VERIFY2_WITH_TIMEOUT(
                w.art->store()->memory()->hasAny({fake.player.baseUrl() + QStringLiteral("/art/c%1.png").arg(i)},
                                                 corvale::artEdgeThumb),
                qPrintable(QString::number(i)), 5000);
    }

    void prefetchFollowsTheShownScreen()
    {
        // The player outlives the core, which stops its polls first.
        Fake fake;
        Wired w;
        const QByteArray red = artsupport::encoded(QSize(20, 20), "PNG", QColor(200, 30, 30));
        for (int i = 0; i < 3; ++i)
            fake.player.route("GET", QByteArray("/art/row") + QByteArray::number(i) + ".png",
                              fakeplayer::Reply::text(200, red).header("Content-Type", "image/png"));
        corvale::adoptPlayer(w.context, fake.address());
        const std::shared_ptr<corvale::PrefetchChannel> channel = w.art->prefetchChannel();
        QVERIFY(channel);
        // There before the store, for the browse publisher made before the core starts.
        QVERIFY(corvale::ArtworkWiring(w.pictures).prefetchChannel());

        // The fourth screen opened, a list of three covered rows, shown by the browse publisher
        // (which keeps the prefetch rows); then the core asks for the prefetch.
        bluos::ScreenSection section;
        for (int i = 0; i < 3; ++i) {
            bluos::ScreenItem item;
            item.title = QStringLiteral("Row %1").arg(i);
            item.image = QStringLiteral("/art/row%1.png").arg(i);
            section.items.append(item);
        }
        corvale::ShownScreen shown;
        shown.screen.title = QStringLiteral("Albums");
        shown.screen.sections.append(section);
        w.context->state.screensPlayer = fake.address();
        w.context->state.screensOpened = 3;
        w.context->state.pushScreen(shown);
        QCOMPARE(w.context->state.shownScreenIdentity(), quint64(4));
        w.publisher->publishScreen(*w.context);
        // Links as the browse rows carry them: made absolute on the player.
        QList<corvale::PrefetchRowArt> rows;
        for (int i = 0; i < 3; ++i)
            rows.append({{fake.player.baseUrl() + QStringLiteral("/art/row%1.png").arg(i)}, false});
        QCOMPARE(channel->value().serial, quint64(4));
        QCOMPARE(channel->value().rows.size(), 3);
        channel->setVisible(corvale::VisibleRows{10, 19});
        w.context->hooks.restartPrefetch(w.context, fake.address());
        QCOMPARE(w.art->prefetchSerial(), std::optional<quint64>(4));
        // A task for another screen starts with the rows in view at the top.
        QCOMPARE(channel->value().visible, std::optional(corvale::VisibleRows{0, 9}));
        QTRY_VERIFY_WITH_TIMEOUT(w.art->store()->memory()->hasAny({rows.at(2).links.first()}, corvale::artEdgeThumb),
                                 5000);
        for (const auto &row : rows)
            QVERIFY(w.art->store()->memory()->hasAny(row.links, corvale::artEdgeThumb));
        // The prefetch republishes the screen, and the rows show their covers.
        QTRY_VERIFY_WITH_TIMEOUT(
            w.window.browseRows().rows().size() == 3 && !w.window.browseRows().rows().at(2).image.isEmpty(), 5000);
        // The view sees the store's memory: with every cover of the window cached, the same
        // rows again wake nothing.
        QVERIFY(!channel->replaceRows(4, rows, std::nullopt));

        // The same player and screen: the running task is kept (the rows in view stay).
        channel->setVisible(corvale::VisibleRows{1, 2});
        w.context->hooks.restartPrefetch(w.context, fake.address());
        QCOMPARE(channel->value().visible, std::optional(corvale::VisibleRows{1, 2}));
        QCOMPARE(w.art->prefetchSerial(), std::optional<quint64>(4));

        // Another screen shown: the old task ends by itself, a restart follows the new one.
        w.context->state.pushScreen(shown);
        w.context->hooks.restartPrefetch(w.context, fake.address());
        QCOMPARE(w.art->prefetchSerial(), std::optional<quint64>(5));
        QCOMPARE(channel->value().visible, std::optional(corvale::VisibleRows{0, 1}));
        w.context->hooks.stopPrefetch();
        QCOMPARE(w.art->prefetchSerial(), std::nullopt);
        QCOMPARE(fake.player.requests("/art/row0.png").size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestArtworkWiring)
#include "tst_artwork_wiring.moc"
