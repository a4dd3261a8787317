// The core's decisions without a player on the wire: look-ups, grouping, card texts, firmware
// offers, forgetting's page handling, and the players file read at start.
#include "harness.h"

#include "corvale/core/arms.h"
#include "corvale/core/callbacks.h"
#include "corvale/core/grouping.h"
#include "corvale/core/lookups.h"

#include <QSemaphore>
#include <QTemporaryDir>
#include <QThreadPool>

using namespace coretest;
using corvale::Command;
using corvale::PlayerAddress;
using corvale::PlayerRecord;

namespace {
PlayerAddress at(const char *text)
{
    return *corvale::parsePlayerAddress(QString::fromLatin1(text));
}

// An answering record also gets an empty Status, so a test may write through lastStatus at once,
// as accessorsTellUnknownFromAbsent does with the pid. A silent record has no lastStatus at all,
// and dereferencing it would be undefined.
PlayerRecord record(const QString &name, bool answering)
{
    PlayerRecord record;
    record.card.playerName = name;
    record.card.answering = answering;
    if (answering)
        record.lastStatus = bluos::Status{};
    return record;
}

// Puts a player into the table as adoption does, with a client for its address: choosing it
// reads its queue and sources.
void place(const Core &core, const PlayerAddress &address, PlayerRecord record)
{
    // Overwrites whatever client the caller put in, so the client always belongs to the address
    // the record is filed under.
    record.client = bluos::PlayerClient(address, core.context->http);
    core.context->players.emplace(address, std::move(record));
}

// The master text goes in untouched, spaces and line ends included, so that the trimming is left
// to the code under test. An empty port stands for a master reported without one.
bluos::SyncStatus follower(const QString &master, std::optional<quint16> port)
{
    bluos::SyncStatus sync;
    sync.master = bluos::Master{port, std::nullopt, master};
    return sync;
}
} // namespace

// Qt Test runs the private slots one by one, and a slot ending in _data fills the rows for the
// slot of the same name. Tests that need a context build their own, so nothing carries over from
// one slot to the next and their order does not matter.
class TestCoreLogic : public QObject {
    Q_OBJECT

private slots:
    void settingsLinks_data();
    void settingsLinks();
    void serviceParams_data();
    void serviceParams();
    void playerRows();
    void prefetchOrders_data();
    void prefetchOrders();
    void leaderAddressReadsTheTrimmedMaster_data();
    void leaderAddressReadsTheTrimmedMaster();
    void cardTexts_data();
    void cardTexts();
    void identicalStatusesRepublishOnce();
    void accessorsTellUnknownFromAbsent();
    void groupedFollowers_data();
    void groupedFollowers();
    void ungroupToasts();
    void groupAllMessages();
    void firmwareOffersQueue();
    void firmwareUpdateForAnotherPlayer();
    void forgettingDropsThePlayersPage();
    void anotherPlayersPageTakesNoPress();
    void addPlayerByAddressTrims();
    void tickerPublishesNowPlaying();
    void playersFileIsMergedNotReplaced();
    void mergeKeepsWhatWasRememberedAndForgotten();
};

// Three outcomes have to stay apart: no settings link at all (isSettings false), a settings link
// without an id (true with an empty optional), and a settings link with an id, which may itself be
// empty.
void TestCoreLogic::settingsLinks_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("isSettings");
    QTest::addColumn<std::optional<QString>>("id");
    QTest::newRow("capitals") << QStringLiteral("/SETTINGS?id=audio") << true
                              << std::optional<QString>(QStringLiteral("audio"));
    // The id comes back decoded: both %20 here and the plus in the next row turn into a space. The
    // plus row also puts another parameter in front, so the id is not tied to the first place in
    // the query.
    QTest::newRow("encoded space") << QStringLiteral("/settings?id=a%20b") << true
                                   << std::optional<QString>(QStringLiteral("a b"));
    QTest::newRow("plus") << QStringLiteral("/settings?x=1&id=a+b") << true
                          << std::optional<QString>(QStringLiteral("a b"));
    QTest::newRow("no query") << QStringLiteral("/settings") << true << std::optional<QString>();
    // An id that is present but empty is still an id, unlike the row above, where the query is
    // missing and the optional stays empty.
    QTest::newRow("empty id") << QStringLiteral("/settings?id=") << true << std::optional<QString>(QString());
    QTest::newRow("deeper path") << QStringLiteral("/settings/audio?id=x") << false << std::optional<QString>();
    // U+017F is the long s, which Unicode case folding turns into a plain s. A comparison that
    // folds that way would take this path for /settings, so ignoring case must stop at the ASCII
    // letters that the capitals row covers.
    QTest::newRow("folded letter") << QStringLiteral("/\u017Fettings?id=x") << false << std::optional<QString>();
}

void TestCoreLogic::settingsLinks()
{
    QFETCH(QString, link);
    QFETCH(bool, isSettings);
    QFETCH(std::optional<QString>, id);
    const auto result = corvale::settingsLinkId(link);
    // The outer optional is settled first. For a refused link there is no id to look at, so the id
    // column of those rows is not compared.
    QCOMPARE(result.has_value(), isSettings);
    if (result)
        QCOMPARE(result->id, id);
}

// The parameter is found by the end of its name: inputService and cService both match. The value
// is returned as written in the link.
void TestCoreLogic::serviceParams_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<std::optional<QString>>("service");
    // Unlike the id of a settings link, this value keeps its %20. Decoding it would break a caller
    // that puts it back into a request.
    QTest::newRow("kept encoded") << QStringLiteral("/Play?inputService=Spotify%20Connect")
                                  << std::optional<QString>(QStringLiteral("Spotify%20Connect"));
    // Traced from the left: Service has nothing in front of the suffix and is passed over,
    // bService matches but is empty and is passed over too, and cService gives C. An empty match
    // therefore does not end the search.
    QTest::newRow("too short, then empty, then one")
        << QStringLiteral("/x?Service=A&bService=&cService=C") << std::optional<QString>(QStringLiteral("C"));
    QTest::newRow("no query") << QStringLiteral("/Play") << std::optional<QString>();
}

void TestCoreLogic::serviceParams()
{
    QFETCH(QString, link);
    QFETCH(std::optional<QString>, service);
    QCOMPARE(corvale::serviceParam(link), service);
}

void TestCoreLogic::playerRows()
{
    const QStringList rows{QStringLiteral("127.0.1.1:11000"), QStringLiteral("[fe80::1]:11000")};
    // With neither an address nor a row text to look for, the answer is 0, even for the empty list
    // on the next line. A result of 0 is thus no proof that a row exists.
    QCOMPARE(corvale::playerRowIndex(rows, std::nullopt, std::nullopt), 0);
    QCOMPARE(corvale::playerRowIndex({}, std::nullopt, std::nullopt), 0);
    QCOMPARE(corvale::playerRowIndex(rows, at("[fe80::1]:11000"), std::nullopt), 1);
    // An address that was asked for but has no row gives -1, not the 0 of the case where nothing
    // was asked.
    QCOMPARE(corvale::playerRowIndex(rows, at("127.0.1.2:11000"), std::nullopt), -1);
    // The third argument names a row by its text, where the second names it by a parsed address.
    // Both lead to the same row here.
    QCOMPARE(corvale::playerRowIndex(rows, std::nullopt, QStringLiteral("[fe80::1]:11000")), 1);
}

// The visible rows come first, then as many rows after them as are visible, then as many before
// them, nearest first. Both ends of the visible range are inclusive.
void TestCoreLogic::prefetchOrders_data()
{
    QTest::addColumn<std::optional<std::pair<qsizetype, qsizetype>>>("visible");
    QTest::addColumn<qsizetype>("count");
    QTest::addColumn<QList<qsizetype>>("order");
    using Range = std::optional<std::pair<qsizetype, qsizetype>>;
    // Three rows are visible (10, 11, 12), so three follow below (13, 14, 15) and three above,
    // walking away from the view (9, 8, 7).
    QTest::newRow("10 to 12 of 100") << Range({10, 12}) << qsizetype(100)
                                     << QList<qsizetype>{10, 11, 12, 13, 14, 15, 9, 8, 7};
    // The last index of seven rows is 6, so the range 5 to 8 is cut to 5 and 6. That leaves two
    // visible rows, nothing below them, and two above: 4 and 3. The reach is counted after the
    // cut, otherwise four rows would be taken above.
    QTest::newRow("5 to 8 of 7") << Range({5, 8}) << qsizetype(7) << QList<qsizetype>{5, 6, 4, 3};
    // Without a visible range the order starts at the top of the list.
    QTest::newRow("none visible") << Range() << qsizetype(3) << QList<qsizetype>{0, 1, 2};
    // A range may outlive the rows it was taken from; with a count of 0 it must yield no index.
    QTest::newRow("empty list") << Range({0, 4}) << qsizetype(0) << QList<qsizetype>{};
}

void TestCoreLogic::prefetchOrders()
{
    using Range = std::optional<std::pair<qsizetype, qsizetype>>;
    // The alias is needed because QFETCH is a macro: the comma inside std::pair would split the
    // type into two macro arguments. It names the same type as the column, which Qt Test checks
    // when the value is fetched.
    QFETCH(Range, visible);
    QFETCH(qsizetype, count);
    QFETCH(QList<qsizetype>, order);
    QCOMPARE(corvale::prefetchOrder(visible, count), order);
}

// The address is put together from two reported values, the master text and a separate port. Where
// the text is not a plain IP address, the leader is unknown and the result is empty.
void TestCoreLogic::leaderAddressReadsTheTrimmedMaster_data()
{
    QTest::addColumn<QString>("master");
    QTest::addColumn<std::optional<quint16>>("port");
    QTest::addColumn<std::optional<PlayerAddress>>("leader");
    // A missing port means 11000, while the reported 11010 of the next row is kept.
    QTest::newRow("no port") << QStringLiteral("192.168.1.20") << std::optional<quint16>()
                             << std::optional(at("192.168.1.20:11000"));
    QTest::newRow("spaces") << QStringLiteral("  192.168.1.20\n") << std::optional<quint16>(11010)
                            << std::optional(at("192.168.1.20:11010"));
    // An IPv6 master is reported without brackets; they appear only in the text form of an address
    // with a port, as in the expected value.
    QTest::newRow("ipv6") << QStringLiteral(" fe80::1 ") << std::optional<quint16>()
                          << std::optional(at("[fe80::1]:11000"));
    // Names are not resolved, so a master given by host name leads to no leader.
    QTest::newRow("host name") << QStringLiteral("kitchen.local") << std::optional<quint16>()
                               << std::optional<PlayerAddress>();
    // The port has its own field. A master text that carries one as well is refused, not split at
    // the colon.
    QTest::newRow("with port") << QStringLiteral("192.168.1.20:11000") << std::optional<quint16>()
                               << std::optional<PlayerAddress>();
    QTest::newRow("shorthand") << QStringLiteral("10.1") << std::optional<quint16>() << std::optional<PlayerAddress>();
    QTest::newRow("one number") << QStringLiteral("1") << std::optional<quint16>() << std::optional<PlayerAddress>();
}

void TestCoreLogic::leaderAddressReadsTheTrimmedMaster()
{
    QFETCH(QString, master);
    QFETCH(std::optional<quint16>, port);
    QFETCH(std::optional<PlayerAddress>, leader);
    Core core;
    PlayerRecord follow = record(QStringLiteral("Kitchen"), true);
    follow.lastSyncStatus = follower(master, port);
    place(core, at("127.0.1.2"), std::move(follow));
    // The question is asked with the follower's address: the look-up goes through its record to
    // the last SyncStatus. The leader itself is not in the table, so the answer does not depend on
    // the leader being known.
    QCOMPARE(corvale::leaderAddress(*core.context, at("127.0.1.2")), leader);
}

// Each xml value is the inside of a status element, which cardTexts wraps around it. The columns
// after it are what the card must show once that status is applied.
void TestCoreLogic::cardTexts_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("trackLine");
    QTest::addColumn<QString>("artist");
    QTest::addColumn<QString>("service");
    QTest::addColumn<bool>("playing");
    // The state "stream" counts as playing just as "play" does in the next row. A pause, or no
    // state at all as in the last row, does not.
    QTest::newRow("song and band") << QStringLiteral(
        "<state>stream</state><title1>Song</title1><artist>Band</artist><service>X</service>")
                                   << QStringLiteral("Song — Band") << QStringLiteral("Band") << QStringLiteral("X")
                                   << true;
    // An artist equal to the title is left out of the line, which would otherwise read "Song —
    // Song". The artist field of the card still keeps it.
    QTest::newRow("artist is the title") << QStringLiteral(
        "<state>play</state><title1>Song</title1><artist>Song</artist>")
                                         << QStringLiteral("Song") << QStringLiteral("Song") << QString() << true;
    // An element that is present but empty still wins over its fallback: the empty artist keeps
    // title2 out, and the empty serviceName keeps service Y out. The line then has no second half
    // and no dash.
    QTest::newRow("empty artist beats title2")
        << QStringLiteral("<state>pause</state><title1>Song</title1><artist></artist><title2>Other</"
                          "title2><serviceName></serviceName><service>Y</service>")
        << QStringLiteral("Song") << QString() << QString() << false;
    // Only when there is no artist element does title2 take its place, both in the line and as the
    // card's artist.
    QTest::newRow("title2 without artist")
        << QStringLiteral("<title1>Song</title1><title2>Other</title2>") << QStringLiteral("Song — Other")
        << QStringLiteral("Other") << QString() << false;
}

void TestCoreLogic::cardTexts()
{
    QFETCH(QString, xml);
    QFETCH(QString, trackLine);
    QFETCH(QString, artist);
    QFETCH(QString, service);
    QFETCH(bool, playing);
    Core core;
    // The player starts out silent, so the last check shows that applying a status is what marks
    // the card as answering.
    place(core, at("127.0.1.1"), record(QStringLiteral("Den"), false));
    const auto status =
        corvale::readStatusDocument(QStringLiteral("<status etag=\"1\">%1</status>").arg(xml).toUtf8(), nullptr);
    // Ends the test on a document that did not parse, before the result is dereferenced below.
    QVERIFY(status);
    corvale::applyStatusToCard(*core.context, at("127.0.1.1"), *status);
    const auto &card = core.record(at("127.0.1.1"))->card;
    QCOMPARE(card.trackLine, trackLine);
    QCOMPARE(card.trackArtist, artist);
    QCOMPARE(card.serviceLabel, service);
    QCOMPARE(card.playing, playing);
    QVERIFY(card.answering);
}

// The list of players is published when a card changes, not when a status arrives. Without that
// rule each poll answer would redraw the list.
void TestCoreLogic::identicalStatusesRepublishOnce()
{
    Core core;
    place(core, at("127.0.1.1"), record(QStringLiteral("Den"), false));
    const auto status = corvale::readStatusDocument("<status etag=\"1\"><state>play</state></status>", nullptr);
    corvale::applyStatusToCard(*core.context, at("127.0.1.1"), *status);
    corvale::applyStatusToCard(*core.context, at("127.0.1.1"), *status);
    // The first status turned a silent card into a playing one and was published. The second found
    // the same values and was not, so the count is 1, not 2.
    QCOMPARE(core.publisher->players, 1);
    corvale::markNotAnswering(*core.context, at("127.0.1.1"));
    corvale::markNotAnswering(*core.context, at("127.0.1.1"));
    // Silence follows the same rule: the first call changes the card and raises the count from 1
    // to 2, the repeat leaves it there.
    QCOMPARE(core.publisher->players, 2);
}

// The accessors take an address that may be in the table or not. Some answer differently for a
// known player without a status and for an unknown address, and callers rely on the difference.
void TestCoreLogic::accessorsTellUnknownFromAbsent()
{
    Core core;
    const PlayerAddress known = at("127.0.1.1"), chosen = at("127.0.1.2"), unknown = at("127.0.1.9");
    place(core, known, record(QStringLiteral("Den"), false));
    place(core, chosen, record(QStringLiteral("Kitchen"), true));
    // This player has no status yet, and shuffle then reads as off. Only an address missing from
    // the table gives an empty result.
    QCOMPARE(corvale::playerShuffle(*core.context, known), std::optional<bool>(false));
    QCOMPARE(corvale::playerShuffle(*core.context, unknown), std::nullopt);
    // Repeat has no such default: a known player without a status gives an empty result too, so
    // emptiness here does not prove that the player is unknown.
    QCOMPARE(corvale::playerRepeat(*core.context, known), std::nullopt);
    QVERIFY(corvale::idlePlayerClient(*core.context, known));
    // The presence of a RunningUpgrade is what counts, so a default one is enough. From here on
    // the player yields no client, which is how commands are kept away from it.
    core.record(known)->runningUpgrade = corvale::RunningUpgrade{};
    QVERIFY(!corvale::idlePlayerClient(*core.context, known));
    QCOMPARE(corvale::playerUpdating(*core.context, known), std::optional<bool>(true));

    // Only the chosen player gets a queue ticket, and only then does the serial move.
    core.context->selected = chosen;
    // Values that differ from the defaults, so the checks below show that the ticket took its
    // epoch and pid from the context and the record.
    core.context->selectionEpoch = 4;
    core.record(chosen)->lastStatus->pid = 77;
    QVERIFY(!corvale::takeQueueReadTicket(*core.context, known));
    QCOMPARE(core.context->queueRereadSerial, quint64(0));
    const auto ticket = corvale::takeQueueReadTicket(*core.context, chosen);
    QVERIFY(ticket);
    QCOMPARE(ticket->pid, std::optional<quint32>(77));
    QCOMPARE(ticket->epoch, quint64(4));
    // The serial is raised from 0 to 1 before it goes into the ticket. The refused call above left
    // it at 0, so a refusal does not outdate a ticket already handed out.
    QCOMPARE(ticket->serial, quint64(1));

    // The first action of that name counts, and one without a URL gives nothing.
    const auto status = corvale::readStatusDocument(
        "<status etag=\"1\"><actions><action name=\"skip\"/><action name=\"skip\" url=\"/x\"/>"
        "<action name=\"love\" url=\"/Action?love=1\"/></actions></status>",
        nullptr);
    QVERIFY(status);
    core.record(chosen)->lastStatus = *status;
    QVERIFY(!corvale::nowPlayingActionTarget(*core.context, chosen, QStringLiteral("skip")));
    QCOMPARE(corvale::nowPlayingActionTarget(*core.context, chosen, QStringLiteral("love"))->url,
             QStringLiteral("/Action?love=1"));
}

// The follower reports its master without a port in each row. That is read as port 11000, so only
// a chosen player on 11000 can be its leader.
void TestCoreLogic::groupedFollowers_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("master");
    QTest::addColumn<bool>("grouped");
    QTest::newRow("default port matches 11000")
        << QStringLiteral("127.0.1.1:11000") << QStringLiteral("127.0.1.1") << true;
    // Same host, other port: several players may share one address, so matching the host alone
    // would put the follower into the wrong group.
    QTest::newRow("default port misses 11010")
        << QStringLiteral("127.0.1.1:11010") << QStringLiteral("127.0.1.1") << false;
    QTest::newRow("spaces") << QStringLiteral("127.0.1.1:11000") << QStringLiteral(" 127.0.1.1 ") << true;
    QTest::newRow("host name") << QStringLiteral("127.0.1.1:11000") << QStringLiteral("leader.local") << false;
}

void TestCoreLogic::groupedFollowers()
{
    QFETCH(QString, chosen);
    QFETCH(QString, master);
    QFETCH(bool, grouped);
    const PlayerAddress leader = *corvale::parsePlayerAddress(chosen);
    PlayerRecord leaderRecord = record(QStringLiteral("Leader"), true);
    PlayerRecord followerRecord = record(QStringLiteral("Kitchen"), true);
    followerRecord.lastSyncStatus = follower(master, std::nullopt);
    // groupRelation writes its answer into the card it is given, here a copy of the follower's. It
    // gets both records as arguments, so no table and no core are needed.
    corvale::PlayerCard card = followerRecord.card;
    corvale::groupRelation(card, at("127.0.1.2"), followerRecord, leader, &leaderRecord);
    QCOMPARE(card.grouped, grouped);
    // Holds in the ungrouped rows as well: both players answer and neither is updating, so the
    // relation may be changed in either direction.
    QVERIFY(card.changeable);
}

// One command is sent four times while the state of the players changes in between. The opening
// words of a refusal depend on the leader's slaves: "Still grouped" for a player listed there,
// "Not grouped" for one that is not.
void TestCoreLogic::ungroupToasts()
{
    Core core;
    // The leader is on loopback where nothing listens, so its requests fail at once.
    const PlayerAddress leader(QHostAddress::LocalHost, fakeplayer::closedPort());
    const PlayerAddress listed = at("127.0.0.2"), kitchen = at("127.0.0.3");
    PlayerRecord leaderRecord = record(QStringLiteral("Leader"), true);
    leaderRecord.client = bluos::PlayerClient(leader, core.context->http);
    bluos::SyncStatus sync;
    // The spaces belong to the test. The listed player is recognised only if the text is trimmed
    // and the missing port is read as 11000.
    sync.slaves.append(bluos::Slave{QStringLiteral(" 127.0.0.2 "), std::nullopt});
    leaderRecord.lastSyncStatus = sync;
    place(core, leader, leaderRecord);
    place(core, listed, record(QString(), false));
    place(core, kitchen, record(QStringLiteral("Kitchen"), false));
    // Ungroup names only the other player; the leader is whichever player is chosen. Setting the
    // field directly avoids the queue and source reads that a SelectPlayer would start against the
    // closed port.
    core.context->selected = leader;

    // A silent listed follower can be removed: the request goes to the leader (which is not
    // listening here, so the failure is logged and told, and the leader counts as silent).
    LogLines log;
    core.send(Command::Ungroup{listed});
    QTRY_COMPARE(log.matching({"grouping failed: ", "master=" + leader.toString(), "target=127.0.0.2:11000"}).size(),
                 1);
    QTRY_COMPARE(core.publisher->toasts, QStringList{QStringLiteral("grouping failed: Leader cannot be reached")});
    // The failed request has marked the leader as silent. It is set back by hand on the next line,
    // otherwise the following command would be refused because of the leader and never get to
    // Kitchen.
    QVERIFY(!core.record(leader)->card.answering);
    core.record(leader)->card.answering = true;

    // Kitchen is not among the leader's slaves, so there is nothing to remove and the refusal
    // speaks of grouping. For such a player silence is a reason to refuse, while the silent listed
    // one above could still be removed.
    core.send(Command::Ungroup{kitchen});
    QTRY_COMPARE(core.publisher->toasts.size(), 2);
    QCOMPARE(core.publisher->toasts.last(), QStringLiteral("Not grouped: Kitchen is not responding"));

    // A silent chosen player is the one reported.
    core.record(leader)->card.answering = false;
    core.send(Command::Ungroup{listed});
    QTRY_COMPARE(core.publisher->toasts.size(), 3);
    QCOMPARE(core.publisher->toasts.last(), QStringLiteral("Still grouped: Leader is not responding"));
    // The leader is still silent at this point and now also has an upgrade running. The update is
    // the reason that gets told, ahead of the leader's silence and of Kitchen's.
    core.record(leader)->runningUpgrade = corvale::RunningUpgrade{};
    core.send(Command::Ungroup{kitchen});
    QTRY_COMPARE(core.publisher->toasts.size(), 4);
    QCOMPARE(core.publisher->toasts.last(), QStringLiteral("Not grouped: Leader is installing an update"));
}

// planGroupAll returns either a message or a plan. std::get throws when the other one is held, so
// each line also checks which kind came back. The table is changed step by step, and each message
// depends on what earlier steps left.
void TestCoreLogic::groupAllMessages()
{
    Core core;
    const PlayerAddress leader = at("127.0.1.1");
    place(core, leader, record(QStringLiteral("Leader"), true));
    QCOMPARE(std::get<QString>(corvale::planGroupAll(*core.context, leader)),
             QStringLiteral("No other players to group"));
    place(core, at("127.0.1.2"), record(QStringLiteral("A"), false));
    place(core, at("127.0.1.3"), record(QStringLiteral("B"), false));
    QCOMPARE(std::get<QString>(corvale::planGroupAll(*core.context, leader)),
             QStringLiteral("No other players are responding"));
    // B is still silent, yet the message now speaks only of A: an update explains more than
    // silence and takes precedence.
    core.record(at("127.0.1.2"))->card.updating = true;
    QCOMPARE(std::get<QString>(corvale::planGroupAll(*core.context, leader)),
             QStringLiteral("No other players to group: A is installing an update"));
    place(core, at("127.0.1.4"), record(QStringLiteral("C"), false));
    // An update shows up in two places, as a flag on the card and as a running upgrade on the
    // record. A has the first and C the second, and both are counted, which makes 2.
    core.record(at("127.0.1.4"))->runningUpgrade = corvale::RunningUpgrade{};
    QCOMPARE(std::get<QString>(corvale::planGroupAll(*core.context, leader)),
             QStringLiteral("No other players to group: 2 of them are installing updates"));
    // B and A answer now, so there is something to group and a plan replaces the messages. C stays
    // out with its upgrade still running.
    core.record(at("127.0.1.3"))->card.answering = true;
    core.record(at("127.0.1.2"))->card.answering = true; // updating flag alone does not exclude it
    const auto plan = std::get<corvale::GroupAllPlan>(corvale::planGroupAll(*core.context, leader));
    QCOMPARE(plan.add, (QList<PlayerAddress>{at("127.0.1.2"), at("127.0.1.3")}));
    // The leader is judged first: with it silent the plan is refused, although two players could
    // still be added.
    core.record(leader)->card.answering = false;
    QCOMPARE(std::get<QString>(corvale::planGroupAll(*core.context, leader)),
             QStringLiteral("Not grouped: Leader is not responding"));
}

// One offer is shown at a time. Further players wait in a queue, and an answer to the current
// offer brings up the next one.
void TestCoreLogic::firmwareOffersQueue()
{
    Core core;
    const PlayerAddress a = at("127.0.1.1"), b = at("127.0.1.2");
    place(core, a, record(QStringLiteral("Den"), true));
    place(core, b, record(QString(), true));
    core.send(Command::FirmwareOfferAnswered{true}); // no offer: nothing
    core.send(Command::FirmwareWaiting{a});
    // Reported twice on purpose. The first player's offer is already up, so this one waits, and
    // the repeat must not queue it again: the size checked below is 1.
    core.send(Command::FirmwareWaiting{b});
    core.send(Command::FirmwareWaiting{b});
    QTRY_COMPARE(core.publisher->offerNames, QStringList{QStringLiteral("Den")});
    QCOMPARE(core.context->firmwareOfferQueue.size(), size_t(1));
    core.send(Command::FirmwareOfferAnswered{false});
    // Declining the first offer moves on to the second player, whose record has no name, so a
    // general wording stands in for it.
    QTRY_COMPARE(core.publisher->offerNames, (QStringList{QStringLiteral("Den"), QStringLiteral("a player")}));
    // The player has moved from the queue to the current offer. If it stayed in both, it would be
    // offered a second time after the answer.
    QCOMPARE(core.context->firmwareOffer, b);
    QVERIFY(core.context->firmwareOfferQueue.empty());
}

// A firmware check and its answer both belong to one player, and either may arrive after the user
// has moved on. An update must then not start, neither on the new choice nor on the old one.
void TestCoreLogic::firmwareUpdateForAnotherPlayer()
{
    Core core;
    const PlayerAddress a = at("127.0.1.1"), b = at("127.0.1.2");
    place(core, a, record(QStringLiteral("Den"), true));
    place(core, b, record(QStringLiteral("Kitchen"), true));
    int started = 0;
    // Stands in for the real start of an upgrade and only counts the calls.
    core.context->hooks.startUpgrade = [&started](corvale::AppContextPtr, PlayerAddress, corvale::CommandUnderWay &&) {
        ++started;
    };
    // The five commands are sent without waiting in between and served in order. The check for the
    // second player comes while the first is chosen and is refused; the one for the first is
    // accepted and asks the question; the switch then makes the final yes stale.
    core.send(Command::SelectPlayer{a});
    core.send(Command::ConfirmFirmwareUpdate{b});
    core.send(Command::ConfirmFirmwareUpdate{a});
    core.send(Command::SelectPlayer{b});
    core.send(Command::FirmwareUpdateAnswered{true});
    QTRY_COMPARE(core.publisher->toasts,
                 (QStringList{QStringLiteral("That check was for another player — check this one again"),
                              QStringLiteral("Another player was chosen — nothing was updated")}));
    QCOMPARE(core.publisher->firmwareNames, QStringList{QStringLiteral("Den")});
    QCOMPARE(started, 0);
}

// A page whose player is not the one chosen takes no press. A switch replaces the page at once;
// should one ever stay (the choice moved under it some other way), the presses on it that come
// after, in flight as the user chose another player, reach nothing: no alarm is switched, saved or
// deleted and no form is sent to the player the user has left.
void TestCoreLogic::anotherPlayersPageTakesNoPress()
{
    Core core;
    Fake den(QStringLiteral("Den"));
    den.player.route("GET", "/Alarms", fakeplayer::Reply::xml("<alarms/>"));
    den.player.webRoute("POST", "/wificfg", fakeplayer::Reply::html(200, "<html><body></body></html>"));
    corvale::adoptPlayer(core.context, den.address());
    QTRY_VERIFY(core.answering(den.address()));
    const PlayerAddress kitchen = at("127.0.1.2");
    place(core, kitchen, record(QStringLiteral("Kitchen"), true));
    core.send(Command::SelectPlayer{den.address()});
    QTRY_COMPARE(core.context->selected, std::optional(den.address()));

    bluos::Alarm alarm;
    alarm.id = 1;
    alarm.enable = true;
    corvale::AlarmsPage alarms;
    alarms.alarms = {alarm};
    // SaveAlarm and DeleteAlarm carry no alarm of their own, so the page needs one open in its
    // editor. Otherwise the two commands would have nothing to act on and the test would say
    // little.
    alarms.editor = alarm;
    alarms.editSerial = 1;
    core.context->state.setPage(corvale::PageKind::Alarms{den.address(), alarms});
    // Moves the choice without SelectPlayer, so the page of the other player stays open. This line
    // makes the mismatch that the commands below must notice.
    core.context->selected = kitchen;
    // Adoption and selection have already sent requests to this player. Clearing them makes the
    // counts at the end speak only of the presses.
    den.player.clearRequests();
    core.send(Command::FlipAlarm{den.address(), 1});
    core.send(Command::SaveAlarm{});
    core.send(Command::DeleteAlarm{});

    bluos::WebForm form;
    // Complete enough to be sent, with an action, a method and a button, so that only the wrong
    // player stands in the way of the request.
    form.action = QStringLiteral("/wificfg");
    form.post = true;
    form.buttons = {bluos::SubmitButton{QStringLiteral("join"), QStringLiteral("Join")}};
    core.context->state.setPage(
        corvale::PageKind::PlayerForm{den.address(), 1, QStringLiteral("WiFi"), std::nullopt, form, {}, nullptr});
    core.send(Command::SubmitForm{0});
    // A request that must not come cannot be waited for: QTRY_COMPARE with 0 would pass at once.
    // The fixed wait gives a wrongly sent one time to arrive.
    QTest::qWait(300);
    QCOMPARE(den.player.requests("/Alarms").size(), 0);
    QCOMPARE(den.player.requests("/wificfg").size(), 0);
}

void TestCoreLogic::forgettingDropsThePlayersPage()
{
    Core core;
    const PlayerAddress a = at("127.0.1.1"), b = at("127.0.1.2");
    place(core, a, record(QStringLiteral("Den"), true));
    // Recorded as silent, because a player that answers cannot be forgotten.
    place(core, b, record(QStringLiteral("Kitchen"), false));
    // The player about to be forgotten is put in several places at once: the open page, the
    // navigation and the current firmware offer. The other player waits in the queue to show what
    // happens to the next offer.
    core.context->state.setPage(corvale::PageKind::Alarms{b});
    core.context->state.navPlayer = b;
    core.context->firmwareOffer = b;
    core.context->firmwareOfferQueue.push_back(a);
    const quint64 serial = core.context->state.pageSerial;
    core.send(Command::ForgetPlayer{b});
    QTRY_VERIFY(!corvale::playerKnown(*core.context, b));
    QVERIFY(core.context->state.page.is<corvale::PageKind::Browse>());
    // The page falls back to Browse with exactly one step of the serial, matching the single
    // publication checked below. Work begun for the old page can be told apart by that number.
    QCOMPARE(core.context->state.pageSerial, serial + 1);
    QCOMPARE(core.context->state.navPlayer, std::nullopt);
    QCOMPARE(core.publisher->page, 1);
    // The offer for the forgotten player goes, and the next queued one follows.
    QTRY_COMPARE(core.publisher->offerNames, (QStringList{QString(), QStringLiteral("Den")}));
    // Another player's choice is untouched.
    QCOMPARE(core.context->selected, std::nullopt);
    QCOMPARE(core.context->selectionEpoch, quint64(0));
}

void TestCoreLogic::addPlayerByAddressTrims()
{
    Core core;
    Fake fake;
    // The toast repeats the text without its spaces. The host name is refused even though a port
    // follows it, and the refusal does not hinder the next command.
    core.send(Command::AddPlayerByAddress{QStringLiteral("  nowhere:1 ")});
    core.send(Command::AddPlayerByAddress{QStringLiteral(" %1\t").arg(fake.text())});
    QTRY_VERIFY(core.answering(fake.address()));
    QCOMPARE(core.publisher->toasts,
             (QStringList{QStringLiteral("nowhere:1 is not an address"),
                          QStringLiteral("looking for a player at %1").arg(fake.text())}));
    // The player is filed under the trimmed address, and the card shows that text, not what was
    // typed.
    QCOMPARE(core.record(fake.address())->card.addressText, fake.text());
}

// The ticker publishes until shutdown is raised. Its first tick comes within the call itself,
// before the event loop runs, which is why the count can be compared without waiting.
void TestCoreLogic::tickerPublishesNowPlaying()
{
    Core core;
    corvale::nowPlayingTicker(core.context);
    QCOMPARE(core.publisher->nowPlaying, 1); // the first tick at once
    QTRY_VERIFY(core.publisher->nowPlaying >= 4);
    core.context->shutdown->raise();
    // A tick may already be due when shutdown is raised, so it is given time to run out before the
    // count is taken. The second wait then shows that no more follow.
    QTest::qWait(120);
    const int stopped = core.publisher->nowPlaying;
    QTest::qWait(150);
    QCOMPARE(core.publisher->nowPlaying, stopped);
}

// Players found before the file has been read must not be saved over it. The test holds the read
// back, adopts a player meanwhile, and checks the file both before and after the two lists are
// joined.
void TestCoreLogic::playersFileIsMergedNotReplaced()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("players"));
    {
        // The inner block closes the file, and so writes it out, before StoredFiles is set up on
        // the folder.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("# players\n127.0.0.9:11000 001122334455\n");
    }
    corvale::StoreOptions storeOptions;
    // Far shorter than the 100 ms wait further down, so a save wrongly scheduled before the load
    // would have reached the disk by the time the file is compared.
    storeOptions.saveDelay = 20ms;
    corvale::StoredFiles files(folder.path(), storeOptions);

    // The read waits behind a busy pool while a typed player is adopted and remembered.
    QThreadPool pool;
    // With a single thread, held by the task that waits on the gate, the read queued by
    // appRootTask cannot start until the gate is released.
    pool.setMaxThreadCount(1);
    QSemaphore gate;
    pool.start([&gate] { gate.acquire(); });

    QObject coreContext;
    auto publisher = std::make_shared<RecordingPublisher>();
    corvale::RootOptions options;
    options.coreContext = &coreContext;
    options.publisher = publisher;
    options.timings = fastTimings();
    options.files = &files;
    options.pool = &pool;
    options.onLocalNetwork = [](const PlayerAddress &) { return false; };
    auto context = corvale::buildContext(options);
    corvale::appRootTask(context, options);

    Fake fake;
    context->send(Command::AddPlayerByAddress{fake.text()});
    QTRY_COMPARE(context->knownPlayers.size(), 1);
    QTest::qWait(100);
    QVERIFY(!files.players().hasPending());
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("# players\n127.0.0.9:11000 001122334455\n"));
    }

    // Lets the blocked task end, and the read gets its turn on the pool's only thread.
    gate.release();
    QTRY_VERIFY(context->knownPlayersLoaded);
    QCOMPARE(context->knownPlayers.size(), 2);
    // The player from the file comes first and the one adopted meanwhile after it, although it was
    // remembered earlier.
    QCOMPARE(context->knownPlayers[0].address, at("127.0.0.9:11000"));
    QCOMPARE(context->knownPlayers[1].address, fake.address());
    // The merged list differs from the file, so a save follows the load. Reading the file before
    // it is done would show the old content.
    QTRY_VERIFY(!files.players().hasPending());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    QVERIFY2(saved.contains("127.0.0.9:11000") && saved.contains(fake.text().toUtf8()), saved.constData());

    // The context was given pointers to files and pool, which are locals of this test. The core is
    // shut down and the event loop run once more before they go out of scope.
    corvale::shutdownCore(*context);
    QTest::qWait(100);
}

// The merge has to respect what happened before the file was read: a newer address for a known
// MAC, a player not in the file, and a player forgotten in the meantime.
void TestCoreLogic::mergeKeepsWhatWasRememberedAndForgotten()
{
    Core core;
    // Puts the context back into the state before the load, the one in which a merge takes place.
    core.context->knownPlayersLoaded = false;
    const QString mac = QStringLiteral("001122334455");
    // Remembered meanwhile: the player now at .7 (same MAC as the file's .5), and a new one.
    core.context->knownPlayers = {corvale::KnownPlayer{mac, at("127.0.1.7")},
                                  corvale::KnownPlayer{std::nullopt, at("127.0.1.8")}};
    // The file still lists this address. Without the note the merge would bring back a player the
    // user has just forgotten.
    core.context->forgottenBeforeLoad = {at("127.0.1.6")};
    const corvale::KnownPlayers file{corvale::KnownPlayer{mac, at("127.0.1.5")},
                                     corvale::KnownPlayer{std::nullopt, at("127.0.1.6")},
                                     corvale::KnownPlayer{QStringLiteral("aabbccddeeff"), at("127.0.1.9")}};
    corvale::mergeKnownPlayers(*core.context, file);
    QVERIFY(core.context->knownPlayersLoaded);
    // Traced: .5 is dropped because its MAC is already known at .7, .6 because it was forgotten,
    // and .9 stays. The players remembered meanwhile follow in their own order, .7 and then .8.
    // The comparison covers the order as well.
    const corvale::KnownPlayers expected{corvale::KnownPlayer{QStringLiteral("aabbccddeeff"), at("127.0.1.9")},
                                         corvale::KnownPlayer{mac, at("127.0.1.7")},
                                         corvale::KnownPlayer{std::nullopt, at("127.0.1.8")}};
    QCOMPARE(core.context->knownPlayers, expected);
}

// The guiless main gives the tests a QCoreApplication, whose event loop the QTRY checks need,
// without asking for a display.
QTEST_GUILESS_MAIN(TestCoreLogic)
#include "tst_corelogic.moc"
