// The removals and moves of a player's queue that the user has made and the player has not yet
// done: what the queue pane shows meanwhile, and what each edit asks of the player once its turn
// comes. An edit names the songs it touches by what they are, not by their places, because places
// shift under it: an earlier removal moves every row after it up by one, and a second press on
// a row that still shows the same song must not remove the song that has taken its place.
#pragma once

#include "bluos/documents/records.h"

#include <QList>

#include <optional>

namespace corvale {

// What an edit under way does to its row, as the row shows it (the queue row's `pendingEdit`).
enum class RowEdit : int { None = 0, Removing = 1, Moving = 2 };

struct PendingQueueEdit {
    RowEdit kind = RowEdit::Removing;
    bluos::QueueSong song; // the song the user touched
    qsizetype at = 0; // its row in the pane then: of equal songs, the nearest is the one meant
    // A move: the songs shown before and after the place the user dropped it, nearest first, each
    // list up to the first song that is not being removed (empty at the queue's ends); it lands
    // next to the nearest of them still in the queue, else on the row it was dropped on.
    QList<bluos::QueueSong> after;
    QList<bluos::QueueSong> before;
    qsizetype to = 0;
};

// What the program knows of the player's queue beside the queue stored: whether its places are
// still the player's, and the queue stored last, which the pane goes on showing (and the user's
// presses name) while a new one is read.
struct QueueShown {
    // The player took a change of the queue and no read of its queue has stored what it holds
    // since: the stored places are not the player's.
    bool unread = false;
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

// A song of the queue as the pane shows it, named by what it is (as an edit names its song), and
// the place it is to hold once the edits under way are done: its row with the rows being removed
// before it gone.
struct SongPlace {
    bluos::QueueSong song;
    qsizetype place = 0;
};
// The song of the row that shows the song numbered `itemId` in the queue stored; none when no row
// shows it, or only one being removed.
std::optional<SongPlace> shownSongNumbered(const QList<bluos::QueueSong> &songs, const QList<ShownSong> &shown,
                                           quint32 itemId);
// Where that song stands in the queue that holds `songs` now: of equal songs, the one nearest to
// the place it was to hold. None when the queue no longer holds it.
std::optional<quint32> placeNow(const QList<bluos::QueueSong> &songs, const SongPlace &wanted);

} // namespace corvale
