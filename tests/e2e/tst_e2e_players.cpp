// The players popup and the chosen player's reads through the whole program and two fake players
// on loopback: a second player that stands alone shows its card open with the group button, each
// card tells assistive tools what its player plays, choosing the player again reads its
// configuration when the program no longer holds it, and the window's chosen player follows its
// player's status and a choice of the other player, field by field. A picture of the popup goes
// to the build folder.
#include "e2e/harness.h"

#include "corvale/core/app_context.h"

#include <QAccessible>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A player that leads no group and follows none, with a MAC of its own.
const QByteArray standAlone = R"(<?xml version="1.0" encoding="UTF-8"?>
<SyncStatus modelName="PULSE FLEX" name="Kitchen" model="P125" brand="Bluesound" etag="3" schemaVersion="35"
 initialized="true" id="127.0.0.1:11000" mac="90:56:82:4B:11:07" version="4.2.10" class="speaker" syncStat="3"/>
)";

// Stopped, with nothing to show as its track.
const QByteArray idleStatus = R"(<?xml version="1.0" encoding="UTF-8"?>
<status etag="idle"><state>stop</state><volume>12</volume><syncStat>3</syncStat></status>
)";

// The row of the player with this address in the window's players list, -1 for none.
int playerRow(const corvale::AppWindow &window, const QString &address)
{
    const QList<corvale::PlayerItem> &rows = window.playerRows().rows();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows.at(i).address == address)
            return int(i);
    }
    return -1;
}

// The players popup's cards, by their player's address.
QQuickItem *card(QQuickItem *from, const QString &address)
{
    if (!from)
        return nullptr;
    if (from->objectName() == QLatin1String("deviceCard") && from->property("address").toString() == address)
        return from;
    for (QQuickItem *child : from->childItems()) {
        if (QQuickItem *found = card(child, address))
            return found;
    }
    return nullptr;
}

} // namespace

class TestEndToEndPlayers : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_store;
    e2e::PlayingRun m_run;
    std::unique_ptr<fakeplayer::FakePlayer> m_kitchen;

    e2e::Harness &h() { return *m_run.harness; }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_store.isValid());
        QString error;
        QVERIFY2(m_run.start(m_store.path(), QStringLiteral("Living Room"), &error), qPrintable(error));
        m_kitchen = e2e::startFake(QStringLiteral("Kitchen"));
        QVERIFY(m_kitchen);
        m_kitchen->route("GET", "/SyncStatus", fakeplayer::Reply::xml(standAlone));
        m_kitchen->setStatus(idleStatus, "idle");
        h().app().addPlayer(e2e::addressOf(*m_kitchen));
        QVERIFY2(e2e::waitUntil([&] { return h().answering(e2e::addressOf(*m_kitchen)); }),
                 "the second player did not answer");
        // The first player added stays the chosen one.
        QCOMPARE(h().chosen(), e2e::addressOf(*m_run.fake));
    }

    void cleanupTestCase()
    {
        m_run.stop();
        m_kitchen.reset();
    }

    // A player on its own can join the chosen one: its card opens its details line with the
    // group button. Each card's description for assistive tools is what its player plays, which
    // for a stopped player is nothing, though its line shows the model.
    void standAloneCardOffersGrouping()
    {
        QVERIFY(h().click(QStringLiteral("pick")));
        const QString kitchen = e2e::addressOf(*m_kitchen);
        const QString living = e2e::addressOf(*m_run.fake);
        QVERIFY2(e2e::waitUntil([&] { return card(h().window()->contentItem(), kitchen) != nullptr; }),
                 "the popup shows no card for the second player");
        QQuickItem *other = card(h().window()->contentItem(), kitchen);
        QVERIFY2(e2e::waitUntil([&] { return e2e::Harness::find(other, QStringLiteral("groupButton")) != nullptr; }),
                 "the second player's card offers no grouping");
        QQuickItem *chosen = card(h().window()->contentItem(), living);
        QVERIFY(chosen);
        QCOMPARE(e2e::Harness::find(chosen, QStringLiteral("groupButton")), nullptr);

        QCOMPARE(e2e::Harness::find(other, QStringLiteral("status"))->property("text").toString(),
                 QStringLiteral("PULSE FLEX"));
        QAccessibleInterface *stopped = QAccessible::queryAccessibleInterface(other);
        QVERIFY(stopped);
        QCOMPARE(stopped->text(QAccessible::Description), QString());
        QAccessibleInterface *playing = QAccessible::queryAccessibleInterface(chosen);
        QVERIFY(playing);
        const QString line = e2e::Harness::find(chosen, QStringLiteral("status"))->property("text").toString();
        QVERIFY(!line.isEmpty());
        QCOMPARE(playing->text(QAccessible::Description), line);

        QTest::mouseMove(h().window(), QPoint(700, 300));
        QVERIFY(!h().shoot(true, QDir(QStringLiteral(SCREENSHOT_DIR)).filePath(QStringLiteral("e2e-players-group.png")))
                     .isNull());
        h().key(Qt::Key_Escape);
        QVERIFY(e2e::waitUntil([&] { return card(h().window()->contentItem(), kitchen) == nullptr; }));
    }

    // Choosing the shown player again reads its configuration when the program holds none,
    // though its navigation and screens are the ones shown.
    void choosingAgainReadsAMissingConfiguration()
    {
        const QString living = e2e::addressOf(*m_run.fake);
        const auto configurations = [&] { return m_run.fake->requests("/ui/Configuration").size(); };
        QVERIFY(e2e::waitUntil([&] {
            return h().onCore([](corvale::AppContext &context) {
                return context.state.configPlayer && context.state.navPlayer == context.state.configPlayer
                    && context.state.screensPlayer == context.state.configPlayer;
            });
        }));
        const qsizetype before = configurations();
        h().onCore([](corvale::AppContext &context) {
            context.state.configPlayer.reset();
            return true;
        });
        h().app().selectPlayer(living);
        QVERIFY2(e2e::waitUntil([&] { return configurations() > before; }),
                 "the player's configuration was not read again");
        QVERIFY(e2e::waitUntil([&] {
            return h().onCore([](corvale::AppContext &context) { return context.state.configPlayer.has_value(); });
        }));
    }

    // The chosen player in the window follows its player: a new status changes the fields that
    // differ and no other, and choosing the other player shows that player at once, then its own
    // changes. The transport bar shows each field as it changes.
    void chosenPlayerFollowsStatusAndChoice()
    {
        const QString living = e2e::addressOf(*m_run.fake);
        const QString kitchen = e2e::addressOf(*m_kitchen);
        const corvale::ChosenPlayer &chosen = h().app().chosenPlayer();
        const auto text = [&](const char *name) { return h().item(QString::fromLatin1(name))->property("text"); };
        QVERIFY(e2e::waitUntil([&] { return chosen.address() == living && chosen.freshStatus() && chosen.playing(); }));
        QCOMPARE(chosen.name(), QStringLiteral("Living Room"));
        QCOMPARE(chosen.title(), QStringLiteral("So What"));
        QCOMPARE(text("transportTitle").toString(), QStringLiteral("So What"));
        QCOMPARE(text("name").toString(), QStringLiteral("Living Room"));

        QSignalSpy addresses(&chosen, &corvale::ChosenPlayer::addressChanged);
        QSignalSpy names(&chosen, &corvale::ChosenPlayer::nameChanged);
        QSignalSpy titles(&chosen, &corvale::ChosenPlayer::titleChanged);
        QSignalSpy volumes(&chosen, &corvale::ChosenPlayer::volumeChanged);
        m_run.fake->setStatus(e2e::statusWith("louder", {{"volume", "57"}, {"mute", "1"}}), "louder");
        QVERIFY2(e2e::waitUntil([&] { return chosen.volume() == 57 && chosen.muted(); }),
                 qPrintable(QString::number(chosen.volume())));
        QQuickItem *level = h().item(QStringLiteral("level"));
        QVERIFY(level);
        QCOMPARE(level->property("level").toInt(), 57);
        QVERIFY(level->property("muted").toBool());
        QCOMPARE(volumes.size(), 1);
        QCOMPARE(addresses.size(), 0);
        QCOMPARE(names.size(), 0);
        QCOMPARE(titles.size(), 0);

        // The window shows the choice before the program answers it.
        h().app().choosePlayer(playerRow(h().app(), kitchen), kitchen);
        QCOMPARE(chosen.address(), kitchen);
        QCOMPARE(chosen.name(), QStringLiteral("Kitchen"));
        QCOMPARE(chosen.title(), QString());
        QCOMPARE(chosen.volume(), 12);
        QVERIFY(!chosen.playing() && !chosen.muted());
        QCOMPARE(text("name").toString(), QStringLiteral("Kitchen"));
        QCOMPARE(text("transportTitle").toString(), QStringLiteral("Nothing playing"));
        QCOMPARE(h().item(QStringLiteral("playPause"))->property("label").toString(), QStringLiteral("Play"));
        QVERIFY(e2e::waitUntil([&] { return h().chosen() == kitchen; }));

        m_kitchen->setStatus(e2e::statusWith("kplay",
                                             {{"state", "play"},
                                              {"title1", "Freddie Freeloader"},
                                              {"name", "Freddie Freeloader"},
                                              {"volume", "30"}}),
                             "kplay");
        QVERIFY2(
            e2e::waitUntil([&] { return chosen.title() == QStringLiteral("Freddie Freeloader") && chosen.playing(); }),
            qPrintable(chosen.title()));
        QCOMPARE(chosen.address(), kitchen);
        QCOMPARE(chosen.volume(), 30);
        QCOMPARE(text("transportTitle").toString(), QStringLiteral("Freddie Freeloader"));
        QCOMPARE(h().item(QStringLiteral("playPause"))->property("label").toString(), QStringLiteral("Pause"));
        QCOMPARE(level->property("level").toInt(), 30);
        QCOMPARE(addresses.size(), 1);
        QCOMPARE(names.size(), 1);

        h().app().choosePlayer(playerRow(h().app(), living), living);
        QCOMPARE(chosen.name(), QStringLiteral("Living Room"));
        QVERIFY(e2e::waitUntil([&] { return h().chosen() == living; }));
    }
};

QTEST_MAIN(TestEndToEndPlayers)
#include "tst_e2e_players.moc"
