// Commands the user waits for, through the whole program, the real window and two fake players
// on loopback (Study, the chosen one, and Kitchen). A group made and undone from the players popup
// shows on both cards as soon as the players say so, and the card's button then does what it
// shows. Play/pause, a skip, a queue row, a browse row, an entry of a row's menu, a station and a
// grouping still pending after the program's busy delay (300 ms) show the header's busy bar (or,
// while the now-playing view covers the header, the same bar under its heading) until the player
// answers or the failure is told; the bar stays while anything else the user waits for
// is pending, a player switch included, and a second press still counts. The busy header of a
// slow command, dark and light, goes to the build folder.
#include "e2e/harness.h"

#include "corvale/core/app_context.h"

#include <QDir>
#include <QElapsedTimer>
#include <QQmlExtensionPlugin>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <functional>
#include <memory>
#include <set>

Q_IMPORT_QML_PLUGIN(CorvalePlugin)

using namespace std::chrono_literals;
using fakeplayer::Reply;

namespace {

using e2e::asked;

// Only a shown item counts: a row or card on its way out may still be in the tree.
using e2e::findWith;

// How both players are grouped, as their /SyncStatus and /Status tell it: Kitchen follows Study
// once joined. `stamp` is the sync status's etag and the statuses' syncStat.
struct Grouping {
    bool joined = false;
    int stamp = 3;
    quint16 study = 0;
    quint16 kitchen = 0;
};

// The two players, as each names itself in its sync status.
enum class Room { Study, Kitchen };
struct Identity {
    const char *modelName;
    const char *name;
    const char *model;
    const char *mac;
    const char *kind;
};
constexpr Identity studyIdentity{"NODE", "Study", "N130", "90:56:82:9F:2A:31", "streamer"};
constexpr Identity kitchenIdentity{"PULSE FLEX", "Kitchen", "P125", "90:56:82:4B:11:07", "speaker"};

// The /SyncStatus of one of the players as the grouping has it: Study leads, Kitchen follows.
QByteArray syncStatus(const Grouping &g, Room room)
{
    const bool study = room == Room::Study;
    const Identity &own = study ? studyIdentity : kitchenIdentity;
    QByteArray xml = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<SyncStatus modelName="%3" name="%4" model="%5" brand="Bluesound" etag="%1" schemaVersion="35"
 initialized="true" id="127.0.0.1:%2" mac="%6" version="4.2.10" class="%7" syncStat="%1">
)")
                         .arg(g.stamp)
                         .arg(study ? g.study : g.kitchen)
                         .arg(QLatin1String(own.modelName), QLatin1String(own.name), QLatin1String(own.model),
                              QLatin1String(own.mac), QLatin1String(own.kind))
                         .toUtf8();
    if (g.joined)
        xml += study
            ? QStringLiteral("  <slave id=\"127.0.0.1\" port=\"%1\"/>\n").arg(g.kitchen).toUtf8()
            : QStringLiteral("  <master port=\"%1\" reconnecting=\"false\">127.0.0.1</master>\n").arg(g.study).toUtf8();
    return xml + "</SyncStatus>\n";
}

QByteArray kitchenStatus(int stamp)
{
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<status etag="k%1"><state>stop</state><volume>12</volume><syncStat>%1</syncStat></status>
)")
        .arg(stamp)
        .toUtf8();
}

// How the chosen player answers its commands now: held until released, refused, or late.
struct Answers {
    std::set<QByteArray> held;
    std::set<QByteArray> refused;
    std::map<QByteArray, std::chrono::milliseconds> late;

    Reply answer(const QByteArray &path, const QByteArray &body) const
    {
        Reply reply = refused.count(path) ? Reply::text(500, "") : Reply::xml(body);
        reply.hold = held.count(path) > 0;
        if (const auto found = late.find(path); found != late.end())
            reply.delay = found->second;
        return reply;
    }
};

} // namespace

class TestEndToEndSlowCommands : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_store;
    e2e::PlayingRun m_run;
    std::unique_ptr<fakeplayer::FakePlayer> m_kitchen;
    std::shared_ptr<Grouping> m_grouping = std::make_shared<Grouping>();
    std::shared_ptr<Answers> m_answers = std::make_shared<Answers>();
    // Every notice the window was given, in order.
    QStringList m_told;

    e2e::Harness &h() const { return *m_run.harness; }
    fakeplayer::FakePlayer &study() const { return *m_run.fake; }
    QString kitchenAddress() const { return e2e::addressOf(*m_kitchen); }

    // Both players regroup, as a player does on /AddSlave or /RemoveSlave: each one's sync
    // status changes, and its status says so.
    static void regroup(Grouping &g, fakeplayer::FakePlayer &study, fakeplayer::FakePlayer *kitchen, bool joined)
    {
        g.joined = joined;
        ++g.stamp;
        const QByteArray stamp = QByteArray::number(g.stamp);
        study.setStatus(e2e::statusWith("s" + stamp, {{"syncStat", stamp}}), "s" + stamp);
        if (kitchen)
            kitchen->setStatus(kitchenStatus(g.stamp), "k" + stamp);
    }

    // The window shows the busy bar: the header's, or the one over the now-playing view; for a
    // command under way, not for a read to give up.
    bool busy(const QString &bar = QStringLiteral("pageBusy")) const
    {
        QQuickItem *shown = h().item(bar);
        return (h().app().working() || h().app().loading()) && shown && shown->isVisible() && shown->width() > 0;
    }

    // The players popup's card of the player at this address, once the popup shows it.
    QQuickItem *card(const QString &address) const
    {
        return findWith(h().window()->contentItem(), QStringLiteral("deviceCard"), "address", address, true);
    }
    QQuickItem *groupButton(const QString &address) const
    {
        QQuickItem *button = e2e::Harness::find(card(address), QStringLiteral("groupButton"));
        return button && button->isVisible() ? button : nullptr;
    }
    QString groupLabel(const QString &address) const
    {
        QQuickItem *button = groupButton(address);
        return button ? button->property("label").toString() : QString();
    }
    QString badge(const QString &address) const
    {
        QQuickItem *shown = e2e::Harness::find(card(address), QStringLiteral("groupBadge"));
        return shown && shown->isVisible() ? shown->property("text").toString() : QString();
    }

    bool openPopup()
    {
        if (!card(kitchenAddress()) && !h().click(QStringLiteral("pick")))
            return false;
        return e2e::waitUntil([&] { return groupButton(kitchenAddress()) != nullptr; });
    }
    void closePopup()
    {
        h().key(Qt::Key_Escape);
        QVERIFY(e2e::waitUntil([&] { return card(kitchenAddress()) == nullptr; }));
    }

    bool clickAt(QQuickItem *item, qreal x = -1)
    {
        if (!item || !item->isVisible())
            return false;
        const QPointF at = item->mapToScene(QPointF(x < 0 ? item->width() / 2 : x, item->height() / 2));
        QTest::mouseClick(h().window(), Qt::LeftButton, Qt::NoModifier, at.toPoint());
        return true;
    }

    QQuickItem *navRow(const QString &title) const
    {
        return findWith(h().item(QStringLiteral("navList")), QStringLiteral("navRow"), "title", title, true);
    }

    QQuickItem *homeRow(const QString &title) const
    {
        return findWith(h().window()->contentItem(), QStringLiteral("BrowseRowView"), "title", title, true);
    }

    // Back on the home screen of the chosen Study, with nothing pending.
    void backHome()
    {
        if (h().app().canGoBack()) {
            QVERIFY(h().click(QStringLiteral("back")));
            QVERIFY(e2e::waitUntil([&] { return !h().app().canGoBack(); }));
        }
        QVERIFY(e2e::waitUntil([&] { return h().topPath() == u"/ui/Home" && homeRow(QStringLiteral("So What")); }));
        QVERIFY(e2e::waitUntil([&] { return !h().app().loading() && !h().app().working(); }));
    }

    void shootBoth(const QString &stem)
    {
        const QString failed = h().shootBoth(QStringLiteral(SCREENSHOT_DIR), stem);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_store.isValid());
        const auto routes = [g = m_grouping, answers = m_answers](fakeplayer::FakePlayer &fake) {
            g->study = fake.port();
            fake.route("GET", "/SyncStatus",
                       [g](const fakeplayer::Request &) { return Reply::xml(syncStatus(*g, Room::Study)); });
            const QByteArray stamp = QByteArray::number(g->stamp);
            fake.setStatus(e2e::statusWith("s" + stamp, {{"syncStat", stamp}}), "s" + stamp);
            for (const QByteArray &path : {QByteArray("/Pause"), QByteArray("/Skip"), QByteArray("/Play")})
                fake.route("GET", path, [answers, path](const fakeplayer::Request &) {
                    return answers->answer(path, "<state>ok</state>\n");
                });
            fake.route("GET", "/Add", [answers](const fakeplayer::Request &) {
                return answers->answer("/Add", "<addsong length=\"13\"/>\n");
            });
        };
        QString error;
        QVERIFY2(m_run.start(m_store.path(), QStringLiteral("Study"), &error, routes), qPrintable(error));
        connect(&h().app(), &corvale::AppWindow::toastSerialChanged, this,
                [this] { m_told.append(h().app().toastText()); });

        m_kitchen = e2e::startFake(QStringLiteral("Kitchen"));
        QVERIFY(m_kitchen);
        m_grouping->kitchen = m_kitchen->port();
        m_kitchen->route("GET", "/SyncStatus", [g = m_grouping](const fakeplayer::Request &) {
            return Reply::xml(syncStatus(*g, Room::Kitchen));
        });
        m_kitchen->setStatus(kitchenStatus(m_grouping->stamp), "k" + QByteArray::number(m_grouping->stamp));
        // Study groups as a player does: at once, and both players' statuses tell of it.
        for (const bool join : {true, false}) {
            study().route("GET", join ? "/AddSlave" : "/RemoveSlave", [this, join](const fakeplayer::Request &request) {
                if (request.query(QStringLiteral("port")) == QString::number(m_grouping->kitchen))
                    regroup(*m_grouping, study(), m_kitchen.get(), join);
                return m_answers->answer(join ? "/AddSlave" : "/RemoveSlave", "<state>ok</state>\n");
            });
        }
        h().app().addPlayer(kitchenAddress());
        QVERIFY2(e2e::waitUntil([&] { return h().answering(kitchenAddress()); }), "Kitchen did not answer");
        QCOMPARE(h().chosen(), e2e::addressOf(study()));
        h().window()->requestActivate();
        backHome();
    }

    void init()
    {
        h().onCore([](corvale::AppContext &context) {
            context.failureNotices.clear();
            return true;
        });
        h().app().setToastText(QString());
        m_told.clear();
        *m_answers = Answers{};
    }

    void cleanupTestCase()
    {
        m_run.stop();
        m_kitchen.reset();
    }

    // The players popup shows a group as soon as both players have told of it, though nothing
    // else on either card changed, and the card's button then undoes what it shows.
    void groupMadeAndUndoneShowsOnTheCards()
    {
        const QString kitchen = kitchenAddress();
        const QString studyAddress = e2e::addressOf(study());
        QVERIFY(openPopup());
        QCOMPARE(groupLabel(kitchen), QStringLiteral("Group with the selected player"));
        QCOMPARE(badge(kitchen), QString());

        for (const bool join : {true, false}) {
            const QByteArray path = join ? "/AddSlave" : "/RemoveSlave";
            const int studyReads = asked(study(), "/SyncStatus");
            const int kitchenReads = asked(*m_kitchen, "/SyncStatus");
            e2e::readQuestion(); // the second press is no double click
            QVERIFY(clickAt(groupButton(kitchen)));
            QVERIFY2(e2e::waitUntil([&] { return asked(study(), path) == 1; }), path.constData());
            const fakeplayer::Request sent = study().requests(path).constFirst();
            QCOMPARE(sent.query(QStringLiteral("slave")), QStringLiteral("127.0.0.1"));
            QCOMPARE(sent.query(QStringLiteral("port")), QString::number(m_kitchen->port()));
            QVERIFY2(e2e::waitUntil([&] {
                         return asked(study(), "/SyncStatus") > studyReads
                             && asked(*m_kitchen, "/SyncStatus") > kitchenReads;
                     }),
                     "the players' sync statuses were not read again");
            // Within a second of the players' answers.
            const bool shown = e2e::waitUntil(
                [&] {
                    return groupLabel(kitchen)
                        == (join ? QStringLiteral("Ungroup") : QStringLiteral("Group with the selected player"))
                        && badge(kitchen) == (join ? QStringLiteral("Following Study") : QString())
                        && badge(studyAddress) == (join ? QStringLiteral("Leading 1 player") : QString());
                },
                1s);
            QVERIFY2(shown,
                     qPrintable(QStringLiteral("the cards show \"%1\", \"%2\", \"%3\"")
                                    .arg(groupLabel(kitchen), badge(kitchen), badge(studyAddress))));
        }
        QCOMPARE(asked(study(), "/AddSlave"), 1);
        QCOMPARE(asked(study(), "/RemoveSlave"), 1);
        closePopup();
    }

    // A group press on a slow leader shows on Kitchen's card at once: its button reads
    // "Grouping…" over a busy mark and takes no press, so a second press a moment later sends no
    // second /AddSlave. Once the players have grouped and Study has answered, the card shows the
    // group and its button undoes it. The card under way, dark and light, goes to the build folder.
    void aGroupPressUnderWayIsShownAndNotRepeated()
    {
        const QString kitchen = kitchenAddress();
        study().route("GET", "/AddSlave", [this](const fakeplayer::Request &) {
            Reply reply = Reply::xml("<state>ok</state>\n");
            reply.hold = true;
            return reply;
        });
        const auto restore = qScopeGuard([this] {
            study().release();
            study().route("GET", "/AddSlave", [this](const fakeplayer::Request &request) {
                if (request.query(QStringLiteral("port")) == QString::number(m_grouping->kitchen))
                    regroup(*m_grouping, study(), m_kitchen.get(), true);
                return m_answers->answer("/AddSlave", "<state>ok</state>\n");
            });
        });
        QVERIFY(openPopup());
        QCOMPARE(groupLabel(kitchen), QStringLiteral("Group with the selected player"));
        const int before = asked(study(), "/AddSlave");
        const int removals = asked(study(), "/RemoveSlave");
        e2e::readQuestion();
        QVERIFY(clickAt(groupButton(kitchen)));
        QVERIFY2(e2e::waitUntil([&] { return groupLabel(kitchen) == QStringLiteral("Grouping…"); }, 1s),
                 qPrintable(groupLabel(kitchen)));
        QVERIFY(e2e::Harness::find(card(kitchen), QStringLiteral("groupingMark")));
        QVERIFY(!groupButton(kitchen)->isEnabled());
        QVERIFY(e2e::waitUntil([&] { return asked(study(), "/AddSlave") == before + 1; }));
        shootBoth(QStringLiteral("e2e-grouping-under-way"));
        // A second press, well after any double click, while the first is still on its way.
        e2e::readQuestion();
        QVERIFY(clickAt(groupButton(kitchen)));
        h().app().ungroupPlayer(kitchen); // the same press as the card's button makes it
        QTest::qWait(300);
        QCOMPARE(asked(study(), "/AddSlave"), before + 1);
        QCOMPARE(asked(study(), "/RemoveSlave"), removals);

        regroup(*m_grouping, study(), m_kitchen.get(), true);
        study().release();
        QVERIFY2(e2e::waitUntil([&] {
                     return groupLabel(kitchen) == QStringLiteral("Ungroup")
                         && !e2e::Harness::find(card(kitchen), QStringLiteral("groupingMark"))
                         && groupButton(kitchen)->isEnabled();
                 }),
                 qPrintable(groupLabel(kitchen)));
        QCOMPARE(asked(study(), "/AddSlave"), before + 1);
        // And back: the button does what it shows.
        e2e::readQuestion();
        QVERIFY(clickAt(groupButton(kitchen)));
        QVERIFY(
            e2e::waitUntil([&] { return groupLabel(kitchen) == QStringLiteral("Group with the selected player"); }));
        QCOMPARE(asked(study(), "/RemoveSlave"), removals + 1);
        closePopup();
    }

    // Each command the user waits for shows the busy bar while it is still pending after the
    // busy delay, and only then; it goes once the player answers.
    void slowCommandShowsBusyUntilAnswered_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<QString>("press");
        QTest::newRow("play/pause") << QByteArray("/Pause") << QByteArray("toggle=1") << QStringLiteral("playPause");
        QTest::newRow("play/pause over now playing")
            << QByteArray("/Pause") << QByteArray("toggle=1") << QStringLiteral("now playing");
        QTest::newRow("next track") << QByteArray("/Skip") << QByteArray() << QStringLiteral("next");
        QTest::newRow("queue row") << QByteArray("/Play") << QByteArray("id=1") << QStringLiteral("queue row");
        QTest::newRow("browse row") << QByteArray("/Add") << QByteArray("playnow=1&service=Tidal&songid=5001")
                                    << QStringLiteral("browse row");
        QTest::newRow("add to the queue")
            << QByteArray("/Add") << QByteArray("service=Tidal&albumid=1001") << QStringLiteral("menu entry");
        QTest::newRow("station") << QByteArray("/Play") << QByteArray("url=") << QStringLiteral("station");
        QTest::newRow("grouping") << QByteArray("/AddSlave") << QByteArray("slave=127.0.0.1")
                                  << QStringLiteral("group button");
    }

    void slowCommandShowsBusyUntilAnswered()
    {
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, query);
        QFETCH(QString, press);
        QVERIFY(!h().app().loading() && !h().app().working());
        const int before = asked(study(), path, query);
        m_answers->held.insert(path);
        QElapsedTimer clock;
        if (press == u"queue row") {
            QQuickItem *row = nullptr;
            QVERIFY2(e2e::waitUntil([&] {
                         return (row = findWith(h().item(QStringLiteral("queue-list")), QStringLiteral("TrackRow"),
                                                "title", QStringLiteral("Track 2 of Blue Train"), true));
                     }),
                     "the queue shows no second song");
            clock.start();
            QVERIFY(clickAt(row, 60));
        } else if (press == u"browse row") {
            clock.start();
            QVERIFY(clickAt(homeRow(QStringLiteral("So What")), 60));
        } else if (press == u"menu entry") {
            QVERIFY(clickAt(e2e::Harness::find(homeRow(QStringLiteral("So What")), QStringLiteral("actions"))));
            QQuickItem *entry = nullptr;
            QVERIFY2(e2e::waitUntil([&] {
                         return (entry = findWith(h().item(QStringLiteral("TrackMenuTree")),
                                                  QStringLiteral("TrackMenuRowTree"), "label",
                                                  QStringLiteral("Add to the queue"), true));
                     }),
                     "the row's menu did not open");
            // The menu has come to rest where it opens: faded in, its card in its place.
            QQuickItem *menu = h().item(QStringLiteral("TrackMenuTree"));
            QQuickItem *card = e2e::Harness::find(menu, QStringLiteral("card"));
            QVERIFY(card);
            QVERIFY(e2e::waitUntil([&] {
                return h().item(QStringLiteral("menu-fade"))->opacity() == 1.0
                    && card->y() == menu->property("restingY").toReal();
            }));
            e2e::readQuestion();
            clock.start();
            QVERIFY(clickAt(entry, 100));
        } else if (press == u"station") {
            h().app().openStations();
            h().app().addStation(QStringLiteral("Late Jazz"), QStringLiteral("http://127.0.0.1:9/jazz"));
            QQuickItem *row = nullptr;
            QVERIFY2(e2e::waitUntil([&] {
                         return (row = findWith(h().item(QStringLiteral("station-list")), QStringLiteral("StationRow"),
                                                "title", QStringLiteral("Late Jazz"), true));
                     }),
                     "the station is not listed");
            // The page's layouts have placed the row.
            QVERIFY(QQuickTest::qWaitForPolish(h().window()));
            clock.start();
            QVERIFY(clickAt(row));
        } else if (press == u"group button") {
            QVERIFY(openPopup());
            clock.start();
            QVERIFY(clickAt(groupButton(kitchenAddress())));
        } else if (press == u"now playing") {
            QVERIFY(h().click(QStringLiteral("artTouch")));
            QVERIFY(e2e::waitUntil([&] { return h().item(QStringLiteral("NowPlayingTree")) != nullptr; }));
            clock.start();
            QVERIFY(h().click(QStringLiteral("playPause")));
        } else {
            clock.start();
            QVERIFY(h().click(press));
        }
        QVERIFY2(e2e::waitUntil([&] { return asked(study(), path, query) == before + 1; }), "nothing was sent");
        const QString bar = press == u"now playing" ? QStringLiteral("nowPlayingBusy") : QStringLiteral("pageBusy");
        QVERIFY2(e2e::waitUntil([&] { return busy(bar); }, 2s), "the window does not show the command under way");
        QVERIFY2(clock.elapsed() >= 250, "busy at once: a quick answer would flash it");
        if (press == u"now playing") {
            // Under the view's own heading, where the header's bar would be.
            const QPointF under = h().item(bar)->mapToScene(QPointF(0, 0));
            const QPointF heading = h().item(QStringLiteral("pageBusy"))->mapToScene(QPointF(0, 0));
            QCOMPARE(under.y(), heading.y());
            QVERIFY(qAbs(under.x() - heading.x()) < 40);
        }

        study().release();
        QVERIFY2(e2e::waitUntil([&] { return !h().app().loading() && !h().app().working(); }, 3s),
                 "still busy once the player answered");
        QVERIFY(e2e::waitUntil([&] { return h().item(bar) == nullptr; }));
        QCOMPARE(asked(study(), path, query), before + 1);
        QCOMPARE(m_told.filter(QStringLiteral("failed")), QStringList());

        if (press == u"group button") {
            closePopup();
            regroup(*m_grouping, study(), m_kitchen.get(), false);
        } else if (press == u"station") {
            QVERIFY(e2e::waitUntil([&] { return m_told.contains(QStringLiteral("Playing Late Jazz")); }));
        } else if (press == u"now playing") {
            QVERIFY(h().click(QStringLiteral("close")));
            QVERIFY(e2e::waitUntil([&] { return h().item(QStringLiteral("NowPlayingTree")) == nullptr; }));
        }
        backHome();
    }

    // A second play/pause while the first is still on its way is sent as well, and toggles
    // again: the bar shows that both are under way.
    void secondPlayPauseWhileSlowTogglesAgain()
    {
        m_answers->held.insert("/Pause");
        const int before = asked(study(), "/Pause", "toggle=1");
        QVERIFY(h().click(QStringLiteral("playPause")));
        QVERIFY(e2e::waitUntil([&] { return busy(); }, 2s));
        e2e::readQuestion();
        QVERIFY(h().click(QStringLiteral("playPause")));
        QVERIFY2(e2e::waitUntil([&] { return asked(study(), "/Pause", "toggle=1") == before + 2; }),
                 "the second press was not sent");
        QVERIFY(busy());
        shootBoth(QStringLiteral("slow-command-busy"));
        study().release();
        QVERIFY(e2e::waitUntil([&] { return !h().app().loading() && !h().app().working(); }, 3s));
        QCOMPARE(asked(study(), "/Pause"), before + 2);
    }

    // A refused command keeps the bar until its failure is told, and no longer.
    void refusedCommandIsBusyUntilTold()
    {
        m_answers->refused.insert("/Skip");
        m_answers->late["/Skip"] = 800ms;
        QVERIFY(h().click(QStringLiteral("next")));
        QVERIFY(e2e::waitUntil([&] { return busy(); }, 2s));
        QVERIFY(m_told.isEmpty());
        QVERIFY(e2e::waitUntil([&] { return !m_told.isEmpty(); }, 3s));
        QVERIFY2(e2e::waitUntil([&] { return !h().app().loading() && !h().app().working(); }, 500ms),
                 "still busy after the notice");
        QCOMPARE(m_told,
                 QStringList{QStringLiteral("the next track failed: Study answered 500 Internal Server Error")});
    }

    // The bar stays while anything the user waits for is pending: a slow screen outlasting a
    // command, a command outlasting a slow screen, and a command outlasting a player switch.
    void busyLastsUntilTheLastWaitEnds_data()
    {
        QTest::addColumn<QString>("last");
        QTest::newRow("screen outlasts command") << QStringLiteral("screen");
        QTest::newRow("command outlasts screen") << QStringLiteral("command");
        QTest::newRow("command outlasts player switch") << QStringLiteral("switch");
    }

    void busyLastsUntilTheLastWaitEnds()
    {
        QFETCH(QString, last);
        const QByteArray home = fakeplayer::FakePlayer::sample(QStringLiteral("Home.xml"));
        const bool screenLast = last == u"screen";
        study().route("GET", "/ui/Home", [home, screenLast](const fakeplayer::Request &request) {
            Reply reply = Reply::xml(home);
            if (request.query(QStringLiteral("service")) == u"RadioParadise") {
                reply.hold = screenLast;
                reply.delay = screenLast ? 0ms : 700ms;
            }
            return reply;
        });
        if (screenLast) {
            m_answers->refused.insert("/Skip");
            m_answers->late["/Skip"] = 700ms;
        } else {
            m_answers->held.insert("/Skip");
        }

        QVERIFY(h().click(QStringLiteral("next")));
        if (last == u"switch") {
            h().app().selectPlayer(kitchenAddress());
            QVERIFY(e2e::waitUntil([&] {
                return h().onCore([kitchen = kitchenAddress()](corvale::AppContext &context) {
                    return context.state.screensPlayer && context.state.screensPlayer->toString() == kitchen
                        && context.state.topScreen() && context.userReads.pending == 0;
                });
            }));
        } else {
            QVERIFY(clickAt(navRow(QStringLiteral("Radio Paradise")), 40));
        }
        QVERIFY(e2e::waitUntil([&] { return busy(); }, 2s));
        if (screenLast) {
            QVERIFY(e2e::waitUntil([&] { return !m_told.isEmpty(); }, 3s));
        } else if (last == u"command") {
            QVERIFY2(e2e::waitUntil([&] { return h().topPath().contains(u"RadioParadise"); }, 3s),
                     "the screen did not land");
        }
        // What ended first has had its time to turn the bar off.
        QTest::qWait(300);
        QVERIFY2(busy(), "the bar went off while something is still awaited");

        study().release();
        QVERIFY2(e2e::waitUntil([&] { return !h().app().loading() && !h().app().working(); }, 3s),
                 "still busy once nothing is awaited");
        if (screenLast)
            QVERIFY(e2e::waitUntil([&] { return h().topPath().contains(u"RadioParadise"); }));
        else
            QVERIFY(m_told.filter(QStringLiteral("failed")).isEmpty());
        study().route("GET", "/ui/Home", Reply::xml(home));
        if (last == u"switch") {
            h().app().selectPlayer(e2e::addressOf(study()));
            QVERIFY(e2e::waitUntil([&] { return h().chosen() == e2e::addressOf(study()); }));
        }
        backHome();
    }
};

QTEST_MAIN(TestEndToEndSlowCommands)
#include "tst_e2e_slow_commands.moc"
