// Reading a 500-song queue page and a status document, each beside a bare QXmlStreamReader pass
// over the same bytes in the same run. The goal is at most twice the bare pass.
#include "bluos/documents/records.h"
#include "support/timing.h"

#include <QByteArray>
#include <QXmlStreamReader>

#include <cstdio>

namespace {

QByteArray queueDocument(int songs)
{
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<playlist name=\"Big\" modified=\"0\" length=\"";
    text += QByteArray::number(songs) + "\" id=\"1441\">\n";
    for (int i = 0; i < songs; ++i) {
        const QByteArray n = QByteArray::number(i);
        text += "  <song service=\"Tidal\" id=\"" + n + "\" albumid=\"Tidal:48" + n + "\" artistid=\"Tidal:77\">\n"
                "    <title>Track number " + n + " &amp; friends</title>\n"
                "    <art>Miles Davis Quintet</art>\n"
                "    <alb>Kind of Blue (Legacy Edition)</alb>\n"
                "    <fn>Tidal:5899" + n + "</fn>\n"
                "    <quality>cd</quality>\n"
                "    <image>/Artwork?service=Tidal&amp;songid=Tidal%3A5899" + n + "</image>\n"
                "    <time>" + QByteArray::number(180 + i % 200) + "</time>\n"
                "    <track>" + QByteArray::number(i % 12 + 1) + "</track>\n"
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

// Tokens seen, so that the compiler keeps the bare pass.
volatile qint64 sink = 0;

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

template <typename F>
void compare(const char *name, const QByteArray &bytes, F &&read, int iterations)
{
    // One untimed call of each warms caches and checks that the document reads.
    barePass(bytes);
    read();
    // Seven rounds of `iterations` calls each, per call.
    auto [bare, ours] = bench::besideBaseline(
        7,
        [&] {
            for (int i = 0; i < iterations; ++i)
                barePass(bytes);
        },
        [&] {
            for (int i = 0; i < iterations; ++i)
                read();
        });
    bare /= iterations;
    ours /= iterations;
    std::printf("%-22s %8lld bytes   bare QXmlStreamReader %9.1f us   reader %9.1f us   ratio %.2f (goal <= 2.00)\n",
                name, qint64(bytes.size()), bare, ours, ours / bare);
}

} // namespace

int main()
{
#ifndef __OPTIMIZE__
    std::printf("note: built without optimisation; configure with -DCMAKE_BUILD_TYPE=Release for figures that mean something\n");
#endif
    const QByteArray queue = queueDocument(500);
    compare("Queue, 500 songs", queue, [&] {
        auto result = bluos::readQueue(queue);
        if (!result || result->song.size() != 500)
            std::abort();
        sink = sink + result->song.size();
    }, 20);
    compare("Status", statusDocument, [&] {
        auto result = bluos::readStatus(statusDocument);
        if (!result || !result->title1)
            std::abort();
        sink = sink + result->title1->size();
    }, 2000);
    return 0;
}
