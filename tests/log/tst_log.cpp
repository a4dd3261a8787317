// The log filter, the line format, colours and Qt's messages routed into the log.
#include "log/log.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QTest>

#include <thread>

using corvale::log::Filter;
using corvale::log::Level;

namespace {

Q_LOGGING_CATEGORY(testCategory, "corvale.test")

// Collects every written line; safe to fill from several threads.
struct Capture {
    QMutex mutex;
    QList<QByteArray> lines;

    corvale::log::Writer writer()
    {
        return [this](const QByteArray &line) {
            const QMutexLocker lock(&mutex);
            lines.append(line);
        };
    }
};

void setEnv(const char *name, const QByteArray &value, bool set)
{
    if (set)
        qputenv(name, value);
    else
        qunsetenv(name);
}

// The same handful of events, for comparing the output of two filters.
void emitBattery()
{
    CLOG_INFO("corvale_gui", "window shown");
    CLOG_DEBUG("corvale_gui", "debug of ours");
    CLOG_INFO("corvale_gui::store", "store read", {"file", "players"});
    CLOG_WARN("bluos::client", "request failed", {"id", "127.0.0.1:11000"});
    CLOG_TRACE("bluos::discovery", "packet");
    CLOG_ERROR("other", "error of another target");
    CLOG_INFO("corvale_guix", "not ours");
    CLOG_ERROR("qt", "qt error");
}

} // namespace

class LogTest : public QObject {
    Q_OBJECT

    QtMessageHandler m_testHandler = nullptr;

private slots:
    void init()
    {
        // Keep QTest's own handler to put back after a test routed Qt's messages into the log.
        m_testHandler = qInstallMessageHandler(nullptr);
        qInstallMessageHandler(m_testHandler);
    }

    void cleanup()
    {
        corvale::log::install(Filter::defaults(), false);
        qInstallMessageHandler(m_testHandler);
    }

    void filter_data()
    {
        QTest::addColumn<bool>("set");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("expected");

        const int error = int(Level::Error), warn = int(Level::Warn), info = int(Level::Info),
                  debug = int(Level::Debug), trace = int(Level::Trace);

        QTest::newRow("bare level lets any target through")
            << true << QByteArray("debug") << "anything" << debug << true;
        QTest::newRow("bare level stops more verbose") << true << QByteArray("debug") << "anything" << trace << false;
        QTest::newRow("bare warn stops info") << true << QByteArray("warn") << "corvale_gui" << info << false;
        QTest::newRow("level names ignore case") << true << QByteArray("bluos=DeBuG") << "bluos" << debug << true;
        QTest::newRow("off silences a target") << true << QByteArray("trace,bluos=off") << "bluos" << error << false;

        QTest::newRow("several: first directive")
            << true << QByteArray("corvale_gui=debug,bluos=warn") << "corvale_gui" << debug << true;
        QTest::newRow("several: second directive")
            << true << QByteArray("corvale_gui=debug,bluos=warn") << "bluos" << info << false;
        QTest::newRow("several: uncovered target")
            << true << QByteArray("corvale_gui=debug,bluos=warn") << "other" << error << false;
        QTest::newRow("several: blanks around parts")
            << true << QByteArray(" bluos = debug , warn ") << "bluos" << debug << true;
        QTest::newRow("several: empty parts skipped")
            << true << QByteArray(",bluos=debug,,") << "bluos" << debug << true;
        QTest::newRow("several: later duplicate wins")
            << true << QByteArray("bluos=trace,bluos=error") << "bluos" << warn << false;

        QTest::newRow("prefix: sub-target")
            << true << QByteArray("corvale_gui=debug") << "corvale_gui::store" << debug << true;
        QTest::newRow("prefix: deeper sub-target")
            << true << QByteArray("bluos=trace") << "bluos::client::http" << trace << true;
        QTest::newRow("prefix: not a path prefix")
            << true << QByteArray("corvale_gui=debug") << "corvale_guix" << error << false;
        QTest::newRow("prefix: parent not covered by child")
            << true << QByteArray("corvale_gui::store=debug") << "corvale_gui" << error << false;

        QTest::newRow("specific: narrower is quieter")
            << true << QByteArray("corvale_gui=debug,corvale_gui::store=warn") << "corvale_gui::store" << info << false;
        QTest::newRow("specific: sibling keeps wider")
            << true << QByteArray("corvale_gui=debug,corvale_gui::store=warn") << "corvale_gui::artwork" << debug
            << true;
        QTest::newRow("specific: order does not matter")
            << true << QByteArray("corvale_gui::store=warn,corvale_gui=debug") << "corvale_gui::store" << info << false;
        QTest::newRow("specific: narrower is louder")
            << true << QByteArray("bluos=error,bluos::discovery=trace") << "bluos::discovery" << trace << true;
        QTest::newRow("specific: directive beats bare level")
            << true << QByteArray("trace,bluos=error") << "bluos::client" << warn << false;
        QTest::newRow("specific: bare level for the rest")
            << true << QByteArray("trace,bluos=error") << "corvale_gui" << trace << true;

        // Anything that is not a filter falls back to the defaults as a whole.
        QTest::newRow("bad level: default lets ours through")
            << true << QByteArray("bluos=loud") << "bluos" << info << true;
        QTest::newRow("bad level: default stops debug")
            << true << QByteArray("bluos=loud") << "bluos" << debug << false;
        QTest::newRow("bad among good: no trace for all")
            << true << QByteArray("trace,bluos=loud") << "other" << error << false;
        QTest::newRow("bare word: defaults") << true << QByteArray("verbose") << "corvale_gui" << info << true;
        QTest::newRow("bare word: no other target") << true << QByteArray("verbose") << "verbose" << error << false;
        QTest::newRow("bad target: defaults")
            << true << QByteArray("bl uos=trace") << "corvale_gui::store" << info << true;
        QTest::newRow("empty target: defaults") << true << QByteArray("=trace") << "other" << error << false;
        QTest::newRow("empty text: defaults") << true << QByteArray("") << "corvale_gui" << info << true;
        QTest::newRow("not UTF-8: defaults") << true << QByteArray("\xff\xfe=trace,trace") << "other" << error << false;

        QTest::newRow("unset: corvale_gui info") << false << QByteArray() << "corvale_gui" << info << true;
        QTest::newRow("unset: corvale_gui warn") << false << QByteArray() << "corvale_gui" << warn << true;
        QTest::newRow("unset: sub-target info") << false << QByteArray() << "corvale_gui::store" << info << true;
        QTest::newRow("unset: core info") << false << QByteArray() << "corvale_gui" << info << true;
        QTest::newRow("unset: artwork info") << false << QByteArray() << "corvale_gui::artwork" << info << true;
        QTest::newRow("unset: no players file debug")
            << false << QByteArray() << "corvale_gui::known" << debug << false;
        QTest::newRow("unset: bluos sub-target info") << false << QByteArray() << "bluos::discovery" << info << true;
        QTest::newRow("unset: no debug") << false << QByteArray() << "bluos" << debug << false;
        QTest::newRow("unset: no other target") << false << QByteArray() << "other" << error << false;
        QTest::newRow("unset: no qt") << false << QByteArray() << "qt" << warn << false;
    }

    void filter()
    {
        QFETCH(bool, set);
        QFETCH(QByteArray, text);
        QFETCH(QString, target);
        QFETCH(int, level);
        QFETCH(bool, expected);

        const Filter f = Filter::fromEnvironmentValue(set ? text.constData() : nullptr);
        const QByteArray t = target.toUtf8();
        QCOMPARE(f.enabled(Level(level), std::string_view(t.constData(), size_t(t.size()))), expected);

        // The process-wide filter and the macros see the same answer.
        Capture capture;
        corvale::log::install(f, false, capture.writer());
        CLOG_EVENT(Level(level), t.constData(), QStringLiteral("event"));
        QCOMPARE(capture.lines.size(), expected ? 1 : 0);
    }

    void parseRejectsWhatIsNotAFilter()
    {
        QVERIFY(Filter::parse("corvale_gui=info,bluos=info"));
        QVERIFY(!Filter::parse(""));
        QVERIFY(!Filter::parse(" , "));
        QVERIFY(!Filter::parse("bluos=loud"));
        QVERIFY(!Filter::parse("bluos"));
        QVERIFY(!Filter::parse("bluos=info=debug"));
        QVERIFY(!Filter::parse("::bluos=info"));
    }

    // The whole program's output under a bad RUST_LOG is the output under none.
    void badEnvironmentValueGivesDefaultOutput_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("unknown level") << QByteArray("bluos=loud");
        QTest::newRow("bare word") << QByteArray("verbose");
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("not UTF-8") << QByteArray("\xc3\x28=trace");
    }

    void badEnvironmentValueGivesDefaultOutput()
    {
        QFETCH(QByteArray, value);
        qputenv("NO_COLOR", "1");

        Capture unset;
        qunsetenv("RUST_LOG");
        corvale::log::initFromEnvironment(unset.writer());
        emitBattery();
        const QList<QByteArray> expected = {
            " INFO corvale_gui: window shown",
            " INFO corvale_gui::store: store read file=players",
            " WARN bluos::client: request failed id=127.0.0.1:11000",
        };
        QCOMPARE(unset.lines, expected);

        Capture bad;
        qputenv("RUST_LOG", value);
        corvale::log::initFromEnvironment(bad.writer());
        emitBattery();
        qunsetenv("RUST_LOG");
        QCOMPARE(bad.lines, unset.lines);
    }

    void lineFormat()
    {
        Capture capture;
        corvale::log::install(*Filter::parse("trace"), false, capture.writer());

        CLOG_ERROR("corvale_gui", "could not read the queue: timed out");
        CLOG_WARN("bluos::client", "command failed: network I/O failed", {"id", "127.0.0.1:11000"}, {"action", "play"});
        CLOG_INFO("corvale_gui::order", "selection moved", {"from", 2}, {"to", 3});
        CLOG_DEBUG("bluos::discovery", "answer", {"tries", 1u}, {"known", true}, {"volume", 0.5},
                   {"url", std::string_view("/Status")});
        CLOG_TRACE("corvale_gui::store", "");
        // Player-supplied text cannot break the one-line-per-event rule or drive the terminal.
        CLOG_INFO("corvale_gui", QStringLiteral("name\nsecond line"), {"title", QStringLiteral("a\tb\x1b[31m")});
        CLOG_INFO("corvale_gui", QStringLiteral("Björk — Jóga"), {"album", QStringLiteral("Homogenic")});

        const QList<QByteArray> expected = {
            "ERROR corvale_gui: could not read the queue: timed out",
            " WARN bluos::client: command failed: network I/O failed id=127.0.0.1:11000 action=play",
            " INFO corvale_gui::order: selection moved from=2 to=3",
            "DEBUG bluos::discovery: answer tries=1 known=true volume=0.5 url=/Status",
            "TRACE corvale_gui::store: ",
            " INFO corvale_gui: name\\nsecond line title=a\\tb\\u{1b}[31m",
            QStringLiteral(" INFO corvale_gui: Björk — Jóga album=Homogenic").toUtf8(),
        };
        QCOMPARE(capture.lines, expected);
    }

    void colours_data()
    {
        QTest::addColumn<bool>("set");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("coloured");
        QTest::newRow("unset") << false << QByteArray() << true;
        QTest::newRow("empty") << true << QByteArray("") << true;
        QTest::newRow("one") << true << QByteArray("1") << false;
        QTest::newRow("zero is still a value") << true << QByteArray("0") << false;
        QTest::newRow("not UTF-8") << true << QByteArray("\xff") << true;
    }

    void colours()
    {
        QFETCH(bool, set);
        QFETCH(QByteArray, value);
        QFETCH(bool, coloured);

        QCOMPARE(corvale::log::coloursFromEnvironmentValue(set ? value.constData() : nullptr), coloured);

        Capture capture;
        qunsetenv("RUST_LOG");
        setEnv("NO_COLOR", value, set);
        corvale::log::initFromEnvironment(capture.writer());
        CLOG_WARN("bluos::client", "request failed", {"id", "127.0.0.1:11000"});
        qputenv("NO_COLOR", "1");

        QCOMPARE(capture.lines.size(), 1);
        const QByteArray line = capture.lines.first();
        if (!coloured) {
            QCOMPARE(line, QByteArray(" WARN bluos::client: request failed id=127.0.0.1:11000"));
            return;
        }
        QVERIFY2(line.startsWith("\x1b[33m WARN\x1b[0m "), line.constData());
        // Without its escapes the coloured line is the plain one.
        QByteArray plain;
        for (qsizetype i = 0; i < line.size(); ++i) {
            if (line[i] == '\x1b') {
                i = line.indexOf('m', i);
                QVERIFY(i > 0);
                continue;
            }
            plain += line[i];
        }
        QCOMPARE(plain, QByteArray(" WARN bluos::client: request failed id=127.0.0.1:11000"));
    }

    void qtMessagesGoThroughTheFilter()
    {
        qputenv("NO_COLOR", "1");
        Capture quiet;
        qunsetenv("RUST_LOG");
        corvale::log::initFromEnvironment(quiet.writer());
        qWarning("a warning from Qt");
        qCCritical(testCategory, "a critical message");
        QVERIFY(quiet.lines.isEmpty());

        Capture loud;
        qputenv("RUST_LOG", "qt=debug");
        corvale::log::initFromEnvironment(loud.writer());
        qunsetenv("RUST_LOG");
        qDebug("debug line");
        qWarning("two\nlines");
        qCCritical(testCategory, "a critical message");
        qCInfo(testCategory, "an info message");
        const QList<QByteArray> expected = {
            "DEBUG qt: debug line",
            " WARN qt: two\\nlines",
            "ERROR qt: a critical message category=corvale.test",
            " INFO qt: an info message category=corvale.test",
        };
        QCOMPARE(loud.lines, expected);
    }

    void linksLoseTheirSecrets_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        QTest::newRow("name and password") << "http://user:hunter2@example.com/a"
                                           << "http://example.com/a";
        QTest::newRow("query values") << "https://example.com/p?token=T0KEN&empty=&bare"
                                      << "https://example.com/p?token=***&empty=&***";
        QTest::newRow("fragment values") << "https://example.com/#access_token=T0KEN&x=1"
                                         << "https://example.com/#access_token=***&x=***";
        QTest::newRow("all at once, port kept") << "HTTP://u:p@host:8080/x/y?q=1#f"
                                                << "HTTP://host:8080/x/y?q=***#***";
        QTest::newRow("another scheme") << "ftp://user:pw@files.example/x?k=v"
                                        << "ftp://files.example/x?k=***";
        QTest::newRow("inside a sentence, quoted") << "Unable to launch 'http://user:hunter2@host/?token=T0KEN' now"
                                                   << "Unable to launch 'http://host/?token=***' now";
        QTest::newRow("two links") << "from http://a/?s=1 to https://b@c/?t=2"
                                   << "from http://a/?s=*** to https://c/?t=***";
        QTest::newRow("relative link, the sentence's colon kept") << "could not read /ui/Browse?key=x: timed out"
                                                                  << "could not read /ui/Browse?key=***: timed out";
        QTest::newRow("no scheme before the separator") << "odd ://host?x=1 text"
                                                        << "odd ://host?x=1 text";
        QTest::newRow("nothing secret") << "http://192.0.2.5:11000/Status"
                                        << "http://192.0.2.5:11000/Status";

        // Relative links, as screens and actions name them.
        QTest::newRow("relative: a screen's session") << "/ui/Vault?session=S3SS&token=T0K&bare"
                                                      << "/ui/Vault?session=***&token=***&***";
        QTest::newRow("relative: first in the line") << "/Play?url=a%20b&token=T0K failed: network I/O failed"
                                                     << "/Play?url=***&token=*** failed: network I/O failed";
        QTest::newRow("relative: no leading slash") << "opening ui/Browse?key=K3Y now"
                                                    << "opening ui/Browse?key=*** now";
        QTest::newRow("relative: after a host without a scheme") << "127.0.0.1:11000/Status?etag=E7&timeout=100"
                                                                 << "127.0.0.1:11000/Status?etag=***&timeout=***";
        QTest::newRow("relative: fragment") << "/page#access_token=T0K&x=1"
                                            << "/page#access_token=***&x=***";
        QTest::newRow("relative: bracketed, then a full stop") << "(see /ui/x?token=T0K). Then [/y?a=1]."
                                                               << "(see /ui/x?token=***). Then [/y?a=***].";
        QTest::newRow("relative: quoted with its name") << "link='/ui/x?token=T0K' url=/y?s=S"
                                                        << "link='/ui/x?token=***' url=/y?s=***";

        // Prose, times and plain paths stay as they are.
        QTest::newRow("prose: a question") << "Clear the whole queue? Yes, and/or? later"
                                           << "Clear the whole queue? Yes, and/or? later";
        QTest::newRow("prose: equals signs") << "set volume=5 and bass=-2 (a=b)"
                                             << "set volume=5 and bass=-2 (a=b)";
        QTest::newRow("prose: times and ratios") << "at 12:30, until 07:05:59; 3/4 done #2"
                                                 << "at 12:30, until 07:05:59; 3/4 done #2";
        QTest::newRow("prose: a path without a query") << "could not write /home/me/.local/share/corvale/players: full"
                                                       << "could not write /home/me/.local/share/corvale/players: full";
    }

    // Whatever writes a line, a link in it keeps no name, password or parameter value.
    void linksLoseTheirSecrets()
    {
        QFETCH(QString, text);
        QFETCH(QString, written);
        QCOMPARE(corvale::log::redactLinks(text), written);

        qputenv("NO_COLOR", "1");
        Capture capture;
        qputenv("RUST_LOG", "trace");
        corvale::log::initFromEnvironment(capture.writer());
        qunsetenv("RUST_LOG");
        CLOG_INFO("corvale_gui", text, {"url", text});
        qWarning("%s", qPrintable(text));
        QCOMPARE(capture.lines,
                 (QList<QByteArray>{(" INFO corvale_gui: " + written + " url=" + written).toUtf8(),
                                    (" WARN qt: " + written).toUtf8()}));
    }

    // A message or field of any length takes a few kilobytes of its line at most, its secrets
    // taken out before the cut; the note says how much of it was left out.
    void longTextsAreCut()
    {
        Capture capture;
        corvale::log::install(Filter::defaults(), false, capture.writer());
        // 119,003 bytes of UTF-8, with the cut falling inside an "é".
        const QString words = QStringLiteral("abc") + QStringLiteral("jazzé ").repeated(17000);
        const QString link = QStringLiteral("/ui/Search?service=Tidal&expr=") + QStringLiteral("x").repeated(100000);
        CLOG_WARN("corvale_gui", QStringLiteral("could not read %1: timed out").arg(link), {"text", words},
                  {"id", "127.0.0.1:11000"});
        QCOMPARE(capture.lines.size(), 1);
        const QByteArray line = capture.lines.first();
        QVERIFY2(line.size() < 12000, qPrintable(QString::number(line.size())));
        // The search's value is taken out, not merely cut; the short text after it is whole.
        QVERIFY(line.startsWith(" WARN corvale_gui: could not read /ui/Search?service=***&expr=***: timed out text="));
        QVERIFY(!line.contains("xxx"));
        QVERIFY(line.endsWith(" id=127.0.0.1:11000"));
        // The long field: cut on a character's edge, with the count of bytes left out.
        const QByteArray field = line.mid(line.indexOf(" text=") + 6);
        const QByteArray kept = field.left(field.indexOf(" ["));
        QVERIFY2(kept.size() >= 4096 && kept.size() < 4100, qPrintable(QString::number(kept.size())));
        QVERIFY(words.toUtf8().startsWith(kept));
        QCOMPARE(QString::fromUtf8(kept).toUtf8(), kept);
        const qsizetype leftOut = words.toUtf8().size() - kept.size();
        QVERIFY2(field.contains(" [" + QByteArray::number(leftOut) + " more bytes left out] id="), field.right(80));
    }

    void linesStayWholeAcrossThreads()
    {
        Capture capture;
        corvale::log::install(Filter::defaults(), false, capture.writer());
        constexpr int perThread = 500;
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([t] {
                for (int i = 0; i < perThread; ++i) {
                    CLOG_INFO("corvale_gui", "from a thread", {"thread", t}, {"n", i});
                    CLOG_DEBUG("corvale_gui", "filtered", {"n", i});
                }
            });
        }
        for (std::thread &th : threads)
            th.join();

        QCOMPARE(capture.lines.size(), 4 * perThread);
        QList<int> next(4, 0);
        for (const QByteArray &line : std::as_const(capture.lines)) {
            const QList<QByteArray> words = line.trimmed().split(' ');
            QCOMPARE(words.size(), 7);
            QCOMPARE(words[4], QByteArray("thread"));
            // Each thread's events arrive whole and in its own order.
            const QList<QByteArray> t = words[5].split('='), n = words[6].split('=');
            QCOMPARE(n[0], QByteArray("n"));
            const int thread = t[1].toInt();
            QCOMPARE(n[1].toInt(), next[thread]);
            ++next[thread];
        }
    }
};

QTEST_GUILESS_MAIN(LogTest)
#include "tst_log.moc"
