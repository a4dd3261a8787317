/*
 * Checks how a player address is read from text, written back, ordered and hashed. The
 * table-driven checks come in pairs: a function ending in _data fills named columns, and Qt Test
 * runs its partner once per row, which fetches the columns by those names. Parsing rows state the
 * expected text form, so a row covers both the reader and toString, and accepted rows are then
 * read back and rebuilt from a QHostAddress. The ordering and identity checks use the parser to
 * build their values, so a parsing failure can surface there too. No state passes from one check
 * to the next.
 */
#include "core/printing.h"
#include "corvale/core/player_address.h"

#include <QSet>
#include <QTest>

#include <algorithm>
#include <random>
#include <unordered_set>

using corvale::parsePlayerAddress;
using corvale::PlayerAddress;

// Qt Test finds the checks as private slots and matches each to its rows by name, so renaming one
// half of a pair without the other detaches the rows.
class TestPlayerAddress : public QObject {
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void ipAddresses_data();
    void ipAddresses();
    void ordering_data();
    void ordering();
    void tableOrder();
    void identity();
};

void TestPlayerAddress::parse_data()
{
    QTest::addColumn<QString>("text");
    // The text form of the parsed address; empty when the text is refused.
    QTest::addColumn<QString>("expected");

    QTest::newRow("bare ipv4 takes 11000") << "192.168.1.20"
                                           << "192.168.1.20:11000";
    QTest::newRow("ipv4 with port") << "192.168.1.20:80"
                                    << "192.168.1.20:80";
    QTest::newRow("port 0") << "10.0.0.1:0"
                            << "10.0.0.1:0";
    QTest::newRow("port 65535") << "10.0.0.1:65535"
                                << "10.0.0.1:65535";
    // Zeros in front are accepted in a port and lost in the text form, while an octet such as "01"
    // is refused further down.
    QTest::newRow("port with leading zeros") << "10.0.0.1:0080"
                                             << "10.0.0.1:80";
    QTest::newRow("zero octets") << "0.0.0.0:1"
                                 << "0.0.0.0:1";
    // The text form puts brackets around IPv6, because otherwise the colon before the port would
    // look like one more group separator.
    QTest::newRow("bare ipv6 takes 11000") << "fe80::1"
                                           << "[fe80::1]:11000";
    QTest::newRow("bracketed ipv6 with port") << "[fe80::1]:8080"
                                              << "[fe80::1]:8080";
    // A numeric zone is accepted inside brackets but not kept. The rows near the end show the
    // refused cases: a name, nothing after the percent sign, or no brackets.
    QTest::newRow("zone index dropped") << "[fe80::1%3]:8080"
                                        << "[fe80::1]:8080";
    // Without brackets 8080 can't be told from a group, so it becomes the last group and the port
    // falls back to 11000.
    QTest::newRow("bare ipv6 ending in a number is all address") << "fe80::1:8080"
                                                                 << "[fe80::1:8080]:11000";
    QTest::newRow("upper-case hex written lower") << "[FE80::A]:1"
                                                  << "[fe80::a]:1";
    QTest::newRow("leading zeros of groups dropped") << "0001:0db8::"
                                                     << "[1:db8::]:11000";
    QTest::newRow("unspecified") << "::"
                                 << "[::]:11000";
    QTest::newRow("loopback") << "[::1]:11000"
                              << "[::1]:11000";
    QTest::newRow("eight groups, longest zero run shortened") << "2001:db8:0:0:1:0:0:1"
                                                              << "[2001:db8::1:0:0:1]:11000";
    // Groups 2 to 3 and 6 to 7 are both zero. The first pair becomes the gap and the second is
    // written out as 0:0, which gives each address a single text form.
    QTest::newRow("equal zero runs: the first is shortened") << "1:0:0:2:3:0:0:4"
                                                             << "[1::2:3:0:0:4]:11000";
    QTest::newRow("one zero group stays") << "2001:db8:0:1:1:1:1:1"
                                          << "[2001:db8:0:1:1:1:1:1]:11000";
    QTest::newRow("ipv4-mapped keeps dotted form") << "::ffff:192.0.2.1"
                                                   << "[::ffff:192.0.2.1]:11000";
    // c000:201 holds the bytes c0, 00, 02 and 01, which are 192, 0, 2 and 1. The ffff group before
    // them makes the address IPv4-mapped, so it is written dotted however it was typed.
    QTest::newRow("ipv4-mapped written in hex") << "[::ffff:c000:201]:5"
                                                << "[::ffff:192.0.2.1]:5";
    // The prefix is not the mapped one, so the dotted tail is read but written back as the groups
    // c000 and 201.
    QTest::newRow("other embedded ipv4 written in hex") << "64:ff9b::192.0.2.1"
                                                        << "[64:ff9b::c000:201]:11000";
    // A dotted tail counts as two groups: 1.2 becomes 102 and 3.4 becomes 304, which with the six
    // before makes exactly eight.
    QTest::newRow("full eight groups with ipv4 tail") << "1:2:3:4:5:6:1.2.3.4"
                                                      << "[1:2:3:4:5:6:102:304]:11000";

    // From here down the rows are texts the parser must refuse outright, without trimming or
    // repairing them.
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("space before") << " 192.168.1.20"
                                  << "";
    QTest::newRow("space after") << "192.168.1.20 "
                                 << "";
    QTest::newRow("space before port") << "192.168.1.20: 80"
                                       << "";
    QTest::newRow("brackets without port") << "[fe80::1]"
                                           << "";
    QTest::newRow("brackets with empty port") << "[fe80::1]:"
                                              << "";
    QTest::newRow("host name with port") << "player.local:11000"
                                         << "";
    QTest::newRow("host name") << "localhost"
                               << "";
    // One above what 16 bits hold: a conversion that wrapped would turn this into port 0, which is
    // itself a valid port.
    QTest::newRow("port above 65535") << "192.168.1.20:65536"
                                      << "";
    QTest::newRow("empty port") << "192.168.1.20:"
                                << "";
    QTest::newRow("signed port") << "192.168.1.20:+80"
                                 << "";
    QTest::newRow("port with junk") << "[::1]:80x"
                                    << "";
    QTest::newRow("three octets") << "192.168.1"
                                  << "";
    QTest::newRow("five octets") << "1.2.3.4.5"
                                 << "";
    QTest::newRow("octet above 255") << "256.1.1.1"
                                     << "";
    // Some address readers take a leading zero as octal, so the same text could name different
    // hosts; refusing it leaves one reading.
    QTest::newRow("octet with leading zero") << "192.168.01.20"
                                             << "";
    QTest::newRow("empty octet") << "192..1.20"
                                 << "";
    // U+0661 is a decimal digit in Unicode, so a test such as QChar::isDigit would let it through;
    // only ASCII digits may count.
    QTest::newRow("non-ASCII digits") << QString::fromUtf8("\u0661.2.3.4") << "";
    QTest::newRow("ipv4 in brackets") << "[192.168.1.20]:80"
                                      << "";
    QTest::newRow("zone on bare ipv6") << "fe80::1%3"
                                       << "";
    QTest::newRow("zone by name") << "[fe80::1%eth0]:80"
                                  << "";
    QTest::newRow("empty zone") << "[fe80::1%]:80"
                                << "";
    // With two gaps there is no telling how many zero groups each stands for.
    QTest::newRow("two gaps") << "1::2::3"
                              << "";
    QTest::newRow("three colons") << "1:::2"
                                  << "";
    QTest::newRow("nine groups") << "1:2:3:4:5:6:7:8:9"
                                 << "";
    QTest::newRow("seven groups without gap") << "1:2:3:4:5:6:7"
                                              << "";
    // All eight groups are already given, so the gap would stand for none; it has to replace at
    // least one.
    QTest::newRow("gap with eight groups") << "1:2:3:4::5:6:7:8"
                                           << "";
    QTest::newRow("group of five digits") << "12345::"
                                          << "";
    QTest::newRow("ipv4 before the gap") << "1.2.3.4::"
                                         << "";
    // A dotted part fills the last two groups, so nothing may follow it, not even something that
    // looks like a port.
    QTest::newRow("ipv4 not at the end") << "::1.2.3.4:5"
                                         << "";
    QTest::newRow("trailing single colon") << "1:2:3:4:5:6:7:"
                                           << "";
    QTest::newRow("leading single colon") << ":1:2:3:4:5:6:7"
                                          << "";
}

void TestPlayerAddress::parse()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);

    const auto address = parsePlayerAddress(text);
    if (expected.isEmpty()) {
        // The message can be built even when the check passes, so the conditional keeps an empty
        // optional from being dereferenced.
        QVERIFY2(!address, qPrintable(address ? address->toString() : QString()));
        return;
    }
    // A failed QVERIFY returns from the function, so the dereferences below are reached only with
    // a value.
    QVERIFY(address);
    QCOMPARE(address->toString(), expected);

    // The text form reads back as the same address, and the host survives QHostAddress.
    QCOMPARE(parsePlayerAddress(address->toString()), address);
    QCOMPARE(PlayerAddress(address->host(), address->port()), *address);
    // An IPv4-mapped address must come out as IPv6 here; turning it into plain IPv4 would change
    // which player it names.
    QCOMPARE(address->host().protocol(),
             address->isIpv6() ? QAbstractSocket::IPv6Protocol : QAbstractSocket::IPv4Protocol);
}

void TestPlayerAddress::ipAddresses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected"); // empty: no address
    QTest::newRow("dotted") << "192.168.1.20"
                            << "192.168.1.20";
    QTest::newRow("ipv6") << "2001:db8::5"
                          << "2001:db8::5";
    // QHostAddress reads these as 0.0.0.1, 10.0.0.1 and 0x7f000001.
    QTest::newRow("one number") << "1"
                                << "";
    QTest::newRow("two parts") << "10.1"
                               << "";
    QTest::newRow("three parts") << "10.0.1"
                                 << "";
    QTest::newRow("hexadecimal") << "0x7f000001"
                                 << "";
    // Unlike parsePlayerAddress, this reader takes no port, brackets or zone, only the address
    // itself.
    QTest::newRow("with a port") << "192.168.1.20:11000"
                                 << "";
    QTest::newRow("scoped") << "fe80::1%eth0"
                            << "";
    QTest::newRow("bracketed") << "[2001:db8::5]"
                               << "";
    QTest::newRow("empty") << ""
                           << "";
}

// An address alone, as a sync status names a leader or a follower.
void TestPlayerAddress::ipAddresses()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const std::optional<QHostAddress> host = bluos::parseIpAddress(text);
    // A refusal is compared as an empty string, so one comparison serves both accepted and refused
    // rows.
    QCOMPARE(host ? host->toString() : QString(), expected);
}

void TestPlayerAddress::ordering_data()
{
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("higher");

    // The highest IPv4 address and port against the lowest IPv6 ones: the family is compared
    // before bytes or port.
    QTest::newRow("every ipv4 before every ipv6") << "255.255.255.255:65535"
                                                  << "[::]:0";
    QTest::newRow("ipv4 before the ipv6 that maps it") << "1.2.3.4:1"
                                                       << "[::ffff:1.2.3.4]:1";
    // As text "10" would sort before "9". The lower address also has the higher port, so the port
    // can't be what decides.
    QTest::newRow("bytes as numbers, not as text") << "9.0.0.0:1"
                                                   << "10.0.0.0:0";
    // The third byte, 0 against 1, settles it, although the last byte and the port both point the
    // other way.
    QTest::newRow("an earlier byte decides first") << "10.0.0.2:65535"
                                                   << "10.0.1.1:0";
    QTest::newRow("port after the address") << "10.0.0.1:80"
                                            << "10.0.0.1:11000";
    QTest::newRow("ipv6 bytes") << "[::ffff]:9"
                                << "[fe80::1]:0";
    QTest::newRow("ipv6 port") << "[::1]:1"
                               << "[::1]:2";
}

void TestPlayerAddress::ordering()
{
    QFETCH(QString, lower);
    QFETCH(QString, higher);
    const auto a = parsePlayerAddress(lower);
    const auto b = parsePlayerAddress(higher);
    QVERIFY(a && b);
    QVERIFY(*a < *b);
    // Checking both directions catches a comparison that holds either way round, which std::sort
    // and ordered containers can't work with.
    QVERIFY(!(*b < *a));
    QVERIFY(*a != *b);
}

void TestPlayerAddress::tableOrder()
{
    // Entries must be written exactly as toString writes them, port included, because the sorted
    // result is compared with this list as text.
    const QStringList ordered = {
        "9.9.9.9:11000", "10.0.0.1:80",          "10.0.0.1:11000", "10.0.0.2:1",      "192.168.1.20:11000",
        "[::1]:11000",   "[::ffff:10.0.0.1]:80", "[fe80::1]:1",    "[fe80::1]:11000", "[fe80::2]:1",
    };
    QList<PlayerAddress> addresses;
    for (const QString &text : ordered)
        addresses.append(*parsePlayerAddress(text));
    // A fixed seed repeats the same shuffle from run to run, so a failure can be reproduced.
    std::mt19937 random(7);
    std::shuffle(addresses.begin(), addresses.end(), random);
    std::sort(addresses.begin(), addresses.end());
    QStringList sorted;
    for (const PlayerAddress &address : addresses)
        sorted.append(address.toString());
    QCOMPARE(sorted, ordered);
}

void TestPlayerAddress::identity()
{
    const PlayerAddress v4 = *parsePlayerAddress(u"192.0.2.1:11000");
    const PlayerAddress mapped = *parsePlayerAddress(u"[::ffff:192.0.2.1]:11000");
    QVERIFY(v4 != mapped);
    // Built from a QHostAddress, the mapped form stays an IPv6 key.
    QCOMPARE(PlayerAddress(QHostAddress(QStringLiteral("::ffff:192.0.2.1")), 11000), mapped);

    // The last entry gets port 11000 by default and equals v4, so three entries leave two keys.
    QSet<PlayerAddress> keys = {v4, mapped, *parsePlayerAddress(u"192.0.2.1")};
    QCOMPARE(keys.size(), 2);
    // Equal addresses must hash alike under the same seed, or a QSet could hold both. The standard
    // set below relies on std::hash instead, so it is checked separately.
    QCOMPARE(qHash(v4, 5), qHash(*parsePlayerAddress(u"192.0.2.1"), 5));
    std::unordered_set<PlayerAddress> standardKeys = {v4, mapped, *parsePlayerAddress(u"192.0.2.1:11000")};
    QCOMPARE(standardKeys.size(), size_t(2));

    // Only the bytes count: a scope from the socket layer is dropped.
    QHostAddress scoped(QStringLiteral("fe80::1"));
    scoped.setScopeId(QStringLiteral("3"));
    QCOMPARE(PlayerAddress(scoped, 80), *parsePlayerAddress(u"[fe80::1]:80"));
    QCOMPARE(PlayerAddress(scoped, 80).host().scopeId(), QString());

    // The host alone: the port does not count, the family does.
    QVERIFY(v4.sameHost(*parsePlayerAddress(u"192.0.2.1:80")));
    // The last four bytes and the port are the same in both; only the family differs.
    QVERIFY(!v4.sameHost(mapped));
    QVERIFY(!v4.sameHost(*parsePlayerAddress(u"192.0.2.2:11000")));
    QVERIFY(PlayerAddress(scoped, 1).sameHost(*parsePlayerAddress(u"[fe80::1]:80")));

    QCOMPARE(PlayerAddress(QHostAddress(QHostAddress::Any), 1).toString(), QStringLiteral("[::]:1"));
    QCOMPARE(PlayerAddress(QHostAddress(), 1).toString(), QStringLiteral("0.0.0.0:1"));
    QCOMPARE(PlayerAddress().toString(), QStringLiteral("0.0.0.0:0"));
    QCOMPARE(v4.hostText(), QStringLiteral("192.0.2.1"));
    QCOMPARE(parsePlayerAddress(u"[fe80::1]:80")->hostText(), QStringLiteral("fe80::1"));
    // urlHost adds the brackets a URL needs around IPv6, and hostText leaves them off; for IPv4
    // the two give the same text.
    QCOMPARE(parsePlayerAddress(u"[fe80::1]:80")->urlHost(), QStringLiteral("[fe80::1]"));
    QCOMPARE(v4.urlHost(), QStringLiteral("192.0.2.1"));
}

// Runs the checks under a QCoreApplication, so no display is needed. The moc include below must
// stay, since the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestPlayerAddress)
#include "tst_player_address.moc"
