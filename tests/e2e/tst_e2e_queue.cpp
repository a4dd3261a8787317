// A fake player's long queue in the real window: the first page shows, scrolling the list to its
// end brings the rest page by page (each page asked for once), only the rows in view are made,
// and pictures of the column in the dark and the light scheme.
#include "e2e/harness.h"
#include "fakeplayer/fakeplayer.h"

#include <QDir>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The queue's length, and the id the sample status names as its playlist.
constexpr quint32 queueLength = 1200;
constexpr quint32 queueId = 77;

int rowCount(const QQuickItem *list)
{
    return list ? list->property("count").toInt() : 0;
}

// The rows the list has made, counted among its content item's children.
int madeRows(const QQuickItem *list)
{
    int made = 0;
    const auto content = list->property("contentItem").value<QQuickItem *>();
    for (const QQuickItem *child : content->childItems())
        made += child->objectName() == QLatin1String("TrackRow") ? 1 : 0;
    return made;
}

void scrollToEnd(QQuickItem *list)
{
    QMetaObject::invokeMethod(list, "positionViewAtEnd");
}

} // namespace

class TestEndToEndQueue : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_store;
    e2e::PlayingRun m_run;

    // Where the pages after the first began, in the order asked for.
    QStringList laterPageStarts() const
    {
        QStringList starts;
        for (const fakeplayer::Request &request : m_run.fake->requests("/Playlist")) {
            const QString start = request.query(QStringLiteral("start")).value_or(QStringLiteral("-"));
            if (start != QLatin1String("0"))
                starts.append(start);
        }
        return starts;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_store.isValid());
        QString error;
        const auto routes = [](fakeplayer::FakePlayer &fake) {
            fake.route("GET", "/Playlist", [](const fakeplayer::Request &request) {
                const quint32 start = request.query(QStringLiteral("start")).value_or(QStringLiteral("0")).toUInt();
                const quint32 end = request.query(QStringLiteral("end")).value_or(QStringLiteral("0")).toUInt();
                return fakeplayer::Reply::xml(fakeplayer::numberedQueuePage(queueLength, queueId, start, end));
            });
        };
        QVERIFY2(m_run.start(m_store.path(), QStringLiteral("Living Room"), &error, routes), qPrintable(error));
    }

    void cleanupTestCase() { m_run.stop(); }

    void scrollsToItsEndInPages()
    {
        QVERIFY(e2e::waitUntil([this] { return rowCount(m_run.harness->item(QStringLiteral("queue-list"))) > 0; }));
        QQuickItem *list = m_run.harness->item(QStringLiteral("queue-list"));
        const int firstPage = rowCount(list);
        QVERIFY2(firstPage < int(queueLength), "the queue comes in pages");
        QCOMPARE(laterPageStarts(), QStringList{});

        const int screen = int(list->height() / 52) + 2;
        QVERIFY2(madeRows(list) <= 3 * screen, qPrintable(QString::number(madeRows(list))));

        // As a user does: to the end, and a little up and down again while nothing arrives. (The
        // core ignores a wish that comes while it reads a page; the next scroll step asks again.)
        QList<int> seen{firstPage};
        for (int round = 0; round < 60 && rowCount(list) < int(queueLength); ++round) {
            const int before = rowCount(list);
            scrollToEnd(list);
            if (e2e::waitUntil([&] { return rowCount(list) > before; }, std::chrono::milliseconds(300)))
                seen.append(rowCount(list));
            else
                list->setProperty("contentY", list->property("contentY").toReal() - 20);
        }
        QCOMPARE(rowCount(list), int(queueLength));
        QVERIFY2(seen.size() >= 3, "the rows came in more than one further step");
        // Pages in order, each once, none past the end.
        const auto pagesAsked = [this] { return laterPageStarts(); };
        QCOMPARE(pagesAsked(), (QStringList{QStringLiteral("500"), QStringLiteral("1000")}));

        QQuickItem *last = nullptr;
        QVERIFY(e2e::waitUntil([&] {
            scrollToEnd(list);
            QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, last),
                                      Q_ARG(int, queueLength - 1));
            return last != nullptr;
        }));
        QVERIFY2(madeRows(list) <= 3 * screen, qPrintable(QString::number(madeRows(list))));
        QQuickItem *title = e2e::Harness::find(last, QStringLiteral("title"));
        QVERIFY(title);
        QCOMPARE(title->property("text").toString(), QStringLiteral("Song 1199"));
        // At the end with the whole queue read, the wishes ask the player for nothing further.
        QTest::qWait(300);
        QCOMPARE(pagesAsked(), (QStringList{QStringLiteral("500"), QStringLiteral("1000")}));
    }

    void scheme_data() { e2e::schemeRows(QStringLiteral("e2e-queue")); }

    void scheme()
    {
        QFETCH(bool, dark);
        QFETCH(QString, file);
        QQuickItem *list = m_run.harness->item(QStringLiteral("queue-list"));
        QVERIFY(list);
        QMetaObject::invokeMethod(list, "positionViewAtBeginning");
        QQuickItem *fifth = nullptr; // the fifth row, once it is in view
        QVERIFY(e2e::waitUntil([&] {
            QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, fifth), Q_ARG(int, 4));
            return fifth && list->mapFromItem(fifth, QPointF(0, 0)).y() >= 0;
        }));
        const QImage image = m_run.harness->shoot(dark, QDir(QStringLiteral(SCREENSHOT_DIR)).filePath(file));
        QVERIFY(!image.isNull());
        const QQuickItem *column = m_run.harness->item(QStringLiteral("queue-col"));
        QVERIFY(column);
        const QPointF corner = column->mapToScene(QPointF(column->width() - 4, column->height() / 2));
        QCOMPARE(image.pixelColor(corner.toPoint()).lightness() < 128, dark);
        // A song after the current one (not dimmed) has its title drawn in the ink of the scheme.
        const QQuickItem *title = e2e::Harness::find(fifth, QStringLiteral("title"));
        QVERIFY(title);
        QCOMPARE(title->property("text").toString(), QStringLiteral("Song 4"));
        const QRectF box =
            title->mapRectToScene(QRectF(0, 0, title->property("contentWidth").toReal(), title->height()));
        QVERIFY(column->mapRectToScene(QRectF(0, 0, column->width(), column->height())).contains(box));
        int inked = 0;
        for (int x = int(box.left()); x < int(box.right()); ++x) {
            for (int y = int(box.top()); y < int(box.bottom()); ++y)
                inked += (image.pixelColor(x, y).lightness() < 128) != dark ? 1 : 0;
        }
        QVERIFY2(inked > 10, "the title's letters show");
    }
};

QTEST_MAIN(TestEndToEndQueue)
#include "tst_e2e_queue.moc"
