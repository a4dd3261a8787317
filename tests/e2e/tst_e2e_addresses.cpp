// The whole program and the addresses of players: a typed address is read strictly (a scoped
// IPv6 address only with a numeric zone), and a leader that a player's sync status names by a
// text that is not a whole address is no player, on the card the window shows.
#include "e2e/harness.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

QByteArray syncStatus(const QString &master)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><SyncStatus etag=\"7\" id=\"127.0.0.1\" "
                          "name=\"Den\" model=\"P230\" modelName=\"PULSE 2i\" mac=\"90:56:82:4B:11:09\" "
                          "version=\"4.2.10\"><master>%1</master></SyncStatus>")
        .arg(master)
        .toUtf8();
}

} // namespace

class TestEndToEndAddresses : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_store;

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_store.isValid()); }

    void zones_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<bool>("adopted");
        QTest::newRow("named zone") << QStringLiteral("eth0") << false;
        QTest::newRow("numeric zone") << QStringLiteral("1") << true;
    }

    // Typed with a zone, the loopback's IPv6 address is the player there only when the zone is
    // a number; a named one makes the text no address at all.
    void zones()
    {
        QFETCH(QString, zone);
        QFETCH(bool, adopted);
        fakeplayer::FakePlayer fake;
        if (!fake.listen(QHostAddress::LocalHostIPv6))
            QSKIP("no IPv6 loopback here");
        QVERIFY(fake.serveSamples(fakeplayer::FakePlayer::sampleFolder(), QStringLiteral("Den")));
        e2e::Harness h(m_store.filePath(QStringLiteral("zones-") + zone));
        QString error;
        QVERIFY2(h.start(&error), qPrintable(error));

        const QString typed = QStringLiteral("[::1%") + zone + QStringLiteral("]:") + QString::number(fake.port());
        h.app().addPlayer(typed);
        const QString address = QStringLiteral("[::1]:%1").arg(fake.port());
        if (adopted) {
            QVERIFY(e2e::waitUntil([&] { return h.answering(address); }));
            QCOMPARE(h.app().toastText(), QStringLiteral("looking for a player at ") + address);
            return;
        }
        QVERIFY(e2e::waitUntil([&] { return h.app().toastText() == typed + QStringLiteral(" is not an address"); }));
        QTest::qWait(200);
        QVERIFY(!h.inTable(address));
        QVERIFY(fake.requests().isEmpty());
    }

    void leaders_data()
    {
        QTest::addColumn<QString>("master");
        QTest::addColumn<QString>("line");
        // The platform's reader takes these for 0.0.0.1 and 10.0.0.1.
        QTest::newRow("one number") << QStringLiteral("1") << QStringLiteral("Following ");
        QTest::newRow("two parts") << QStringLiteral("10.1") << QStringLiteral("Following ");
        QTest::newRow("a whole address") << QStringLiteral("127.0.0.9") << QStringLiteral("Following 127.0.0.9:11000");
    }

    // The card of a follower says whom it follows only when its sync status names an address.
    void leaders()
    {
        QFETCH(QString, master);
        QFETCH(QString, line);
        const auto fake = e2e::startFake(QStringLiteral("Den"));
        QVERIFY(fake);
        fake->route("GET", "/SyncStatus", fakeplayer::Reply::xml(syncStatus(master)));
        e2e::Harness h(m_store.filePath(QStringLiteral("leaders-") + QString::fromLatin1(QTest::currentDataTag())));
        QString error;
        QVERIFY2(h.start(&error), qPrintable(error));
        h.app().addPlayer(e2e::addressOf(*fake));
        QVERIFY(e2e::waitUntil([&] { return h.chosenRow().name == u"Den"; }));
        QVERIFY2(e2e::waitUntil([&] { return h.chosenRow().groupingLine == line; }),
                 qPrintable(h.chosenRow().groupingLine));
        // The card as the players popup shows it, for looking at.
        QVERIFY(QMetaObject::invokeMethod(h.window(), "openPlayers"));
        QVERIFY(e2e::waitUntil([&] { return h.item(QStringLiteral("playersPanel")) != nullptr; }));
        const QString file =
            QStringLiteral("players-following-%1.png").arg(QTest::currentDataTag()).replace(u' ', u'-');
        QVERIFY(!h.shoot(true, QDir(QStringLiteral(SCREENSHOT_DIR)).filePath(file)).isNull());
    }
};

QTEST_MAIN(TestEndToEndAddresses)
#include "tst_e2e_addresses.moc"
