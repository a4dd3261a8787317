// A slow player's queue in the real window, against fake players on loopback whose queues really
// change on /Move and /Delete: a press lands where the user meant, once. A removal or a move
// marks its song at once and holds it until the player has answered, so a second press on the
// same trash removes nothing more and a second drag of the moved song moves nothing; a second
// click within a double-click interval, tapped or held, removes nothing though the player has
// answered and the next song has moved under the pointer; edits made meanwhile lower down the
// queue still reach the songs the user touched; a refused edit gives the queue back as the player
// holds it, with a notice in plain words. The save-as-playlist form goes when another player is
// chosen, and Escape ends the queue's question and a drag under way without sending anything.
// The row being removed, dark and light, goes to the build folder.
#include "e2e/queue_pane_test.h"

#include "corvale/core/app_context.h"
#include "corvale/core/player_table.h"

#include <QDir>
#include <QGuiApplication>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>
#include <QtQuickTest/quicktest.h>

using namespace std::chrono_literals;
using fakeplayer::Reply;

namespace {

// Only a shown item counts: a row or card on its way out may still be in the tree.
using e2e::findWith;

using e2e::glide;
using e2e::middleOf;
using e2e::numberedTitles;

constexpr int queueLength = 12;

// One thing a hurried user does to the queue: remove the song shown at `row`, or drag it to `to`.
struct Touch {
    int row = 0;
    int to = -1; // -1: the removal
};

} // namespace

Q_DECLARE_METATYPE(Touch)
Q_DECLARE_METATYPE(QList<Touch>)

class TestEndToEndSlowQueue : public e2e::QueuePaneTest {
    Q_OBJECT

private:
    std::unique_ptr<fakeplayer::FakePlayer> m_kitchen;
    quint32 m_queueId = 77;

    // How many commands the core has taken so far (only edits of Study's queue, where this is
    // read), and whether an edit waits for the player.
    quint64 editsTaken() const
    {
        return h().onCore([](corvale::AppContext &context) { return context.lastCommandSerial; });
    }
    bool editsUnderWay() const
    {
        return onStudy(
            [](const corvale::PlayerRecord *record) { return record && !record->underWay.queueEdits().isEmpty(); });
    }
    // The player has answered every edit, the window shows what it holds, and nothing is marked.
    bool settledOn(const QStringList &expected) const
    {
        return !editsUnderWay() && numberedTitles(study().queueOrder()) == expected && titles() == expected
            && !anyPending();
    }

    void startKitchen()
    {
        if (m_kitchen)
            return;
        m_kitchen = e2e::startFake(QStringLiteral("Kitchen"));
        QVERIFY(m_kitchen);
        m_kitchen->serveEditableQueue(queueLength, 77);
        m_kitchen->route("GET", "/Save", Reply::xml("<saved><entries>12</entries></saved>\n"));
        h().app().addPlayer(e2e::addressOf(*m_kitchen));
        QVERIFY(e2e::waitUntil([&] { return h().answering(e2e::addressOf(*m_kitchen)); }));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_store.isValid());
        // A notice per failure, each row of a table its own.
        m_run.tune = [](corvale::RootOptions &options) { options.timings.failureNoticeQuiet = 50ms; };
        QString error;
        const auto routes = [](fakeplayer::FakePlayer &fake) {
            fake.serveEditableQueue(queueLength, 77);
            fake.route("GET", "/Save", Reply::xml("<saved><entries>12</entries></saved>\n"));
        };
        QVERIFY2(m_run.start(m_store.path(), QStringLiteral("Study"), &error, routes), qPrintable(error));
        window()->requestActivate();
    }

    void cleanupTestCase()
    {
        m_run.stop();
        m_kitchen.reset();
    }

    // Every test starts on Study, answering, with a fresh queue of numbered songs shown and the
    // pane at rest.
    void init()
    {
        if (study().frozen())
            study().thaw();
        // What a test that stopped half way left under way ends before the queue is new.
        QVERIFY(e2e::waitUntil([&] { return !editsUnderWay(); }));
        if (h().chosen() != studyAddress())
            h().app().selectPlayer(studyAddress());
        ++m_queueId;
        study().serveEditableQueue(queueLength, m_queueId);
        study().route("GET", "/Save", Reply::xml("<saved><entries>12</entries></saved>\n"));
        const QByteArray etag = "q" + QByteArray::number(m_queueId);
        study().setStatus(e2e::statusWith(etag, {{"pid", QByteArray::number(m_queueId)}}), etag);
        const QStringList fresh = numberedTitles(study().queueOrder());
        QVERIFY2(e2e::waitUntil([&] {
                     return h().chosen() == studyAddress() && storedQueueId() == m_queueId && settledOn(fresh);
                 }),
                 qPrintable(titles().join(u", ")));
        QQuickItem *pane = h().item(QStringLiteral("QueuePaneTree"));
        QVERIFY(pane);
        pane->setProperty("editing", false);
        pane->setProperty("confirmIndex", -1);
        QMetaObject::invokeMethod(list(), "positionViewAtBeginning");
        settle();
        h().app().setToastText(QString());
        study().clearRequests();
    }

    // The player answers a removal late: the row says at once that it is being removed and has no
    // trash to press; a second press where the trash was, and the same removal asked again
    // through the window's callback (a press that slipped through), send nothing. The song after
    // it is still there once the player has answered.
    void twoPressesOnOneTrashRemoveOneSong()
    {
        startEditing();
        const QStringList before = titles();
        const QPointF trash = trashOf(4);
        QVERIFY(!trash.isNull());
        const quint64 taken = editsTaken();
        const int itemId = h().app().queueRows().rows().at(4).itemId;

        study().freeze();
        click(trash);
        QVERIFY2(e2e::waitUntil([&] { return pendingAt(4) == 1; }), "the row does not show its removal");
        QCOMPARE(titles(), before);
        QQuickItem *row = rowAt(4);
        QVERIFY(e2e::Harness::find(row, QStringLiteral("pendingMark")));
        QVERIFY(trashOf(4).isNull());
        QCOMPARE(e2e::Harness::find(row, QStringLiteral("artist"))->property("text").toString(),
                 QStringLiteral("Removing…"));
        QCOMPARE(e2e::Harness::find(row, QStringLiteral("track"))->property("pressable").toBool(), false);

        e2e::readQuestion(); // nothing seems to happen: the user presses again
        click(trash);
        h().app().removeQueueRow(itemId);
        for (const bool dark : {true, false}) {
            const QString file = QDir(QStringLiteral(SCREENSHOT_DIR))
                                     .filePath(dark ? QStringLiteral("e2e-slow-queue-removing-dark.png")
                                                    : QStringLiteral("e2e-slow-queue-removing-light.png"));
            QVERIFY2(!h().shoot(dark, file).isNull(), qPrintable(file));
        }
        QCOMPARE(pendingAt(4), 1);
        QCOMPARE(editsTaken(), taken + 1);

        study().thaw();
        QStringList expected = before;
        expected.removeAt(4);
        QVERIFY2(e2e::waitUntil([&] { return settledOn(expected); }), qPrintable(titles().join(u", ")));
        const QList<fakeplayer::Request> deletes = study().requests("/Delete");
        QCOMPARE(deletes.size(), 1);
        QCOMPARE(deletes.first().query(QStringLiteral("id")), QStringLiteral("4"));
        QVERIFY(titles().contains(before.at(5)));
        QCOMPARE(editsTaken(), taken + 1);
    }

    // Two clicks on a song's trash, the player answering the removal at once: the next song has
    // moved up under the pointer when the second click comes. Within the desktop's double-click
    // interval of the first it removes nothing, whether the clicks are taps (press and release at
    // once, as a touchpad or a tool sends them) or held; beyond it, it removes the next song too.
    void twoClicksOnATrashRemoveOneSong_data()
    {
        QTest::addColumn<int>("gap");
        QTest::addColumn<int>("firstHold");
        QTest::addColumn<int>("secondHold");
        QTest::addColumn<int>("removed");
        const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
        QTest::newRow("two taps 300 ms apart") << 300 << 0 << 0 << 1;
        QTest::newRow("two held clicks 300 ms apart") << 300 << 80 << 80 << 1;
        QTest::newRow("a tap and a held click just within the interval") << interval - 1 << 0 << 80 << 1;
        QTest::newRow("two taps beyond the interval") << interval + 100 << 0 << 0 << 2;
    }

    void twoClicksOnATrashRemoveOneSong()
    {
        QFETCH(int, gap);
        QFETCH(int, firstHold);
        QFETCH(int, secondHold);
        QFETCH(int, removed);
        startEditing();
        const QStringList before = titles();
        // Below the bands of the current song and the next, whose room moves with them.
        const int row = 6;
        const QPointF trash = trashOf(row);
        QVERIFY(!trash.isNull());
        const quint64 taken = editsTaken();
        const auto nextUnderThePointer = [&] {
            return titles().value(row) == before.at(row + 1) && !anyPending()
                && !QQuickTest::qIsPolishScheduled(window()) && trashOf(row) == trash;
        };
        e2e::clickTwice(window(), trash, std::chrono::milliseconds(gap), std::chrono::milliseconds(firstHold),
                        std::chrono::milliseconds(secondHold), nextUnderThePointer);
        if (QTest::currentTestFailed())
            return;
        // A removal the second click asked for was sent before this reads the core.
        QCOMPARE(editsTaken(), taken + quint64(removed));
        QStringList expected = before;
        expected.remove(row, removed);
        QVERIFY2(e2e::waitUntil([&] { return settledOn(expected); }), qPrintable(titles().join(u", ")));
        QStringList asked;
        for (const fakeplayer::Request &request : study().requests("/Delete"))
            asked.append(request.query(QStringLiteral("id")).value_or(QString()));
        QCOMPARE(asked, QStringList(removed, QString::number(row)));
    }

    // A song dropped one place down stands there, marked, until the player has answered: it does
    // not snap back, and a second drag of it starts nothing (the same /Move again would undo the
    // first). Another song may be moved meanwhile.
    void aMovedSongStaysWhereItWasDropped()
    {
        const QStringList before = titles();
        const quint64 taken = editsTaken();
        study().freeze();
        drag(2, 3);
        QVERIFY2(e2e::waitUntil([&] { return titles().value(3) == before.at(2) && pendingAt(3) == 2; }),
                 qPrintable(titles().join(u", ")));
        QCOMPARE(titles().value(2), before.at(3));
        // The song playing, which stepped aside, is marked current where it is shown.
        QCOMPARE(h().app().queueCurrent(), 2);
        settle();

        // The same song again, from where it is shown now: nothing moves.
        const QPointF start = trackCentre(3);
        QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, start.toPoint());
        glide(window(), start, trackCentre(5));
        QCOMPARE(list()->property("dragFrom").toInt(), -1);
        QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, trackCentre(5).toPoint());
        QCOMPARE(editsTaken(), taken + 1);

        drag(6, 8);
        QVERIFY(e2e::waitUntil([&] { return titles().value(8) == before.at(6) && pendingAt(8) == 2; }));
        QCOMPARE(editsTaken(), taken + 2);

        study().thaw();
        QStringList expected = before;
        expected.move(2, 3);
        expected.move(6, 8);
        QVERIFY2(e2e::waitUntil([&] { return settledOn(expected); }), qPrintable(titles().join(u", ")));
        QList<std::pair<QString, QString>> moves;
        for (const fakeplayer::Request &move : study().requests("/Move"))
            moves.append({move.query(QStringLiteral("old")).value_or(QString()),
                          move.query(QStringLiteral("new")).value_or(QString())});
        QCOMPARE(moves, (QList<std::pair<QString, QString>>{{"2", "3"}, {"6", "8"}}));
    }

    // Edits made one after another while the player has not answered the first: each reaches the
    // song the user touched, and lands where the user dropped it, though the earlier ones shift
    // the places under it. The player ends up holding what the window showed.
    void editsMadeMeanwhileReachTheirSongs_data()
    {
        QTest::addColumn<QList<Touch>>("touches");
        QTest::newRow("two removals") << QList<Touch>{{2, -1}, {6, -1}};
        QTest::newRow("a removal, then a move below it") << QList<Touch>{{2, -1}, {6, 8}};
        QTest::newRow("a move, then a removal among the rows it passed") << QList<Touch>{{1, 5}, {3, -1}};
        QTest::newRow("a move dropped beside the song being removed") << QList<Touch>{{4, -1}, {8, 4}};
        QTest::newRow("a removal below a moved song") << QList<Touch>{{5, 1}, {7, -1}, {0, 2}};
    }

    void editsMadeMeanwhileReachTheirSongs()
    {
        QFETCH(QList<Touch>, touches);
        startEditing();
        study().freeze();
        const quint64 taken = editsTaken();
        for (const Touch &touch : touches) {
            const QString song = titles().value(touch.row);
            const quint64 before = editsTaken();
            if (touch.to < 0)
                click(trashOf(touch.row));
            else
                drag(touch.row, touch.to);
            // The song is marked where the user left it, at once.
            const int place = touch.to < 0 ? touch.row : touch.to;
            QVERIFY2(e2e::waitUntil(
                         [&] { return titles().value(place) == song && pendingAt(place) == (touch.to < 0 ? 1 : 2); }),
                     qPrintable(QStringLiteral("%1 at %2: %3").arg(song).arg(place).arg(titles().join(u", "))));
            QCOMPARE(editsTaken(), before + 1);
            settle();
        }
        QCOMPARE(editsTaken(), taken + quint64(touches.size()));
        // What the user sees the player will hold: the songs in the order shown, those being
        // removed left out.
        QStringList expected;
        for (int row = 0; row < titles().size(); ++row) {
            if (pendingAt(row) != 1)
                expected.append(titles().at(row));
        }

        study().thaw();
        QVERIFY2(e2e::waitUntil([&] { return settledOn(expected); }),
                 qPrintable(QStringLiteral("shown %1; held %2")
                                .arg(titles().join(u", "), numberedTitles(study().queueOrder()).join(u", "))));
    }

    // A song clicked while the slow player has not yet made an edit above it: the play waits for
    // the edit and asks for the place the song holds once the player has made it, so the song
    // clicked plays, not the one that took its old place. Another player chosen meanwhile changes
    // nothing of that. A song that left the queue some other way meanwhile plays nothing, and a
    // notice says why.
    void aSongClickedBelowAnEditPlaysOnceItIsDone_data()
    {
        QTest::addColumn<Touch>("edit");
        QTest::addColumn<int>("row"); // clicked once the edit is marked
        QTest::addColumn<bool>("switchAway"); // Kitchen chosen before Study answers
        QTest::addColumn<bool>("goneMeanwhile"); // Study's queue loses the clicked song with the removal
        QTest::newRow("below a removal") << Touch{4, -1} << 7 << false << false;
        QTest::newRow("below a song moved down past it") << Touch{1, 8} << 5 << false << false;
        QTest::newRow("below a song moved up past it") << Touch{9, 2} << 6 << false << false;
        QTest::newRow("another player chosen meanwhile") << Touch{4, -1} << 7 << true << false;
        QTest::newRow("gone from the queue meanwhile") << Touch{4, -1} << 7 << false << true;
    }

    void aSongClickedBelowAnEditPlaysOnceItIsDone()
    {
        QFETCH(Touch, edit);
        QFETCH(int, row);
        QFETCH(bool, switchAway);
        QFETCH(bool, goneMeanwhile);
        if (switchAway) {
            startKitchen();
            h().app().setToastText(QString());
        }
        // Another hand takes the clicked song out of the queue as the player makes the removal.
        const auto held = std::make_shared<QList<quint32>>(study().queueOrder());
        const auto takenToo = std::make_shared<quint32>(0);
        if (goneMeanwhile) {
            study().route("GET", "/Playlist", [held, id = m_queueId](const fakeplayer::Request &request) {
                const quint32 start = request.query(QStringLiteral("start")).value_or(QStringLiteral("0")).toUInt();
                const quint32 end = request.query(QStringLiteral("end")).value_or(QStringLiteral("0")).toUInt();
                return Reply::xml(fakeplayer::numberedQueuePage(*held, id, start, end));
            });
            study().route("GET", "/Delete", [held, takenToo](const fakeplayer::Request &request) {
                held->removeAt(request.query(QStringLiteral("id")).value_or(QString()).toLongLong());
                held->removeOne(*takenToo);
                return Reply::xml("<playlist modified=\"1\"/>\n");
            });
        }
        const QString kitchen = m_kitchen ? e2e::addressOf(*m_kitchen) : QString();
        if (m_kitchen)
            m_kitchen->clearRequests();

        // The pane's actions are read once the player is chosen: the player stalls only after that.
        QVERIFY(e2e::waitUntil([&] { return actionButton(QStringLiteral("Edit")) != nullptr; }));
        if (edit.to < 0)
            startEditing();
        study().freeze();
        if (edit.to < 0) {
            click(trashOf(edit.row));
            QVERIFY(e2e::waitUntil([&] { return pendingAt(edit.row) == 1; }));
            settle();
            click(middleOf(actionButton(QStringLiteral("Done"))));
            QVERIFY(e2e::waitUntil([&] { return trashOf(0).isNull(); }));
        } else {
            drag(edit.row, edit.to);
            QVERIFY(e2e::waitUntil([&] { return pendingAt(edit.to) == 2; }));
        }
        const QString song = titles().value(row);
        *takenToo = song.mid(5).toUInt();
        settle();
        e2e::readQuestion();
        click(trackCentre(row));
        if (switchAway)
            choose(QStringLiteral("Kitchen"), kitchen);
        study().thaw();

        if (goneMeanwhile) {
            const QString notice = QStringLiteral("playing that song failed: it is no longer in the queue of Study");
            QVERIFY2(e2e::waitUntil([&] { return h().app().toastText() == notice; }),
                     qPrintable(h().app().toastText()));
            QVERIFY(e2e::waitUntil([&] { return titles() == numberedTitles(*held) && !anyPending(); }));
            QVERIFY(!held->contains(*takenToo));
            QCOMPARE(study().requests("/Play").size(), 0);
            return;
        }
        QVERIFY2(e2e::waitUntil([&] { return !study().requests("/Play").isEmpty() && !editsUnderWay(); }),
                 "the song clicked was not played");
        // Asked for once the player had made the edit, at the place the song holds since.
        const QList<fakeplayer::Request> requests = study().requests();
        const auto firstOf = [&](const QByteArray &path) {
            return std::find_if(requests.cbegin(), requests.cend(),
                                [&](const fakeplayer::Request &r) { return r.path == path; })
                - requests.cbegin();
        };
        QVERIFY2(firstOf(edit.to < 0 ? "/Delete" : "/Move") < firstOf("/Play"), "the play went before the edit");
        const fakeplayer::Request play = study().requests("/Play").first();
        const qsizetype place = play.query(QStringLiteral("id")).value_or(QString()).toLongLong();
        QCOMPARE(numberedTitles(study().queueOrder()).value(place), song);
        QCOMPARE(study().requests("/Play").size(), 1);
        QVERIFY2(h().app().toastText().isEmpty(), qPrintable(h().app().toastText()));
        if (switchAway)
            QCOMPARE(m_kitchen->requests("/Play").size(), 0);
    }

    // With no edit of the queue under way a click plays at once, though the player has not yet
    // answered the save of the queue that went before it.
    void aSongClickedWithNoEditUnderWayPlaysAtOnce()
    {
        saveWithTheAnswerHeld(QStringLiteral("Slow"));
        settle();
        e2e::readQuestion();
        click(trackCentre(6));
        QVERIFY2(e2e::waitUntil([&] { return !study().requests("/Play").isEmpty(); }), "the play waited for the save");
        QCOMPARE(study().requests("/Play").first().query(QStringLiteral("id")), QStringLiteral("6"));
        QCOMPARE(study().heldCount(), 1);
        study().release();
        QVERIFY(e2e::waitUntil([&] { return h().app().toastText() == QStringLiteral("Saved as \"Slow\""); }));
    }

    // A refused edit gives the queue back as the player holds it, with a notice that names the
    // player and what failed, and nothing of the request it made.
    void aRefusedEditIsToldAndUndone_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QString>("notice");
        QTest::newRow("a move") << QByteArray("/Move")
                                << QStringLiteral("could not move the track: Study answered 503 Service Unavailable");
        QTest::newRow("a removal") << QByteArray(
            "/Delete") << QStringLiteral("could not remove the track: Study answered 503 Service Unavailable");
        QTest::newRow("a save") << QByteArray("/Save")
                                << QStringLiteral("could not save the queue: Study answered 503 Service Unavailable");
    }

    void aRefusedEditIsToldAndUndone()
    {
        QFETCH(QByteArray, path);
        QFETCH(QString, notice);
        const QStringList before = titles();
        Reply refusal = Reply::text(503, "busy");
        refusal.delay = 300ms;
        study().route("GET", path, refusal);
        if (path == "/Move") {
            drag(1, 4);
            QVERIFY(e2e::waitUntil([&] { return titles().value(4) == before.at(1) && pendingAt(4) == 2; }));
        } else if (path == "/Delete") {
            startEditing();
            click(trashOf(1));
            QVERIFY(e2e::waitUntil([&] { return pendingAt(1) == 1; }));
        } else {
            QQuickItem *save = nullptr;
            QVERIFY(e2e::waitUntil([&] { return (save = actionButton(QStringLiteral("Save"))) != nullptr; }));
            settle();
            click(middleOf(save));
            QVERIFY(e2e::waitUntil([&] { return h().item(QStringLiteral("saveForm")) != nullptr; }));
            h().type(QStringLiteral("Late"));
            h().key(Qt::Key_Return);
        }
        QVERIFY2(e2e::waitUntil([&] { return h().app().toastText() == notice; }), qPrintable(h().app().toastText()));
        QVERIFY2(e2e::waitUntil([&] { return settledOn(before); }), qPrintable(titles().join(u", ")));
        QCOMPARE(study().requests(path).size(), 1);
    }

    // Escape answers the queue's question as Cancel does, before it would go back a page; the
    // next Escape goes back as ever.
    void escapeCancelsTheQuestion_data()
    {
        QTest::addColumn<bool>("deeper"); // a screen opened first, so that Escape could go back
        QTest::newRow("on the home screen") << false;
        QTest::newRow("after opening a screen") << true;
    }

    void escapeCancelsTheQuestion()
    {
        QFETCH(bool, deeper);
        if (deeper) {
            h().app().openNavItem(1, 1);
            QVERIFY(e2e::waitUntil([&] { return h().app().canGoBack(); }));
        }
        QVERIFY(e2e::waitUntil([&] { return window()->activeFocusItem() == h().item(QStringLiteral("keys")); }));
        const QString title = h().app().pageTitle();
        QQuickItem *clear = nullptr;
        QVERIFY(e2e::waitUntil([&] { return (clear = actionButton(QStringLiteral("Clear"))) != nullptr; }));
        settle();
        click(middleOf(clear));
        QVERIFY(e2e::waitUntil([&] { return h().item(QStringLiteral("confirmLine")) != nullptr; }));

        h().key(Qt::Key_Escape);
        QVERIFY2(e2e::waitUntil([&] { return h().item(QStringLiteral("confirmLine")) == nullptr; }),
                 "Escape left the question open");
        QCOMPARE(h().app().pageTitle(), title);
        QCOMPARE(h().app().canGoBack(), deeper);
        QVERIFY(actionButton(QStringLiteral("Clear")));
        if (deeper) {
            h().key(Qt::Key_Escape);
            QVERIFY(e2e::waitUntil([&] { return !h().app().canGoBack(); }));
        }
        // A play that follows reaches the player; no /Clear went before it.
        click(trackCentre(6));
        QVERIFY(e2e::waitUntil([&] { return !study().requests("/Play").isEmpty(); }));
        QCOMPARE(study().requests("/Clear").size(), 0);
        QCOMPARE(numberedTitles(study().queueOrder()).size(), queueLength);
    }

    // Escape while a song is held two places down: it goes back to its place, the page stays, and
    // letting go sends nothing and plays nothing.
    void escapeDuringADragCancelsIt()
    {
        h().app().openNavItem(1, 1);
        QVERIFY(e2e::waitUntil([&] { return h().app().canGoBack(); }));
        QVERIFY(e2e::waitUntil([&] { return window()->activeFocusItem() == h().item(QStringLiteral("keys")); }));
        settle();
        const QStringList before = titles();
        const QPointF start = trackCentre(2);
        const QPointF end = trackCentre(4);
        QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, start.toPoint());
        glide(window(), start, end);
        QCOMPARE(list()->property("dragTo").toInt(), 4);

        h().key(Qt::Key_Escape);
        QCOMPARE(list()->property("dragFrom").toInt(), -1);
        QVERIFY(!editsUnderWay());
        QCOMPARE(e2e::Harness::find(rowAt(2), QStringLiteral("layer"))->mapToScene(QPointF(120, 26)), start);
        QVERIFY(h().app().canGoBack());
        QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, end.toPoint());

        // A play that follows reaches the player; no move was asked before it, nor a play of the
        // song let go.
        click(trackCentre(6));
        QVERIFY(e2e::waitUntil([&] { return !study().requests("/Play").isEmpty(); }));
        QCOMPARE(study().requests("/Play").size(), 1);
        QCOMPARE(study().requests("/Play").first().query(QStringLiteral("id")),
                 QString::number(h().app().queueRows().rows().at(6).itemId));
        QCOMPARE(study().requests("/Move").size(), 0);
        QCOMPARE(titles(), before);
        h().app().goBack();
        QVERIFY(e2e::waitUntil([&] { return !h().app().canGoBack(); }));
    }

    // A removal on Study that Study is slow to answer, then Kitchen chosen: editing ends with the
    // choice, Kitchen's queue shows no mark and takes its own removal at once; back on Study the
    // song is still marked, and once Study answers each player has lost the one song the user
    // removed from it.
    void aPlayerSwitchMidEditKeepsEachQueueItsOwn()
    {
        startKitchen();
        const QString kitchen = e2e::addressOf(*m_kitchen);
        startEditing();
        const QStringList before = titles();
        study().freeze();
        click(trashOf(4));
        QVERIFY(e2e::waitUntil([&] { return pendingAt(4) == 1; }));

        choose(QStringLiteral("Kitchen"), kitchen);
        const QList<quint32> kitchenBefore = m_kitchen->queueOrder();
        QVERIFY2(e2e::waitUntil([&] { return titles() == numberedTitles(kitchenBefore) && !anyPending(); }),
                 qPrintable(titles().join(u", ")));
        settle();
        QVERIFY2(trashOf(6).isNull(), "Study's editing went on for Kitchen's queue");
        startEditing();
        click(trashOf(6));
        QList<quint32> kitchenAfter = kitchenBefore;
        kitchenAfter.removeAt(6);
        QVERIFY2(e2e::waitUntil([&] { return m_kitchen->queueOrder() == kitchenAfter && !anyPending(); }),
                 qPrintable(titles().join(u", ")));

        choose(QStringLiteral("Study"), studyAddress());
        QVERIFY2(e2e::waitUntil([&] { return titles() == before && pendingAt(4) == 1; }),
                 qPrintable(titles().join(u", ")));
        study().thaw();
        QStringList expected = before;
        expected.removeAt(4);
        QVERIFY2(e2e::waitUntil([&] { return settledOn(expected); }), qPrintable(titles().join(u", ")));
        QCOMPARE(study().requests("/Delete").size(), 1);
        QCOMPARE(m_kitchen->requests("/Delete").size(), 1);
        QCOMPARE(m_kitchen->queueOrder(), kitchenAfter);
    }

    // Save, a name typed for Study's queue, then Kitchen chosen: the form goes, so Study's name
    // never becomes Kitchen's playlist, and the keyboard is the window's again. A form opened
    // for Kitchen saves to Kitchen alone.
    void theSaveFormGoesWhenAnotherPlayerIsChosen()
    {
        startKitchen();
        QQuickItem *save = nullptr;
        QVERIFY(e2e::waitUntil([&] { return (save = actionButton(QStringLiteral("Save"))) != nullptr; }));
        settle();
        click(middleOf(save));
        QQuickItem *input = nullptr;
        QVERIFY(e2e::waitUntil([&] {
            input = e2e::Harness::find(h().item(QStringLiteral("name-field")), QStringLiteral("input"));
            return input && window()->activeFocusItem() == input;
        }));
        h().type(QStringLiteral("Study mix"));
        QCOMPARE(input->property("text").toString(), QStringLiteral("Study mix"));
        m_kitchen->clearRequests();

        choose(QStringLiteral("Kitchen"), e2e::addressOf(*m_kitchen));
        QVERIFY2(e2e::waitUntil([&] { return h().item(QStringLiteral("saveForm")) == nullptr; }),
                 "the form is still open for another player");
        QVERIFY(!window()->property("queueFocusHeld").toBool());
        QVERIFY(e2e::waitUntil([&] { return window()->activeFocusItem() == h().item(QStringLiteral("keys")); }));

        // Kitchen's own form, opened afresh: empty, and its name goes to Kitchen.
        QVERIFY(e2e::waitUntil([&] { return (save = actionButton(QStringLiteral("Save"))) != nullptr; }));
        settle();
        click(middleOf(save));
        QVERIFY(e2e::waitUntil([&] {
            input = e2e::Harness::find(h().item(QStringLiteral("name-field")), QStringLiteral("input"));
            return input && window()->activeFocusItem() == input;
        }));
        QCOMPARE(input->property("text").toString(), QString());
        h().type(QStringLiteral("Kitchen mix"));
        h().key(Qt::Key_Return);
        QVERIFY(e2e::waitUntil([&] { return h().app().toastText() == QStringLiteral("Saved as \"Kitchen mix\""); }));
        QCOMPARE(m_kitchen->requests("/Save").size(), 1);
        QCOMPARE(m_kitchen->requests("/Save").first().query(QStringLiteral("name")), QStringLiteral("Kitchen mix"));
        QCOMPARE(study().requests("/Save").size(), 0);
    }
};

QTEST_MAIN(TestEndToEndSlowQueue)
#include "tst_e2e_slow_queue.moc"
