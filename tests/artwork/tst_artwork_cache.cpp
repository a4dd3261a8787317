// Decoding and shrinking covers, their tint and backdrop, the memory cache's limits and the
// disk cache's names, writes and pruning.
#include "art_support.h"
#include "corvale/artwork/artwork_image.h"
#include "corvale/artwork/artwork_memory.h"
#include "corvale/artwork/disk_cache.h"
#include "corvale/publish/fingerprint.h"
#include "store/log_capture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdlib>

using namespace corvale;

// Exercises the artwork code that needs no network: decodeArtwork, the tint and backdrop taken
// from a picture, ArtworkMemory, and the functions that name, write, read and prune cache files.
// Pictures are drawn and encoded in memory and disk tests use a temporary folder of their own, so
// no slot relies on what another left behind. Slots with a _data partner run once for each of its
// rows. The eviction tests name both what must go and what must stay, so they pin the order of
// eviction as well as the limits. Where a log line is part of the expected result, a LogCapture is
// made before the call and read after it.
class TestArtworkCache : public QObject {
    Q_OBJECT

private slots:
    void decodeSizes_data();
    void decodeSizes();
    void colourMapIsTheSameAtEverySize_data();
    void colourMapIsTheSameAtEverySize();
    void decodeRefuses_data();
    void decodeRefuses();
    void tint_data();
    void tint();
    void tintOfFewColoursKeepsTheOlder();
    void memoryEntryLimit();
    void memoryByteLimit();
    void memoryRecencyAndWindow();
    void backdrop();
    void fileNames();
    void writeReplacesAndReadRenews();
    void pruneByCount();
    void pruneByCountAtTheRealLimit();
    void pruneBySize();
    void pruneKeepsWhatWasReadLately();

private:
    // Makes a file of a chosen size and age for the prune tests. The content is no image, so those
    // tests rest on size and time alone. A failing QVERIFY returns only from this helper; the
    // calling test is marked failed but runs on.
    static void writeFile(const QString &path, qsizetype size, const QDateTime &written)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(size, 'a'));
        QVERIFY(file.flush()); // a later flush would renew the time again
        QVERIFY(file.setFileTime(written, QFileDevice::FileModificationTime));
    }
};

void TestArtworkCache::decodeSizes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<quint32>("edge");
    QTest::addColumn<QSize>("size");

    const QByteArray wide = artsupport::encoded({3000, 1500}, "JPEG");
    const QByteArray small = artsupport::encoded({64, 64}, "PNG");
    // The longer side becomes the edge and the other follows: 1500 * 720 / 3000 = 360.
    QTest::newRow("3000x1500 jpeg at 720") << wide << 720u << QSize(720, 360);
    QTest::newRow("3000x1500 jpeg at 80") << wide << 80u << QSize(80, 40);
    QTest::newRow("3000x1500 jpeg at 232") << wide << 232u << QSize(232, 116);
    // A picture smaller than the edge keeps its size; it is not enlarged.
    QTest::newRow("64x64 png at 720") << small << 720u << QSize(64, 64);
    QTest::newRow("64x64 png at 80") << small << 80u << QSize(64, 64);
    // In proportion the width would be 1 * 80 / 5000 = 0.016, which rounds to nothing, so a side
    // must stop at one pixel.
    QTest::newRow("1x5000 png at 80") << artsupport::encoded({1, 5000}, "PNG") << 80u << QSize(1, 80);
    // 333 * 80 / 1000 = 26.64, so cutting the fraction off would give 26 instead of 27.
    QTest::newRow("1000x333 webp at 80, rounded") << artsupport::encoded({1000, 333}, "WEBP") << 80u << QSize(80, 27);
    QTest::newRow("gif, first frame") << artsupport::gifBytes() << 80u << QSize(1, 1);
}

void TestArtworkCache::decodeSizes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(quint32, edge);
    QFETCH(QSize, size);
    const auto cover = decodeArtwork(bytes, edge);
    QVERIFY(cover);
    QCOMPARE(cover->size(), size);
    // Whatever format the file held, the result has this one pixel format.
    QCOMPARE(cover->format(), QImage::Format_RGBA8888);
}

// A PNG whose pixels index a colour map of two colours (1 bit a pixel) or four (8 bits): the
// picture's quadrants, left to right and top to bottom, take the colours in turn.
static QByteArray colourMapPng(QSize size, const QList<QRgb> &colours)
{
    // The new image starts with undefined pixels and the halves below are whole-number divisions,
    // so the size must be even on both sides for the quadrants to cover it. The sizes used here
    // are.
    QImage drawn(size, QImage::Format_RGB32);
    const int halfWidth = size.width() / 2;
    const int halfHeight = size.height() / 2;
    QPainter painter(&drawn);
    // quadrant % 2 gives the column and quadrant / 2 the row. With two colours, quadrants 0 and 2
    // take the first and 1 and 3 the second, so the picture is a left half and a right half.
    for (int quadrant = 0; quadrant < 4; ++quadrant)
        painter.fillRect(QRect((quadrant % 2) * halfWidth, (quadrant / 2) * halfHeight, halfWidth, halfHeight),
                         QColor(colours.at(quadrant % colours.size())));
    painter.end();
    // Each painted colour is itself an entry of the table passed here, so the conversion has an
    // exact match for every pixel.
    const QImage mapped =
        drawn.convertToFormat(colours.size() <= 2 ? QImage::Format_Mono : QImage::Format_Indexed8, colours);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    mapped.save(&buffer, "PNG");
    return bytes;
}

void TestArtworkCache::colourMapIsTheSameAtEverySize_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<QRgb>>("colours");
    const QList<QRgb> two{qRgb(200, 30, 30), qRgb(240, 230, 120)};
    const QList<QRgb> four{qRgb(200, 30, 30), qRgb(240, 230, 120), qRgb(20, 90, 200), qRgb(30, 160, 60)};
    QTest::newRow("1-bit colour map, 400 x 400") << colourMapPng({400, 400}, two) << two;
    QTest::newRow("1-bit colour map, 1000 x 600") << colourMapPng({1000, 600}, two) << two;
    QTest::newRow("8-bit colour map, 1000 x 1000") << colourMapPng({1000, 1000}, four) << four;
}

// A cover stored with a colour map shows its own colours in the large picture and in every
// smaller one alike.
void TestArtworkCache::colourMapIsTheSameAtEverySize()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<QRgb>, colours);
    {
        // The buffer works on bytes directly, so the braces end it before the same array goes to
        // decodeArtwork.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        // Read with Qt alone, to prove that the file really carries a colour map. A file stored in
        // plain colours would pass the checks below and prove nothing.
        const QImage stored = QImageReader(&buffer).read();
        QVERIFY2(stored.format() == QImage::Format_Mono || stored.format() == QImage::Format_Indexed8,
                 "the file reads without a colour map: this test shows nothing");
    }
    for (const quint32 edge : {artEdgeLarge, artEdgeMedium, artEdgeThumb}) {
        const auto cover = decodeArtwork(bytes, edge);
        QVERIFY(cover);
        QCOMPARE(cover->format(), QImage::Format_RGBA8888);
        QVERIFY(quint32(cover->width()) <= edge && quint32(cover->height()) <= edge);
        for (int quadrant = 0; quadrant < 4; ++quadrant) {
            // The centre of a quadrant lies far from the borders, where shrinking may mix
            // neighbouring colours. For a cover of 720 x 432, quadrant 3 is sampled at 180 + 360 =
            // 540 across and 108 + 216 = 324 down.
            const QPoint middle(cover->width() / 4 + (quadrant % 2) * cover->width() / 2,
                                cover->height() / 4 + (quadrant / 2) * cover->height() / 2);
            const QColor got = cover->pixelColor(middle);
            const QColor want(colours.at(quadrant % colours.size()));
            // The largest difference of the three channels counts, so a single channel that is 3
            // off fails even when the other two match.
            const int off = std::max({std::abs(got.red() - want.red()), std::abs(got.green() - want.green()),
                                      std::abs(got.blue() - want.blue())});
            QVERIFY2(off <= 2 && got.alpha() == 255,
                     qPrintable(QStringLiteral("at %1: quadrant %2 is %3, not %4")
                                    .arg(edge)
                                    .arg(quadrant)
                                    .arg(got.name(QColor::HexArgb), want.name())));
        }
    }
}

void TestArtworkCache::decodeRefuses_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("logged");
    QTest::newRow("html") << QByteArray("<html></html>") << "unrecognizable artwork:";
    QTest::newRow("empty") << QByteArray() << "unrecognizable artwork:";
    // The first eight bytes are a correct PNG signature, so this input looks like an image until
    // it is read further. The expected text is only the word that both of the other messages
    // share.
    QTest::newRow("png header, garbage") << QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(64, 'z') << "artwork";
    // One pixel over the limit on one side only. The picture is tiny in area, so the refusal must
    // come from the width.
    QTest::newRow("wider than 8192") << artsupport::encoded({8193, 1}, "PNG") << "undecodable artwork:";
}

void TestArtworkCache::decodeRefuses()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, logged);
    LogCapture log;
    QVERIFY(!decodeArtwork(bytes, 720));
    QVERIFY(log.finish().contains(logged));
}

void TestArtworkCache::tint_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("tinted");
    QTest::addColumn<QColor>("tint");
    // The tint is the colour scaled until its brightest channel is 190: here by 1.9, which turns
    // 100, 50, 20 into 190, 95, 38.
    QTest::newRow("brown") << QColor(100, 50, 20) << true << QColor(190, 95, 38);
    QTest::newRow("grey") << QColor(128, 128, 128) << false << QColor();
    QTest::newRow("black") << QColor(0, 0, 0) << false << QColor();
    QTest::newRow("white") << QColor(255, 255, 255) << false << QColor();
    // A pure red, so it is refused for its darkness and not for lack of colour.
    QTest::newRow("too dark") << QColor(39, 0, 0) << false << QColor();
    // Scaling also goes downwards: 190 / 250 = 0.76, and 240 * 0.76 = 182.4 becomes 182.
    QTest::newRow("pale but colourful") << QColor(250, 240, 200) << true << QColor(190, 182, 152);
}

void TestArtworkCache::tint()
{
    QFETCH(QColor, colour);
    QFETCH(bool, tinted);
    QFETCH(QColor, tint);
    QImage image(16, 16, QImage::Format_RGBA8888);
    image.fill(colour);
    const auto got = artworkTint(image);
    // Compared before the values, so that a missing tint fails here instead of passing by skipping
    // the check below.
    QCOMPARE(got.has_value(), tinted);
    if (got)
        QCOMPARE(QColor((*got)[0], (*got)[1], (*got)[2]), tint);
}

void TestArtworkCache::tintOfFewColoursKeepsTheOlder()
{
    ArtworkMemory memory;
    QImage brown(8, 8, QImage::Format_RGBA8888);
    brown.fill(QColor(100, 50, 20));
    memory.insert(QStringLiteral("l"), 720, brown);
    // 63 colourful pixels are too few.
    QImage mostlyGrey(8, 8, QImage::Format_RGBA8888);
    mostlyGrey.fill(QColor(128, 128, 128));
    // Fills the 8 x 8 picture row by row and leaves just the last pixel, at 7, 7, grey.
    for (int i = 0; i < 63; ++i)
        mostlyGrey.setPixelColor(i % 8, i / 8, QColor(20, 200, 60));
    memory.insert(QStringLiteral("l"), 80, mostlyGrey);
    // The tint is asked for by link without an edge, so the pictures at 720 and at 80 share one.
    // The second picture yields none and must not clear what the first one gave.
    const auto tint = memory.tint(QStringLiteral("l"));
    QVERIFY(tint);
    // 190 is the red of the brown picture's tint. The green one would have given 20 * 190 / 200 =
    // 19.
    QCOMPARE((*tint)[0], quint8(190));
    QVERIFY(!memory.tint(QStringLiteral("other")));
}

void TestArtworkCache::memoryEntryLimit()
{
    ArtworkMemory memory;
    QImage pixel(1, 1, QImage::Format_RGBA8888);
    pixel.fill(Qt::red);
    for (int i = 0; i < 2048; ++i)
        memory.insert(QString::number(i), 80, pixel);
    // Exactly 2048 entries fit. They are checked with peek because get would renew each one and
    // change which goes first.
    for (int i = 0; i < 2048; ++i)
        QVERIFY(memory.peek(QString::number(i), 80));
    QVERIFY(memory.get(QStringLiteral("0"), 80)); // now the most recent
    memory.insert(QStringLiteral("2048"), 80, pixel);
    QVERIFY(memory.peek(QStringLiteral("0"), 80));
    QVERIFY(!memory.peek(QStringLiteral("1"), 80)); // the least recently used went, and only it
    for (int i = 2; i <= 2048; ++i)
        QVERIFY(memory.peek(QString::number(i), 80));
}

void TestArtworkCache::memoryByteLimit()
{
    ArtworkMemory memory;
    // The byte limit is reached here with four entries, far below the entry limit, so only bytes
    // can cause an eviction.
    QImage big(2048, 2048, QImage::Format_RGBA8888); // 16 MiB of pixels
    big.fill(Qt::blue);
    for (int i = 0; i < 4; ++i)
        memory.insert(QString::number(i), 720, big);
    for (int i = 0; i < 4; ++i)
        QVERIFY(memory.peek(QString::number(i), 720)); // 64 MiB exactly: all kept
    // One pixel takes four bytes, which puts the total over 64 MiB. Dropping the oldest cover is
    // enough, so the other three must stay.
    memory.insert(QStringLiteral("4"), 720, QImage(1, 1, QImage::Format_RGBA8888));
    QVERIFY(!memory.peek(QStringLiteral("0"), 720));
    for (int i = 1; i <= 4; ++i)
        QVERIFY(memory.peek(QString::number(i), 720));
    // The same key again replaces, not adds: 48 MiB and 16 bytes are held, so a cover of 16 MiB
    // less 16 bytes (2046 x 2050 pixels) still fits without pushing the oldest out.
    memory.insert(QStringLiteral("4"), 720, QImage(2, 2, QImage::Format_RGBA8888));
    QCOMPARE(memory.peek(QStringLiteral("4"), 720)->width(), 2);
    // 2046 * 2050 is 4194300 pixels, four fewer than 2048 * 2048, hence 16 bytes less. The total
    // is then exactly 64 MiB. Had the replaced entry's four bytes still been counted, this insert
    // would have pushed out the oldest.
    QImage fitting(2046, 2050, QImage::Format_RGBA8888);
    fitting.fill(Qt::blue);
    memory.insert(QStringLiteral("5"), 720, fitting);
    QVERIFY(memory.peek(QStringLiteral("1"), 720));
    // A pixel more does push it out.
    memory.insert(QStringLiteral("6"), 720, QImage(1, 1, QImage::Format_RGBA8888));
    QVERIFY(!memory.peek(QStringLiteral("1"), 720));
    QVERIFY(memory.peek(QStringLiteral("2"), 720));
}

void TestArtworkCache::memoryRecencyAndWindow()
{
    ArtworkMemoryLimits limits;
    limits.entries = 3;
    ArtworkMemory memory(limits);
    QImage pixel(1, 1, QImage::Format_RGBA8888);
    memory.insert(QStringLiteral("a"), 80, pixel);
    memory.insert(QStringLiteral("b"), 80, pixel);
    memory.insert(QStringLiteral("c"), 80, pixel);
    QVERIFY(memory.peek(QStringLiteral("a"), 80)); // peeking does not keep it
    QVERIFY(memory.hasAny({QStringLiteral("x"), QStringLiteral("a")}, 80));
    // The edge is part of the key: the same link at another size is not a match.
    QVERIFY(!memory.hasAny({QStringLiteral("a")}, 232));
    const QList<QList<ArtworkKey>> rows{
        {{QStringLiteral("a"), 80}}, {{QStringLiteral("z"), 80}}, {{QStringLiteral("b"), 80}}};
    // Both ends of the range belong to the window: z stands in row 1 and is counted as a miss. Row
    // 2 lies outside, so b is neither counted nor renewed.
    QCOMPARE(memory.windowMisses(rows, {0, 1}, QStringLiteral("info")), 2); // z and the info image
    memory.insert(QStringLiteral("d"), 80, pixel); // b is now the oldest: the window touched a
    QVERIFY(memory.peek(QStringLiteral("a"), 80));
    QVERIFY(!memory.peek(QStringLiteral("b"), 80));
    QSet<ArtworkKey> fetched{{QStringLiteral("a"), 80}, {QStringLiteral("b"), 80}};
    // Takes out of the set the keys that memory no longer holds and returns them. Here b was
    // evicted by d, while a is still held and stays in the set.
    const auto gone = memory.takeEvictedKeys(fetched);
    QCOMPARE(gone, (QList<ArtworkKey>{{QStringLiteral("b"), 80}}));
    QCOMPARE(fetched, (QSet<ArtworkKey>{{QStringLiteral("a"), 80}}));
}

void TestArtworkCache::backdrop()
{
    QImage cover(300, 100, QImage::Format_RGBA8888);
    cover.fill(QColor(200, 40, 40));
    for (int y = 0; y < 100; ++y)
        for (int x = 150; x < 300; ++x)
            cover.setPixelColor(x, y, QColor(40, 40, 200));
    const QImage back = nowPlayingBackdrop(cover);
    // The backdrop is square although the cover is three times as wide as it is high.
    QCOMPARE(back.size(), QSize(144, 144));
    // Blurred: the middle is a blend, the edges keep their sides' colours mostly.
    const QColor middle = back.pixelColor(72, 72);
    QVERIFY2(middle.red() > 80 && middle.red() < 160 && middle.blue() > 80 && middle.blue() < 160,
             qPrintable(QStringLiteral("%1 %2").arg(middle.red()).arg(middle.blue())));
    QVERIFY(back.pixelColor(0, 72).red() > back.pixelColor(0, 72).blue());
    QVERIFY(nowPlayingBackdrop(QImage()).isNull());
}

void TestArtworkCache::fileNames()
{
    // Known answers of SipHash-1-3 under the zero key.
    QCOMPARE(sipHash13("abc"), quint64(13851880170939887858ull));
    // A literal name pins the whole way from link to file name. A change to the hash or its
    // formatting would leave covers already on disk impossible to find.
    QCOMPARE(artworkCacheFileName(QStringLiteral("http://x/a.jpg")), QStringLiteral("94b969f378581691"));
    QCOMPARE(artworkCacheFileName(QStringLiteral("http://x/b.jpg")).size(), 16);
    QVERIFY(artworkCacheFileName(QStringLiteral("http://x/b.jpg"))
            != artworkCacheFileName(QStringLiteral("http://x/a.jpg")));
}

void TestArtworkCache::writeReplacesAndReadRenews()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("0123456789abcdef"));
    // The write returns something that tests true on failure, so the negation means success.
    QVERIFY(!writeCachedArtwork(path, "first"));
    QVERIFY(!writeCachedArtwork(path, "second"));
    QCOMPARE(*readCachedArtwork(path), QByteArray("second"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("0123456789abcdef")}); // no .part left
    const QDateTime lastWeek = QDateTime::currentDateTimeUtc().addDays(-7);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // The file is aged by a week first; without that, a read that renews the time could not be
    // told from one that leaves it alone.
    QVERIFY(file.setFileTime(lastWeek, QFileDevice::FileModificationTime));
    file.close();
    QVERIFY(readCachedArtwork(path));
    QVERIFY(QFileInfo(path).lastModified() > QDateTime::currentDateTimeUtc().addSecs(-60));
    QVERIFY(!readCachedArtwork(dir.filePath(QStringLiteral("missing"))));
    // A folder that does not exist is reported as a failure; the write does not create it.
    QVERIFY(writeCachedArtwork(dir.filePath(QStringLiteral("no/such/folder/x")), "x"));
}

void TestArtworkCache::pruneByCount()
{
    QTemporaryDir dir;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // One second apart, with file 0 the oldest, so the order of pruning has a single right answer.
    for (int i = 0; i < 10; ++i)
        writeFile(dir.filePath(QString::number(i)), 1024, now.addSecs(-1000 + i));
    LogCapture log;
    // The byte limit of 1 GiB is far above the 10 KiB on disk, so only the count acts: 10 - 6 = 4
    // files go.
    QCOMPARE(pruneArtworkCache(dir.path(), DiskCacheLimits{6, 1 << 30}), 4);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name), (QStringList{"4", "5", "6", "7", "8", "9"}));
    QVERIFY(log.finish().contains(QStringLiteral("pruning 4 cached artwork files")));
    // Exactly at the limit nothing is removed.
    QCOMPARE(pruneArtworkCache(dir.path(), DiskCacheLimits{6, 1 << 30}), 0);
}

void TestArtworkCache::pruneByCountAtTheRealLimit()
{
    QTemporaryDir dir;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Four files more than the 4096 allowed. Only the first four are older, by two days, so they
    // are the ones that must go; the rest share one time.
    for (int i = 0; i < 4100; ++i)
        writeFile(dir.filePath(QStringLiteral("f%1").arg(i)), 1024, i < 4 ? now.addDays(-2).addSecs(i) : now);
    LogCapture log;
    QCOMPARE(pruneArtworkCache(dir.path()), 4);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 4096);
    for (int i = 0; i < 4; ++i)
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("f%1").arg(i))));
    QVERIFY(log.finish().contains(QStringLiteral("pruning 4 cached artwork files")));
}

void TestArtworkCache::pruneBySize()
{
    QTemporaryDir dir;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Ten files of 30 units over a limit of 256 units: the two oldest go.
    for (int i = 0; i < 10; ++i)
        writeFile(dir.filePath(QString::number(i)), 30 * 1024, now.addSecs(-100 + i));
    // 300 KiB are on disk. One file less leaves 270, still over 256; two less leave 240, which
    // fits.
    QCOMPARE(pruneArtworkCache(dir.path(), DiskCacheLimits{4096, 256 * 1024}), 2);
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("0"))));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("1"))));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("2"))));
}

void TestArtworkCache::pruneKeepsWhatWasReadLately()
{
    QTemporaryDir dir;
    const QDateTime lastWeek = QDateTime::currentDateTimeUtc().addDays(-7);
    for (int i = 0; i < 4; ++i)
        writeFile(dir.filePath(QString::number(i)), 100, lastWeek.addSecs(i));
    // A day newer than the first four, yet still six days old.
    for (int i = 4; i < 8; ++i)
        writeFile(dir.filePath(QString::number(i)), 100, lastWeek.addDays(1));
    QVERIFY(readCachedArtwork(dir.filePath(QStringLiteral("0")))); // read today
    // Eight files over a limit of five means that three go. By its written time file 0 would be
    // the first, but the read has renewed it, so 1, 2 and 3 go instead.
    QCOMPARE(pruneArtworkCache(dir.path(), DiskCacheLimits{5, 1 << 30}), 3);
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("0"))));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("1"))));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("3"))));
}

QTEST_MAIN(TestArtworkCache)
#include "tst_artwork_cache.moc"
