#include "corvale/queue/pending_edits.h"

#include <algorithm>

namespace corvale {

namespace {

using bluos::QueueSong;

// The same song, wherever it stands: every field but its number in the queue.
bool sameSong(const QueueSong &a, const QueueSong &b)
{
    return a.title == b.title && a.art == b.art && a.alb == b.alb && a.service == b.service && a.fn == b.fn
        && a.track == b.track && a.discno == b.discno && a.date == b.date && a.time == b.time && a.quality == b.quality
        && a.image == b.image;
}

// Of the rows that hold `wanted` (and are not skipped), the one nearest to `near`; the earlier of
// two as near.
template <typename SongAt, typename Skip>
std::optional<qsizetype> nearest(qsizetype count, SongAt songAt, const QueueSong &wanted, qsizetype near, Skip skip)
{
    if (near >= 0 && near < count && !skip(near) && sameSong(songAt(near), wanted))
        return near;
    std::optional<qsizetype> best;
    for (qsizetype i = 0; i < count; ++i) {
        if (skip(i) || !sameSong(songAt(i), wanted))
            continue;
        if (!best || std::abs(i - near) < std::abs(*best - near))
            best = i;
    }
    return best;
}

constexpr auto skipNone = [](qsizetype) { return false; };

// Where a moved song lands among `count` rows that no longer hold it: right after the song it was
// dropped after, else right before the one it was dropped before, else on the row it was dropped on.
template <typename SongAt>
qsizetype landing(qsizetype count, SongAt songAt, const PendingQueueEdit &edit)
{
    for (qsizetype i = 0; i < edit.after.size(); ++i) {
        if (const auto found = nearest(count, songAt, edit.after.at(i), edit.to - 1 - i, skipNone))
            return *found + 1;
    }
    for (qsizetype i = 0; i < edit.before.size(); ++i) {
        if (const auto found = nearest(count, songAt, edit.before.at(i), edit.to + i, skipNone))
            return *found;
    }
    return std::clamp(edit.to, qsizetype(0), count);
}

} // namespace

QList<ShownSong> shownQueue(const QList<QueueSong> &songs, const QList<PendingQueueEdit> &pending, bool clearing)
{
    QList<ShownSong> rows;
    rows.reserve(songs.size());
    for (qsizetype i = 0; i < songs.size(); ++i)
        rows.append({i, clearing ? RowEdit::Removing : RowEdit::None});
    if (clearing)
        return rows;
    const auto songAt = [&](qsizetype row) -> const QueueSong & { return songs.at(rows.at(row).stored); };
    // A song already marked is another edit's: each edit takes a song of its own.
    const auto marked = [&](qsizetype row) { return rows.at(row).edit != RowEdit::None; };
    for (const PendingQueueEdit &edit : pending) {
        const auto found = nearest(rows.size(), songAt, edit.song, edit.at, marked);
        if (!found)
            continue;
        if (edit.kind == RowEdit::Removing) {
            rows[*found].edit = RowEdit::Removing;
            continue;
        }
        ShownSong moved = rows.takeAt(*found);
        moved.edit = RowEdit::Moving;
        rows.insert(landing(rows.size(), songAt, edit), moved);
    }
    return rows;
}

std::optional<PendingQueueEdit> removalAt(const QList<QueueSong> &songs, const QList<ShownSong> &shown, qsizetype row)
{
    if (row < 0 || row >= shown.size() || shown.at(row).edit != RowEdit::None)
        return std::nullopt;
    PendingQueueEdit edit;
    edit.kind = RowEdit::Removing;
    edit.song = songs.at(shown.at(row).stored);
    edit.at = row;
    return edit;
}

std::optional<PendingQueueEdit> moveOf(const QList<QueueSong> &songs, const QList<ShownSong> &shown, qsizetype from,
                                       qsizetype to)
{
    if (from < 0 || to < 0 || from >= shown.size() || to >= shown.size() || from == to
        || shown.at(from).edit != RowEdit::None)
        return std::nullopt;
    QList<ShownSong> rest = shown;
    rest.removeAt(from);
    PendingQueueEdit edit;
    edit.kind = RowEdit::Moving;
    edit.song = songs.at(shown.at(from).stored);
    edit.at = from;
    edit.to = to;
    // A song being removed is no anchor once it is gone: the next one out is kept too.
    for (qsizetype row = to - 1; row >= 0; --row) {
        edit.after.append(songs.at(rest.at(row).stored));
        if (rest.at(row).edit != RowEdit::Removing)
            break;
    }
    for (qsizetype row = to; row < rest.size(); ++row) {
        edit.before.append(songs.at(rest.at(row).stored));
        if (rest.at(row).edit != RowEdit::Removing)
            break;
    }
    return edit;
}

std::optional<QueueEditRows> editRows(const QList<QueueSong> &songs, const PendingQueueEdit &edit)
{
    const auto songAt = [&](qsizetype row) -> const QueueSong & { return songs.at(row); };
    const auto found = nearest(songs.size(), songAt, edit.song, edit.at, skipNone);
    if (!found)
        return std::nullopt;
    if (edit.kind == RowEdit::Removing)
        return QueueEditRows{quint32(*found), quint32(*found)};
    const auto rest = [&](qsizetype row) -> const QueueSong & { return songs.at(row < *found ? row : row + 1); };
    const qsizetype to = landing(songs.size() - 1, rest, edit);
    if (to == *found)
        return std::nullopt;
    return QueueEditRows{quint32(*found), quint32(to)};
}

std::optional<SongPlace> shownSongNumbered(const QList<QueueSong> &songs, const QList<ShownSong> &shown, quint32 itemId)
{
    qsizetype place = 0;
    for (const ShownSong &row : shown) {
        const QueueSong &song = songs.at(row.stored);
        if (row.edit == RowEdit::Removing)
            continue; // on its way out: no song to play there
        if (song.id == itemId)
            return SongPlace{song, place};
        ++place;
    }
    return std::nullopt;
}

std::optional<quint32> placeNow(const QList<QueueSong> &songs, const SongPlace &wanted)
{
    const auto songAt = [&](qsizetype row) -> const QueueSong & { return songs.at(row); };
    const auto found = nearest(songs.size(), songAt, wanted.song, wanted.place, skipNone);
    return found ? std::optional<quint32>(quint32(*found)) : std::nullopt;
}

} // namespace corvale
