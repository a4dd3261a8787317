// Double clicks, as habit makes them, in the real window against fake players on loopback: each
// changes the player once at most, whatever the first click moved under the pointer. A double
// click on the queue's "Clear" leaves its question asked and sends nothing; on a song's remove
// button it removes one song, though the next one moves up under the pointer; on a track it plays
// it once; on a player's card in the players popup it chooses that player and plays nothing of
// the queue that lies beneath the popup once it has closed.
#include "e2e/harness.h"

#include <QDir>
#include <QGuiApplication>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <memory>

using namespace std::chrono_literals;

namespace {

using e2e::findWith;
using e2e::middleOf;

// The queue's length, and the id the sample status names as its playlist.
constexpr int queueLength = 40;
constexpr quint32 queueId = 77;

// A queue the player edits as a real one does: /Delete takes the song at that place out, and
// the songs after it move up.
struct EditableQueue {
    QStringList titles;

    EditableQueue()
    {
        for (int i = 0; i < queueLength; ++i)
            titles.append(QStringLiteral("Song %1").arg(i));
    }

    QByteArray page(qsizetype start, qsizetype end) const
    {
        QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><playlist name=\"Listening\" "
                                     "modified=\"0\" length=\"%1\" id=\"%2\">")
                          .arg(titles.size())
                          .arg(queueId);
        for (qsizetype row = start; row <= end && row < titles.size(); ++row)
            xml += QStringLiteral("<song id=\"%1\" service=\"LocalMusic\"><title>%2</title><art>Band</art>"
                                  "<alb>Album</alb></song>")
                       .arg(row)
                       .arg(titles.at(row));
        return (xml + QStringLiteral("</playlist>")).toUtf8();
    }
};

void routeEditableQueue(fakeplayer::FakePlayer &fake, const std::shared_ptr<EditableQueue> &queue)
{
    // The pane's actions on one line (the sample's first ones), so the question's buttons come up
    // where the line was.
    QByteArray screen = fakeplayer::FakePlayer::sample(QStringLiteral("Queue.xml"));
    const auto more = screen.indexOf("  <button icon=\"/images/MoreIcon.png\"/>");
    if (more > 0)
        screen = screen.left(more) + "</queue>\n";
    fake.route("GET", "/ui/Queue", fakeplayer::Reply::xml(screen));
    fake.route("GET", "/Playlist", [queue](const fakeplayer::Request &request) {
        const qsizetype start = request.query(QStringLiteral("start")).value_or(QStringLiteral("0")).toLongLong();
        const qsizetype end = request.query(QStringLiteral("end")).value_or(QStringLiteral("999")).toLongLong();
        return fakeplayer::Reply::xml(queue->page(start, end));
    });
    fake.route("GET", "/Delete", [queue](const fakeplayer::Request &request) {
        bool ok = false;
        const qsizetype at = request.query(QStringLiteral("id")).value_or(QString()).toLongLong(&ok);
        if (ok && at >= 0 && at < queue->titles.size())
            queue->titles.removeAt(at);
        return fakeplayer::Reply::xml("<playlist modified=\"1\"/>\n");
    });
}

QRectF boxOf(const QQuickItem *item)
{
    return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
}

} // namespace

class TestEndToEndPresses : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_store;
    e2e::PlayingRun m_run;
    std::shared_ptr<EditableQueue> m_queue = std::make_shared<EditableQueue>();
    std::unique_ptr<fakeplayer::FakePlayer> m_second;

    e2e::Harness &h() const { return *m_run.harness; }
    QQuickWindow *window() const { return h().window(); }

    // Waits until the window's layouts have placed what changed.
    void settle() const { QVERIFY(QQuickTest::qWaitForPolish(window())); }

    int asked(const char *path, const QByteArray &part = {}) const
    {
        int count = 0;
        for (const fakeplayer::Request &request : m_run.fake->requests(path))
            count += request.target.contains(part) ? 1 : 0;
        return count;
    }

    // The queue's row showing `title`, once it is in view.
    QQuickItem *queueRow(const QString &title) const
    {
        return findWith(h().item(QStringLiteral("queue-list")), QStringLiteral("TrackRow"), "title", title);
    }

    // The pane's action button with this caption.
    QQuickItem *actionButton(const QString &caption) const
    {
        return findWith(h().item(QStringLiteral("QueuePaneTree")), QString(), "text", caption);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_store.isValid());
        // A slower double click than the desktop's default, as some people set it: time enough
        // for the window to show what the first click did (another player's queue) before the
        // second click comes, on a machine busy with other tests too.
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(1000);
        QString error;
        const auto routes = [queue = m_queue](fakeplayer::FakePlayer &fake) { routeEditableQueue(fake, queue); };
        QVERIFY2(m_run.start(m_store.path(), QStringLiteral("Living Room"), &error, routes), qPrintable(error));
        window()->requestActivate();
        QVERIFY2(e2e::waitUntil([&] { return queueRow(QStringLiteral("Song 3")) != nullptr; }),
                 "the queue did not show");
    }

    // Each test starts from the pane at rest, whatever the one before left.
    void init()
    {
        QQuickItem *pane = h().item(QStringLiteral("QueuePaneTree"));
        QVERIFY(pane);
        pane->setProperty("editing", false);
        pane->setProperty("confirmIndex", -1);
    }

    void cleanupTestCase()
    {
        m_run.stop();
        m_second.reset();
    }

    // The first click asks the question; its "Clear" comes up under the pointer, and the second
    // click of the double click must not answer it.
    void doubleClickOnClearLeavesTheQuestion()
    {
        QQuickItem *clear = nullptr;
        QVERIFY2(e2e::waitUntil([&] { return (clear = actionButton(QStringLiteral("Clear"))) != nullptr; }),
                 "the queue's actions did not show");
        // Where the question's own "Clear" comes up over the action's button: asked once by a
        // single click, read, and cancelled.
        QVERIFY(h().click(QStringLiteral("action0")));
        QVERIFY(e2e::waitUntil([&] { return h().item(QStringLiteral("confirmButton")) != nullptr; }));
        settle();
        const QRectF answerBox = boxOf(h().item(QStringLiteral("confirmButton")));
        e2e::readQuestion();
        QVERIFY(h().click(QStringLiteral("confirmCancel")));
        QVERIFY(e2e::waitUntil([&] { return (clear = actionButton(QStringLiteral("Clear"))) != nullptr; }));
        settle();
        const QRectF under = boxOf(clear).intersected(answerBox);
        QVERIFY2(!under.isEmpty(), "the question's Clear does not come up under the action's");

        const QPointF at = under.center();
        m_run.fake->clearRequests();
        e2e::doubleClick(window(), at);
        QTest::qWait(300); // a /Clear would have reached the player by now
        QCOMPARE(asked("/Clear"), 0);
        QQuickItem *line = h().item(QStringLiteral("confirmLine"));
        QVERIFY2(line, "the question is no longer asked");
        QVERIFY(boxOf(e2e::Harness::find(line, QStringLiteral("confirmButton"))).contains(at));
        QVERIFY(
            !h().shoot(true, QDir(QStringLiteral(SCREENSHOT_DIR)).filePath(QStringLiteral("e2e-presses-question.png")))
                 .isNull());

        // Read, then answered: the player clears once.
        e2e::readQuestion();
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier,
                          middleOf(e2e::Harness::find(line, QStringLiteral("confirmButton"))).toPoint());
        QVERIFY2(e2e::waitUntil([&] { return asked("/Clear") > 0; }), "the confirmed Clear did not reach the player");
        QTest::qWait(200);
        QCOMPARE(asked("/Clear"), 1);
    }

    // In edit mode the first click removes a song; the next song moves up under the pointer, and
    // the second click of the double click must leave it.
    void doubleClickOnRemoveRemovesOneSong()
    {
        QQuickItem *edit = nullptr;
        QVERIFY(e2e::waitUntil([&] { return (edit = actionButton(QStringLiteral("Edit"))) != nullptr; }));
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, middleOf(edit).toPoint());
        QQuickItem *row = nullptr;
        QQuickItem *remove = nullptr;
        QVERIFY2(e2e::waitUntil([&] {
                     row = queueRow(QStringLiteral("Song 7"));
                     remove = e2e::Harness::find(row, QStringLiteral("remove"));
                     return remove && remove->isVisible();
                 }),
                 "the queue did not go into edit mode");
        settle();
        const QPointF at = middleOf(remove);
        m_run.fake->clearRequests();
        e2e::doubleClick(window(), at);
        QVERIFY2(e2e::waitUntil([&] { return queueRow(QStringLiteral("Song 7")) == nullptr; }),
                 "the song was not removed");
        QVERIFY2(e2e::waitUntil([&] {
                     QQuickItem *moved = queueRow(QStringLiteral("Song 8"));
                     return moved && boxOf(e2e::Harness::find(moved, QStringLiteral("remove"))).contains(at);
                 }),
                 "the next song did not move up under the pointer");
        QTest::qWait(300);
        QCOMPARE(asked("/Delete"), 1);
        QCOMPARE(m_run.fake->requests("/Delete").constFirst().query(QStringLiteral("id")), QStringLiteral("7"));
        QCOMPARE(m_queue->titles.size(), queueLength - 1);
        QVERIFY(queueRow(QStringLiteral("Song 8")) != nullptr);

        QQuickItem *done = h().item(QStringLiteral("doneButton"));
        QVERIFY(done);
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, middleOf(done).toPoint());
        QVERIFY(e2e::waitUntil([&] { return h().item(QStringLiteral("doneButton")) == nullptr; }));
    }

    // A single click on a track plays it; a double click plays it once, and so does a triple
    // click (whose third click the desktop pairs with nothing).
    void doubleClickOnATrackPlaysItOnce_data()
    {
        QTest::addColumn<int>("clicks");
        QTest::newRow("double click") << 2;
        QTest::newRow("triple click") << 3;
    }

    void doubleClickOnATrackPlaysItOnce()
    {
        QFETCH(int, clicks);
        QQuickItem *row = nullptr;
        QVERIFY2(e2e::waitUntil([&] {
                     row = findWith(window()->contentItem(), QStringLiteral("BrowseRowView"), "title",
                                    QStringLiteral("So What"));
                     return row && row->isVisible();
                 }),
                 "the home screen's rows did not show");
        m_run.fake->clearRequests();
        e2e::quickClicks(window(), row->mapToScene(QPointF(60, row->height() / 2)), clicks);
        QVERIFY2(e2e::waitUntil([&] { return asked("/Add", "playnow=1") > 0; }), "the track was not played");
        QTest::qWait(300);
        QCOMPARE(asked("/Add", "playnow=1&service=Tidal&songid=5001"), 1);
        QCOMPARE(asked("/Add"), 1);
    }

    // A delegate being torn down reports row -1: the press plays nothing, not the first song. The
    // press on a real row after it reaches the player alone, so the first one was not merely late.
    void aPressOnRowMinusOnePlaysNothing()
    {
        const QString address = e2e::addressOf(*m_run.fake);
        m_run.fake->clearRequests();
        h().app().playQueueRow(address, -1);
        h().app().playQueueRow(address, 5);
        QVERIFY2(e2e::waitUntil([&] { return asked("/Play") > 0; }), "the song was not played");
        QTest::qWait(200);
        QCOMPARE(asked("/Play"), 1);
        QCOMPARE(m_run.fake->requests("/Play").constFirst().query(QStringLiteral("id")), QStringLiteral("5"));
    }

    // A double click on a player's card chooses that player and closes the popup; the second
    // click lands on the queue beneath, the chosen player's own, and must play nothing of it.
    void doubleClickOnAPlayerCardPlaysNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("the chosen player's card") << QStringLiteral("Living Room");
        QTest::newRow("another player's card") << QStringLiteral("Kitchen");
    }

    void doubleClickOnAPlayerCardPlaysNothing()
    {
        QFETCH(QString, name);
        if (!m_second) {
            m_second = e2e::startFake(QStringLiteral("Kitchen"));
            QVERIFY(m_second);
            routeEditableQueue(*m_second, std::make_shared<EditableQueue>());
            h().app().addPlayer(e2e::addressOf(*m_second));
            QVERIFY(e2e::waitUntil([&] { return h().answering(e2e::addressOf(*m_second)); }));
        }
        const QString address =
            name == QLatin1String("Kitchen") ? e2e::addressOf(*m_second) : e2e::addressOf(*m_run.fake);
        QVERIFY(h().click(QStringLiteral("pick")));
        QQuickItem *card = nullptr;
        QVERIFY2(e2e::waitUntil([&] {
                     card =
                         findWith(h().item(QStringLiteral("playersPanel")), QStringLiteral("deviceCard"), "name", name);
                     return card != nullptr;
                 }),
                 "the players popup did not show the player");
        settle();
        if (name == QLatin1String("Kitchen")) {
            const QImage open =
                h().shoot(true, QDir(QStringLiteral(SCREENSHOT_DIR)).filePath(QStringLiteral("e2e-presses-popup.png")));
            QVERIFY(!open.isNull());
        }
        // On the card's status line, over the queue column.
        const QPointF at = boxOf(card).topLeft() + QPointF(200, 30);
        QVERIFY2(boxOf(h().item(QStringLiteral("queue-list"))).contains(at), "the card does not lie over the queue");
        // A row of the chosen player's queue under the pointer, the popup gone.
        const auto rowUnder = [&] {
            QQuickItem *list = h().item(QStringLiteral("queue-list"));
            const auto content = list ? list->property("contentItem").value<QQuickItem *>() : nullptr;
            if (!content || h().item(QStringLiteral("playersPanel")) || h().chosen() != address)
                return false;
            for (QQuickItem *row : content->childItems()) {
                if (row->objectName() == QLatin1String("TrackRow") && row->isVisible() && boxOf(row).contains(at))
                    return true;
            }
            return false;
        };

        m_run.fake->clearRequests();
        m_second->clearRequests();
        e2e::doubleClick(window(), at, rowUnder);
        QTest::qWait(300);
        QCOMPARE(h().chosen(), address);
        QCOMPARE(m_run.fake->requests("/Play").size() + m_second->requests("/Play").size(), 0);
    }
};

QTEST_MAIN(TestEndToEndPresses)
#include "tst_e2e_presses.moc"
