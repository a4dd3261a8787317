// What the program reads from a player, through the whole program and the real window: a title of
// megabytes does not stall the window; adding a player reads its queue once; an edit on a long
// queue keeps the rows loaded and the list's place; covers wait while the queue is read from the
// same player; and a list whose next part is itself adds nothing when asked for more.
#include "e2e/harness.h"
#include "fakeplayer/fakeplayer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

using namespace std::chrono_literals;

int rowCount(const QQuickItem *list)
{
    return list ? list->property("count").toInt() : 0;
}

// The /Playlist requests from row `start`.
qsizetype pagesFrom(const fakeplayer::FakePlayer &fake, const QString &start)
{
    qsizetype count = 0;
    for (const fakeplayer::Request &request : fake.requests("/Playlist"))
        count += request.query(QStringLiteral("start")).value_or(QString()) == start ? 1 : 0;
    return count;
}

// Waits until the player has been asked for no queue page for a while.
bool queueReadsSettled(const fakeplayer::FakePlayer &fake)
{
    for (int round = 0; round < 20; ++round) {
        const qsizetype before = fake.requests("/Playlist").size();
        QTest::qWait(400);
        if (before > 0 && fake.requests("/Playlist").size() == before)
            return true;
    }
    return false;
}

// A queue of numbered songs that a removal shortens and gives a new playlist id, which the
// player's status then names, as a player does.
struct EditableQueue {
    quint32 length = 1200;
    quint32 id = 77;

    void serve(fakeplayer::FakePlayer &fake)
    {
        fake.route("GET", "/Playlist", [this](const fakeplayer::Request &request) {
            const quint32 start = request.query(QStringLiteral("start")).value_or(QStringLiteral("0")).toUInt();
            const quint32 end = request.query(QStringLiteral("end")).value_or(QStringLiteral("0")).toUInt();
            return fakeplayer::Reply::xml(fakeplayer::numberedQueuePage(length, id, start, end));
        });
        fake.route("GET", "/Delete", [this, &fake](const fakeplayer::Request &) {
            --length;
            ++id;
            fake.setStatus(e2e::statusWith("e" + QByteArray::number(id), {{"pid", QByteArray::number(id)}}),
                           "e" + QByteArray::number(id));
            return fakeplayer::Reply::xml("<playlist modified=\"1\"/>");
        });
    }
};

// A home screen of one list of 50 rows whose next part is the screen itself.
QByteArray selfPointingHome()
{
    QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<screen id="screen-home" screenTitle="Home" navigationTitle="Home" service="LocalMusic"><list id="albums">)";
    for (int n = 0; n < 50; ++n)
        xml += "<item title=\"Album " + QByteArray::number(n)
            + "\" subTitle=\"Band\"><action type=\"browse\" URI=\"/ui/Album?n=" + QByteArray::number(n) + "\"/></item>";
    return xml + "</list><nextLink>/ui/Home</nextLink></screen>";
}

} // namespace

class TestEndToEndReads : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_store;

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_store.isValid()); }

    // A title just under the reply limit reaches the window cut to what anyone reads, and the
    // window keeps turning meanwhile.
    void titleOfMegabytesDoesNotStallTheWindow()
    {
        auto fake = e2e::startFake(QStringLiteral("Kitchen"));
        QVERIFY(fake);
        QString error;
        e2e::Harness h(m_store.filePath(QStringLiteral("title")));
        QVERIFY2(h.start(&error), qPrintable(error));
        QVERIFY(h.addPlaying(*fake));
        QByteArray title;
        while (title.size() < 3500000)
            title += "very long title ";
        const QByteArray status = e2e::statusWith("huge", {{"title1", title}});
        QVERIFY(status.size() < 4 * 1024 * 1024);
        e2e::GuiGaps gaps;
        fake->setStatus(status, "huge");
        QVERIFY(e2e::waitUntil([&] { return h.chosenRow().title.startsWith(u"very long title"); }));
        QTest::qWait(500);
        qInfo("longest gap between two turns of the GUI thread: %lld ms", gaps.longest());
        const corvale::PlayerItem card = h.chosenRow();
        QCOMPARE(card.title.size(), corvale::windowTextLimit);
        QVERIFY(card.title.endsWith(QChar(0x2026)));
        QVERIFY(card.summaryLine.size() <= corvale::windowTextLimit);
        // Without the cut the window stood still for seconds; the bound leaves room for a busy machine.
        QVERIFY2(gaps.longest() < 500, qPrintable(QString::number(gaps.longest())));
        QVERIFY(!h.shoot(true, QDir(QStringLiteral(SCREENSHOT_DIR)).filePath(QStringLiteral("e2e-long-title.png")))
                     .isNull());
    }

    void addingAPlayerReadsItsQueueOnce()
    {
        auto fake = e2e::startFake(QStringLiteral("Kitchen"));
        QVERIFY(fake);
        QString error;
        e2e::Harness h(m_store.filePath(QStringLiteral("once")));
        QVERIFY2(h.start(&error), qPrintable(error));
        QVERIFY(h.addPlaying(*fake));
        QVERIFY(queueReadsSettled(*fake));
        QCOMPARE(pagesFrom(*fake, QStringLiteral("0")), qsizetype(1));
        QVERIFY(e2e::waitUntil([&] { return rowCount(h.item(QStringLiteral("queue-list"))) > 0; }));
    }

    void editKeepsTheRowsLoadedAndThePlace()
    {
        auto fake = e2e::startFake(QStringLiteral("Living Room"));
        QVERIFY(fake);
        EditableQueue queue;
        queue.serve(*fake);
        QString error;
        e2e::Harness h(m_store.filePath(QStringLiteral("edit")));
        QVERIFY2(h.start(&error), qPrintable(error));
        QVERIFY(h.addPlaying(*fake));
        QQuickItem *list = nullptr;
        QVERIFY(e2e::waitUntil([&] { return rowCount(list = h.item(QStringLiteral("queue-list"))) > 0; }));
        for (int round = 0; round < 60 && rowCount(list) < 1200; ++round) {
            QMetaObject::invokeMethod(list, "positionViewAtEnd");
            const int before = rowCount(list);
            if (!e2e::waitUntil([&] { return rowCount(list) > before; }, 300ms))
                list->setProperty("contentY", list->property("contentY").toReal() - 20);
        }
        QCOMPARE(rowCount(list), 1200);
        QVERIFY(queueReadsSettled(*fake));
        QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, 1100), Q_ARG(int, 0));
        QTest::qWait(100);
        const qreal place = list->property("contentY").toReal();
        QVERIFY(place > 0);

        h.app().removeQueueRow(1100);
        QVERIFY(e2e::waitUntil([&] { return queue.length == 1199; }));
        QVERIFY(queueReadsSettled(*fake));
        QVERIFY(e2e::waitUntil([&] { return rowCount(list) == 1199; }));
        QTest::qWait(200);
        QCOMPARE(rowCount(list), 1199);
        QCOMPARE(list->property("contentY").toReal(), place);
        QCOMPARE(h.onCore([&](corvale::AppContext &context) {
            const auto found = context.players.begin();
            return found->second.cachedQueue ? found->second.cachedQueue->id : std::nullopt;
        }),
                 std::optional<quint32>(78));
    }

    // While the queue is read, the cover of what plays (on the same player) waits for it.
    void coversWaitWhileTheQueueIsRead()
    {
        auto fake = e2e::startFake(QStringLiteral("Kitchen"));
        QVERIFY(fake);
        const QByteArray page = fakeplayer::numberedQueuePage(20, 77, 0, 19);
        fake->route("GET", "/Playlist", [page](const fakeplayer::Request &) {
            fakeplayer::Reply reply = fakeplayer::Reply::xml(page);
            reply.hold = true;
            return reply;
        });
        QString error;
        e2e::Harness h(m_store.filePath(QStringLiteral("covers")));
        QVERIFY2(h.start(&error), qPrintable(error));
        QVERIFY(h.addPlaying(*fake));
        QVERIFY(e2e::waitUntil([&] { return fake->heldCount() >= 1; }));
        QTest::qWait(500);
        QVERIFY(fake->requests("/Artwork").isEmpty());
        fake->release();
        QVERIFY(e2e::waitUntil([&] { return !fake->requests("/Artwork").isEmpty(); }));
    }

    void listWhoseNextPartIsItselfAddsNothing()
    {
        auto fake = e2e::startFake(QStringLiteral("Kitchen"));
        QVERIFY(fake);
        fake->route("GET", "/ui/Home", fakeplayer::Reply::xml(selfPointingHome()));
        QString error;
        e2e::Harness h(m_store.filePath(QStringLiteral("self")));
        QVERIFY2(h.start(&error), qPrintable(error));
        QVERIFY(h.addPlaying(*fake));
        QQuickItem *list = nullptr;
        QVERIFY(e2e::waitUntil([&] { return rowCount(list = h.item(QStringLiteral("browse-list"))) > 0; }));
        const int shown = rowCount(list);
        const auto nextPart = [&h] {
            return h.onCore([](corvale::AppContext &context) {
                const corvale::ShownScreen *top = context.state.topScreen();
                return top ? top->screen.nextLink : std::nullopt;
            });
        };
        QCOMPARE(nextPart(), std::optional(QStringLiteral("/ui/Home")));
        // As a user does: to the end, again and again. The part asked for is the one shown, so
        // the list counts as whole.
        for (int round = 0; round < 5; ++round) {
            QMetaObject::invokeMethod(list, "positionViewAtEnd");
            QTest::qWait(200);
        }
        QVERIFY(e2e::waitUntil([&] { return !nextPart(); }));
        QCOMPARE(rowCount(list), shown);
    }
};

QTEST_MAIN(TestEndToEndReads)
#include "tst_e2e_reads.moc"
