// Reading a 500-song queue page and a status document, each beside a bare QXmlStreamReader pass
// over the same bytes in the same run (goal: at most twice the bare pass); reading a 500-item
// UI-schema screen beside a bare pass of the tolerant tokenizer over the same text (goal: at most
// twice it); and a screen reply's way from its text to the browse rows posted to the window
// (goal: a median under 20 ms).
#include "bluos/documents/markup.h"
#include "bluos/documents/records.h"
#include "bluos/documents/screen_reader.h"
#include "corvale/core/root_task.h"
#include "corvale/publish/core_publisher.h"
#include "corvale/window/app_window.h"
#include "support/timing.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QByteArray queueDocument(int songs)
{
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<playlist name=\"Big\" modified=\"0\" length=\"";
    text += QByteArray::number(songs) + "\" id=\"1441\">\n";
    for (int i = 0; i < songs; ++i) {
        const QByteArray n = QByteArray::number(i);
        text += "  <song service=\"Tidal\" id=\"" + n + "\" albumid=\"Tidal:48" + n
            + "\" artistid=\"Tidal:77\">\n"
              "    <title>Track number "
            + n
            + " &amp; friends</title>\n"
              "    <art>Miles Davis Quintet</art>\n"
              "    <alb>Kind of Blue (Legacy Edition)</alb>\n"
              "    <fn>Tidal:5899"
            + n
            + "</fn>\n"
              "    <quality>cd</quality>\n"
              "    <image>/Artwork?service=Tidal&amp;songid=Tidal%3A5899"
            + n
            + "</image>\n"
              "    <time>"
            + QByteArray::number(180 + i % 200)
            + "</time>\n"
              "    <track>"
            + QByteArray::number(i % 12 + 1)
            + "</track>\n"
              "    <discno>1</discno>\n"
              "    <date>1959</date>\n"
              "  </song>\n";
    }
    return text + "</playlist>\n";
}

const QByteArray statusDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<status etag="4e266c9fbfba6d13d1a4d6ff4bd2e1e6">
  <actions>
    <action name="back"/>
    <action name="skip" url="/Action?service=Deezer&amp;skip=JTJGc3RhdGlvbg"/>
    <action name="love" url="/Action?service=Deezer&amp;love=123" state="0" type="toggle"/>
  </actions>
  <album>Kind of Blue</album>
  <artist>Miles Davis</artist>
  <canMovePlayback>true</canMovePlayback>
  <canSeek>1</canSeek>
  <cursor>41</cursor>
  <db>-32.5</db>
  <fn>Deezer:12345</fn>
  <image>/Artwork?service=Deezer&amp;songid=Deezer%3A12345</image>
  <indexing>0</indexing>
  <mid>3</mid>
  <mode>1</mode>
  <mute>0</mute>
  <pid>87</pid>
  <prid>2</prid>
  <quality>cd</quality>
  <repeat>2</repeat>
  <service>Deezer</service>
  <serviceIcon>/Sources/images/DeezerIcon.png</serviceIcon>
  <serviceName>Deezer</serviceName>
  <shuffle>0</shuffle>
  <sid>6</sid>
  <sleep></sleep>
  <song>3</song>
  <state>play</state>
  <streamFormat>FLAC 44100/16/2</streamFormat>
  <syncStat>43</syncStat>
  <title1>So What</title1>
  <title2>Miles Davis</title2>
  <title3>Kind of Blue</title3>
  <totlen>562</totlen>
  <secs>120</secs>
  <volume>23</volume>
</status>
)";

// A screen of one long list the way a player sends an album list: a header, then `items` rows
// with an action and a context menu each. `variant` changes every row's text.
QByteArray screenDocument(int items, int variant = 0)
{
    QByteArray text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<screen id=\"albums\" screenTitle=\"Albums\" "
        "service=\"Tidal\">\n  <header title=\"Miles Davis\" image=\"/Artwork?service=Tidal&amp;artistid=77\"/>\n"
        "  <list id=\"all\" offset=\"0\" total=\""
        + QByteArray::number(items) + "\">\n";
    const QByteArray v = QByteArray::number(variant);
    for (int i = 0; i < items; ++i) {
        const QByteArray n = QByteArray::number(i);
        text += "    <item title=\"Album number " + n + " &amp; friends " + v
            + "\" subTitle=\"Miles Davis Quintet\" "
              "image=\"/Artwork?service=Tidal&amp;albumid=48"
            + n
            + "\" duration=\"2450\" quality=\"cd\" "
              "objectType=\"album\">\n"
              "      <action type=\"browse\" URI=\"/ui/Album?service=Tidal&amp;albumid=48"
            + n
            + "\"/>\n"
              "      <contextMenu URI=\"/ui/ContextMenu?service=Tidal&amp;albumid=48"
            + n
            + "\"/>\n"
              "    </item>\n";
    }
    return text + "  </list>\n  <nextLink>/ui/Albums?service=Tidal&amp;listContinuation=" + QByteArray::number(items)
        + "</nextLink>\n</screen>\n";
}

// Tokens seen, so that the compiler keeps the bare pass.
volatile qint64 sink = 0;

void bareTokenizerPass(QStringView text)
{
    bluos::markup::Tokenizer tokens(text, bluos::markup::Tokenizer::Dialect::Xml);
    qint64 count = 0;
    for (auto token = tokens.next(); token.kind != bluos::markup::Token::Kind::End; token = tokens.next()) {
        if (token.kind == bluos::markup::Token::Kind::Error)
            std::abort();
        ++count;
    }
    sink = sink + count;
}

void barePass(const QByteArray &bytes)
{
    QXmlStreamReader reader(bytes);
    reader.setNamespaceProcessing(false);
    qint64 tokens = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        ++tokens;
    }
    if (reader.hasError())
        std::abort();
    sink = sink + tokens;
}

// The bare pass and the reader beside each other: seven rounds of `iterations` calls each,
// interleaved by the shared helper, in microseconds per call.
template <typename Bare, typename Read>
std::pair<double, double> perCall(Bare &&bare, Read &&read, int iterations)
{
    auto [bareTime, ourTime] = bench::besideBaseline(
        7,
        [&] {
            for (int i = 0; i < iterations; ++i)
                bare();
        },
        [&] {
            for (int i = 0; i < iterations; ++i)
                read();
        });
    return {bareTime / iterations, ourTime / iterations};
}

template <typename F>
void compare(const char *name, const QByteArray &bytes, F &&read, int iterations)
{
    // One untimed call of each warms caches and checks that the document reads.
    barePass(bytes);
    read();
    const auto [bare, ours] = perCall([&] { barePass(bytes); }, read, iterations);
    std::printf("%-22s %8lld bytes   bare QXmlStreamReader %9.1f us   reader %9.1f us   ratio %.2f (goal <= 2.00)\n",
                name, qint64(bytes.size()), bare, ours, ours / bare);
}

// The screen reader beside the bare tokenizer over the same text, interleaved like compare().
void compareScreen(int items, int iterations)
{
    const QString text = QString::fromUtf8(screenDocument(items));
    auto read = [&] {
        auto result = bluos::readScreen(QStringView(text));
        if (!result || result->sections.value(0).items.size() != items)
            std::abort();
        sink = sink + result->sections.size();
    };
    bareTokenizerPass(text);
    read();
    const auto [bare, ours] = perCall([&] { bareTokenizerPass(text); }, read, iterations);
    std::printf("%-22s %8lld chars   bare tokenizer       %9.1f us   reader %9.1f us   ratio %.2f (goal <= 2.00)\n",
                "Screen, 500 items", qint64(text.size()), bare, ours, ours / bare);
}

// From the reply's text to the rows posted to the window: read, put on the stack, publish, and
// the posted closures run, until the window's browse list holds the new rows.
void replyToRows(int items, int runs)
{
    corvale::AppWindow window;
    QObject coreContext;
    const auto publisher = std::make_shared<corvale::CorePublisher>(&window);
    corvale::RootOptions options;
    options.coreContext = &coreContext;
    options.publisher = publisher;
    const corvale::AppContextPtr context = corvale::buildContext(options);
    publisher->attach(context);
    // Two texts whose every row differs, read in turn, so that every publish posts every row.
    const QByteArray replies[2] = {screenDocument(items, 0), screenDocument(items, 1)};
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const QByteArray &reply = replies[run % 2];
        const QString expected = QStringLiteral("Album number %1 & friends %2").arg(items - 1).arg(run % 2);
        QElapsedTimer timer;
        timer.start();
        auto screen = bluos::readScreen(reply);
        if (!screen)
            std::abort();
        corvale::ShownScreen shown;
        shown.path = QStringLiteral("/ui/Albums?service=Tidal");
        shown.loadedRows = quint64(screen->loadedRows());
        shown.screen = std::move(screen).value();
        context->state.screenStack.clear();
        context->state.pushScreen(std::move(shown));
        publisher->publishScreen(*context);
        const auto &rows = window.browseRows();
        while (rows.count() == 0 || rows.at(rows.count() - 1).title != expected)
            QCoreApplication::processEvents();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    std::printf("%-22s reply text to %d posted browse rows: median %.2f ms of %d, fastest %.2f ms (goal < 20 ms: %s)\n",
                "Screen to rows", int(window.browseRows().count()), median, runs, times.front(),
                median < 20.0 ? "met" : "NOT met");
    corvale::shutdownCore(*context);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
#ifndef __OPTIMIZE__
    std::printf("note: built without optimisation; configure with -DCMAKE_BUILD_TYPE=Release for figures that mean "
                "something\n");
#endif
    const QByteArray queue = queueDocument(500);
    compare(
        "Queue, 500 songs", queue,
        [&] {
            auto result = bluos::readQueue(queue);
            if (!result || result->song.size() != 500)
                std::abort();
            sink = sink + result->song.size();
        },
        20);
    compare(
        "Status", statusDocument,
        [&] {
            auto result = bluos::readStatus(statusDocument);
            if (!result || !result->title1)
                std::abort();
            sink = sink + result->title1->size();
        },
        2000);
    compareScreen(500, 20);
    replyToRows(500, 21);
    return 0;
}
