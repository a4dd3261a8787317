// The cover's road into the window: the fake player on loopback names an image in its status,
// the core's poll sees it, the store fetches it from the player and the window's now-playing
// cover becomes an image://art URL of that picture.
#include "art_support.h"
#include "coreloop/harness.h"

#include "corvale/artwork/artwork_pictures.h"
#include "corvale/artwork/artwork_wiring.h"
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

} // namespace

class TestArtworkWiring : public QObject
{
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
        const auto art = std::make_shared<corvale::ArtworkWiring>(&window, pictures, storeOptions, taskTimings);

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
        fake.player.route("GET", "/art/green.png", fakeplayer::Reply::text(200, green).header("Content-Type", "image/png"));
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
        fake.player.setStatus(coverStatus(QStringLiteral("b"), QStringLiteral("pause"), QStringLiteral("/art/green.png")),
                              "b");
        QTRY_VERIFY_WITH_TIMEOUT(samePixels(pictureOf(*pictures, window.nowPlayingArt()), green), 5000);
        const QUrl second = window.nowPlayingArt();
        QVERIFY(second != first);
        QTRY_VERIFY_WITH_TIMEOUT(samePixels(pictureOf(*pictures, window.playerExtraRows().at(0).image), green), 5000);

        // A new status naming the same image: the same URL, no new picture.
        const qsizetype registered = pictures->count();
        QTRY_COMPARE(fake.player.heldStatusCount(), 1);
        fake.player.setStatus(coverStatus(QStringLiteral("c"), QStringLiteral("play"), QStringLiteral("/art/green.png")),
                              "c");
        QTRY_VERIFY_WITH_TIMEOUT(window.playerRows().at(0).playing, 5000);
        artsupport::spin(200);
        QCOMPARE(window.nowPlayingArt(), second);
        QCOMPARE(pictures->count(), registered);

        // Forgetting the player (shutdown retires it) takes its address off the list.
        corvale::shutdownCore(*context);
        QVERIFY(!art->hosts()->contains(QHostAddress::LocalHost));
        art->stop();
        QTest::qWait(100);
    }
};

QTEST_GUILESS_MAIN(TestArtworkWiring)
#include "tst_artwork_wiring.moc"
