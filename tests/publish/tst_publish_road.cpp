// The whole road into the window: a fake player on loopback answers the core's polls, the
// core calls the publishers, and the window object shows the player, its play position and
// its buttons, with one post per change.
#include "coreloop/harness.h"

#include "corvale/publish/core_publisher.h"
#include "corvale/window/app_window.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using namespace coretest;

class TestPublishRoad : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void statusReachesTheWindow()
    {
        QObject coreContext;
        corvale::AppWindow window;
        QAbstractItemModelTester tester(&window.nowPlayingRows());
        QSignalSpy resets(&window.nowPlayingRows(), &QAbstractItemModel::modelReset);
        auto publisher = std::make_shared<corvale::CorePublisher>(&window);
        corvale::RootOptions options;
        options.coreContext = &coreContext;
        options.publisher = publisher;
        options.timings = fastTimings();
        const corvale::AppContextPtr context = corvale::buildContext(options);
        publisher->attach(context);
        context->knownPlayersLoaded = true;
        corvale::commandLoop(context);
        corvale::nowPlayingTicker(context);

        Fake fake;
        const QByteArray love = "<actions><action name=\"love\" url=\"/love\" state=\"1\"/>"
                                "<action name=\"skip\" url=\"/skip\"/></actions>";
        fake.player.setStatus(statusXml(QStringLiteral("a"), QStringLiteral("pause"), QStringLiteral("1"),
                                        QStringLiteral("<secs>75</secs><totlen>200</totlen><canSeek>1</canSeek>")
                                            + QString::fromUtf8(love)),
                              "a");
        corvale::adoptPlayer(context, fake.address());
        QTRY_COMPARE(window.playerRows().count(), 1);
        QTRY_COMPARE(window.playerRows().at(0).name, QStringLiteral("Kitchen"));
        QTRY_COMPARE(window.positionText(), QStringLiteral("1:15"));
        QCOMPARE(window.lengthText(), QStringLiteral("3:20"));
        QVERIFY(window.canSeek());
        QCOMPARE(window.nowPlayingRows().count(), 1);
        QCOMPARE(window.nowPlayingRows().at(0).label, QStringLiteral("Love"));
        QCOMPARE(window.selectedPlayer(), 0);
        QVERIFY(window.playerRows().at(0).freshStatus);

        // Paused: the ticker runs every 50 ms and posts nothing while nothing changes.
        const quint64 posts = publisher->poster().posts();
        QTest::qWait(300);
        QCOMPARE(publisher->poster().posts(), posts);

        // The player starts playing and moves on: the buttons stay as they were.
        const int revision = window.nowPlayingRows().revision();
        QTRY_COMPARE(fake.player.heldStatusCount(), 1);
        fake.player.setStatus(statusXml(QStringLiteral("b"), QStringLiteral("play"), QStringLiteral("1"),
                                        QStringLiteral("<secs>75</secs><totlen>200</totlen><canSeek>1</canSeek>")
                                            + QString::fromUtf8(love)),
                              "b");
        QTRY_VERIFY_WITH_TIMEOUT(window.playerRows().at(0).playing, 5000);
        // The fake repeats its document at each long-poll end, so the next answer moves it on.
        QTRY_COMPARE(fake.player.heldStatusCount(), 1);
        fake.player.setStatus(statusXml(QStringLiteral("c"), QStringLiteral("play"), QStringLiteral("1"),
                                        QStringLiteral("<secs>90</secs><totlen>200</totlen><canSeek>1</canSeek>")
                                            + QString::fromUtf8(love)),
                              "c");
        QTRY_VERIFY_WITH_TIMEOUT(window.positionSecs() >= 90, 5000);
        QCOMPARE(window.positionText().left(3), QStringLiteral("1:3"));
        QVERIFY(window.playerRows().at(0).playing);
        QCOMPARE(window.nowPlayingRows().revision(), revision);
        QCOMPARE(resets.count(), 0);

        corvale::shutdownCore(*context);
        QTest::qWait(100);
    }
};

QTEST_GUILESS_MAIN(TestPublishRoad)
#include "tst_publish_road.moc"
