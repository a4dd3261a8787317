// One 500-song /Playlist page (the fake player's sample) from reply text to posted queue rows:
// read into the queue record, kept as the chosen player's queue and published to the window,
// beside a bare QXmlStreamReader pass over the same text, in the same run. The rows reaching
// the window's model (the posted closure run) is printed for scale.
#include "bluos/documents/records.h"
#include "corvale/publish/view_poster.h"
#include "corvale/window/app_window.h"
#include "fakeplayer/fakeplayer.h"
#include "support/timing.h"

#include <QCoreApplication>
#include <QFile>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace corvale;

namespace {

QByteArray samplePage()
{
    QFile file(fakeplayer::FakePlayer::sampleFolder() + QStringLiteral("/Playlist.xml"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every token of the text, with the text of each looked at, as a reader at least must.
qsizetype barePass(const QByteArray &text)
{
    QXmlStreamReader reader(text);
    reader.setNamespaceProcessing(false);
    qsizetype seen = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        seen += reader.text().size() + reader.attributes().size();
    }
    return seen;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QByteArray text = samplePage();
    if (text.isEmpty()) {
        std::fprintf(stderr, "no sample page in %s\n", qPrintable(fakeplayer::FakePlayer::sampleFolder()));
        return 1;
    }
    const PlayerAddress player = *parsePlayerAddress(u"192.0.2.7:11000");
    bluos::Status status;
    status.state = QStringLiteral("play");
    status.pid = 77;
    status.song = 250;
    const ThumbnailCache cache{[](const QString &) { return QUrl(); }, [](const QString &) { return QUrl(); },
                               [] { return quint64(1); }};

    AppWindow window;
    ViewPoster poster(&window);
    std::optional<bluos::Queue> stored; // the player's record as the queue reader keeps it
    qsizetype rows = 0;
    bool allPosted = true;
    // Reply text to the rows posted for the window: read, keep, build and post.
    auto ours = [&] {
        auto page = bluos::readQueue(text);
        stored = std::move(page).value();
        QueueInput input{player, &stored->song, stored->id, stored->length, &status, {}, false, {}};
        poster.forgetFingerprints();
        bool posted = false;
        poster.publishQueue(input, cache, &posted);
        allPosted = allPosted && posted;
        rows = stored->song.size();
    };
    volatile qsizetype sink = 0;
    auto bare = [&] { sink = barePass(text); };

    // Each run starts with nothing posted and waiting, so that runs do not pile closures up.
    const int runs = 51;
    double bareTime = 0;
    double ourTime = 0;
    std::vector<double> ourTimes;
    for (int pass = 0; pass < 3; ++pass) {
        bareTime += bench::medianMicros(runs, bare);
        for (int i = 0; i < runs; ++i) {
            QCoreApplication::sendPostedEvents();
            ourTimes.push_back(bench::medianMicros(1, ours));
        }
    }
    std::sort(ourTimes.begin(), ourTimes.end());
    ourTime = ourTimes[ourTimes.size() / 2];
    bareTime /= 3;
    // The same with the posted rows applied to the window's queue model.
    const double applied = bench::medianMicros(runs, [&] {
        ours();
        QCoreApplication::sendPostedEvents();
    });
    (void)sink;

    std::printf("one /Playlist page of %lld songs, %lld bytes of reply text\n", static_cast<long long>(rows),
                static_cast<long long>(text.size()));
    std::printf("  bare QXmlStreamReader pass (baseline), median: %8.1f us\n", bareTime);
    std::printf("  reply text to posted rows, median:             %8.1f us (%.2f x the baseline)\n", ourTime,
                ourTime / bareTime);
    std::printf("  the same with the rows in the window's model:  %8.1f us (model rows: %d)\n", applied,
                window.queueRows().count());
    const bool met = allPosted && ourTime <= 2 * bareTime && ourTime < 10000;
    std::printf("  goal: at most 2 x the baseline and under 10 ms: %s\n", met ? "met" : "NOT met");
    return 0;
}
