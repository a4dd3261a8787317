// Changes of a slow player's queue in the real window, against a fake player on loopback whose
// queue really changes on /Clear, /Add, /Move and /Delete: what is under way shows at once and
// happens once, a song clicked meanwhile plays where the change leaves it (or the user is told it
// has gone, or nothing happens to a song on its way out), and each change costs one read of the
// queue, however the player names its queues, answers before it acts, or fails a read. A player
// chosen while its queue is still being read says so, and editing ends with the choice. The
// queue being cleared, the queue saved with a move waiting, and a queue being read go to the
// build folder, dark and light.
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

using e2e::findWith;
using e2e::middleOf;
using e2e::numberedTitles;

constexpr int queueLength = 12;
// The song the status names as playing: "Play next" puts songs right after it.
constexpr qsizetype playingRow = 3;
// A player that answers first makes its change this long after its answer; the program reads
// its queue once more a settle time after a read that still shows the change undone.
constexpr auto madeLate = 800ms;
constexpr auto settleTime = 2000ms;

const QString goneNotice = QStringLiteral("playing that song failed: it is no longer in the queue of Study");

QList<quint32> songsFrom(quint32 first, quint32 count)
{
    QList<quint32> out;
    for (quint32 i = 0; i < count; ++i)
        out.append(first + i);
    return out;
}

// A queue that gets a new id with each change (or keeps its id), and the songs a play or an add
// puts in it (none: it changes nothing).
QueueChanges changesOf(bool renumbers, const QList<quint32> &playNow = {}, const QList<quint32> &added = {})
{
    QueueChanges changes;
    changes.renumbers = renumbers;
    if (!playNow.isEmpty())
        changes.playNowQueue = playNow;
    if (!added.isEmpty())
        changes.addedSongs = added;
    return changes;
}

// How a player's /Playlist answers, beside the queue it holds: held until let go, or refused a
// number of times first.
struct ReadScript {
    bool hold = false;
    int refusals = 0;
};

// /Playlist of the fake's editable queue as it stands when asked, answered as `script` says.
void scriptQueueReads(fakeplayer::FakePlayer &fake, const std::shared_ptr<ReadScript> &script)
{
    fake.route("GET", "/Playlist", [&fake, script](const fakeplayer::Request &request) {
        if (script->refusals > 0) {
            --script->refusals;
            return Reply::text(503, "busy");
        }
        const quint32 start = request.query(QStringLiteral("start")).value_or(QStringLiteral("0")).toUInt();
        const quint32 end = request.query(QStringLiteral("end")).value_or(QStringLiteral("0")).toUInt();
        Reply page = Reply::xml(fakeplayer::numberedQueuePage(fake.queueOrder(), fake.queueId(), start, end));
        page.hold = script->hold;
        return page;
    });
}

} // namespace

class TestEndToEndQueueChanges : public e2e::QueuePaneTest {
    Q_OBJECT

private:
    quint32 m_queueId = 300;

    int asked(const QByteArray &path, const QByteArray &part = {}) const { return e2e::asked(study(), path, part); }

    bool allRemoving() const
    {
        const auto &rows = h().app().queueRows().rows();
        return !rows.isEmpty() && std::all_of(rows.cbegin(), rows.cend(), [](const corvale::QueueItem &row) {
            return row.pendingEdit == 1;
        });
    }

    // The queue id Study's last status named, -1 for none.
    qint64 statusQueueId() const
    {
        return onStudy([](const corvale::PlayerRecord *record) {
            return record && record->lastStatus && record->lastStatus->pid ? qint64(*record->lastStatus->pid)
                                                                           : qint64(-1);
        });
    }
    bool editing() const { return h().item(QStringLiteral("QueuePaneTree"))->property("editing").toBool(); }

    // Gives Study a fresh queue of numbered songs under a new id that changes as `changes` says,
    // and waits until the window shows it at rest; the requests so far are forgotten.
    void serve(const QueueChanges &changes = {})
    {
        // Ids far apart, so that the renumbering of one test never meets the next test's queue.
        m_queueId += 100;
        study().route("GET", "/Add", Reply::xml("<addsong length=\"13\"/>\n"));
        study().serveEditableQueue(queueLength, m_queueId, changes);
        study().route("GET", "/Save", Reply::xml("<saved><entries>12</entries></saved>\n"));
        const QByteArray etag = "q" + QByteArray::number(m_queueId);
        const int screens = asked("/ui/Queue");
        study().setStatus(
            e2e::statusWith(etag, {{"pid", QByteArray::number(m_queueId)}, {"song", QByteArray::number(playingRow)}}),
            etag);
        const QStringList fresh = numberedTitles(study().queueOrder());
        // The pane's buttons are read after the queue, and then nothing more.
        QVERIFY2(e2e::waitUntil([&] {
                     return storedQueueId() == m_queueId && settledOn(fresh) && readsAtRest()
                         && asked("/ui/Queue") > screens;
                 }),
                 qPrintable(titles().join(u", ")));
        settle();
        study().clearRequests();
        m_told.clear();
    }

    // Presses the pane's Clear and gives the question's own Clear; null when either does not show.
    QQuickItem *clearQuestion()
    {
        QQuickItem *clear = nullptr;
        if (!e2e::waitUntil([&] { return (clear = actionButton(QStringLiteral("Clear"))) != nullptr; }))
            return nullptr;
        if (!QQuickTest::qWaitForPolish(window()))
            return nullptr;
        click(middleOf(clear));
        QQuickItem *confirm = nullptr;
        e2e::waitUntil([&] {
            confirm = e2e::Harness::find(h().item(QStringLiteral("confirmLine")), QStringLiteral("confirmButton"));
            return confirm && QQuickTest::qWaitForPolish(window());
        });
        return confirm;
    }
    // Clears the queue as the user does: Clear, read, Clear.
    bool clickClear()
    {
        QQuickItem *confirm = clearQuestion();
        if (!confirm)
            return false;
        e2e::readQuestion();
        click(middleOf(confirm));
        return true;
    }

    // The place the song titled `song` holds in Study's queue now, -1 when it holds none.
    qsizetype placeOf(const QString &song) const { return numberedTitles(study().queueOrder()).indexOf(song); }

    // Where the first request to `path` stands among those Study took, from `from` on; -1 for none.
    qsizetype firstRequest(const QByteArray &path, qsizetype from = 0) const
    {
        const QList<fakeplayer::Request> requests = study().requests();
        for (qsizetype i = std::max<qsizetype>(from, 0); i < requests.size(); ++i)
            if (requests.at(i).path == path)
                return i;
        return -1;
    }

private Q_SLOTS:
    void initTestCase() { startOnStudy(queueLength, 300, settleTime); }

    void cleanupTestCase() { stopRun(); }

    // Every test starts on Study, answering promptly, with a fresh queue shown and the pane at rest.
    void init()
    {
        study().thaw();
        study().catchUpStatus();
        study().release();
        backOnStudy();
        serve();
        QMetaObject::invokeMethod(list(), "positionViewAtBeginning");
        settle();
        h().app().setToastText(QString());
    }

    // A song clicked (twice, in haste) while the player has not yet answered a clear, a play or
    // an add: it plays once the player has made that change, at the place the change left it in;
    // a song the change took away plays nothing and the user is told; a clear marks every song
    // as going at once, and a click on one of them sends nothing at all.
    void aRowClickedWhileTheQueueChangesPlaysThatSongOrNothing_data()
    {
        QTest::addColumn<QString>("press"); // "Clear", the home row that plays, or an entry of its menu
        QTest::addColumn<QueueChanges>("changes");
        QTest::addColumn<bool>("plays"); // the clicked song plays; else nothing does
        QTest::addColumn<bool>("toldGone");
        QList<quint32> ahead = songsFrom(40, 3);
        ahead.append(songsFrom(0, queueLength));
        QTest::newRow("a clear") << QStringLiteral("Clear") << changesOf(true) << false << false;
        QTest::newRow("an album played in the queue's place")
            << QStringLiteral("So What") << changesOf(true, songsFrom(40, 6)) << false << true;
        QTest::newRow("an album played ahead of the queue")
            << QStringLiteral("So What") << changesOf(false, ahead) << true << false;
        QTest::newRow("play next") << QStringLiteral("Play next") << changesOf(true, {}, songsFrom(50, 3)) << true
                                   << false;
        QTest::newRow("add to the queue")
            << QStringLiteral("Add to the queue") << changesOf(false, {}, songsFrom(50, 3)) << true << false;
    }

    void aRowClickedWhileTheQueueChangesPlaysThatSongOrNothing()
    {
        QFETCH(QString, press);
        QFETCH(QueueChanges, changes);
        QFETCH(bool, plays);
        QFETCH(bool, toldGone);
        const int row = 7;
        serve(changes);
        const bool clearing = press == u"Clear";
        const QByteArray path = clearing ? "/Clear" : "/Add";

        QQuickItem *entry = nullptr;
        if (clearing) {
            entry = clearQuestion();
        } else if (press == u"So What") {
            entry = homeRow(press);
        } else {
            entry = albumMenuEntry(press);
        }
        const bool fromMenu = entry && press != u"Clear" && press != u"So What";
        QVERIFY(entry);
        settle();
        e2e::readQuestion();
        const QString song = titles().value(row);

        // The player takes the change in and says nothing for now.
        study().freeze();
        click(entry->mapToScene(QPointF(std::min(entry->width() / 2, 60.0), entry->height() / 2)));
        QVERIFY2(e2e::waitUntil([&] { return asked(path) == 1; }), path.constData());
        if (fromMenu)
            QVERIFY2(e2e::waitUntil([&] { return h().item(QStringLiteral("TrackMenuTree")) == nullptr; }),
                     "the menu stayed");
        if (clearing) {
            QVERIFY2(e2e::waitUntil([&] { return allRemoving(); }), "the rows do not show that they are going");
            QCOMPARE(titles().size(), queueLength);
            QCOMPARE(e2e::Harness::find(rowAt(row), QStringLiteral("artist"))->property("text").toString(),
                     QStringLiteral("Removing…"));
            QCOMPARE(e2e::Harness::find(rowAt(row), QStringLiteral("track"))->property("pressable").toBool(), false);
        }
        settle();
        e2e::readQuestion();
        e2e::doubleClick(window(), trackCentre(row));
        if (clearing) {
            shootBoth(QStringLiteral("e2e-queue-changes-clearing"));
            // Clear again, answered: it would only repeat the clear under way.
            e2e::readQuestion();
            QVERIFY(clickClear());
        }
        study().thaw();

        if (plays) {
            QVERIFY2(e2e::waitUntil([&] { return asked("/Play") > 0 && !queueUnderWay(); }),
                     "the song clicked was not played");
            const fakeplayer::Request play = study().requests("/Play").constFirst();
            QCOMPARE(play.query(QStringLiteral("id")), QString::number(placeOf(song)));
            // Asked for once the change was made and the queue read after it.
            const qsizetype change = firstRequest(path);
            const qsizetype readBack = firstRequest("/Playlist", change);
            QVERIFY2(change >= 0 && readBack > change && firstRequest("/Play") > readBack,
                     "the play went before the queue was read after the change");
            QCOMPARE(asked("/Play"), 1);
            QVERIFY(!m_told.contains(goneNotice));
        } else if (toldGone) {
            QVERIFY2(e2e::waitUntil([&] { return m_told.contains(goneNotice) && !queueUnderWay(); }),
                     qPrintable(m_told.join(u"; ")));
            QVERIFY(placeOf(song) < 0);
            QCOMPARE(titles(), numberedTitles(study().queueOrder()));
            QCOMPARE(asked("/Play"), 0);
        } else {
            QVERIFY2(e2e::waitUntil([&] { return titles().isEmpty() && study().queueOrder().isEmpty(); }),
                     qPrintable(titles().join(u", ")));
            QVERIFY(e2e::waitUntil([&] { return !queueUnderWay(); }));
            QCOMPARE(asked("/Play"), 0);
            QVERIFY(!m_told.contains(goneNotice));
        }
        QCOMPARE(asked(path), 1);
    }

    // Save as playlist on a slow player: the pane's Save action shows a busy mark and a press on it
    // does nothing, while it stays enabled and fully drawn, keeping its caption and place (the
    // buttons beside it do not move). (It was once disabled and drawn faint.) A second save
    // asked meanwhile (a press that slipped through) sends nothing. A song dropped meanwhile is
    // marked where it was dropped. Once the player answers, one playlist is saved and the action
    // takes presses again.
    void aSaveUnderWayShowsItselfAndTakesNoSecond()
    {
        saveWithTheAnswerHeld(QStringLiteral("Slow"));

        QQuickItem *saving = actionButton(QStringLiteral("Save"));
        const QPointF place = saving->mapToScene(QPointF(0, 0));
        QVERIFY2(e2e::waitUntil([&] { return e2e::Harness::find(saving, QStringLiteral("savingMark")) != nullptr; }),
                 "the save action does not show that it is under way");
        QVERIFY(h().app().queueSaving());
        QVERIFY(saving->isEnabled());
        QCOMPARE(saving->opacity(), 1.0);
        QCOMPARE(saving->mapToScene(QPointF(0, 0)), place);
        QVERIFY(e2e::waitUntil([&] { return h().item(QStringLiteral("saveForm")) == nullptr; }));
        settle();
        e2e::readQuestion();
        click(middleOf(saving));
        settle();
        QVERIFY2(!h().item(QStringLiteral("saveForm")), "a second form opened while the save is under way");
        h().app().saveQueue(QStringLiteral("Again"));

        const QStringList before = titles();
        drag(2, 4);
        QVERIFY2(e2e::waitUntil([&] { return titles().value(4) == before.at(2) && pendingAt(4) == 2; }),
                 qPrintable(titles().join(u", ")));
        QVERIFY(e2e::waitUntil([&] { return h().app().working(); }));
        settle();
        shootBoth(QStringLiteral("e2e-queue-changes-saving"));

        study().release();
        QStringList expected = before;
        expected.move(2, 4);
        QVERIFY2(e2e::waitUntil([&] { return settledOn(expected) && !h().app().queueSaving(); }),
                 qPrintable(titles().join(u", ")));
        QVERIFY(m_told.contains(QStringLiteral("Saved as \"Slow\"")));
        QVERIFY(e2e::waitUntil([&] {
            QQuickItem *save = actionButton(QStringLiteral("Save"));
            return save && save->isEnabled() && !e2e::Harness::find(save, QStringLiteral("savingMark"));
        }));
        const QList<fakeplayer::Request> saves = study().requests("/Save");
        QCOMPARE(saves.size(), 1);
        QCOMPARE(saves.constFirst().query(QStringLiteral("name")), QStringLiteral("Slow"));
        QCOMPARE(asked("/Move"), 1);
    }

    // A song dropped while the queue is being read again stands where it was dropped, marked, at
    // once, not only once the read is in; the move then reaches that song in the queue read.
    void aDropDuringAReReadIsMarkedAtOnce_data()
    {
        QTest::addColumn<bool>("ownEdit"); // the read follows a move of the user's; else another controller's change
        QTest::newRow("the status names another queue") << false;
        QTest::newRow("a move of the user's is read back") << true;
    }

    void aDropDuringAReReadIsMarkedAtOnce()
    {
        QFETCH(bool, ownEdit);
        const auto reads = std::make_shared<ReadScript>();
        QStringList expected = titles();
        if (ownEdit) {
            serve(changesOf(true));
            scriptQueueReads(study(), reads);
            reads->hold = true;
            drag(1, 2);
            expected.move(1, 2);
            QVERIFY(e2e::waitUntil([&] { return asked("/Move") == 1 && study().heldCount() >= 1; }));
        } else {
            // Another controller added a song: the player names a new queue.
            study().serveEditableQueue(queueLength + 1, m_queueId + 50);
            scriptQueueReads(study(), reads);
            reads->hold = true;
            const QByteArray etag = "outside" + QByteArray::number(m_queueId);
            study().setStatus(e2e::statusWith(etag, {{"pid", QByteArray::number(m_queueId + 50)}}), etag);
            expected.append(QStringLiteral("Song %1").arg(queueLength));
            QVERIFY(e2e::waitUntil([&] { return study().heldCount() >= 1; }));
        }
        settle();
        QCOMPARE(titles().size(), queueLength);
        const QString song = titles().value(6);
        drag(6, 8);
        QVERIFY2(e2e::waitUntil([&] { return titles().value(8) == song && pendingAt(8) == 2; }),
                 qPrintable(titles().join(u", ")));
        QVERIFY2(study().heldCount() >= 1, "the read was in before the drop was shown");
        expected.move(6, 8);

        reads->hold = false;
        study().release();
        QVERIFY2(e2e::waitUntil([&] { return settledOn(expected); }),
                 qPrintable(QStringLiteral("shown %1; held %2")
                                .arg(titles().join(u", "), numberedTitles(study().queueOrder()).join(u", "))));
        QCOMPARE(asked("/Move"), ownEdit ? 2 : 1);
        const fakeplayer::Request move = study().requests("/Move").constLast();
        QCOMPARE(move.query(QStringLiteral("old")), QStringLiteral("6"));
        QCOMPARE(move.query(QStringLiteral("new")), QStringLiteral("8"));
    }

    // Each change of the queue is followed by one read of it, and the status that names the queue
    // read (a player that gives each change a new id) reads nothing again, whether it comes with
    // the player's answer, before it, or while the queue is being read after it.
    void aChangeIsFollowedByOneRead_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("renumbers");
        QTest::addColumn<QString>("named"); // when the status names the changed queue
        const QList<std::tuple<const char *, bool, const char *>> players{
            {"same id", false, "at once"},
            {"new id", true, "at once"},
            {"new id named before the answer", true, "before the answer"},
            {"new id named during the read", true, "during the read"}};
        for (const auto &[player, renumbers, named] : players) {
            for (const char *change : {"move", "removal", "clear", "play next"})
                QTest::addRow("%s, %s", change, player)
                    << QString::fromLatin1(change) << renumbers << QString::fromLatin1(named);
        }
    }

    void aChangeIsFollowedByOneRead()
    {
        QFETCH(QString, change);
        QFETCH(bool, renumbers);
        QFETCH(QString, named);
        const bool beforeTheAnswer = named == u"before the answer";
        const bool duringTheRead = named == u"during the read";
        QueueChanges changes = changesOf(renumbers, {}, songsFrom(50, 2));
        changes.answersHeld = beforeTheAnswer;
        serve(changes);
        // The reads are held where the status is to name the queue while one is out.
        const auto reads = std::make_shared<ReadScript>();
        scriptQueueReads(study(), reads);
        reads->hold = beforeTheAnswer || duringTheRead;
        if (duringTheRead)
            study().lagStatus();
        QStringList expected = titles();
        if (change == u"move") {
            drag(2, 5);
            expected.move(2, 5);
        } else if (change == u"removal") {
            startEditing();
            click(trashOf(5));
            expected.removeAt(5);
        } else if (change == u"clear") {
            QVERIFY(clickClear());
            expected.clear();
        } else {
            QQuickItem *entry = albumMenuEntry(QStringLiteral("Play next"));
            QVERIFY(entry);
            click(entry->mapToScene(QPointF(60, entry->height() / 2)));
            QVERIFY2(e2e::waitUntil([&] { return h().item(QStringLiteral("TrackMenuTree")) == nullptr; }),
                     "the menu stayed");
            expected.insert(playingRow + 1, QStringLiteral("Song 50"));
            expected.insert(playingRow + 2, QStringLiteral("Song 51"));
        }
        const qint64 finalId = renumbers ? m_queueId + 1 : m_queueId;
        if (duringTheRead) {
            QVERIFY2(e2e::waitUntil([&] { return study().heldCount() == 1; }), "the queue was not read back");
            study().catchUpStatus();
        }
        if (beforeTheAnswer) {
            // The answer, and the read the status started.
            QVERIFY2(e2e::waitUntil([&] { return study().heldCount() == 2; }), "the status did not start a read");
        }
        if (beforeTheAnswer || duringTheRead) {
            QVERIFY(e2e::waitUntil([&] { return statusQueueId() == finalId; }));
            reads->hold = false;
            study().release();
        }
        QVERIFY2(e2e::waitUntil([&] { return settledOn(expected) && storedQueueId() == finalId && readsAtRest(); }),
                 qPrintable(QStringLiteral("shown %1; held %2; stored %3, status %4")
                                .arg(titles().join(u", "), numberedTitles(study().queueOrder()).join(u", "))
                                .arg(storedQueueId())
                                .arg(statusQueueId())));
        QCOMPARE(statusQueueId(), finalId);
        // The pane's buttons are read once the queue has landed.
        QVERIFY2(e2e::waitUntil([&] { return asked("/ui/Queue") > 0; }), "the queue's own screen was not read");
        QCOMPARE(asked("/Playlist"), 1);
        QCOMPARE(asked("/ui/Queue"), 1);
    }

    // The queue read back after a change may name a queue the status has not named yet (a player
    // slow to report): it is the player's queue all the same, and the next edits go out at once
    // from it, each followed by one read; the status that names it at last reads nothing again.
    void aReadBackNewerThanTheStatusIsKept()
    {
        serve(changesOf(true));
        study().lagStatus();
        QStringList expected = titles();
        drag(2, 5);
        expected.move(2, 5);
        QVERIFY2(e2e::waitUntil([&] { return settledOn(expected); }), qPrintable(titles().join(u", ")));
        QCOMPARE(storedQueueId(), qint64(m_queueId + 1));
        QCOMPARE(statusQueueId(), qint64(m_queueId));

        startEditing();
        click(trashOf(7));
        expected.removeAt(7);
        QVERIFY2(e2e::waitUntil([&] { return settledOn(expected); }), qPrintable(titles().join(u", ")));
        QCOMPARE(storedQueueId(), qint64(m_queueId + 2));
        QCOMPARE(asked("/Delete"), 1);
        QCOMPARE(study().requests("/Delete").constFirst().query(QStringLiteral("id")), QStringLiteral("7"));
        QCOMPARE(asked("/Playlist"), 2);
        QVERIFY2(m_told.isEmpty(), qPrintable(m_told.join(u"; ")));

        study().catchUpStatus();
        QVERIFY(e2e::waitUntil([&] { return statusQueueId() == m_queueId + 2 && readsAtRest(); }));
        QCOMPARE(titles(), expected);
        QCOMPARE(asked("/Playlist"), 2);
    }

    // A player that answers a removal before it makes it: the read after the answer still shows
    // the song, and the row stays marked (a press where its trash was sends nothing) until a read
    // shows it gone. So removals one after another, each made once the last is shown done,
    // remove exactly the songs the pane showed under the pointer.
    void removalsOnAPlayerThatAnswersFirstTakeTheSongsShown_data()
    {
        QTest::addColumn<bool>("renumbers");
        QTest::newRow("same id") << false;
        QTest::newRow("new id") << true;
    }

    void removalsOnAPlayerThatAnswersFirstTakeTheSongsShown()
    {
        QFETCH(bool, renumbers);
        QueueChanges changes = changesOf(renumbers);
        changes.madeAfter = madeLate;
        serve(changes);
        // Whether Study read its queue out while it still held the song being removed.
        auto earlyReads = std::make_shared<int>(0);
        auto removing = std::make_shared<quint32>(0);
        const QMetaObject::Connection watch = connect(&study(), &fakeplayer::FakePlayer::requestReceived, this,
                                                      [this, earlyReads, removing](const fakeplayer::Request &request) {
                                                          if (request.path == "/Playlist" && asked("/Delete") > 0
                                                              && study().queueOrder().contains(*removing))
                                                              ++*earlyReads;
                                                      });
        startEditing();
        QStringList expected = titles();
        for (const int row : {1, 1, 3}) {
            const QString song = titles().value(row);
            *removing = song.mid(5).toUInt();
            *earlyReads = 0;
            const int deletes = asked("/Delete");
            const QPointF trash = trashOf(row);
            QVERIFY(!trash.isNull());
            click(trash);
            QVERIFY(e2e::waitUntil([&] { return asked("/Delete") == deletes + 1; }));
            QVERIFY2(e2e::waitUntil([&] { return *earlyReads > 0; }),
                     "the queue was not read before the player made the removal");
            // The read that shows the song still there is in (or on its way): the pane still
            // shows the song going, and a second press on it removes nothing.
            e2e::readQuestion();
            if (study().queueOrder().contains(*removing)) {
                QCOMPARE(titles().value(row), song);
                QCOMPARE(pendingAt(row), 1);
                QVERIFY(trashOf(row).isNull());
                click(trash);
            }
            expected.removeAt(row);
            QVERIFY2(e2e::waitUntil([&] { return settledOn(expected); }),
                     qPrintable(QStringLiteral("shown %1; held %2")
                                    .arg(titles().join(u", "), numberedTitles(study().queueOrder()).join(u", "))));
            QCOMPARE(asked("/Delete"), deletes + 1);
            settle();
        }
        disconnect(watch);
        QStringList places;
        for (const fakeplayer::Request &request : study().requests("/Delete"))
            places.append(request.query(QStringLiteral("id")).value_or(QString()));
        QCOMPARE(places, (QStringList{"1", "1", "3"}));
        QCOMPARE(numberedTitles(study().queueOrder()), expected);
    }

    // The player takes a removal, then fails the read after it: the queue is read again without
    // another press, and the pane ends showing what the player holds.
    void aFailedReadBackIsTriedAgain()
    {
        const auto reads = std::make_shared<ReadScript>();
        scriptQueueReads(study(), reads);
        startEditing();
        QStringList expected = titles();
        reads->refusals = 1;
        click(trashOf(4));
        expected.removeAt(4);
        QVERIFY2(e2e::waitUntil([&] { return settledOn(expected); }, 15s),
                 qPrintable(QStringLiteral("shown %1; held %2")
                                .arg(titles().join(u", "), numberedTitles(study().queueOrder()).join(u", "))));
        QCOMPARE(reads->refusals, 0);
        QCOMPARE(asked("/Delete"), 1);
        QCOMPARE(asked("/Playlist"), 2);
    }

    // A player chosen while its queue has not been read: the pane says that it is reading the
    // queue, not that nothing is queued, and Study's edit mode has ended with the choice, so the
    // new player's songs come without trash buttons.
    void choosingASlowPlayerShowsItsQueueBeingRead()
    {
        if (!m_den) {
            m_den = e2e::startFake(QStringLiteral("Den"));
            QVERIFY(m_den);
            m_den->serveEditableQueue(5, 900);
            m_den->setStatus(e2e::statusWith("den", {{"pid", "900"}}), "den");
            h().app().addPlayer(e2e::addressOf(*m_den));
            QVERIFY(e2e::waitUntil([&] { return h().answering(e2e::addressOf(*m_den)); }));
        }
        const auto reads = std::make_shared<ReadScript>();
        reads->hold = true;
        scriptQueueReads(*m_den, reads);
        startEditing();
        QVERIFY(editing());

        choose(QStringLiteral("Den"), e2e::addressOf(*m_den));
        QVERIFY(e2e::waitUntil([&] { return m_den->heldCount() >= 1; }));
        QQuickItem *empty = nullptr;
        QVERIFY2(e2e::waitUntil([&] {
                     empty = h().item(QStringLiteral("queue-empty"));
                     return empty && empty->isVisible() && h().app().queueLoading();
                 }),
                 "the pane does not show the queue being read");
        QCOMPARE(empty->property("title").toString(), QStringLiteral("Reading the queue…"));
        QVERIFY(!findWith(h().item(QStringLiteral("QueuePaneTree")), QString(), "text",
                          QStringLiteral("Nothing queued"), true));
        QVERIFY(titles().isEmpty());
        QVERIFY2(!editing(), "Study's editing went on for Den");
        h().app().setToastText(QString());
        settle();
        shootBoth(QStringLiteral("e2e-queue-changes-reading"));

        reads->hold = false;
        m_den->release();
        QVERIFY2(e2e::waitUntil([&] { return titles() == numberedTitles(m_den->queueOrder()); }),
                 qPrintable(titles().join(u", ")));
        QVERIFY(!h().app().queueLoading());
        settle();
        QVERIFY(trashOf(0).isNull());
        QVERIFY(!editing());
    }
};

QTEST_MAIN(TestEndToEndQueueChanges)
#include "tst_e2e_queue_changes.moc"
