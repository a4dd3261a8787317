// Lanes around real requests: one player's changes run one after another, in the order their
// turns were taken, each after the previous one's re-read; other players are not held up.
#include "harness.h"

#include "corvale/core/lane.h"

using namespace coretest;

namespace {

// A changing action as the queue moves do it: wait for the turn, send the change, re-read.
QCoro::Task<void> changeAndReread(corvale::LaneTurn turn, bluos::PlayerClient client, QString path,
                                  std::shared_ptr<QStringList> done)
{
    co_await corvale::waitForTurn(turn);
    const auto changed = co_await client.getCommand(path);
    if (changed)
        co_await client.getText(QStringLiteral("/Playlist"), {}, std::chrono::milliseconds(3000));
    done->append(path);
}

fakeplayer::Reply heldReply()
{
    fakeplayer::Reply reply = fakeplayer::Reply::xml("<ok/>");
    reply.hold = true;
    return reply;
}

} // namespace

class TestCoreLanes : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_settings = bluos::ClientSettings::create(); }
    void secondChangeWaitsForTheFirstOnesReread();
    void failedTurnReleasesTheNext();
    void turnEndingWithoutWaitingDoesNotOvertake();
    void laneOfAnUnknownPlayerIsEmpty();
    void cleanupTestCase()
    {
        m_settings.reset();
        QTest::qWait(50);
    }

private:
    bluos::PlayerClient client(const Fake &fake) const { return bluos::PlayerClient(fake.address(), m_settings); }
    std::shared_ptr<bluos::ClientSettings> m_settings;
};

void TestCoreLanes::secondChangeWaitsForTheFirstOnesReread()
{
    Fake a, b;
    a.player.route("GET", "/Move", heldReply());
    a.player.route("GET", "/Delete", fakeplayer::Reply::xml("<ok/>"));
    a.player.route("GET", "/Playlist", fakeplayer::Reply::xml("<playlist/>"));
    b.player.route("GET", "/Pause", fakeplayer::Reply::xml("<ok/>"));
    auto done = std::make_shared<QStringList>();

    corvale::Lane lane;
    changeAndReread(lane.takeTurn(), client(a), QStringLiteral("/Move"), done);
    changeAndReread(lane.takeTurn(), client(a), QStringLiteral("/Delete"), done);
    QTRY_COMPARE(a.player.heldCount(), 1);

    // Another player's request goes through while the first change is held.
    const auto paused = client(b).pause();
    QTRY_COMPARE(b.count("/Pause"), 1);
    QTest::qWait(100);
    QCOMPARE(a.count("/Delete"), 0);

    a.player.release();
    QTRY_COMPARE(*done, (QStringList{QStringLiteral("/Move"), QStringLiteral("/Delete")}));
    QList<QByteArray> order;
    for (const auto &[path, target, at] : a.arrivals)
        if (path != "/Status")
            order.append(path);
    QCOMPARE(order, (QList<QByteArray>{"/Move", "/Playlist", "/Delete", "/Playlist"}));
}

void TestCoreLanes::failedTurnReleasesTheNext()
{
    Fake a;
    a.player.route("GET", "/Move", fakeplayer::Reply::text(500, "no"));
    a.player.route("GET", "/Delete", fakeplayer::Reply::xml("<ok/>"));
    a.player.route("GET", "/Playlist", fakeplayer::Reply::xml("<playlist/>"));
    auto done = std::make_shared<QStringList>();
    corvale::Lane lane;
    changeAndReread(lane.takeTurn(), client(a), QStringLiteral("/Move"), done);
    changeAndReread(lane.takeTurn(), client(a), QStringLiteral("/Delete"), done);
    QTRY_COMPARE(*done, (QStringList{QStringLiteral("/Move"), QStringLiteral("/Delete")}));
    QCOMPARE(a.count("/Playlist"), 1); // only after the change that went through
}

void TestCoreLanes::turnEndingWithoutWaitingDoesNotOvertake()
{
    Fake a;
    a.player.route("GET", "/Move", heldReply());
    a.player.route("GET", "/Save", fakeplayer::Reply::xml("<ok/>"));
    a.player.route("GET", "/Playlist", fakeplayer::Reply::xml("<playlist/>"));
    auto done = std::make_shared<QStringList>();
    corvale::Lane lane;
    changeAndReread(lane.takeTurn(), client(a), QStringLiteral("/Move"), done);
    {
        // A task that gives up before its first request drops its turn at once.
        corvale::LaneTurn dropped = lane.takeTurn();
    }
    changeAndReread(lane.takeTurn(), client(a), QStringLiteral("/Save"), done);
    QTRY_COMPARE(a.player.heldCount(), 1);
    QTest::qWait(150);
    QCOMPARE(a.count("/Save"), 0);
    a.player.release();
    QTRY_COMPARE(*done, (QStringList{QStringLiteral("/Move"), QStringLiteral("/Save")}));
    QCOMPARE(a.targets("/Playlist").size(), 2);
}

void TestCoreLanes::laneOfAnUnknownPlayerIsEmpty()
{
    Core core;
    Fake a;
    a.player.route("GET", "/Save", fakeplayer::Reply::xml("<ok/>"));
    a.player.route("GET", "/Playlist", fakeplayer::Reply::xml("<playlist/>"));
    auto done = std::make_shared<QStringList>();
    // Not in the table: a fresh lane, so the action runs at once.
    corvale::Lane lane = corvale::playerLane(*core.context, a.address());
    changeAndReread(lane.takeTurn(), client(a), QStringLiteral("/Save"), done);
    QTRY_COMPARE(*done, QStringList{QStringLiteral("/Save")});
    // A known player's lane is shared by every handle of it.
    corvale::adoptPlayer(core.context, a.address());
    corvale::Lane first = corvale::playerLane(*core.context, a.address());
    corvale::LaneTurn held = first.takeTurn();
    changeAndReread(corvale::playerLane(*core.context, a.address()).takeTurn(), client(a), QStringLiteral("/Save"),
                    done);
    QTest::qWait(100);
    QCOMPARE(done->size(), 1);
    held.release();
    QTRY_COMPARE(done->size(), 2);
}

QTEST_GUILESS_MAIN(TestCoreLanes)
#include "tst_corelanes.moc"
