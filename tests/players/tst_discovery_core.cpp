// Discovery inside the running core: the core on its own thread with the discovery socket on
// loopback, a fake announcer answering its queries for a fake player, and the player table,
// the stored files and the toasts that follow.
#include "../coreloop/harness.h"
#include "../lsdp/fake_announcer.h"
#include "../lsdp/lsdp_builder.h"

#include "corvale/core/command.h"
#include "corvale/core/corethread.h"
#include "corvale/players/discovery_driver.h"
#include "corvale/store/store.h"

#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

using namespace coretest;
using namespace Qt::StringLiterals;
using namespace lsdptest;

using corvale::Command;
using corvale::PlayerAddress;

namespace {

// How long a crowd may take to be remembered, or to be seen gone, on a machine loaded with other
// work; a test that passes waits only as long as that takes.
constexpr int crowdPatience = 40000;

const QByteArray macBytes("\x90\x56\x82\x4B\x11\x07", 6);
const QString macText = QStringLiteral("90:56:82:4B:11:07");

bool isQuery(const QByteArray &datagram)
{
    return datagram == bluos::lsdpQuery();
}

QByteArray portText(quint16 port)
{
    return QByteArray::number(port);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The discovery socket on 127.0.0.1 with a free port, querying only the announcer, with short
// sweeps; every loopback address counts as a local network.
corvale::DiscoverySetup loopbackDiscovery(quint16 announcerPort,
                                          QHostAddress target = QHostAddress(QHostAddress::LocalHost))
{
    corvale::DiscoverySetup setup;
    setup.socket.interfaces = [] {
        return std::optional<QList<bluos::InterfaceAddress>>(QList<bluos::InterfaceAddress>{});
    };
    setup.socket.targets = [target] { return QList<QHostAddress>{target}; };
    setup.socket.bindAddress = QHostAddress(QHostAddress::LocalHost);
    setup.socket.localPort = 0;
    setup.socket.queryPort = announcerPort;
    setup.socket.sweepOffsets = {0ms, 100ms};
    setup.socket.jitter = [] { return 0ms; };
    setup.socket.sweepDuration = 300ms;
    setup.socket.rebindDelay = 50ms;
    setup.socket.rebindDelayLimit = 200ms;
    setup.registry.onLocalNetwork = [](const QHostAddress &) { return true; };
    setup.registry.confirmDelays = {0ms, 100ms, 200ms, 400ms};
    setup.sweepDuration = 300ms;
    return setup;
}

// The core as start-up runs it, with the stored files in a temporary folder.
struct Rig {
    QTemporaryDir folder;
    corvale::StoredFiles files;
    std::shared_ptr<RecordingPublisher> publisher = std::make_shared<RecordingPublisher>();
    corvale::CoreThread core;
    corvale::CommandChannel commands{core.context()};
    corvale::RootOptions options;
    corvale::AppContextPtr context;

    static corvale::StoreOptions storeOptions()
    {
        corvale::StoreOptions options;
        options.saveDelay = 20ms;
        return options;
    }

    Rig() : files(folder.path(), storeOptions())
    {
        options.coreContext = core.context();
        options.commands = commands;
        options.publisher = publisher;
        options.timings = fastTimings();
        options.files = &files;
        options.onLocalNetwork = [](const PlayerAddress &) { return true; };
    }
    ~Rig()
    {
        if (context)
            corvale::stopCore(core, context);
    }

    QString path(const char *name) const { return folder.filePath(QString::fromLatin1(name)); }
    void writePlayersFile(const QByteArray &text) const
    {
        QFile file(path("players"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    void start() { context = corvale::startCore(core, options); }
    // Starts with this players file and discovery asking `announcer`; the players that do not
    // answer are asked again now and then, not hammered.
    bool startRemembering(const QByteArray &file, quint16 announcerPort)
    {
        options.timings.backoffStart = std::chrono::seconds(1);
        options.timings.backoffCeiling = std::chrono::seconds(4);
        writePlayersFile(file);
        if (!corvale::enableDiscovery(core, options, loopbackDiscovery(announcerPort)))
            return false;
        start();
        return true;
    }

    template <typename F>
    auto call(F closure)
    {
        return core.call(closure);
    }
    QStringList toasts()
    {
        return call([this] { return publisher->toasts; });
    }
    // Every value the looking-for-players flag was published with.
    QList<bool> lookingValues()
    {
        return call([this] { return publisher->looking; });
    }
    bool known(const PlayerAddress &address)
    {
        return call([this, address] { return corvale::playerKnown(*context, address); });
    }
    std::optional<PlayerAddress> selected()
    {
        return call([this] { return context->selected; });
    }
    QString name(const PlayerAddress &address)
    {
        return call([this, address] {
            const auto *record = corvale::findPlayer(*context, address);
            return record ? record->card.playerName : QString();
        });
    }
};

// A fake announcer that answers every query with one announcement.
struct Announcer {
    FakeAnnouncer socket;
    QByteArray answer;
    int queries = 0;

    QHostAddress address;

    explicit Announcer(const QHostAddress &at = QHostAddress(QHostAddress::LocalHost)) : address(at)
    {
        socket.clock.start();
        socket.onDatagram = [this](const FakeAnnouncer::Received &received) {
            if (!isQuery(received.bytes))
                return;
            ++queries;
            if (!answer.isEmpty())
                socket.send(answer, received.from, received.fromPort);
        };
        socket.bind(at);
    }
    quint16 port() const { return socket.port(); }
};

// The MAC 02:00:<serial>:01 of one identity of a crowd; `prefix` keeps crowds apart.
QByteArray serialMac(quint32 serial, quint8 prefix = 0x00)
{
    return QByteArray("\x02", 1) + char(prefix) + char((serial >> 16) & 0xff) + char((serial >> 8) & 0xff)
        + char(serial & 0xff) + char(0x01);
}

QString macTextOf(const QByteArray &mac)
{
    QStringList pairs;
    for (const char byte : mac)
        pairs.append(QStringLiteral("%1").arg(quint8(byte), 2, 16, QLatin1Char('0')));
    return pairs.join(u':');
}

// The n-th host of a crowd on the loopback network 127.<net>.0.0/16.
QHostAddress crowdHost(quint8 net, int n)
{
    return QHostAddress((quint32(127) << 24) | (quint32(net) << 16) | (quint32(n / 200) << 8) | quint32(n % 200 + 1));
}

// One identity of a passing crowd at `host`: answers its sync status with its MAC and holds its
// status as a player does, until it is destroyed.
std::unique_ptr<fakeplayer::FakePlayer> passingPlayer(const QHostAddress &host, const QByteArray &mac)
{
    auto player = std::make_unique<fakeplayer::FakePlayer>();
    if (!player->listen(host))
        return nullptr;
    player->setLongPollUnit(20ms);
    player->setStatus("<status etag=\"p\"><state>pause</state><title1>Passing by</title1></status>", "p");
    player->route(
        "GET", "/SyncStatus",
        fakeplayer::Reply::xml(syncStatusXml(QStringLiteral("1"), QStringLiteral("Passing"), macTextOf(mac))));
    return player;
}

QByteArray announcementOf(const QHostAddress &host, quint16 port, const QByteArray &mac)
{
    const quint32 ip = host.toIPv4Address();
    return playerAnnouncement(mac, octets(quint8(ip >> 24), quint8(ip >> 16), quint8(ip >> 8), quint8(ip)),
                              portText(port), "Passing");
}

quint16 freePort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

// The target of a log line as the log writes it: "LEVEL target: message fields".
QString targetOf(const QString &line)
{
    const qsizetype end = line.indexOf(QStringLiteral(": "), 6);
    return end < 0 ? QString() : line.mid(6, end - 6);
}

} // namespace

class TestDiscoveryCore : public QObject {
    Q_OBJECT

private slots:
    void announcedPlayerIsAdopted();
    void logTargetsAreTheProgramsOwn();
    void bindFailureStillAdoptsRememberedPlayers();
    void staleRememberedPlayersMakeRoom_data();
    void staleRememberedPlayersMakeRoom();
    void playersThatLeftMakeRoom();
    void movedPlayerIsFollowed_data();
    void movedPlayerIsFollowed();
    void crowdLeavesTheUsersPlayers_data();
    void crowdLeavesTheUsersPlayers();
    void crowdTheFileKeptGivesWay();
    void silentCrowdGetsNoPlace();
};

void TestDiscoveryCore::announcedPlayerIsAdopted()
{
    Fake fake(QStringLiteral("Kitchen"), macText);
    Announcer announcer;
    announcer.answer = playerAnnouncement(macBytes, octets(127, 0, 0, 1), portText(fake.player.port()), "Kitchen");

    Rig rig;
    QVERIFY(corvale::enableDiscovery(rig.core, rig.options, loopbackDiscovery(announcer.port())));
    QVERIFY(rig.options.discoveryDriver);
    QVERIFY(rig.options.hooks.discoverySweep);
    QCOMPARE(rig.toasts(), QStringList{QStringLiteral("looking for players on 127.0.0.1")});
    rig.start();

    // The first sweep queries, the answer adopts the player, and its status poll starts.
    QTRY_VERIFY(announcer.queries >= 1);
    QTRY_VERIFY(rig.known(fake.address()));
    QTRY_VERIFY(fake.count("/Status") >= 1);
    QCOMPARE(rig.name(fake.address()), QStringLiteral("Kitchen"));
    QCOMPARE(rig.selected(), fake.address());
    QCOMPARE(rig.call([&] { return rig.context->players.size(); }), std::size_t(1));
    // The sweep ends: the flag went up and came down.
    QTRY_COMPARE(rig.lookingValues(), (QList<bool>{true, false}));

    // The player's sync status is read and remembered in the players file.
    QTRY_VERIFY(readFile(rig.path("players")).contains(fake.text().toUtf8()));

    // The user looks for players: one more sweep on the same socket.
    const int before = announcer.queries;
    QTest::qWait(100);
    QCOMPARE(announcer.queries, before);
    rig.commands.send(Command::LookForPlayers{});
    QTRY_VERIFY(announcer.queries > before);
    QTRY_COMPARE(rig.lookingValues(), (QList<bool>{true, false, true, false}));
    // Still one player: the answer to the second sweep names the one already known.
    QCOMPARE(rig.call([&] { return rig.context->players.size(); }), std::size_t(1));
}

// What the start, the registry, the announcements and the queue reads write goes to the
// program's own target, corvale_gui, with no part of it under a name of its own; every other
// line of the run goes to one of the few named targets (the stored files' and the artwork's,
// the client's and the discovery socket's) or is one of Qt's own messages.
void TestDiscoveryCore::logTargetsAreTheProgramsOwn()
{
    Fake fake(QStringLiteral("Kitchen"), macText);
    fake.player.route("GET", "/Playlist", fakeplayer::Reply::xml(fakeplayer::numberedQueuePage(3, 42, 0, 499)));
    // The announcer speaks for a player on a network the machine is not on.
    Announcer announcer;
    announcer.answer = playerAnnouncement(macBytes, octets(10, 0, 0, 5), "11000", "Far away");
    const QHostAddress far(QStringLiteral("10.0.0.5"));
    const PlayerAddress elsewhere(QHostAddress(QStringLiteral("198.51.100.5")), 11000);

    LogLines log("trace");
    Rig rig;
    rig.writePlayersFile(fake.text().toUtf8() + "\n" + elsewhere.toString().toUtf8() + "\n");
    rig.options.onLocalNetwork = [elsewhere](const PlayerAddress &address) { return address != elsewhere; };
    auto setup = loopbackDiscovery(announcer.port());
    setup.registry.onLocalNetwork = [far](const QHostAddress &address) { return address != far; };
    QVERIFY(corvale::enableDiscovery(rig.core, rig.options, setup));
    rig.start();

    // Each a line of its own part of the program, waited for as it comes.
    const QStringList written{
        QStringLiteral("1 remembered players are on another network"), // the start
        QStringLiteral("adopted a player"), // the registry
        QStringLiteral("ignoring an announcement for an address on no local network"), // an announcement
        QStringLiteral("read the queue"), // the chosen player's queue
    };
    for (const QString &message : written) {
        QTRY_VERIFY2_WITH_TIMEOUT(!log.matching({u": "_s + message}).isEmpty(), qPrintable(message), 10000);
        for (const QString &line : log.matching({u": "_s + message}))
            QCOMPARE(targetOf(line), QStringLiteral("corvale_gui"));
    }
    QTRY_COMPARE_WITH_TIMEOUT(rig.lookingValues(), (QList<bool>{true, false}), 10000);

    const QStringList named{QStringLiteral("corvale_gui"),          QStringLiteral("corvale_gui::store"),
                            QStringLiteral("corvale_gui::artwork"), QStringLiteral("corvale_gui::known"),
                            QStringLiteral("corvale_gui::order"),   QStringLiteral("bluos::client"),
                            QStringLiteral("bluos::discovery"),     QStringLiteral("qt")};
    const QStringList lines = log.lines();
    QVERIFY(lines.size() > written.size());
    for (const QString &line : lines)
        QVERIFY2(named.contains(targetOf(line)), qPrintable(line));
}

void TestDiscoveryCore::bindFailureStillAdoptsRememberedPlayers()
{
    // Another program holds the port without sharing it.
    QUdpSocket holder;
    QVERIFY(holder.bind(QHostAddress::LocalHost, 0, QAbstractSocket::DontShareAddress));
    Fake fake;
    Announcer announcer;

    Rig rig;
    rig.writePlayersFile(fake.text().toUtf8() + "\n");
    LogLines log;
    auto setup = loopbackDiscovery(announcer.port());
    setup.socket.localPort = holder.localPort();
    QVERIFY(!corvale::enableDiscovery(rig.core, rig.options, setup));
    QVERIFY(!rig.options.discoveryDriver);
    QVERIFY(!rig.options.hooks.discoverySweep);
    const QStringList toasts = rig.toasts();
    QCOMPARE(toasts.size(), 1);
    QVERIFY2(toasts.first().startsWith(QStringLiteral("could not bind the discovery port: ")),
             qPrintable(toasts.first()));
    QVERIFY(toasts.first().endsWith(QStringLiteral(". Add players by address instead.")));
    QCOMPARE(log.matching({"WARN corvale_gui: could not bind the discovery port: "}).size(), 1);

    rig.start();
    QTRY_VERIFY(rig.known(fake.address()));
    QTRY_VERIFY(fake.count("/Status") >= 1);

    rig.commands.send(Command::LookForPlayers{});
    QTRY_COMPARE(rig.toasts().size(), 2);
    QCOMPARE(rig.toasts().last(), QStringLiteral("discovery is not running — add players by address"));
    QTest::qWait(100);
    QCOMPARE(announcer.queries, 0);
    QVERIFY(rig.lookingValues().isEmpty());
}

void TestDiscoveryCore::staleRememberedPlayersMakeRoom_data()
{
    QTest::addColumn<int>("badLines"); // of each kind, before the players
    QTest::newRow("256 remembered players that no longer answer") << 0;
    QTest::newRow("the same in a long file of bad lines") << 20000;
}

// A players file the program wrote itself fills the table with players that are gone (64
// addresses with 4 ports each, every one with its MAC; nothing listens there). A player that
// announces itself still gets a place: a remembered one that never answered gives up its own.
void TestDiscoveryCore::staleRememberedPlayersMakeRoom()
{
    QFETCH(int, badLines);
    QByteArray file = "# Players Corvale has seen: host:port, then the MAC it last answered with.\n";
    for (int i = 0; i < badLines; ++i)
        file += QStringLiteral("player-%1.local:11000\n127.2.%2.%3:1 zz\n").arg(i).arg(i / 250).arg(i % 250).toLatin1();
    for (int host = 1; host <= 64; ++host)
        for (int port = 1; port <= 4; ++port)
            file += QStringLiteral("127.0.1.%1:%2 02:00:00:00:%3:%4\n")
                        .arg(host)
                        .arg(port)
                        .arg(host, 2, 16, QLatin1Char('0'))
                        .arg(port, 2, 16, QLatin1Char('0'))
                        .toLatin1();
    Fake fake(QStringLiteral("Kitchen"), macText);
    Announcer announcer;
    announcer.answer = playerAnnouncement(macBytes, octets(127, 0, 0, 1), portText(fake.player.port()), "Kitchen");

    LogLines log;
    Rig rig;
    QVERIFY(rig.startRemembering(file, announcer.port()));
    QTRY_COMPARE_WITH_TIMEOUT(rig.call([&] { return rig.context->knownPlayersLoaded; }), true, crowdPatience);
    QVERIFY(log.matching({"adopted a player"}).size() >= 256);

    QTRY_VERIFY_WITH_TIMEOUT(fake.count("/Status") >= 1, crowdPatience);
    QVERIFY(rig.known(fake.address()));
    QCOMPARE(rig.call([&] { return rig.context->players.size(); }), std::size_t(256));
    QVERIFY(log.matching({"already tracking"}).isEmpty());
    QCOMPARE(log.matching(
                    {"INFO", "a player that is not answering gives its place to an announced one", "to=" + fake.text()})
                 .size(),
             1);
    // The bad lines are said once for each kind, with a count; then the cut to the newest 256.
    QCOMPARE(log.matching({"WARN", "corvale_gui::known"}).size(), badLines > 0 ? 3 : 0);
    if (badLines > 0) {
        const QString more = QStringLiteral("(and %1 more like it)").arg(badLines - 1);
        QCOMPARE(log.matching({"not an address", more}).size(), 1);
        QCOMPARE(log.matching({"ignoring the MAC on", more}).size(), 1);
    }
}

// A table of four places, full of players that answered: the chosen one, one that answers
// still and two that have left since. Announced players take the places of those that left,
// the one gone longest first; the chosen player keeps its place though it left first, the
// answering ones keep theirs; a player refused for want of room is warned about once, however
// often it announces itself.
void TestDiscoveryCore::playersThatLeftMakeRoom()
{
    Announcer announcer;
    LogLines log;
    Rig rig;
    auto setup = loopbackDiscovery(announcer.port());
    setup.registry.playerLimit = 4;
    QVERIFY(corvale::enableDiscovery(rig.core, rig.options, setup));
    rig.start();
    // After the first sweep every announcement reaches the registry, none is merged away.
    QTRY_COMPARE(rig.lookingValues(), (QList<bool>{true, false}));
    QVERIFY(!announcer.socket.received.isEmpty());
    const quint16 discoveryPort = announcer.socket.received.first().fromPort;

    auto announce = [&](const Fake &player) {
        const QString name = QStringLiteral("Room %1").arg(player.player.port());
        const QByteArray mac("\x02\x00\x00\x00\x00", 5);
        announcer.socket.send(playerAnnouncement(mac + char(player.player.port() % 251), octets(127, 0, 0, 1),
                                                 portText(player.player.port()), name.toUtf8()),
                              QHostAddress(QHostAddress::LocalHost), discoveryPort);
    };
    auto answering = [&](const Fake &player) {
        return rig.call([&] {
            const auto *record = corvale::findPlayer(*rig.context, player.address());
            return record && record->card.answering;
        });
    };
    auto arrive = [&](const Fake &player) {
        announce(player);
        QTRY_VERIFY(rig.known(player.address()));
        QTRY_VERIFY(answering(player));
    };
    // The status poll of a player that left has failed: it is silent now.
    auto leave = [&](std::unique_ptr<Fake> &player) {
        const PlayerAddress address = player->address();
        player.reset();
        QTRY_VERIFY(rig.call([&] {
            const auto *record = corvale::findPlayer(*rig.context, address);
            return record && !record->card.answering;
        }));
    };

    auto chosen = std::make_unique<Fake>(QStringLiteral("Chosen"), QStringLiteral("02:00:00:00:00:01"));
    Fake stays(QStringLiteral("Stays"), QStringLiteral("02:00:00:00:00:02"));
    auto first = std::make_unique<Fake>(QStringLiteral("First"), QStringLiteral("02:00:00:00:00:03"));
    auto second = std::make_unique<Fake>(QStringLiteral("Second"), QStringLiteral("02:00:00:00:00:04"));
    const PlayerAddress chosenAt = chosen->address(), firstAt = first->address(), secondAt = second->address();
    arrive(*chosen);
    QCOMPARE(rig.selected(), chosenAt);
    arrive(stays);
    arrive(*first);
    arrive(*second);
    leave(chosen);
    leave(first);
    leave(second);

    Fake newcomer(QStringLiteral("Newcomer"), QStringLiteral("02:00:00:00:00:05"));
    arrive(newcomer);
    QVERIFY(!rig.known(firstAt));
    QVERIFY(rig.known(secondAt));
    QCOMPARE(log.matching({"INFO", "gives its place to an announced one", "id=" + firstAt.toString(),
                           "to=" + newcomer.text()})
                 .size(),
             1);
    Fake another(QStringLiteral("Another"), QStringLiteral("02:00:00:00:00:06"));
    arrive(another);
    QVERIFY(!rig.known(secondAt));

    // Now every place is held by the chosen player or one that answers.
    Fake refused(QStringLiteral("Refused"), QStringLiteral("02:00:00:00:00:07"));
    const QString refusal = QStringLiteral("ignoring an announcement: already tracking 4 players");
    const QString id = "id=" + refused.text();
    for (int i = 0; i < 3; ++i)
        announce(refused);
    QTRY_COMPARE(log.matching({refusal, id}).size(), 3);
    QCOMPARE(log.matching({"WARN", refusal, id}).size(), 1);
    QCOMPARE(log.matching({"DEBUG", refusal, id}).size(), 2);
    QVERIFY(!rig.known(refused.address()));
    QVERIFY(rig.known(chosenAt));
    QCOMPARE(rig.selected(), chosenAt);
    QVERIFY(rig.known(stays.address()));
    QCOMPARE(rig.call([&] { return rig.context->players.size(); }), std::size_t(4));
    QCOMPARE(log.matching({"gives its place"}).size(), 2);
}

// A player at a new host, answering with the same identity as the remembered one.
struct MovedPlayer {
    fakeplayer::FakePlayer player;
    PlayerAddress address;

    explicit MovedPlayer(quint16 port) : address(QHostAddress(QStringLiteral("127.0.0.2")), port)
    {
        player.setLongPollUnit(100ms);
        player.setStatus(statusXml(QStringLiteral("a"), QStringLiteral("pause")), "a");
        player.route("GET", "/SyncStatus",
                     fakeplayer::Reply::xml(syncStatusXml(QStringLiteral("1"), QStringLiteral("Kitchen"), macText)));
    }
    bool listen() { return player.listen(address.host(), address.port()); }
};

void TestDiscoveryCore::movedPlayerIsFollowed_data()
{
    QTest::addColumn<bool>("fromNewAddress");
    QTest::addColumn<bool>("stillAtOldAddress");
    QTest::newRow("announced from the new address") << true << false;
    QTest::newRow("announced from another address") << false << false;
    QTest::newRow("announced while the player still answers at its old address") << true << true;
}

void TestDiscoveryCore::movedPlayerIsFollowed()
{
    QFETCH(bool, fromNewAddress);
    QFETCH(bool, stillAtOldAddress);
    // The player of the players file was at 127.0.0.1 and now answers at 127.0.0.2, same port.
    Fake old(QStringLiteral("Kitchen"), macText);
    if (!stillAtOldAddress) {
        // Whatever listens there now does not answer: the question to the old address ends at
        // its deadline.
        fakeplayer::Reply silent;
        silent.stallBeforeHeaders = true;
        old.player.route("GET", "/SyncStatus", silent);
    }
    MovedPlayer moved(old.player.port());
    if (!moved.listen())
        QSKIP("the player's port is taken at 127.0.0.2");
    Announcer announcer(QHostAddress(fromNewAddress ? QStringLiteral("127.0.0.2") : QStringLiteral("127.0.0.1")));
    announcer.answer = playerAnnouncement(macBytes, octets(127, 0, 0, 2), portText(moved.address.port()));

    LogLines log;
    Rig rig;
    rig.writePlayersFile(old.text().toUtf8() + " 9056824b1107\n");
    rig.options.timings.oldAddressTimeout = 200ms;
    QVERIFY(corvale::enableDiscovery(rig.core, rig.options, loopbackDiscovery(announcer.port(), announcer.address)));
    rig.start();
    QTRY_VERIFY(announcer.queries >= 1);

    if (stillAtOldAddress) {
        // Some host claims the identity of a player that is still there: nothing moves, and the
        // host becomes one more player.
        QTRY_VERIFY(rig.known(moved.address));
        QVERIFY(rig.known(old.address()));
        QCOMPARE(rig.selected(), old.address());
        QCOMPARE(log.matching({"WARN", "several players answer to one identity; not moving any of them",
                               "to=" + moved.address.toString()})
                     .size(),
                 1);
        QVERIFY(log.matching({"a player has changed address"}).isEmpty());
        QVERIFY(!old.targets("/SyncStatus").isEmpty());
        QVERIFY(!rig.call([&] { return rig.context->announcedMacs.contains(moved.address); }));
        // The player is still polled where it is.
        const int polls = old.count("/Status");
        QTRY_VERIFY(old.count("/Status") > polls);
        return;
    }

    if (!fromNewAddress) {
        // Anyone may claim an address; only the player itself, from there, may take the identity.
        QTRY_COMPARE(log.matching({"WARN", "refusing to move a player"}).size(), 1);
        QVERIFY(rig.known(old.address()));
        QVERIFY(!rig.known(moved.address));
        QCOMPARE(rig.selected(), old.address());
        QCOMPARE(moved.player.requests().size(), 0);
        return;
    }

    QTRY_VERIFY(rig.known(moved.address));
    QVERIFY(!rig.known(old.address()));
    QCOMPARE(rig.selected(), moved.address);
    QCOMPARE(
        log.matching({"INFO", "a player has changed address", "old=" + old.text(), "to=" + moved.address.toString()})
            .size(),
        1);
    QTRY_VERIFY(!moved.player.requests("/Status").isEmpty());
    // Once the new address confirmed the identity, the players file follows the player.
    QTRY_VERIFY(!rig.call([&] { return rig.context->announcedMacs.contains(moved.address); }));
    QTRY_VERIFY(readFile(rig.path("players")).contains(moved.address.toString().toUtf8()));
    QTRY_VERIFY(!readFile(rig.path("players")).contains(old.text().toUtf8()));
    // The old address is asked nothing more (a request already under way may still land).
    QTest::qWait(200);
    const int polls = old.count("/Status");
    QTest::qWait(300);
    QCOMPARE(old.count("/Status"), polls);
}

QTEST_GUILESS_MAIN(TestDiscoveryCore)
void TestDiscoveryCore::crowdLeavesTheUsersPlayers_data()
{
    QTest::addColumn<bool>("typedNow");
    QTest::newRow("typed in an earlier run") << false;
    QTest::newRow("typed in this run") << true;
}

// Four remembered players that are switched off: the one shown as chosen at start, one the user
// chose in an earlier run, one the user typed in, and one that only answered once. A host
// announces 300 identities, each answering while it passes and gone before the next come. The
// crowd takes the places of the silent players in the full table, but never the typed one's,
// which is still asked and is heard as soon as it is back; and the players file keeps the three
// the user chose or typed, however many of the crowd it remembered, but not the fourth.
void TestDiscoveryCore::crowdLeavesTheUsersPlayers()
{
    QFETCH(bool, typedNow);
    const PlayerAddress den(QHostAddress(QHostAddress::LocalHost), freePort());
    const PlayerAddress hall(QHostAddress(QHostAddress::LocalHost), freePort());
    const PlayerAddress study(QHostAddress(QHostAddress::LocalHost), freePort());
    const PlayerAddress attic(QHostAddress(QStringLiteral("127.0.0.2")), freePort());
    QVERIFY(den != hall && hall != study && den != study);
    const QString studyLine = study.toString() + QStringLiteral(" 02:ff:00:00:00:03 typed\n");
    QString file = QStringLiteral("# Players Corvale has seen: host:port, then the MAC it last answered with.\n");
    file += den.toString() + QStringLiteral(" 02:ff:00:00:00:01\n") + hall.toString()
        + QStringLiteral(" 02:ff:00:00:00:02 chosen\n");
    file += typedNow ? study.toString() + QStringLiteral(" 02:ff:00:00:00:03\n") : studyLine;
    file += attic.toString() + QStringLiteral(" 02:ff:00:00:00:04\n");

    Announcer announcer;
    LogLines log("corvale_gui=debug,bluos=info");
    Rig rig;
    rig.writePlayersFile(file.toUtf8());
    QVERIFY(corvale::enableDiscovery(rig.core, rig.options, loopbackDiscovery(announcer.port())));
    rig.start();
    // After the first sweep every announcement reaches the registry, none is merged away.
    QTRY_COMPARE(rig.lookingValues(), (QList<bool>{true, false}));
    const quint16 discoveryPort = announcer.socket.received.first().fromPort;
    QTRY_VERIFY(rig.call([&] { return rig.context->knownPlayersLoaded; }));
    QCOMPARE(rig.call([&] { return rig.context->players.size(); }), std::size_t(4));
    if (typedNow)
        rig.commands.send(Command::AddPlayerByAddress{study.toString()});
    QTRY_VERIFY(rig.call([&] {
        const auto *record = corvale::findPlayer(*rig.context, study);
        return record && record->typed;
    }));

    auto remembered = [&](const PlayerAddress &address) {
        return rig.call([&] {
            return std::any_of(rig.context->knownPlayers.cbegin(), rig.context->knownPlayers.cend(),
                               [&](const corvale::KnownPlayer &entry) { return entry.address == address; });
        });
    };
    auto answering = [&](const PlayerAddress &address) {
        return rig.call([&] {
            const auto *record = corvale::findPlayer(*rig.context, address);
            return record && record->card.answering;
        });
    };
    PlayerAddress last;
    for (int group = 0; group < 15; ++group) {
        std::vector<std::unique_ptr<fakeplayer::FakePlayer>> passing;
        QList<PlayerAddress> addresses;
        for (int i = 0; i < 20; ++i) {
            const int serial = group * 20 + i;
            const QHostAddress host = crowdHost(1, serial);
            passing.push_back(passingPlayer(host, serialMac(quint32(serial))));
            QVERIFY(passing.back());
            addresses.append(PlayerAddress(host, passing.back()->port()));
            announcer.socket.send(announcementOf(host, passing.back()->port(), serialMac(quint32(serial))),
                                  QHostAddress(QHostAddress::LocalHost), discoveryPort);
        }
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(addresses.cbegin(), addresses.cend(), remembered), crowdPatience);
        passing.clear();
        QTRY_VERIFY_WITH_TIMEOUT(std::none_of(addresses.cbegin(), addresses.cend(), answering), crowdPatience);
        last = addresses.back();
    }

    // The list is full, and still holds the three, but not the one that only answered once.
    const corvale::KnownPlayers known = rig.call([&] { return rig.context->knownPlayers; });
    QCOMPARE(known.size(), corvale::knownPlayersLimit);
    auto listed = [&known](const PlayerAddress &address) {
        return std::any_of(known.cbegin(), known.cend(),
                           [&](const corvale::KnownPlayer &entry) { return entry.address == address; });
    };
    for (const PlayerAddress &mine : {den, hall, study})
        QVERIFY2(listed(mine), qPrintable(mine.toString()));
    QVERIFY(!listed(attic));
    // So does the file, once the last of the crowd reached it; the one shown as chosen at start
    // counts as chosen.
    QTRY_VERIFY(readFile(rig.path("players")).contains(last.toString().toUtf8()));
    const QByteArray onDisk = readFile(rig.path("players"));
    QVERIFY2(onDisk.contains((den.toString() + QStringLiteral(" 02:ff:00:00:00:01 chosen\n")).toUtf8()),
             onDisk.constData());
    QVERIFY(onDisk.contains((hall.toString() + QStringLiteral(" 02:ff:00:00:00:02 chosen\n")).toUtf8()));
    QVERIFY2(onDisk.contains(studyLine.toUtf8()), onDisk.constData());
    QVERIFY(!onDisk.contains(attic.toString().toUtf8()));

    // The silent ones gave up their places in the table; the typed one kept its own.
    for (const PlayerAddress &silent : {den, hall, attic})
        QCOMPARE(log.matching({"gives its place to an announced one", "id=" + silent.toString()}).size(), 1);
    QVERIFY(log.matching({"gives its place", "id=" + study.toString()}).isEmpty());
    QVERIFY(rig.known(study));
    QVERIFY(!rig.known(den));

    // Back on, the typed one is asked again.
    fakeplayer::FakePlayer back;
    back.setLongPollUnit(100ms);
    back.setStatus(statusXml(QStringLiteral("a"), QStringLiteral("pause")), "a");
    back.route("GET", "/SyncStatus",
               fakeplayer::Reply::xml(
                   syncStatusXml(QStringLiteral("1"), QStringLiteral("Study"), QStringLiteral("02:ff:00:00:00:03"))));
    QVERIFY(back.listen(study.host(), study.port()));
    QTRY_VERIFY_WITH_TIMEOUT(answering(study), crowdPatience);
}

// A players file that a crowd of announcers once filled, as an earlier run wrote it: the chosen
// player first, then 255 identities that are gone, none of them marked. The crowd holds no place
// against later players: one that announces itself and answers is remembered, in the place of
// the oldest of the crowd, and the player shown as chosen at start stays, marked as chosen.
void TestDiscoveryCore::crowdTheFileKeptGivesWay()
{
    Fake den(QStringLiteral("Den"), QStringLiteral("02:ff:00:00:00:01"));
    QByteArray file = "# Players Corvale has seen: host:port, then the MAC it last answered with.\n";
    file += den.text().toUtf8() + " 02:ff:00:00:00:01\n";
    QStringList crowd;
    for (int n = 0; n < 255; ++n) {
        crowd.append(QStringLiteral("%1:1").arg(crowdHost(6, n).toString()));
        file += QStringLiteral("%1 %2\n").arg(crowd.back(), macTextOf(serialMac(quint32(n), 0xcc))).toLatin1();
    }
    Announcer announcer;
    LogLines log("corvale_gui=debug,bluos=info");
    Rig rig;
    QVERIFY(rig.startRemembering(file, announcer.port()));
    QTRY_COMPARE(rig.lookingValues(), (QList<bool>{true, false}));
    const quint16 discoveryPort = announcer.socket.received.first().fromPort;
    QTRY_COMPARE(rig.call([&] { return rig.context->players.size(); }), std::size_t(256));
    QCOMPARE(rig.selected(), den.address());
    QTRY_VERIFY(readFile(rig.path("players")).contains(den.text().toUtf8() + " 02:ff:00:00:00:01 chosen\n"));

    Fake kitchen(QStringLiteral("Kitchen"), macText);
    announcer.socket.send(
        playerAnnouncement(macBytes, octets(127, 0, 0, 1), portText(kitchen.player.port()), "Kitchen"),
        QHostAddress(QHostAddress::LocalHost), discoveryPort);
    QTRY_VERIFY_WITH_TIMEOUT(readFile(rig.path("players")).contains(kitchen.text().toUtf8() + " 90:56:82:4b:11:07\n"),
                             crowdPatience);
    const QByteArray onDisk = readFile(rig.path("players"));
    QCOMPARE(onDisk.count('\n'), 1 + 256);
    QVERIFY2(!onDisk.contains('\n' + crowd.first().toUtf8() + ' '), onDisk.left(400).constData());
    QVERIFY(onDisk.contains('\n' + crowd.at(1).toUtf8() + ' '));
    QVERIFY(onDisk.contains(den.text().toUtf8() + " 02:ff:00:00:00:01 chosen\n"));
    QVERIFY(log.matching({"the players file is full of players to keep"}).isEmpty());
    QCOMPARE(rig.selected(), den.address());
}

// A table full of remembered players that are not answering, and 500 identities that announce
// themselves and never answer: not one gets a place, so no remembered player is pushed out for
// them and the table does not churn; each is asked once, and not again when it announces itself
// again. A player that answers still gets a place.
void TestDiscoveryCore::silentCrowdGetsNoPlace()
{
    QByteArray file = "# Players Corvale has seen: host:port, then the MAC it last answered with.\n";
    for (int n = 0; n < 256; ++n)
        file += QStringLiteral("%1:%2 %3\n")
                    .arg(crowdHost(3, n / 4).toString())
                    .arg(1 + n % 4)
                    .arg(macTextOf(serialMac(quint32(n), 0xee)))
                    .toLatin1();
    Announcer announcer;
    LogLines log("corvale_gui=debug,bluos=info");
    Rig rig;
    QVERIFY(rig.startRemembering(file, announcer.port()));
    QTRY_COMPARE(rig.lookingValues(), (QList<bool>{true, false}));
    const quint16 discoveryPort = announcer.socket.received.first().fromPort;
    QTRY_COMPARE(rig.call([&] { return rig.context->players.size(); }), std::size_t(256));
    auto table = [&] {
        return rig.call([&] {
            QList<PlayerAddress> addresses;
            for (const auto &[address, record] : rig.context->players)
                addresses.append(address);
            return addresses;
        });
    };
    const QList<PlayerAddress> before = table();
    const qsizetype adopted = log.matching({"adopted a player"}).size();

    auto announce = [&](int n) {
        announcer.socket.send(announcementOf(crowdHost(4, n), 11000, serialMac(quint32(n))),
                              QHostAddress(QHostAddress::LocalHost), discoveryPort);
        return QStringLiteral("id=%1:11000").arg(crowdHost(4, n).toString());
    };
    auto refusedTimes = [&](const QString &id, qsizetype times) {
        return log.matching({"ignoring an announcement: already tracking 256 players", id}).size() == times;
    };
    for (int group = 0; group < 20; ++group) {
        QStringList ids;
        for (int i = 0; i < 25; ++i)
            ids.append(announce(group * 25 + i));
        QTRY_VERIFY_WITH_TIMEOUT(
            std::all_of(ids.cbegin(), ids.cend(), [&](const QString &id) { return refusedTimes(id, 1); }), 10000);
    }
    QCOMPARE(log.matching({"adopted a player"}).size(), adopted);
    QVERIFY(log.matching({"gives its place"}).isEmpty());
    QCOMPARE(log.matching({"does not answer, so no place is given up for it"}).size(), 500);
    QCOMPARE(table(), before);

    // Announced again, they are refused without being asked.
    QStringList again;
    for (int n = 0; n < 25; ++n)
        again.append(announce(n));
    QTRY_VERIFY(std::all_of(again.cbegin(), again.cend(), [&](const QString &id) { return refusedTimes(id, 2); }));
    QCOMPARE(log.matching({"does not answer, so no place is given up for it"}).size(), 500);

    Fake kitchen(QStringLiteral("Kitchen"), macText);
    announcer.socket.send(
        playerAnnouncement(macBytes, octets(127, 0, 0, 1), portText(kitchen.player.port()), "Kitchen"),
        QHostAddress(QHostAddress::LocalHost), discoveryPort);
    QTRY_VERIFY(rig.known(kitchen.address()));
    QCOMPARE(log.matching({"gives its place to an announced one", "to=" + kitchen.text()}).size(), 1);
    QCOMPARE(rig.call([&] { return rig.context->players.size(); }), std::size_t(256));
}

#include "tst_discovery_core.moc"
