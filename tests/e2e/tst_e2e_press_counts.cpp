// Quick clicks in the real window against a fake player that answers slowly, as a hurried user
// makes them. Where every click counts, every click reaches the player: Quieter and Louder step
// the volume once per click, from the level the last click asked for while the player has not
// reported it yet; skipping goes one song per click; a switch flips twice, also when the second
// click comes while the page is read again after the first, and ends where that click put it; the
// stations' Edit toggles twice. Where the first click of a double click brings another page, the second one
// reaches nothing on it: neither the control that replaced Wi-Fi's "Join" nor the service picker
// of the home page that the customise panel uncovers. The run goes in a network namespace of its
// own, so that the player's web pages can be on port 80.
#include "e2e/harness.h"
#include "support/test_network.h"

#include "corvale/core/app_context.h"
#include "corvale/core/player_address.h"
#include "corvale/core/player_table.h"

#include <QDir>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtQuickTest/quicktest.h>

#include <memory>

using namespace std::chrono_literals;

namespace {

using e2e::middleOf;

// How long the fake takes to report a change it was asked for.
constexpr auto reportDelay = 300ms;

// The fake changes its volume as asked, but reports it only after a while, as a busy player does.
void routeSlowVolume(fakeplayer::FakePlayer &fake)
{
    auto serial = std::make_shared<int>(0);
    fake.route("GET", "/Volume", [player = &fake, serial](const fakeplayer::Request &request) {
        if (const auto level = request.query(QStringLiteral("level"))) {
            const QByteArray etag = "volume-" + QByteArray::number(++*serial);
            const QByteArray status = e2e::statusWith(etag, {{"volume", level->toUtf8()}});
            QTimer::singleShot(reportDelay, player, [player, status, etag] { player->setStatus(status, etag); });
        }
        return fakeplayer::Reply::xml("<volume>ok</volume>\n");
    });
}

// The player's alarms, whose switches it flips when asked, answering each flip a while later with
// the list as it holds it then; `answered` counts those answers.
void routeSlowAlarms(fakeplayer::FakePlayer &fake, std::shared_ptr<int> answered)
{
    auto document = std::make_shared<QByteArray>(fakeplayer::FakePlayer::sample(QStringLiteral("Alarms.xml")));
    fake.route("GET", "/Alarms", [document, answered](const fakeplayer::Request &request) {
        const auto id = request.query(QStringLiteral("id"));
        const auto enable = request.query(QStringLiteral("enable"));
        if (!id || !enable)
            return fakeplayer::Reply::xml(*document);
        const qsizetype at = document->indexOf("<alarm id=\"" + id->toUtf8() + "\"");
        const qsizetype value = at < 0 ? -1 : document->indexOf("enable=\"", at) + 8;
        if (value >= 8)
            document->replace(value, 1, enable->toUtf8());
        fakeplayer::Reply reply = fakeplayer::Reply::xml(*document);
        reply.delay = reportDelay;
        QTimer::singleShot(reply.delay, [answered] { ++*answered; });
        return reply;
    });
}

// A player that takes each volume request when it answers it, and answers every request sooner
// than the one before, as a player may whose connections are served in another order than they
// were opened. `heard` keeps the level it took last, how many requests it has answered and the
// most it held open at once.
struct VolumeHeard {
    int level = -1;
    int open = 0;
    int answered = 0;
    int mostOpen = 0;
};

void routeVolumeAnsweredInReverse(fakeplayer::FakePlayer &fake, std::shared_ptr<VolumeHeard> heard)
{
    auto arrivals = std::make_shared<int>(0);
    fake.route("GET", "/Volume", [player = &fake, heard, arrivals](const fakeplayer::Request &request) {
        const int level = request.query(QStringLiteral("level")).value_or(QStringLiteral("-1")).toInt();
        fakeplayer::Reply reply = fakeplayer::Reply::xml("<volume>ok</volume>\n");
        reply.delay = std::chrono::milliseconds(std::max(0, 600 - 150 * (*arrivals)++));
        heard->mostOpen = std::max(heard->mostOpen, ++heard->open);
        QTimer::singleShot(reply.delay, player, [player, heard, level, serial = *arrivals] {
            --heard->open;
            ++heard->answered;
            heard->level = level;
            const QByteArray etag = "reversed-" + QByteArray::number(serial);
            player->setStatus(e2e::statusWith(etag, {{"volume", QByteArray::number(level)}}), etag);
        });
        return reply;
    });
}

// The sample home screen with a section that opens the customise panel.
void routeHomeWithCustomise(fakeplayer::FakePlayer &fake)
{
    QByteArray home = fakeplayer::FakePlayer::sample(QStringLiteral("Home.xml"));
    home.replace("</screen>",
                 "  <row id=\"tools\" title=\"Tools\">\n"
                 "    <action type=\"deep-link\" URI=\"/customise-screen\" title=\"Customise Home\"/>\n"
                 "  </row>\n</screen>");
    fake.route("GET", "/ui/Home", fakeplayer::Reply::xml(home));
}

// The player keeps what is written to its audio settings and shows it in its next /Settings, a
// while after the write, as a busy player does.
void routeSlowSettings(fakeplayer::FakePlayer &fake)
{
    auto document = std::make_shared<QByteArray>(fakeplayer::FakePlayer::sample(QStringLiteral("Settings.xml")));
    fake.route("GET", "/Settings",
               [document](const fakeplayer::Request &) { return fakeplayer::Reply::xml(*document); });
    fake.route("POST", "/Settings/audio", [document](const fakeplayer::Request &request) {
        const QJsonObject written = QJsonDocument::fromJson(request.body).object();
        const QByteArray value = written.value(u"crossfade").toString().toUtf8();
        const qsizetype at =
            document->indexOf("name=\"crossfade\" class=\"boolean\" displayName=\"Crossfade\" value=\"");
        if (at >= 0 && !value.isEmpty()) {
            const qsizetype start = document->indexOf("value=\"", at) + 7;
            document->replace(start, document->indexOf('"', start) - start, value);
        }
        fakeplayer::Reply reply = fakeplayer::Reply::text(200, "");
        reply.delay = reportDelay;
        return reply;
    });
}

// A player that takes what is written to its audio settings at once but is slow to give its
// settings page again: while `holdReads` is set, each /Settings waits for FakePlayer::release(),
// and then shows what was written.
struct SlowReadSettings {
    QByteArray document = fakeplayer::FakePlayer::sample(QStringLiteral("Settings.xml"));
    bool holdReads = false;

    void setCrossfade(const QByteArray &value)
    {
        const qsizetype at =
            document.indexOf("name=\"crossfade\" class=\"boolean\" displayName=\"Crossfade\" value=\"");
        if (at < 0 || value.isEmpty())
            return;
        const qsizetype start = document.indexOf("value=\"", at) + 7;
        document.replace(start, document.indexOf('"', start) - start, value);
    }
};

void routeSettingsReadSlowly(fakeplayer::FakePlayer &fake, const std::shared_ptr<SlowReadSettings> &player)
{
    fake.route("GET", "/Settings", [player](const fakeplayer::Request &) {
        fakeplayer::Reply reply = fakeplayer::Reply::xml(player->document);
        reply.hold = player->holdReads;
        return reply;
    });
    fake.route("POST", "/Settings/audio", [player](const fakeplayer::Request &request) {
        const QJsonObject written = QJsonDocument::fromJson(request.body).object();
        player->setCrossfade(written.value(u"crossfade").toString().toUtf8());
        return fakeplayer::Reply::text(200, "");
    });
}

QRectF boxOf(const QQuickItem *item)
{
    return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
}

QString shotPath(const QString &name)
{
    return QDir(QStringLiteral(SCREENSHOT_DIR)).filePath(name);
}

// Every value an item's property takes, in order, each change as it is notified.
class ChangeLog : public QObject {
    Q_OBJECT
public:
    ChangeLog(QObject *target, const char *name) : m_target(target), m_name(name)
    {
        const QMetaObject *meta = target->metaObject();
        const QMetaMethod changed = meta->property(meta->indexOfProperty(name)).notifySignal();
        connect(target, changed, this, metaObject()->method(metaObject()->indexOfSlot("took()")));
    }
    QList<int> values() const { return m_values; }

public Q_SLOTS:
    void took() { m_values.append(m_target->property(m_name).toInt()); }

private:
    QObject *m_target;
    const char *m_name;
    QList<int> m_values;
};

} // namespace

class TestEndToEndPressCounts : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_store;
    e2e::PlayingRun m_run;
    int m_statuses = 0;

    e2e::Harness &h() const { return *m_run.harness; }
    QQuickWindow *window() const { return h().window(); }
    fakeplayer::FakePlayer &fake() const { return *m_run.fake; }

    // Waits until the window's layouts have placed what changed.
    void settle() const { QVERIFY(QQuickTest::qWaitForPolish(window())); }

    // The transport bar's volume control.
    QQuickItem *level() const { return h().item(QStringLiteral("level")); }

    // A level asked of a player is still under way.
    bool volumeUnderWay() const
    {
        return h().onCore([](corvale::AppContext &context) {
            for (const auto &[address, record] : context.players)
                if (record.underWay.has(corvale::UnderWayTarget::Volume{}))
                    return true;
            return false;
        });
    }

    // The player's volume, reported at once, and shown, once the levels asked before have been
    // reported (or given up on after the settle time, by which the fake's late reports are in).
    bool volumeShown(int volume)
    {
        const bool atRest = e2e::waitUntil([&] { return !volumeUnderWay(); });
        if (!atRest)
            return false;
        const QByteArray etag = "start-" + QByteArray::number(++m_statuses);
        fake().setStatus(e2e::statusWith(etag, {{"volume", QByteArray::number(volume)}}), etag);
        return e2e::waitUntil([&] { return level() && level()->property("level").toInt() == volume; });
    }

    QList<int> levelsAsked() const
    {
        QList<int> levels;
        for (const fakeplayer::Request &request : fake().requests("/Volume"))
            levels.append(request.query(QStringLiteral("level")).value_or(QStringLiteral("-1")).toInt());
        return levels;
    }

    // Opens the page of this callback and waits until it shows the row labelled `label`.
    bool settingsShowing(const QString &label)
    {
        h().app().openSettings();
        return e2e::waitUntil([&] {
            QQuickItem *row = h().settingRow(label);
            return row && row->isVisible();
        });
    }

    // My Stations with two stations, outside edit mode, their names shown; its Edit button.
    QQuickItem *stationsShown()
    {
        corvale::AppWindow &app = h().app();
        app.openStations();
        if (!e2e::waitUntil([&] { return app.stationsOpen(); }))
            return nullptr;
        if (app.stationRows().count() == 0) {
            app.addStation(QStringLiteral("Late Jazz"), QStringLiteral("http://127.0.0.1:9/jazz"));
            app.addStation(QStringLiteral("Folk Hour"), QStringLiteral("http://127.0.0.1:9/folk"));
        }
        QQuickItem *edit = nullptr;
        if (!e2e::waitUntil([&] {
                edit = h().item(QStringLiteral("editToggle"));
                return app.stationRows().count() == 2 && !app.stationsEditing() && edit && edit->isVisible()
                    && h().item(QStringLiteral("title"));
            }))
            return nullptr;
        QTest::qWait(300); // the page's fades
        if (!QQuickTest::qWaitForPolish(window()))
            return nullptr;
        return edit;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_store.isValid());
        // A slower double click than the desktop's default, as some people set it: time enough
        // for the window to show what the first click did before the second click comes, on a
        // machine busy with other tests too.
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(1000);
        QString error;
        const auto routes = [](fakeplayer::FakePlayer &player) {
            // The web pages on port 80, where the program looks for them.
            QVERIFY(player.listen(QHostAddress::LocalHost, 0, 80));
            routeSlowVolume(player);
            routeHomeWithCustomise(player);
            routeSlowSettings(player);
        };
        QVERIFY2(m_run.start(m_store.path(), QStringLiteral("Living Room"), &error, routes), qPrintable(error));
        window()->requestActivate();
        QVERIFY(e2e::waitUntil([&] { return level() && level()->property("enabled").toBool(); }));
    }

    void cleanupTestCase() { m_run.stop(); }

    // Quick clicks on Quieter or Louder while the player is slow to report: one step a click,
    // each from the level the click before asked for, and the player ends where the last one said.
    void stepsCountEveryClick_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<QList<int>>("levels");
        QTest::newRow("a double click on Louder") << QStringLiteral("louder") << 2 << QList<int>{30, 32};
        QTest::newRow("five quick clicks on Louder") << QStringLiteral("louder") << 5 << QList<int>{30, 32, 34, 36, 38};
        QTest::newRow("a double click on Quieter") << QStringLiteral("quieter") << 2 << QList<int>{26, 24};
    }

    void stepsCountEveryClick()
    {
        QFETCH(QString, button);
        QFETCH(int, clicks);
        QFETCH(QList<int>, levels);
        QVERIFY2(volumeShown(28), "the window does not show the player's volume");
        settle();
        fake().clearRequests();
        e2e::quickClicks(window(), middleOf(e2e::Harness::find(level(), button)), clicks);
        QVERIFY2(e2e::waitUntil([&] { return levelsAsked().size() >= clicks; }), "the clicks did not reach the player");
        QCOMPARE(levelsAsked(), levels);
        // Reported late, one after the other: the bar and its reading end at the last level asked.
        QVERIFY2(e2e::waitUntil([&] { return level()->property("level").toInt() == levels.last(); }),
                 "the window does not show where the player ended");
        QCOMPARE(e2e::Harness::find(level(), QStringLiteral("reading"))->property("text").toString(),
                 QString::number(levels.last()));
        QTest::qWait(200);
        QCOMPARE(levelsAsked(), levels);
    }

    // A slow player, Louder clicked quickly: each click shows its step at once, counted from the
    // level the click before asked rather than from the player's last report, and the bar never
    // goes back meanwhile; the player ends five steps up. While one level is out only the newest
    // waits, so the levels passed over are not sent. A player that keeps to a limit of its own
    // reports it, and its report wins once the level asked has had its time.
    void stepsShowAtOnceOnASlowPlayer_data()
    {
        QTest::addColumn<int>("answerAfter"); // ms before the player answers and reports
        QTest::addColumn<int>("limit"); // the player's own highest level, 100: none
        QTest::addColumn<QList<int>>("sent");
        QTest::addColumn<QList<int>>("shown"); // every level the bar shows from the first click on
        QTest::newRow("a player that answers after 1.5 s")
            << 1500 << 100 << QList<int>{30, 38} << QList<int>{30, 32, 34, 36, 38};
        QTest::newRow("a player slower than 2 s")
            << 2200 << 100 << QList<int>{30, 38} << QList<int>{30, 32, 34, 36, 38};
        QTest::newRow("a player that keeps to 33")
            << 1500 << 33 << QList<int>{30, 38} << QList<int>{30, 32, 34, 36, 38, 33};
    }

    void stepsShowAtOnceOnASlowPlayer()
    {
        QFETCH(int, answerAfter);
        QFETCH(int, limit);
        QFETCH(QList<int>, sent);
        QFETCH(QList<int>, shown);
        QVERIFY2(volumeShown(28), "the window does not show the player's volume");
        const auto restore = qScopeGuard([this] { routeSlowVolume(fake()); });
        auto serial = std::make_shared<int>(0);
        fake().route(
            "GET", "/Volume", [player = &fake(), serial, answerAfter, limit](const fakeplayer::Request &request) {
                const int level = std::min(request.query(QStringLiteral("level")).value_or(QString()).toInt(), limit);
                const QByteArray etag = "slow-" + QByteArray::number(++*serial);
                const QByteArray status = e2e::statusWith(etag, {{"volume", QByteArray::number(level)}});
                QTimer::singleShot(answerAfter, player, [player, status, etag] { player->setStatus(status, etag); });
                fakeplayer::Reply reply = fakeplayer::Reply::xml("<volume>ok</volume>\n");
                reply.delay = std::chrono::milliseconds(answerAfter);
                return reply;
            });
        settle();
        fake().clearRequests();
        QQuickItem *control = level();
        // Every level the bar shows, each change as it happens.
        ChangeLog seen(control, "level");
        QQuickItem *louder = e2e::Harness::find(control, QStringLiteral("louder"));
        e2e::quickClicks(window(), middleOf(louder), 5);
        // Shown at once: the fifth click's level, before a slow player has answered the first.
        QVERIFY2(e2e::waitUntil([&] { return control->property("level").toInt() == 38; }, 1s),
                 qPrintable(QStringLiteral("shows %1").arg(control->property("level").toInt())));
        if (answerAfter > 1000)
            QCOMPARE(levelsAsked(), QList<int>{30});
        QVERIFY2(e2e::waitUntil([&] {
                     return levelsAsked() == sent && control->property("level").toInt() == shown.last()
                         && !volumeUnderWay();
                 }),
                 qPrintable(QStringLiteral("shows %1").arg(control->property("level").toInt())));
        QCOMPARE(seen.values(), shown);
        QCOMPARE(e2e::Harness::find(control, QStringLiteral("reading"))->property("text").toString(),
                 QString::number(shown.last()));
    }

    // A bar let go on a slow player shows what was asked from the release on, and keeps it until
    // the player has answered and reported it: the volume bar and its reading, and the place in
    // the track with its time. Nothing in between shows the value the player held before.
    void aReleasedBarShowsWhatWasAsked_data()
    {
        QTest::addColumn<QString>("bar");
        QTest::newRow("the volume bar at 67") << QStringLiteral("volume");
        QTest::newRow("the place in the track at half way") << QStringLiteral("position");
    }

    void aReleasedBarShowsWhatWasAsked()
    {
        QFETCH(QString, bar);
        const bool volume = bar == u"volume";
        QVERIFY2(volumeShown(28), "the window does not show the player's volume");
        const QByteArray path = volume ? QByteArray("/Volume") : QByteArray("/Play");
        fakeplayer::Reply held = fakeplayer::Reply::xml("<state>ok</state>\n");
        held.hold = true;
        fake().route("GET", path, held);
        const auto restore = qScopeGuard([this, path, volume] {
            fake().release();
            if (volume)
                routeSlowVolume(fake());
            else
                fake().route("GET", path, fakeplayer::Reply::xml("<state>ok</state>\n"));
        });
        corvale::AppWindow &app = h().app();
        QQuickItem *track =
            volume ? e2e::Harness::find(level(), QStringLiteral("bar")) : h().item(QStringLiteral("scrubber"));
        QVERIFY(track && track->isEnabled());
        const qreal fraction = volume ? 0.67 : 0.5;
        const int asked = volume ? 67 : int(std::lround(app.lengthSecs() * fraction));
        QObject *shownBy = volume ? static_cast<QObject *>(level()) : static_cast<QObject *>(&app);
        const char *property = volume ? "level" : "positionSecs";
        settle();
        fake().clearRequests();
        ChangeLog seen(shownBy, property);
        const QPointF from = track->mapToScene(QPointF(track->width() * 0.2, track->height() / 2));
        const QPointF to = track->mapToScene(QPointF(track->width() * fraction, track->height() / 2));
        QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, from.toPoint());
        e2e::glide(window(), from, to);
        QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, to.toPoint());
        QVERIFY2(e2e::waitUntil([&] { return fake().requests(path).size() == 1; }), "nothing was asked");
        const QString query = volume ? QStringLiteral("level") : QStringLiteral("seek");
        const int sent = fake().requests(path).first().query(query).value_or(QString()).toInt();
        QVERIFY2(std::abs(sent - asked) <= 1, qPrintable(QStringLiteral("asked for %1").arg(sent)));
        QVERIFY(e2e::waitUntil([&] { return shownBy->property(property).toInt() == sent; }, 1s));
        // The player holds its answer; the ticker goes on turning meanwhile.
        QTest::qWait(700);
        QCOMPARE(shownBy->property(property).toInt(), sent);
        fake().release();
        const QByteArray etag = "asked-" + bar.toUtf8();
        fake().setStatus(e2e::statusWith(etag, {{volume ? "volume" : "secs", QByteArray::number(sent)}}), etag);
        QVERIFY(e2e::waitUntil([&] { return !volumeUnderWay() && !app.working(); }));
        QVERIFY(!seen.values().isEmpty());
        // From the release on, only the value asked (and, for the place in the track, the seconds
        // it counts on from there once the player reports it).
        for (const int value : seen.values())
            QVERIFY2(value >= sent && value <= sent + 3,
                     qPrintable(QStringLiteral("showed %1 after asking for %2").arg(value).arg(sent)));
        if (volume)
            QCOMPARE(e2e::Harness::find(level(), QStringLiteral("reading"))->property("text").toString(),
                     QString::number(sent));
    }

    // Five quick clicks on Louder against a player that answers the later of its requests first:
    // it still ends at the fifth click's level, which the window shows. One request is out at a
    // time; the newest level asked meanwhile goes when it ends.
    void volumeEndsAtTheLastLevelAsked()
    {
        QVERIFY2(volumeShown(28), "the window does not show the player's volume");
        const auto restore = qScopeGuard([this] { routeSlowVolume(fake()); });
        const auto heard = std::make_shared<VolumeHeard>();
        routeVolumeAnsweredInReverse(fake(), heard);
        settle();
        fake().clearRequests();
        e2e::quickClicks(window(), middleOf(e2e::Harness::find(level(), QStringLiteral("louder"))), 5);
        QVERIFY2(e2e::waitUntil([&] { return heard->level == 38 && heard->answered == levelsAsked().size(); }),
                 qPrintable(QStringLiteral("the player took %1 last").arg(heard->level)));
        QCOMPARE(heard->mostOpen, 1);
        QCOMPARE(levelsAsked().first(), 30);
        QCOMPARE(levelsAsked().last(), 38);
        QVERIFY2(e2e::waitUntil([&] { return level()->property("level").toInt() == 38; }),
                 "the window does not show where the player ended");
        QCOMPARE(e2e::Harness::find(level(), QStringLiteral("reading"))->property("text").toString(),
                 QStringLiteral("38"));
    }

    // Louder clicked three times while the player sits on the first level: the busy bar shows
    // the change under way until the last level has been answered, the level of the third click
    // waiting meanwhile. A refused level is told, and the waiting one still goes after it.
    void slowVolumeShowsBusyUntilTheLastLevel_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("the first level answered late") << false;
        QTest::newRow("the first level refused late") << true;
    }

    void slowVolumeShowsBusyUntilTheLastLevel()
    {
        QFETCH(bool, refused);
        QVERIFY2(volumeShown(28), "the window does not show the player's volume");
        const auto restore = qScopeGuard([this] { routeSlowVolume(fake()); });
        auto arrivals = std::make_shared<int>(0);
        fake().route("GET", "/Volume", [player = &fake(), arrivals, refused](const fakeplayer::Request &request) {
            const bool first = (*arrivals)++ == 0;
            fakeplayer::Reply reply = first && refused ? fakeplayer::Reply::text(503, "busy")
                                                       : fakeplayer::Reply::xml("<volume>ok</volume>\n");
            reply.hold = first;
            if (!first) {
                const QByteArray etag = "after-" + QByteArray::number(*arrivals);
                const QByteArray level = request.query(QStringLiteral("level")).value_or(QString()).toUtf8();
                player->setStatus(e2e::statusWith(etag, {{"volume", level}}), etag);
            }
            return reply;
        });
        const auto address = corvale::parsePlayerAddress(e2e::addressOf(fake()));
        QVERIFY(address);
        // The level waiting for the one out to end, -1 for none.
        const auto waiting = [&] {
            return h().onCore([&](corvale::AppContext &context) {
                const corvale::PlayerRecord *record = corvale::findPlayer(context, *address);
                for (const corvale::UnderWayCommand &command :
                     record ? record->underWay.commands : QList<corvale::UnderWayCommand>()) {
                    const auto *level = command.intent.as<corvale::UnderWayIntent::Level>();
                    if (level && command.stage == corvale::UnderWayCommand::Stage::Waiting)
                        return level->level;
                }
                return -1;
            });
        };
        settle();
        fake().clearRequests();
        h().app().setToastText(QString());
        e2e::quickClicks(window(), middleOf(e2e::Harness::find(level(), QStringLiteral("louder"))), 3);
        QVERIFY2(e2e::waitUntil([&] { return waiting() == 34 && h().app().working(); }),
                 qPrintable(QStringLiteral("waiting: %1").arg(waiting())));
        QCOMPARE(levelsAsked(), QList<int>{30});

        fake().release();
        QVERIFY2(e2e::waitUntil([&] { return levelsAsked().size() == 2 && !h().app().working(); }),
                 "still busy once the last level was answered");
        QCOMPARE(levelsAsked(), (QList<int>{30, 34}));
        QCOMPARE(waiting(), -1);
        QVERIFY(e2e::waitUntil([&] { return level()->property("level").toInt() == 34; }));
        QCOMPARE(h().app().toastText(),
                 refused ? QStringLiteral("the volume change failed: Living Room answered 503 Service Unavailable")
                         : QString());
    }

    // Skipping goes one song per click, the second click of a double click too.
    void skipsCountEveryClick_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QByteArray>("path");
        QTest::newRow("next") << QStringLiteral("next") << QByteArray("/Skip");
        QTest::newRow("previous") << QStringLiteral("previous") << QByteArray("/Back");
    }

    void skipsCountEveryClick()
    {
        QFETCH(QString, button);
        QFETCH(QByteArray, path);
        QQuickItem *skip = h().item(button);
        QVERIFY(skip && skip->isEnabled());
        fake().clearRequests();
        e2e::doubleClick(window(), middleOf(skip));
        QVERIFY2(e2e::waitUntil([&] { return fake().requests(path).size() >= 2; }), "one song skipped, not two");
        QTest::qWait(200);
        QCOMPARE(fake().requests(path).size(), 2);
    }

    // A double click on a switch flips it twice: the player is written to twice, on and then off
    // again, and the switch ends where it began once the player has answered.
    void switchFlipsTwice()
    {
        QVERIFY2(settingsShowing(QStringLiteral("Crossfade")), "the settings did not show");
        QTest::qWait(300); // the page's fades
        QQuickItem *toggle = e2e::Harness::find(h().settingRow(QStringLiteral("Crossfade")), QStringLiteral("switch"));
        QVERIFY(toggle && !toggle->property("checked").toBool());
        settle();
        fake().clearRequests();
        e2e::doubleClick(window(), middleOf(toggle));
        QVERIFY2(e2e::waitUntil([&] { return fake().requests("/Settings/audio").size() >= 2; }),
                 "the second flip did not reach the player");
        const QList<fakeplayer::Request> writes = fake().requests("/Settings/audio");
        QCOMPARE(writes.size(), 2);
        QCOMPARE(writes.at(0).body, QByteArray("{\"crossfade\":\"1\"}"));
        QCOMPARE(writes.at(1).body, QByteArray("{\"crossfade\":\"0\"}"));
        QVERIFY2(e2e::waitUntil([&] { return fake().requests("/Settings").size() >= 2; }),
                 "the page was not read again");
        QTest::qWait(300);
        toggle = e2e::Harness::find(h().settingRow(QStringLiteral("Crossfade")), QStringLiteral("switch"));
        QVERIFY(toggle && !toggle->property("checked").toBool());
        h().app().goBack();
    }

    // A switch flipped on a player that answers the write at once but is slow to give its page
    // again, and flipped back while that page is still on its way: the second flip counts from what
    // the switch shows, so the player is written the flip and then its undoing, and the switch
    // shows each flip at once and stays where the last one put it while the page is read, never
    // going back to the value the first read brings.
    void flipDuringTheReadAgainUndoesIt_data()
    {
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<QByteArray>("flipped");
        QTest::addColumn<QString>("picture"); // the stem of the pictures taken meanwhile, empty for none
        QTest::newRow("off: on, then off again") << QByteArray("0") << QByteArray("1") << QString();
        QTest::newRow("on: off, then on again")
            << QByteArray("1") << QByteArray("0") << QStringLiteral("e2e-switch-under-way");
    }

    void flipDuringTheReadAgainUndoesIt()
    {
        QFETCH(QByteArray, start);
        QFETCH(QByteArray, flipped);
        QFETCH(QString, picture);
        const auto player = std::make_shared<SlowReadSettings>();
        player->setCrossfade(start);
        routeSettingsReadSlowly(fake(), player);
        const auto restore = qScopeGuard([this] {
            fake().release();
            routeSlowSettings(fake());
            h().app().goBack();
        });
        const bool startsOn = start == "1";
        QVERIFY2(settingsShowing(QStringLiteral("Crossfade")), "the settings did not show");
        const auto toggle = [&] {
            return e2e::Harness::find(h().settingRow(QStringLiteral("Crossfade")), QStringLiteral("switch"));
        };
        QVERIFY(e2e::waitUntil([&] { return toggle() && toggle()->property("checked").toBool() == startsOn; }));
        QTest::qWait(300); // the page's fades
        settle();

        // What the window's row says from the second flip on, each change once; and whether the
        // switch itself ever showed anything else meanwhile.
        const auto rowOn = [&] {
            for (const corvale::SettingItem &row : h().app().settingRows().rows())
                if (row.label == u"Crossfade")
                    return row.on ? QStringLiteral("on") : QStringLiteral("off");
            return QStringLiteral("none");
        };
        QStringList published;
        bool recording = false;
        const auto note = [&] {
            if (recording && (published.isEmpty() || published.constLast() != rowOn()))
                published.append(rowOn());
        };
        corvale::ListModelBase *rows = &h().app().settingRows();
        const QList<QMetaObject::Connection> watching{connect(rows, &QAbstractItemModel::dataChanged, this, note),
                                                      connect(rows, &QAbstractItemModel::modelReset, this, note),
                                                      connect(rows, &QAbstractItemModel::rowsInserted, this, note),
                                                      connect(rows, &corvale::ListModelBase::restated, this, note)};
        const auto unwatch = qScopeGuard([&] {
            for (const QMetaObject::Connection &connection : watching)
                disconnect(connection);
        });
        QStringList shown;
        const auto look = [&] {
            QQuickItem *item = toggle();
            const QString now = !item                ? QStringLiteral("none")
                : item->property("checked").toBool() ? QStringLiteral("on")
                                                     : QStringLiteral("off");
            if (shown.isEmpty() || shown.constLast() != now)
                shown.append(now);
        };
        const auto writes = [&] {
            QList<QByteArray> bodies;
            for (const fakeplayer::Request &request : fake().requests("/Settings/audio"))
                bodies.append(request.body);
            return bodies;
        };
        const auto write = [](const QByteArray &value) { return "{\"crossfade\":\"" + value + "\"}"; };
        const QString was = startsOn ? QStringLiteral("on") : QStringLiteral("off");
        const QString asked = startsOn ? QStringLiteral("off") : QStringLiteral("on");

        player->holdReads = true;
        fake().clearRequests();
        QVERIFY(h().click(toggle()));
        // The write is answered, and the page it changed is on its way back.
        QVERIFY2(e2e::waitUntil([&] { return writes().size() == 1 && fake().heldCount() == 1; }),
                 "the write was not answered and followed by a read of the page");
        QCOMPARE(writes(), QList<QByteArray>{write(flipped)});
        QCOMPARE(fake().requests("/Settings").size(), 1);
        QVERIFY2(e2e::waitUntil([&] {
                     look();
                     return rowOn() == asked;
                 }),
                 "the flip does not show");
        QCOMPARE(shown, QStringList{asked});

        e2e::readQuestion(); // a press of its own, not the second click of a double click
        recording = true;
        QVERIFY(h().click(toggle()));
        QVERIFY2(e2e::waitUntil([&] {
                     look();
                     return rowOn() == was;
                 }),
                 "the second flip does not show");
        // The second write waits for the first one's read, which is still held.
        QCOMPARE(writes().size(), 1);
        if (!picture.isEmpty()) {
            h().app().expireToast();
            const QString failed = h().shootBoth(QStringLiteral(SCREENSHOT_DIR), picture);
            QVERIFY2(failed.isEmpty(), qPrintable(failed));
        }

        // The first read lands, with what the first write left; then the second write goes, and
        // its own read is held in turn.
        fake().release();
        QVERIFY2(e2e::waitUntil([&] {
                     look();
                     return writes().size() == 2 && fake().heldCount() == 1;
                 }),
                 "the second flip did not reach the player");
        QCOMPARE(writes(), (QList<QByteArray>{write(flipped), write(start)}));
        player->holdReads = false;
        fake().release();
        const auto flipsLeft = [&] {
            return h().onCore([](corvale::AppContext &context) {
                for (const auto &[address, record] : context.players)
                    if (record.underWay.has(corvale::UnderWayTarget::Setting{QStringLiteral("crossfade")}))
                        return true;
                return false;
            });
        };
        QVERIFY2(e2e::waitUntil([&] {
                     look();
                     return fake().requests("/Settings").size() == 2 && !flipsLeft() && !h().app().working();
                 }),
                 "the page was not read again after the second write");
        // What was posted for the last read has reached the window.
        QCoreApplication::processEvents();
        settle();
        look();
        note();
        QCOMPARE(shown, (QStringList{asked, was}));
        QCOMPARE(published, QStringList{was});
        QCOMPARE(writes().size(), 2);
    }

    // A double click on an alarm's switch flips it twice: on and then off again, though the
    // player has not answered the first flip when the second click comes. The switch stays where
    // the second click left it while the player answers both: the first answer does not show.
    void alarmSwitchFlipsTwice()
    {
        corvale::AppWindow &app = h().app();
        const auto answered = std::make_shared<int>(0);
        routeSlowAlarms(fake(), answered);
        QVERIFY2(settingsShowing(QStringLiteral("Alarms")), "the settings did not show");
        QTest::qWait(300); // the page's fades
        QVERIFY(h().click(h().settingRow(QStringLiteral("Alarms"))));
        // The second alarm, switched off.
        QString label;
        QVERIFY2(e2e::waitUntil([&] {
                     const auto &rows = app.settingRows().rows();
                     if (rows.size() < 3 || rows.at(2).kind != u"boolean")
                         return false;
                     label = rows.at(2).label;
                     return h().settingRow(label) != nullptr && !rows.at(2).on;
                 }),
                 "the alarms page did not show");
        QTest::qWait(300);
        settle();
        QQuickItem *toggle = e2e::Harness::find(h().settingRow(label), QStringLiteral("switch"));
        QVERIFY(toggle && !toggle->property("checked").toBool());
        fake().clearRequests();
        e2e::doubleClick(window(), middleOf(toggle));
        const auto flips = [&] {
            QStringList sent;
            for (const fakeplayer::Request &request : fake().requests("/Alarms")) {
                if (const auto enable = request.query(QStringLiteral("enable")))
                    sent.append(request.query(QStringLiteral("id")).value_or(QString()) + u'=' + *enable);
            }
            return sent;
        };
        // What the switch shows from the second click on, each change once.
        QStringList shown;
        const auto look = [&] {
            QQuickItem *toggle = e2e::Harness::find(h().settingRow(label), QStringLiteral("switch"));
            const bool on = toggle && toggle->property("checked").toBool();
            const QString now = !toggle ? QStringLiteral("none") : on ? QStringLiteral("on") : QStringLiteral("off");
            if (shown.isEmpty() || shown.last() != now)
                shown.append(now);
        };
        const auto flipsLeft = [&] {
            return h().onCore([](corvale::AppContext &context) {
                qsizetype left = 0;
                for (const auto &[address, record] : context.players)
                    for (const corvale::UnderWayCommand &command : record.underWay.commands)
                        left += command.target.is<corvale::UnderWayTarget::AlarmSwitch>() ? 1 : 0;
                return left;
            });
        };
        QVERIFY2(e2e::waitUntil([&] {
                     look();
                     return *answered >= 2 && flipsLeft() == 0;
                 }),
                 qPrintable(flips().join(u", ")));
        QCOMPARE(flips(), (QStringList{"2=1", "2=0"}));
        // What the program posted for the answers has reached the window.
        QCoreApplication::processEvents();
        settle();
        look();
        QCOMPARE(shown, QStringList{"off"});
        QVERIFY(!app.settingRows().rows().at(2).on);
        QCOMPARE(flips().size(), 2);
        app.goBack();
    }

    // Two quick clicks on the stations' Edit: edit mode on and off again.
    void editTogglesTwice()
    {
        QQuickItem *edit = stationsShown();
        QVERIFY(edit);
        corvale::AppWindow &app = h().app();
        QSignalSpy flips(&app, &corvale::AppWindow::stationsEditingChanged);
        e2e::doubleClick(window(), middleOf(edit));
        QVERIFY2(e2e::waitUntil([&] { return flips.size() >= 2; }), "Edit was pressed once, not twice");
        QVERIFY(!app.stationsEditing());
        QTest::qWait(200);
        QCOMPARE(flips.size(), 2);
        app.goBack();
        QVERIFY(e2e::waitUntil([&] { return !app.stationsOpen(); }));
    }

    // One click on Edit: every name becomes a field of its full height at once.
    void renameFieldsFullHeightAtOnce()
    {
        QQuickItem *edit = stationsShown();
        QVERIFY(edit);
        corvale::AppWindow &app = h().app();
        QVERIFY(h().click(edit));
        QQuickItem *field = nullptr;
        QVERIFY(e2e::waitUntil([&] { return app.stationsEditing() && (field = h().item(QStringLiteral("rename"))); }));
        settle();
        QVERIFY2(field->height() >= field->implicitHeight() && field->implicitHeight() >= 30,
                 qPrintable(QStringLiteral("a rename field %1 px high").arg(field->height())));
        QQuickItem *card = field->parentItem();
        while (card && card->objectName() != QLatin1String("StationRow"))
            card = card->parentItem();
        QVERIFY(card);
        QVERIFY(boxOf(card).contains(boxOf(field)));
        QVERIFY(!h().shoot(true, shotPath(QStringLiteral("e2e-stations-renaming.png"))).isNull());
        QVERIFY(h().click(QStringLiteral("editToggle")));
        QVERIFY(e2e::waitUntil([&] { return !app.stationsEditing(); }));
        app.goBack();
        QVERIFY(e2e::waitUntil([&] { return !app.stationsOpen(); }));
    }

    // A double click on the customise panel's SAVE: the panel saves and closes, and the second
    // click, on the home page's service picker that lies beneath, opens nothing.
    void saveDoubleClickedOpensNothingBeneath()
    {
        corvale::AppWindow &app = h().app();
        // The home screen, its customise section pressed as a user would.
        int entry = -1;
        QVERIFY2(e2e::waitUntil([&] {
                     const auto &rows = app.browseRows().rows();
                     for (qsizetype i = 0; i < rows.size(); ++i) {
                         if (rows.at(i).sectionTitle == QLatin1String("Tools"))
                             entry = rows.at(i).sectionNumber;
                     }
                     return entry >= 0;
                 }),
                 "the home screen does not show its Tools section");
        for (int attempt = 0; attempt < 5 && !app.customiseOpen(); ++attempt) {
            app.pressBrowseRow(entry);
            e2e::waitUntil([&] { return app.customiseOpen(); }, 1s);
        }
        QVERIFY2(app.customiseOpen(), "the customise panel did not open");
        QQuickItem *save = nullptr;
        QVERIFY(e2e::waitUntil([&] { return (save = h().item(QStringLiteral("save"))) && save->isVisible(); }));
        // The panel has faded in.
        QQuickItem *fade = h().item(QStringLiteral("customise-fade"));
        QVERIFY(fade);
        QVERIFY(e2e::waitUntil([&] { return fade->opacity() == 1.0; }));
        settle();
        // Under SAVE lies the picker of the home page's services.
        QQuickItem *picker = h().item(QStringLiteral("swap"));
        QVERIFY2(picker, "the home page has no service picker");
        const QRectF under = boxOf(save).intersected(boxOf(picker));
        QVERIFY2(!under.isEmpty(), "SAVE does not lie over the service picker");
        QQuickItem *services = h().item(QStringLiteral("ServiceSwitchTree"));
        QVERIFY(services);

        // Whether the service picker is open.
        const auto pickerOpen = [services] {
            auto *picker = services->property("picker").value<QObject *>();
            auto *popup = picker ? picker->property("popup").value<QObject *>() : nullptr;
            return popup && popup->property("opened").toBool();
        };
        const int toasts = app.toastSerial();
        // The second click once the panel has faded out and the home page lies open under it.
        e2e::doubleClick(window(), under.center(), [&] { return !app.customiseOpen() && !fade->isVisible(); });
        QVERIFY2(e2e::waitUntil([&] { return app.toastSerial() > toasts; }), "the order was not saved");
        QCOMPARE(app.toastText(), QStringLiteral("Home rearranged"));
        QTest::qWait(300);
        QVERIFY2(!pickerOpen(), "the second click opened the service picker");
        // The picker itself still opens with a click of its own.
        e2e::readQuestion();
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, under.center().toPoint());
        QVERIFY(e2e::waitUntil(pickerOpen));
        QMetaObject::invokeMethod(services->property("picker").value<QObject *>(), "close");
        QVERIFY(e2e::waitUntil([&] { return !pickerOpen(); }));
    }

    // A double click on Wi-Fi's "Join": the form goes out once and the page returns to the
    // settings; the second click, on what came under the pointer there, does nothing.
    void joinDoubleClickedReachesNothingOnTheNextPage()
    {
        corvale::AppWindow &app = h().app();
        QVERIFY2(settingsShowing(QStringLiteral("Wi-Fi")), "the settings did not show");
        QTest::qWait(300); // the page's fades
        QVERIFY(h().click(h().settingRow(QStringLiteral("Wi-Fi"))));
        QQuickItem *join = nullptr;
        QVERIFY(e2e::waitUntil([&] {
            const QQuickItem *view = h().item(QStringLiteral("SettingsListTree"));
            auto *content = view ? view->property("contentItem").value<QQuickItem *>() : nullptr;
            for (QQuickItem *row : content ? content->childItems() : QList<QQuickItem *>()) {
                QQuickItem *button = e2e::Harness::find(row, QStringLiteral("button"));
                if (button && button->property("text").toString() == u"Join")
                    join = button;
            }
            return join != nullptr;
        }));
        QTest::qWait(300);
        settle();
        const QPointF at = middleOf(join);
        const int serial = app.pageSerial();
        fake().clearRequests();
        // The second click comes once the settings are back under the pointer.
        const auto back = [&] { return app.pageSerial() != serial && app.pageTitle() == u"Settings"; };
        e2e::doubleClick(window(), at, back);
        QVERIFY2(e2e::waitUntil([&] { return fake().requests("/wificfg").size() >= 1; }), "the form was not sent");
        QTest::qWait(300);
        QCOMPARE(fake().requests("/wificfg").size(), 1);
        QVERIFY(back());
        settle();
        // What came under the pointer: the Replay Gain row's choice list, which stays closed.
        QQuickItem *choice =
            e2e::Harness::find(h().settingRow(QStringLiteral("Replay Gain")), QStringLiteral("choice"));
        QVERIFY2(choice && boxOf(choice).contains(at), "the Replay Gain choice does not lie where Join was");
        auto *popup = choice->property("popup").value<QObject *>();
        QVERIFY(popup);
        QVERIFY2(!popup->property("visible").toBool(), "the second click opened the Replay Gain choice");
        QVERIFY(fake().requests("/Settings/audio").isEmpty());
        QVERIFY(!h().shoot(true, shotPath(QStringLiteral("e2e-presses-join.png"))).isNull());
    }
};

int main(int argc, char **argv)
{
    if (const auto failed = corvale::test::runInOwnNamespace(argc, argv))
        return *failed;
    QGuiApplication app(argc, argv);
    TestEndToEndPressCounts test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_e2e_press_counts.moc"
