// Songs dragged in the real window against a fake player whose queue /Move reorders: a drag lands
// in the gap the user sees, across the "CURRENTLY PLAYING" and "UP NEXT" bands too, and the player
// is asked for exactly that move; nothing under the pointer moves when a drag starts; a song held
// at the list's bottom or top edge scrolls the list to its end, and is dropped where it is shown.
#include "e2e/harness.h"
#include "fakeplayer/fakeplayer.h"

#include <QDir>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

using e2e::glide;
using e2e::rowAt;
using e2e::trackCentre;

// Longer than the list is high; the sample status plays the song at row 3 of queue 77.
constexpr quint32 queueLength = 40;
constexpr quint32 queueId = 77;
constexpr int currentRow = 3;

QString titleAt(e2e::Harness &h, int index)
{
    return h.app().queueRows().rows().value(index).title;
}

} // namespace

class TestEndToEndQueueDrag : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_store;
    e2e::PlayingRun m_run;

    e2e::Harness &h() { return *m_run.harness; }
    QQuickItem *list() { return h().item(QStringLiteral("queue-list")); }

    // The one /Move asked for since the last clear, as (old, new); (-1, -1) for none.
    std::pair<int, int> askedMove()
    {
        const QList<fakeplayer::Request> moves = m_run.fake->requests("/Move");
        if (moves.size() != 1)
            return {-1, -1};
        return {moves.first().query(QStringLiteral("old")).value_or(QString()).toInt(),
                moves.first().query(QStringLiteral("new")).value_or(QString()).toInt()};
    }

    // The list at its top, every row read, nothing asked yet.
    void settle()
    {
        QVERIFY(e2e::waitUntil([&] { return list() && list()->property("count").toInt() == int(queueLength); }));
        QMetaObject::invokeMethod(list(), "positionViewAtBeginning");
        QTest::qWait(100);
        m_run.fake->clearRequests();
    }

    // After a drop that asked for (from, to): the player's queue and then the window show the
    // song taken from `from` at `to`.
    void expectMoved(const QString &song, int from, int to)
    {
        QVERIFY2(e2e::waitUntil([&] { return askedMove().first >= 0; }, std::chrono::seconds(3)), "no /Move was sent");
        QTest::qWait(150); // a second request would have come by now
        QCOMPARE(askedMove(), std::make_pair(from, to));
        QVERIFY2(e2e::waitUntil([&] { return titleAt(h(), to) == song; }), qPrintable(h().queueTitles().join(u", ")));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_store.isValid());
        QString error;
        const auto routes = [](fakeplayer::FakePlayer &fake) { fake.serveEditableQueue(queueLength, queueId); };
        QVERIFY2(m_run.start(m_store.path(), QStringLiteral("Living Room"), &error, routes), qPrintable(error));
        m_run.harness->window()->requestActivate();
        QVERIFY(e2e::waitUntil([&] { return h().app().queueCurrent() == currentRow; }));
    }

    void cleanupTestCase() { m_run.stop(); }

    // From the middle of one row to the middle of another, as the user sees them: the player
    // is asked to move that song to that place, the bands between counting as they are drawn.
    void dropsInTheGapShown_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("one row down across UP NEXT") << currentRow << currentRow + 1;
        QTest::newRow("one row up across UP NEXT") << currentRow + 1 << currentRow;
        QTest::newRow("one row up across CURRENTLY PLAYING") << currentRow << currentRow - 1;
        QTest::newRow("one row down onto CURRENTLY PLAYING") << currentRow - 1 << currentRow;
        QTest::newRow("two rows down across both bands") << currentRow - 1 << currentRow + 1;
        QTest::newRow("two rows up across both bands") << currentRow + 2 << currentRow;
        QTest::newRow("below the bands") << 6 << 8;
        QTest::newRow("to the first place") << 5 << 0;
    }

    void dropsInTheGapShown()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        settle();
        QQuickItem *view = list();
        const QString song = titleAt(h(), from);
        const QPointF start = trackCentre(view, from);
        const QPointF end = trackCentre(view, to);
        QVERIFY(!start.isNull() && !end.isNull());
        QTest::mousePress(h().window(), Qt::LeftButton, Qt::NoModifier, start.toPoint());
        glide(h().window(), start, end);
        QCOMPARE(view->property("dragTo").toInt(), to);
        QTest::mouseRelease(h().window(), Qt::LeftButton, Qt::NoModifier, end.toPoint());
        expectMoved(song, from, to);
    }

    // A drop that the player takes reaches the list as the one move it is: the song's own row
    // (its delegate) goes to its new place, no row is rebuilt, and nothing else changes but, where
    // the player numbers its songs by their places, those numbers, and the song's mark while the
    // player has not answered.
    void aMoveIsOneMoveOfTheRow()
    {
        settle();
        QQuickItem *view = list();
        constexpr int from = 6;
        constexpr int to = 8;
        const QString song = titleAt(h(), from);
        QQuickItem *dragged = rowAt(view, from);
        QQuickItem *below = rowAt(view, from + 1);
        QVERIFY(dragged && below);
        auto &model = h().app().queueRows();
        QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

        const QPointF start = trackCentre(view, from);
        const QPointF end = trackCentre(view, to);
        QTest::mousePress(h().window(), Qt::LeftButton, Qt::NoModifier, start.toPoint());
        glide(h().window(), start, end);
        QTest::mouseRelease(h().window(), Qt::LeftButton, Qt::NoModifier, end.toPoint());
        expectMoved(song, from, to);
        QTest::qWait(200); // the player's answer and any re-read have landed

        QCOMPARE(moved.size(), 1);
        QCOMPARE(reset.size(), 0);
        QCOMPARE(inserted.size(), 0);
        QCOMPARE(removed.size(), 0);
        const int itemIdRole = model.roleNames().key("itemId");
        const int pendingRole = model.roleNames().key("pendingEdit");
        for (const QList<QVariant> &change : std::as_const(changed)) {
            for (const int role : change.at(2).value<QList<int>>())
                QVERIFY2(role == itemIdRole || role == pendingRole, model.roleNames().value(role).constData());
        }
        QCOMPARE(rowAt(view, to), dragged);
        QCOMPARE(rowAt(view, from), below);
    }

    // Past the threshold the dragged song stays in its place and so does every row around it:
    // the bands are not drawn, but keep their room.
    void nothingJumpsWhenADragStarts()
    {
        settle();
        QQuickItem *view = list();
        QList<QPointF> before;
        for (int i = 0; i < 9; ++i)
            before.append(trackCentre(view, i));
        const QPointF start = before.at(6);
        QTest::mousePress(h().window(), Qt::LeftButton, Qt::NoModifier, start.toPoint());
        glide(h().window(), start, start + QPointF(0, 7));
        QCOMPARE(view->property("dragFrom").toInt(), 6);
        QCOMPARE(view->property("dragTo").toInt(), 6);
        QVERIFY(!e2e::Harness::find(rowAt(view, currentRow), QStringLiteral("currentBand"))->isVisible());
        for (int i = 0; i < 9; ++i) {
            QCOMPARE(trackCentre(view, i), before.at(i));
            QQuickItem *layer = rowAt(view, i)->findChild<QQuickItem *>(QStringLiteral("layer"));
            QCOMPARE(layer->mapToScene(QPointF(120, 26)), before.at(i));
        }
        QTest::mouseRelease(h().window(), Qt::LeftButton, Qt::NoModifier, (start + QPointF(0, 7)).toPoint());
        QTest::qWait(200);
        QCOMPARE(askedMove(), std::make_pair(-1, -1));
        QVERIFY(e2e::Harness::find(rowAt(view, currentRow), QStringLiteral("currentBand"))->isVisible());
    }

    // A song held at the bottom edge scrolls the list to its end and lands in the last place,
    // drawn under the pointer all the way; held at the top edge, back to the first. The list
    // scrolls only while the song is held there.
    void edgeScrollsTheList_data()
    {
        QTest::addColumn<bool>("down");
        QTest::newRow("to the last place") << true;
        QTest::newRow("to the first place") << false;
    }

    void edgeScrollsTheList()
    {
        QFETCH(bool, down);
        settle();
        QQuickItem *view = list();
        if (!down) {
            QMetaObject::invokeMethod(view, "positionViewAtEnd");
            QTest::qWait(100);
        }
        const int from = down ? 5 : int(queueLength) - 5;
        const int to = down ? int(queueLength) - 1 : 0;
        const QString song = titleAt(h(), from);
        QQuickItem *order = e2e::Harness::find(view, QStringLiteral("dragOrder"));
        QVERIFY(order);

        const QPointF start = trackCentre(view, from);
        const QRectF box = view->mapRectToScene(QRectF(0, 0, view->width(), view->height()));
        const QPointF edge(start.x(), down ? box.bottom() - 4 : box.top() + 4);
        const QPointF middle(start.x(), box.center().y());
        QTest::mousePress(h().window(), Qt::LeftButton, Qt::NoModifier, start.toPoint());
        glide(h().window(), start, edge);
        QVERIFY2(e2e::waitUntil([&] { return order->property("scrolling").toBool(); }, std::chrono::seconds(2)),
                 "the list does not scroll");

        // Away from the edge it stops.
        glide(h().window(), edge, middle);
        QVERIFY(e2e::waitUntil([&] { return !order->property("scrolling").toBool(); }, std::chrono::seconds(1)));
        const qreal stopped = view->property("contentY").toReal();
        QTest::qWait(200);
        QCOMPARE(view->property("contentY").toReal(), stopped);

        glide(h().window(), middle, edge);
        const char *end = down ? "atYEnd" : "atYBeginning";
        QVERIFY2(e2e::waitUntil([&] { return view->property(end).toBool(); }, std::chrono::seconds(8)),
                 "the list did not reach its end");
        QVERIFY(e2e::waitUntil([&] { return !order->property("scrolling").toBool(); }, std::chrono::seconds(1)));
        QCOMPARE(view->property("dragFrom").toInt(), from);
        QCOMPARE(view->property("dragTo").toInt(), to);
        // The song is drawn where it would land, under the pointer, inside the list, lifted out of
        // its own row, which the list has scrolled far away.
        QQuickItem *layer = nullptr;
        for (QQuickItem *child : order->childItems())
            layer = child->objectName() == QLatin1String("layer") ? child : layer;
        QVERIFY(layer && layer->isVisible());
        QCOMPARE(rowAt(view, from), nullptr);
        const QRectF card = layer->mapRectToScene(QRectF(0, 0, layer->width(), layer->height()));
        QVERIFY2(
            card.contains(edge) || std::abs(card.center().y() - edge.y()) < 30,
            qPrintable(QStringLiteral("card %1..%2, pointer %3").arg(card.top()).arg(card.bottom()).arg(edge.y())));
        QVERIFY(box.contains(card));
        const QString file = QStringLiteral("e2e-queue-drag-%1.png").arg(down ? u"bottom" : u"top");
        QVERIFY(h().window()->grabWindow().save(QDir(QStringLiteral(SCREENSHOT_DIR)).filePath(file)));

        QTest::mouseRelease(h().window(), Qt::LeftButton, Qt::NoModifier, edge.toPoint());
        QVERIFY(!order->property("scrolling").toBool());
        expectMoved(song, from, to);
    }
};

QTEST_MAIN(TestEndToEndQueueDrag)
#include "tst_e2e_queue_drag.moc"
