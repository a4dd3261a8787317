// Commands the user waits for, through the whole program, the real window and two fake players
// on loopback (Study, the chosen one, and Kitchen). A group made and undone from the players popup
// shows on both cards as soon as the players say so, and the card's button then does what it
// shows. Play/pause, a skip, a queue row, a browse row, an entry of a row's menu, a station and a
// grouping still pending after the program's busy delay (300 ms) show the header's busy bar (or,
// while the now-playing view covers the header, the same bar under its heading) until the player
// answers or the failure is told; the bar stays while anything else the user waits for
// is pending, a player switch included, and a second press still counts. One-off commands on a
// slow Study show at once that they are under way and take no second press: the alarm editor's
// Create, Save and Delete, and a firmware update started from the upgrade check. The busy header
// of a slow command and the alarm editor creating, dark and light, go to the build folder.
#include "e2e/harness.h"

#include "corvale/core/app_context.h"

#include <QDir>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <functional>
#include <memory>
#include <set>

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

// The alarms a player keeps, as /Alarms changes them: a time without an id makes an alarm, one
// with an id saves that alarm anew, "delete" takes one out and "enable" switches one; each is
// answered with the list as it is then. While `hold` is set, every change waits for
// FakePlayer::release().
struct AlarmsPlayer {
    std::map<quint32, QByteArray> alarms; // by id, the <alarm .../> element
    quint32 lastId = 0;
    bool hold = false;

    AlarmsPlayer()
    {
        const QByteArray sample = fakeplayer::FakePlayer::sample(QStringLiteral("Alarms.xml"));
        for (const QByteArray &line : sample.split('\n')) {
            const QByteArray element = line.trimmed();
            if (!element.startsWith("<alarm "))
                continue;
            const qsizetype start = element.indexOf("id=\"") + 4;
            const quint32 id = element.mid(start, element.indexOf('"', start) - start).toUInt();
            alarms[id] = element;
            lastId = std::max(lastId, id);
        }
    }

    QByteArray document() const
    {
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<alarms supportsEndTime=\"true\">\n";
        for (const auto &[id, element] : alarms)
            xml += "  " + element + "\n";
        return xml + "</alarms>\n";
    }

    Reply answer(const fakeplayer::Request &request)
    {
        const std::optional<QString> id = request.query(QStringLiteral("id"));
        bool changed = true;
        if (request.query(QStringLiteral("delete"))) {
            alarms.erase(id.value_or(QString()).toUInt());
        } else if (const auto enable = request.query(QStringLiteral("enable"));
                   enable && !request.query(QStringLiteral("hour"))) {
            QByteArray &element = alarms[id.value_or(QString()).toUInt()];
            const qsizetype at = element.indexOf("enable=\"") + 8;
            if (at >= 8)
                element.replace(at, 1, enable->toUtf8());
        } else if (request.query(QStringLiteral("hour"))) {
            const quint32 made = id ? id->toUInt() : ++lastId;
            QByteArray element = "<alarm id=\"" + QByteArray::number(made) + '"';
            for (const auto &[name, value] : request.queryPairs()) {
                if (name != u"id" && name != u"tz")
                    element += ' ' + name.toUtf8() + "=\"" + value.toHtmlEscaped().toUtf8() + '"';
            }
            alarms[made] = element + "/>";
        } else {
            changed = false;
        }
        Reply reply = Reply::xml(document());
        reply.hold = changed && hold;
        return reply;
    }
};

// A player's firmware check and update, as /upgrade answers them: once `offered`, an update
// waits until it has been installed. While `holdChecks` is set, every check waits for
// FakePlayer::release().
struct UpgradePlayer {
    bool offered = false;
    bool installed = false;
    bool holdChecks = false;

    Reply answer(fakeplayer::FakePlayer &fake, const fakeplayer::Request &request)
    {
        if (request.query(QStringLiteral("noheader")))
            return Reply::html(200,
                               !offered || installed
                                   ? "<div data-role=\"content\"><p>Your player is up to date.</p></div>"
                                   : "<div data-role=\"content\"><p>Version 4.4.2 is ready to "
                                     "install.</p></div>");
        if (request.query(QStringLiteral("upgrade")) == u"this") {
            installed = true;
            fake.beginUpgrade(fakeplayer::FakePlayer::upgradeStages());
            return Reply::xml("<upgrade started=\"true\"/>");
        }
        Reply reply =
            Reply::xml(!offered || installed ? "<upgrade available=\"false\" inProgress=\"false\"/>"
                                             : "<upgrade available=\"true\" inProgress=\"false\" version=\"4.4.2\"/>");
        reply.hold = holdChecks;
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
    std::shared_ptr<AlarmsPlayer> m_alarms = std::make_shared<AlarmsPlayer>();
    std::shared_ptr<UpgradePlayer> m_upgrade = std::make_shared<UpgradePlayer>();
    // Every notice the window was given, in order.
    QStringList m_told;
    // How many times the window asked whether to update a player.
    int m_confirmations = 0;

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

    // The id of the settings list's row labelled `label`, -1 while there is none.
    int rowId(const QString &label) const
    {
        for (const corvale::SettingItem &row : h().app().settingRows().rows())
            if (row.label == label)
                return row.rowId;
        return -1;
    }
    const corvale::SettingItem *settingItem(const QString &label) const
    {
        for (const corvale::SettingItem &row : h().app().settingRows().rows())
            if (row.label == label)
                return &row;
        return nullptr;
    }
    // The button of the settings row labelled `label`, once the list shows it.
    QQuickItem *buttonOf(const QString &label) const
    {
        QQuickItem *button = e2e::Harness::find(h().settingRow(label), QStringLiteral("button"));
        return button && button->isVisible() ? button : nullptr;
    }
    // The alarms the alarms page lists, by their times.
    QStringList alarmTimes() const
    {
        QStringList times;
        for (const corvale::SettingItem &row : h().app().settingRows().rows())
            if (row.kind == u"boolean")
                times.append(row.label);
        return times;
    }
    // Out of the settings pages, back on the home screen.
    void leavePages()
    {
        for (int step = 0; step < 6 && h().app().settingsOpen(); ++step) {
            const QString title = h().app().pageTitle();
            h().app().goBack();
            QVERIFY(e2e::waitUntil([&] { return h().app().pageTitle() != title || !h().app().settingsOpen(); }));
        }
        QVERIFY(!h().app().settingsOpen());
        backHome();
    }
    // Every command the window has sent so far has been served, and so have the commands those sent
    // in turn, `rounds` deep: an address the program refuses goes through the same queue, and its
    // notice comes back once everything sent before it has been served.
    void commandsServed(int rounds = 4)
    {
        for (int round = 1; round <= rounds; ++round) {
            const QString text = QStringLiteral("no address %1").arg(round);
            h().app().addPlayer(text);
            QVERIFY(e2e::waitUntil([&] { return m_told.contains(text + QStringLiteral(" is not an address")); }));
        }
        m_told.removeIf([](const QString &told) { return told.endsWith(u" is not an address"); });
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
        // An update's stages follow one another quickly.
        m_run.tune = [](corvale::RootOptions &options) { options.timings.upgradePause = 50ms; };
        const auto routes = [g = m_grouping, answers = m_answers, alarms = m_alarms,
                             upgrade = m_upgrade](fakeplayer::FakePlayer &fake) {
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
            fake.route("GET", "/Alarms",
                       [alarms](const fakeplayer::Request &request) { return alarms->answer(request); });
            fake.route("GET", "/upgrade", [upgrade, player = &fake](const fakeplayer::Request &request) {
                return upgrade->answer(*player, request);
            });
        };
        QString error;
        QVERIFY2(m_run.start(m_store.path(), QStringLiteral("Study"), &error, routes), qPrintable(error));
        connect(&h().app(), &corvale::AppWindow::toastSerialChanged, this,
                [this] { m_told.append(h().app().toastText()); });
        connect(&h().app(), &corvale::AppWindow::firmwarePlayerNameChanged, this, [this] {
            if (!h().app().firmwarePlayerName().isEmpty())
                ++m_confirmations;
        });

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

    // A grouping lands while the popup is open: both cards gain their group lines in room they
    // kept for them, so no card moves, and a second press at the same spot a moment later undoes
    // what the first did. (The cards once moved 34 px under the pointer as the lines came, and
    // the second press grouped, chose or turned up another player instead.) The popup before and
    // after, dark and light, goes to the build folder.
    void theCardsHoldStillWhenAGroupingLands()
    {
        const QString kitchen = kitchenAddress();
        const QString studyAddress = e2e::addressOf(study());
        QVERIFY(openPopup());
        QVERIFY(QQuickTest::qWaitForPolish(h().window()));
        const auto places = [&] {
            return QList<QPointF>{card(studyAddress)->mapToScene(QPointF(0, 0)),
                                  card(kitchen)->mapToScene(QPointF(0, 0)),
                                  groupButton(kitchen)->mapToScene(QPointF(13, 13))};
        };
        const QList<QPointF> before = places();
        const int adds = asked(study(), "/AddSlave");
        const int removals = asked(study(), "/RemoveSlave");
        shootBoth(QStringLiteral("e2e-popup-before-grouping"));
        e2e::readQuestion();
        const QPoint spot = before.at(2).toPoint();
        QTest::mouseClick(h().window(), Qt::LeftButton, Qt::NoModifier, spot);
        QVERIFY2(e2e::waitUntil([&] {
                     return badge(kitchen) == QStringLiteral("Following Study")
                         && badge(studyAddress) == QStringLiteral("Leading 1 player")
                         && groupLabel(kitchen) == QStringLiteral("Ungroup");
                 }),
                 qPrintable(badge(kitchen)));
        QVERIFY(QQuickTest::qWaitForPolish(h().window()));
        QCOMPARE(places(), before);
        shootBoth(QStringLiteral("e2e-popup-grouping-landed"));
        // The same spot again: the button that grouped Kitchen, which ungroups it now.
        e2e::readQuestion();
        QTest::mouseClick(h().window(), Qt::LeftButton, Qt::NoModifier, spot);
        QVERIFY2(e2e::waitUntil([&] {
                     return badge(kitchen).isEmpty() && badge(studyAddress).isEmpty()
                         && groupLabel(kitchen) == QStringLiteral("Group with the selected player");
                 }),
                 qPrintable(badge(kitchen)));
        QCOMPARE(places(), before);
        QCOMPARE(asked(study(), "/AddSlave"), adds + 1);
        QCOMPARE(asked(study(), "/RemoveSlave"), removals + 1);
        QCOMPARE(h().chosen(), studyAddress);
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
            // A leader that groups only as it answers: until then no report shows the group made.
            study().route("GET", "/AddSlave", [this](const fakeplayer::Request &) {
                return m_answers->answer("/AddSlave", "<state>ok</state>\n");
            });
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

        if (press == u"group button")
            regroup(*m_grouping, study(), m_kitchen.get(), true);
        study().release();
        QVERIFY2(e2e::waitUntil([&] { return !h().app().loading() && !h().app().working(); }, 3s),
                 "still busy once the player answered");
        QVERIFY(e2e::waitUntil([&] { return h().item(bar) == nullptr; }));
        QCOMPARE(asked(study(), path, query), before + 1);
        QCOMPARE(m_told.filter(QStringLiteral("failed")), QStringList());

        if (press == u"group button") {
            closePopup();
            study().route("GET", "/AddSlave", [this](const fakeplayer::Request &request) {
                if (request.query(QStringLiteral("port")) == QString::number(m_grouping->kitchen))
                    regroup(*m_grouping, study(), m_kitchen.get(), true);
                return m_answers->answer("/AddSlave", "<state>ok</state>\n");
            });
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

    // The alarm editor's Create, Save and Delete on a slow player: the button says at once what it
    // does and takes no press until the player has answered, and a second press meanwhile, on the
    // button or through the window's callbacks, sends nothing: one alarm is made, saved or deleted,
    // and said so once.
    void editorButtonActsOnce_data()
    {
        QTest::addColumn<QString>("open"); // the alarms page's row that opens the editor
        QTest::addColumn<QString>("button"); // the editor's row whose button is pressed
        QTest::addColumn<QString>("caption"); // what the button says at rest
        QTest::addColumn<QString>("working"); // what it says while the player has not answered
        QTest::addColumn<QByteArray>("sent"); // a part of the request the press sends
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QStringList>("after"); // the alarms listed once the player has answered
        QTest::addColumn<QString>("picture"); // the stem of the pictures taken meanwhile, empty for none
        QTest::newRow("Create") << QStringLiteral("New alarm…") << QStringLiteral("Create") << QStringLiteral("Create")
                                << QStringLiteral("Creating…") << QByteArray("/Alarms?hour=07&minute=00&")
                                << QStringLiteral("Alarm saved") << QStringList{"07:05", "09:30", "07:00"}
                                << QStringLiteral("slow-alarm-creating");
        QTest::newRow("Save") << QStringLiteral("07:05") << QStringLiteral("Save") << QStringLiteral("Save")
                              << QStringLiteral("Saving…") << QByteArray("/Alarms?hour=07&minute=05&")
                              << QStringLiteral("Alarm saved") << QStringList{"07:05", "09:30"} << QString();
        QTest::newRow("Delete") << QStringLiteral("07:05") << QStringLiteral("Delete this alarm")
                                << QStringLiteral("Delete") << QStringLiteral("Deleting…")
                                << QByteArray("/Alarms?delete=1&id=1") << QStringLiteral("Alarm deleted")
                                << QStringList{"09:30"} << QString();
    }

    void editorButtonActsOnce()
    {
        QFETCH(QString, open);
        QFETCH(QString, button);
        QFETCH(QString, caption);
        QFETCH(QString, working);
        QFETCH(QByteArray, sent);
        QFETCH(QString, notice);
        QFETCH(QStringList, after);
        QFETCH(QString, picture);
        *m_alarms = AlarmsPlayer{};
        // Whatever happens, the next row finds the player answering at once.
        const auto answering = qScopeGuard([this] {
            m_alarms->hold = false;
            study().release();
        });
        corvale::AppWindow &app = h().app();
        app.openSettings();
        QVERIFY2(e2e::waitUntil([&] { return app.settingsOpen() && rowId(QStringLiteral("Alarms")) >= 0; }),
                 "the settings did not show");
        app.pressSetting(rowId(QStringLiteral("Alarms")));
        QVERIFY2(e2e::waitUntil([&] { return app.pageTitle() == u"Alarms" && rowId(open) >= 0; }),
                 "the alarms did not show");
        app.pressSetting(rowId(open));
        QVERIFY2(e2e::waitUntil([&] {
                     return app.alarmEditorOpen() && buttonOf(button)
                         && buttonOf(button)->property("text").toString() == caption;
                 }),
                 "the editor did not open");
        QTest::qWait(300); // the page's fades
        QVERIFY(QQuickTest::qWaitForPolish(h().window()));
        const int pressed = rowId(button);
        const auto sends = [&] {
            int count = 0;
            for (const fakeplayer::Request &request : study().requests("/Alarms"))
                count += request.target.startsWith(sent) ? 1 : 0;
            return count;
        };
        m_alarms->hold = true;
        QVERIFY(clickAt(buttonOf(button)));
        QVERIFY2(e2e::waitUntil([&] { return sends() == 1 && study().heldCount() == 1; }), "nothing was sent");
        // While the player has not answered, the button says what it does, as readable as at
        // rest; a press of either of the editor's buttons then sends nothing (below).
        QVERIFY2(e2e::waitUntil([&] { return buttonOf(button) && buttonOf(button)->property("text") == working; }),
                 qPrintable(buttonOf(button) ? buttonOf(button)->property("text").toString() : QStringLiteral("none")));
        QCOMPARE(buttonOf(button)->opacity(), 1.0);
        QCOMPARE(settingItem(button)->valueText, working);
        QVERIFY(app.alarmEditorOpen());
        if (!picture.isEmpty())
            shootBoth(picture);

        // Pressed again, as a hurried user does, and as a press already on its way reaches the
        // program; then the player answers.
        e2e::readQuestion();
        const qsizetype asking = study().requests("/Alarms").size();
        QVERIFY(clickAt(buttonOf(button)));
        app.pressSetting(pressed);
        // The editor's other button too: one change of the alarm at a time.
        const int other =
            rowId(button == u"Delete this alarm" ? QStringLiteral("Save") : QStringLiteral("Delete this alarm"));
        if (other >= 0)
            app.pressSetting(other);
        commandsServed();
        QCOMPARE(sends(), 1);
        QCOMPARE(study().requests("/Alarms").size(), asking);
        m_alarms->hold = false;
        study().release();
        QVERIFY2(e2e::waitUntil(
                     [&] { return !app.alarmEditorOpen() && app.pageTitle() == u"Alarms" && alarmTimes() == after; }),
                 qPrintable(alarmTimes().join(u", ")));
        // A switch flipped now goes through the player's lane after anything the program took
        // from the presses before.
        const int flips = asked(study(), "/Alarms", "id=2&enable=1");
        app.toggleSetting(rowId(QStringLiteral("09:30")));
        QVERIFY2(e2e::waitUntil([&] { return asked(study(), "/Alarms", "id=2&enable=1") == flips + 1; }),
                 "the flip did not reach the player");
        QCOMPARE(sends(), 1);
        QCOMPARE(qsizetype(m_alarms->alarms.size()), after.size());
        QVERIFY(e2e::waitUntil([&] { return !app.working(); }));
        QCOMPARE(m_told, QStringList{notice});
        leavePages();
    }

    // Update on a slow player: the upgrade check's "Install update" says at once that the update is
    // starting and takes no press, and a second Update meanwhile, on the row or through the
    // window's callbacks, asks nothing: one confirmation, one check before the start, one start.
    void updateShownAtOnceAndStartedOnce()
    {
        corvale::AppWindow &app = h().app();
        *m_upgrade = UpgradePlayer{};
        m_upgrade->offered = true;
        const auto answering = qScopeGuard([this] {
            m_upgrade->holdChecks = false;
            study().release();
        });
        QVERIFY(h().click(QStringLiteral("navHelp")));
        QVERIFY(e2e::waitUntil([&] { return h().settingRow(QStringLiteral("Upgrade Check")) != nullptr; }));
        e2e::readQuestion();
        QVERIFY(h().click(h().settingRow(QStringLiteral("Upgrade Check"))));
        QVERIFY2(e2e::waitUntil([&] { return h().settingRow(QStringLiteral("Install update")) != nullptr; }),
                 "the upgrade check offers no update");
        QCOMPARE(app.pageTitle(), QStringLiteral("Upgrade Check"));
        QTest::qWait(300); // the page's fades
        QVERIFY(QQuickTest::qWaitForPolish(h().window()));
        const auto install = [&] { return settingItem(QStringLiteral("Install update")); };
        const QString resting = install()->detail;
        const int checks = asked(study(), "/upgrade", "upgrade=check");
        const qsizetype asksBefore = study().requests("/upgrade").size();
        const int dialogs = m_confirmations;

        m_upgrade->holdChecks = true;
        e2e::readQuestion();
        QVERIFY(h().click(h().settingRow(QStringLiteral("Install update"))));
        QQuickItem *accept = nullptr;
        QVERIFY(e2e::waitUntil([&] {
            return (accept =
                        e2e::Harness::find(h().item(QStringLiteral("FirmwareUpdateTree")), QStringLiteral("accept")));
        }));
        e2e::readQuestion();
        QVERIFY(h().click(accept));
        QVERIFY2(e2e::waitUntil([&] { return install() && install()->detail == u"Starting the update…"; }),
                 qPrintable(install() ? install()->detail : QStringLiteral("no row")));
        QVERIFY2(e2e::waitUntil([&] {
                     QQuickItem *hint =
                         e2e::Harness::find(h().settingRow(QStringLiteral("Install update")), QStringLiteral("hint"));
                     return hint && hint->property("text").toString() == u"Starting the update…";
                 }),
                 "the row does not say that the update is starting");
        QVERIFY2(e2e::waitUntil([&] { return asked(study(), "/upgrade", "upgrade=check") == checks + 1; }),
                 "the update was not begun");
        QCOMPARE(resting, QStringLiteral("Restarts the player. Takes a few minutes."));
        QVERIFY(e2e::waitUntil([&] { return h().item(QStringLiteral("FirmwareUpdateTree")) == nullptr; }));

        // Update again, on the row, and as presses already on their way reach the program.
        e2e::readQuestion();
        QVERIFY(clickAt(h().settingRow(QStringLiteral("Install update"))));
        app.pressSetting(install()->rowId);
        app.answerUpdate(true);
        commandsServed();
        QCOMPARE(m_confirmations, dialogs + 1);
        QVERIFY(app.firmwarePlayerName().isEmpty());
        QCOMPARE(asked(study(), "/upgrade", "upgrade=check"), checks + 1);
        QCOMPARE(install()->detail, QStringLiteral("Starting the update…"));

        m_upgrade->holdChecks = false;
        study().release();
        QVERIFY2(e2e::waitUntil([&] { return m_told.contains(QStringLiteral("Update finished")); }, 15s),
                 qPrintable(m_told.join(u'|')));
        // Up to the start: the check the start began with, the one right before it, and the start.
        QStringList asks;
        for (const fakeplayer::Request &request : study().requests("/upgrade").mid(asksBefore))
            asks.append(request.query(QStringLiteral("upgrade")).value_or(QStringLiteral("page")));
        QCOMPARE(asks.mid(0, 3), (QStringList{"check", "check", "this"}));
        QCOMPARE(asks.count(QStringLiteral("this")), 1);
        QCOMPARE(m_told,
                 (QStringList{QStringLiteral("Update started — leave the player powered on"),
                              QStringLiteral("Update finished")}));
        QCOMPARE(m_confirmations, dialogs + 1);
        leavePages();
    }
};

QTEST_MAIN(TestEndToEndSlowCommands)
#include "tst_e2e_slow_commands.moc"
