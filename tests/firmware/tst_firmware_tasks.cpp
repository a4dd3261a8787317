// The firmware tasks against fake players: the probe that offers waiting firmware once, the
// start of a confirmed update with each way the start can go, a follower asked about and
// updated through its group leader, and the help page's upgrade check and diagnostics.
#include "firmware/firmware_harness.h"

using namespace firmwaretest;
using corvale::Command;
using corvale::PageKind;

namespace {

using Pairs = QList<std::pair<QString, QString>>;

// The queries of the /upgrade requests, in order.
QList<Pairs> upgradeQueries(const fakeplayer::FakePlayer &player)
{
    QList<Pairs> found;
    for (const fakeplayer::Request &request : player.requests("/upgrade"))
        found.append(request.queryPairs());
    return found;
}

// /upgrade whose check says `check` and whose start answers `start`.
void routeUpgrade(fakeplayer::FakePlayer &player, const QByteArray &check, const fakeplayer::Reply &start)
{
    player.route("GET", "/upgrade", [check, start](const fakeplayer::Request &request) {
        if (request.query(QStringLiteral("upgrade")) == QStringLiteral("this"))
            return start;
        return fakeplayer::Reply::xml(check);
    });
}

const QByteArray offered = "<upgrade available=\"true\" inProgress=\"false\" version=\"4.4.2\"/>";

// Confirms an update of the chosen player, as the window's dialogs do.
void confirmUpdate(FirmwareCore &core, const corvale::PlayerAddress &player)
{
    core.send(Command::ConfirmFirmwareUpdate{player});
    core.send(Command::FirmwareUpdateAnswered{true});
}

} // namespace

class TestFirmwareTasks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each player is asked once when it first answers; waiting firmware becomes an offer.
    void probe_data()
    {
        QTest::addColumn<bool>("offer");
        QTest::newRow("firmware waits") << true;
        QTest::newRow("up to date") << false;
    }
    void probe()
    {
        QFETCH(bool, offer);
        FirmwareCore core;
        if (offer)
            core.fake.player.offerFirmware(QStringLiteral("4.4.2"));
        corvale::adoptPlayer(core.context, core.player());
        QVERIFY(core.until([&] { return core.answering(core.player()); }));
        QTest::qWait(300);
        QCOMPARE(upgradeQueries(core.fake.player), (QList<Pairs>{{{"upgrade", "check"}}}));
        QCOMPARE(core.publisher->offerNames, offer ? QStringList{QStringLiteral("Kitchen")} : QStringList{});
    }

    // What the start request gets decides the notice and how the update is then followed.
    void start_data()
    {
        QTest::addColumn<QByteArray>("check");
        QTest::addColumn<QString>("start"); // "stages", "reset", "refused", "check stalls"
        QTest::addColumn<QStringList>("toasts");
        QTest::addColumn<int>("stages");

        QTest::newRow("started, stages, then status")
            << offered << "stages" << QStringList{"Update started — leave the player powered on", "Update finished"}
            << 4;
        QTest::newRow("start request dropped")
            << offered << "reset"
            << QStringList{"The player stopped answering — checking whether it started",
                           "The player never started an update — check it for one"}
            << 0;
        QTest::newRow("start refused with a status")
            << offered << "refused"
            << QStringList{"could not start the update: Kitchen answered 500 Internal Server Error"} << 0;
        // The check right before the start gets no answer in time: no start was sent, so nothing
        // is followed.
        QTest::newRow("the second check times out")
            << offered << "check stalls" << QStringList{"could not start the update: Kitchen is not answering"} << 0;
        QTest::newRow("already running") << QByteArray("<upgrade available=\"true\" inProgress=\"true\"/>") << "stages"
                                         << QStringList{"could not start the update: an upgrade is already running on "
                                                        "this player"}
                                         << 0;
        QTest::newRow("nothing to install")
            << QByteArray("<upgrade available=\"false\" inProgress=\"false\"/>") << "stages"
            << QStringList{"could not start the update: the player says it has no upgrade to install"} << 0;
    }
    void start()
    {
        QFETCH(QByteArray, check);
        QFETCH(QString, start);
        QFETCH(QStringList, toasts);
        QFETCH(int, stages);
        FirmwareCore core;
        bluos::ClientLimits limits;
        limits.upgrade = 1s;
        core.context->http = bluos::ClientSettings::create(limits);
        fakeplayer::FakePlayer &fake = core.fake.player;
        fakeplayer::Reply startReply = fakeplayer::Reply::xml("<upgrade/>");
        if (start == u"reset")
            startReply.reset = true;
        else if (start == u"refused")
            startReply = fakeplayer::Reply::text(500, "no");
        routeUpgrade(fake, check, startReply);
        QVERIFY(core.adopt());
        if (start == u"check stalls") {
            // The first check of the start answers; the second one, right before the start, never does.
            auto checks = std::make_shared<int>(0);
            fake.route("GET", "/upgrade", [check, checks](const fakeplayer::Request &) {
                fakeplayer::Reply reply = fakeplayer::Reply::xml(check);
                reply.stallBeforeHeaders = ++*checks == 2;
                return reply;
            });
        }
        if (start == u"stages") {
            // The player runs through its stages once it was told to start.
            fake.route("GET", "/upgrade", [check, &fake](const fakeplayer::Request &request) {
                if (request.query(QStringLiteral("upgrade")) == QStringLiteral("this"))
                    fake.beginUpgrade(fakeplayer::FakePlayer::upgradeStages());
                return fakeplayer::Reply::xml(check);
            });
        }
        core.forget();
        core.publisher->offerNames.clear();
        confirmUpdate(core, core.player());
        QVERIFY(core.until([&] { return core.publisher->toasts.size() == toasts.size(); }, 10000));
        QTest::qWait(50);
        for (QString &text : toasts)
            text.replace(QStringLiteral("PORT"), QString::number(fake.port()));
        QCOMPARE(core.publisher->toasts, toasts);
        QCOMPARE(int(core.publisher->upgradeStages.size()), stages);
        // Checked, checked again, then started: each with the player's own word only.
        const QList<Pairs> asked = upgradeQueries(fake);
        QVERIFY(asked.size() >= 2);
        QCOMPARE(asked.at(0), (Pairs{{"upgrade", "check"}}));
        QCOMPARE(asked.at(1), (Pairs{{"upgrade", "check"}}));
        // A start is sent only when both checks allowed it; only a sent start is followed.
        const bool allowed = check == offered && start != u"check stalls";
        QCOMPARE(asked.contains(Pairs{{"upgrade", "this"}}), allowed);
        if (!allowed) {
            QTest::qWait(100);
            QVERIFY(core.monitorReads(fake).isEmpty());
            QVERIFY(core.publisher->upgradeEnds.isEmpty());
        }
        if (toasts.size() == 2) {
            // A dropped connection may have the network layer send the start once more.
            QVERIFY(asked.size() >= 3);
            for (qsizetype i = 2; i < asked.size(); ++i)
                QCOMPARE(asked.at(i), (Pairs{{"upgrade", "this"}}));
            QCOMPARE(core.publisher->upgradeEnds, QList<corvale::PlayerAddress>{core.player()});
        }
    }

    // A follower that cannot answer for itself is asked about, and updated, through its leader.
    void followerThroughItsLeader()
    {
        FirmwareCore core;
        Fake leader(QStringLiteral("Den"), QStringLiteral("90:56:82:4B:11:08"));
        routeUpgrade(leader.player, offered, fakeplayer::Reply::xml("<upgrade/>"));
        core.fake.player.route("GET", "/upgrade", fakeplayer::Reply::text(500, "ask my leader"));
        core.fake.player.route(
            "GET", "/SyncStatus",
            fakeplayer::Reply::xml(
                syncStatusXml(QStringLiteral("1"), QStringLiteral("Kitchen"), QStringLiteral("90:56:82:4B:11:07"),
                              QStringLiteral("<master port=\"%1\">127.0.0.1</master>").arg(leader.player.port()))));
        QVERIFY(core.adopt());
        corvale::adoptPlayer(core.context, leader.address());
        QVERIFY(core.until([&] { return core.answering(leader.address()); }));
        QTest::qWait(200);
        leader.player.clearRequests();
        core.fake.player.clearRequests();

        confirmUpdate(core, core.player());
        QVERIFY(core.until([&] { return core.publisher->toasts.size() == 2; }, 10000));
        QCOMPARE(core.publisher->toasts.first(), QStringLiteral("Update started — leave the player powered on"));
        const QString port = QString::number(core.fake.player.port());
        const Pairs onBehalf{{"upgrade", "check"}, {"slave", "127.0.0.1"}, {"port", port}};
        QCOMPARE(upgradeQueries(leader.player),
                 (QList<Pairs>{onBehalf, onBehalf, {{"upgrade", "this"}, {"slave", "127.0.0.1"}, {"port", port}}}));
        // The follower was asked first, and is the one the monitor follows.
        QCOMPARE(upgradeQueries(core.fake.player), (QList<Pairs>{{{"upgrade", "check"}}}));
        QVERIFY(!core.monitorReads(core.fake.player).isEmpty());
        QVERIFY(core.monitorReads(leader.player).isEmpty());
    }

    // The help page's upgrade check: lines of what the player says, and the install row's
    // player only when an update can be installed.
    void upgradeCheck_data()
    {
        QTest::addColumn<QByteArray>("check"); // empty: the check answers 500
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("installable");
        const QString status = QStringLiteral("Status: Version 4.4.2 is ready to install.");
        const QString installed = QStringLiteral("Installed: 4.2.10");
        QTest::newRow("offered") << offered << QStringList{status, installed, "New version: 4.4.2"} << true;
        QTest::newRow("up to date") << QByteArray("<upgrade available=\"false\"/>")
                                    << QStringList{status, installed, "Update: The player is up to date"} << false;
        QTest::newRow("installing") << QByteArray("<upgrade available=\"true\" inProgress=\"true\"/>")
                                    << QStringList{status, installed,
                                                   "Installing: An upgrade is running on this player now"}
                                    << false;
        QTest::newRow("no answer") << QByteArray()
                                   << QStringList{status, installed,
                                                  "Update: could not ask: Kitchen answered 500 Internal Server Error"}
                                   << false;
    }
    void upgradeCheck()
    {
        QFETCH(QByteArray, check);
        QFETCH(QStringList, lines);
        QFETCH(bool, installable);
        FirmwareCore core;
        QVERIFY(core.adopt());
        fakeplayer::FakePlayer &fake = core.fake.player;
        fake.route("GET", "/upgrade", [check](const fakeplayer::Request &request) {
            if (request.query(QStringLiteral("noheader")))
                return fakeplayer::Reply::html(200,
                                               "<div data-role=\"content\"><p>Version 4.4.2 is ready to "
                                               "install.</p></div>");
            return check.isEmpty() ? fakeplayer::Reply::text(500, "no") : fakeplayer::Reply::xml(check);
        });
        core.send(Command::OpenHelp{});
        core.send(Command::CheckForUpgrade{1});
        QVERIFY(core.until([&] { return core.state().page.is<PageKind::Details>(); }));
        const auto *details = core.state().page.as<PageKind::Details>();
        QCOMPARE(details->title, QStringLiteral("Upgrade Check"));
        QStringList shown;
        for (const bluos::DetailLine &line : details->lines)
            shown.append(line.label + QStringLiteral(": ") + line.value);
        for (QString &line : lines)
            line.replace(QStringLiteral("PORT"), QString::number(fake.port()));
        QCOMPARE(shown, lines);
        QCOMPARE(details->player.has_value(), installable);
        QVERIFY(core.publisher->toasts.isEmpty());
    }

    // Diagnostics as detail lines; a page without any opens in the browser instead.
    void diagnostics_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("pairs") << QByteArray("<div class=\"ui-block-a\">IP address::</div>"
                                             "<div class=\"ui-block-b\">192.0.2.7</div>"
                                             "<div class=\"ui-block-a\">Uptime</div>"
                                             "<div class=\"ui-block-b\">3 <b>days</b></div>")
                               << QStringList{"IP address: 192.0.2.7", "Uptime: 3 days"};
        QTest::newRow("nothing readable") << QByteArray("<p>Diagnostics</p>") << QStringList{};
    }
    void diagnostics()
    {
        QFETCH(QByteArray, page);
        QFETCH(QStringList, lines);
        FirmwareCore core;
        core.fake.player.route("GET", "/redirectToCp", fakeplayer::Reply::html(200, page));
        QVERIFY(core.adopt());
        core.send(Command::OpenHelp{});
        core.send(Command::CheckForUpgrade{2});
        if (lines.isEmpty()) {
            QVERIFY(core.until([&] { return !core.launches->taken().isEmpty(); }));
            QCOMPARE(
                core.launches->taken(),
                QStringList{
                    QStringLiteral("http://127.0.0.1:%1/redirectToCp?href=/diagnostics").arg(core.fake.player.port())});
            QVERIFY(core.state().page.is<PageKind::Help>());
            return;
        }
        QVERIFY(core.until([&] { return core.state().page.is<PageKind::Details>(); }));
        QStringList shown;
        for (const bluos::DetailLine &line : core.state().page.as<PageKind::Details>()->lines)
            shown.append(line.label + QStringLiteral(": ") + line.value);
        QCOMPARE(shown, lines);
        QVERIFY(core.launches->taken().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestFirmwareTasks)
#include "tst_firmware_tasks.moc"
