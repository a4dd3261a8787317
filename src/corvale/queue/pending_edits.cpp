#include "corvale/queue/pending_edits.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace corvale {

namespace {

using bluos::QueueSong;

// The most cells the song-for-song match of two queues' middles may take; beyond, a song found
// there is the nearest copy of it.
constexpr qsizetype matchCells = 1 << 20;

// The copy of `wanted` among the rows of `now` from `first` to `end` not taken (by the match),
// nearest to `near`; the earlier of two as near.
std::optional<qsizetype> nearestCopy(const QList<QueueSong> &now, qsizetype first, qsizetype end,
                                     const QueueSong &wanted, qsizetype near, const std::vector<bool> &taken)
{
    std::optional<qsizetype> best;
    for (qsizetype i = first; i < end; ++i) {
        if ((!taken.empty() && taken[size_t(i - first)]) || !sameSong(now.at(i), wanted))
            continue;
        if (!best || std::abs(i - near) < std::abs(*best - near))
            best = i;
    }
    return best;
}

// Where the moved song of `edit` lands among `count` rows that no longer hold it (`storedAt` gives
// the stored song a row shows, `rowOf` the row showing a place of the stored queue, if any): right
// after the song it was dropped after, else right before the one it was dropped before, else on
// the row it was dropped on.
template <typename RowOf>
qsizetype landing(qsizetype count, const QList<QueueSong> &songs, RowOf rowOf, const PendingQueueEdit &edit)
{
    const auto rowOfAnchor = [&](qsizetype anchor) -> std::optional<qsizetype> {
        const std::optional<qsizetype> stored = placeIn(songs, SeenSong{edit.song.queue, anchor});
        return stored ? rowOf(*stored) : std::nullopt;
    };
    for (const qsizetype anchor : edit.after)
        if (const auto row = rowOfAnchor(anchor))
            return *row + 1;
    for (const qsizetype anchor : edit.before)
        if (const auto row = rowOfAnchor(anchor))
            return *row;
    return std::clamp(edit.to, qsizetype(0), count);
}

} // namespace

bool sameSong(const QueueSong &a, const QueueSong &b)
{
    return a.title == b.title && a.art == b.art && a.alb == b.alb && a.service == b.service && a.fn == b.fn
        && a.track == b.track && a.discno == b.discno && a.date == b.date && a.time == b.time && a.quality == b.quality
        && a.image == b.image;
}

std::optional<qsizetype> placeIn(const QList<QueueSong> &now, const SeenSong &seen)
{
    const QList<QueueSong> &was = seen.queue;
    const qsizetype row = seen.row;
    if (row < 0 || row >= was.size())
        return std::nullopt;
    if (now.isSharedWith(was))
        return row;
    const QueueSong &song = was.at(row);
    // What both queues begin and end with stands where it stood, counted from its end.
    const qsizetype n = was.size();
    const qsizetype m = now.size();
    qsizetype head = 0;
    while (head < n && head < m && sameSong(was.at(head), now.at(head)))
        ++head;
    if (row < head)
        return row;
    qsizetype tail = 0;
    while (tail < n - head && tail < m - head && sameSong(was.at(n - 1 - tail), now.at(m - 1 - tail)))
        ++tail;
    if (row >= n - tail)
        return m - (n - row);
    // In between: the longest run of songs the two share, in order.
    const qsizetype a = n - tail - head;
    const qsizetype b = m - tail - head;
    std::vector<bool> taken;
    if (a * b <= matchCells) {
        // shared[i][j]: how many songs the rest of the one from i and of the other from j share.
        const size_t width = size_t(b + 1);
        std::vector<quint16> shared(size_t(a + 1) * width, 0);
        const auto at = [&](qsizetype i, qsizetype j) -> quint16 & { return shared[size_t(i) * width + size_t(j)]; };
        for (qsizetype i = a - 1; i >= 0; --i)
            for (qsizetype j = b - 1; j >= 0; --j)
                at(i, j) = sameSong(was.at(head + i), now.at(head + j)) ? quint16(at(i + 1, j + 1) + 1)
                                                                        : std::max(at(i + 1, j), at(i, j + 1));
        taken.assign(size_t(b), false);
        const qsizetype wanted = row - head;
        std::optional<qsizetype> matched;
        for (qsizetype i = 0, j = 0; i < a && j < b;) {
            if (sameSong(was.at(head + i), now.at(head + j)) && at(i, j) == at(i + 1, j + 1) + 1) {
                if (i == wanted)
                    matched = head + j;
                taken[size_t(j)] = true;
                ++i;
                ++j;
            } else if (at(i, j + 1) >= at(i + 1, j)) {
                ++j; // a song the later queue has that the earlier one had not there
            } else {
                ++i; // a song the earlier queue had that the later one has not there
            }
        }
        if (matched)
            return matched;
    }
    return nearestCopy(now, head, m - tail, song, row, taken);
}

QList<ShownSong> shownQueue(const QList<QueueSong> &songs, const QList<PendingQueueEdit> &pending, bool clearing)
{
    QList<ShownSong> rows;
    rows.reserve(songs.size());
    for (qsizetype i = 0; i < songs.size(); ++i)
        rows.append({i, clearing ? RowEdit::Removing : RowEdit::None});
    if (clearing)
        return rows;
    const auto rowOf = [&](qsizetype stored) -> std::optional<qsizetype> {
        for (qsizetype r = 0; r < rows.size(); ++r)
            if (rows.at(r).stored == stored)
                return r;
        return std::nullopt;
    };
    for (const PendingQueueEdit &edit : pending) {
        const std::optional<qsizetype> stored = placeIn(songs, edit.song);
        const std::optional<qsizetype> found = stored ? rowOf(*stored) : std::nullopt;
        // A song already marked is another edit's: each edit takes a song of its own.
        if (!found || rows.at(*found).edit != RowEdit::None)
            continue;
        if (edit.kind == RowEdit::Removing) {
            rows[*found].edit = RowEdit::Removing;
            continue;
        }
        ShownSong moved = rows.takeAt(*found);
        moved.edit = RowEdit::Moving;
        rows.insert(landing(rows.size(), songs, rowOf, edit), moved);
    }
    return rows;
}

std::optional<PendingQueueEdit> removalAt(const QList<QueueSong> &songs, const QList<ShownSong> &shown, qsizetype row)
{
    if (row < 0 || row >= shown.size() || shown.at(row).edit != RowEdit::None)
        return std::nullopt;
    PendingQueueEdit edit;
    edit.kind = RowEdit::Removing;
    edit.song = SeenSong{songs, shown.at(row).stored};
    edit.to = row;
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
    edit.song = SeenSong{songs, shown.at(from).stored};
    edit.to = to;
    // A song being removed is no anchor once it is gone: the next one out is kept too.
    for (qsizetype row = to - 1; row >= 0; --row) {
        edit.after.append(rest.at(row).stored);
        if (rest.at(row).edit != RowEdit::Removing)
            break;
    }
    for (qsizetype row = to; row < rest.size(); ++row) {
        edit.before.append(rest.at(row).stored);
        if (rest.at(row).edit != RowEdit::Removing)
            break;
    }
    return edit;
}

std::optional<QueueEditRows> editRows(const QList<QueueSong> &songs, const PendingQueueEdit &edit)
{
    const std::optional<qsizetype> found = placeIn(songs, edit.song);
    if (!found)
        return std::nullopt;
    const qsizetype from = *found;
    if (edit.kind == RowEdit::Removing)
        return QueueEditRows{quint32(from), quint32(from)};
    // The rows without the moved song, by the stored place each shows.
    const auto rowOf = [from](qsizetype stored) -> std::optional<qsizetype> {
        if (stored == from)
            return std::nullopt;
        return stored < from ? stored : stored - 1;
    };
    const qsizetype to = landing(songs.size() - 1, songs, rowOf, edit);
    if (to == from)
        return std::nullopt;
    return QueueEditRows{quint32(from), quint32(to)};
}

std::optional<SeenSong> shownSongNumbered(const QList<QueueSong> &songs, const QList<ShownSong> &shown, quint32 itemId)
{
    for (const ShownSong &row : shown) {
        if (row.edit == RowEdit::Removing)
            continue; // on its way out: no song to play there
        if (songs.at(row.stored).id == itemId)
            return SeenSong{songs, row.stored};
    }
    return std::nullopt;
}

} // namespace corvale
