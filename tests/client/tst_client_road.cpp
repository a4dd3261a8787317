// The request road against the fake player: headers, ui context, limits, failures, redirects,
// time-outs and what every command puts on the wire.
#include "await_task.h"
#include "bluos/client/player_client.h"
#include "fakeplayer/fakeplayer.h"
#include "log/log.h"
#include "support/qt_warnings.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>

using namespace bluos;
using fakeplayer::FakePlayer;
using fakeplayer::Reply;
using namespace std::chrono_literals;

// The data tables carry Reply values from a _data function to its test inside QVariant, both
// through addColumn<Reply> and QFETCH, so the type has to be known to Qt's meta-type system.
Q_DECLARE_METATYPE(fakeplayer::Reply)

namespace {

// Fits a call that returns a value into Call and other places that expect ClientResult<void>. An
// error passes through unchanged and a value is thrown away. The task is taken by value, so it
// lives in this coroutine's frame for as long as it is awaited.
template <typename T>
QCoro::Task<ClientResult<void>> dropValue(QCoro::Task<ClientResult<T>> task)
{
    // A QCoro task can be moved but not copied, and awaiting it as an rvalue lets the result be
    // moved out.
    auto result = co_await std::move(task);
    if (!result)
        co_return result.error();
    // A default-made ClientResult<void> stands for success; the command rows that go through here
    // rely on ok() being true for it.
    co_return ClientResult<void>{};
}

// Written by a coroutine on one thread while the test polls it from another, which is why both
// members are atomic. It is held by shared_ptr so that the coroutine and the test can each finish
// with it in their own time.
struct ThreadRun {
    std::atomic<int> outcome{0}; // 0 running, 1 ok, 2 failed
    std::atomic<QThread *> resumedOn{nullptr};
};

// Both arguments are taken by value because the lambda that starts this coroutine returns at the
// first suspension; the copies in the coroutine frame keep the client and the record alive. The
// caller drops the returned task, which does not stop it, as QCoro tasks start at once and run on
// to their end.
QCoro::Task<> playOnce(PlayerClient client, std::shared_ptr<ThreadRun> run)
{
    auto result = co_await client.play();
    // The thread is stored before the outcome. The test waits for a non-zero outcome and then
    // reads resumedOn, so the other order could show it a null thread.
    run->resumedOn = QThread::currentThread();
    run->outcome = result.ok() ? 1 : 2;
}

using Call = std::function<QCoro::Task<ClientResult<void>>(const PlayerClient &)>;

// Keeps the body and drops the rest of the reply, such as its status and headers. An error passes
// through unchanged, so a test can compare its text.
QCoro::Task<ClientResult<QByteArray>> dropBody(QCoro::Task<ClientResult<HttpReply>> task)
{
    auto result = co_await std::move(task);
    if (!result)
        co_return result.error();
    // Moved out rather than copied, since the limit rows produce bodies of 4 MiB.
    co_return std::move(result.value().body);
}

// A plain stand-alone record for alarmQuery, which is given this type here and the alarms read
// from /Alarms elsewhere. It works from the member names rather than one fixed type, so the names
// and types here have to match what it reads.
struct TestAlarm {
    quint32 id = 0;
    quint8 hour = 0;
    quint8 minute = 0;
    // Sent as seven digits in array order: {false, true, true, true, true, true, false} becomes
    // 0111110, and the default of all false becomes 0000000.
    std::array<bool, 7> days{};
    quint32 volume = 0;
    bool fadein = false;
    bool shuffle = false;
    bool canShuffle = false;
    bool useBackup = false;
    // When this is set it takes the place of the duration on the wire: an alarm with end "2230"
    // and duration 60 sends end=2230 and no duration, while the same duration without an end is
    // sent as duration=60.
    std::optional<QString> end;
    quint32 duration = 0;
    // Unset and set-but-empty both leave the pair out of the query. One row below sets source to
    // an empty string and expects no source in the target, while service "TuneIn" is sent.
    std::optional<QString> source, service, url, image;
};

} // namespace

// The macro specialises a template of Qt's, so it must stand at global scope, after the unnamed
// namespace that defines Call has closed.
Q_DECLARE_METATYPE(Call)

class ClientRoad : public QObject {
    Q_OBJECT

private:
    // One fake serves the whole run, so its port stays the same from test to test; routes and
    // recorded requests are wiped in between by init().
    FakePlayer fake;
    // Shared by the clients that client() makes without settings of their own, so connections kept
    // by one test can still be open in the next. Tests that count connections or retries have to
    // allow for that or bring their own settings.
    std::shared_ptr<ClientSettings> settings;
    // Failures, deadlines and stops end their replies without a word from Qt.
    std::optional<corvale::test::QtWarnings> warnings;

    // Makes a new client for the fake on each call. Clients made separately do not share a ui
    // context, so a test that follows the context over several requests holds on to one client
    // instead of calling this again.
    PlayerClient client(std::shared_ptr<ClientSettings> with = {}) const
    {
        return PlayerClient(PlayerAddress{QHostAddress::LocalHost, fake.port()}, with ? with : settings);
    }
    QString place(const char *path) const { return QStringLiteral("127.0.0.1:%1%2").arg(fake.port()).arg(path); }

private slots:
    // Qt Test runs this before the first _data function, which matters because several tables
    // build their expected texts from fake.port(). The fake therefore has to be listening by the
    // time this returns.
    void initTestCase()
    {
        QVERIFY(fake.listen());
        settings = ClientSettings::create();
        warnings.emplace();
    }
    // Runs before each data row, not just once per test function. Rows that check the exact number
    // of requests count on starting from an empty list and from no leftover routes.
    void init()
    {
        fake.clearRoutes();
        fake.clearRequests();
    }
    // Runs after each data row, so a stray Qt warning fails the row that caused it instead of a
    // later one.
    void cleanup() { CORVALE_VERIFY_NO_QT_WARNINGS(*warnings); }
    void cleanupTestCase() { warnings.reset(); }

    // Each call of row() adds two table rows, one per way of sending, with the same expectations.
    // The 13 calls below therefore give 26 runs, and both ways must agree on sizes and on the
    // wording of errors.
    void replies_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<QString>("target");
        // Minus one marks failure because zero is a real size: the 304 row succeeds with an empty
        // body.
        QTest::addColumn<qint64>("bodySize"); // -1 when the request fails
        QTest::addColumn<QString>("errorText");
        // Sent as a change: on a connection of its own, read by the program's own HTTP reading.
        QTest::addColumn<bool>("once");
        // The first row goes out as an ordinary request; the second repeats it with once set and
        // adds ", once" to its name, so a failing run shows which way of sending went wrong.
        const auto row = [](const char *name, const Reply &reply, const char *target, qint64 size,
                            const QString &error) {
            QTest::newRow(name) << reply << QString::fromLatin1(target) << size << error << false;
            QTest::addRow("%s, once", name) << reply << QString::fromLatin1(target) << size << error << true;
        };

        // 4 * 1024 * 1024 bytes, the reply limit in force with default settings. It is inclusive:
        // a body of 4,194,304 bytes is read, one of 4,194,305 is refused, whether the length is
        // declared or the body comes in chunks.
        const qint64 limit = 4194304;
        // Built at run time because the port is picked when the fake starts to listen. This error
        // names the player and the limit but not the path, unlike the "request to ... failed"
        // texts further down.
        const QString tooLarge =
            QStringLiteral("127.0.0.1:%1 sent more than 4194304 bytes in reply to one request").arg(fake.port());
        Reply chunked = Reply::ofSize(limit);
        chunked.chunked = true;
        Reply chunkedOver = Reply::ofSize(limit + 1);
        chunkedOver.chunked = true;
        // The headers announce 5,000,000 bytes, above the limit of 4,194,304, and then nothing
        // comes. The right error can appear quickly only if the declared length alone is enough to
        // refuse; waiting for the body would run into the 5 s request limit and give another text.
        Reply declaredOnly = Reply::ofSize(10);
        declaredOnly.declaredLength = 5000000;
        declaredOnly.stallAfter = 0; // nothing follows the headers: reading would time out
        // Promises 100 bytes, sends none and closes. This must count as a broken reply and not as
        // a successful empty one.
        Reply shortBody = Reply::xml("");
        shortBody.declaredLength = 100;
        shortBody.closeAfter = true;
        // Without a declared length the close of the connection marks the end of the body, so here
        // a close is success. The document is 18 bytes long, the size its row expects.
        Reply closeDelimited = Reply::xml("<status etag=\"1\"/>");
        closeDelimited.declaredLength = -1;

        row("exactly the limit", Reply::ofSize(limit), "/Playlist", limit, QString());
        row("exactly the limit, chunked", chunked, "/Playlist", limit, QString());
        row("one byte more, declared", Reply::ofSize(limit + 1), "/Playlist", -1ll, tooLarge);
        row("one byte more, chunked", chunkedOver, "/Playlist", -1ll, tooLarge);
        row("declared 5,000,000 refused unread", declaredOnly, "/Playlist", -1ll, tooLarge);
        row("body ends with the connection", closeDelimited, "/Status", 18ll, QString());
        row("304 is a success", Reply::text(304, ""), "/Status", 0ll, QString());
        // The page only says again what the status line says, so the message stops after "404 Not
        // Found". Text is added behind a colon when it tells something new, as "Disk full" does in
        // the row for the 500 page.
        row("404 repeating its status", Reply::html(404, "<html><body><h1>404 Not Found</h1></body></html>"), "/Alarms",
            -1ll, QStringLiteral("request to %1 failed: it answered 404 Not Found").arg(place("/Alarms")));
        // The body matches the reason phrase once the spaces and the line break around it are
        // ignored, so it is not repeated in the message.
        row("500 with only its reason", Reply::text(500, "  Internal Server Error\n"), "/Presets", -1ll,
            QStringLiteral("request to %1 failed: it answered 500 Internal Server Error").arg(place("/Presets")));
        row("500 with a page saying why", Reply::html(500, "<html><body><p>Disk full</p></body></html>"), "/Presets",
            -1ll,
            QStringLiteral("request to %1 failed: it answered 500 Internal Server Error: Disk full")
                .arg(place("/Presets")));
        // 599 has no standard reason phrase, so the message carries a placeholder where the phrase
        // would stand.
        row("599 without a reason phrase", Reply::text(599, ""), "/Presets", -1ll,
            QStringLiteral("request to %1 failed: it answered 599 <unknown status code>").arg(place("/Presets")));
        // The connection breaks before any reply. The expected text is the same as for a body cut
        // short, for both ways of sending.
        Reply reset;
        reset.reset = true;
        row("connection reset", reset, "/Playlist", -1ll,
            QStringLiteral("request to %1 failed: the connection was closed before the reply was complete")
                .arg(place("/Playlist")));
        row("headers promise more than comes", shortBody, "/Playlist", -1ll,
            QStringLiteral("request to %1 failed: the connection was closed before the reply was complete")
                .arg(place("/Playlist")));
    }

    // Calls sendHttp directly instead of a client method, because once is a field of the request
    // that the table has to set. Success is judged by the body's size alone, failure by the full
    // error text.
    void replies()
    {
        QFETCH(Reply, reply);
        QFETCH(QString, target);
        QFETCH(qint64, bodySize);
        QFETCH(QString, errorText);
        QFETCH(bool, once);
        fake.route("GET", target.toUtf8(), reply);

        QElapsedTimer clock;
        clock.start();
        HttpRequest request;
        request.url = QUrl(client().baseUrl() + target);
        // Set well above the 4 s checked at the end, so a failure that came from the time limit
        // could not pass for the expected one.
        request.timeout = 5s;
        request.once = once;
        auto result = testing::awaitTask(dropBody(sendHttp(settings, client().address(), request, {})));
        // Two layers are checked in turn: the optional says whether the task ended and gave a
        // result at all, and the ClientResult inside says how the request went. Reading through
        // the optional first would be undefined if it were empty.
        QVERIFY(result);
        if (bodySize >= 0) {
            QVERIFY2(result->ok(), testing::failureText(*result).constData());
            QCOMPARE(result->value().size(), bodySize);
        } else {
            QVERIFY(!result->ok());
            QCOMPARE(result->error().text(), errorText);
            // None of these waits for the request limit.
            QVERIFY(clock.elapsed() < 4000);
        }
    }

    // An error page can be long, while the summary goes into a one-line message. The test checks
    // that the start of the text is kept, that the cut is marked and that the length stays
    // bounded.
    void longErrorBodyIsSummarisedShort()
    {
        QByteArray words;
        // The phrase is 36 bytes long, so the loop stops after 278 rounds with 10,008 bytes, far
        // more than the summary may hold.
        while (words.size() < 10000)
            words += "the queue file could not be written ";
        fake.route("GET", "/Save", Reply::text(404, words));
        auto result = testing::awaitTask(client().saveQueueAs(QStringLiteral("x")));
        QVERIFY(result && !result->ok());
        const QString summary = result->error().failure().summary;
        QVERIFY(summary.endsWith(QChar(0x2026)));
        // Counted in UTF-8 bytes, not characters: the closing ellipsis takes 3 bytes, which leaves
        // at most 240 for the text before it.
        QVERIFY(summary.toUtf8().size() <= 243);
        QVERIFY(summary.startsWith(QLatin1String("the queue file")));
    }

    // An empty errorText means the redirect is to be followed. The rows draw the line at the host:
    // another port of the same address is accepted, while another address or a scheme like ftp is
    // refused.
    void redirects_data()
    {
        QTest::addColumn<QByteArray>("location");
        QTest::addColumn<QString>("errorText");
        QTest::newRow("same host, same port") << QByteArray("/Target") << QString();
        QTest::newRow("same host, another port")
            << QStringLiteral("http://127.0.0.1:%1/Target").arg(fake.webPort()).toUtf8() << QString();
        // Differs from the player by host alone, with the same port. The link carries a query, and
        // the expected message names the host without it.
        QTest::newRow("another host") << QStringLiteral("http://127.0.0.2:%1/Target?secret=1").arg(fake.port()).toUtf8()
                                      << QStringLiteral(
                                             "request to %1 failed: refusing a redirect off the player, to 127.0.0.2")
                                             .arg(place("/Start"));
        QTest::newRow("another scheme")
            << QByteArray("ftp://127.0.0.1/Target")
            << QStringLiteral("request to %1 failed: refusing a redirect to a ftp link").arg(place("/Start"));
        // A link that starts with two slashes takes its scheme from the request that was
        // redirected, so this must resolve to http on the web port and be followed.
        QTest::newRow("relative to another port")
            << QStringLiteral("//127.0.0.1:%1/Target").arg(fake.webPort()).toUtf8() << QString();
    }

    // /Target is served on both the API port and the web port, so each allowed row finds an answer
    // wherever its link leads. The refused rows check that /Target was not asked for at all, not
    // just that an error came back.
    void redirects()
    {
        QFETCH(QByteArray, location);
        QFETCH(QString, errorText);
        fake.route("GET", "/Start", Reply::redirect(302, location));
        fake.route("GET", "/Target", Reply::xml("<here/>"));
        fake.webRoute("GET", "/Target", Reply::xml("<here/>"));
        // The starting query holds a secret, while the expected errors use place("/Start"), so an
        // exact match also proves that the query is left out of the text.
        auto result = testing::awaitTask(client().getText(QStringLiteral("/Start?secret=1"), {}, 5s));
        QVERIFY(result);
        if (errorText.isEmpty()) {
            QVERIFY2(result->ok(), testing::failureText(*result).constData());
            QCOMPARE(result->value(), QByteArray("<here/>"));
            // The schema headers travel with the redirected request too.
            QCOMPARE(fake.requests("/Target").value(0).header("x-sovi-schema-version"), QByteArray("35"));
        } else {
            QVERIFY(!result->ok());
            QCOMPARE(result->error().text(), errorText);
            QVERIFY(fake.requests("/Target").isEmpty());
        }
    }

    // hops is the number of redirects the fake gives before it answers with a document.
    void redirectLimit_data()
    {
        QTest::addColumn<int>("hops");
        QTest::addColumn<bool>("followed");
        QTest::newRow("five redirects") << 5 << true;
        QTest::newRow("the sixth is refused") << 6 << false;
    }

    // The first request carries no n and counts as 0. With 5 hops the client asks for n = 0 to 5,
    // six requests, and the last gets the document. With 6 hops the answer to n = 5 is a sixth
    // redirect, which is refused, so there are again six requests but no seventh.
    void redirectLimit()
    {
        QFETCH(int, hops);
        QFETCH(bool, followed);
        // hops is captured by value, so the handler does not depend on this function's locals; it
        // stays with the fake until init() clears the routes.
        fake.route("GET", "/Hop", [hops](const fakeplayer::Request &request) {
            const int n = request.query(QStringLiteral("n")).value_or(QStringLiteral("0")).toInt();
            if (n >= hops)
                return Reply::xml("<done/>");
            return Reply::redirect(301, "/Hop?n=" + QByteArray::number(n + 1));
        });
        auto result = testing::awaitTask(client().getText(QStringLiteral("/Hop"), {}, 5s));
        QVERIFY(result);
        QCOMPARE(result->ok(), followed);
        if (followed) {
            QCOMPARE(fake.requests("/Hop").size(), hops + 1);
        } else {
            QCOMPARE(result->error().text(),
                     QStringLiteral("request to %1 failed: too many redirects").arg(place("/Hop")));
            QCOMPARE(fake.requests("/Hop").size(), 6);
        }
    }

    // The fake names a ui context in its first and third reply only. The four requests should then
    // carry nothing, ctx-1, ctx-1 and ctx-2: a context is sent from the next request on, and a
    // reply that names none leaves the old one in place.
    void schemaHeadersAndUiContext()
    {
        int serial = 0;
        fake.route("GET", "/ui/Home", [&serial](const fakeplayer::Request &) {
            ++serial;
            Reply reply = Reply::xml("<screen/>");
            if (serial == 1)
                reply.header("x-sovi-ui-context", "ctx-1");
            if (serial == 3)
                reply.header("x-sovi-ui-context", "ctx-2");
            return reply;
        });
        // The requests go through the copy while the context is read through the original, so the
        // last checks fail if copying gave each client a slot of its own.
        const PlayerClient one = client();
        const PlayerClient copy = one;
        QVERIFY(!one.currentUiContext());
        for (int i = 0; i < 4; ++i)
            QVERIFY(testing::awaitTask(copy.getScreen(QStringLiteral("/ui/Home")))->ok());
        const auto requests = fake.requests("/ui/Home");
        QCOMPARE(requests.size(), 4);
        for (const auto &request : requests) {
            QCOMPARE(request.header("x-sovi-schema-version"), QByteArray("35"));
            QCOMPARE(request.header("x-sovi-ui-schema-version"), QByteArray("7"));
        }
        QVERIFY(!requests[0].header("x-sovi-ui-context"));
        QCOMPARE(requests[1].header("x-sovi-ui-context"), QByteArray("ctx-1"));
        QCOMPARE(requests[2].header("x-sovi-ui-context"), QByteArray("ctx-1"));
        QCOMPARE(requests[3].header("x-sovi-ui-context"), QByteArray("ctx-2"));
        // The slot is shared by copies, not by clients made separately.
        QCOMPARE(one.currentUiContext(), QByteArray("ctx-2"));
        QVERIFY(!client().currentUiContext());
    }

    // kept says whether the value replaces the context held before. The limit of 8,192 bytes is
    // inclusive, and among the odd bytes a TAB is accepted while DEL and bytes above ASCII are
    // not.
    void uiContextRefusals_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("kept");
        QTest::newRow("8,192 printable bytes") << QByteArray(8192, 'a') << true;
        QTest::newRow("8,193 bytes") << QByteArray(8193, 'a') << false;
        // The literal is split because a hex escape takes in as many hex digits as follow it, and
        // c and d are hex digits. Written in one piece, the escape would swallow them and no
        // longer mean the single byte 0x7f.
        QTest::newRow("a DEL byte") << QByteArray("ab\x7f"
                                                  "cd")
                                    << false;
        QTest::newRow("a non-ASCII byte") << QByteArray("caf\xc3\xa9") << false;
        QTest::newRow("a TAB") << QByteArray("a\tb") << true;
    }

    // /ui/A sets "old", then /ui/B offers the value under test. That second request must succeed
    // even when its header is refused: a bad context is ignored, it does not spoil the reply.
    void uiContextRefusals()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, kept);
        fake.route("GET", "/ui/A", Reply::xml("<screen/>").header("x-sovi-ui-context", "old"));
        fake.route("GET", "/ui/B", Reply::xml("<screen/>").header("x-sovi-ui-context", value));
        const PlayerClient player = client();
        QVERIFY(testing::awaitTask(player.getScreen(QStringLiteral("/ui/A")))->ok());
        QVERIFY(testing::awaitTask(player.getScreen(QStringLiteral("/ui/B")))->ok());
        QCOMPARE(player.currentUiContext(), kept ? value : QByteArray("old"));
        QVERIFY(testing::awaitTask(player.getScreen(QStringLiteral("/ui/A")))->ok());
        // The second request to /ui/A shows what is really sent after /ui/B, not just what the
        // client reports. Index 0 would be the first request, which went out before any context
        // was known.
        QCOMPARE(fake.requests("/ui/A").value(1).header("x-sovi-ui-context"), kept ? value : QByteArray("old"));
    }

    void logsChangesAndNoQueries()
    {
        QStringList lines;
        // Sends the debug lines of the client's log category into a list. The sink holds a
        // reference to lines, so the default log is put back before the list goes out of scope.
        corvale::log::install(*corvale::log::Filter::parse("bluos::client=debug"), false,
                              [&lines](const QByteArray &line) { lines.append(QString::fromUtf8(line)); });
        int serial = 0;
        // Replies 1 and 2 carry "same", reply 3 carries "other", and the later ones an oversized
        // value. The step from no context to "same" is a change and so is "same" to "other", while
        // the repeat is not logged, which gives the two change lines expected below.
        fake.route("GET", "/ui/Home", [&serial](const fakeplayer::Request &) {
            ++serial;
            return Reply::xml("<screen/>")
                .header("x-sovi-ui-context",
                        serial < 3        ? "same"
                            : serial == 3 ? "other"
                                          : QByteArray(8193, 'x'));
        });
        // The redirect's own link has a token too. With the ones in the two starting links there
        // are three different secrets, and the last check wants none of them in the log.
        fake.route("GET", "/Elsewhere", Reply::redirect(302, "/ui/Home?token=secret2"));
        const PlayerClient player = client();
        for (int i = 0; i < 4; ++i)
            QVERIFY(testing::awaitTask(player.getText(QStringLiteral("/ui/Home?token=secret1"), {}, 5s))->ok());
        QVERIFY(testing::awaitTask(player.getText(QStringLiteral("/Elsewhere?token=secret3"), {}, 5s))->ok());
        // Put back before the checks, as a failing check returns from this function and ends the
        // life of lines.
        corvale::log::install(corvale::log::Filter::defaults(), false);
        QCOMPARE(lines.filter(QStringLiteral("the player changed its ui context")).size(), 2);
        // The fourth request and the redirected fifth both carry the oversized value.
        QCOMPARE(lines.filter(QStringLiteral("ui context is 8193 bytes; ignoring it")).size(), 2);
        QVERIFY(lines.filter(QStringLiteral("device=127.0.0.1:%1").arg(fake.port())).size() >= 3);
        QVERIFY(lines.filter(QStringLiteral("following a redirect")).size() == 1);
        QVERIFY(!lines.filter(QStringLiteral("request")).isEmpty());
        QVERIFY(lines.filter(QStringLiteral("secret")).isEmpty());
    }

    // The context comes from successful replies alone. The 500 reply carries a perfectly valid
    // header value, so only its status can be the reason for keeping "good".
    void failedReplyKeepsUiContext()
    {
        fake.route("GET", "/ui/A", Reply::xml("<screen/>").header("x-sovi-ui-context", "good"));
        fake.route("GET", "/ui/B", Reply::text(500, "").header("x-sovi-ui-context", "bad"));
        const PlayerClient player = client();
        QVERIFY(testing::awaitTask(player.getScreen(QStringLiteral("/ui/A")))->ok());
        QVERIFY(!testing::awaitTask(player.getScreen(QStringLiteral("/ui/B")))->ok());
        QCOMPARE(player.currentUiContext(), QByteArray("good"));
    }

    void timeouts_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<bool>("change"); // a /Delete, which goes on a connection of its own
        // Gives the same four faults for a read and for a change, eight rows in all, with the same
        // expected wording although the two travel on different kinds of connection.
        for (const bool change : {false, true}) {
            const char *road = change ? "a change" : "a read";
            QTest::addRow("accepted but silent, %s", road)
                << 0 << QStringLiteral("timed out waiting for a reply") << change;
            QTest::addRow("stalled inside the body, %s", road)
                << 1 << QStringLiteral("timed out waiting for a reply") << change;
            // The operating system's own text for the refusal.
            QTest::addRow("closed port, %s", road)
                << 2 << QStringLiteral("could not connect: Connection refused") << change;
            QTest::addRow("no answer to connecting, %s", road)
                << 3 << QStringLiteral("could not connect: timed out") << change;
        }
    }

    // kind picks the fault: 0 sends no headers, 1 stops after 100 of 1000 body bytes, 2 is a
    // closed port and 3 a port that does not answer a connection attempt. Each must end in its own
    // wording, with connecting and waiting for a reply told apart.
    void timeouts()
    {
        QFETCH(int, kind);
        QFETCH(QString, detail);
        QFETCH(bool, change);
        ClientLimits limits;
        limits.connect = 150ms;
        limits.request = 400ms;
        const auto quick = ClientSettings::create(limits);
        Reply silent = Reply::xml("<status/>");
        silent.stallBeforeHeaders = true;
        Reply stalled = Reply::ofSize(1000);
        stalled.stallAfter = 100;
        fake.route("GET", "/Playlist", kind == 0 ? silent : stalled);
        fake.route("GET", "/Delete", kind == 0 ? silent : stalled);

        // Declared at function scope so that it lasts through the request instead of ending with
        // the branch that uses its port. Whether it could be set up matters for kind 3 alone, so
        // it is checked there.
        fakeplayer::BlackholePort blackhole;
        quint16 port = fake.port();
        if (kind == 2)
            port = fakeplayer::closedPort();
        if (kind == 3) {
            QVERIFY(blackhole.ok());
            port = blackhole.port();
            // Raised from 400 ms to 3 s to pull the two limits apart: with connecting limited to
            // 150 ms, an end before 2.5 s can only come from the connect limit. The client below
            // gets settings made after this change; the other kinds use quick.
            limits.request = 3s;
        }
        const PlayerClient player(PlayerAddress{QHostAddress::LocalHost, port},
                                  kind == 3 ? ClientSettings::create(limits) : quick);
        QElapsedTimer clock;
        clock.start();
        // deleteQueueItem already gives a result without a value; the page read is wrapped so that
        // both arms of the conditional have the same type.
        auto result = testing::awaitTask(change ? player.deleteQueueItem(3) : dropValue(player.getQueuePage(0, 99)));
        QVERIFY(result && !result->ok());
        QCOMPARE(result->error().text(),
                 QStringLiteral("request to 127.0.0.1:%1/%2 failed: %3")
                     .arg(port)
                     .arg(change ? "Delete" : "Playlist", detail));
        // The silent and the stalled reply must use up the 400 ms request limit, with 10 ms
        // allowed for timer rounding. A closed port can fail at once, so it has no lower bound.
        if (kind <= 1)
            QVERIFY(clock.elapsed() >= 390);
        if (kind == 3)
            QVERIFY2(clock.elapsed() < 2500, "the connect limit, not the request limit, ends the attempt");
    }

    // The reply would never come, and the stop fires after 50 ms from the event loop that runs
    // while the task is awaited. The 3 s given to awaitTask are well below the 10 s request limit,
    // so a plain time-out cannot pass for the interruption.
    void stopInterruptsARequest()
    {
        Reply silent;
        silent.stallBeforeHeaders = true;
        fake.route("GET", "/Status", silent);
        StopSource source;
        QTimer::singleShot(50, [&source] { source.stop(); });
        auto result =
            testing::awaitTask(client().withStop(source.token()).getText(QStringLiteral("/Status"), {}, 10s), 3s);
        QVERIFY(result && !result->ok());
        QVERIFY(result->error().interrupted());
    }

    // Pairs each client call with the exact target it must produce. The comparison is byte for
    // byte, so the order of the parameters and the way they are escaped are part of what is fixed
    // here. Calls that return a value go through dropValue to fit Call.
    void commandsOnTheWire_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QByteArray>("target");
        QTest::newRow("play") << Call([](const PlayerClient &c) { return c.play(); }) << QByteArray("/Play");
        QTest::newRow("play queue index")
            << Call([](const PlayerClient &c) { return c.playQueueIndex(4); }) << QByteArray("/Play?id=4");
        QTest::newRow("seek") << Call([](const PlayerClient &c) { return c.seekTo(95); })
                              << QByteArray("/Play?seek=95");
        QTest::newRow("pause") << Call([](const PlayerClient &c) { return c.pause(); }) << QByteArray("/Pause");
        QTest::newRow("toggle") << Call([](const PlayerClient &c) { return c.togglePause(); })
                                << QByteArray("/Pause?toggle=1");
        QTest::newRow("stop") << Call([](const PlayerClient &c) { return c.stop(); }) << QByteArray("/Stop");
        QTest::newRow("skip") << Call([](const PlayerClient &c) { return c.skip(); }) << QByteArray("/Skip");
        QTest::newRow("back") << Call([](const PlayerClient &c) { return c.back(); }) << QByteArray("/Back");
        // Out-of-range volumes are brought to the nearest end and still sent, not refused: 130
        // becomes 100 and, in the next row, -5 becomes 0.
        QTest::newRow("volume above 100")
            << Call([](const PlayerClient &c) { return c.setVolume(130); }) << QByteArray("/Volume?level=100");
        QTest::newRow("volume below 0") << Call([](const PlayerClient &c) { return c.setVolume(-5); })
                                        << QByteArray("/Volume?level=0");
        QTest::newRow("mute") << Call([](const PlayerClient &c) { return c.setMute(true); })
                              << QByteArray("/Volume?mute=1");
        // The numbers are not in an obvious order: repeating one track is state 1 and no repeat is
        // state 2.
        QTest::newRow("repeat one") << Call([](const PlayerClient &c) { return c.setRepeat(RepeatMode::One); })
                                    << QByteArray("/Repeat?state=1");
        QTest::newRow("repeat off") << Call([](const PlayerClient &c) { return c.setRepeat(RepeatMode::Off); })
                                    << QByteArray("/Repeat?state=2");
        QTest::newRow("shuffle off") << Call([](const PlayerClient &c) { return c.setShuffle(false); })
                                     << QByteArray("/Shuffle?state=0");
        QTest::newRow("sleep") << Call([](const PlayerClient &c) { return c.sleep(); }) << QByteArray("/Sleep");
        // The call takes the old row first and the new one second, while the query puts new first.
        // Here row 3 moves to row 0.
        QTest::newRow("move row 3 to 0") << Call([](const PlayerClient &c) { return c.moveQueueItem(3, 0); })
                                         << QByteArray("/Move?new=0&old=3");
        QTest::newRow("delete row") << Call([](const PlayerClient &c) { return c.deleteQueueItem(7); })
                                    << QByteArray("/Delete?id=7");
        // In the queries built for commands a space becomes a plus and an ampersand becomes %26,
        // so the name cannot split into two parameters.
        QTest::newRow("save queue") << Call([](const PlayerClient &c) {
            return c.saveQueueAs(QStringLiteral("Rock & Roll"));
        }) << QByteArray("/Save?name=Rock+%26+Roll");
        // The fields are name, link and image in that order. An unset image is left out of the
        // query altogether.
        QTest::newRow("new preset") << Call([](const PlayerClient &c) {
            return c.storeNewPreset({QStringLiteral("Jazz 24"), QStringLiteral("TuneIn:s34804"), std::nullopt});
        }) << QByteArray("/SetPreset?url=TuneIn%3As34804&name=Jazz+24");
        // An empty name is left out, but an image that is set and empty is sent as "image=". That
        // is how a set value differs from an unset one, so the image must not be reduced to a
        // plain string.
        QTest::newRow("renamed preset, empty image sent") << Call([](const PlayerClient &c) {
            return c.storePreset(2, {QString(), QStringLiteral("u"), QString()});
        }) << QByteArray("/SetPreset?id=2&url=u&image=");
        // The IPv6 address goes without brackets, its colons escaped, and the port travels as a
        // parameter of its own.
        QTest::newRow("group an IPv6 follower") << Call([](const PlayerClient &c) {
            return c.addSlave(PlayerAddress{QHostAddress(QStringLiteral("2001:db8::9")), 11000});
        }) << QByteArray("/AddSlave?slave=2001%3Adb8%3A%3A9&port=11000");
        QTest::newRow("ungroup") << Call([](const PlayerClient &c) {
            return c.removeSlave(PlayerAddress{QHostAddress(QStringLiteral("192.0.2.9")), 11001});
        }) << QByteArray("/RemoveSlave?slave=192.0.2.9&port=11001");
        // The whole link is escaped, its question mark and equals sign included, so its own query
        // stays inside the url parameter.
        QTest::newRow("play a stream") << Call([](const PlayerClient &c) {
            return dropValue(c.playUrl(QStringLiteral("http://x/y?a=1")));
        }) << QByteArray("/Play?url=http%3A%2F%2Fx%2Fy%3Fa%3D1");
        QTest::newRow("queue page") << Call([](const PlayerClient &c) { return dropValue(c.getQueuePage(0, 99)); })
                                    << QByteArray("/Playlist?start=0&end=99");
        QTest::newRow("alarm off") << Call([](const PlayerClient &c) { return dropValue(c.setAlarmEnabled(3, false)); })
                                   << QByteArray("/Alarms?id=3&enable=0");
        // Removing an alarm uses the same path as reading the list; only the delete parameter
        // tells the two apart.
        QTest::newRow("alarm removed") << Call([](const PlayerClient &c) { return dropValue(c.removeAlarm(3)); })
                                       << QByteArray("/Alarms?delete=1&id=3");
        QTest::newRow("follower's firmware check") << Call([](const PlayerClient &c) {
            return dropValue(c.upgradeRequest(PlayerAddress{QHostAddress(QStringLiteral("192.0.2.9")), 11000}));
        }) << QByteArray("/upgrade?upgrade=check&slave=192.0.2.9&port=11000");
        QTest::newRow("sync status") << Call([](const PlayerClient &c) { return dropValue(c.getUpgradeStatus()); })
                                     << QByteArray("/SyncStatus");
        QTest::newRow("configuration") << Call([](const PlayerClient &c) { return dropValue(c.getConfiguration()); })
                                       << QByteArray("/ui/Configuration");
        // A link from a screen is passed on as it is: its %20 stays %20 and does not become the
        // plus used in queries that the client builds itself.
        QTest::newRow("screen path keeps its query") << Call([](const PlayerClient &c) {
            return dropValue(c.getScreen(QStringLiteral("/ui/Browse?service=Deezer&key=a%20b")));
        }) << QByteArray("/ui/Browse?service=Deezer&key=a%20b");
        QTest::newRow("settings page") << Call([](const PlayerClient &c) {
            return dropValue(c.settingsText(QStringLiteral("audio")));
        }) << QByteArray("/Settings?id=audio");
        // Hour and minute are padded to two digits, so 7:05 gives 07 and 05. An id of 0 is left
        // out, and enable=1 is sent although TestAlarm has no such member. Some flags go out as 0
        // or 1 and others as true or false, so they cannot share one formatter.
        QTest::newRow("save a new alarm")
            << Call([](const PlayerClient &c) {
                   TestAlarm alarm;
                   alarm.hour = 7;
                   alarm.minute = 5;
                   alarm.days = {false, true, true, true, true, true, false};
                   alarm.volume = 25;
                   alarm.fadein = true;
                   alarm.duration = 60;
                   alarm.source = QString();
                   alarm.service = QStringLiteral("TuneIn");
                   return dropValue(c.getAlarms(alarmQuery(alarm, QStringLiteral("Europe/Paris"))));
               })
            << QByteArray("/Alarms?hour=07&minute=05&days=0111110&volume=25&fadein=1&enable=1&tz=Europe%2FParis"
                          "&shuffle=false&canShuffle=false&useBackup=false&duration=60&service=TuneIn");
        // A non-zero id is sent. The end time replaces the duration of 60, which does not show up
        // in the target.
        QTest::newRow("save an alarm with an end")
            << Call([](const PlayerClient &c) {
                   TestAlarm alarm;
                   alarm.id = 4;
                   alarm.hour = 21;
                   alarm.end = QStringLiteral("2230");
                   alarm.duration = 60;
                   return dropValue(c.getAlarms(alarmQuery(alarm, QStringLiteral("UTC"))));
               })
            << QByteArray("/Alarms?hour=21&minute=00&days=0000000&volume=0&fadein=0&enable=1&tz=UTC"
                          "&shuffle=false&canShuffle=false&useBackup=false&id=4&end=2230");
    }

    // Runs each call against a route made for its path and expects exactly one GET. An extra
    // look-up before the command or a second try after it would fail the count.
    void commandsOnTheWire()
    {
        QFETCH(Call, call);
        QFETCH(QByteArray, target);
        // Routes are keyed by the path alone, so the query is cut off; a target without a question
        // mark is taken whole.
        const QByteArray path = target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?'));
        // The requests that read a document get one their reader takes.
        const QMap<QByteArray, QString> documents{{"/Playlist", QStringLiteral("Playlist.xml")},
                                                  {"/Alarms", QStringLiteral("Alarms.xml")},
                                                  {"/upgrade", QStringLiteral("upgrade.xml")},
                                                  {"/SyncStatus", QStringLiteral("SyncStatus.xml")},
                                                  {"/ui/Configuration", QStringLiteral("Configuration.xml")},
                                                  {"/ui/Browse", QStringLiteral("Home.xml")}};
        // Any method is answered, so a call that used the wrong one would still succeed and then
        // fail at the method comparison below, where the cause is plain to see.
        fake.route("*", path,
                   Reply::xml(documents.contains(path) ? fakeplayer::FakePlayer::sample(documents.value(path))
                                                       : QByteArray("<ok/>")));
        // The call receives a reference to a temporary client. That holds because the temporary
        // lives to the end of the full expression, and awaitTask has finished with the task by
        // then.
        auto result = testing::awaitTask(call(client()));
        QVERIFY(result);
        QVERIFY2(result->ok(), testing::failureText(*result).constData());
        QCOMPARE(fake.requests().size(), 1);
        QCOMPARE(fake.requests().first().method, QByteArray("GET"));
        QCOMPARE(fake.requests().first().target, target);
    }

    // A preset without a link is refused before anything goes out, so the player cannot end up
    // with an empty entry. The empty request list is the proof.
    void presetWithoutStreamSendsNothing()
    {
        auto result =
            testing::awaitTask(client().storeNewPreset({QStringLiteral("Jazz 24"), std::nullopt, std::nullopt}));
        QVERIFY(result && !result->ok());
        QCOMPARE(result->error().text(), QStringLiteral("a preset needs something to play"));
        QVERIFY(fake.requests().isEmpty());
    }

    // Checks the two JSON bodies byte for byte, including the order of the keys, and a write that
    // has no key to go under.
    void jsonWrites()
    {
        fake.route("POST", "/Presets/edit", Reply::xml("<presets/>"));
        fake.route("POST", "/audiomodes", Reply::xml("<ok/>"));
        // The preset list id 9 appears both in the query and in the body; each pair is one move,
        // from the first position to the second.
        auto order = testing::awaitTask(client().postPresetOrder(9, {{0, 2}, {3, 1}}));
        QVERIFY(order && order->ok());
        auto write =
            testing::awaitTask(client().writeSetting(QStringLiteral("replayGain"), QStringLiteral("replay\"Gain"),
                                                     QStringLiteral("/audiomodes"), QStringLiteral("a\tb\x01")));
        QVERIFY(write && write->ok());
        // Without a key there is nothing to write under, so this ends in an error without a
        // request. The count of two below confirms it.
        auto missing = testing::awaitTask(
            client().writeSetting(QStringLiteral("bass"), std::nullopt, QStringLiteral("/x"), QString()));
        QVERIFY(missing && !missing->ok());
        QCOMPARE(missing->error().text(), QStringLiteral("the setting bass says nothing about where to write it"));

        const auto requests = fake.requests();
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests[0].target, QByteArray("/Presets/edit?prid=9"));
        QCOMPARE(requests[0].body,
                 QByteArray("{\"prid\":9,\"ordering\":[{\"from\":0,\"to\":2},{\"from\":3,\"to\":1}]}"));
        QCOMPARE(requests[0].header("Content-Type"), QByteArray("application/json"));
        // JSON writes go without the schema headers that the document reads carry.
        QVERIFY(!requests[0].header("x-sovi-schema-version"));
        QCOMPARE(requests[1].target, QByteArray("/audiomodes"));
        QCOMPARE(requests[1].body, QByteArray("{\"replay\\\"Gain\":\"a\\tb\\u0001\"}"));
    }

    // The start is the start alone: whether the player offers an update is the caller's
    // question, asked before, so that a failure here is always the start's own.
    void firmwareStartSendsOnlyTheStart_data()
    {
        QTest::addColumn<bool>("follower");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("target");
        QTest::newRow("the player itself") << false << 200 << QByteArray("/upgrade?upgrade=this");
        // A follower is updated through its leader: the request goes to the same player, with the
        // follower's address and port added behind the command.
        QTest::newRow("a follower through its leader")
            << true << 200 << QByteArray("/upgrade?upgrade=this&slave=192.0.2.9&port=11001");
        QTest::newRow("refused") << false << 500 << QByteArray("/upgrade?upgrade=this");
    }

    // Any 200 counts as a start, as the plain-text reply here shows, while a 500 must be reported
    // with Status as its cause. In both cases just one request may reach /upgrade.
    void firmwareStartSendsOnlyTheStart()
    {
        QFETCH(bool, follower);
        QFETCH(int, status);
        QFETCH(QByteArray, target);
        fake.route("GET", "/upgrade", Reply::text(status, "<upgrade/>"));
        const std::optional<PlayerAddress> on =
            follower ? std::optional(PlayerAddress(QHostAddress(QStringLiteral("192.0.2.9")), 11001)) : std::nullopt;
        auto result = testing::awaitTask(client().startFirmwareUpdate(on));
        QVERIFY(result);
        QCOMPARE(result->ok(), status == 200);
        if (status != 200)
            QCOMPARE(result->error().failure().cause, RequestFailure::Cause::Status);
        const auto requests = fake.requests("/upgrade");
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].target, target);
    }

    // Reads the fake's sample documents through the public calls and spot-checks the records. The
    // steps build on each other: the settings tree supplies the setting that is written back, and
    // the alarms read early on are turned into a query again at the end.
    void sampleDocumentsReadIntoRecords()
    {
        QVERIFY(fake.serveSamples());
        const PlayerClient player = client();
        auto queue = testing::awaitTask(player.getQueuePage(0, 99));
        QVERIFY2(queue && queue->ok(), testing::failureText(*queue).constData());
        // length is the size of the whole queue, 500, not of this page. The bounds asked for are
        // both inclusive: 0 to 99 gives 100 songs, the last with id 99.
        QCOMPARE(queue->value().length, 500u);
        QCOMPARE(queue->value().song.size(), 100);
        QCOMPARE(queue->value().song.last().id, 99u);
        auto presets = testing::awaitTask(player.getPresets());
        QVERIFY(presets && presets->ok());
        QCOMPARE(presets->value().prid, 9u);
        QCOMPARE(presets->value().preset.size(), 5);
        auto upgrading = testing::awaitTask(player.getUpgradeStatus());
        QVERIFY(upgrading && upgrading->ok());
        // The reply to /SyncStatus can be either a sync status or an upgrade stage, so the result
        // is a variant. get_if gives null for the other form, which the next check turns into a
        // plain failure.
        const auto *sync = std::get_if<SyncStatus>(&upgrading->value());
        QVERIFY(sync);
        QCOMPARE(sync->name, QStringLiteral("Living Room"));
        QCOMPARE(sync->slaves.size(), 2);
        QCOMPARE(sync->zoneOptions->options.size(), 2);
        auto configuration = testing::awaitTask(player.getConfiguration());
        QVERIFY(configuration && configuration->ok());
        QCOMPARE(configuration->value().item.value(1).uri, QStringLiteral("/ui/Sources"));
        auto alarms = testing::awaitTask(player.getAlarms());
        QVERIFY(alarms && alarms->ok());
        QCOMPARE(alarms->value().alarms.size(), 2);
        QVERIFY(alarms->value().supportsEndTime);
        auto stations = testing::awaitTask(player.getRadioStations(QStringLiteral("/RadioBrowse?service=TuneIn")));
        QVERIFY(stations && stations->ok());
        QCOMPARE(stations->value().stations.size(), 5);
        auto check = testing::awaitTask(player.upgradeRequest(std::nullopt));
        QVERIFY(check && check->ok());
        // The sample player is up to date until it is given firmware to offer.
        QVERIFY(!check->value().available);
        QCOMPARE(check->value().version, std::nullopt);
        // Changes the state of the fake between two equal requests, so the second check has to
        // come from a new reply and not from a remembered one.
        fake.offerFirmware(QStringLiteral("4.4.2"));
        check = testing::awaitTask(player.upgradeRequest(std::nullopt));
        QVERIFY(check && check->ok());
        QVERIFY(check->value().available && !check->value().inProgress);
        QCOMPARE(check->value().version, QStringLiteral("4.4.2"));
        auto settingsTree = testing::awaitTask(player.getSettings(std::nullopt));
        QVERIFY(settingsTree && settingsTree->ok());
        // The tree records where it was read from, scheme and port included.
        QCOMPARE(settingsTree->value().origin, QStringLiteral("http://127.0.0.1:%1").arg(fake.port()));
        const auto replayGain = findSetting(settingsTree->value().nodes, QStringLiteral("replayGain"));
        QVERIFY(replayGain);
        // The setting inherits its group's write URL.
        fake.route("POST", "/Settings/audio", Reply::xml("<ok/>"));
        auto write = testing::awaitTask(player.writeSetting(*replayGain, QStringLiteral("track")));
        QVERIFY2(write && write->ok(), testing::failureText(*write).constData());
        QCOMPARE(fake.requests().last().body, QByteArray("{\"replayGain\":\"track\"}"));
        // The sample alarm saves back to the pairs it came from.
        QCOMPARE(alarmQuery(alarms->value().alarms.first(), QStringLiteral("UTC")).value(2).second,
                 QStringLiteral("0111110"));
    }

    // Three readers word their failures differently. The mapped one names the player, the missing
    // field and the document itself; the other two name the kind of document and what was wrong
    // with its root.
    void unreadableDocuments_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("errorText");
        QTest::newRow("mapped document") << 0
                                         << QStringLiteral("127.0.0.1:%1 sent a reply whose XML this client could not "
                                                           "read: missing field `@length` \u2014 <playlist id=\"7\"/>")
                                                .arg(fake.port());
        QTest::newRow("hand-read document")
            << 1 << QStringLiteral("could not read a screen document: alarms: root is <status>");
        QTest::newRow("upgrade stage")
            << 2
            << QStringLiteral(
                   "could not read a screen document: upgrade status: neither a SyncStatus nor an upgrade stage");
    }

    // All three replies arrive with a success status and hold well-formed XML, so the failures
    // come from the readers and not from the request.
    void unreadableDocuments()
    {
        QFETCH(int, kind);
        QFETCH(QString, errorText);
        fake.route("GET", "/Playlist", Reply::xml("<playlist id=\"7\"/>"));
        fake.route("GET", "/Alarms", Reply::xml("<status etag=\"1\"/>"));
        fake.route("GET", "/SyncStatus", Reply::xml("<other/>"));
        std::optional<ClientResult<void>> result;
        if (kind == 0)
            result = testing::awaitTask(dropValue(client().getQueuePage(0, 9)));
        else if (kind == 1)
            result = testing::awaitTask(dropValue(client().getAlarms()));
        else
            result = testing::awaitTask(dropValue(client().getUpgradeStatus()));
        QVERIFY(result && !result->ok());
        QCOMPARE(result->error().text(), errorText);
    }

    // The settings page is asked for without schema headers, unlike the screens, and with no id
    // the target has no query at all.
    void settingsGoWithoutSchemaHeaders()
    {
        fake.route("GET", "/Settings", Reply::xml("<settings/>"));
        auto result = testing::awaitTask(client().settingsText(std::nullopt));
        QVERIFY(result && result->ok());
        QCOMPARE(result->value().origin, QStringLiteral("http://127.0.0.1:%1").arg(fake.port()));
        QCOMPARE(fake.requests().first().target, QByteArray("/Settings"));
        QVERIFY(!fake.requests().first().header("x-sovi-schema-version"));
    }

    void reportPagesAreReadOnTheApiPort()
    {
        // One page serves both the services and the diagnostics request, as both go to
        // /redirectToCp and differ only in href. Each reader must pick out its own part, and cope
        // with the list item being left open.
        fake.route("GET", "/redirectToCp",
                   Reply::html(200,
                               "<li id=\"t\"><a href=\"/tidal\">TIDAL</a><span>"
                               "<div class=\"ui-block-a\">Model:</div><div class=\"ui-block-b\">Node</div>"));
        fake.route("GET", "/upgrade",
                   Reply::html(200, "<div data-role=\"content\"><p>Up to date</p><a href=\"/x\">Check</a>"));
        fake.route("GET", "/report", Reply::html(200, "<tr><td>Rate:</td><td>96 kHz</td></tr>"));
        fake.webRoute("GET", "/wifi", Reply::html(200, "<form method=get><input name=ssid></form><form></form>"));
        const PlayerClient player = client();

        auto services = testing::awaitTask(player.getServicesPage());
        QVERIFY(services && services->ok());
        QCOMPARE(services->value(), (QList<ServiceEntry>{{QStringLiteral("TIDAL"), QStringLiteral("/tidal")}}));
        // The two hrefs are written differently on the wire: this one is escaped because it has a
        // query of its own, while /diagnostics below goes with its slash as it is.
        QCOMPARE(fake.requests().last().target, QByteArray("/redirectToCp?href=%2Fservices%3Fnoheader%3D1"));
        QCOMPARE(fake.requests().last().header("x-sovi-schema-version"), QByteArray("35"));

        auto diagnostics = testing::awaitTask(player.getDiagnostics());
        QVERIFY(diagnostics && diagnostics->ok());
        // The colon behind the label in the page is dropped from the record; the report table does
        // the same with "Rate:".
        QCOMPARE(diagnostics->value(), (QList<DetailLine>{{QStringLiteral("Model"), QStringLiteral("Node")}}));
        QCOMPARE(fake.requests().last().target, QByteArray("/redirectToCp?href=/diagnostics"));

        auto upgrade = testing::awaitTask(player.getUpgradePage());
        QVERIFY(upgrade && upgrade->ok());
        QCOMPARE(upgrade->value(),
                 (UpgradePage{QStringLiteral("Up to date"), PageLink{QStringLiteral("Check"), QStringLiteral("/x")}}));
        QCOMPARE(fake.requests().last().target, QByteArray("/upgrade?noheader=1"));

        auto table = testing::awaitTask(player.getReportTable(QStringLiteral("/report?id=3")));
        QVERIFY(table && table->ok());
        QCOMPARE(table->value(), (QList<QStringList>{{QStringLiteral("Rate"), QStringLiteral("96 kHz")}}));

        const QString web = QStringLiteral("http://127.0.0.1:%1").arg(fake.webPort());
        auto forms = testing::awaitTask(player.getPageForms(web + QStringLiteral("/wifi")));
        QVERIFY(forms && forms->ok());
        // The second form has no fields but is still returned, so callers can meet an empty one.
        QCOMPARE(forms->value().size(), 2);
        // The page gives the field no label, so one is made from its name, ssid, with a capital
        // first letter.
        QCOMPARE(forms->value().first().fields.first().label, QStringLiteral("Ssid"));
        QVERIFY(!fake.requests().last().header("x-sovi-schema-version"));

        // A failed request is the only failure; the reader never adds one.
        fake.route("GET", "/redirectToCp", Reply::html(503, "<p>busy</p>"));
        auto failed = testing::awaitTask(player.getServicesPage());
        QVERIFY(failed && !failed->ok());
        // The host is not the player's, so the call ends with NotOnPlayer, a kind of its own that
        // callers can tell from a failed request.
        auto off = testing::awaitTask(player.getPageForms(QStringLiteral("http://127.0.0.2/wifi")));
        QVERIFY(off && !off->ok());
        QCOMPARE(off->error().kind(), ClientError::Kind::NotOnPlayer);
    }

    void webPagesAndForms()
    {
        fake.webRoute("GET", "/sharecfg", Reply::html(200, "<form id=\"configshareform\"></form>"));
        // Registered for any method because the same path takes the GET and the POST submissions
        // below.
        fake.webRoute("*", "/form", Reply::html(200, "<p>next</p>"));
        const QString web = QStringLiteral("http://127.0.0.1:%1").arg(fake.webPort());
        const PlayerClient player = client();

        auto page = testing::awaitTask(player.getPage(web + QStringLiteral("/sharecfg?noheader=1")));
        QVERIFY(page && page->ok());
        QCOMPARE(fake.requests().last().target, QByteArray("/sharecfg?noheader=1"));
        QVERIFY(!fake.requests().last().header("x-sovi-schema-version"));

        WebForm form;
        form.action = web + QStringLiteral("/form?page=2");
        form.hidden = {{QStringLiteral("token"), QStringLiteral("a b")}};
        // A checkbox that was given a value is sent with its own value: the caller passes "on" and
        // the query carries share=yes.
        form.fields = {FormField{QStringLiteral("share"),
                                 std::nullopt,
                                 FormField::Kind::Checkbox,
                                 QStringLiteral("yes"),
                                 {},
                                 {},
                                 {},
                                 false}};
        // The order in the target is fixed: the action's own query first, then the hidden pairs,
        // the fields and last the button that was pressed. Spaces are %20 here, not the plus of
        // the command queries.
        auto get = testing::awaitTask(player.sendForm(form, {{QStringLiteral("share"), QStringLiteral("on")}},
                                                      {QStringLiteral("go"), QStringLiteral("Save")}));
        QVERIFY(get && get->ok());
        QCOMPARE(fake.requests().last().method, QByteArray("GET"));
        QCOMPARE(fake.requests().last().target, QByteArray("/form?page=2&token=a%20b&share=yes&go=Save"));

        // The same form as a POST, with no field values and no button. A checkbox without a value
        // is left out, as browsers do, so the body holds just the hidden token.
        form.post = true;
        form.action = web + QStringLiteral("/form");
        auto post = testing::awaitTask(player.sendForm(form, {}, {}));
        QVERIFY(post && post->ok());
        QCOMPARE(fake.requests().last().method, QByteArray("POST"));
        QCOMPARE(fake.requests().last().body, QByteArray("token=a%20b"));
        QCOMPARE(fake.requests().last().header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));

        // Each share is sent as its name set to "on", behind a fixed first pair. That pair has its
        // spaces as plus signs while the share names use %20, so the two parts are not escaped in
        // the same way.
        auto removal = testing::awaitTask(
            player.removeShares(web + QStringLiteral("/form"), {QStringLiteral("music"), QStringLiteral("old files")}));
        QVERIFY(removal && removal->ok());
        QCOMPARE(fake.requests().last().body, QByteArray("remove=Remove+selected+shares&music=on&old%20files=on"));
    }

    // Each expected text shows the refused link without its query, though some of the links used
    // in the test have one, with a secret in it.
    void linksOffThePlayerSendNothing_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("errorText");
        const QString prefix = QStringLiteral("127.0.0.1:%1 asked for ").arg(fake.port());
        QTest::newRow("page on another host")
            << 0 << prefix + QStringLiteral("http://127.0.0.2/sharecfg, which is not on that player");
        QTest::newRow("form action on another host")
            << 1 << prefix + QStringLiteral("http://127.0.0.2/post, which is not on that player");
        QTest::newRow("javascript page link")
            << 2 << prefix + QStringLiteral("javascript:alert(1), which is not on that player");
        // The host is the player's own, so it is the scheme alone that gets this link refused.
        QTest::newRow("ftp document path")
            << 3 << prefix + QStringLiteral("ftp://127.0.0.1/Status, which is not on that player");
        QTest::newRow("shares removal elsewhere")
            << 4 << prefix + QStringLiteral("http://127.0.0.2/sharecfg, which is not on that player");
        // The port stays in the message while the query, which holds a key, is cut.
        QTest::newRow("form with a port and a query elsewhere")
            << 5 << prefix + QStringLiteral("http://127.0.0.2:1/x, which is not on that player");
    }

    // kind picks a different public call each time, so the host check has to hold on every one of
    // these ways in. The check on the request list proves that the refusal comes before sending.
    void linksOffThePlayerSendNothing()
    {
        QFETCH(int, kind);
        QFETCH(QString, errorText);
        const PlayerClient player = client();
        // One holder for all cases: the calls return different types, and dropValue brings those
        // with a value down to this one.
        std::optional<ClientResult<void>> result;
        switch (kind) {
        case 0:
            result =
                testing::awaitTask(dropValue(player.getPage(QStringLiteral("http://127.0.0.2/sharecfg?token=secret"))));
            break;
        case 1: {
            WebForm form;
            form.post = true;
            form.action = QStringLiteral("http://127.0.0.2/post");
            result = testing::awaitTask(dropValue(player.sendForm(form, {}, {})));
            break;
        }
        case 2:
            result = testing::awaitTask(dropValue(player.getPage(QStringLiteral("javascript:alert(1)"))));
            break;
        case 3:
            result =
                testing::awaitTask(dropValue(player.getText(QStringLiteral("ftp://127.0.0.1/Status?x=1"), {}, 1s)));
            break;
        case 4:
            result = testing::awaitTask(player.removeShares(QStringLiteral("http://127.0.0.2/sharecfg"), {}));
            break;
        case 5: {
            WebForm form;
            form.action = QStringLiteral("http://127.0.0.2:1/x?key=secret");
            result = testing::awaitTask(dropValue(player.sendForm(form, {}, {})));
            break;
        }
        }
        QVERIFY(result && !result->ok());
        QCOMPARE(result->error().kind(), ClientError::Kind::NotOnPlayer);
        QCOMPARE(result->error().text(), errorText);
        QVERIFY(fake.requests().isEmpty());
    }

    // One secret is part of the path given by the caller and another is in the separate
    // parameters. Neither may show in the text, and the link kept in the failure record must have
    // lost its query too.
    void errorsNeverShowTheQuery()
    {
        fake.route("GET", "/Status", Reply::text(500, "oops"));
        auto result = testing::awaitTask(client().getText(QStringLiteral("/Status?password=hunter2"),
                                                          {{QStringLiteral("token"), QStringLiteral("s3cret")}}, 2s));
        QVERIFY(result && !result->ok());
        QCOMPARE(
            result->error().text(),
            QStringLiteral("request to %1 failed: it answered 500 Internal Server Error: oops").arg(place("/Status")));
        QVERIFY(!result->error().failure().url.hasQuery());
    }

    // Starts a request from another thread and checks that the coroutine resumes there and not on
    // the thread that runs the fake.
    void runsOnTheCoreThread()
    {
        fake.route("GET", "/Play", Reply::xml("<ok/>"));
        QThread core;
        core.start();
        QObject anchor;
        // An anchor that lives on the core thread makes invokeMethod queue its lambda there
        // instead of running it here.
        anchor.moveToThread(&core);
        auto run = std::make_shared<ThreadRun>();
        std::shared_ptr<ClientSettings> coreSettings;
        const quint16 port = fake.port();
        // The settings are made inside the lambda so that the Qt objects they bring belong to the
        // core thread. run and port are captured by value; coreSettings is a reference, which
        // holds because this function waits for the request and for the release below.
        QMetaObject::invokeMethod(&anchor, [&coreSettings, run, port] {
            coreSettings = ClientSettings::create();
            playOnce(PlayerClient(PlayerAddress{QHostAddress::LocalHost, port}, coreSettings), run);
        });
        // Waits by running this thread's event loop, which the fake needs in order to answer. A
        // blocking wait here would leave the request without a reply.
        QTRY_VERIFY_WITH_TIMEOUT(run->outcome != 0, 10000);
        QCOMPARE(run->outcome.load(), 1);
        QCOMPARE(run->resumedOn.load(), &core);
        // Releases the settings on the thread that made them, and has to come before quit(), since
        // a queued call needs a running event loop. Blocking makes sure the release is done before
        // the thread is told to end.
        QMetaObject::invokeMethod(
            &anchor, [&coreSettings] { coreSettings.reset(); }, Qt::BlockingQueuedConnection);
        core.quit();
        // A QThread must not be destroyed while it is still running, so the function waits for it
        // before its locals go.
        core.wait();
    }

    // Qt sends a GET again, on a new connection, when the one it went out on closes before any
    // reply (a player that resets it). A request that changes the player goes out once, and its
    // failure says it had gone out; a read is still tried again.
    void changesGoOutOnceReadsAgain_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<Call>("call");
        QTest::addColumn<bool>("kept"); // the reset comes on a connection that served a request before
        // How many times the fake should see the path: 2 when the lost request was sent again and
        // answered, 1 when it went out once and failed.
        QTest::addColumn<int>("sent");
        const Call remove = [](const PlayerClient &c) { return c.deleteQueueItem(3); };
        const Call clear = [](const PlayerClient &c) { return dropValue(c.getActionReply(QStringLiteral("/Clear"))); };
        const Call alarm = [](const PlayerClient &c) { return dropValue(c.removeAlarm(4)); };
        const Call queue = [](const PlayerClient &c) { return dropValue(c.getQueuePage(0, 9)); };
        // Makes a raw request that differs in the once flag alone, so the rows using it show the
        // rule without any client method in between. The flag is captured by value because the
        // call runs long after this function has returned.
        const auto plain = [](bool once) {
            return Call([once](const PlayerClient &c) {
                HttpRequest request;
                request.url = QUrl(c.baseUrl() + QStringLiteral("/Plain"));
                request.once = once;
                return dropValue(sendHttp(c.settings(), c.address(), request, {}));
            });
        };
        QTest::newRow("a plain GET goes again") << QByteArray("/Plain") << plain(false) << false << 2;
        QTest::newRow("a plain GET goes again on a kept connection")
            << QByteArray("/Plain") << plain(false) << true << 2;
        QTest::newRow("a once GET goes once") << QByteArray("/Plain") << plain(true) << false << 1;
        QTest::newRow("a once GET goes once on a kept connection") << QByteArray("/Plain") << plain(true) << true << 1;
        QTest::newRow("delete") << QByteArray("/Delete") << remove << true << 1;
        QTest::newRow("action link") << QByteArray("/Clear") << clear << true << 1;
        QTest::newRow("alarm removal") << QByteArray("/Alarms") << alarm << true << 1;
        QTest::newRow("queue read") << QByteArray("/Playlist") << queue << true << 2;
    }
    void changesGoOutOnceReadsAgain()
    {
        QFETCH(QByteArray, path);
        QFETCH(Call, call);
        QFETCH(bool, kept);
        QFETCH(int, sent);
        fake.route("GET", "/Play", Reply::xml("<ok/>"));
        int seen = 0;
        fake.route("GET", path, [&seen](const fakeplayer::Request &) {
            // A real queue page, so that the queue read, which parses its reply, can succeed on
            // the second try.
            Reply reply = Reply::xml(fakeplayer::numberedQueuePage(1, 7, 0, 0));
            // True for the first request alone: seen goes from 0 to 1 and the connection is reset,
            // and any later request gets the page.
            reply.reset = ++seen == 1;
            return reply;
        });
        // A manager of its own: no connection of an earlier test is kept.
        const auto own = ClientSettings::create();
        if (kept)
            QVERIFY(testing::awaitTask(client(own).play())->ok());
        auto result = testing::awaitTask(call(client(own)));
        QVERIFY(result);
        // The count is taken after a pause, since a late second request would otherwise arrive
        // unseen and the test would pass by mistake.
        QTest::qWait(100); // a second copy would be on its way by now
        QCOMPARE(fake.requests(path).size(), sent);
        if (sent == 1) {
            QVERIFY(!result->ok());
            QCOMPARE(result->error().kind(), ClientError::Kind::RequestFailed);
            QVERIFY(result->error().failure().sent);
        } else {
            QVERIFY2(result->ok(), testing::failureText(*result).constData());
        }
    }

    // Reads share kept connections; a change goes on a connection of its own, which it closes.
    void connectionsAreReused()
    {
        fake.route("GET", "/Presets", Reply::xml("<presets prid=\"1\"/>"));
        fake.route("GET", "/Play", Reply::xml("<ok/>"));
        // The fake's count runs on over all tests, so the checks compare differences and not
        // totals.
        int before = fake.connectionCount();
        for (int i = 0; i < 3; ++i)
            QVERIFY(testing::awaitTask(client().getText(QStringLiteral("/Presets"), {}, 5s))->ok());
        // Three reads may open one connection or none: with the shared settings, a connection kept
        // from an earlier test may still serve them.
        QVERIFY(fake.connectionCount() - before <= 1);
        before = fake.connectionCount();
        for (int i = 0; i < 3; ++i)
            QVERIFY(testing::awaitTask(client().play())->ok());
        QCOMPARE(fake.connectionCount() - before, 3);
        // A missing header becomes an empty value and fails the comparison instead of being read
        // through an empty optional.
        for (const fakeplayer::Request &request : fake.requests("/Play"))
            QCOMPARE(request.header("Connection").value_or(QByteArray()), QByteArray("close"));
    }
};

// Runs with a QCoreApplication, which supplies the event loop that the network code needs without
// calling for a display.
QTEST_GUILESS_MAIN(ClientRoad)
#include "tst_client_road.moc"
