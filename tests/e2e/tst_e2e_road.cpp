// The whole program against a fake player on loopback: a player added through the window's
// callback is polled, chosen and shown; the transport button and the Space key drive it over
// real HTTP; what it plays reaches the window's now-playing properties and view.
#include "e2e/harness.h"

#include <QAccessible>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace std::chrono_literals;

namespace {

// Counts /Pause?toggle=1 requests and answers each by flipping the fake's state under a new
// etag, as a player does: the held /Status then comes back with the new state.
class Toggler {
public:
    explicit Toggler(fakeplayer::FakePlayer &fake, bool playing) : m_fake(fake), m_playing(playing)
    {
        publish();
        fake.route("GET", "/Pause", [this](const fakeplayer::Request &request) {
            if (request.query(QStringLiteral("toggle")) == QStringLiteral("1")) {
                ++toggles;
                m_playing = !m_playing;
                // After this reply is out, like a player whose state changes a moment later.
                QTimer::singleShot(0, &m_fake, [this] { publish(); });
            }
            return fakeplayer::Reply::xml(m_playing ? "<state>play</state>\n" : "<state>pause</state>\n");
        });
    }
    int toggles = 0;

private:
    void publish()
    {
        const QByteArray etag = "etag-" + QByteArray::number(++m_serial);
        m_fake.setStatus(e2e::statusWith(etag, {{"state", m_playing ? "play" : "pause"}}), etag);
    }
    fakeplayer::FakePlayer &m_fake;
    bool m_playing;
    int m_serial = 0;
};

} // namespace

class TestEndToEndRoad : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_store;

private Q_SLOTS:
    void initTestCase()
    {
        QAccessible::setActive(true);
        QVERIFY(m_store.isValid());
    }

    // Add by address, chosen, play/pause through the button and the Space key.
    void mainRoad()
    {
        const auto fake = e2e::startFake(QStringLiteral("Living Room"));
        QVERIFY(fake);
        Toggler toggler(*fake, false);
        e2e::Harness h(m_store.filePath(QStringLiteral("road")));
        QString error;
        QVERIFY2(h.start(&error), qPrintable(error));

        const QString address = e2e::addressOf(*fake);
        // The window's callback, as the players popup's add field calls it.
        h.app().addPlayer(address);
        QVERIFY2(e2e::waitUntil([&] { return h.inTable(address); }), "the typed address was not adopted");
        QVERIFY2(e2e::waitUntil([&] { return h.chosen() == address; }), "the only player was not chosen");
        // Its status poll runs: the first /Status is answered, the next one is held on the etag.
        QVERIFY(e2e::waitUntil([&] { return fake->heldStatusCount() >= 1; }));
        QVERIFY(!fake->requests("/Status").isEmpty());

        QVERIFY2(h.windowFollowsCore(), "the program runs with the silent publisher");

        QVERIFY2(e2e::waitUntil([&] { return h.chosenRow().address == address && h.chosenRow().freshStatus; }),
                 "the player's row did not reach the window");
        QCOMPARE(h.chosenRow().name, QStringLiteral("Living Room"));
        QCOMPARE(h.app().playerRows().count(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(h.accessibleName(QStringLiteral("playPause")), QStringLiteral("Play"), 5000);

        // The transport button.
        QTRY_VERIFY_WITH_TIMEOUT(h.item(QStringLiteral("playPause"))->isEnabled(), 5000);
        QVERIFY(h.click(QStringLiteral("playPause")));
        QTRY_COMPARE_WITH_TIMEOUT(toggler.toggles, 1, 5000);
        const QList<fakeplayer::Request> pauses = fake->requests("/Pause");
        QCOMPARE(pauses.size(), 1);
        QCOMPARE(pauses.constFirst().target, QByteArray("/Pause?toggle=1"));
        QTRY_COMPARE_WITH_TIMEOUT(h.accessibleName(QStringLiteral("playPause")), QStringLiteral("Pause"), 5000);
        QVERIFY(h.chosenRow().playing);

        // The Space key, anywhere in the window that is not a text field. The player's home screen
        // offers a search, whose field took the keyboard as it appeared: Escape hands it back.
        h.window()->requestActivate();
        QTRY_VERIFY_WITH_TIMEOUT(h.item(QStringLiteral("SearchFieldTree")) != nullptr, 5000);
        h.key(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(h.window()->activeFocusItem(), h.item(QStringLiteral("keys")), 5000);
        h.key(Qt::Key_Space);
        QTRY_COMPARE_WITH_TIMEOUT(toggler.toggles, 2, 5000);
        QCOMPARE(fake->requests("/Pause").constLast().target, QByteArray("/Pause?toggle=1"));
        QTRY_COMPARE_WITH_TIMEOUT(h.accessibleName(QStringLiteral("playPause")), QStringLiteral("Play"), 5000);
    }

    // The players popup's count line, in the real window: it says that no player is known from
    // the start, before anything else publishes the players, and counts the first one added.
    void playersCountLine()
    {
        const auto fake = e2e::startFake(QStringLiteral("Den"));
        QVERIFY(fake);
        e2e::Harness h(m_store.filePath(QStringLiteral("count")));
        QString error;
        QVERIFY2(h.start(&error), qPrintable(error));
        QVERIFY2(h.windowFollowsCore(), "the program runs with the silent publisher");
        QVERIFY(e2e::waitUntil([&] { return h.knownPlayersLoaded(); }));
        QTRY_COMPARE_WITH_TIMEOUT(h.app().playersSummary(), QStringLiteral("no players found yet"), 5000);

        QVERIFY(h.click(QStringLiteral("pick")));
        QQuickItem *count = nullptr;
        e2e::waitUntil(
            [&] {
                QQuickItem *panel = h.item(QStringLiteral("playersPanel"));
                return panel && (count = e2e::Harness::find(panel, QStringLiteral("count"))) != nullptr;
            },
            3s);
        QVERIFY2(count, "the players popup did not open");
        QCOMPARE(count->property("text").toString(), QStringLiteral("no players found yet"));
        QCOMPARE(h.accessibleName(QStringLiteral("count")), QStringLiteral("no players found yet"));

        h.app().addPlayer(e2e::addressOf(*fake));
        QTRY_COMPARE_WITH_TIMEOUT(h.app().playersSummary(), QStringLiteral("1 player"), 5000);
        // The open popup follows.
        QTRY_COMPARE_WITH_TIMEOUT(count->property("text").toString(), QStringLiteral("1 player"), 5000);
    }

    // What the fake plays reaches the window; a new status with another song replaces it.
    void nowPlaying()
    {
        const auto fake = e2e::startFake(QStringLiteral("Kitchen"));
        QVERIFY(fake);
        fake->setStatus(e2e::statusWith("song-1",
                                        {{"title1", "So What"},
                                         {"title2", "Miles Davis"},
                                         {"title3", "Kind of Blue"},
                                         {"artist", "Miles Davis"},
                                         {"album", "Kind of Blue"},
                                         {"quality", "cd"}}),
                        "song-1");
        e2e::Harness h(m_store.filePath(QStringLiteral("nowplaying")));
        QString error;
        QVERIFY2(h.start(&error), qPrintable(error));
        const QString address = e2e::addressOf(*fake);
        h.app().addPlayer(address);
        QVERIFY(e2e::waitUntil([&] { return h.chosen() == address; }));
        QVERIFY(e2e::waitUntil([&] { return fake->heldStatusCount() >= 1; }));

        QVERIFY2(h.windowFollowsCore(), "the program runs with the silent publisher");

        QVERIFY2(e2e::waitUntil([&] { return h.chosenRow().title == QStringLiteral("So What"); }),
                 qPrintable(h.chosenRow().title));
        QCOMPARE(h.chosenRow().artist, QStringLiteral("Miles Davis"));
        QCOMPARE(h.chosenRow().album, QStringLiteral("Kind of Blue"));
        QVERIFY2(h.app().qualityLabel().contains(QStringLiteral("CD"), Qt::CaseInsensitive),
                 qPrintable(h.app().qualityLabel()));

        // Another song: the held /Status comes back with it.
        fake->setStatus(e2e::statusWith("song-2",
                                        {{"title1", "Blue in Green"},
                                         {"title2", "Bill Evans"},
                                         {"title3", "Portrait in Jazz"},
                                         {"name", "Blue in Green"},
                                         {"artist", "Bill Evans"},
                                         {"album", "Portrait in Jazz"},
                                         {"quality", "hd"},
                                         {"streamFormat", "FLAC 96kHz/24bit"}}),
                        "song-2");
        QVERIFY2(e2e::waitUntil([&] { return h.chosenRow().title == QStringLiteral("Blue in Green"); }),
                 qPrintable(h.chosenRow().title));
        QCOMPARE(h.chosenRow().artist, QStringLiteral("Bill Evans"));
        QCOMPARE(h.chosenRow().album, QStringLiteral("Portrait in Jazz"));
        // The card and the now-playing line are posted apart (the queue's post may come between).
        QVERIFY2(
            e2e::waitUntil([&] { return !h.app().qualityLabel().contains(QStringLiteral("CD"), Qt::CaseInsensitive); }),
            qPrintable(h.app().qualityLabel()));
        QVERIFY(!h.app().qualityLabel().isEmpty());

        // The now-playing view, opened through its callback.
        h.app().toggleNowPlaying();
        QVERIFY(e2e::waitUntil([&] { return h.app().nowPlayingOpen(); }, 3s));
        QQuickItem *title = nullptr;
        e2e::waitUntil(
            [&] {
                QQuickItem *tree = h.item(QStringLiteral("NowPlayingTree"));
                return (title = e2e::Harness::find(tree, QStringLiteral("title"))) != nullptr;
            },
            3s);
        QVERIFY2(title, "the now-playing view is not in the window");
        QTRY_COMPARE_WITH_TIMEOUT(title->property("text").toString(), QStringLiteral("Blue in Green"), 5000);
        QQuickItem *subtitle = e2e::Harness::find(h.item(QStringLiteral("NowPlayingTree")), QStringLiteral("subtitle"));
        QVERIFY(subtitle);
        QCOMPARE(subtitle->property("text").toString(), QStringLiteral("Bill Evans • Portrait in Jazz"));

        // The same callback goes back to browsing.
        h.app().toggleNowPlaying();
        QVERIFY(e2e::waitUntil([&] { return !h.app().nowPlayingOpen(); }, 3s));
    }
};

QTEST_MAIN(TestEndToEndRoad)
#include "tst_e2e_road.moc"
