// Republishing an unchanged 1,000-row queue (the case every status answer and queue read hits)
// beside a bare SipHash-1-3 pass over the same field bytes, and the first, posting publish.
// The goal: an unchanged republish under 1 ms with nothing posted.
#include "corvale/artwork/disk_cache.h"
#include "corvale/publish/fingerprint.h"
#include "corvale/publish/view_poster.h"
#include "support/timing.h"

#include <QByteArray>

#include <cstdio>

using namespace corvale;

namespace {

// Builds `n` rows that differ in id, title and image, while the time cycles through 180 to 379
// (row 205 gets 185). Every optional field that fieldBytes() dereferences has to be set here.
QList<bluos::QueueSong> songs(int n)
{
    QList<bluos::QueueSong> out;
    for (int i = 0; i < n; ++i) {
        bluos::QueueSong s;
        s.id = quint32(i);
        s.title = QStringLiteral("Track number %1 & friends").arg(i);
        s.art = QStringLiteral("Miles Davis Quintet");
        s.alb = QStringLiteral("Kind of Blue (Legacy Edition)");
        s.time = quint32(180 + i % 200);
        s.quality = QStringLiteral("cd");
        // A single arg() call fills just the lowest-numbered marker, %1, so the %3 of the escaped
        // colon survives: row 12 ends in Tidal%3A589912.
        s.image = QStringLiteral("/Artwork?service=Tidal&songid=Tidal%3A5899%1").arg(i);
        out.append(s);
    }
    return out;
}

// The bytes the queue fingerprint reads, laid out once, for the bare baseline.
QByteArray fieldBytes(const QList<bluos::QueueSong> &list)
{
    QByteArray out;
    for (const bluos::QueueSong &s : list) {
        out += QByteArray(reinterpret_cast<const char *>(&s.id), 4);
        // The byte 0xff cannot occur in UTF-8, so it marks where one text ends and the next
        // begins.
        out += s.title->toUtf8() + '\xff' + s.art->toUtf8() + '\xff' + s.quality->toUtf8() + '\xff';
        out += s.image->toUtf8() + '\xff' + QByteArray(36, '\1');
    }
    return out;
}

} // namespace

int main()
{
    const PlayerAddress player = *parsePlayerAddress(u"192.0.2.7:11000");
    const QList<bluos::QueueSong> list = songs(1000);
    bluos::Status status;
    status.state = QStringLiteral("play");
    status.pid = 7;
    status.song = 900;
    status.quality = QStringLiteral("cd");
    // The input points at `list` and `status` instead of owning them, so both must outlive every
    // publish below.
    QueueInput input{player, &list, 7u, 1000, &status, {}, false, {}};
    const ThumbnailCache cache{[](const QString &) { return QUrl(); }, [](const QString &) { return QUrl(); },
                               [] { return quint64(1); }};

    ViewPoster poster(nullptr);
    bool posted = false;
    // Timed once only, since a second call with the same input would already be a republish.
    const double first = bench::medianMicros(1, [&] { poster.publishQueue(input, cache, &posted); });
    // Kept now because the later publishes write to the same flag.
    const bool firstPosted = posted;
    // The count is taken on both sides of all 201 runs, so one stray post in any of them shows,
    // whereas `posted` would tell of the last run alone.
    const quint64 postsBefore = poster.posts();
    const double unchanged = bench::medianMicros(201, [&] { poster.publishQueue(input, cache, &posted); });
    const quint64 postsAfter = poster.posts();

    const QByteArray bytes = fieldBytes(list);
    // Writing to a volatile keeps the compiler from dropping the hash whose result nothing else
    // uses.
    volatile quint64 sink = 0;
    const double bare = bench::medianMicros(201, [&] { sink = sipHash13(bytes); });
    (void)sink;

    // A publish that builds and posts every row, for scale.
    const double rebuild = bench::medianMicros(21, [&] {
        // Forgetting comes before each publish, or the unchanged input would be skipped again; its
        // own cost is part of the figure.
        poster.forgetFingerprints();
        poster.publishQueue(input, cache, &posted);
    });

    std::printf("queue of %d rows\n", int(list.size()));
    std::printf("  first publish (builds and posts):      %9.1f us (posted: %s)\n", first, firstPosted ? "yes" : "no");
    std::printf("  unchanged republish, median of 201:    %9.1f us (posted: %llu closures)\n", unchanged,
                static_cast<unsigned long long>(postsAfter - postsBefore));
    std::printf("  bare SipHash-1-3 (whole buffer) of %lld field bytes: %9.1f us\n",
                static_cast<long long>(bytes.size()), bare);
    std::printf("  full rebuild and post, median of 21:   %9.1f us\n", rebuild);
    std::printf("  goal: unchanged republish under 1000 us and nothing posted: %s\n",
                unchanged < 1000.0 && postsAfter == postsBefore ? "met" : "NOT met");
    // The exit code is 0 even when the goal is missed; only the printed line tells.
    return 0;
}
