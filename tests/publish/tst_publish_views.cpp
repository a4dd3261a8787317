// Each view's rows and texts from small records: now playing, the queue with its thumbnail
// window and pane buttons, the players popup, the navigation column and the upgrade banner.
#include "corvale/publish/nav.h"
#include "corvale/publish/now_playing.h"
#include "corvale/publish/players.h"
#include "corvale/publish/queue.h"
#include "corvale/publish/texts.h"
#include "corvale/publish/upgrade.h"

#include <QSet>
#include <QTest>

#include <cmath>
#include <limits>

using namespace corvale;
using Clock = std::chrono::steady_clock;

namespace {

// An omitted interval or state stays unset rather than zero. With url false the action keeps a
// default url, which is how nowPlayingRows builds its "ban" entry.
bluos::Action action(const QString &name, bool url, std::optional<qint32> interval = {},
                     std::optional<qint32> state = {})
{
    bluos::Action a;
    a.name = name;
    if (url)
        a.url = QStringLiteral("/Action?name=") + name;
    a.interval = interval;
    a.state = state;
    return a;
}

// Ids and titles follow the row index, and times grow by a second per row, so a row can be
// recognised by its length: song 3 lasts 183 seconds. With images false no image path is set and
// the rows have no thumbnail link to look up.
QList<bluos::QueueSong> songs(int n, bool images = true)
{
    QList<bluos::QueueSong> out;
    for (int i = 0; i < n; ++i) {
        bluos::QueueSong s;
        s.id = quint32(i);
        s.title = QStringLiteral("Song %1").arg(i);
        s.art = QStringLiteral("Artist");
        s.time = quint32(180 + i);
        s.quality = QStringLiteral("cd");
        if (images)
            s.image = QStringLiteral("/Artwork?id=%1").arg(i);
        out.append(s);
    }
    return out;
}

// The parse result is dereferenced without a check while statics are initialised, so the literal
// must stay a parseable address. The link() helper and the expected grouping texts spell out the
// same host and port and have to change with it.
const PlayerAddress player = *parsePlayerAddress(u"192.0.2.7:11000");

// The absolute form of the relative image path that songs() gives row i, resolved against the
// player's address. The cache is keyed by this text, so both helpers must keep the same path and
// query.
QString link(int i)
{
    return QStringLiteral("http://192.0.2.7:11000/Artwork?id=%1").arg(i);
}

// A memory cache stand-in that records which links were looked up and how.
struct FakeCache {
    // Links that count as hits. Tests add and remove entries between publishes to imitate pictures
    // arriving and leaving.
    QSet<QString> cached;
    // Lookups that count as a use, in call order and with repeats, so tests can check the number,
    // the first and the last.
    QList<QString> used;
    // Lookups that only look, kept apart from the uses so a test can tell which of the two
    // callables a row went through.
    QList<QString> peeked;
    // Moved by hand. Changing the cached set does not touch it, so a test can vary the contents
    // and the generation independently.
    quint64 gen = 1;

    // The three callables capture this, so the FakeCache must outlive the returned view. They read
    // the members when called, which means later edits to cached or gen are seen even through a
    // view taken earlier.
    ThumbnailCache view()
    {
        // The order is use, peek, generation. Both lookups answer alike, an image URL for a hit
        // and an empty QUrl for a miss, and differ only in the list they record to.
        return {[this](const QString &l) {
                    used.append(l);
                    return cached.contains(l) ? QUrl(QStringLiteral("image://art/") + l) : QUrl();
                },
                [this](const QString &l) {
                    peeked.append(l);
                    return cached.contains(l) ? QUrl(QStringLiteral("image://art/") + l) : QUrl();
                },
                [this] { return gen; }};
    }
};

} // namespace

// Qt Test runs each private slot as a test, and a slot with the suffix _data fills the table for
// the slot of the same name. Renaming one of a pair without the other breaks the link.
class TestPublishViews : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row gives a status and the age of its arrival, then the expected position, length,
    // seekability and texts. An empty lengthText means that the length's text is not checked.
    void nowPlaying_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("secs");
        QTest::addColumn<double>("totlen"); // negative zero: absent
        QTest::addColumn<int>("canSeek"); // -1: absent
        QTest::addColumn<int>("receivedMsAgo");
        QTest::addColumn<qint64>("position");
        QTest::addColumn<qint64>("length");
        QTest::addColumn<bool>("seekable");
        QTest::addColumn<QString>("positionText");
        QTest::addColumn<QString>("lengthText");

        QTest::newRow("paused keeps secs")
            << "pause" << 75 << 200.0 << 1 << 10000 << qint64(75) << qint64(200) << true << "1:15"
            << "3:20";
        // 3900 ms is 3 whole seconds, so 10 + 3 = 13; the remaining 900 ms is dropped, not rounded
        // up.
        QTest::newRow("playing adds whole seconds")
            << "play" << 10 << 200.0 << 1 << 3900 << qint64(13) << qint64(200) << true << "0:13"
            << "3:20";
        // The total length is present here but 0. The position still advances to 12 instead of
        // being clamped to 0, and seeking is off although the player allows it.
        QTest::newRow("stream adds too") << "stream" << 10 << 0.0 << 1 << 2000 << qint64(12) << qint64(0) << false
                                         << "0:12"
                                         << "0:00";
        // The length 12.5 is cut to 12. The position would be 10 + 3 = 13 and is held at 12, so it
        // does not run past the end.
        QTest::newRow("clamped to length")
            << "play" << 10 << 12.5 << 1 << 3900 << qint64(12) << qint64(12) << true << "0:12"
            << "0:12";
        // The arrival lies five seconds after now, giving a negative age. The position stays at 10
        // rather than moving back to 5.
        QTest::newRow("received in the future")
            << "play" << 10 << 200.0 << 1 << -5000 << qint64(10) << qint64(200) << true << "0:10"
            << "3:20";
        // From 3600 seconds the text gains an hour field and the minutes are padded to two digits.
        // The next row, one second shorter, still has the short form.
        QTest::newRow("an hour") << "stop" << 0 << 3600.0 << 0 << 0 << qint64(0) << qint64(3600) << false << "0:00"
                                 << "1:00:00";
        // Here canSeek is absent, and that counts as not seekable just as an explicit 0 does in
        // the row above.
        QTest::newRow("just under an hour")
            << "stop" << 0 << 3599.0 << -1 << 0 << qint64(0) << qint64(3599) << false << "0:00"
            << "59:59";
        // A negative length becomes 0, and without a usable length the player's own canSeek of 1
        // is overruled.
        QTest::newRow("negative length cannot seek")
            << "pause" << 5 << -3.0 << 1 << 0 << qint64(5) << qint64(0) << false << "0:05"
            << "0:00";
        // NaN compares false with everything, so a plain range check can let it through. It has to
        // end up as length 0 and not seekable.
        QTest::newRow("not a number") << "pause" << 5 << std::nan("") << 1 << 0 << qint64(5) << qint64(0) << false
                                      << "0:05"
                                      << "0:00";
        // Converting a double that does not fit to a 64-bit integer is undefined in C++, so the
        // length must saturate at the maximum. The empty last column skips the check of its text.
        QTest::newRow("beyond 64 bits") << "pause" << 5 << 1e30 << 1 << 0 << qint64(5)
                                        << std::numeric_limits<qint64>::max() << true << "0:05" << QString();
        // Negative zero is the marker for a field left unset, in contrast to the stream row, whose
        // positive 0.0 is really assigned.
        QTest::newRow("no totlen") << "pause" << 5 << -0.0 << 1 << 0 << qint64(5) << qint64(0) << false << "0:05"
                                   << "0:00";
    }
    void nowPlaying()
    {
        QFETCH(QString, state);
        QFETCH(int, secs);
        QFETCH(double, totlen);
        QFETCH(int, canSeek);
        QFETCH(int, receivedMsAgo);
        bluos::Status status;
        status.state = state;
        status.secs = quint32(secs);
        // -0.0 == 0 is true in floating point, so the sign bit is needed to tell the absent marker
        // from a real zero. NaN fails the comparison and is therefore assigned.
        if (!(totlen == 0 && std::signbit(totlen)))
            status.totlen = totlen;
        if (canSeek >= 0)
            status.canSeek = quint8(canSeek);
        // One captured instant serves both as now and as the base of the arrival time, so the age
        // is exactly receivedMsAgo however slowly the test runs.
        const Clock::time_point now = Clock::now();
        const NowPlayingView view = nowPlayingView(&status, now - std::chrono::milliseconds(receivedMsAgo), now);
        QTEST(view.position, "position");
        QTEST(view.length, "length");
        QTEST(view.canSeek, "seekable");
        QTEST(clockText(view.position), "positionText");
        QFETCH(QString, lengthText);
        if (!lengthText.isEmpty())
            QCOMPARE(clockText(view.length), lengthText);
        // The status in this test never sets repeat, and the view then reads 2. nowPlayingTexts
        // sets it to 0 and expects 0, so an absent value and a reported zero must stay distinct.
        QCOMPARE(view.repeat, 2);
    }

    void nowPlayingTexts_data()
    {
        QTest::addColumn<QString>("format"); // empty: absent
        QTest::addColumn<QString>("quality"); // empty: absent
        QTest::addColumn<int>("indexing"); // -1: absent
        QTest::addColumn<QString>("titleLine");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("qualityLine");
        // The badge holds only the short mark, while the quality line joins the stream format and
        // the long name of the mark with a middle dot.
        QTest::newRow("MQA studio") << "FLAC 24/96"
                                    << "mqaStudio" << -1 << ""
                                    << "MQA"
                                    << "FLAC 24/96 · MQA Studio";
        // The format loses its surrounding spaces, and the quality name is matched without regard
        // to case.
        QTest::newRow("MQA authored upper") << " FLAC "
                                            << "MQAAUTHORED" << -1 << ""
                                            << "MQA"
                                            << "FLAC · MQA authored";
        // With no format the mark stands alone, without a leading separator.
        QTest::newRow("mark alone") << ""
                                    << "mqastudio" << -1 << ""
                                    << "MQA"
                                    << "MQA Studio";
        // A numeric quality is taken as bits per second: 320000 becomes the badge 320k. It adds
        // nothing to the quality line, which is just the format.
        QTest::newRow("format alone") << "MP3 320 kb/s"
                                      << "320000" << -1 << ""
                                      << "320k"
                                      << "MP3 320 kb/s";
        // A plain quality name gives a badge only. With no format and no MQA mark the quality line
        // stays empty.
        QTest::newRow("cd") << ""
                            << "cd" << -1 << ""
                            << "CD"
                            << "";
        // A reported count of 0 is assigned to the status here, yet produces no title line, the
        // same as an absent count.
        QTest::newRow("indexing 0") << ""
                                    << "" << 0 << ""
                                    << ""
                                    << "";
        QTest::newRow("indexing") << ""
                                  << "" << 1234 << "Indexing the music library — 1234 songs so far"
                                  << ""
                                  << "";
    }
    void nowPlayingTexts()
    {
        QFETCH(QString, format);
        QFETCH(QString, quality);
        QFETCH(int, indexing);
        bluos::Status status;
        if (!format.isEmpty())
            status.streamFormat = format;
        if (!quality.isEmpty())
            status.quality = quality;
        if (indexing >= 0)
            status.indexing = quint32(indexing);
        status.repeat = 0;
        status.shuffle = 1;
        // No arrival time is passed. The texts checked here do not depend on one.
        const NowPlayingView view = nowPlayingView(&status, std::nullopt, Clock::now());
        QTEST(view.titleLine, "titleLine");
        QTEST(view.qualityBadge, "badge");
        QTEST(view.qualityLine, "qualityLine");
        QCOMPARE(view.repeat, 0);
        QVERIFY(view.shuffle);
    }

    void nowPlayingRows()
    {
        bluos::Status status;
        // Five actions go in and one row comes out. Back and skip are left out although they have
        // urls, ban has no url, and the second love, with an interval of 30, gets no row of its
        // own. The remaining row has its flag set, matching the first love's state of 1.
        status.actions = bluos::Actions{{action("back", true), action("skip", true), action("love", true, {}, 1),
                                         action("ban", false), action("love", true, 30)}};
        const NowPlayingView view = nowPlayingView(&status, std::nullopt, Clock::now());
        QCOMPARE(view.rows.size(), 1);
        QCOMPARE(view.rows.first().name, QStringLiteral("love"));
        QCOMPARE(view.rows.first().label, QStringLiteral("Love"));
        QVERIFY(view.rows.first().flag);

        // A null status is a valid input and gives exactly a default view, so callers need no
        // check of their own.
        const NowPlayingView empty = nowPlayingView(nullptr, std::nullopt, Clock::now());
        QCOMPARE(empty, NowPlayingView{});
        // Even an empty row list has a non-zero fingerprint, so 0 cannot be mistaken for it.
        QVERIFY(nowPlayingRowsFingerprint({}) != 0);
        // The rows' fingerprint follows the rows and nothing else.
        QVERIFY(nowPlayingRowsFingerprint(view.rows) != nowPlayingRowsFingerprint({}));
        // Only the position differs in this copy. The rows' fingerprint must hold while the one
        // for the whole view changes; both calls to the latter pass 1, so the position alone
        // accounts for the difference.
        NowPlayingView moved = view;
        moved.position += 1;
        QCOMPARE(nowPlayingRowsFingerprint(moved.rows), nowPlayingRowsFingerprint(view.rows));
        QVERIFY(nowPlayingFingerprint(moved, 1) != nowPlayingFingerprint(view, 1));
    }

    void queueHeading_data()
    {
        QTest::addColumn<int>("loaded");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("heading");
        // When everything is loaded the heading gives one number; the "x of y" form appears when
        // fewer are loaded than the queue holds.
        QTest::newRow("12 of 12") << 12 << 12 << "Queue · 12 tracks";
        QTest::newRow("1 of 1") << 1 << 1 << "Queue · 1 track";
        QTest::newRow("100 of 250") << 100 << 250 << "Queue · 100 of 250 tracks";
        // The noun follows the total, not the loaded count: "0 of 1 track" is singular, while the
        // empty queue below takes the plural.
        QTest::newRow("0 of 1") << 0 << 1 << "Queue · 0 of 1 track";
        QTest::newRow("0 of 0") << 0 << 0 << "Queue · 0 tracks";
    }
    void queueHeading()
    {
        QFETCH(int, loaded);
        QFETCH(int, length);
        // The qualification is needed because this slot has the same name and hides the free
        // function inside the class. The same holds for the other corvale:: calls to functions
        // that share a slot's name.
        QTEST(corvale::queueHeading(loaded, quint32(length)), "heading");
    }

    // The window is half-open, from first up to but not including end, and spans at most 500 rows.
    void thumbnailWindow_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("end");
        // Centring on 900 would start at 650 and run past the last row, so the window is pushed
        // back to 1000 - 500 = 500 and stays full size.
        QTest::newRow("1000, current 900") << 1000 << 900 << 500 << 1000;
        // 10 - 250 is negative, so the window starts at 0 and still covers 500 rows.
        QTest::newRow("1000, current 10") << 1000 << 10 << 0 << 500;
        // Far from both ends the window is centred: 400 - 250 = 150 and 400 + 250 = 650.
        QTest::newRow("1000, current 400") << 1000 << 400 << 150 << 650;
        // With no current song, given as -1, the window covers the top of the list.
        QTest::newRow("1000, none") << 1000 << -1 << 0 << 500;
        // A list shorter than the window is covered whole, wherever the current song is.
        QTest::newRow("300, current 299") << 300 << 299 << 0 << 300;
        QTest::newRow("300, none") << 300 << -1 << 0 << 300;
        QTest::newRow("empty") << 0 << -1 << 0 << 0;
    }
    void thumbnailWindow()
    {
        QFETCH(int, rows);
        QFETCH(int, current);
        const RowWindow window = corvale::thumbnailWindow(rows, current);
        QTEST(window.first, "first");
        QTEST(window.end, "end");
    }

    void queueRowsAndThumbnails()
    {
        // 1,000 loaded songs with the current one at 900: rows for all, the cache asked (as a
        // use) only for the window 500..999 and only peeked at outside it.
        const QList<bluos::QueueSong> list = songs(1000);
        bluos::Status status;
        // Must equal the queue id 77 given to the input below; otherwise the song index would not
        // mark a row as current.
        status.pid = 77;
        status.song = 900;
        status.state = QStringLiteral("play");
        // The padding shows that the player's quality is trimmed before it becomes the current
        // row's badge. It replaces the song's own "cd" there and nowhere else.
        status.quality = QStringLiteral(" 24/96 ");
        // The input points at the list and the status instead of holding copies. Both must outlive
        // it, and the later change of status.state is seen without rebuilding the input.
        QueueInput input{player, &list, 77u, 1000, &status, {}, false, {}};
        FakeCache cache;
        // One hit inside the window and one outside, so each kind of lookup is seen to return a
        // picture. The other 998 songs are misses.
        cache.cached = {link(950), link(10)};
        // Carries what was posted, wanted and shown from one publish to the next. The steps below
        // build on each other through it, so their order matters.
        QueueViewState state;
        const QueuePublish out = publishQueueView(input, cache.view(), state);
        QVERIFY(out.view);
        const QueueView &view = *out.view;
        QCOMPARE(view.rows.size(), 1000);
        QCOMPARE(view.title, QStringLiteral("Queue · 1000 tracks"));
        QCOMPARE(view.current, 900);
        QVERIFY(view.rows.at(900).current && view.rows.at(900).playing);
        QVERIFY(!view.rows.at(899).current);
        QCOMPARE(view.rows.at(900).badge, QStringLiteral("24/96")); // what the player reports
        QCOMPARE(view.rows.at(899).badge, QStringLiteral("CD"));
        // Song 3 has a time of 180 + 3 = 183 seconds, which is 3:03.
        QCOMPARE(view.rows.at(3).timeText, QStringLiteral("3:03"));
        QCOMPARE(view.rows.at(950).thumbnail.isEmpty(), false);
        QCOMPARE(view.rows.at(10).thumbnail.isEmpty(), false); // peeked hit outside the window
        // With 1000 rows and the current one at 900 the window is 500 to 999. Its 500 rows are
        // looked up as uses in row order, and the other 500 are only peeked at, so no link is
        // asked for both ways.
        QCOMPARE(cache.used.size(), 500);
        QCOMPARE(cache.used.first(), link(500));
        QCOMPARE(cache.used.last(), link(999));
        QCOMPARE(cache.peeked.size(), 500);
        QVERIFY(!cache.peeked.contains(link(500)));
        // Never-shown thumbnails are wanted but not fetched from here.
        QCOMPARE(state.wanted.size(), 998);
        QVERIFY(out.fetch.isEmpty());
        // Row 10 got its picture too, but through a peek outside the window, and that does not
        // count as shown.
        QCOMPARE(state.shown, QSet<QString>{link(950)});

        // The same queue again: nothing to post.
        cache.used.clear();
        // The uses were cleared just before, so the empty list checked next proves that an
        // unchanged queue skips the using lookups as well as the post.
        QVERIFY(!publishQueueView(input, cache.view(), state).view);
        QVERIFY(cache.used.isEmpty());

        // A thumbnail arrives (the cache's generation moves): the rows are posted again.
        cache.cached.insert(link(600));
        // Inserting the link alone is not the signal. The moved generation is what tells the
        // publisher that a wanted link may have arrived.
        cache.gen = 2;
        const QueuePublish refreshed = publishQueueView(input, cache.view(), state);
        QVERIFY(refreshed.view);
        QVERIFY(!refreshed.view->rows.at(600).thumbnail.isEmpty());
        // A generation change without any wanted link arriving posts nothing.
        cache.gen = 3;
        QVERIFY(!publishQueueView(input, cache.view(), state).view);

        // A shown thumbnail that left the cache is fetched again on the next normal post.
        cache.cached.remove(link(950));
        // Pausing changes the current row, which gives this call a reason to post rows beyond the
        // missing picture.
        status.state = QStringLiteral("pause");
        const QueuePublish again = publishQueueView(input, cache.view(), state);
        QVERIFY(again.view);
        QVERIFY(!again.view->rows.at(900).playing);
        // Only link 950 was shown and is now missing. Link 600 is still cached, and the hundreds
        // never shown are not listed.
        QCOMPARE(again.fetch, QStringList{link(950)});
    }

    void queueCurrentAndPlaying_data()
    {
        QTest::addColumn<int>("pid"); // -1: absent
        QTest::addColumn<QString>("stream"); // the status's stream_url
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("playing");
        QTest::addColumn<QString>("badge"); // of the current song's row
        // The player's " hd " is trimmed and becomes the badge HR on the current row, while the
        // neighbouring row keeps CD from the song itself.
        QTest::newRow("same queue playing") << 5 << ""
                                            << "play" << 2 << true << "HR";
        QTest::newRow("same queue paused") << 5 << ""
                                           << "pause" << 2 << false << "HR";
        // The status speaks of queue 6 while the listed queue is 5, so its song index means
        // nothing here: no row is current and row 2 keeps its own badge.
        QTest::newRow("another queue") << 6 << ""
                                       << "play" << -1 << false << "CD";
        QTest::newRow("no pid") << -1 << ""
                                << "play" << -1 << false << "CD";
        // With a stream url set, the queue keeps its place at row 2 but the row is not playing.
        // The player's quality is not used for it either, so the badge falls back to the song's
        // CD.
        QTest::newRow("stream marks current not playing") << 5 << "http://radio/x"
                                                          << "stream" << 2 << false << "CD";
    }
    void queueCurrentAndPlaying()
    {
        QFETCH(int, pid);
        QFETCH(QString, stream);
        QFETCH(QString, state);
        const QList<bluos::QueueSong> list = songs(4, false);
        bluos::Status status;
        if (pid >= 0)
            status.pid = quint32(pid);
        status.song = 2;
        status.state = state;
        status.quality = QStringLiteral(" hd "); // as the player names it
        if (!stream.isEmpty())
            status.streamUrl = stream;
        // The queue id 5 is what the pid column is compared with, and 4 is the length matching
        // songs(4).
        QueueInput input{player, &list, 5u, 4, &status, {}, false, {}};
        FakeCache cache;
        QueueViewState viewState;
        const QueuePublish out = publishQueueView(input, cache.view(), viewState);
        QVERIFY(out.view);
        // Fetched into a variable instead of checked with QTEST because the value is used twice:
        // for the view's index and for row 2's own mark.
        QFETCH(int, current);
        QCOMPARE(out.view->current, current);
        QTEST(out.view->rows.at(2).playing, "playing");
        QCOMPARE(out.view->rows.at(2).current, current == 2);
        QTEST(out.view->rows.at(2).badge, "badge");
        QCOMPARE(out.view->rows.at(1).badge, QStringLiteral("CD"));
    }

    // An input with only a player, having neither songs nor a status, still posts once because the
    // state is fresh. The title is then plain "Queue", unlike the "0 tracks" heading of a known
    // empty queue.
    void queueEmptyPath()
    {
        QueueInput input;
        input.player = player;
        FakeCache cache;
        QueueViewState state;
        const QueuePublish first = publishQueueView(input, cache.view(), state);
        QVERIFY(first.view);
        QCOMPARE(first.view->title, QStringLiteral("Queue"));
        QCOMPARE(first.view->current, -1);
        QVERIFY(first.view->rows.isEmpty());
        QVERIFY(!publishQueueView(input, cache.view(), state).view);
        // The rows are still empty, so the new button alone must be enough to cause another post.
        input.actions = {QueueScreenAction{QStringLiteral("Clear queue"), QStringLiteral("/Clear"), 2, {}, {}, true}};
        QVERIFY(publishQueueView(input, cache.view(), state).view);
    }

    // The role column is the button's resulting kind: 0 plain, 1 edit, 2 clear, 3 save and 4
    // builder toggle. It is derived from the action's own kind together with its url or option
    // name.
    void queuePaneActions_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("option");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("builder");
        QTest::addColumn<int>("role");
        QTest::addColumn<bool>("shownEnabled");
        // A kind 0 action is the save button by its option name. The next row has the same kind
        // with another option and stays plain.
        QTest::newRow("save") << "Save"
                              << "" << 0 << "SaveQueueOptions" << true << false << 3 << true;
        QTest::newRow("plain kind 0") << "Shuffle"
                                      << "" << 0 << "Other" << true << false << 0 << true;
        QTest::newRow("clear by url") << "Clear queue"
                                      << "/Clear" << 2 << "" << true << false << 2 << true;
        // For the builder toggle the shown state is the builder mode, not the action's own flag:
        // enabled is false here, yet the button shows as on.
        QTest::newRow("builder toggle off shows mode") << "Queue builder"
                                                       << "/Add?CBQ=1" << 2 << "" << false << true << 4 << true;
        QTest::newRow("builder toggle, mode off") << "Queue builder"
                                                  << "/Add?CBQ=1" << 2 << "" << false << false << 4 << false;
        // The builder mode is on but this is not the toggle, so the action's own false is kept.
        QTest::newRow("kind 2 other") << "Play"
                                      << "/Play" << 2 << "" << false << true << 0 << false;
        QTest::newRow("edit") << "Edit"
                              << "/edit-queue" << 3 << "" << true << false << 1 << true;
        QTest::newRow("kind 3 other") << "Open"
                                      << "/open" << 3 << "" << true << false << 0 << true;
        // Kind 8 is a clear button even without a url, in contrast to kind 2, where the url
        // decides.
        QTest::newRow("kind 8 clears") << "Remove all"
                                       << "" << 8 << "" << true << false << 2 << true;
        // The /Clear url does not make a clear button by itself; with kind 5 the role stays 0.
        QTest::newRow("kind 5") << "Other"
                                << "/Clear" << 5 << "" << true << false << 0 << true;
    }
    void queuePaneActions()
    {
        QFETCH(QString, title);
        QFETCH(QString, url);
        QFETCH(int, kind);
        QFETCH(QString, option);
        QFETCH(bool, enabled);
        QFETCH(bool, builder);
        QueueScreenAction a;
        a.title = title;
        if (!url.isEmpty())
            a.url = url;
        a.kind = kind;
        if (!option.isEmpty())
            a.optionName = option;
        a.enabled = enabled;
        // Placed first and without a title, so it yields no button while still taking index 0. The
        // item id of the next one must therefore be 1, its place in the input list and not in the
        // output.
        QueueScreenAction untitled;
        const QList<QueueAction> out = corvale::queuePaneActions({untitled, a}, builder, {});
        QCOMPARE(out.size(), 1);
        QCOMPARE(out.first().itemId, 1); // the untitled action is skipped but keeps its place
        QTEST(out.first().kind, "role");
        QTEST(out.first().enabled, "shownEnabled");
        // No question of its own is set on the action, so the title with a question mark is used:
        // "Save" asks "Save?".
        QCOMPARE(out.first().question, title + u'?');
    }

    void queueLabelsAndQuestions()
    {
        QVERIFY(isShortQueueLabel(QStringLiteral("12345678")));
        // The limit is eight characters: eight are short, nine are not.
        QVERIFY(!isShortQueueLabel(QStringLiteral("123456789")));
        QVERIFY(isShortQueueLabel(QStringLiteral("Écouter")));
        // Eight emoji occupy sixteen UTF-16 units in a QString, so the plain size() would call
        // this label long. It is short only when whole characters are counted.
        QVERIFY(isShortQueueLabel(QStringLiteral("😀😀😀😀😀😀😀😀")));
        // An action that brings its own question keeps it instead of the "Clear?" made from the
        // title.
        QueueScreenAction asked{
            QStringLiteral("Clear"), QStringLiteral("/Clear"), 2, {}, QStringLiteral("Really?"), true};
        QCOMPARE(corvale::queuePaneActions({asked}, false, {}).first().question, QStringLiteral("Really?"));
    }

    void groupingLine_data()
    {
        QTest::addColumn<int>("followers");
        QTest::addColumn<QString>("master"); // empty: no master
        QTest::addColumn<int>("port"); // 0: absent
        QTest::addColumn<bool>("reconnecting");
        QTest::addColumn<QString>("line");
        QTest::newRow("leading one") << 1 << "" << 0 << false << "Leading 1 player";
        QTest::newRow("leading three") << 3 << "" << 0 << false << "Leading 3 players";
        // No port is given, so 11000 is assumed; that makes the address equal to the known player
        // and its name is shown.
        QTest::newRow("following known") << 0 << "192.0.2.7" << 0 << false << "Following Kitchen";
        // The host is the known player's but the port is not. Lookup goes by the full address, so
        // the name Kitchen must not appear.
        QTest::newRow("following unknown port") << 0 << "192.0.2.7" << 11001 << false << "Following 192.0.2.7:11001";
        // The master's text is trimmed before parsing, and an address the lookup does not know is
        // shown with its port.
        QTest::newRow("following unknown") << 0 << " 192.168.1.20 " << 0 << false << "Following 192.168.1.20:11000";
        // IPv6 hosts are put in brackets to keep the port apart from the address.
        QTest::newRow("following IPv6") << 0 << "2001:db8::5" << 0 << false << "Following [2001:db8::5]:11000";
        // The lookup knows this player but returns an empty name, which is treated like no name:
        // the address is shown.
        QTest::newRow("following unnamed") << 0 << "192.0.2.8" << 0 << false << "Following 192.0.2.8:11000";
        // Reconnecting takes precedence, so it does not matter that the master's text cannot be
        // parsed.
        QTest::newRow("reconnecting") << 0 << "not an address" << 0 << true << "Reconnecting…";
        // Host names are not resolved. The line keeps its prefix, with the trailing space, and an
        // empty name.
        QTest::newRow("not an address") << 0 << "kitchen.local" << 0 << false << "Following ";
        QTest::newRow("shorthand is not an address") << 0 << "10.1" << 0 << false << "Following ";
        QTest::newRow("alone") << 0 << "" << 0 << false << "";
    }
    void groupingLine()
    {
        QFETCH(int, followers);
        QFETCH(QString, master);
        QFETCH(int, port);
        QFETCH(bool, reconnecting);
        bluos::SyncStatus sync;
        // Blank entries are enough because the line depends only on how many followers there are.
        for (int i = 0; i < followers; ++i)
            sync.slaves.append(bluos::Slave{});
        if (!master.isEmpty()) {
            bluos::Master m;
            m.text = master;
            if (port)
                m.port = quint16(port);
            m.reconnecting = reconnecting;
            sync.master = m;
        }
        // Gives three different answers: a name, an empty name for a player that is known but
        // unnamed, and nullopt for an unknown one. The last two must lead to the same fallback.
        const PlayerNameLookup names = [](const PlayerAddress &a) -> std::optional<QString> {
            if (a == player)
                return QStringLiteral("Kitchen");
            if (a.toString() == u"192.0.2.8:11000")
                return QString();
            return std::nullopt;
        };
        QTEST(corvale::groupingLine(&sync, names), "line");
    }

    // The card's line is the track line as the table keeps it: the card itself shows the model
    // for an empty one, and that a player does not answer.
    void playersStatusLine_data()
    {
        QTest::addColumn<bool>("answering");
        QTest::addColumn<QString>("trackLine");
        QTest::newRow("playing") << true << "Blue in Green — Miles Davis";
        QTest::newRow("idle") << true << "";
        QTest::newRow("not responding") << false << "Blue in Green";
    }
    void playersStatusLine()
    {
        QFETCH(bool, answering);
        QFETCH(QString, trackLine);
        PlayerCardInput in;
        in.card.address = player.toString();
        in.card.modelName = QStringLiteral("NODE");
        in.card.summaryLine = trackLine;
        in.card.freshStatus = answering;
        const PlayersView view = playersView({in}, std::nullopt, {});
        // The line must come through unchanged in all three rows, also when empty or when the
        // player does not answer.
        QCOMPARE(view.cards.first().summaryLine, trackLine);
    }

    void playersCards()
    {
        QCOMPARE(corvale::playersView({}, std::nullopt, {}).countLine, QStringLiteral("no players found yet"));

        // Declared before the cards because card a stores a pointer to it, and it must live until
        // the view has been built.
        bluos::SyncStatus leader;
        leader.slaves = {bluos::Slave{}};
        PlayerCardInput a;
        a.card.address = QStringLiteral("192.0.2.7:11000");
        a.syncStatus = &leader;
        a.grouped = true;
        PlayerCardInput b;
        b.card.address = QStringLiteral("192.0.2.9:11000");
        b.canGroup = true;
        PlayerCardInput c;
        c.card.address = QStringLiteral("192.0.2.10:11000");
        c.card.upgrading = true;
        // Only an address and a picture, with no grouping or upgrade, so this is the card that
        // must stay inactive.
        PlayerCardInput d;
        d.card.address = QStringLiteral("192.0.2.11:11000");
        d.image = QUrl(QStringLiteral("image://art/d"));
        const PlayersView view = corvale::playersView({a, b, c, d}, player, {});
        QCOMPARE(view.countLine, QStringLiteral("4 players"));
        // Three of the four are active: a is grouped, b can be grouped and c is upgrading.
        QCOMPARE(
            std::count_if(view.cards.cbegin(), view.cards.cend(), [](const PlayerItem &card) { return card.active; }),
            3);
        QCOMPARE(view.cards.at(0).groupingLine, QStringLiteral("Leading 1 player"));
        QVERIFY(view.cards.at(0).grouped);
        // Grouping it can offer opens its details line.
        QVERIFY(view.cards.at(1).active && view.cards.at(1).canGroup);
        QVERIFY(!view.cards.at(3).active);
        // There is an image entry for each card in the same order, also for those without a
        // picture, so index 3 belongs to card d.
        QCOMPARE(view.images.size(), 4);
        QCOMPARE(view.images.at(3).image, d.image);
        QCOMPARE(view.chosen, std::optional(player));
        QCOMPARE(corvale::playersView({a}, std::nullopt, {}).countLine, QStringLiteral("1 player"));

        // The service name and the picture itself are not part of the fingerprint; its source is.
        PlayerCardInput service = d;
        service.card.serviceName = QStringLiteral("Tidal");
        service.image = QUrl(QStringLiteral("image://art/other"));
        // The list goes to both calls because the fingerprint also reads the inputs, among them
        // the image source. A single card keeps the comparison to the fields changed here.
        const auto fp = [](const PlayerCardInput &in) {
            const QList<PlayerCardInput> list{in};
            return playersFingerprint(corvale::playersView(list, std::nullopt, {}), list);
        };
        QCOMPARE(fp(service), fp(d));
        // The source is now the one relevant difference from d, since the service name and picture
        // were just shown to leave the fingerprint unchanged.
        service.imageSource = QStringLiteral("http://x/a.jpg");
        QVERIFY(fp(service) != fp(d));
    }

    void navRows()
    {
        const QList<MainSection> sections{{mainSectionTitle("home"), "home"}, {mainSectionTitle("presets"), "presets"}};
        // These checks fix which section keys are kept: favourites passes, while recentlyPlayed
        // and news do not. The title uses the American spelling although the key has the British
        // one.
        QVERIFY(keepMainSection("favourites"));
        QCOMPARE(mainSectionTitle("favourites"), QStringLiteral("Favorites"));
        QVERIFY(!keepMainSection("recentlyPlayed"));
        QVERIFY(!keepMainSection("news"));

        // A group without a title adds its items but no heading row. Its second item lacks a
        // title, so the row must take the text "Alt" from the next field.
        SourceGroup untitled;
        untitled.items = {SourceItem{QStringLiteral("Zzqx"), {}, {}, true},
                          SourceItem{{}, QStringLiteral("Alt"), {}, false}};
        SourceGroup inputs;
        inputs.title = QStringLiteral("Inputs");
        inputs.texts = {QStringLiteral("My Favourites")};
        inputs.items = {SourceItem{QStringLiteral("One"), {}, {}, true},
                        SourceItem{QStringLiteral("Two"), {}, {}, true}};
        // The kind is written into the URL so that the test can read back which icon was asked
        // for, as with k55 below.
        const IconUrl icons = [](quint8 kind) { return QUrl(QStringLiteral("image://icon/k%1").arg(kind)); };
        // The position is a level and an index within that level, so {1, 3} means the fourth
        // source, not the fourth row.
        const QList<NavItem> rows = corvale::navRows(sections, {untitled, inputs}, NavPosition{1, 3}, icons);
        // Two main sections, two untitled sources, one heading and two inputs make 7 rows.
        QCOMPARE(rows.size(), 7);
        QCOMPARE(rows.at(0).title, QStringLiteral("Home"));
        QCOMPARE(rows.at(1).title, QStringLiteral("Presets"));
        QCOMPARE(rows.at(1).level, 0); // the main sections
        QCOMPARE(rows.at(2).title, QStringLiteral("Zzqx"));
        QCOMPARE(rows.at(2).level, 1); // a source, also of an untitled group
        QVERIFY(rows.at(2).hasIcon);
        QCOMPARE(rows.at(2).icon, QUrl(QStringLiteral("image://icon/k55"))); // the default icon for a source
        QCOMPARE(rows.at(3).title, QStringLiteral("Alt"));
        const NavItem &heading = rows.at(4);
        QVERIFY(heading.heading);
        QCOMPARE(heading.level, 2);
        QCOMPARE(heading.itemIndex, 1); // the untitled group still counts
        // The group's text "My Favourites" is respelled on its way to the row, not just the known
        // section title.
        QCOMPARE(heading.extra, QStringLiteral("My Favorites"));
        QVERIFY(!heading.hasIcon && heading.icon.isEmpty());
        // Source indices run on across groups: the untitled group holds 0 and 1, so the inputs
        // continue with 2 and 3 and the heading takes none of them.
        QCOMPARE(rows.at(5).itemIndex, 2);
        QCOMPARE(rows.at(6).itemIndex, 3);
        QVERIFY(rows.at(6).current);
        // Index 1 occurs at three levels, for Presets, Alt and the heading. Counting the marks
        // shows that the position picks out a single row.
        int current = 0;
        for (const NavItem &row : rows)
            current += row.current;
        QCOMPARE(current, 1);

        const QList<NavItem> first = corvale::navRows(sections, {}, NavPosition{0, 0}, icons);
        QVERIFY(first.at(0).current && !first.at(1).current);
        QVERIFY(corvale::navRows({}, {}, std::nullopt, icons).isEmpty());
        const QList<NavItem> odd = corvale::navRows({{QStringLiteral("Qwzx"), "home"}}, {}, std::nullopt, icons);
        QVERIFY(!odd.first().hasIcon && odd.first().icon.isEmpty()); // a main section may show no icon
        // The fingerprint follows every field the window shows: the mark moving changes it.
        QVERIFY(navFingerprint(first) != navFingerprint(corvale::navRows(sections, {}, NavPosition{0, 1}, icons)));
        // The rows are built afresh from the same input, so equal fingerprints show that the
        // content decides and not the particular objects.
        QCOMPARE(navFingerprint(first), navFingerprint(corvale::navRows(sections, {}, NavPosition{0, 0}, icons)));
    }

    // Progress and line are checked along with the text because a reported percentage is not
    // always used: without a positive total it is dropped from both.
    void upgradeStage_data()
    {
        QTest::addColumn<bool>("second");
        QTest::addColumn<int>("step"); // -1: absent
        QTest::addColumn<int>("total"); // -1: absent
        QTest::addColumn<int>("percent"); // -1: absent
        QTest::addColumn<bool>("error");
        QTest::addColumn<QString>("text");
        QTest::addColumn<float>("progress");
        QTest::addColumn<QString>("line");
        // Step equals total, which would mean restarting in the second stage. In the first stage
        // the steps are ignored.
        QTest::newRow("first stage any step")
            << false << 3 << 3 << 40 << false << "Preparing the upgrade" << 40.0f << "Preparing the upgrade — 40%";
        // In the second stage the last step, 3 of 3, is the restart; step 2 of 3 in the next row
        // is still installing.
        QTest::newRow("restarting") << true << 3 << 3 << 40 << false << "Restarting the player" << 40.0f
                                    << "Restarting the player — 40%";
        QTest::newRow("installing step 2 of 3")
            << true << 2 << 3 << 10 << false << "Installing" << 10.0f << "Installing — 10%";
        // 70 percent is reported but there is no total, so the progress is 0 and the line has no
        // percentage.
        QTest::newRow("no total") << true << 5 << -1 << 70 << false << "Installing" << 0.0f << "Installing";
        // A total of 0 is treated like none, so the 55 is dropped. Step 1 still names the download
        // and is not taken for the last step.
        QTest::newRow("total 0") << true << 1 << 0 << 55 << false << "Downloading" << 0.0f << "Downloading";
        QTest::newRow("step 0") << true << 0 << 3 << -1 << false << "Preparing the upgrade" << 0.0f
                                << "Preparing the upgrade";
        // Without a step the text falls back to installing. The total is there, so the 5 percent
        // is kept.
        QTest::newRow("no step") << true << -1 << 3 << 5 << false << "Installing" << 5.0f << "Installing — 5%";
        // The error replaces the text that step 1 would give, while the percentage reached stays
        // in the line.
        QTest::newRow("failed") << true << 1 << 3 << 5 << true << "The upgrade failed" << 5.0f
                                << "The upgrade failed — 5%";
    }
    void upgradeStage()
    {
        QFETCH(bool, second);
        QFETCH(int, step);
        QFETCH(int, total);
        QFETCH(int, percent);
        QFETCH(bool, error);
        bluos::UpgradeStage::Stage stage;
        stage.secondStage = second;
        stage.error = error;
        // Fields marked -1 are left unset, since a cast to quint32 would turn them into a huge
        // step, total or percentage.
        if (step >= 0)
            stage.step = quint32(step);
        if (total >= 0)
            stage.total = quint32(total);
        if (percent >= 0)
            stage.percent = quint32(percent);
        QTEST(upgradeStageText(stage), "text");
        QTEST(upgradeProgressValue(stage), "progress");
        QTEST(upgradeCardLine(stage), "line");
    }

    // The detail is the stage's own name when it has one, then the name passed in, and finally a
    // general wording.
    void upgradeDetail()
    {
        bluos::UpgradeStage::Stage stage;
        QCOMPARE(upgradeProgress(stage, QStringLiteral("Kitchen")).detail, QStringLiteral("Kitchen"));
        QCOMPARE(upgradeProgress(stage, std::nullopt).detail, QStringLiteral("The player"));
        // Assigning an empty string still makes the name present, so it wins over "Kitchen" and
        // the detail is empty.
        stage.name = QString();
        QCOMPARE(upgradeProgress(stage, QStringLiteral("Kitchen")).detail, QString()); // named, even empty
    }
};

// Runs on a QCoreApplication, so no display is needed. The .moc include below has to stay because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestPublishViews)
#include "tst_publish_views.moc"
