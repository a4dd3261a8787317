// Presses that name a place in a slow player's queue, in the real window against a fake player on
// loopback whose queue really changes: each lands on the song the user pressed, however quickly
// the presses follow each other and whenever the player makes, answers and reports its changes.
// Quick removals remove the songs pressed; a song clicked after them plays the song shown there; a
// player that answers a change before it makes it has the next presses wait until a read shows
// the change made, and one that never makes it is told; of a song that stands twice in the queue,
// the copy pressed is the one removed or played. The pane holds still meanwhile: the current song
// and its captions stay while the queue is read again, and a player chosen before its queue is
// known says that it is reading it. The queue during a read-back and the pane of a chosen player
// whose queue is on its way, dark and light, go to the build folder.
#include "e2e/queue_pane_test.h"

#include "corvale/core/app_context.h"
#include "corvale/core/player_table.h"

#include <QTemporaryDir>
#include <QTest>
#include <QtQuickTest/quicktest.h>

using namespace std::chrono_literals;
using fakeplayer::Reply;
using QueueChanges = fakeplayer::FakePlayer::QueueChanges;

Q_DECLARE_METATYPE(QueueChanges)

namespace {

using e2e::middleOf;
using e2e::numberedTitles;

constexpr int queueLength = 12;
// The song the status names as playing: "Play next" puts songs right after it.
constexpr qsizetype playingRow = 3;
// Between two presses of a hurried user.
constexpr auto pressGap = 300ms;
// How long the program waits after a read that still shows a change undone before it reads
// again, in this run.
constexpr auto settleTime = 500ms;

// A player that answers each change `answerAfter` after the request, making it as the request comes
// in or just before it answers, and giving the queue a new id with each change or not.
QueueChanges slowPlayer(std::chrono::milliseconds answerAfter, bool actsAsItAnswers, bool renumbers)
{
    QueueChanges changes;
    changes.answerAfter = answerAfter;
    changes.actsAsItAnswers = actsAsItAnswers;
    changes.renumbers = renumbers;
    return changes;
}

} // namespace

class TestEndToEndQueuePlaces : public e2e::QueuePaneTest {
    Q_OBJECT

private:
    quint32 m_queueId = 500;
    // While set, /Playlist answers wait for release().
    std::shared_ptr<bool> m_readsHeld = std::make_shared<bool>(false);

    int asked(const QByteArray &path, const QByteArray &part = {}) const { return e2e::asked(study(), path, part); }

    // Gives Study a fresh queue of numbered songs, playing the one at `playingRow`, that changes as
    // `changes` says, and waits until the window shows it at rest; the requests and notices so far
    // are forgotten.
    void serve(const QueueChanges &changes)
    {
        m_queueId += 100;
        study().serveEditableQueue(queueLength, m_queueId, changes);
        // The queue as it is when asked, held while the test says so.
        study().route("GET", "/Playlist", [this, held = m_readsHeld](const fakeplayer::Request &request) {
            const quint32 start = request.query(QStringLiteral("start")).value_or(QStringLiteral("0")).toUInt();
            const quint32 end = request.query(QStringLiteral("end")).value_or(QStringLiteral("0")).toUInt();
            Reply page = Reply::xml(fakeplayer::numberedQueuePage(study().queueOrder(), study().queueId(), start, end));
            page.hold = *held;
            return page;
        });
        const QByteArray etag = "q" + QByteArray::number(m_queueId);
        study().setStatus(
            e2e::statusWith(etag, {{"pid", QByteArray::number(m_queueId)}, {"song", QByteArray::number(playingRow)}}),
            etag);
        const QStringList fresh = numberedTitles(study().queueOrder());
        QVERIFY2(e2e::waitUntil([&] { return storedQueueId() == m_queueId && settledOn(fresh) && readsAtRest(); }),
                 qPrintable(titles().join(u", ")));
        settle();
        study().clearRequests();
        m_told.clear();
    }

    // The songs the player took out, in the order it did.
    QStringList removedSongs(const QStringList &before) const
    {
        const QStringList now = numberedTitles(study().queueOrder());
        QStringList removed;
        for (const QString &song : before)
            if (!now.contains(song))
                removed.append(song);
        return removed;
    }

    // Presses the trash of each song in turn, `pressGap` apart, wherever it shows at its press.
    void removeQuickly(const QStringList &songs)
    {
        for (const QString &song : songs) {
            const int row = int(titles().indexOf(song));
            const QPointF trash = row >= 0 ? trashOf(row) : QPointF();
            QVERIFY2(!trash.isNull(), qPrintable(QStringLiteral("no trash for %1").arg(song)));
            click(trash);
            QVERIFY2(e2e::waitUntil([&] { return pendingAt(int(titles().indexOf(song))) == 1; }, 250ms),
                     qPrintable(QStringLiteral("%1 does not show its removal").arg(song)));
            QTest::qWait(int(pressGap.count()));
        }
    }

private Q_SLOTS:
    void initTestCase() { startOnStudy(queueLength, 500, settleTime); }

    void cleanupTestCase() { stopRun(); }

    void init()
    {
        *m_readsHeld = false;
        study().thaw();
        study().release();
        backOnStudy();
        QMetaObject::invokeMethod(list(), "positionViewAtBeginning");
        settle();
        h().app().setToastText(QString());
    }

    // Four trashes pressed 0.3 s apart in edit mode, on a player slower than that to answer: the
    // rows show their marks at once and the player removes exactly those four songs, whenever it
    // makes each removal and whether or not each gives the queue a new id. (The third removal
    // once went out placed by a queue read before the second, when the status of the second came
    // after the third was sent, and removed the song after the one pressed.)
    void quickRemovalsRemoveTheSongsPressed_data()
    {
        QTest::addColumn<QueueChanges>("changes");
        QTest::newRow("0.5 s, acts at once, new ids") << slowPlayer(500ms, false, true);
        QTest::newRow("1 s, acts at once, new ids") << slowPlayer(1000ms, false, true);
        QTest::newRow("2 s, acts at once, new ids") << slowPlayer(2000ms, false, true);
        QTest::newRow("0.7 s, acts as it answers, new ids") << slowPlayer(700ms, true, true);
        QTest::newRow("1 s, acts as it answers, new ids") << slowPlayer(1000ms, true, true);
        QTest::newRow("2 s, acts as it answers, new ids") << slowPlayer(2000ms, true, true);
        QTest::newRow("1 s, acts as it answers, one id") << slowPlayer(1000ms, true, false);
    }

    void quickRemovalsRemoveTheSongsPressed()
    {
        QFETCH(QueueChanges, changes);
        serve(changes);
        startEditing();
        const QStringList before = titles();
        const QStringList pressed = numberedTitles({1, 5, 7, 9});
        removeQuickly(pressed);
        if (QTest::currentTestFailed())
            return;
        QStringList expected = before;
        for (const QString &song : pressed)
            expected.removeOne(song);
        QVERIFY2(
            e2e::waitUntil([&] { return settledOn(expected); }, 20s),
            qPrintable(
                QStringLiteral("removed %1; shown %2").arg(removedSongs(before).join(u", "), titles().join(u", "))));
        QCOMPARE(removedSongs(before), pressed);
        QCOMPARE(asked("/Delete"), 4);
        QVERIFY2(m_told.isEmpty(), qPrintable(m_told.join(u"; ")));
    }

    // Quick removals, then a click on the song shown at row 5 while the last is still out: that
    // song plays, at the place the removals left it in.
    void aPlayAfterQuickRemovalsPlaysTheSongShown_data()
    {
        QTest::addColumn<QueueChanges>("changes");
        QTest::newRow("1 s, acts as it answers, new ids") << slowPlayer(1000ms, true, true);
        QTest::newRow("1 s, acts at once, new ids") << slowPlayer(1000ms, false, true);
    }

    void aPlayAfterQuickRemovalsPlaysTheSongShown()
    {
        QFETCH(QueueChanges, changes);
        serve(changes);
        startEditing();
        removeQuickly(numberedTitles({1, 3, 4}));
        if (QTest::currentTestFailed())
            return;
        click(middleOf(actionButton(QStringLiteral("Done"))));
        QVERIFY(e2e::waitUntil([&] { return trashOf(0).isNull(); }));
        settle();
        const int row = 5;
        const QString song = titles().value(row);
        click(trackCentre(row));
        QVERIFY2(e2e::waitUntil([&] { return asked("/Play") == 1 && !queueUnderWay(); }, 10s),
                 "the song clicked was not played");
        const qsizetype place =
            study().requests("/Play").constFirst().query(QStringLiteral("id")).value_or(QString()).toLongLong();
        QCOMPARE(numberedTitles(study().queueOrder()).value(place), song);
        QCOMPARE(removedSongs(numberedTitles({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11})), numberedTitles({1, 3, 4}));
        QVERIFY2(m_told.isEmpty(), qPrintable(m_told.join(u"; ")));
    }

    // A player that answers a removal and makes it only later, past the settle time: the removal
    // stays marked until a read shows it made, and the next one waits and removes the song pressed.
    // A player that never makes it is read a few times more; then the user is told, the mark goes,
    // and the next removal reads the queue first.
    void aPlayerThatActsAfterItAnswersHoldsTheNextPress_data()
    {
        QTest::addColumn<bool>("acts");
        QTest::newRow("acts 1.2 s after it answers") << true;
        QTest::newRow("never acts") << false;
    }

    void aPlayerThatActsAfterItAnswersHoldsTheNextPress()
    {
        QFETCH(bool, acts);
        QueueChanges changes;
        changes.madeAfter = 1200ms;
        serve(changes);
        if (!acts)
            study().route("GET", "/Delete", Reply::xml("<playlist modified=\"1\"/>\n"));
        startEditing();
        const QStringList before = titles();
        removeQuickly(numberedTitles({2, 6}));
        if (QTest::currentTestFailed())
            return;
        if (acts) {
            // Answered at once, but the first song is still in the queue: its mark stays.
            QVERIFY(e2e::waitUntil([&] { return asked("/Delete") == 1; }));
            QTest::qWait(int((settleTime + 200ms).count()));
            QCOMPARE(pendingAt(int(titles().indexOf(QStringLiteral("Song 2")))), 1);
            QCOMPARE(asked("/Delete"), 1);
            QStringList expected = before;
            expected.removeOne(QStringLiteral("Song 2"));
            expected.removeOne(QStringLiteral("Song 6"));
            QVERIFY2(e2e::waitUntil([&] { return settledOn(expected); }, 15s),
                     qPrintable(QStringLiteral("removed %1; shown %2")
                                    .arg(removedSongs(before).join(u", "), titles().join(u", "))));
            QCOMPARE(removedSongs(before), numberedTitles({2, 6}));
            QVERIFY2(m_told.isEmpty(), qPrintable(m_told.join(u"; ")));
            return;
        }
        const QString told =
            QStringLiteral("could not remove the track: Study answered, but its queue does not show it");
        QVERIFY2(e2e::waitUntil([&] { return m_told.count(told) == 2 && !queueUnderWay(); }, 15s),
                 qPrintable(m_told.join(u"; ")));
        QCOMPARE(titles(), before);
        QVERIFY(!anyPending());
        // The second removal read the queue before it was sent, and found Song 6 where it is.
        QCOMPARE(asked("/Delete"), 2);
        QCOMPARE(study().requests("/Delete").at(1).query(QStringLiteral("id")), QStringLiteral("6"));
    }

    // "Song 4" plays next; "Play next" of an album that holds it too, on a slow player; a moment
    // later the trash of that row, or a click on it: the copy pressed is the one removed or played,
    // not the album's own new copy, which comes first in the queue the player holds then.
    void theCopyPressedIsTheOneActedOn_data()
    {
        QTest::addColumn<bool>("removes"); // else it plays
        QTest::newRow("removed") << true;
        QTest::newRow("played") << false;
    }

    void theCopyPressedIsTheOneActedOn()
    {
        QFETCH(bool, removes);
        // It makes a change only as it answers, so the pane shows the queue before the album a
        // while yet.
        QueueChanges changes = slowPlayer(1500ms, true, true);
        changes.addedSongs = QList<quint32>{50, 4, 51};
        serve(changes);
        if (removes)
            startEditing();
        QQuickItem *entry = albumMenuEntry(QStringLiteral("Play next"));
        QVERIFY(entry);
        click(entry->mapToScene(QPointF(std::min(entry->width() / 2, 60.0), entry->height() / 2)));
        QVERIFY(e2e::waitUntil([&] { return asked("/Add") == 1; }));
        QVERIFY(e2e::waitUntil([&] { return h().item(QStringLiteral("TrackMenuTree")) == nullptr; }));
        settle();
        QTest::qWait(500);
        const int row = int(playingRow) + 1;
        QCOMPARE(titles().value(row), QStringLiteral("Song 4"));
        if (removes) {
            click(trashOf(row));
            QVERIFY(e2e::waitUntil([&] { return pendingAt(row) == 1; }));
        } else {
            click(trackCentre(row));
        }
        // 0 1 2 3 50 4 51 4 5 ...: the copy that was there stands at row 7.
        const QByteArray path = removes ? "/Delete" : "/Play";
        QVERIFY2(e2e::waitUntil([&] { return asked(path) == 1 && !queueUnderWay(); }, 10s), path.constData());
        QCOMPARE(study().requests(path).constFirst().query(QStringLiteral("id")), QStringLiteral("7"));
        if (removes) {
            const QList<quint32> expected{0, 1, 2, 3, 50, 4, 51, 5, 6, 7, 8, 9, 10, 11};
            QVERIFY2(e2e::waitUntil([&] { return settledOn(numberedTitles(expected)); }),
                     qPrintable(titles().join(u", ")));
        }
        QVERIFY2(m_told.filter(QStringLiteral("failed")).isEmpty(), qPrintable(m_told.join(u"; ")));
    }

    // While the queue is read again after a removal (the status naming the queue the removal
    // made), the pane keeps its layout: the song playing stays current with its captions, and no
    // row moves. (The captions once vanished and every row moved up for the whole read.)
    void theQueueKeepsItsLayoutWhileReadAgain()
    {
        serve(slowPlayer(0ms, false, true));
        startEditing();
        const int current = h().app().queueCurrent();
        QCOMPARE(current, int(playingRow));
        QList<QPointF> places;
        for (int row = 0; row < 8; ++row)
            places.append(trackCentre(row));
        *m_readsHeld = true;
        click(trashOf(9));
        QVERIFY(e2e::waitUntil([&] { return asked("/Delete") == 1 && study().heldCount() > 0; }));
        // The status names the new queue by now, and its read waits.
        QVERIFY(e2e::waitUntil([&] {
            return onStudy([](const corvale::PlayerRecord *record) {
                return record && record->lastStatus && !record->cachedQueue;
            });
        }));
        QTest::qWait(300);
        settle();
        QCOMPARE(h().app().queueCurrent(), current);
        QVERIFY(e2e::Harness::find(rowAt(current), QStringLiteral("currentBand")));
        for (int row = 0; row < 8; ++row)
            QCOMPARE(trackCentre(row), places.at(row));
        shootBoth(QStringLiteral("e2e-queue-read-back"));
        *m_readsHeld = false;
        study().release();
        QStringList expected = numberedTitles({0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11});
        QVERIFY2(e2e::waitUntil([&] { return settledOn(expected); }), qPrintable(titles().join(u", ")));
        QCOMPARE(h().app().queueCurrent(), current);
    }

    // A player chosen before its queue has ever been read says at once that its queue is being
    // read, and goes on saying so until the queue is there, also while a first read that failed
    // waits to be tried again. (It once said "Nothing queued" whenever no read was running.)
    void aChosenPlayerSaysItsQueueIsOnItsWay()
    {
        m_den = e2e::startFake(QStringLiteral("Den"));
        QVERIFY(m_den);
        // A queue without an id, which any status the sample gives stands for; the first read is
        // refused, and the next one slow.
        Reply slow = Reply::xml(fakeplayer::numberedQueuePage(3, std::nullopt, 0, 499));
        slow.delay = 2000ms;
        m_den->route("GET", "/Playlist", fakeplayer::firstThen(Reply::text(503, "busy"), slow));
        const QString den = e2e::addressOf(*m_den);
        h().app().addPlayer(den);
        QVERIFY(e2e::waitUntil([&] { return h().answering(den); }));
        m_den->clearRequests();
        choose(QStringLiteral("Den"), den);
        const auto emptyTitle = [&]() -> QString {
            QQuickItem *empty = h().item(QStringLiteral("queue-empty"));
            return empty ? empty->property("title").toString() : QString();
        };
        QVERIFY2(e2e::waitUntil([&] { return emptyTitle() == QStringLiteral("Reading the queue…"); }, 300ms),
                 qPrintable(emptyTitle()));
        // Refused, and waiting to read again.
        QVERIFY(e2e::waitUntil([&] { return m_den->requests("/Playlist").size() == 1; }));
        QTest::qWait(400);
        QCOMPARE(m_den->requests("/Playlist").size(), 1);
        QCOMPARE(emptyTitle(), QStringLiteral("Reading the queue…"));
        shootBoth(QStringLiteral("e2e-queue-reading-chosen"));
        QVERIFY2(e2e::waitUntil(
                     [&] {
                         return titles() == numberedTitles({0, 1, 2});
                     },
                     5s),
                 qPrintable(titles().join(u", ")));
        h().app().selectPlayer(studyAddress());
        QVERIFY(e2e::waitUntil([&] { return h().chosen() == studyAddress(); }));
    }
};

QTEST_MAIN(TestEndToEndQueuePlaces)
#include "tst_e2e_queue_places.moc"
