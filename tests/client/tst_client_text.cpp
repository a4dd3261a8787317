// The client's pure rules: addresses, URLs, encodings, time zone, summaries, redirects, error texts.
#include "bluos/client/player_client.h"

#include <QTest>

using namespace bluos;

// Lets a ClientError travel in a QVariant, which the test table's error column and its QFETCH
// need. The macro specializes a Qt template in the global namespace, so it stands outside any
// namespace and names the type in full.
Q_DECLARE_METATYPE(bluos::ClientError)

namespace {
// Builds an address without going through parsePlayerAddress, so the other tests don't depend on
// the parser. The literal isn't checked here: text that is no IP address would give a null
// QHostAddress. The default port explains the 11000 in expected texts below.
PlayerAddress at(const char *ip, quint16 port = 11000)
{
    return PlayerAddress{QHostAddress(QString::fromLatin1(ip)), port};
}
} // namespace

// QTest calls the private slots by name. Where a slot has a partner ending in _data, the partner
// runs first to fill a table, and the slot then runs once per row, reading the columns through
// QFETCH by the same name and type. Slots without a partner run once. No state is kept in members,
// so the tests can run alone or in any order.
class ClientText : public QObject {
    Q_OBJECT

private slots:
    // Covers which texts count as a player address. A missing port becomes 11000, and the expected
    // text is the parsed address written out again, so it also fixes the form that toString gives,
    // with brackets around IPv6.
    void addresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown"); // empty: refused
        QTest::newRow("IPv4 alone") << "192.0.2.6"
                                    << "192.0.2.6:11000";
        QTest::newRow("IPv4 with port") << "192.0.2.5:11001"
                                        << "192.0.2.5:11001";
        QTest::newRow("IPv6 alone") << "2001:db8::6"
                                    << "[2001:db8::6]:11000";
        QTest::newRow("IPv6 with port") << "[2001:db8::6]:11001"
                                        << "[2001:db8::6]:11001";
        // Only literal IP addresses are accepted; a host name is refused even with a valid port.
        QTest::newRow("host name") << "player.local:11000"
                                   << "";
        QTest::newRow("trailing space") << "192.0.2.6 "
                                        << "";
        // Ports end at 65535. Forced into a quint16, 70000 would wrap to 4464, so it must be
        // refused and not narrowed.
        QTest::newRow("port too large") << "192.0.2.6:70000"
                                        << "";
        QTest::newRow("leading zero") << "192.0.2.06"
                                      << "";
        // Four parts are required. Parsers in the style of inet_aton would read this as 192.0.0.2.
        QTest::newRow("short IPv4") << "192.0.2"
                                    << "";
        // A last group of 11001 has five digits where an IPv6 group holds at most four, so the
        // text isn't a plain IPv6 address, and without brackets no port is split off.
        QTest::newRow("IPv6 with port, no brackets") << "2001:db8::6:11001"
                                                     << "";
        // The zone after the percent sign is accepted but lost, so the printed address has no
        // scope.
        QTest::newRow("numeric zone dropped") << "[fe80::1%3]:80"
                                              << "[fe80::1]:80";
        QTest::newRow("empty") << ""
                               << "";
    }
    void addresses()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        const auto parsed = parsePlayerAddress(text);
        // A failed QCOMPARE returns from the slot, so a row that wrongly parses stops here and is
        // never compared with an empty text.
        QCOMPARE(parsed.has_value(), !shown.isEmpty());
        if (parsed)
            QCOMPARE(parsed->toString(), shown);
    }

    // The base URL writes the port out, brackets IPv6 and ends without a slash; absoluteLink is
    // tested below with a base of this same form.
    void baseUrls()
    {
        QCOMPARE(baseUrlOf(at("2001:db8::7")), QStringLiteral("http://[2001:db8::7]:11000"));
        QCOMPARE(baseUrlOf(at("192.0.2.7")), QStringLiteral("http://192.0.2.7:11000"));
    }

    // Covers resolving a path or URL received from a player. A row fills either url, for a link
    // that is accepted, or target, for the address quoted in the refusal.
    void playerUrls_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("url"); // empty: refused
        QTest::addColumn<QString>("target"); // NotOnPlayer target
        QTest::newRow("absolute path") << "/Status"
                                       << "http://192.0.2.5:11000/Status"
                                       << "";
        QTest::newRow("path with query") << "/ui/Browse?key=a%20b"
                                         << "http://192.0.2.5:11000/ui/Browse?key=a%20b"
                                         << "";
        QTest::newRow("relative path") << "Artwork"
                                       << "http://192.0.2.5:11000/Artwork"
                                       << "";
        // An absolute URL keeps its own port: without one it stays on the scheme's default and
        // doesn't take over the 11000 of the base. Only the host has to match the player.
        QTest::newRow("same host, port 80") << "http://192.0.2.5/services"
                                            << "http://192.0.2.5/services"
                                            << "";
        QTest::newRow("same host, https") << "https://192.0.2.5/x"
                                          << "https://192.0.2.5/x"
                                          << "";
        // The target lacks the query, so values such as k=secret don't end up in the error text.
        QTest::newRow("another host") << "http://198.51.100.1:11000/Status?k=secret"
                                      << ""
                                      << "http://198.51.100.1:11000/Status";
        QTest::newRow("no host") << "file:///etc/passwd"
                                 << ""
                                 << "file:///etc/passwd";
        // The right host isn't enough: the scheme must be http or https as well.
        QTest::newRow("same host, ftp") << "ftp://192.0.2.5/x"
                                        << ""
                                        << "ftp://192.0.2.5/x";
        QTest::newRow("javascript") << "javascript:alert(1)"
                                    << ""
                                    << "javascript:alert(1)";
    }
    void playerUrls()
    {
        QFETCH(QString, path);
        QFETCH(QString, url);
        QFETCH(QString, target);
        const PlayerAddress player = at("192.0.2.5");
        const auto result = playerUrl(player, baseUrlOf(player), path);
        QCOMPARE(result.ok(), !url.isEmpty());
        // FullyEncoded keeps %20 as it was sent. The default form of toString would show it as a
        // space, and the row with a query would fail.
        if (result)
            QCOMPARE(result.value().toString(QUrl::FullyEncoded), url);
        else
            QCOMPARE(result.error().text(),
                     QStringLiteral("192.0.2.5:11000 asked for %1, which is not on that player").arg(target));
    }

    // Unlike playerUrl, pageUrl takes a rooted path to the web server on the default port: the
    // address carries 11000, yet no port appears in the result. Links with another scheme or host
    // are refused here too.
    void pageUrls()
    {
        QCOMPARE(pageUrl(at("192.0.2.5"), QStringLiteral("/services?noheader=1")).value().toString(),
                 QStringLiteral("http://192.0.2.5/services?noheader=1"));
        QCOMPARE(pageUrl(at("2001:db8::5"), QStringLiteral("/sharecfg?noheader=1")).value().toString(),
                 QStringLiteral("http://[2001:db8::5]/sharecfg?noheader=1"));
        QVERIFY(!pageUrl(at("192.0.2.5"), QStringLiteral("javascript:void(0)")).ok());
        QVERIFY(!pageUrl(at("192.0.2.5"), QStringLiteral("http://192.0.2.6/x")).ok());
    }

    // absoluteLink works on text and makes no host check, so links to another server pass
    // unchanged. Other links are joined to the base with exactly one slash, whether or not they
    // start with one.
    void absoluteLinks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("result");
        QTest::newRow("relative") << "cover.jpg"
                                  << "http://192.0.2.5:11000/cover.jpg";
        QTest::newRow("rooted") << "/Artwork?x=1"
                                << "http://192.0.2.5:11000/Artwork?x=1";
        QTest::newRow("http") << "http://cdn.example/a.png"
                              << "http://cdn.example/a.png";
        QTest::newRow("https") << "https://cdn.example/a.png"
                               << "https://cdn.example/a.png";
        // The scheme test is case-sensitive, so this link is treated as a path and joined to the
        // base whole.
        QTest::newRow("upper-case scheme is relative") << "HTTP://x/a.png"
                                                       << "http://192.0.2.5:11000/HTTP://x/a.png";
        QTest::newRow("empty") << ""
                               << "http://192.0.2.5:11000/";
    }
    void absoluteLinks()
    {
        QFETCH(QString, link);
        QFETCH(QString, result);
        QCOMPARE(absoluteLink(QStringLiteral("http://192.0.2.5:11000"), link), result);
    }

    // Compares two encoders over the UTF-8 bytes of one text. They differ in three places: a space
    // is %20 or a plus, the tilde is kept or becomes %7E, and the star becomes %2A or is kept.
    // Swapping them would change what is sent for such values.
    void encodings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("percent");
        QTest::addColumn<QByteArray>("query");
        QTest::newRow("space and ampersand") << "a b&c" << QByteArray("a%20b%26c") << QByteArray("a+b%26c");
        QTest::newRow("accent") << "\u00e9" << QByteArray("%C3%A9") << QByteArray("%C3%A9");
        QTest::newRow("unreserved") << "Az09-._~" << QByteArray("Az09-._~") << QByteArray("Az09-._%7E");
        QTest::newRow("url") << "http://x/y?a=1" << QByteArray("http%3A%2F%2Fx%2Fy%3Fa%3D1")
                             << QByteArray("http%3A%2F%2Fx%2Fy%3Fa%3D1");
        QTest::newRow("plus and star") << "+*" << QByteArray("%2B%2A") << QByteArray("%2B*");
    }
    void encodings()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, percent);
        QFETCH(QByteArray, query);
        QCOMPARE(percentEncode(text), percent);
        QCOMPARE(formQueryEncode(text), query);
    }

    // New pairs go after the query already present and use the form encoding, hence a+b and not
    // a%20b. With no pairs the URL stays as it was, without a trailing question mark.
    void queryAppending()
    {
        const QUrl base(QStringLiteral("http://192.0.2.5:11000/ui/Browse?key=1"));
        QCOMPARE(withQuery(base, {{QStringLiteral("a b"), QStringLiteral("c&d")}}).toString(QUrl::FullyEncoded),
                 QStringLiteral("http://192.0.2.5:11000/ui/Browse?key=1&a+b=c%26d"));
        QCOMPARE(withQuery(QUrl(QStringLiteral("http://h/x")), {}).toString(), QStringLiteral("http://h/x"));
    }

    // Traces one form through formEncode with a field for each rule on what is sent and what is
    // left out.
    void forms()
    {
        WebForm form;
        // Set as z then a, yet expected as a then z: hidden values are written in name order,
        // ahead of the visible ones.
        form.hidden = {{QStringLiteral("z"), QStringLiteral("1")}, {QStringLiteral("a"), QStringLiteral("x y")}};
        form.fields = {
            FormField{QStringLiteral("box"),
                      std::nullopt,
                      FormField::Kind::Checkbox,
                      QStringLiteral("yes"),
                      {},
                      {},
                      {},
                      false},
            FormField{QStringLiteral("off"),
                      std::nullopt,
                      FormField::Kind::Checkbox,
                      QStringLiteral("yes"),
                      {},
                      {},
                      {},
                      false},
            FormField{QStringLiteral("pick"),
                      std::nullopt,
                      FormField::Kind::Choice,
                      {},
                      {FormOption{QString(), {}}, FormOption{QStringLiteral("b"), {}}},
                      {},
                      {},
                      false},
            FormField{QStringLiteral("pick2"),
                      std::nullopt,
                      FormField::Kind::Choice,
                      {},
                      {FormOption{QStringLiteral("a"), {}}},
                      {},
                      {},
                      false},
            FormField{QStringLiteral("text"), std::nullopt, FormField::Kind::Text, {}, {}, {}, {}, false},
        };
        // The map sorts by name, which gives the order of the visible part. For box, any "on"
        // sends the field's own value, yes; an empty value drops off. An empty pick is sent since
        // one of its options is empty, while pick2 has no such option and is dropped. Empty text
        // is still sent, and stray goes out although the form has no field for it.
        const std::map<QString, QString> values{
            {QStringLiteral("box"), QStringLiteral("on")}, {QStringLiteral("off"), QString()},
            {QStringLiteral("pick"), QString()},           {QStringLiteral("pick2"), QString()},
            {QStringLiteral("text"), QString()},           {QStringLiteral("stray"), QStringLiteral("\u00e9")}};
        // The button comes last, after hidden and visible values. Spaces become %20 here, not the
        // plus used by formQueryEncode.
        QCOMPARE(formEncode(form, values, {QStringLiteral("go"), QStringLiteral("Save now")}),
                 QStringLiteral("a=x%20y&z=1&box=yes&pick=&stray=%C3%A9&text=&go=Save%20now"));
        // An empty button name adds nothing, not even a lone equals sign.
        QCOMPARE(formEncode(WebForm{}, {}, {}), QString());
    }

    // The predicate returns true for pairs to keep. The name must match exactly, up to the equals
    // sign or the end of the text, so a mere prefix test would wrongly drop listContinuation2.
    void listContinuation_data()
    {
        QTest::addColumn<QString>("pair");
        QTest::addColumn<bool>("kept");
        QTest::newRow("the piece") << "listContinuation=abc" << false;
        QTest::newRow("bare name") << "listContinuation" << false;
        QTest::newRow("other case") << "listcontinuation=abc" << true;
        QTest::newRow("longer name") << "listContinuation2=x" << true;
    }
    void listContinuation()
    {
        QFETCH(QString, pair);
        QFETCH(bool, kept);
        QCOMPARE(notListContinuation(pair), kept);
    }

    // TZ is tried first, then the system's answer, then UTC. A name is used if it is UTC or has
    // the region form with a slash; anything else falls through to the next source.
    void timeZones_data()
    {
        QTest::addColumn<QString>("tz"); // "-" for unset
        QTest::addColumn<QString>("system"); // "-" for no answer
        QTest::addColumn<QString>("zone");
        QTest::newRow("TZ with colon") << ":Europe/Paris"
                                       << "America/New_York"
                                       << "Europe/Paris";
        // Everything up to and including zoneinfo/ is cut off, leaving the region name.
        QTest::newRow("TZ as a zoneinfo path") << "/usr/share/zoneinfo/Europe/Berlin"
                                               << "-"
                                               << "Europe/Berlin";
        QTest::newRow("TZ not a region name") << "CET"
                                              << "America/New_York"
                                              << "America/New_York";
        QTest::newRow("TZ UTC") << "UTC"
                                << "Asia/Tokyo"
                                << "UTC";
        QTest::newRow("TZ Etc offset") << "Etc/GMT+5"
                                       << "-"
                                       << "Etc/GMT+5";
        // A space inside makes the name unusable; it isn't repaired to Europe/Paris.
        QTest::newRow("TZ with a space inside") << "Europe/ Paris"
                                                << "-"
                                                << "UTC";
        QTest::newRow("system refused") << "-"
                                        << "EST5EDT"
                                        << "UTC";
        QTest::newRow("no answer anywhere") << "-"
                                            << "-"
                                            << "UTC";
        QTest::newRow("TZ empty") << ""
                                  << "Europe/Oslo"
                                  << "Europe/Oslo";
        // Cutting zoneinfo/ leaves /x. It contains a slash but starts with one, so it is refused;
        // the check has to come after the cleaning.
        QTest::newRow("leading slash after cleaning") << "zoneinfo//x"
                                                      << "-"
                                                      << "UTC";
    }
    void timeZones()
    {
        QFETCH(QString, tz);
        QFETCH(QString, system);
        QFETCH(QString, zone);
        // A text column can't hold an absent value, so a dash stands for nullopt. The empty string
        // stays a value of its own, for TZ set but empty.
        const auto given = [](const QString &t) {
            return t == QLatin1String("-") ? std::nullopt : std::optional<QString>(t);
        };
        QCOMPARE(localTimeZone(given(tz), given(system)), zone);
    }

    // The limit is 240 bytes of UTF-8 after trimming, not 240 characters. Text of exactly 240
    // bytes is returned whole, with no ellipsis.
    void clipping()
    {
        QCOMPARE(clipText(QStringLiteral("  short  ")), QStringLiteral("short"));
        const QString exact(240, QLatin1Char('a'));
        QCOMPARE(clipText(exact), exact);
        // 239 letters plus two letters of two bytes make 243 bytes. The result holds 239 bytes of
        // text, and the ellipsis is added on top, outside the limit.
        const QString longer = QString(239, QLatin1Char('a')) + QStringLiteral("\u00e9\u00e9");
        // The two-byte letter straddling byte 240 is cut off whole.
        QCOMPARE(clipText(longer), QString(239, QLatin1Char('a')) + QChar(0x2026));
    }

    // A summary is worth showing only if it says more than the status does. A body that merely
    // repeats the code, the reason or both gives an empty text, even when wrapped in markup.
    void summaries_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("summary");
        QTest::newRow("status line only") << 404 << QByteArray("404 Not Found") << "";
        QTest::newRow("markup with only the code") << 404 << QByteArray("<h1>404</h1>") << "";
        QTest::newRow("reason only") << 500 << QByteArray("Internal Server Error") << "";
        QTest::newRow("a paragraph") << 500 << QByteArray("<html><body><p>Disk full</p></body></html>") << "Disk full";
        // Tags are removed and entities decoded, named and numeric alike: &#x41; is the letter A.
        QTest::newRow("entities") << 400 << QByteArray("<p>a &amp; b &#x41;</p>") << "a & b A";
        QTest::newRow("white space") << 400 << QByteArray("  bad\n\tvalue ") << "bad value";
        // A byte that isn't UTF-8 becomes one replacement character and the rest survives. In the
        // source, the space after \xff also ends the escape; a b directly behind it would be read
        // as another hex digit.
        QTest::newRow("invalid UTF-8") << 400 << QByteArray("bad \xff byte") << "bad \ufffd byte";
        QTest::newRow("empty") << 503 << QByteArray() << "";
    }
    void summaries()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, summary);
        QCOMPARE(replySummary(status, body), summary);
    }

    // Here visited is the number of URLs already requested, all on one host. Five are still
    // accepted and the sixth is refused. Port and scheme may change between hops, but the host may
    // not.
    void redirectRule_data()
    {
        QTest::addColumn<int>("visited");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("same host") << 1 << "http://192.0.2.5:11000/b"
                                   << "";
        QTest::newRow("same host, other port and scheme") << 1 << "https://192.0.2.5:443/b"
                                                          << "";
        QTest::newRow("fifth") << 5 << "http://192.0.2.5:11000/b"
                               << "";
        QTest::newRow("sixth") << 6 << "http://192.0.2.5:11000/b"
                               << "too many redirects";
        QTest::newRow("another host") << 1 << "http://192.0.2.6/b"
                                      << "refusing a redirect off the player, to 192.0.2.6";
        QTest::newRow("nowhere") << 1 << "mailto:x"
                                 << "refusing a redirect off the player, to nowhere";
        // Without history there is no host to compare with, so the expected host is empty: a URL
        // without a host matches it, and the next row's URL with a host doesn't.
        QTest::newRow("no history, no host") << 0 << "/b"
                                             << "";
        QTest::newRow("no history, a host") << 0 << "http://192.0.2.5/b"
                                            << "refusing a redirect off the player, to 192.0.2.5";
    }
    void redirectRule()
    {
        QFETCH(int, visited);
        QFETCH(QString, next);
        QFETCH(QString, refusal);
        QList<QUrl> urls;
        for (int i = 0; i < visited; ++i)
            urls.append(QUrl(QStringLiteral("http://192.0.2.5:11000/a%1").arg(i)));
        // No refusal comes back as nullopt, which value_or turns into the empty text that the
        // table uses for an allowed redirect.
        QCOMPARE(redirectRefusal(urls, QUrl(next)).value_or(QString()), refusal);
    }

    // Fixes the wording users see. Request failures name host, port and path but leave out the
    // query, so ?etag=1 is missing from the first text.
    void errorTexts_data()
    {
        QTest::addColumn<ClientError>("error");
        QTest::addColumn<QString>("text");
        RequestFailure refused;
        refused.cause = RequestFailure::Cause::Connect;
        refused.url = QUrl(QStringLiteral("http://[2001:db8::5]:11000/Status?etag=1"));
        refused.detail = QStringLiteral("connection refused");
        RequestFailure offline;
        offline.cause = RequestFailure::Cause::ConnectTimeout;
        offline.url = QUrl(QStringLiteral("http://192.0.2.5:11000/Playlist"));
        RequestFailure slow;
        slow.cause = RequestFailure::Cause::ReplyTimeout;
        slow.url = QUrl(QStringLiteral("http://192.0.2.5/services"));
        // With neither URL nor cause set, the text falls back to the player's address and gives
        // the detail without a prefix such as "could not connect".
        RequestFailure noUrl;
        noUrl.detail = QStringLiteral("the connection failed");
        RequestFailure https;
        https.cause = RequestFailure::Cause::Status;
        https.status = 404;
        https.url = QUrl(QStringLiteral("https://192.0.2.5/x"));
        const PlayerAddress player = at("192.0.2.5");
        QTest::newRow("refused, IPv6") << ClientError::requestFailed(
            refused,
            at("2001:db8::5")) << "request to [2001:db8::5]:11000/Status failed: could not connect: connection refused";
        QTest::newRow("connect time-out") << ClientError::requestFailed(offline, player)
                                          << "request to 192.0.2.5:11000/Playlist failed: could not connect: timed out";
        // The URL has no port, so the text shows the scheme's default, 80 here and 443 for https
        // below, and not the 11000 of the player passed along.
        QTest::newRow("reply time-out, default port")
            << ClientError::requestFailed(slow, player)
            << "request to 192.0.2.5:80/services failed: timed out waiting for a reply";
        QTest::newRow("no URL") << ClientError::requestFailed(noUrl, player)
                                << "request to 192.0.2.5:11000 failed: the connection failed";
        QTest::newRow("https default port") << ClientError::requestFailed(https, player)
                                            << "request to 192.0.2.5:443/x failed: it answered 404 Not Found";
        QTest::newRow("too large") << ClientError::replyTooLarge(4194304, player)
                                   << "192.0.2.5:11000 sent more than 4194304 bytes in reply to one request";
        // The received snippet is the first argument but comes last in the text, after the reason
        // and a dash.
        QTest::newRow("bad XML") << ClientError::badXml(QStringLiteral("<status/>"),
                                                        QStringLiteral("missing field `@etag`"), player)
                                 << "192.0.2.5:11000 sent a reply whose XML this client could not read: missing field "
                                    "`@etag` \u2014 <status/>";
        // The detail EADDRINUSE is not part of the text, unlike the details of the LSDP and screen
        // errors below.
        QTest::newRow("io") << ClientError::io(QStringLiteral("EADDRINUSE")) << "network I/O failed";
        QTest::newRow("lsdp") << ClientError::malformedLsdp(QStringLiteral("short header"))
                              << "malformed LSDP packet: short header";
        QTest::newRow("screen") << ClientError::screenDocument(QStringLiteral("alarms: root is <status>"))
                                << "could not read a screen document: alarms: root is <status>";
        QTest::newRow("message") << ClientError::message(QStringLiteral("no such player")) << "no such player";
    }
    void errorTexts()
    {
        QFETCH(ClientError, error);
        QFETCH(QString, text);
        QCOMPARE(error.text(), text);
    }

    void jsonStrings()
    {
        QCOMPARE(jsonString(QStringLiteral("a\"b\\c\td\ne\rf\bg\fh\u00e9")),
                 QStringLiteral("\"a\\\"b\\\\c\\td\\ne\\rf\\u0008g\\u000ch\u00e9\""));
    }

    // Without an address the given word is sent as it is. With one, the word sent is check, and
    // the address follows as separate slave and port pairs, so IPv6 needs no brackets. The extra
    // parentheses keep the commas inside the braces from splitting the macro's arguments.
    void upgradeQueries()
    {
        QCOMPARE(upgradeQuery(QStringLiteral("this"), std::nullopt),
                 (QueryPairs{{QStringLiteral("upgrade"), QStringLiteral("this")}}));
        QCOMPARE(upgradeQuery(QStringLiteral("other"), at("2001:db8::9", 11001)),
                 (QueryPairs{{QStringLiteral("upgrade"), QStringLiteral("check")},
                             {QStringLiteral("slave"), QStringLiteral("2001:db8::9")},
                             {QStringLiteral("port"), QStringLiteral("11001")}}));
    }
};

// Creates a main with a QCoreApplication, so the tests run without a display. The moc include has
// to follow the class, because a Q_OBJECT class defined in a source file needs its generated code
// in the same file.
QTEST_GUILESS_MAIN(ClientText)
#include "tst_client_text.moc"
