// The "art" image provider against real QML: registered pictures load under their URLs, in
// Qt Quick's Image and in the program's artwork item.
#include "corvale/artwork/artwork_pictures.h"
#include "ui/artwork_provider.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QRegularExpression>
#include <QTest>

using namespace corvale;

// Publishes pictures in an ArtworkPictures store and checks that the URLs it returns lead back to
// them, first through QML items and then by asking the store directly. In the QML tests the test
// and the provider share one store, so a picture published after registration can be loaded at
// once. The remaining tests cover how long a picture stays: published ones give way to newer ones
// within a count and a byte budget, while held ones stay until their place changes.
class TestArtworkProvider : public QObject {
    Q_OBJECT

private slots:
    void urlsFollowPictures();
    void imageLoadsRegisteredPicture_data();
    void imageLoadsRegisteredPicture();
    void artworkItemLoadsRegisteredPicture();
    void oldPicturesAreDropped();
    void rowPicturesKeepWithinTheirBudget_data();
    void rowPicturesKeepWithinTheirBudget();
    void heldPicturesStayWhileRowsComeAndGo();

private:
    // Builds an object from QML text and hands it to the caller, who owns it. On bad QML it prints
    // the errors and returns null, so callers check the result before use. They also declare the
    // engine first, so that the object is destroyed before it.
    std::unique_ptr<QObject> create(QQmlEngine &engine, const QByteArray &qml)
    {
        QQmlComponent component(&engine);
        component.setData(qml, QUrl(QStringLiteral("qrc:/test.qml")));
        std::unique_ptr<QObject> object(component.create());
        if (!object)
            qWarning() << component.errors();
        return object;
    }
};

// Each call makes a new image, so two calls with equal arguments give equal pixels but separate
// pictures, which urlsFollowPictures relies on.
static QImage picture(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGBA8888);
    image.fill(colour);
    return image;
}

void TestArtworkProvider::urlsFollowPictures()
{
    ArtworkPictures pictures;
    const QImage red = picture({4, 4}, Qt::red);
    const QUrl url = pictures.publish(red);
    QCOMPARE(url.scheme(), QStringLiteral("image"));
    QCOMPARE(url.host(), QStringLiteral("art"));
    QCOMPARE(pictures.publish(QImage(red)), url); // the same pixels, shared
    // QImage shares its pixels until one copy is written to. This write gives changed its own data
    // and leaves red as it was, so a new URL is due.
    QImage changed = red;
    changed.setPixelColor(0, 0, Qt::blue);
    QVERIFY(pictures.publish(changed) != url);
    QVERIFY(pictures.publish(picture({4, 4}, Qt::red)) != url); // a new picture, even if alike
    QVERIFY(pictures.publish(QImage()).isEmpty());
}

void TestArtworkProvider::imageLoadsRegisteredPicture_data()
{
    QTest::addColumn<QSize>("requested");
    QTest::addColumn<QSize>("shown");
    QTest::newRow("natural size") << QSize() << QSize(120, 60);
    // The shape is kept: 120 x 60 fitted into 60 x 60 is halved to 60 x 30.
    QTest::newRow("smaller on request") << QSize(60, 60) << QSize(60, 30);
    QTest::newRow("never larger") << QSize(500, 500) << QSize(120, 60);
}

void TestArtworkProvider::imageLoadsRegisteredPicture()
{
    QFETCH(QSize, requested);
    QFETCH(QSize, shown);
    auto pictures = std::make_shared<ArtworkPictures>();
    QQmlEngine engine;
    ui::registerArtworkProvider(engine, pictures);
    const QUrl url = pictures->publish(picture({120, 60}, QColor(10, 200, 30)));
    // The invalid QSize of the first row leaves sourceSize out of the QML altogether, so the
    // picture comes at its own size.
    const QByteArray size = requested.isValid() ? QByteArray("sourceSize.width: %1; sourceSize.height: %2")
                                                      .replace("%1", QByteArray::number(requested.width()))
                                                      .replace("%2", QByteArray::number(requested.height()))
                                                : QByteArray();
    auto image = create(engine, "import QtQuick\nImage { asynchronous: true; " + size + " }");
    QVERIFY(image);
    image->setProperty("source", url);
    // Loading is asynchronous, so the status is polled while events are processed; a plain
    // comparison could run before the picture arrives.
    QTRY_COMPARE(image->property("status").toInt(), 1); // Image.Ready
    QCOMPARE(QSize(image->property("implicitWidth").toInt(), image->property("implicitHeight").toInt()), shown);

    // The expected warning has to be announced before the source is set, and the test fails if it
    // never comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no such picture")));
    image->setProperty("source", QUrl(QStringLiteral("image://art/ffff0000")));
    QTRY_COMPARE(image->property("status").toInt(), 3); // Image.Error
}

void TestArtworkProvider::artworkItemLoadsRegisteredPicture()
{
    auto pictures = std::make_shared<ArtworkPictures>();
    QQmlEngine engine;
    // Lets the engine find the Corvale module among the program's resources; the import below
    // depends on it.
    engine.addImportPath(QStringLiteral("qrc:/"));
    ui::registerArtworkProvider(engine, pictures);
    auto item = create(engine, "import QtQuick\nimport Corvale\nArtworkPicture { width: 50; height: 50 }");
    QVERIFY(item);
    item->setProperty("source", pictures->publish(picture({90, 30}, Qt::yellow)));
    // The size reported is the picture's own, not the 50 x 50 of the item.
    QTRY_COMPARE(item->property("naturalSize").toSize(), QSize(90, 30));
}

void TestArtworkProvider::oldPicturesAreDropped()
{
    ArtworkPictures pictures(3);
    QList<QUrl> urls;
    for (int i = 0; i < 4; ++i)
        urls.append(pictures.publish(picture({2, 2}, QColor(i, 0, 0))));
    // The path of such a URL is a slash followed by the id, and mid(1) drops the slash. With room
    // for three, the fourth picture pushed out the first.
    QVERIFY(!pictures.picture(urls.at(0).path().mid(1)));
    for (int i = 1; i < 4; ++i)
        QVERIFY(pictures.picture(urls.at(i).path().mid(1)));
}

void TestArtworkProvider::rowPicturesKeepWithinTheirBudget_data()
{
    QTest::addColumn<qsizetype>("capacity");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<int>("kept"); // the newest this many of 10 pictures of 10 x 10 (400 bytes each)
    // Four pictures take 1600 bytes, far below the budget, so the count decides.
    QTest::newRow("by count") << qsizetype(4) << qint64(1 << 20) << 4;
    // Three pictures of 400 bytes fill the 1200 exactly, so reaching the budget is still within
    // it.
    QTest::newRow("by bytes") << qsizetype(100) << qint64(1200) << 3;
    QTest::newRow("bytes for less than one: the newest stays") << qsizetype(100) << qint64(100) << 1;
}

void TestArtworkProvider::rowPicturesKeepWithinTheirBudget()
{
    QFETCH(qsizetype, capacity);
    QFETCH(qint64, bytes);
    QFETCH(int, kept);
    ArtworkPictures pictures(capacity, bytes);
    QList<QUrl> urls;
    for (int i = 0; i < 10; ++i)
        urls.append(pictures.publish(picture({10, 10}, QColor(i, 0, 0))));
    // With kept = 3, only indexes 7, 8 and 9 may still be found.
    for (int i = 0; i < 10; ++i)
        QCOMPARE(pictures.picture(urls.at(i).path().mid(1)).has_value(), i >= 10 - kept);
}

// A place's picture is served however many row pictures come after it, until the place shows
// another; its URL is the one the same pixels have among the rows.
void TestArtworkProvider::heldPicturesStayWhileRowsComeAndGo()
{
    ArtworkPictures pictures(2);
    const QImage cover = picture({8, 8}, Qt::green);
    const QUrl held = pictures.hold(QStringLiteral("now-playing cover"), cover);
    const QString id = held.path().mid(1);
    QCOMPARE(pictures.publish(cover), held);
    // Five newer pictures in a store for two push the published cover out of the rows, so from
    // here only the hold keeps it.
    for (int i = 0; i < 5; ++i)
        pictures.publish(picture({8, 8}, QColor(i, 0, 0)));
    QVERIFY(pictures.picture(id).has_value());
    QCOMPARE(*pictures.picture(id), cover);

    // Another picture in the same place lets the first go; a null one empties the place.
    const QImage next = picture({8, 8}, Qt::blue);
    const QUrl nextUrl = pictures.hold(QStringLiteral("now-playing cover"), next);
    QVERIFY(nextUrl != held);
    // With its row entry long gone and its place taken, nothing keeps the cover any more.
    QVERIFY(!pictures.picture(id));
    // The store had dropped the cover, yet the same image gets its old URL back, now under another
    // place.
    QVERIFY(pictures.hold(QStringLiteral("card 127.0.0.1:11000"), cover) == held);
    QVERIFY(pictures.picture(id).has_value());
    QVERIFY(pictures.hold(QStringLiteral("now-playing cover"), QImage()).isEmpty());
    // This picture was held but never published, so emptying its only place removes it. The cover,
    // held by the card, is untouched.
    QVERIFY(!pictures.picture(nextUrl.path().mid(1)));
    QVERIFY(pictures.picture(id).has_value());
}

// Qt Quick items need a GUI application, which this macro sets up.
QTEST_MAIN(TestArtworkProvider)
#include "tst_artwork_provider.moc"
