// Fetching covers from the fake player over real HTTP: formats, shared downloads, the retry
// block, the reply limit, redirects, pinned name resolution, holds and the disk cache.
#include "art_support.h"
#include "corvale/artwork/artwork_store.h"
#include "fakeplayer/fakeplayer.h"
#include "store/log_capture.h"
#include "support/qt_warnings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace corvale;
using namespace std::chrono_literals;
using artsupport::Running;
using fakeplayer::Reply;

using Cover = std::optional<ArtworkImage>;

// Drives an ArtworkStore against a FakePlayer on loopback and checks both the cover that comes
// back and the requests the fake has counted. init builds a new fake, folder, host list and store
// for each test row, and makeStore gives each store the test's own clock and name lookup, so time
// moves only when m_now is changed and names resolve only through m_names. fetch runs one request
// to its end; a Running keeps one open while the test acts on the fake. A test that needs other
// options shuts the store down before replacing it. cleanup lets work in progress end before the
// fake and the folder go.
class TestArtworkFetch : public QObject {
    Q_OBJECT

private slots:
    // One watcher spans the whole run, and cleanup asks it after each row, so a stray Qt warning
    // fails the row in which it appears.
    void initTestCase() { m_warnings.emplace(); }
    void init();
    void cleanup();
    void cleanupTestCase() { m_warnings.reset(); }
    void formats_data();
    void formats();
    void twoRequestsMakeOneDownload();
    void decodeFailureBlocksTheLink();
    void refusedLinkIsAskedAgain();
    void replyLimit_data();
    void replyLimit();
    void failures_data();
    void failures();
    void redirects_data();
    void redirects();
    void resolvedNamesArePinned();
    void heldHostWaits();
    void stoppedFetcherHandsOver();
    void diskCacheServesAndHeals();
    void everyHundredthWritePrunes();

private:
    QString link(const QString &path) const { return m_fake->baseUrl() + path; }
    std::unique_ptr<ArtworkStore> makeStore(ArtworkStoreOptions options);
    // Two results are nested: the outer one is empty when the watchdog fired, the inner one when
    // there is no cover. Both come back as an empty Cover, so a test that expects no cover also
    // passes on a timeout, and the warning is what tells them apart.
    Cover fetch(const QString &target, quint32 edge = artEdgeLarge)
    {
        const auto result = artsupport::run(m_store->fetchArtwork(target, edge));
        if (!result)
            qWarning("fetch did not end");
        return result ? *result : Cover();
    }
    // Counts a request from its arrival, so one whose reply is still held is included.
    int count(const QByteArray &path) const { return int(m_fake->requests(path).size()); }

    std::unique_ptr<fakeplayer::FakePlayer> m_fake;
    std::unique_ptr<QTemporaryDir> m_dir;
    // Shared by the stores a test makes one after another, so hosts allowed in init stay allowed
    // after the store is replaced.
    std::shared_ptr<ArtHosts> m_hosts;
    std::unique_ptr<ArtworkStore> m_store;
    std::chrono::steady_clock::time_point m_now;
    QHash<QString, QList<QHostAddress>> m_names;
    QStringList m_looked;
    // Error statuses, limits, stops and deadlines end their replies without a word from Qt.
    std::optional<test::QtWarnings> m_warnings;
};

std::unique_ptr<ArtworkStore> TestArtworkFetch::makeStore(ArtworkStoreOptions options)
{
    // Replaces whatever clock the caller put in the options. The lambdas capture this, so a store
    // must not outlive the test object.
    options.clock = [this] { return m_now; };
    // Answers before it returns, without turning the event loop. The name is recorded first, so
    // failed lookups show up in m_looked too. An unknown name yields no addresses and an error
    // text, which ends up in the log.
    options.lookup = [this](const QString &name, QObject *, std::function<void(QList<QHostAddress>, QString)> done) {
        m_looked.append(name);
        if (m_names.contains(name))
            done(m_names.value(name), {});
        else
            done({}, QStringLiteral("%1 was not found").arg(name));
    };
    return std::make_unique<ArtworkStore>(m_hosts, std::move(options));
}

void TestArtworkFetch::init()
{
    m_fake = std::make_unique<fakeplayer::FakePlayer>();
    QVERIFY(m_fake->listen());
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_hosts = std::make_shared<ArtHosts>();
    // The fake lives on loopback, which the policy refuses unless it is a player.
    m_hosts->allow(m_fake->address());
    // A fixed start; the length of a block is measured by moving this value, without waiting.
    m_now = std::chrono::steady_clock::time_point(1000h);
    m_names.clear();
    m_looked.clear();
    ArtworkStoreOptions options;
    options.folder = m_dir->filePath(QStringLiteral("artwork"));
    m_store = makeStore(options);
    // Tests dereference folder() without asking again, so an unusable folder has to stop them
    // here.
    QVERIFY(m_store->folder());
}

void TestArtworkFetch::cleanup()
{
    // The store is null when init failed early. Otherwise the order matters: shutdown ends the
    // requests, the short spin lets their tasks finish, and the wait covers writes still under
    // way. Only then do the store, the fake and the folder go, so nothing is left writing into a
    // removed folder.
    if (m_store) {
        m_store->shutdown();
        artsupport::spin(10);
        m_store->waitForDiskWrites();
    }
    m_store.reset();
    m_fake.reset();
    m_dir.reset();
    // Comes last, so that warnings raised while tearing down count as well.
    CORVALE_VERIFY_NO_QT_WARNINGS(*m_warnings);
}

void TestArtworkFetch::formats_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QSize>("size"); // empty: no cover
    QTest::addColumn<bool>("onDisk");

    QTest::newRow("png") << artsupport::encoded({64, 64}, "PNG") << QSize(64, 64) << true;
    // 800 * 720 / 1000 = 576.
    QTest::newRow("jpeg") << artsupport::encoded({1000, 800}, "JPEG") << QSize(720, 576) << true;
    QTest::newRow("webp") << artsupport::encoded({900, 900}, "WEBP") << QSize(720, 720) << true;
    QTest::newRow("gif: shown, never cached") << artsupport::gifBytes() << QSize(1, 1) << false;
    QTest::newRow("html") << QByteArray("<html><body>no cover here</body></html>") << QSize() << false;
}

void TestArtworkFetch::formats()
{
    QFETCH(QByteArray, body);
    QFETCH(QSize, size);
    QFETCH(bool, onDisk);
    // The same made-up type is sent with each body, the HTML page included, so the outcome has to
    // follow from the bytes and not from the header.
    m_fake->route("GET", "/art/cover", Reply::text(200, body).header("Content-Type", "image/whatever"));
    const Cover cover = fetch(link(QStringLiteral("/art/cover")));
    QCOMPARE(cover.has_value(), !size.isEmpty());
    if (cover) {
        QCOMPARE(cover->size(), size);
        QCOMPARE(cover->format(), QImage::Format_RGBA8888);
        QVERIFY(m_store->memoryPeek(link(QStringLiteral("/art/cover")), artEdgeLarge));
    }
    // The file may be written after the cover is returned. For rows that expect no file, the wait
    // also makes sure that its absence is not just a write still to come.
    m_store->waitForDiskWrites();
    const QString file = QDir(*m_store->folder()).filePath(artworkCacheFileName(link(QStringLiteral("/art/cover"))));
    QCOMPARE(QFile::exists(file), onDisk);
    if (onDisk) {
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), body); // the bytes as downloaded
    }
}

void TestArtworkFetch::twoRequestsMakeOneDownload()
{
    Reply held = Reply::text(200, artsupport::encoded({3000, 1500}, "JPEG"));
    // The fake keeps the reply back until release(), which leaves time for the second request to
    // join the first.
    held.hold = true;
    m_fake->route("GET", "/art/big.jpg", held);
    const QString target = link(QStringLiteral("/art/big.jpg"));

    Running<Cover> large(m_store->fetchArtwork(target, artEdgeLarge));
    Running<Cover> thumb(m_store->fetchArtwork(target, artEdgeThumb));
    QTRY_COMPARE(m_fake->heldCount(), 1);
    // If the second request made a download of its own, it would have time to reach the fake
    // before the count below.
    artsupport::spin(50);
    QCOMPARE(count("/art/big.jpg"), 1);
    m_fake->release();
    const auto a = large.wait();
    const auto b = thumb.wait();
    // The first test of each pair is for the watchdog, the second for the cover.
    QVERIFY(a && *a && b && *b);
    QCOMPARE((*a)->size(), QSize(720, 360));
    QCOMPARE((*b)->size(), QSize(80, 40));
    QCOMPARE(count("/art/big.jpg"), 1);

    // Memory answers the same key; another size comes from the disk copy, not the network.
    QVERIFY(fetch(target, artEdgeLarge));
    // The copy must be on disk before the medium size is asked for; otherwise the answer would
    // have to come from the network.
    m_store->waitForDiskWrites();
    const Cover medium = fetch(target, artEdgeMedium);
    QVERIFY(medium);
    QCOMPARE(medium->size(), QSize(232, 116));
    QCOMPARE(count("/art/big.jpg"), 1);
}

void TestArtworkFetch::decodeFailureBlocksTheLink()
{
    LogCapture log;
    m_fake->route("GET", "/art/page", Reply::html(200, "<html>a login page</html>"));
    const QString target = link(QStringLiteral("/art/page"));
    QVERIFY(!fetch(target));
    QCOMPARE(count("/art/page"), 1);
    // Asked again with the clock unmoved: the block answers, and the fake sees no request.
    QVERIFY(!fetch(target));
    // Stands at 299 s after the failure, still blocked. Two more seconds make 301, which is past
    // the block, so its end lies between the two.
    m_now += 299s;
    QVERIFY(!fetch(target));
    QCOMPARE(count("/art/page"), 1);
    m_now += 2s;
    // Fixed meanwhile: the next request after the block finds the cover.
    m_fake->route("GET", "/art/page", Reply::text(200, artsupport::encoded({10, 10}, "PNG")));
    QVERIFY(fetch(target));
    QCOMPARE(count("/art/page"), 2);
    const QString lines = log.finish();
    QVERIFY2(lines.contains(QStringLiteral("not caching a reply that is not an image")), qPrintable(lines));
}

void TestArtworkFetch::refusedLinkIsAskedAgain()
{
    LogCapture log;
    m_fake->route("GET", "/art/a.png", Reply::text(200, artsupport::encoded({8, 8}, "PNG")));
    m_hosts->release(m_fake->address()); // its one use: the player is no longer allowed
    const QString target = link(QStringLiteral("/art/a.png"));
    QVERIFY(!fetch(target));
    // The refusal comes before a connection is made.
    QCOMPARE(count("/art/a.png"), 0);
    // The clock has not moved, so the fetch below shows that a refusal leaves no block, unlike a
    // reply that would not decode.
    m_hosts->allow(m_fake->address());
    QVERIFY(fetch(target));
    QCOMPARE(count("/art/a.png"), 1);
    QVERIFY(log.finish().contains(QStringLiteral("artwork refused: not the player's own host, and not public")));
}

void TestArtworkFetch::replyLimit_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("framing"); // 0 Content-Length, 1 none (close), 2 chunked
    QTest::addColumn<QString>("dropped"); // empty: accepted

    constexpr qint64 limit = 8 * 1024 * 1024;
    QTest::newRow("8 MiB, announced") << limit << 0 << QString();
    // An announced length is enough to refuse the reply. Without one, the excess shows only while
    // the body is read, hence the other message in the rows below.
    QTest::newRow("8 MiB + 1, announced") << limit + 1 << 0 << "artwork is implausibly large; skipping";
    QTest::newRow("8 MiB, unannounced") << limit << 1 << QString();
    QTest::newRow("8 MiB + 1, unannounced") << limit + 1 << 1 << "artwork kept growing past the limit; dropping it";
    QTest::newRow("8 MiB, chunked") << limit << 2 << QString();
    QTest::newRow("8 MiB + 1, chunked") << limit + 1 << 2 << "artwork kept growing past the limit; dropping it";
}

void TestArtworkFetch::replyLimit()
{
    QFETCH(qint64, size);
    QFETCH(int, framing);
    QFETCH(QString, dropped);
    LogCapture log;
    // A real picture padded with bytes the decoder ignores after its end.
    QByteArray body = artsupport::encoded({40, 20}, "PNG");
    // Fills up to the exact size wanted, so the length of the picture itself does not matter. The
    // picture must be the smaller of the two, as the count would otherwise be negative.
    body.append(QByteArray(size - body.size(), '\0'));
    Reply reply = Reply::text(200, body);
    // Without a declared length, closing the connection is what marks the end of the body.
    if (framing == 1)
        reply.declaredLength = -1;
    reply.chunked = framing == 2;
    m_fake->route("GET", "/art/padded.png", reply);
    const Cover cover = fetch(link(QStringLiteral("/art/padded.png")));
    const QString lines = log.finish();
    if (dropped.isEmpty()) {
        QVERIFY2(cover, qPrintable(lines));
        // The full size shows that the picture came through whole in spite of the padding.
        QCOMPARE(cover->size(), QSize(40, 20));
    } else {
        QVERIFY(!cover);
        QVERIFY2(lines.contains(dropped), qPrintable(lines));
    }
}

void TestArtworkFetch::failures_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("logged"); // empty: no line expected

    QTest::newRow("404 quietly") << 0 << QString();
    QTest::newRow("500 quietly") << 1 << QString();
    QTest::newRow("no reply in time") << 2 << "artwork fetch failed: timed out waiting for a reply";
    QTest::newRow("body stalls") << 3 << "artwork fetch stopped short:";
    QTest::newRow("reset") << 4 << "artwork fetch failed:";
    QTest::newRow("nobody listens") << 5 << "artwork fetch failed: could not connect: Connection refused";
    QTest::newRow("connection never completes") << 6 << "artwork fetch failed: could not connect: timed out";
}

void TestArtworkFetch::failures()
{
    QFETCH(int, kind);
    QFETCH(QString, logged);
    ArtworkStoreOptions options;
    // Short, so that the rows in which the fake goes silent end quickly.
    options.requestTimeout = 300ms;
    if (kind == 6) {
        // The request limit is raised well above the connect limit, so only the connect limit can
        // end this row in time and produce its message.
        options.requestTimeout = 5s;
        options.connectTimeout = 200ms;
    }
    // The store from init has default limits and a folder. The new one has neither, so nothing on
    // disk can answer here.
    m_store->shutdown();
    m_store = makeStore(options);
    LogCapture log;
    Reply reply = Reply::text(kind == 1 ? 500 : 404, "nope");
    if (kind == 2)
        reply = Reply::text(200, "x"), reply.stallBeforeHeaders = true;
    // Stops after ten of the 1000 bytes: the headers have arrived, so the failure is a body cut
    // short and not a missing reply.
    if (kind == 3)
        reply = Reply::text(200, QByteArray(1000, 'x')), reply.stallAfter = 10;
    if (kind == 4)
        reply.reset = true;
    m_fake->route("GET", "/art/bad", reply);
    QString target = link(QStringLiteral("/art/bad"));
    // The port is closed, so the connection is refused at once, without waiting for a limit.
    if (kind == 5)
        target = QStringLiteral("http://127.0.0.1:%1/art/bad").arg(fakeplayer::closedPort());
    // Declared outside the condition so that the port stays occupied until the fetch has ended.
    fakeplayer::BlackholePort blackhole;
    if (kind == 6) {
        QVERIFY(blackhole.ok());
        target = QStringLiteral("http://127.0.0.1:%1/art/bad").arg(blackhole.port());
    }
    QVERIFY(!fetch(target));
    const QString lines = log.finish();
    // A plain error status is an ordinary answer and must leave no line at all about the fetch.
    if (logged.isEmpty())
        QVERIFY2(!lines.contains(QStringLiteral("artwork fetch")), qPrintable(lines));
    else
        QVERIFY2(lines.contains(logged), qPrintable(lines));
    // Network failures leave no block: the link is tried again.
    if (kind < 5) {
        // Kinds 5 and 6 are left out because their links point to other ports, where the fake
        // cannot count the second try.
        const int before = count("/art/bad");
        QVERIFY(!fetch(target));
        QCOMPARE(count("/art/bad"), before + 1);
    }
}

void TestArtworkFetch::redirects_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("cover");
    QTest::addColumn<int>("requests"); // to the fake, all paths
    QTest::addColumn<QString>("logged");

    QTest::newRow("to a private address: not followed")
        << "/r/private" << false << 1 << "not following an artwork redirect";
    QTest::newRow("to ftp: not followed") << "/r/ftp" << false << 1 << "not following an artwork redirect";
    // From /c3 the way leads over /c4 and /c5 to /c6: three redirects and four requests.
    QTest::newRow("three redirects reach the cover") << "/c3" << true << 4 << "";
    // /c1 to /c5 make five requests, with four redirects followed between them. The one from /c5
    // to /c6 would be the fifth, so /c6 is never asked.
    QTest::newRow("four redirects followed, the fifth not")
        << "/c1" << false << 5 << "not following an artwork redirect";
    // The redirect itself names no address, so the refusal comes only once the name has been
    // resolved. The single request is the one that was redirected.
    QTest::newRow("to a name of private addresses only")
        << "/r/evil" << false << 1
        << "artwork fetch failed: evil.test resolves only to addresses art is not fetched from";
    // One acceptable address among those of a name is enough.
    QTest::newRow("to a name with a player address") << "/r/good" << true << 2 << "";
}

void TestArtworkFetch::redirects()
{
    QFETCH(QString, start);
    QFETCH(bool, cover);
    QFETCH(int, requests);
    QFETCH(QString, logged);
    const QByteArray port = QByteArray::number(m_fake->port());
    // Refused stand-ins are unregistered loopback addresses: even a broken policy reaches no real host.
    m_names.insert(QStringLiteral("evil.test"), {QHostAddress(QStringLiteral("127.0.0.10"))});
    m_names.insert(QStringLiteral("good.test"), {QHostAddress(QStringLiteral("127.0.0.9")), m_fake->address()});
    m_fake->route("GET", "/r/private", Reply::redirect(302, "http://127.0.0.10:" + port + "/c6"));
    m_fake->route("GET", "/r/ftp", Reply::redirect(302, "ftp://" + m_fake->address().toString().toLatin1() + "/c6"));
    m_fake->route("GET", "/r/evil", Reply::redirect(302, "http://evil.test:" + port + "/c6"));
    m_fake->route("GET", "/r/good", Reply::redirect(301, "http://good.test:" + port + "/c6"));
    // Each link points to the next by path alone, so the target has to be completed from the
    // current host. Odd numbers answer 302 and even ones 307, so both kinds are followed on the
    // way.
    for (int i = 1; i <= 5; ++i)
        m_fake->route("GET", "/c" + QByteArray::number(i),
                      Reply::redirect(i % 2 ? 302 : 307, "/c" + QByteArray::number(i + 1)));
    m_fake->route("GET", "/c6", Reply::text(200, artsupport::encoded({16, 16}, "PNG")));

    LogCapture log;
    QCOMPARE(fetch(link(start)).has_value(), cover);
    const QString lines = log.finish();
    // The fake is new for each row, so this total holds only the requests of this one fetch.
    QCOMPARE(int(m_fake->requests().size()), requests);
    if (!logged.isEmpty())
        QVERIFY2(lines.contains(logged), qPrintable(lines));
}

void TestArtworkFetch::resolvedNamesArePinned()
{
    m_fake->route("GET", "/art/n.png", Reply::text(200, artsupport::encoded({12, 12}, "PNG")));
    const QString port = QString::number(m_fake->port());
    // The refused address stands first, so taking the first answer without checking it would fail.
    m_names.insert(QStringLiteral("mixed.test"), {QHostAddress(QStringLiteral("127.0.0.9")), m_fake->address()});
    m_names.insert(QStringLiteral("private.test"), {QHostAddress(QStringLiteral("127.0.0.9"))});

    // The checked address is the one connected to; the name still goes in the Host header.
    QVERIFY(fetch(QStringLiteral("http://mixed.test:%1/art/n.png").arg(port)));
    QCOMPARE(count("/art/n.png"), 1);
    QCOMPARE(m_fake->requests("/art/n.png").constFirst().header("Host"), QByteArray("mixed.test:" + port.toLatin1()));
    // One lookup serves both the check and the connection. A second one could return an address
    // that was never checked.
    QCOMPARE(m_looked, QStringList{QStringLiteral("mixed.test")});

    // An allowed address that cannot be reached gives way to the next one.
    const QHostAddress silent(QStringLiteral("127.0.0.2")); // nothing listens there
    m_hosts->allow(silent);
    // Both addresses are allowed here and the silent one comes first, so the cover arrives only if
    // a failed connection moves on to the next. The new host name also makes a new link, which
    // memory cannot answer.
    m_names.insert(QStringLiteral("fallback.test"), {silent, m_fake->address()});
    QVERIFY(fetch(QStringLiteral("http://fallback.test:%1/art/n.png").arg(port)));
    QCOMPARE(count("/art/n.png"), 2);

    LogCapture log;
    QVERIFY(!fetch(QStringLiteral("http://private.test:%1/art/n.png").arg(port)));
    QVERIFY(!fetch(QStringLiteral("http://nowhere.test:%1/art/n.png").arg(port)));
    // Still two: neither the refused name nor the unknown one led to a request.
    QCOMPARE(count("/art/n.png"), 2);
    const QString lines = log.finish();
    QVERIFY2(lines.contains(QStringLiteral(
                 "artwork fetch failed: private.test resolves only to addresses art is not fetched from")),
             qPrintable(lines));
    QVERIFY(lines.contains(QStringLiteral("artwork fetch failed: nowhere.test was not found")));
}

void TestArtworkFetch::heldHostWaits()
{
    m_fake->route("GET", "/art/h.png", Reply::text(200, artsupport::encoded({12, 12}, "PNG")));
    // Two holds on one host. Each lasts as long as its object.
    HeldArtHost first = m_store->holdArtHost(m_fake->address());
    HeldArtHost second = m_store->holdArtHost(m_fake->address());
    Running<Cover> waiting(m_store->fetchArtwork(link(QStringLiteral("/art/h.png")), artEdgeThumb));
    // Gives a request that ignored the hold time to arrive before the count is taken.
    artsupport::spin(100);
    QCOMPARE(count("/art/h.png"), 0);
    // Assigning an empty object gives up this hold.
    first = HeldArtHost();
    artsupport::spin(100);
    QCOMPARE(count("/art/h.png"), 0); // one holder is left
    // With the last hold gone, the waiting fetch goes on by itself; it is not asked for again.
    second = HeldArtHost();
    const auto cover = waiting.wait();
    QVERIFY(cover && *cover);
    QCOMPARE(count("/art/h.png"), 1);
}

void TestArtworkFetch::stoppedFetcherHandsOver()
{
    Reply held = Reply::text(200, artsupport::encoded({200, 100}, "PNG"));
    held.hold = true;
    m_fake->route("GET", "/art/s.png", held);
    const QString target = link(QStringLiteral("/art/s.png"));
    bluos::StopSource stop;
    // Starts the download. The second fetch joins it, which is why the fake holds just one
    // request.
    Running<Cover> stopped(m_store->fetchArtwork(target, artEdgeLarge, stop.token()));
    Running<Cover> other(m_store->fetchArtwork(target, artEdgeThumb));
    QTRY_COMPARE(m_fake->heldCount(), 1);
    // Must come before the stop: the download started by the remaining fetch would otherwise be
    // held as well and never end.
    m_fake->route("GET", "/art/s.png", Reply::text(200, artsupport::encoded({200, 100}, "PNG")));
    stop.stop();
    const auto a = stopped.wait();
    // The stopped fetch ends without a cover; it is not left hanging.
    QVERIFY(a && !*a);
    const auto b = other.wait();
    QVERIFY(b && *b);
    QCOMPARE((*b)->size(), QSize(80, 40));
    // One request given up with the stopped fetch and one made for the other.
    QCOMPARE(count("/art/s.png"), 2);
}

void TestArtworkFetch::diskCacheServesAndHeals()
{
    const QByteArray png = artsupport::encoded({30, 30}, "PNG");
    m_fake->route("GET", "/art/d.png", Reply::text(200, png));
    const QString target = link(QStringLiteral("/art/d.png"));
    QVERIFY(fetch(target));
    m_store->waitForDiskWrites();
    const QString file = QDir(*m_store->folder()).filePath(artworkCacheFileName(target));
    QCOMPARE(QDir(*m_store->folder()).entryList(QDir::Files), QStringList{artworkCacheFileName(target)});

    // A new store starts with an empty memory but the same folder, so the next fetch has to go to
    // the disk copy first.
    auto fresh = [this] {
        m_store->shutdown();
        ArtworkStoreOptions options;
        options.folder = m_dir->filePath(QStringLiteral("artwork"));
        m_store = makeStore(options);
    };
    fresh();
    QVERIFY(fetch(target));
    QCOMPARE(count("/art/d.png"), 1); // from disk

    LogCapture log;
    auto overwrite = [&file](const QByteArray &bytes) {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
    };
    // Damages the file behind the store's back. It fails as soon as its type is looked at.
    overwrite("<html>not an image</html>");
    fresh();
    QVERIFY(fetch(target));
    // The bad copy costs one more download and is not shown as a failure.
    QCOMPARE(count("/art/d.png"), 2);
    m_store->waitForDiskWrites();
    QFile healed(file);
    QVERIFY(healed.open(QIODevice::ReadOnly));
    QCOMPARE(healed.readAll(), png);
    healed.close();

    // The signature is right this time, so the copy passes for an image and fails only when
    // decoded. The two cases log different lines, both checked below.
    overwrite(QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(100, 'z'));
    fresh();
    QVERIFY(fetch(target));
    QCOMPARE(count("/art/d.png"), 3);
    const QString lines = log.finish();
    QVERIFY(lines.contains(QStringLiteral("dropping a cached cover that is not an image")));
    QVERIFY(lines.contains(QStringLiteral("dropping a cached cover that would not decode")));
}

void TestArtworkFetch::everyHundredthWritePrunes()
{
    ArtworkStoreOptions options;
    options.folder = m_dir->filePath(QStringLiteral("pruned"));
    options.disk.files = 3;
    // A short interval and a limit of three files show the rule within ten writes.
    options.pruneEveryWrites = 5;
    m_store->shutdown();
    m_store = makeStore(options);
    // The fifth write prunes to three files; the next prune is five writes on.
    const QList<qsizetype> files{1, 2, 3, 4, 3, 4, 5, 6, 7, 3};
    for (int i = 0; i < files.size(); ++i) {
        const QByteArray path = "/art/w" + QByteArray::number(i);
        // Each path is new, so each fetch adds a file and does not replace one.
        m_fake->route("GET", path, Reply::text(200, artsupport::encoded({4, 4}, "PNG")));
        QVERIFY(fetch(link(QString::fromLatin1(path))));
        // Waits for the write and the prune it may bring; the folder could otherwise be counted
        // halfway.
        m_store->waitForDiskWrites();
        QCOMPARE(QDir(*m_store->folder()).entryList(QDir::Files).size(), files.at(i));
    }
}

QTEST_MAIN(TestArtworkFetch)
#include "tst_artwork_fetch.moc"
