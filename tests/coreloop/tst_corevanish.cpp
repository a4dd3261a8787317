// A player that vanishes under a busy core: its connections close while the core's thread does
// something else, and then the core lets the player go. The network thread's report of the
// closed connection is then already queued behind the stop, the order a loaded machine produces
// by chance. Ending the request must still leave Qt nothing to warn about.
#include "harness.h"
#include "support/warning_free_test.h"

#include <QThread>

using namespace coretest;

namespace {

enum class LetGo { ShutDown, Retired };

// Where the request in flight stands when the player goes.
fakeplayer::Reply inFlight(const QByteArray &path, bool midBody)
{
    fakeplayer::Reply reply = path == "/SyncStatus"
        ? fakeplayer::Reply::xml(
            syncStatusXml(QStringLiteral("1"), QStringLiteral("Kitchen"), QStringLiteral("90:56:82:4B:11:07")))
        : fakeplayer::Reply::xml(statusXml(QStringLiteral("h"), QStringLiteral("play")));
    if (midBody) {
        reply.stallAfter = 10;
        reply.declaredLength = reply.body.size();
    } else {
        reply.hold = true;
    }
    return reply;
}

} // namespace

Q_DECLARE_METATYPE(LetGo)

class TestCoreVanish : public corvale::test::WarningFreeTest {
    Q_OBJECT

private slots:
    void stoppedAfterThePlayerVanished_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<bool>("midBody");
        QTest::addColumn<LetGo>("letGo");
        for (const auto &[name, letGo] :
             {std::pair{"shut down", LetGo::ShutDown}, std::pair{"retired", LetGo::Retired}}) {
            QTest::addRow("long-poll held, %s", name) << QByteArray("/Status") << false << letGo;
            QTest::addRow("status cut off mid-body, %s", name) << QByteArray("/Status") << true << letGo;
            QTest::addRow("first sync status held, %s", name) << QByteArray("/SyncStatus") << false << letGo;
        }
    }
    void stoppedAfterThePlayerVanished()
    {
        QFETCH(QByteArray, path);
        QFETCH(bool, midBody);
        QFETCH(LetGo, letGo);

        Core core;
        auto fake = std::make_unique<Fake>();
        fake->player.route("GET", path, inFlight(path, midBody));
        const corvale::PlayerAddress address = fake->address();
        corvale::adoptPlayer(core.context, address);
        QTRY_VERIFY(fake->count(path) >= 1);
        // Let the reply's headers (or nothing) reach the client before the player goes.
        QTest::qWait(50);

        fake.reset();
        // The loop does not turn: the close is noticed by the network thread and queued here.
        QThread::msleep(200);
        if (letGo == LetGo::ShutDown)
            corvale::shutdownCore(*core.context);
        else
            corvale::retirePlayer(*core.context, address);
        QTest::qWait(200);
        QVERIFY(!corvale::playerKnown(*core.context, address));
    }
};

QTEST_GUILESS_MAIN(TestCoreVanish)
#include "tst_corevanish.moc"
