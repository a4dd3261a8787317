/*
 * Derives what the playing view shows from a player's status: a position carried forward by the
 * local clock, the seek, shuffle and repeat states, quality texts and a row for each extra action.
 * The status is a snapshot, so the view has to be rebuilt for the position to advance. The rows
 * are hashed first, and that value is then folded into the view's own fingerprint.
 */
#include "corvale/publish/now_playing.h"

#include "corvale/publish/row_fingerprint.h"
#include "corvale/publish/texts.h"

#include <cmath>
#include <limits>

namespace corvale {

qint64 trackLength(const std::optional<double> &totlen)
{
    if (!totlen)
        return 0;
    const double value = *totlen;
    // NaN needs its own test, since it compares false with everything and would reach the cast
    // below, which is undefined for it.
    if (std::isnan(value) || value <= 0)
        return 0;
    // 2^63 is the first double beyond the range.
    if (value >= 9223372036854775808.0)
        return std::numeric_limits<qint64>::max();
    // Drops the fraction: 215.9 becomes 215, and 0.5 becomes 0, which reads as no known length.
    return qint64(value);
}

QString qualityLine(const std::optional<QString> &streamFormat, const std::optional<QString> &quality)
{
    const QString format = streamFormat ? streamFormat->trimmed() : QString();
    const QString grade = quality ? quality->trimmed() : QString();
    QString lowered = grade;
    // Lowers ASCII letters only, which is enough for the two grades compared below.
    for (QChar &c : lowered) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    }
    QString mark;
    if (lowered == u"mqastudio")
        mark = QStringLiteral("MQA Studio");
    else if (lowered == u"mqaauthored")
        mark = QStringLiteral("MQA authored");
    // "FLAC" with "MQAStudio" gives "FLAC · MQA Studio"; with any other grade it gives just
    // "FLAC".
    if (!format.isEmpty() && !mark.isEmpty())
        return format + QStringLiteral(" · ") + mark;
    return mark.isEmpty() ? format : mark;
}

NowPlayingView nowPlayingView(const bluos::Status *status,
                              std::optional<std::chrono::steady_clock::time_point> receivedAt,
                              std::chrono::steady_clock::time_point now)
{
    NowPlayingView view;
    if (!status)
        return view;

    view.length = trackLength(status->totlen);
    qint64 position = status->secs.value_or(0);
    const bool running = bluos::playsNow(*status);
    // Adds whole seconds since the status arrived: 40 received 2.9 seconds ago shows as 42. The
    // comparison keeps an arrival time later than now from moving the position back.
    if (running && receivedAt && now > *receivedAt)
        position += std::chrono::duration_cast<std::chrono::seconds>(now - *receivedAt).count();
    // A length of 0 means unknown, and capping to it would pin the position at 0.
    if (view.length > 0)
        position = std::min(position, view.length);
    view.position = position;
    view.canSeek = status->totlen && *status->totlen > 0 && status->canSeek && *status->canSeek != 0;
    view.shuffle = status->shuffle && *status->shuffle != 0;
    // An absent repeat value counts as 2.
    view.repeat = status->repeat ? qint32(*status->repeat) : 2;
    if (status->indexing && *status->indexing != 0)
        view.titleLine = QStringLiteral("Indexing the music library — %1 songs so far").arg(*status->indexing);
    view.qualityBadge = qualityBadge(status->quality.value_or(QString()));
    view.qualityLine = qualityLine(status->streamFormat, status->quality);
    if (status->actions) {
        for (const bluos::Action &action : status->actions->action) {
            // Leaves out actions that cannot be called by a URL or that carry an interval, as well
            // as skip and back.
            if (!action.url || action.interval || action.name == u"skip" || action.name == u"back")
                continue;
            NowPlayingRow row;
            row.label = capitalise(action.name);
            row.name = action.name;
            row.flag = action.state && *action.state != 0;
            view.rows.append(std::move(row));
        }
    }
    return view;
}

quint64 nowPlayingRowsFingerprint(const QList<NowPlayingRow> &rows)
{
    Fingerprint f;
    fingerprintRows(f, rows);
    return f.finish();
}

quint64 nowPlayingFingerprint(const NowPlayingView &view, quint64 rowsFingerprint)
{
    // The order is part of the hash. Position is included, so a playing track gives a new value
    // whenever the shown second changes.
    return Fingerprint()
        .i64(view.position)
        .i64(view.length)
        .flag(view.canSeek)
        .flag(view.shuffle)
        .i32(view.repeat)
        .text(view.titleLine)
        .text(view.qualityBadge)
        .text(view.qualityLine)
        .u64(rowsFingerprint)
        .finish();
}

} // namespace corvale
