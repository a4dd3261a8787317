// The removals and moves of a player's queue that the user has made and the player has not yet
// done: what the queue pane shows meanwhile, and what each edit asks of the player once its turn
// comes. A press names its song as the user saw it, by its place in the queue the pane showed, and
// that place is found again in whatever queue the player holds by then by matching the two queues
// song for song in order: places shift under an edit (an earlier removal moves every row after it
// up by one, an album played puts songs before it), and a song may stand in the queue twice, of
// which only the copy pressed is meant.
#pragma once

#include "bluos/documents/records.h"

#include <QList>

#include <optional>

namespace corvale {

// What an edit under way does to its row, as the row shows it (the queue row's `pendingEdit`).
enum class RowEdit : int { None = 0, Removing = 1, Moving = 2 };

// The same song, wherever it stands: every field but its number in the queue.
bool sameSong(const bluos::QueueSong &a, const bluos::QueueSong &b);

// A song as the user pressed it: the queue stored when the pane showed it (shared, not copied)
// and its place in that queue.
struct SeenSong {
    QList<bluos::QueueSong> queue;
    qsizetype row = 0;

    const bluos::QueueSong &song() const { return queue.at(row); }
};

// Where the song seen stands in `now`, a later queue of the same player: the two queues are
// matched by order (what both begin and end with, then the longest run of songs they share in
// between), so that of two copies of one song the copy seen is found. A song the match leaves
// over (one moved) is found as the nearest copy the match left over too. None when `now` no longer
// holds it.
std::optional<qsizetype> placeIn(const QList<bluos::QueueSong> &now, const SeenSong &seen);

struct PendingQueueEdit {
    RowEdit kind = RowEdit::Removing;
    SeenSong song; // the song the user touched
    // A move: the songs shown before and after the place the user dropped it (rows of the queue
    // seen), nearest first, each list up to the first song that is not being removed (empty at the
    // queue's ends); it lands next to the nearest of them still in the queue, else on the row it
    // was dropped on (`to`, a row of the pane).
    QList<qsizetype> after;
    QList<qsizetype> before;
    qsizetype to = 0;
};

// The queue stored last, which the pane goes on showing (and the user's presses name) while a new
// one is read.
struct QueueShown {
    QList<bluos::QueueSong> songs;
    std::optional<quint32> id;
    quint32 length = 0;
};

// One row of the queue as the pane shows it: the stored song it shows and what is being done to it.
struct ShownSong {
    qsizetype stored = 0; // index in the stored queue
    RowEdit edit = RowEdit::None;
};

// The stored queue with the edits under way: a song being removed stays in its place, marked; a
// song being moved stands where it was dropped, marked. An edit whose song the queue no longer
// holds changes nothing (the player has done it, and the queue read since shows what it did);
// one that the queue already shows done changes nothing either. While the queue is being cleared
// (`clearing`) every song is marked as going.
QList<ShownSong> shownQueue(const QList<bluos::QueueSong> &songs, const QList<PendingQueueEdit> &pending,
                            bool clearing = false);

// The edit of a press on the queue as the pane shows it (`shown`, rows of `songs`): the removal of
// the song at `row`, or its move from `from` to `to`. None for a row out of range or one already
// being removed or moved, and for a move that would leave the song where it is.
std::optional<PendingQueueEdit> removalAt(const QList<bluos::QueueSong> &songs, const QList<ShownSong> &shown,
                                          qsizetype row);
std::optional<PendingQueueEdit> moveOf(const QList<bluos::QueueSong> &songs, const QList<ShownSong> &shown,
                                       qsizetype from, qsizetype to);

// The rows an edit asks the player for, in the queue that holds `songs` now: the song's row
// (`from`, which a removal takes out) and, for a move, the row it is to stand in (`to`). None when
// the song is no longer there, or a move would leave it where it is.
struct QueueEditRows {
    quint32 from = 0;
    quint32 to = 0;
};
std::optional<QueueEditRows> editRows(const QList<bluos::QueueSong> &songs, const PendingQueueEdit &edit);

// The song of the row that shows the song numbered `itemId` in the queue stored, as the user sees
// it; none when no row shows it, or only one being removed.
std::optional<SeenSong> shownSongNumbered(const QList<bluos::QueueSong> &songs, const QList<ShownSong> &shown,
                                          quint32 itemId);

} // namespace corvale
