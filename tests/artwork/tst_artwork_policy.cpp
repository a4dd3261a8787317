// The host policy as the program runs it: which links may be fetched, which addresses count
// as local, and the allow-list of player addresses.
#include "corvale/artwork/host_policy.h"
#include "store/log_capture.h"

#include <QTest>

using namespace corvale;

// Checks the rules that decide where cover art may be fetched from and which bytes pass as a
// picture. Table-driven slots take their rows from the slot of the same name ending in _data, and
// Qt Test runs them once per row, so a fresh ArtHosts in the slot keeps one row's registration out
// of the next. Links are judged from their text, resolved addresses by their number, both against
// such an allow-list. The allow-list slots instead walk one ArtHosts through a fixed sequence of
// calls, where the outcome of a step depends on the uses left by the steps before it.
class TestArtworkPolicy : public QObject {
    Q_OBJECT

private slots:
    void linkPolicy_data();
    void linkPolicy();
    void hostIpAddressForms_data();
    void hostIpAddressForms();
    void resolvedAddresses_data();
    void resolvedAddresses();
    void allowListCountsUses();
    void allowListIsBounded();
    void allowListKeepsTheUsersPlayers();
    void imageSignatures_data();
    void imageSignatures();
};

void TestArtworkPolicy::linkPolicy_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("playerRegistered"); // 192.168.1.20 in the allow-list
    QTest::addColumn<bool>("allowed");

    // The prefix is 15 characters long, so this is 4081 letters, and prefix and path together make
    // exactly 4096, the longest link accepted. The last two rows use it at the limit and one
    // character beyond.
    const QString longPath = QString(4096 - QStringLiteral("http://8.8.8.8/").size(), u'a');
    QTest::newRow("public v4") << "http://8.8.8.8/a.jpg" << false << true;
    QTest::newRow("public v4 beside documentation") << "https://203.0.114.1/a.jpg" << false << true;
    QTest::newRow("public v6") << "http://[2001:4860::8888]/a.jpg" << false << true;
    // A name says nothing yet about the address behind it, so the link passes here;
    // resolvedAddresses covers the check made on the address itself.
    QTest::newRow("host name, judged when resolved") << "https://covers.example/a.jpg" << false << true;
    QTest::newRow("multicast counts as public") << "http://224.0.0.1/a.jpg" << false << true;
    QTest::newRow("loopback") << "http://127.0.0.1:8080/a.jpg" << false << false;
    QTest::newRow("loopback, other") << "http://127.44.0.1/a.jpg" << false << false;
    // The host is the loopback address written as one 32-bit number: 127 * 2^24 + 1 = 2130706433.
    // It has to be read as an address and refused, not let through as a host name.
    QTest::newRow("loopback as one number") << "http://2130706433/a.jpg" << false << false;
    QTest::newRow("loopback, short form") << "http://127.1/a.jpg" << false << false;
    QTest::newRow("unspecified v4") << "http://0.0.0.0/a.jpg" << false << false;
    QTest::newRow("loopback v6") << "http://[::1]/a.jpg" << false << false;
    QTest::newRow("unspecified v6") << "http://[::]/a.jpg" << false << false;
    QTest::newRow("private 10/8") << "http://10.1.2.3/a.jpg" << false << false;
    QTest::newRow("private 172.16/12 low") << "http://172.16.0.1/a.jpg" << false << false;
    QTest::newRow("private 172.16/12 high") << "http://172.31.255.254/a.jpg" << false << false;
    // A /12 block fixes the upper four bits of the second byte, so that byte runs from 16 to 31
    // inside it. 32 is the first value outside and counts as public.
    QTest::newRow("beside 172.16/12") << "http://172.32.0.1/a.jpg" << false << true;
    QTest::newRow("private 192.168/16") << "http://192.168.1.20:11000/Artwork" << false << false;
    QTest::newRow("link-local v4") << "http://169.254.1.1/a.jpg" << false << false;
    QTest::newRow("shared address space") << "http://100.64.0.1/a.jpg" << false << false;
    QTest::newRow("shared address space, top") << "http://100.127.255.255/a.jpg" << false << false;
    // A /10 block leaves six bits of the second byte free, here 64 to 127, so 128 is already
    // outside.
    QTest::newRow("beside shared address space") << "http://100.128.0.1/a.jpg" << false << true;
    QTest::newRow("broadcast") << "http://255.255.255.255/a.jpg" << false << false;
    QTest::newRow("documentation 192.0.2") << "http://192.0.2.7/a.jpg" << false << false;
    QTest::newRow("documentation 198.51.100") << "http://198.51.100.9/a.jpg" << false << false;
    QTest::newRow("documentation 203.0.113") << "http://203.0.113.1/a.jpg" << false << false;
    QTest::newRow("unique local v6") << "http://[fd00::1]/a.jpg" << false << false;
    QTest::newRow("unique local v6, fc") << "http://[fc12::1]/a.jpg" << false << false;
    QTest::newRow("link-local v6") << "http://[fe80::1]/a.jpg" << false << false;
    QTest::newRow("mapped loopback") << "http://[::ffff:127.0.0.1]/a.jpg" << false << false;
    QTest::newRow("mapped private") << "http://[::ffff:192.168.1.20]/a.jpg" << false << false;
    // A mapped IPv6 address is judged by the IPv4 address inside it. Refusing the mapped form as a
    // whole would satisfy the two rows above but fail this one.
    QTest::newRow("mapped public") << "http://[::ffff:8.8.8.8]/a.jpg" << false << true;
    QTest::newRow("registered player") << "http://192.168.1.20:11000/Artwork?x=1" << true << true;
    // Registration goes by address alone: the port differs from the row above and the link still
    // passes.
    QTest::newRow("registered player, any port") << "http://192.168.1.20:80/a.png" << true << true;
    QTest::newRow("registered player as mapped v6") << "http://[::ffff:192.168.1.20]:11000/a.png" << true << true;
    QTest::newRow("another private host") << "http://192.168.1.21:11000/a.png" << true << false;
    // Registration lifts only the rule on local addresses; the scheme is still checked.
    QTest::newRow("registered player, other scheme") << "ftp://192.168.1.20/a.png" << true << false;
    QTest::newRow("ftp, public") << "ftp://8.8.8.8/a.jpg" << false << false;
    QTest::newRow("file") << "file:///etc/passwd" << false << false;
    QTest::newRow("data") << "data:image/png;base64,iVBORw0KGgo=" << false << false;
    QTest::newRow("relative") << "/Artwork?x=1" << false << false;
    QTest::newRow("no host") << "http:///a.jpg" << false << false;
    QTest::newRow("not a URL") << "http://exa mple.com/a.jpg" << false << false;
    QTest::newRow("4096 bytes") << QStringLiteral("http://8.8.8.8/") + longPath << false << true;
    QTest::newRow("4097 bytes") << QStringLiteral("http://8.8.8.8/") + longPath + u'b' << false << false;
}

void TestArtworkPolicy::linkPolicy()
{
    QFETCH(QString, link);
    QFETCH(bool, playerRegistered);
    QFETCH(bool, allowed);
    ArtHosts hosts;
    // The same private host is refused in one row and allowed in others, and this registration is
    // what makes the difference.
    if (playerRegistered)
        QVERIFY(hosts.allow(QHostAddress(QStringLiteral("192.168.1.20"))));
    QCOMPARE(artLinkAllowed(hosts, link), allowed);
}

void TestArtworkPolicy::hostIpAddressForms_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("address"); // empty: a host name

    QTest::newRow("v4") << "192.168.1.20"
                        << "192.168.1.20";
    QTest::newRow("bracketed v6") << "[fd00::1]"
                                  << "fd00::1";
    QTest::newRow("doubled brackets") << "[[fd00::1]]"
                                      << "fd00::1";
    QTest::newRow("mapped becomes v4") << "[::ffff:192.168.1.20]"
                                       << "192.168.1.20";
    QTest::newRow("name") << "covers.example"
                          << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestArtworkPolicy::hostIpAddressForms()
{
    QFETCH(QString, host);
    QFETCH(QString, address);
    const auto ip = hostIpAddress(host);
    // Where no address is expected, hostIpAddress must return nothing at all rather than a null
    // address; the empty host is held to the same rule as a name.
    if (address.isEmpty()) {
        QVERIFY(!ip);
    } else {
        // QVERIFY leaves the function when it fails, so the dereferences below are reached only
        // with a value present.
        QVERIFY(ip);
        QCOMPARE(*ip, QHostAddress(address));
        // For the mapped row this demands a real IPv4 address; an IPv6 one naming the same host
        // would not do.
        QCOMPARE(ip->protocol(), QHostAddress(address).protocol());
    }
}

void TestArtworkPolicy::resolvedAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("public") << "93.184.216.34" << true;
    QTest::newRow("private") << "10.0.0.5" << false;
    QTest::newRow("loopback") << "127.0.0.1" << false;
    QTest::newRow("mapped private") << "::ffff:10.0.0.5" << false;
    QTest::newRow("registered player") << "192.168.1.20" << true;
    QTest::newRow("registered player, mapped") << "::ffff:192.168.1.20" << true;
}

void TestArtworkPolicy::resolvedAddresses()
{
    QFETCH(QString, address);
    QFETCH(bool, allowed);
    ArtHosts hosts;
    // Every row runs with this one player registered, so the two player rows pass although the
    // address is private, while the other private address stays refused.
    hosts.allow(QHostAddress(QStringLiteral("192.168.1.20")));
    QCOMPARE(resolvedAddressAllowed(hosts, QHostAddress(address)), allowed);
}

void TestArtworkPolicy::allowListCountsUses()
{
    ArtHosts hosts;
    const QHostAddress player(QStringLiteral("192.168.1.20"));
    const QHostAddress mapped(QStringLiteral("::ffff:192.168.1.20"));
    const QHostAddress other(QStringLiteral("192.168.1.30"));
    QVERIFY(hosts.allow(player));
    QVERIFY(hosts.allow(mapped)); // the same host: a second use
    QVERIFY(hosts.allow(other));
    // The player has two uses here, one from each form of its address; this leaves one.
    hosts.release(player);
    QVERIFY(hosts.contains(mapped)); // one holder is left, under either form
    QVERIFY(hosts.contains(player));
    // The count goes from one to zero, whichever form the release names, and the address leaves
    // the list.
    hosts.release(mapped);
    QVERIFY(!hosts.contains(player));
    hosts.release(player); // unknown: left alone
    QVERIFY(!hosts.contains(player));
    // The surplus release above must not have taken a use from another address.
    QVERIFY(hosts.contains(other));
}

void TestArtworkPolicy::allowListIsBounded()
{
    LogCapture log;
    ArtHosts hosts;
    // The base number is the start of the 10/8 block and i fills the last byte, 0 to 255 for a
    // limit of 256. The addresses all differ, so the loop fills the list exactly.
    for (int i = 0; i < artHostLimit; ++i)
        QVERIFY(hosts.allow(QHostAddress(quint32(0x0a000000u + quint32(i)))));
    // The loop added this address at i = 7. A full list refuses only new addresses, so this
    // succeeds and gives it a second use.
    QVERIFY(hosts.allow(QHostAddress(QStringLiteral("10.0.0.7")))); // already there: another use
    const QHostAddress extra(QStringLiteral("10.9.9.9"));
    QVERIFY(!hosts.allow(extra));
    QVERIFY(!hosts.contains(extra));
    // Each of the 256 is still there, and one let go makes room.
    for (int i = 0; i < artHostLimit; ++i)
        QVERIFY(hosts.contains(QHostAddress(quint32(0x0a000000u + quint32(i)))));
    // This address has a single use, from i = 9, so one release frees its place. The one ending in
    // 7 would need two.
    hosts.release(QHostAddress(QStringLiteral("10.0.0.9")));
    QVERIFY(hosts.allow(extra));
    const QString lines = log.finish();
    // The limit is written out in the expected text, so a change to artHostLimit has to be made
    // here too, and in the count that closes the next test.
    QVERIFY2(lines.contains(QStringLiteral("not allowing art from another address: already allowing 256")),
             qPrintable(lines));
    QVERIFY(lines.contains(QStringLiteral("10.9.9.9")));
}

// A crowd fills the list with addresses of players that only announced themselves: the players
// the user typed in or chose still serve covers, beyond the crowd's share and without taking
// from it; one of the crowd the user chose leaves its place to the crowd.
void TestArtworkPolicy::allowListKeepsTheUsersPlayers()
{
    LogCapture log;
    ArtHosts hosts;
    // Indexes below 256 change only the last byte. The other addresses in this test have different
    // middle bytes, so none of them can coincide with one of the crowd.
    auto crowd = [](int i) { return QHostAddress(quint32(0x0a000000u + quint32(i))); };
    for (int i = 0; i < artHostLimit; ++i)
        QVERIFY(hosts.allow(crowd(i)));
    const QHostAddress typed(QStringLiteral("10.9.9.9"));
    const QHostAddress alsoTyped(QStringLiteral("::ffff:10.9.9.10"));
    // The refused allow still records a use, and keep relies on that: it lifts an address that is
    // in use past the share, but does nothing for one that was never passed to allow. The order of
    // the two calls therefore matters.
    for (const QHostAddress &mine : {typed, alsoTyped}) {
        QVERIFY(!hosts.allow(mine));
        QVERIFY(!hosts.contains(mine));
        hosts.keep(mine);
        QVERIFY(hosts.contains(mine));
    }
    // Kept in mapped form and found in plain IPv4 form: keep treats the two as one host, just as
    // allow does.
    QVERIFY(hosts.contains(QHostAddress(QStringLiteral("10.9.9.10"))));
    hosts.keep(QHostAddress(QStringLiteral("10.7.7.7"))); // registered by no player: nothing to keep
    QVERIFY(!hosts.contains(QHostAddress(QStringLiteral("10.7.7.7"))));

    // The crowd's share is full still.
    const QHostAddress newcomer(QStringLiteral("10.8.0.1"));
    const QHostAddress later(QStringLiteral("10.8.0.2"));
    QVERIFY(!hosts.allow(newcomer));
    // The user chooses one of the crowd: its place in the share goes to the next of the crowd.
    hosts.keep(crowd(5));
    QVERIFY(hosts.contains(crowd(5)));
    QVERIFY(hosts.allow(newcomer)); // a further use of a refused address is judged again
    // newcomer took the one place that came free, so the share is back at 256. This refusal is the
    // first use of later.
    QVERIFY(!hosts.allow(later));
    // The user's players leaving frees nothing of the crowd's share.
    hosts.release(typed);
    QVERIFY(!hosts.contains(typed));
    // Its place in the share has already gone to newcomer, so its leaving must not free a second
    // one.
    hosts.release(crowd(5));
    QVERIFY(!hosts.contains(crowd(5)));
    QVERIFY(!hosts.allow(later));
    // One of the crowd leaving does; a refused address goes with its last use, as others do.
    hosts.release(crowd(7));
    QVERIFY(hosts.allow(later));
    // later has three uses by now, two from refused calls and one from the accepted call, and
    // three releases match them. Its place is then free again, which is why the allow after them
    // succeeds.
    hosts.release(later);
    hosts.release(later);
    hosts.release(later);
    QVERIFY(!hosts.contains(later));
    QVERIFY(hosts.allow(later));
    const QString lines = log.finish();
    // The five refusals are typed, alsoTyped, newcomer once and later twice. A repeated refusal of
    // the same address logs again, and accepted calls add no such line.
    QCOMPARE(lines.count(QStringLiteral("not allowing art from another address: already allowing 256")), 5);
}

void TestArtworkPolicy::imageSignatures_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("image");
    QTest::newRow("png") << QByteArray("\x89PNG\r\n\x1a\n", 8) << true;
    QTest::newRow("jpeg, three bytes") << QByteArray("\xff\xd8\xff", 3) << true;
    // The length is passed because there are zero bytes inside the data; without it QByteArray
    // would stop at the first one and hold only five bytes.
    QTest::newRow("webp") << QByteArray("RIFF\x10\0\0\0WEBPVP8 ", 16) << true;
    // A RIFF file names its kind in bytes 8 to 11, so it takes 12 bytes to recognise WebP. With 11
    // the answer must be no, without reading past the end.
    QTest::newRow("riff and seven bytes") << QByteArray("RIFF1234567", 11) << false;
    // The container is the same but the kind differs, so the RIFF mark alone must not be enough.
    QTest::newRow("riff, not webp") << QByteArray("RIFF\x10\0\0\0WAVEfmt ", 16) << false;
    // A genuine picture format, yet not one of those accepted.
    QTest::newRow("gif") << QByteArray("GIF89a") << false;
    QTest::newRow("html") << QByteArray("<html></html>") << false;
    QTest::newRow("png cut short") << QByteArray("\x89PN", 3) << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestArtworkPolicy::imageSignatures()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, image);
    QCOMPARE(looksLikeImage(bytes), image);
}

// Nothing here needs a window or a screen, so the test runs with a core application only.
QTEST_GUILESS_MAIN(TestArtworkPolicy)
#include "tst_artwork_policy.moc"
