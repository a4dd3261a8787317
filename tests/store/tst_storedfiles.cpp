// The five stored files' formats: reading, limits, writing and round trips.
#include "bluos/documents/records.h"
#include "corvale/store/decoded.h"
#include "corvale/store/known_players.h"
#include "corvale/store/screen_order.h"
#include "corvale/store/searches.h"
#include "corvale/store/stations.h"
#include "corvale/store/store.h"

#include "log_capture.h"

#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

using namespace corvale;
using namespace std::chrono_literals;

namespace {

// Turns a literal into an address for the tests below. The literal must be one that
// parsePlayerAddress accepts: Q_ASSERT checks this in debug builds, and the line after it
// dereferences the optional without a fallback. Texts meant to be refused go to parsePlayerAddress
// directly, as playersFileAddresses does.
PlayerAddress address(const char *text)
{
    const auto parsed = parsePlayerAddress(QString::fromLatin1(text));
    Q_ASSERT(parsed);
    return *parsed;
}

// "address" or "address mac", one per entry.
QStringList describe(const KnownPlayers &entries)
{
    QStringList out;
    // The mark is chosen in order of strength: an entry with both flags set prints " typed" and
    // its chosen flag does not show. A test that cares about the chosen flag on a typed entry has
    // to look at the field itself.
    for (const KnownPlayer &e : entries)
        out.append(e.address.toString() + (e.mac ? u' ' + *e.mac : QString())
                   + (e.typed        ? QStringLiteral(" typed")
                          : e.chosen ? QStringLiteral(" chosen")
                                     : QString()));
    return out;
}

// "key=a|b", one per entry in key order.
QStringList describe(const ScreenOrder &order)
{
    QStringList out;
    // Joining with a bar rather than a comma keeps sections that themselves hold commas readable:
    // "a,b" and "c,d" come out as "a,b|c,d", which cannot be mistaken for four sections.
    for (const auto &[key, sections] : order.entries())
        out.append(key + u'=' + sections.join(u'|'));
    return out;
}

// Gives "url|name" per station in list order. The bar is there even when the name is empty, so a
// station without a name ends in a bar and the expected rows must be written that way.
QStringList describe(const QList<CustomStation> &stations)
{
    QStringList out;
    for (const CustomStation &s : stations)
        out.append(s.url + u'|' + s.name);
    return out;
}

// An absent text becomes "-" while a present but empty one stays empty, so the two can be told
// apart in an expected row. A value that is itself "-" would look absent, so the test data avoids
// it.
QString optionalText(const std::optional<QString> &t)
{
    return t ? *t : QStringLiteral("-");
}
QString optionalNumber(const std::optional<quint32> &n)
{
    return n ? QString::number(*n) : QStringLiteral("-");
}

// "address quality pid song stream title fn", absent fields as "-".
QStringList describe(const DecodedEntries &entries)
{
    QStringList out;
    for (const DecodedEntry &e : entries) {
        const DecodedTrack &s = e.status;
        // The fields are joined with single spaces, so a value with a space inside would blur the
        // columns. The expected rows therefore use values without spaces, and there are seven
        // words per entry when none of them is empty.
        out.append(QStringList{e.address.toString(), optionalText(s.quality), optionalNumber(s.pid),
                               optionalNumber(s.song), optionalText(s.streamUrl), optionalText(s.title1),
                               optionalText(s.fn)}
                       .join(u' '));
    }
    return out;
}

// Builds file text from UTF-8 literals and ends each line, the last one included, with a line
// feed; an empty literal makes a blank line. Texts with carriage returns or without a final line
// feed are written out by hand in the rows that need them.
QString lines(std::initializer_list<const char *> list)
{
    QString text;
    for (const char *line : list)
        text += QString::fromUtf8(line) + u'\n';
    return text;
}

// These header texts must match what the format functions write character for character, because
// the tests compare whole files. Some parse rows put the header in front and others leave it out,
// which shows that reading does not depend on it.
const QString playersHeader =
    QStringLiteral("# Players Corvale has seen: host:port, then the MAC it last answered with.\n");
const QString orderHeader = QStringLiteral("# Section order per screen, set by Customize Home.\n");
const QString decodedHeader =
    QStringLiteral("# What each player's decoder last named, for the track it named it for.\n");

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot with a matching _data
// slot runs once for each row that slot adds. The class has no fields, so each test builds its own
// lists and texts and none depends on what another left behind.
class TestStoredFiles : public QObject {
    Q_OBJECT

private slots:
    // players
    void parseMacForms_data();
    void parseMacForms();
    void playersFileAddresses_data();
    void playersFileAddresses();
    void playersParse_data();
    void playersParse();
    void playersLimit();
    void playersLimitCountsEachAddressOnce();
    void playersBadLinesAreSaidOnce();
    void playersFormat();
    void rememberAddressLimits();
    void playersMarksAcrossCopies();
    void playersLimitKeepsTypedOnes();
    void rememberAddressKeepsTheUsersPlayers_data();
    void rememberAddressKeepsTheUsersPlayers();
    void standingOfAKnownPlayerRises();
    void updateKnownMacChanges();
    // screen order
    void screenOrderParse_data();
    void screenOrderParse();
    void screenOrderFormat();
    void rearrangedMessages_data();
    void rearrangedMessages();
    void orderSectionsOrders_data();
    void orderSectionsOrders();
    // stations
    void stationUrls_data();
    void stationUrls();
    void stationNames_data();
    void stationNames();
    void stationsParse_data();
    void stationsParse();
    void stationsLimitKeepsTheFirst();
    void stationsFormat();
    void addStationRules();
    // decoded
    void decodedSnapshots_data();
    void decodedSnapshots();
    void sameTrackKeys();
    void optionalNumbers_data();
    void optionalNumbers();
    void decodedParse_data();
    void decodedParse();
    void decodedLimitKeepsTheNewestLines();
    void decodedUpdateAndMove();
    void decodedFormat();
    // searches
    void recentSearchTest_data();
    void recentSearchTest();
    void searchesParse_data();
    void searchesParse();
    void searchesFormat();
    // all five through real files
    void roundTripThroughTheStores();
};

// ---- players ---------------------------------------------------------------

void TestStoredFiles::parseMacForms_data()
{
    QTest::addColumn<QString>("text");
    // A MAC is accepted by its hex digits alone: the accepted rows differ in separators and letter
    // case, yet give the same twelve lower-case digits. Code that compares MACs can rely on that
    // single form.
    QTest::addColumn<QString>("mac"); // empty: none
    QTest::newRow("colons, capitals") << "00:11:22:AA:BB:CC"
                                      << "001122aabbcc";
    QTest::newRow("dotted") << "0011.22aa.bbcc"
                            << "001122aabbcc";
    // The digit count has to be exactly twelve. Five pairs give ten and seven pairs give fourteen,
    // and neither is padded or cut to fit.
    QTest::newRow("ten digits") << "00:11:22:aa:bb"
                                << "";
    QTest::newRow("fourteen digits") << "00:11:22:aa:bb:cc:dd"
                                     << "";
    // Twelve digits are not enough by themselves. All zeros and all f (the broadcast address) name
    // no single device, and the next row's first byte, 01, has its lowest bit set, which marks a
    // group address.
    QTest::newRow("all zeros") << "000000000000"
                               << "";
    QTest::newRow("all f") << "FF-FF-FF-FF-FF-FF"
                           << "";
    QTest::newRow("group address") << "01:00:5e:00:00:01"
                                   << "";
    QTest::newRow("other characters ignored") << "~00-11-22-aa-bb-cc!"
                                              << "001122aabbcc";
}

void TestStoredFiles::parseMacForms()
{
    QFETCH(QString, text);
    QFETCH(QString, mac);
    // An empty expected text is turned into an absent value before comparing, so a parser that
    // returned a present but empty string for a bad MAC would fail here.
    QCOMPARE(parseMac(text), mac.isEmpty() ? std::nullopt : std::optional<QString>(mac));
}

// The address forms the players and decoded files read, and how they are written back.
void TestStoredFiles::playersFileAddresses_data()
{
    QTest::addColumn<QString>("text");
    // The written form always carries a port, and an address given without one gets 11000. An IPv6
    // address is written in brackets, since otherwise its last group could not be told from the
    // port.
    QTest::addColumn<QString>("written"); // empty: refused
    QTest::newRow("ipv4 with port") << "192.0.2.5:11000"
                                    << "192.0.2.5:11000";
    QTest::newRow("bare ipv4") << "192.0.2.6"
                               << "192.0.2.6:11000";
    QTest::newRow("ipv6 in brackets") << "[2001:db8::6]:11001"
                                      << "[2001:db8::6]:11001";
    QTest::newRow("bare ipv6") << "2001:db8::6"
                               << "[2001:db8::6]:11000";
    // Long and short spellings of one IPv6 address come back as the same text, so a file that is
    // read and written again settles on one spelling per player.
    QTest::newRow("ipv6 compressed on output") << "[2001:0db8:0:0:0:0:0:6]:80"
                                               << "[2001:db8::6]:80";
    QTest::newRow("host name") << "player.local:11000"
                               << "";
    // An octet with a leading zero is refused rather than guessed at, because some parsers read
    // such a number as octal and others as decimal.
    QTest::newRow("leading zero") << "192.0.2.05:11000"
                                  << "";
}

void TestStoredFiles::playersFileAddresses()
{
    QFETCH(QString, text);
    QFETCH(QString, written);
    const std::optional<PlayerAddress> parsed = parsePlayerAddress(text);
    QCOMPARE(parsed ? parsed->toString() : QString(), written);
}

void TestStoredFiles::playersParse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("warning"); // empty: none expected

    // The first line for an address wins. The repeat has no MAC, and the expected entry still has
    // one, so a later and poorer line does not wipe what the first one gave. The duplicate also
    // passes without a warning.
    QTest::newRow("header, blank, comment, duplicate")
        << playersHeader + lines({"", "  # a note", "192.0.2.5:11000 00:11:22:aa:bb:cc", "192.0.2.5:11000"})
        << QStringList{"192.0.2.5:11000 001122aabbcc"} << "";
    QTest::newRow("bare and ipv6 forms") << lines({"192.0.2.6", "[2001:db8::6]:11001"})
                                         << QStringList{"192.0.2.6:11000", "[2001:db8::6]:11001"} << "";
    // Identity is the address together with its port, so two players behind one IP address on
    // ports 11000 and 11010 stay two entries.
    QTest::newRow("same ip, other port") << lines({"192.0.2.6:11000", "192.0.2.6:11010"})
                                         << QStringList{"192.0.2.6:11000", "192.0.2.6:11010"} << "";
    // Words may be separated by tabs as well as spaces, and the carriage return of a CRLF file is
    // trimmed with the other white space at the line's end. If it were not, it would stick to the
    // last word.
    QTest::newRow("carriage returns and tabs") << QStringLiteral("\t192.0.2.7:11000\t0011.22aa.bbcc \r\n192.0.2.8\r\n")
                                               << QStringList{"192.0.2.7:11000 001122aabbcc", "192.0.2.8:11000"} << "";
    QTest::newRow("host name") << lines({"player.local:11000 00:11:22:aa:bb:cc", "192.0.2.5:11000"})
                               << QStringList{"192.0.2.5:11000"}
                               << " WARN corvale_gui::known: ignoring player.local:11000 00:11:22:aa:bb:cc in the "
                                  "players file: not an address";
    // A bad MAC costs only the MAC. The address is still worth trying, so the entry stays and the
    // warning quotes the line.
    QTest::newRow("bad mac") << lines({"192.0.2.5:11000 zz"}) << QStringList{"192.0.2.5:11000"}
                             << " WARN corvale_gui::known: ignoring the MAC on 192.0.2.5:11000 zz in the players file";
    QTest::newRow("group mac") << lines({"192.0.2.5:11000 01:00:5e:00:00:01"}) << QStringList{"192.0.2.5:11000"}
                               << "ignoring the MAC on 192.0.2.5:11000 01:00:5e:00:00:01 in the players file";
    // The third word is not a known mark, so nothing after the address is believed, not even the
    // valid MAC before it. The quoted line is trimmed at both ends but keeps its inner run of
    // spaces, which is why the expected warning has three spaces before "extra".
    QTest::newRow("three words")
        << lines({"  192.0.2.5:11000 00:11:22:aa:bb:cc   extra  "}) << QStringList{"192.0.2.5:11000"}
        << " WARN corvale_gui::known: ignoring all but the address on 192.0.2.5:11000 00:11:22:aa:bb:cc   extra in "
           "the players file";
    QTest::newRow("typed, with a mac") << lines({"192.0.2.5:11000 00:11:22:aa:bb:cc typed"})
                                       << QStringList{"192.0.2.5:11000 001122aabbcc typed"} << "";
    QTest::newRow("typed, without a mac")
        << lines({"192.0.2.5:11000\ttyped "}) << QStringList{"192.0.2.5:11000 typed"} << "";
    // The mark is judged apart from the MAC: "zz" is dropped with a warning and the entry is still
    // typed. Losing the mark here would let a crowd of announced players push the user's own
    // player out.
    QTest::newRow("typed, bad mac") << lines({"192.0.2.5:11000 zz typed"}) << QStringList{"192.0.2.5:11000 typed"}
                                    << "ignoring the MAC on 192.0.2.5:11000 zz typed in the players file";
    // A mark counts only as the last word. Here the last word is a MAC, so the line is treated
    // like any other with three words and keeps just its address.
    QTest::newRow("the mark not last")
        << lines({"192.0.2.5:11000 typed 00:11:22:aa:bb:cc"}) << QStringList{"192.0.2.5:11000"}
        << "ignoring all but the address on 192.0.2.5:11000 typed 00:11:22:aa:bb:cc in the players file";
    // The first word is read as the address whatever it says, so a line holding only a mark fails
    // as an address and adds no entry.
    QTest::newRow("the mark alone") << lines({"typed"}) << QStringList{}
                                    << "ignoring typed in the players file: not an address";
    QTest::newRow("no final line feed") << QStringLiteral("192.0.2.9:1") << QStringList{"192.0.2.9:1"} << "";
    QTest::newRow("empty") << QString() << QStringList{} << "";
}

void TestStoredFiles::playersParse()
{
    QFETCH(QString, text);
    QFETCH(QStringList, entries);
    QFETCH(QString, warning);
    LogCapture log;
    const KnownPlayers parsed = parseKnownPlayers(text);
    // The log is collected before the first QCOMPARE, since a failing QCOMPARE returns from the
    // function at once. Rows without a warning demand an empty log, while the others look for a
    // part of it, which lets some rows leave out the level and module prefix.
    const QString logged = log.finish();
    QCOMPARE(describe(parsed), entries);
    if (warning.isEmpty())
        QCOMPARE(logged, QString());
    else
        QVERIFY2(logged.contains(warning), qPrintable(logged));
}

void TestStoredFiles::playersLimit()
{
    QString text = playersHeader;
    // The 300 addresses run over two blocks: i / 200 picks the third octet and i % 200 the last.
    // The newest 256 stay, so 300 - 256 = 44 are dropped from the front and the first survivor is
    // i = 44.
    for (int i = 0; i < 300; ++i)
        text += QStringLiteral("10.0.%1.%2:11000\n").arg(i / 200).arg(i % 200);
    LogCapture log;
    const KnownPlayers parsed = parseKnownPlayers(text);
    const QString logged = log.finish();
    QCOMPARE(parsed.size(), 256);
    QCOMPARE(parsed.front().address.toString(), QStringLiteral("10.0.0.44:11000"));
    QCOMPARE(parsed.back().address.toString(), QStringLiteral("10.0.1.99:11000"));
    QVERIFY2(logged.contains(QStringLiteral(
                 " WARN corvale_gui::known: the players file lists 300 players; trying the 256 most recent")),
             qPrintable(logged));
}

void TestStoredFiles::playersLimitCountsEachAddressOnce()
{
    QString text = playersHeader;
    for (int i = 0; i < 300; ++i)
        text += QStringLiteral("10.0.%1.%2:11000\n").arg(i / 200).arg(i % 200);
    // Repeats of the first and the last address: the first line of each wins, and they are
    // not counted again.
    text += lines({"10.0.0.0:11000 00:11:22:aa:bb:cc", "10.0.1.99:11000 00:11:22:aa:bb:cc"});
    LogCapture log;
    const KnownPlayers parsed = parseKnownPlayers(text);
    const QString logged = log.finish();
    QCOMPARE(parsed.size(), 256);
    QCOMPARE(describe(parsed).front(), QStringLiteral("10.0.0.44:11000"));
    QCOMPARE(describe(parsed).back(), QStringLiteral("10.0.1.99:11000"));
    QVERIFY2(logged.contains(QStringLiteral("the players file lists 300 players; trying the 256 most recent")),
             qPrintable(logged));
}

// A long file of bad lines says each kind of fault once, with the first such line and a count.
void TestStoredFiles::playersBadLinesAreSaidOnce()
{
    QString text = playersHeader;
    // Each round adds one line that is no address and one with a bad MAC, and the first two rounds
    // add a line with an extra word. The last two kinds keep their addresses, so 60000 + 2 = 60002
    // players are counted before the limit cuts them to 256.
    for (int i = 0; i < 60000; ++i) {
        text += QStringLiteral("player-%1.local:11000\n").arg(i);
        text += QStringLiteral("10.1.%1.%2:11000 zz\n").arg(i / 250).arg(i % 250);
        if (i < 2)
            text += QStringLiteral("10.2.0.%1:11000 00:11:22:aa:bb:cc extra\n").arg(i);
    }
    LogCapture log;
    const KnownPlayers parsed = parseKnownPlayers(text);
    const QStringList logged = log.finish().split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(parsed.size(), 256);
    // The whole list is compared, so a fifth message would fail as well. Each count leaves out the
    // line that is quoted: 60000 bad addresses read as one and "59999 more", and two lines with an
    // extra word as one and "1 more". The message about the limit comes after those about lines.
    QCOMPARE(
        logged,
        (QStringList{" WARN corvale_gui::known: ignoring player-0.local:11000 in the players file: not an address "
                     "(and 59999 more like it)",
                     " WARN corvale_gui::known: ignoring the MAC on 10.1.0.0:11000 zz in the players file (and "
                     "59999 more like it)",
                     " WARN corvale_gui::known: ignoring all but the address on 10.2.0.0:11000 00:11:22:aa:bb:cc "
                     "extra in the players file (and 1 more like it)",
                     " WARN corvale_gui::known: the players file lists 60002 players; trying the 256 most recent"}));
}

void TestStoredFiles::playersFormat()
{
    QCOMPARE(formatKnownPlayers({}), playersHeader);
    // The values after the address are the typed and the chosen flag. The entries cover each mark
    // with and without a MAC, and the last has both flags, for which the single word "typed" is
    // written.
    const KnownPlayers entries{{QStringLiteral("001122aabbcc"), address("192.0.2.5:11000")},
                               {std::nullopt, address("[2001:db8::6]:11001")},
                               {QStringLiteral("001122aabbcd"), address("192.0.2.7:11000"), true},
                               {std::nullopt, address("192.0.2.8:11000"), true},
                               {QStringLiteral("001122aabbce"), address("192.0.2.9:11000"), false, true},
                               {std::nullopt, address("[2001:db8::a]:11000"), false, true},
                               {std::nullopt, address("192.0.2.11:11000"), true, true}};
    const QString text = formatKnownPlayers(entries);
    // MACs are held as twelve bare digits but written in pairs with colons, and a missing MAC
    // leaves no gap or placeholder. That is why the mark can follow the address directly and the
    // reader has to recognise it in the second place.
    QCOMPARE(text,
             playersHeader
                 + lines({"192.0.2.5:11000 00:11:22:aa:bb:cc", "[2001:db8::6]:11001",
                          "192.0.2.7:11000 00:11:22:aa:bb:cd typed", "192.0.2.8:11000 typed",
                          "192.0.2.9:11000 00:11:22:aa:bb:ce chosen", "[2001:db8::a]:11000 chosen",
                          "192.0.2.11:11000 typed"}));
    const KnownPlayers read = parseKnownPlayers(text);
    QCOMPARE(read, entries);
    // Only the players the user chose or typed are kept against crowds, however long the file
    // has listed the others.
    QStringList kept;
    for (const KnownPlayer &entry : read)
        kept.append(entry.kept() ? QStringLiteral("kept") : QStringLiteral("-"));
    QCOMPARE(kept, (QStringList{"-", "-", "kept", "kept", "kept", "kept", "kept"}));
}

// A line that another copy of the program wrote with a mark it reads and this one does not know,
// and a line of this one read by a copy that knows only the address and the MAC: each keeps its
// address, says once what it ignored, and the player's MAC comes back when it answers.
void TestStoredFiles::playersMarksAcrossCopies()
{
    LogCapture log;
    // The number of words decides what is lost. With three words the unknown last one makes the
    // reader drop everything after the address; with two, "picked" stands where a MAC would and is
    // refused as one. Both addresses survive, so an unknown mark does not lose the player.
    const KnownPlayers read = parseKnownPlayers(
        playersHeader + lines({"192.0.2.5:11000 00:11:22:aa:bb:cc picked", "192.0.2.6:11000 picked"}));
    QCOMPARE(describe(read), (QStringList{"192.0.2.5:11000", "192.0.2.6:11000"}));
    const QString logged = log.finish();
    QVERIFY2(logged.contains(QStringLiteral("ignoring all but the address on 192.0.2.5:11000 00:11:22:aa:bb:cc "
                                            "picked in the players file")),
             qPrintable(logged));
    QVERIFY2(logged.contains(QStringLiteral("ignoring the MAC on 192.0.2.6:11000 picked")), qPrintable(logged));
    // A mark alone, with no MAC before it, is the mark and not a MAC.
    const KnownPlayers marks = parseKnownPlayers(playersHeader + lines({"192.0.2.7:11000 chosen", "192.0.2.8 typed"}));
    QCOMPARE(describe(marks), (QStringList{"192.0.2.7:11000 chosen", "192.0.2.8:11000 typed"}));
}

void TestStoredFiles::rememberAddressLimits()
{
    KnownPlayers entries;
    // Four entries for one IP address is the most an announcement can create, whatever the ports,
    // so a single host cannot fill the list.
    for (int port = 1; port <= 4; ++port)
        QVERIFY(rememberAddress(entries, PlayerAddress{QHostAddress(QStringLiteral("192.0.2.5")), quint16(port)}));
    LogCapture log;
    // The duplicate is tried while the address already has its four entries. That it passes
    // without a log line shows the check for an existing entry comes before the check of the
    // limit; the other way round, known players would be reported as refused.
    QVERIFY(!rememberAddress(entries, address("192.0.2.5:1"))); // already there, silently
    const QString afterDuplicate = log.finish();
    // A second capture keeps the two outputs apart, so the message can be pinned to the fifth port
    // and not to the duplicate.
    LogCapture fifthLog;
    QVERIFY(!rememberAddress(entries, address("192.0.2.5:5"))); // a fifth port
    const QString afterFifth = fifthLog.finish();
    QCOMPARE(entries.size(), 4);
    QCOMPARE(afterDuplicate, QString());
    QCOMPARE(afterFifth,
             QStringLiteral("DEBUG corvale_gui::known: not remembering: 4 already from that address id=192.0.2.5:5\n"));
    // The same port on another IP address is accepted, so the limit of four counts by IP address
    // and not over the whole list. The new entry goes to the back and has no MAC until
    // updateKnownMac sets one.
    QVERIFY(rememberAddress(entries, address("192.0.2.6:5")));
    QCOMPARE(entries.back().mac, std::nullopt);

    // A full list drops its oldest entry for the new one.
    KnownPlayers full;
    // Filled directly rather than through rememberAddress. The hex constant is the first address
    // of the block and i is added to it, giving 256 different IP addresses with one port each, so
    // the limit per address plays no part and only the full list is tested.
    for (int i = 0; i < 256; ++i)
        full.append(KnownPlayer{std::nullopt, PlayerAddress{QHostAddress(quint32(0x0A000000 + i)), 11000}});
    QVERIFY(rememberAddress(full, address("192.0.2.77:11000")));
    QCOMPARE(full.size(), 256);
    QCOMPARE(full.front().address.toString(), QStringLiteral("10.0.0.1:11000"));
    QCOMPARE(full.back().address.toString(), QStringLiteral("192.0.2.77:11000"));
}

// The newest 256 of a long file, but never at the cost of one the user typed in or chose.
void TestStoredFiles::playersLimitKeepsTypedOnes()
{
    // The three marked lines are the oldest of 303 and would go first by age alone. They keep
    // their places, which leaves 256 - 3 = 253 for the others, so 300 - 253 = 47 of those are
    // dropped and the first one left is i = 47.
    QString text = playersHeader
        + lines({"192.0.2.1:11000 typed", "192.0.2.2:11000 00:11:22:aa:bb:cc typed", "192.0.2.3:11000 chosen"});
    for (int i = 0; i < 300; ++i)
        text += QStringLiteral("10.0.%1.%2:11000\n").arg(i / 200).arg(i % 200);
    const QStringList parsed = describe(parseKnownPlayers(text));
    QCOMPARE(parsed.size(), 256);
    QCOMPARE(parsed.mid(0, 4),
             (QStringList{"192.0.2.1:11000 typed", "192.0.2.2:11000 001122aabbcc typed", "192.0.2.3:11000 chosen",
                          "10.0.0.47:11000"}));
    QCOMPARE(parsed.back(), QStringLiteral("10.0.1.99:11000"));
}

// A full list and a newcomer: players that only announced themselves give way to each other, in
// this run or in an earlier one (a crowd the file kept), never to one the user chose or typed;
// players of the user's own take the place of the oldest one not typed in.
void TestStoredFiles::rememberAddressKeepsTheUsersPlayers_data()
{
    QTest::addColumn<int>("fromFile"); // the oldest entries, read from the file
    QTest::addColumn<int>("typed"); // of those, the oldest ones
    QTest::addColumn<int>("chosen"); // of those, the ones after the typed ones
    QTest::addColumn<int>("standing"); // of the newcomer
    QTest::addColumn<bool>("remembered");
    QTest::addColumn<QString>("gone"); // empty: none

    // The column holds plain int values, so the standings are cast here and cast back where the
    // test calls rememberAddress.
    const int announced = int(corvale::Standing::Announced);
    const int chosen = int(corvale::Standing::Chosen);
    const int typed = int(corvale::Standing::Typed);
    // The oldest entry is typed and the next is chosen, so both are passed over and the third, i =
    // 2, makes room. The row after it gives the same result with all 256 from the file: having
    // been saved once does not protect a player without a mark.
    QTest::newRow("announced, the file's players and this run's")
        << 3 << 1 << 1 << announced << true << "10.0.0.2:11000";
    QTest::newRow("announced, a crowd the file kept") << 256 << 1 << 1 << announced << true << "10.0.0.2:11000";
    // With 256 kept entries nothing may give way to an announced player, so it is turned away.
    // This row covers the early return in the test.
    QTest::newRow("announced, all the user's") << 256 << 1 << 255 << announced << false << "";
    // A chosen newcomer may replace another chosen entry but not a typed one: i = 0 is typed, so i
    // = 1 goes. In the next row two are typed and i = 2 goes.
    QTest::newRow("chosen, all the user's") << 256 << 1 << 255 << chosen << true << "10.0.0.1:11000";
    QTest::newRow("typed, all the user's") << 256 << 2 << 254 << typed << true << "10.0.0.2:11000";
    // When every entry is typed, a typed newcomer still gets in and the oldest typed one, i = 0,
    // goes. The user's latest entry is thus not refused because of older ones.
    QTest::newRow("typed, all typed") << 256 << 256 << 0 << typed << true << "10.0.0.0:11000";
    // The one announced entry is i = 255, the newest of all, and it still goes before any of the
    // 255 chosen ones. Standing is weighed before age.
    QTest::newRow("chosen, this run's announced first") << 255 << 0 << 255 << chosen << true << "10.0.0.255:11000";
}
void TestStoredFiles::rememberAddressKeepsTheUsersPlayers()
{
    QFETCH(int, fromFile);
    QFETCH(int, typed);
    QFETCH(int, chosen);
    QFETCH(int, standing);
    QFETCH(bool, remembered);
    QFETCH(QString, gone);
    QString text = playersHeader;
    // Marks are handed out by position: the first "typed" lines, then the next "chosen" lines,
    // then lines without a mark. With 3, 1 and 1 that makes i = 0 typed, i = 1 chosen and i = 2
    // plain.
    for (int i = 0; i < fromFile; ++i)
        text += QStringLiteral("10.0.%1.%2:11000%3\n")
                    .arg(i / 256)
                    .arg(i % 256)
                    .arg(i < typed                ? " typed"
                             : i < typed + chosen ? " chosen"
                                                  : "");
    KnownPlayers entries = parseKnownPlayers(text);
    // The rest answered in this run after they announced themselves.
    for (int i = fromFile; i < 256; ++i)
        QVERIFY(rememberAddress(entries, PlayerAddress{QHostAddress(quint32(0x0A000000 + i)), 11000}));
    QCOMPARE(entries.size(), 256);
    const KnownPlayers before = entries;

    LogCapture log;
    const PlayerAddress newcomer = address("192.0.2.77:11000");
    QCOMPARE(rememberAddress(entries, newcomer, corvale::Standing(standing)), remembered);
    const QString logged = log.finish();
    QCOMPARE(entries.size(), 256);
    // A refusal must leave the list exactly as it was, order included, and say why. The checks
    // further down expect the newcomer at the back, so the row ends here.
    if (!remembered) {
        QCOMPARE(entries, before);
        QCOMPARE(logged,
                 QStringLiteral("DEBUG corvale_gui::known: not remembering: the players file is full of players to "
                                "keep id=192.0.2.77:11000\n"));
        return;
    }
    QCOMPARE(entries.back().address, newcomer);
    QCOMPARE(entries.back().typed, standing == int(corvale::Standing::Typed));
    QCOMPARE(entries.back().kept(), standing != int(corvale::Standing::Announced));
    // Collects whatever was in the list before and is not there now. Comparing it with a list of
    // one proves that exactly one entry went and that the others were neither lost nor altered on
    // the way.
    QStringList missing;
    for (const KnownPlayer &entry : before) {
        if (!entries.contains(entry))
            missing.append(entry.address.toString());
    }
    QCOMPARE(missing, QStringList{gone});
}

// An entry the user typed in or chose later: the mark reaches the file, and the entry outlasts a
// crowd that only announced itself.
void TestStoredFiles::standingOfAKnownPlayerRises()
{
    KnownPlayers entries;
    const PlayerAddress mine = address("192.0.2.5:11000");
    QVERIFY(rememberAddress(entries, mine));
    QVERIFY(!entries.front().kept());
    // keepKnownPlayer reports whether the entry changed, which is the sign that the file needs
    // saving. The entry was remembered without a mark, so "announced" adds nothing to it and the
    // answer is false.
    QVERIFY(!keepKnownPlayer(entries, mine, corvale::Standing::Announced));
    QVERIFY(keepKnownPlayer(entries, mine, corvale::Standing::Chosen));
    QVERIFY(entries.front().kept());
    QCOMPARE(formatKnownPlayers(entries), playersHeader + lines({"192.0.2.5:11000 chosen"}));
    QVERIFY(!keepKnownPlayer(entries, mine, corvale::Standing::Chosen)); // the file's text is the same
    QVERIFY(!rememberAddress(entries, mine, corvale::Standing::Chosen));
    // rememberAddress also raises the standing of an address already in the list, and then returns
    // true although no entry was added. Repeating the same standing returns false, as the lines
    // around this one check.
    QVERIFY(rememberAddress(entries, mine, corvale::Standing::Typed));
    QVERIFY(!rememberAddress(entries, mine, corvale::Standing::Typed));
    // keepKnownPlayer only changes entries that exist. An unknown address is not added, not even
    // as typed; adding is the task of rememberAddress.
    QVERIFY(!keepKnownPlayer(entries, address("192.0.2.6:11000"), corvale::Standing::Typed)); // not there
    QVERIFY(!keepKnownPlayer(entries, mine, corvale::Standing::Chosen)); // typed says more
    QCOMPARE(formatKnownPlayers(entries), playersHeader + lines({"192.0.2.5:11000 typed"}));

    // Of 600 newcomers 255 fit beside the typed entry, so those with i = 345 to 599 remain. The
    // last is 599 = 2 * 256 + 87, which gives the final two octets 2 and 87 expected below. The
    // typed entry stays in front although it is the oldest.
    for (int i = 0; i < 600; ++i)
        rememberAddress(entries, PlayerAddress{QHostAddress(quint32(0x0A000000 + i)), 11000});
    QCOMPARE(entries.size(), 256);
    QCOMPARE(entries.front().address, mine);
    QCOMPARE(entries.back().address.toString(), QStringLiteral("10.0.2.87:11000"));
}

void TestStoredFiles::updateKnownMacChanges()
{
    KnownPlayers entries{{std::nullopt, address("192.0.2.5:11000")}};
    const std::optional<QString> mac = QStringLiteral("001122aabbcc");
    // The return value again means "something changed". An unknown address is left out rather than
    // added, an equal MAC changes nothing, and an absent MAC is a real value that clears the
    // stored one.
    QVERIFY(!updateKnownMac(entries, address("192.0.2.9:11000"), mac)); // no such entry
    QVERIFY(updateKnownMac(entries, address("192.0.2.5:11000"), mac));
    QVERIFY(!updateKnownMac(entries, address("192.0.2.5:11000"), mac)); // unchanged
    QVERIFY(updateKnownMac(entries, address("192.0.2.5:11000"), std::nullopt));
    QCOMPARE(entries.front().mac, std::nullopt);
}

// ---- screen order ----------------------------------------------------------

void TestStoredFiles::screenOrderParse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("entries");
    // The key and the items are trimmed separately, and an item with nothing left is dropped
    // instead of being kept as an empty section.
    QTest::newRow("empty item dropped") << orderHeader + lines({"screen-home : recent,  , teaser"})
                                        << QStringList{"screen-home=recent|teaser"};
    // The later line replaces the earlier one whole; a and b are not merged with c. This is the
    // opposite of the players file, where the first line for an address wins.
    QTest::newRow("later line wins") << lines({"screen-home: a, b", "screen-home: c"}) << QStringList{"screen-home=c"};
    // A line whose items all turn out empty makes no entry at all, so "nothing saved" has a single
    // form: the key is missing.
    QTest::newRow("nothing after the colon") << lines({"screen-home:", "screen-x: , ,"}) << QStringList{};
    QTest::newRow("no key") << lines({": a, b", "   : c"}) << QStringList{};
    QTest::newRow("no colon") << lines({"screen-home a, b"}) << QStringList{};
    // The first colon ends the key and later ones belong to the items. Section names may therefore
    // contain a colon, while keys may not, which screenOrderFormat checks from the writing side.
    QTest::newRow("split at the first colon") << lines({"k: a:b, c"}) << QStringList{"k=a:b|c"};
    QTest::newRow("keys sorted") << lines({"zeta: z", "alpha: a"}) << QStringList{"alpha=a", "zeta=z"};
    QTest::newRow("comments and crlf") << QStringLiteral("# c\r\n  #k: a\r\nk: a\r\n") << QStringList{"k=a"};
}

void TestStoredFiles::screenOrderParse()
{
    QFETCH(QString, text);
    QFETCH(QStringList, entries);
    LogCapture log;
    const ScreenOrder parsed = parseScreenOrder(text);
    // Bad lines in this file are dropped without a word, unlike those in the players file. The
    // check covers every row, including the ones without a key or a colon.
    QCOMPARE(log.finish(), QString());
    QCOMPARE(describe(parsed), entries);
}

void TestStoredFiles::screenOrderFormat()
{
    QCOMPARE(formatScreenOrder({}), orderHeader);
    ScreenOrder order;
    order.set(QStringLiteral("screen-home"), QStringList{"recent", "teaser"});
    // These orders probe what one line of text can hold. A comma inside a section would split it
    // in two on reading, white space at its end would be trimmed away, and a colon in the key
    // would end the key too early.
    order.set(QStringLiteral("screen-all-commas"), QStringList{"a,b", "c,d"});
    order.set(QStringLiteral("screen-one-comma"), QStringList{"x", "y,z", " padded", "w"});
    order.set(QStringLiteral("bad:key"), QStringList{"a"});
    LogCapture log;
    const QString text = formatScreenOrder(order);
    const QString logged = log.finish();
    QVERIFY2(logged.contains(QStringLiteral(
                 "DEBUG corvale_gui::order: not saving an order the file cannot hold screen=screen-all-commas")),
             qPrintable(logged));
    QVERIFY(logged.contains(QStringLiteral("screen=bad:key")));
    // An order that loses only some of its sections is still written, with the rest in their
    // order: "y,z" and " padded" go, x and w stay. The message is for orders of which no line can
    // be written, so this one must not appear in the log.
    QVERIFY(!logged.contains(QStringLiteral("screen=screen-one-comma")));
    QCOMPARE(text, orderHeader + lines({"screen-home: recent, teaser", "screen-one-comma: x, w"}));
    QCOMPARE(describe(parseScreenOrder(text)), (QStringList{"screen-home=recent|teaser", "screen-one-comma=x|w"}));
    // The map itself keeps what the file could not.
    QCOMPARE(describe(order),
             (QStringList{"bad:key=a", "screen-all-commas=a,b|c,d", "screen-home=recent|teaser",
                          "screen-one-comma=x|y,z| padded|w"}));
}

void TestStoredFiles::rearrangedMessages_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("sections");
    QTest::addColumn<bool>("cannotSave");
    QTest::addColumn<QString>("message");
    // The three messages follow what would reach the file: everything, a part, or nothing. They
    // have to agree with the rules formatScreenOrder applies, or the user would be told that
    // something is saved which is missing after a restart.
    const QString all = QStringLiteral("Home rearranged");
    const QString partly = QStringLiteral("Home rearranged, but not all of it can be saved");
    const QString none = QStringLiteral("Home rearranged, but it cannot be saved");
    QTest::newRow("clean") << "screen-home" << QStringList{"recent", "teaser"} << false << all;
    // A store that cannot save outweighs the content: the same sections as in the row before give
    // the "cannot be saved" message.
    QTest::newRow("store cannot save") << "screen-home" << QStringList{"recent", "teaser"} << true << none;
    QTest::newRow("one with a comma") << "screen-home" << QStringList{"recent", "a,b"} << false << partly;
    QTest::newRow("all with commas") << "screen-home" << QStringList{"a,b", "c,d"} << false << none;
    QTest::newRow("bad key") << "screen#home" << QStringList{"recent"} << false << none;
    QTest::newRow("white space at an end") << "screen-home" << QStringList{"recent", "teaser "} << false << partly;
    QTest::newRow("inner space is fine") << "screen-home" << QStringList{"new releases"} << false << all;
}

void TestStoredFiles::rearrangedMessages()
{
    QFETCH(QString, key);
    QFETCH(QStringList, sections);
    QFETCH(bool, cannotSave);
    QFETCH(QString, message);
    QCOMPARE(rearrangedMessage(key, sections, cannotSave), message);
}

void TestStoredFiles::orderSectionsOrders_data()
{
    // The expected order is a list of indexes into ids, not of identifiers, so sections without an
    // identifier can be placed as well.
    QTest::addColumn<QStringList>("ids"); // "-" for a section without identifier
    QTest::addColumn<QList<bool>>("pinned");
    QTest::addColumn<QStringList>("saved");
    QTest::addColumn<QList<qsizetype>>("order");
    // The saved c and a come first as indexes 2 and 0. The saved x matches no section and is
    // skipped, and b and d follow in the order the player sent them, giving 2, 0, 1, 3.
    QTest::newRow("saved first, rest in player order") << QStringList{"a", "b", "c", "d"} << QList<bool>{}
                                                       << QStringList{"c", "x", "a"} << QList<qsizetype>{2, 0, 1, 3};
    // The pinned list may be shorter than ids; sections beyond its end, here c and d, count as not
    // pinned. The pinned b leads with index 1, then come the saved ones and the rest.
    QTest::newRow("pinned comes first") << QStringList{"a", "b", "c", "d"} << QList<bool>{false, true}
                                        << QStringList{"c", "x", "a"} << QList<qsizetype>{1, 2, 0, 3};
    // The saved order asks for b before a, but a is pinned and stays first. It is also not placed
    // a second time when its saved position comes up.
    QTest::newRow("pinned keeps its place before the saved ones")
        << QStringList{"a", "b", "c"} << QList<bool>{true} << QStringList{"b", "a"} << QList<qsizetype>{0, 1, 2};
    // Sections without an identifier cannot match anything saved, so they stay among the rest in
    // the player's order: a gives 2, then 0, 1 and 3 follow.
    QTest::newRow("no identifier among the unknown")
        << QStringList{"-", "b", "a", "-"} << QList<bool>{} << QStringList{"a"} << QList<qsizetype>{2, 0, 1, 3};
    QTest::newRow("repeated saved id uses its first place")
        << QStringList{"a", "b"} << QList<bool>{} << QStringList{"b", "a", "b"} << QList<qsizetype>{1, 0};
    QTest::newRow("nothing saved") << QStringList{"a", "b", "c"} << QList<bool>{false, false, true} << QStringList{}
                                   << QList<qsizetype>{2, 0, 1};
    QStringList many;
    QStringList reversed;
    QList<qsizetype> expected;
    // Thirty sections are saved back to front, so index 29 comes first and 0 last. Since every
    // position changes, a result that left the tail of a longer list unsorted would show.
    for (int i = 0; i < 30; ++i) {
        many.append(QString::number(i));
        reversed.prepend(QString::number(i));
        expected.prepend(i);
    }
    QTest::newRow("longer than twenty") << many << QList<bool>{} << reversed << expected;
}

void TestStoredFiles::orderSectionsOrders()
{
    QFETCH(QStringList, ids);
    QFETCH(QList<bool>, pinned);
    QFETCH(QStringList, saved);
    QFETCH(QList<qsizetype>, order);
    QList<std::optional<QString>> sections;
    // A test row cannot hold an absent string in a QStringList, so "-" stands in for it and is
    // turned into an empty optional here.
    for (const QString &id : ids)
        sections.append(id == u'-' ? std::nullopt : std::optional<QString>(id));
    QCOMPARE(orderSections(sections, pinned, saved), order);
}

// ---- stations --------------------------------------------------------------

void TestStoredFiles::stationUrls_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("http") << "http://radio.example/stream" << true;
    // White space around the address is ignored when judging it, but white space inside it is
    // refused in the rows further down, since a space ends the address in the stations file.
    QTest::newRow("https with spaces around") << "  https://radio.example/  " << true;
    QTest::newRow("capital scheme") << "HTTPS://radio.example/" << true;
    QTest::newRow("http alone") << "http://" << false;
    QTest::newRow("https alone") << "https://" << false;
    QTest::newRow("one character host") << "http://a" << true;
    // Something must stand between the scheme and the path. One character is enough, as the row
    // before shows, but three slashes in a row leave the host empty.
    QTest::newRow("no host") << "http:///stream" << false;
    QTest::newRow("other scheme") << "ftp://radio.example/" << false;
    QTest::newRow("no scheme") << "radio.example/stream" << false;
    QTest::newRow("inner space") << "http://radio.example/a b" << false;
    QTest::newRow("no-break space") << QStringLiteral("http://radio.example/a\u00A0b") << false;
    QTest::newRow("ideographic space") << QStringLiteral("http://radio.example/a\u3000b") << false;
    // U+017F is the long s, which Unicode case folding turns into a plain s. The scheme is
    // accepted in capitals, so its comparison has to ignore case for ASCII letters only, or this
    // text would pass as https.
    QTest::newRow("long s is not s") << QStringLiteral("http\u017F://radio.example/") << false;
    QTest::newRow("empty") << "   " << false;
    // The part before the filler has 21 characters, so 21 + 1979 = 2000 is just accepted and one
    // more is refused.
    QTest::newRow("2000 characters") << QStringLiteral("http://radio.example/") + QString(1979, u'a') << true;
    QTest::newRow("2001 characters") << QStringLiteral("http://radio.example/") + QString(1980, u'a') << false;
    QString astral = QStringLiteral("http://radio.example/");
    // Each of these characters takes two QChars, so the text has 21 + 2 * 1979 = 3979 code units
    // and is still accepted. The limit counts characters, and a check on QString::size() would
    // refuse it.
    for (int i = 0; i < 1979; ++i)
        astral += QStringLiteral("\U0001F3B5");
    QTest::newRow("2000 characters beyond the BMP") << astral << true;
}

void TestStoredFiles::stationUrls()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QCOMPARE(isStationUrl(text), accepted);
}

void TestStoredFiles::stationNames_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cleaned");
    QTest::newRow("trimmed") << "  Jazz  Night  "
                             << "Jazz  Night";
    // A control character becomes one space, so words stay apart and a name cannot break out of
    // its line in the file. Existing runs of spaces are left as they are, as the row before shows.
    QTest::newRow("line feed and tab") << "Jazz\nNight\tLive"
                                       << "Jazz Night Live";
    QTest::newRow("C1 control") << QStringLiteral("A\u0085B\u007FC") << "A B C";
    QTest::newRow("spaces only") << "   "
                                 << "";
    QTest::newRow("200 characters") << QString(200, u'x') << QString(120, u'x');
    // The cut at 120 leaves 119 letters and one space, and that space is then removed. Trimming
    // before the cut alone would leave a name ending in a space.
    QTest::newRow("cut then trimmed") << QString(119, u'x') + QStringLiteral("  tail") << QString(119, u'x');
    QTest::newRow("control at the end becomes trimmed space") << "Name\t"
                                                              << "Name";
}

void TestStoredFiles::stationNames()
{
    QFETCH(QString, text);
    QFETCH(QString, cleaned);
    QCOMPARE(cleanStationName(text), cleaned);
}

void TestStoredFiles::stationsParse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("stations");
    // The first space ends the address and the rest of the line is the name, including the double
    // space within it.
    QTest::newRow("inner double space kept")
        << lines({"http://a.example/s Jazz  Night"}) << QStringList{"http://a.example/s|Jazz  Night"};
    // A tab does not separate address and name. The whole line is then taken as the address, and
    // white space inside an address is refused, so the station is dropped.
    QTest::newRow("tab between address and name") << lines({"http://a.example/s\tJazz"}) << QStringList{};
    QTest::newRow("address alone") << lines({"  https://a.example/  "}) << QStringList{"https://a.example/|"};
    QTest::newRow("duplicate address") << lines({"http://a.example/ One", "http://a.example/ Two"})
                                       << QStringList{"http://a.example/|One"};
    // Addresses are compared exactly as written, even in the host part, where letter case makes no
    // difference to where the address leads.
    QTest::newRow("other letter case is another address")
        << lines({"http://a.example/x One", "http://A.example/x Two"})
        << QStringList{"http://a.example/x|One", "http://A.example/x|Two"};
    QTest::newRow("comments and garbage vanish")
        << lines({"# my stations", "", "garbage", "http://b.example/ B"}) << QStringList{"http://b.example/|B"};
    QTest::newRow("crlf") << QStringLiteral("http://a.example/ A\r\nhttp://b.example/\r\n")
                          << QStringList{"http://a.example/|A", "http://b.example/|"};
}

void TestStoredFiles::stationsParse()
{
    QFETCH(QString, text);
    QFETCH(QStringList, stations);
    QCOMPARE(describe(parseStations(text)), stations);
}

void TestStoredFiles::stationsLimitKeepsTheFirst()
{
    // 130 addresses on 131 lines: the repeat of the first neither counts nor renames it.
    QString text = lines({"http://s.example/0 First", "http://s.example/0 Again"});
    // With number 0 already there, the loop brings the addresses to 130, numbered 0 to 129. The
    // first 128 stay, so the last is 127. A long players file is cut at the other end and keeps
    // its newest lines.
    for (int i = 1; i < 130; ++i)
        text += QStringLiteral("http://s.example/%1 S%1\n").arg(i);
    const QList<CustomStation> stations = parseStations(text);
    QCOMPARE(stations.size(), 128);
    QCOMPARE(describe(stations).front(), QStringLiteral("http://s.example/0|First"));
    QCOMPARE(describe(stations).back(), QStringLiteral("http://s.example/127|S127"));
}

void TestStoredFiles::stationsFormat()
{
    QString text;
    for (int i = 0; i < 130; ++i)
        text += QStringLiteral("http://radio.example/%1 Station %1\n").arg(i);
    const QList<CustomStation> loaded = parseStations(text);
    QCOMPARE(loaded.size(), 128);
    QCOMPARE(loaded.back().url, QStringLiteral("http://radio.example/127"));
    // Loading, writing and loading again must not change anything, so a list that was cut to the
    // limit once stays the same from then on.
    QCOMPARE(parseStations(formatStations(loaded)), loaded);

    // This file has no header, so an empty list gives an empty text and not a lone comment line as
    // for players and screen order.
    QCOMPARE(formatStations({}), QString());
    const QList<CustomStation> odd{{QStringLiteral("   "), QStringLiteral("http://a.example/")},
                                   {QStringLiteral("Bad"), QStringLiteral("ftp://b.example/")},
                                   {QStringLiteral("Two\nlines"), QStringLiteral(" http://c.example/ ")}};
    // Writing applies the reader's rules: the ftp station is left out, the address is trimmed, and
    // the line feed in the name becomes a space. A name of spaces is cleaned to nothing, and the
    // address is then written without a space after it.
    QCOMPARE(formatStations(odd), lines({"http://a.example/", "http://c.example/ Two lines"}));

    // A bad station still counts towards the 128.
    QList<CustomStation> full(127, CustomStation{QString(), QStringLiteral("ftp://x/")});
    full.append(CustomStation{QStringLiteral("Last"), QStringLiteral("http://last.example/")});
    full.append(CustomStation{QStringLiteral("Over"), QStringLiteral("http://over.example/")});
    QCOMPARE(formatStations(full), lines({"http://last.example/ Last"}));
}

void TestStoredFiles::addStationRules()
{
    QList<CustomStation> stations;
    // The name is cleaned and the address trimmed before they are stored, so the later attempt
    // with the bare address is recognised as a duplicate although the name differs.
    QVERIFY(addStation(stations, QStringLiteral("  Jazz\tFM "), QStringLiteral("  http://jazz.example/  ")));
    QCOMPARE(describe(stations), QStringList{"http://jazz.example/|Jazz FM"});
    QVERIFY(!addStation(stations, QStringLiteral("Again"), QStringLiteral("http://jazz.example/")));
    QVERIFY(!addStation(stations, QStringLiteral("Bad"), QStringLiteral("mms://jazz.example/")));
    while (stations.size() < 128)
        stations.append(CustomStation{QString(), QStringLiteral("http://s.example/%1").arg(stations.size())});
    // A full list refuses the new station rather than dropping an old one, unlike rememberAddress
    // and updateDecoded, which make room. The list was filled directly, with its own size as the
    // number in each address, so no two are equal.
    QVERIFY(!addStation(stations, QStringLiteral("One more"), QStringLiteral("http://new.example/")));
    QCOMPARE(stations.size(), 128);
}

// ---- decoded ---------------------------------------------------------------

void TestStoredFiles::decodedSnapshots_data()
{
    QTest::addColumn<DecodedTrack>("status");
    QTest::addColumn<bool>("kept");
    // The values are quality, pid, song, stream address, title and fn, in that order. The padded
    // quality and the blank stream are deliberate: the test expects "MQA" and an absent stream in
    // each snapshot that is kept.
    const DecodedTrack base{QStringLiteral(" MQA "), 12, 3, QStringLiteral(" "), QStringLiteral("Song"), {}};
    QTest::newRow("kept") << base << true;
    DecodedTrack t = base;
    t.quality = QStringLiteral("   ");
    QTest::newRow("quality of spaces") << t << false;
    t = base;
    t.quality.reset();
    QTest::newRow("no quality") << t << false;
    t = base;
    // A snapshot needs something that names a track: fn, song or title. The next row goes on from
    // this one and adds a stream to the pid already there, and the two together are still not
    // enough.
    t.song.reset();
    t.title1.reset();
    QTest::newRow("no fn, song or title") << t << false;
    t.streamUrl = QStringLiteral("http://s.example/");
    QTest::newRow("stream and pid are not a track") << t << false;
    t = base;
    // The decoded file separates its columns with tabs, so a tab inside a title would shift every
    // column after it.
    t.title1 = QStringLiteral("A\tB");
    QTest::newRow("tab in title") << t << false;
    t = base;
    t.fn = QString(4097, u'f');
    QTest::newRow("fn over 4096 bytes") << t << false;
    t.fn = QString(4096, u'f');
    QTest::newRow("fn of 4096 bytes") << t << true;
    // The limit is measured in UTF-8 bytes and not in characters: 2049 letters of two bytes each
    // make 4098 bytes, just over 4096, although 4096 one-byte letters were accepted in the row
    // before.
    t.fn = QString(2049, QChar(0xE9)); // two bytes each in UTF-8
    QTest::newRow("fn over 4096 UTF-8 bytes") << t << false;
}

void TestStoredFiles::decodedSnapshots()
{
    QFETCH(DecodedTrack, status);
    QFETCH(bool, kept);
    const std::optional<DecodedTrack> snapshot = decodedSnapshot(status);
    QCOMPARE(snapshot.has_value(), kept);
    // The kept rows differ from base in fn at most, so the same cleaned quality and stream can be
    // expected of each of them. A new kept row with another quality needs a column of its own for
    // it.
    if (snapshot) {
        QCOMPARE(snapshot->quality, QStringLiteral("MQA"));
        QCOMPARE(snapshot->streamUrl, std::nullopt);
    }
}

void TestStoredFiles::sameTrackKeys()
{
    const DecodedTrack a{{}, {}, {}, {}, QStringLiteral("Song"), {}};
    DecodedTrack b = a;
    // An absent song and song 3 are different keys, even with equal titles: a missing field does
    // not match everything.
    b.song = 3;
    QVERIFY(sameTrack(a, a));
    QVERIFY(!sameTrack(a, b));
    DecodedTrack padded = a;
    // Texts are compared after trimming, and a text of spaces counts as absent, so these two name
    // the same track.
    padded.title1 = QStringLiteral("  Song ");
    padded.fn = QStringLiteral("  ");
    QVERIFY(sameTrack(a, padded));
    // Without a song, title or fn there is nothing to identify the track by, so such a status does
    // not even match itself. Otherwise two unrelated statuses with nothing in them would share one
    // decoder name.
    const DecodedTrack noTrack{QStringLiteral("Q"), 5, {}, QStringLiteral("http://s/"), {}, {}};
    QVERIFY(!sameTrack(noTrack, noTrack));

    // The player's own status records: only the six fields count.
    bluos::Status s1;
    s1.title1 = QStringLiteral("Song");
    s1.song = 3;
    s1.album = QStringLiteral("One");
    bluos::Status s2 = s1;
    s2.album = QStringLiteral("Two");
    // The quality differs as well, and the two still count as the same track: it is what gets
    // remembered about a track, not part of what identifies it. The pid is part of it, as the step
    // after this one shows.
    s2.quality = QStringLiteral("Q");
    s2.secs = 10;
    QVERIFY(sameTrack(s1, s2));
    s2.pid = 1;
    QVERIFY(!sameTrack(s1, s2));
    QCOMPARE(decodedTrackOf(s2), (DecodedTrack{QStringLiteral("Q"), 1, 3, {}, QStringLiteral("Song"), {}}));
}

void TestStoredFiles::optionalNumbers_data()
{
    QTest::addColumn<QString>("text");
    // qint64 holds the whole range of quint32 and leaves -1 free to mean "absent".
    QTest::addColumn<qint64>("number"); // -1: absent
    QTest::newRow("plain") << "12" << qint64(12);
    QTest::newRow("plus") << "+7" << qint64(7);
    QTest::newRow("spaces") << "  42 " << qint64(42);
    // This is the largest value that 32 bits can hold. One more is reported as absent instead of
    // wrapping round to 0 or stopping at the maximum.
    QTest::newRow("largest") << "4294967295" << qint64(4294967295);
    QTest::newRow("overflow") << "4294967296" << qint64(-1);
    QTest::newRow("minus") << "-1" << qint64(-1);
    QTest::newRow("sign alone") << "+" << qint64(-1);
    QTest::newRow("empty") << "" << qint64(-1);
    QTest::newRow("letters") << "12a" << qint64(-1);
    QTest::newRow("two signs") << "++1" << qint64(-1);
}

void TestStoredFiles::optionalNumbers()
{
    QFETCH(QString, text);
    QFETCH(qint64, number);
    const std::optional<quint32> parsed = parseOptionalU32(text);
    QCOMPARE(parsed ? qint64(*parsed) : qint64(-1), number);
}

void TestStoredFiles::decodedParse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("entries");
    // The columns are address, quality, pid, song, stream, title and fn. The trailing tabs matter:
    // six tabs make seven columns even when the last ones are empty, and the next row has one tab
    // less and is refused.
    QTest::newRow("seven columns") << decodedHeader + lines({"192.0.2.9:11000\tQ\t12\t3\t\t\t"})
                                   << QStringList{"192.0.2.9:11000 Q 12 3 - - -"};
    QTest::newRow("six columns") << lines({"192.0.2.9:11000\tQ\t12\t3\t\t"}) << QStringList{};
    // A number that cannot be read only empties its own column. The line stays usable here because
    // song 3 still identifies the track.
    QTest::newRow("minus one pid") << lines({"192.0.2.9:11000\tQ\t-1\t3\t\t\t"})
                                   << QStringList{"192.0.2.9:11000 Q - 3 - - -"};
    // The later line replaces the earlier one and also takes its place at the end, so the order of
    // the list tells how recent each entry is. The limit relies on that order when it drops the
    // oldest.
    QTest::newRow("later line wins") << lines(
        {"192.0.2.9:11000\tQ1\t\t3\t\t\t", "192.0.2.8\tQ2\t\t\t\tT\t", "192.0.2.9:11000\tQ3\t\t4\t\t\t"})
                                     << QStringList{"192.0.2.8:11000 Q2 - - - T -", "192.0.2.9:11000 Q3 - 4 - - -"};
    QTest::newRow("no track") << lines({"192.0.2.9:11000\tQ\t12\t\thttp://s/\t\t"}) << QStringList{};
    QTest::newRow("bad address") << lines({"player:11000\tQ\t\t1\t\t\t"}) << QStringList{};
    QTest::newRow("trimmed columns") << QStringLiteral(" [2001:db8::9]:11000 \t Q \t\t\t s \t t \t f \r\n")
                                     << QStringList{"[2001:db8::9]:11000 Q - - s t f"};
}

void TestStoredFiles::decodedParse()
{
    QFETCH(QString, text);
    QFETCH(QStringList, entries);
    LogCapture log;
    const DecodedEntries parsed = parseDecoded(text);
    QCOMPARE(log.finish(), QString());
    QCOMPARE(describe(parsed), entries);
}

void TestStoredFiles::decodedLimitKeepsTheNewestLines()
{
    QString text = decodedHeader;
    for (int i = 0; i < 300; ++i)
        text += QStringLiteral("10.0.%1.%2:11000\tQ\t\t1\t\t\t\n").arg(i / 200).arg(i % 200);
    // The first address again, later: it wins and becomes the newest. The last address again
    // with a blank quality: that line cannot be used, so its earlier line stays.
    text += lines({"10.0.0.0:11000\tR\t\t2\t\t\t", "10.0.1.99:11000\t \t\t3\t\t\t"});
    // The list holds i = 1 to 299 and then i = 0 at the end, again 300 addresses. The oldest 44, i
    // = 1 to 44, are dropped, so i = 45 is in front and i = 299 stands next to last at index 254.
    const QStringList parsed = describe(parseDecoded(text));
    QCOMPARE(parsed.size(), 256);
    QCOMPARE(parsed.front(), QStringLiteral("10.0.0.45:11000 Q - 1 - - -"));
    QCOMPARE(parsed.at(254), QStringLiteral("10.0.1.99:11000 Q - 1 - - -"));
    QCOMPARE(parsed.back(), QStringLiteral("10.0.0.0:11000 R - 2 - - -"));
}

void TestStoredFiles::decodedUpdateAndMove()
{
    DecodedEntries entries;
    const PlayerAddress a = address("192.0.2.1:11000");
    const PlayerAddress b = address("192.0.2.2:11000");
    const DecodedTrack track{QStringLiteral("Q"), {}, 1, {}, QStringLiteral("Song"), {}};
    QVERIFY(updateDecoded(entries, a, track));
    QVERIFY(updateDecoded(entries, b, track));
    QVERIFY(!updateDecoded(entries, a, track)); // nothing new
    DecodedTrack newQuality = track;
    newQuality.quality = QStringLiteral("R");
    // A changed entry moves to the end as the most recent one, so the first player now stands
    // behind the second although it was added first.
    QVERIFY(updateDecoded(entries, a, newQuality));
    QCOMPARE(describe(entries), (QStringList{"192.0.2.2:11000 Q - 1 - Song -", "192.0.2.1:11000 R - 1 - Song -"}));
    DecodedTrack nothing = track;
    nothing.quality.reset();
    // A status without a quality is not a reason to forget: nothing changes, and the entry still
    // has its R in the lists checked below.
    QVERIFY(!updateDecoded(entries, a, nothing));

    const PlayerAddress c = address("192.0.2.3:11000");
    QVERIFY(!moveDecoded(entries, c, a)); // nothing at the old address
    // The move takes the entry from its old address and puts it at the end under the new one, with
    // its track unchanged.
    QVERIFY(moveDecoded(entries, b, c));
    QCOMPARE(describe(entries), (QStringList{"192.0.2.1:11000 R - 1 - Song -", "192.0.2.3:11000 Q - 1 - Song -"}));
    // When the target address has an entry, that one wins and the moved entry disappears. It still
    // counts as a change, because the list is one shorter.
    QVERIFY(moveDecoded(entries, c, a)); // the entry already at the new address stays
    QCOMPARE(describe(entries), QStringList{"192.0.2.1:11000 R - 1 - Song -"});

    DecodedEntries full;
    for (int i = 0; i < 256; ++i)
        QVERIFY(updateDecoded(full, PlayerAddress{QHostAddress(quint32(0x0A000000 + i)), 11000}, track));
    // The 257th address pushes out the oldest, i = 0, so i = 1 is in front afterwards. There are
    // no marks here as there are for players; age alone decides.
    QVERIFY(updateDecoded(full, a, track));
    QCOMPARE(full.size(), 256);
    QCOMPARE(full.front().address.toString(), QStringLiteral("10.0.0.1:11000"));
}

void TestStoredFiles::decodedFormat()
{
    QCOMPARE(formatDecoded({}), decodedHeader);
    DecodedEntries entries{
        {address("192.0.2.9:11000"), {QStringLiteral("Q"), 12, 3, {}, {}, {}}},
        {address("[2001:db8::9]:80"),
         {QStringLiteral("24/96"), {}, {}, QStringLiteral("http://s/"), QStringLiteral("T"), QStringLiteral("f.flac")}},
        // Not a snapshot: left out.
        {address("192.0.2.10:11000"), {QStringLiteral("Q"), {}, {}, {}, {}, {}}}};
    const QString text = formatDecoded(entries);
    // An absent field is written as an empty column, so each line keeps its six tabs and the
    // reader finds the seven columns it insists on.
    QCOMPARE(text,
             decodedHeader
                 + lines({"192.0.2.9:11000\tQ\t12\t3\t\t\t", "[2001:db8::9]:80\t24/96\t\t\thttp://s/\tT\tf.flac"}));
    // The entry that was left out has to go from the expected list before comparing, since the
    // file holds just the other two.
    entries.removeLast();
    QCOMPARE(parseDecoded(text), entries);
}

// ---- searches --------------------------------------------------------------

void TestStoredFiles::recentSearchTest_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("word") << "miles davis" << true;
    QTest::newRow("blank") << "  \t " << false;
    // The file has one search per line, so a search with a line break in it would come back as
    // two.
    QTest::newRow("line feed") << "a\nb" << false;
    QTest::newRow("carriage return") << "a\rb" << false;
    QTest::newRow("200 characters") << QString(200, u'x') << true;
    QTest::newRow("201 characters") << QString(201, u'x') << false;
    // Here 1 + 199 + 1 makes 201 characters, and the text is refused although it would fit once
    // trimmed: the length is taken as given.
    QTest::newRow("spaces count") << u' ' + QString(199, u'x') + u' ' << false;
    QString astral;
    // 200 characters of two QChars each, 400 code units in all, are accepted, so this limit counts
    // characters just as the one for station addresses does.
    for (int i = 0; i < 200; ++i)
        astral += QStringLiteral("\U0001F3B5");
    QTest::newRow("200 characters beyond the BMP") << astral << true;
}

void TestStoredFiles::recentSearchTest()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QCOMPARE(isRecentSearch(text), accepted);
}

void TestStoredFiles::searchesParse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("searches");
    QString ten;
    for (int i = 0; i < 10; ++i)
        ten += QStringLiteral("search %1\n").arg(i);
    QTest::newRow("first eight of ten") << ten << QStringList{"search 0", "search 1", "search 2", "search 3",
                                                              "search 4", "search 5", "search 6", "search 7"};
    QTest::newRow("repeat loads once at its first place") << lines({"a", "b", "a", "c"}) << QStringList{"a", "b", "c"};
    // Repeats are removed before the eight are counted. If lines were counted instead, the eight
    // a's would use up the limit and b would be lost.
    QTest::newRow("duplicates do not count towards eight")
        << lines({"a", "a", "a", "a", "a", "a", "a", "a", "b"}) << QStringList{"a", "b"};
    // A line that is too long is skipped whole and not shortened, because a shortened search would
    // be a different one.
    QTest::newRow("201 characters skipped, 200 kept")
        << QString(201, u'y') + u'\n' + QString(200, u'z') + u'\n' << QStringList{QString(200, u'z')};
    // This file has no comment lines: a line starting with # is a search like any other. A header
    // added to it would therefore show up as a search.
    QTest::newRow("trimmed and blank lines")
        << lines({"", "  jazz  ", "\t", "# not a comment"}) << QStringList{"jazz", "# not a comment"};
    QTest::newRow("case matters") << lines({"Jazz", "jazz"}) << QStringList{"Jazz", "jazz"};
}

void TestStoredFiles::searchesParse()
{
    QFETCH(QString, text);
    QFETCH(QStringList, searches);
    QCOMPARE(parseSearches(text), searches);
}

void TestStoredFiles::searchesFormat()
{
    QCOMPARE(formatSearches({}), QString());
    // Writing leaves the spaces around a search alone, while parseSearches trims them, so this
    // entry would not come back unchanged. A search with a line feed is left out rather than
    // cleaned, unlike a station name.
    QCOMPARE(formatSearches({QStringLiteral(" spaced "), QStringLiteral("two\nlines"), QStringLiteral("ok")}),
             lines({" spaced ", "ok"}));
    QStringList nine;
    for (int i = 0; i < 9; ++i)
        nine.append(QString::number(i));
    QCOMPARE(formatSearches(nine), lines({"0", "1", "2", "3", "4", "5", "6", "7"}));
}

// ---- through the stores ----------------------------------------------------

void TestStoredFiles::roundTripThroughTheStores()
{
    QTemporaryDir dir;
    // filePath only puts the path together and creates nothing, so the first save also has to
    // create the folder.
    const QString folder = dir.filePath(QStringLiteral("corvale"));
    // A pool of the test's own means that waitForDone waits for these writes and nothing else. It
    // is declared outside the inner block, so it outlives the stores that were given a pointer to
    // it.
    QThreadPool pool;
    const KnownPlayers players{{QStringLiteral("001122aabbcc"), address("192.0.2.5:11000")},
                               {std::nullopt, address("[2001:db8::6]:11001")}};
    ScreenOrder order;
    order.set(QStringLiteral("screen-home"), QStringList{"recent", "teaser"});
    const QList<CustomStation> stations{{QStringLiteral("Jazz"), QStringLiteral("http://jazz.example/")}};
    const DecodedEntries decoded{{address("192.0.2.9:11000"), {QStringLiteral("Q"), 12, 3, {}, {}, {}}}};
    const QStringList searches{QStringLiteral("miles"), QStringLiteral("coltrane")};
    {
        StoredFiles files(folder, StoreOptions{0ms, &pool, {}});
        saveKnownPlayers(files.players(), players);
        saveScreenOrder(files.screenOrder(), order);
        saveStations(files.stations(), stations);
        saveDecoded(files.decoded(), decoded);
        saveSearches(files.searches(), searches);
        // No event loop runs between the saves and this wait, so the writes must already have been
        // handed to the pool by then. waitForDone returns false after ten seconds, which fails the
        // test instead of hanging it, and the loop below checks that no store has anything left to
        // write.
        QVERIFY(pool.waitForDone(10000));
        for (Store *store :
             {&files.players(), &files.screenOrder(), &files.stations(), &files.decoded(), &files.searches()})
            QVERIFY(!store->hasPending());
    }
    // The first set of stores is gone by now, so what this one loads can only have come from the
    // files on disk.
    StoredFiles again(folder);
    QCOMPARE(loadKnownPlayers(again.players()), players);
    QCOMPARE(describe(loadScreenOrder(again.screenOrder())), QStringList{"screen-home=recent|teaser"});
    QCOMPARE(loadStations(again.stations()), stations);
    QCOMPARE(loadDecoded(again.decoded()), decoded);
    QCOMPARE(loadSearches(again.searches()), searches);

    // This folder does not exist, as on a first start. Each load has to give an empty result, so
    // callers need no separate case for a missing file.
    StoredFiles empty(dir.filePath(QStringLiteral("nowhere")));
    QCOMPARE(loadKnownPlayers(empty.players()), KnownPlayers{});
    QCOMPARE(describe(loadScreenOrder(empty.screenOrder())), QStringList{});
    QCOMPARE(loadStations(empty.stations()), QList<CustomStation>{});
    QCOMPARE(loadDecoded(empty.decoded()), DecodedEntries{});
    QCOMPARE(loadSearches(empty.searches()), QStringList{});
}

// The guiless main sets up a QCoreApplication and no window system, so the tests can run without a
// display. The moc file is included after it because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_GUILESS_MAIN(TestStoredFiles)
#include "tst_storedfiles.moc"
