// The queue column of the chosen player: heading, one row per loaded song, the playing entry,
// the queue pane's buttons, and which thumbnails are shown, wanted and to be fetched again.
#pragma once

#include "bluos/documents/records.h"
#include "corvale/core/player_address.h"
#include "corvale/publish/fingerprint.h"
#include "corvale/publish/icon_url.h"
#include "corvale/queue/pending_edits.h"
#include "corvale/queue/queue_screen_action.h"
#include "corvale/window/rows.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace corvale {

struct QueueView {
    QList<QueueItem> rows; // the window's own rows, as the queue list shows them
    QString title;
    qint32 current = -1;
    QList<QueueAction> actions; // the pane's buttons, short and long labels together
    bool saving = false; // the queue is being saved as a playlist
    bool loading = false; // no queue is held yet and one is being read
};

// What the queue publisher reads. `songs` null: no queue loaded (or no chosen player).
struct QueueInput {
    PlayerAddress player;
    const QList<bluos::QueueSong> *songs = nullptr;
    std::optional<quint32> queueId;
    quint32 length = 0;
    const bluos::Status *status = nullptr;
    QList<QueueScreenAction> actions; // only the chosen player's
    bool builderMode = false;
    IconUrl icons; // the drawings of the pane's buttons; none: the buttons show no icons
    const QList<PendingQueueEdit> *edits = nullptr; // the user's removals and moves not yet done
    bool clearing = false; // the user's clear of the queue is not yet done
    bool saving = false;
    bool loading = false;
    // The rows shown are the queue before one on its way (read again after a change, or a change
    // under way) whose id the status names already: the song shown current stays current, so
    // that the pane keeps its layout until the new queue is there.
    bool keepLayout = false;
};

// The artwork memory cache as the queue sees it: `use` looks a link up at 80 pixels and counts
// as a use; `peek` does not change recency. Each gives the picture's image:// URL or an empty
// one. `generation` moves whenever the cache's contents change.
struct ThumbnailCache {
    std::function<QUrl(const QString &link)> use;
    std::function<QUrl(const QString &link)> peek;
    std::function<quint64()> generation;
};

// The thumbnail window: at most 500 rows around the current one, [first, end).
struct RowWindow {
    int first = 0;
    int end = 0;
};
RowWindow thumbnailWindow(int rows, int current);

// "Queue · 12 tracks", "Queue · 100 of 250 tracks", "Queue" with no queue.
QString queueHeading(int loaded, quint32 length);
// The pane's buttons from the queue screen's actions. A button's kind: 0 ordinary, 1 edit the
// queue, 2 clear it, 3 save it, 4 the queue builder toggle.
QList<QueueAction> queuePaneActions(const QList<QueueScreenAction> &actions, bool builderMode, const IconUrl &icons);
// An action label's length in characters (Unicode scalar values): at most 8 goes to the short row.
bool isShortQueueLabel(const QString &label);

// What the last post carried, kept between publishes.
struct QueueViewState {
    FingerprintCell fingerprint;
    QStringList wanted; // thumbnail links the last post wanted and did not have
    quint64 generation = 0; // the cache's generation at the last post
    QSet<QString> shown; // links whose thumbnail has been shown
    // The song the last post showed current, its row, and whether it showed it playing.
    std::optional<bluos::QueueSong> currentSong;
    qint32 currentRow = -1;
    bool currentPlaying = false;
};

// The outcome of one publish: the view to post (none: nothing changed) and the thumbnail links
// to fetch again (sorted, distinct).
struct QueuePublish {
    std::optional<QueueView> view;
    QStringList fetch;
};

// Builds the queue view and decides, against `state`, whether it must be posted.
QueuePublish publishQueueView(const QueueInput &input, const ThumbnailCache &cache, QueueViewState &state);

// The thumbnail link of a song made absolute against the player; empty without an image.
QString songThumbnailLink(const PlayerAddress &player, const bluos::QueueSong &song);

} // namespace corvale
