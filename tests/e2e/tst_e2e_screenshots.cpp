// The real window with a playing fake player, in the dark and the light scheme, as PNG files in
// the build folder for a person to look at.
#include "e2e/harness.h"

#include <QDir>
#include <QQmlApplicationEngine>
#include <QTemporaryDir>
#include <QTest>

class TestEndToEndScreenshots : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_store;
    e2e::PlayingRun m_run;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_store.isValid());
        QString error;
        QVERIFY2(m_run.start(m_store.path(), QStringLiteral("Living Room"), &error), qPrintable(error));
    }

    void cleanupTestCase() { m_run.stop(); }

    void scheme_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("nowPlaying");
        QTest::newRow("dark") << true << QStringLiteral("e2e-playing-dark.png") << false;
        QTest::newRow("light") << false << QStringLiteral("e2e-playing-light.png") << false;
        QTest::newRow("now playing, dark") << true << QStringLiteral("e2e-nowplaying-dark.png") << true;
        QTest::newRow("now playing, light") << false << QStringLiteral("e2e-nowplaying-light.png") << true;
    }

    void scheme()
    {
        QFETCH(bool, dark);
        QFETCH(QString, file);
        QFETCH(bool, nowPlaying);
        // The page's own flag: the core does not open it on its command yet.
        m_run.harness->app().setNowPlayingOpen(nowPlaying);
        const QImage image = m_run.harness->shoot(dark, QDir(QStringLiteral(SCREENSHOT_DIR)).filePath(file));
        QVERIFY(!image.isNull());
        const QColor middle = image.pixelColor(image.width() / 2, image.height() / 2);
        QCOMPARE(middle.lightness() < 128, dark);
        QCOMPARE(m_run.harness->accessibleName(QStringLiteral("playPause")), QStringLiteral("Pause"));
        if (nowPlaying) {
            QQuickItem *title =
                e2e::Harness::find(m_run.harness->item(QStringLiteral("NowPlayingTree")), QStringLiteral("title"));
            QVERIFY(title && title->isVisible());
            QCOMPARE(title->property("text").toString(), QStringLiteral("So What"));
        }
    }
};

QTEST_MAIN(TestEndToEndScreenshots)
#include "tst_e2e_screenshots.moc"
