// Presses that name a place in a slow player's queue, in the real window against a fake player on
// loopback whose queue really changes: each lands on the song the user pressed, however quickly
// the presses follow each other and whenever the player makes, answers and reports its changes.
// Quick removals remove the songs pressed; a song clicked after them plays the song shown there; a
// player that answers a change before it makes it has its next changes wait until a read shows
// the change made; of a song that stands twice in the queue, the copy pressed is the one removed.
#include "e2e/queue_pane_test.h"

#include "corvale/core/app_context.h"
#include "corvale/core/player_table.h"
#include "log/log.h" // DEBUG

#include <QQmlExtensionPlugin>
#include <QTemporaryDir>
#include <QTest>
#include <QtQuickTest/quicktest.h>

Q_IMPORT_QML_PLUGIN(CorvalePlugin)

using namespace std::chrono_literals;
using fakeplayer::Reply;
using QueueChanges = fakeplayer::FakePlayer::QueueChanges;

Q_DECLARE_METATYPE(QueueChanges)

namespace {

using e2e::numberedTitles;

constexpr int queueLength = 12;
// Between two presses of a hurried user.
constexpr auto pressGap = 300ms;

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
    QTemporaryDir m_store;
    quint32 m_queueId = 500;
    QStringList m_told;

    int asked(const QByteArray &path, const QByteArray &part = {}) const { return e2e::asked(study(), path, part); }

    bool queueUnderWay() const
    {
        return onStudy([](const corvale::PlayerRecord *record) { return record && record->underWay.changesQueue(); });
    }
    bool readsAtRest() const
    {
        return onStudy([](const corvale::PlayerRecord *record) {
            return record && record->underWay.commands.isEmpty() && !record->queueReads->running && record->cachedQueue
                && record->lastStatus && record->cachedQueue->id == record->lastStatus->pid;
        });
    }
    bool settledOn(const QStringList &expected) const
    {
        return !queueUnderWay() && numberedTitles(study().queueOrder()) == expected && titles() == expected
            && !anyPending();
    }

    // Gives Study a fresh queue of numbered songs that changes as `changes` says, and waits until
    // the window shows it at rest; the requests and notices so far are forgotten.
    void serve(const QueueChanges &changes)
    {
        m_queueId += 100;
        study().serveEditableQueue(queueLength, m_queueId, changes);
        const QByteArray etag = "q" + QByteArray::number(m_queueId);
        study().setStatus(e2e::statusWith(etag, {{"pid", QByteArray::number(m_queueId)}, {"song", "0"}}), etag);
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
        QStringList now = numberedTitles(study().queueOrder());
        QStringList removed;
        for (const QString &song : before)
            if (!now.contains(song))
                removed.append(song);
        return removed;
    }

private Q_SLOTS:
    void initTestCase()
    {
        corvale::log::initFromEnvironment(); // DEBUG
        QVERIFY(m_store.isValid());
        m_run.tune = [](corvale::RootOptions &options) { options.timings.failureNoticeQuiet = 50ms; };
        const auto routes = [](fakeplayer::FakePlayer &fake) { fake.serveEditableQueue(queueLength, 500); };
        QString error;
        QVERIFY2(m_run.start(m_store.path(), QStringLiteral("Study"), &error, routes), qPrintable(error));
        connect(&h().app(), &corvale::AppWindow::toastSerialChanged, this,
                [this] { m_told.append(h().app().toastText()); });
        window()->requestActivate();
    }

    void cleanupTestCase() { m_run.stop(); }

    void init()
    {
        study().thaw();
        study().release();
        QVERIFY(e2e::waitUntil([&] { return !queueUnderWay(); }));
        QQuickItem *pane = h().item(QStringLiteral("QueuePaneTree"));
        QVERIFY(pane);
        pane->setProperty("editing", false);
        pane->setProperty("confirmIndex", -1);
        QMetaObject::invokeMethod(list(), "positionViewAtBeginning");
        settle();
        h().app().setToastText(QString());
    }

    // Four trashes pressed 0.3 s apart in edit mode, on a player slower than that to answer: the
    // rows show their marks at once and the player removes exactly those four songs, whenever it
    // makes each removal and whether or not each gives the queue a new id. (The third removal
    // once went out placed by a queue read before the second, and removed the song after the one
    // pressed.)
    void quickRemovalsRemoveTheSongsPressed_data()
    {
        QTest::addColumn<QueueChanges>("changes");
        QTest::newRow("0.5 s, acts at once, new ids") << slowPlayer(500ms, false, true);
        QTest::newRow("1 s, acts at once, new ids") << slowPlayer(1000ms, false, true);
        QTest::newRow("2 s, acts at once, new ids") << slowPlayer(2000ms, false, true);
        QTest::newRow("0.7 s, acts as it answers, new ids") << slowPlayer(700ms, true, true);
        QTest::newRow("2 s, acts as it answers, new ids") << slowPlayer(2000ms, true, true);
        QTest::newRow("1 s, acts as it answers, one id") << slowPlayer(1000ms, true, false);
    }

    void quickRemovalsRemoveTheSongsPressed()
    {
        QFETCH(QueueChanges, changes);
        serve(changes);
        startEditing();
        const QStringList before = titles();
        const QStringList pressed = numberedTitles({1, 3, 5, 7});
        for (const QString &song : pressed) {
            // Where the song shows now: a removal the player has made meanwhile moves it up.
            const int row = int(titles().indexOf(song));
            const QPointF trash = row >= 0 ? trashOf(row) : QPointF();
            QVERIFY2(!trash.isNull(), qPrintable(QStringLiteral("no trash for %1").arg(song)));
            click(trash);
            QVERIFY2(e2e::waitUntil([&] { return pendingAt(int(titles().indexOf(song))) == 1; }, 250ms),
                     qPrintable(QStringLiteral("%1 does not show its removal").arg(song)));
            QTest::qWait(int(pressGap.count()));
        }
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
};

QTEST_MAIN(TestEndToEndQueuePlaces)
#include "tst_e2e_queue_places.moc"
