/*
 * Turns the loaded queue, the user's pending edits and the player's status into the queue pane,
 * and decides whether it needs posting. publishQueueView fingerprints what would be shown and
 * compares it with the last post. A difference builds a new view; without one, a view is built
 * only when a missing thumbnail has reached the cache. QueueViewState carries the memory between
 * calls: the song shown current, the links still wanted and those already shown. It must therefore
 * be the same object on each call for a pane.
 */
#include "corvale/publish/queue.h"

#include "bluos/client/urls.h"
#include "corvale/publish/keyword_icons.h"
#include "corvale/publish/row_fingerprint.h"
#include "corvale/publish/texts.h"

#include <algorithm>

namespace corvale {

namespace {

// An id missing on either side counts as no match. A true result also proves that the status is
// present, which later code relies on when it dereferences input.status after this test.
bool queueMatchesStatus(const QueueInput &input)
{
    return input.status && input.queueId && input.status->pid && *input.status->pid == *input.queueId;
}

bool noStream(const bluos::Status &status)
{
    return !status.streamUrl || status.streamUrl->isEmpty();
}

// std::unique removes only neighbouring duplicates, so the sort has to come first.
void sortDistinct(QStringList &list)
{
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
}

} // namespace

// Centres 500 rows on the current one and slides the window back inside the list near its end.
// With 1200 rows, row 600 gives [350, 850) and row 1100 gives [700, 1200), since the start is
// capped at 700. No current row (-1) starts at 0, and a list of 120 rows gives [0, 120).
RowWindow thumbnailWindow(int rows, int current)
{
    const int first = std::min(std::max(rows - 500, 0), std::max(current - 250, 0));
    return {first, std::min(first + 500, rows)};
}

// The word follows the full length, not the loaded count: one loaded of 250 reads "1 of 250
// tracks".
QString queueHeading(int loaded, quint32 length)
{
    const QString word = length == 1 ? QStringLiteral("track") : QStringLiteral("tracks");
    if (quint32(loaded) == length)
        return QStringLiteral("Queue · %1 %2").arg(loaded).arg(word);
    return QStringLiteral("Queue · %1 of %2 %3").arg(loaded).arg(length).arg(word);
}

// Seven letters and one emoji outside the basic plane take nine UTF-16 units but count as eight,
// so that label is still short.
bool isShortQueueLabel(const QString &label)
{
    // Characters, not UTF-16 units: a surrogate pair counts once.
    qsizetype n = label.size();
    for (QChar c : label) {
        if (c.isLowSurrogate())
            --n;
    }
    return n <= 8;
}

// A button's itemId is its action's index in the given list, not its place among the buttons.
// Actions without a title are skipped but keep their index: if the second of three has none, the
// ids are 0 and 2.
QList<QueueAction> queuePaneActions(const QList<QueueScreenAction> &actions, bool builderMode, const IconUrl &icons)
{
    QList<QueueAction> out;
    for (qsizetype i = 0; i < actions.size(); ++i) {
        const QueueScreenAction &action = actions.at(i);
        if (!action.title)
            continue;
        const QString url = action.url.value_or(QString());
        int role = 0;
        switch (action.kind) {
        case 0:
            role = action.optionName && *action.optionName == u"SaveQueueOptions" ? 3 : 0;
            break;
        // The "/Clear" test comes first, so a link that also contains "CBQ=" is treated as a
        // clear.
        case 2:
            if (action.url && url.startsWith(u"/Clear"))
                role = 2;
            else if (action.url && url.contains(u"CBQ="))
                role = 4;
            break;
        case 3:
            role = action.url && url.startsWith(u"/edit-queue") ? 1 : 0;
            break;
        case 8:
            role = 2;
            break;
        default:
            break;
        }
        QueueAction pane;
        pane.label = *action.title;
        pane.question = action.confirmation ? *action.confirmation : pane.label + u'?';
        pane.itemId = int(i);
        pane.kind = role;
        // A builder toggle whose action is disabled follows builder mode instead, so it can be
        // pressed while the mode is on. Other buttons take the action's own flag.
        pane.enabled = role == 4 && !action.enabled ? builderMode : action.enabled;
        pane.icon = iconImage(icons, iconFor(pane.label, std::nullopt, false));
        out.append(std::move(pane));
    }
    return out;
}

QString songThumbnailLink(const PlayerAddress &player, const bluos::QueueSong &song)
{
    if (!song.image || song.image->isEmpty())
        return {};
    return bluos::absoluteLink(bluos::baseUrlOf(player), *song.image);
}

// An empty result view means the last post still holds. The remembered current song is updated
// even then, because it is set before the fingerprint is compared.
QueuePublish publishQueueView(const QueueInput &input, const ThumbnailCache &cache, QueueViewState &state)
{
    QueuePublish out;
    const QList<QueueAction> actions = queuePaneActions(input.actions, input.builderMode, input.icons);

    // Without a queue, the wanted and shown links are dropped, so those of the old queue cause no
    // refresh or new fetch. The remembered current song is left alone, and keepLayout can still
    // use it when songs are back.
    if (!input.songs) {
        state.wanted.clear();
        state.shown.clear();
        Fingerprint f;
        f.text(u"Queue").flag(input.saving).flag(input.loading);
        fingerprintRows(f, actions);
        if (state.fingerprint.unchanged(f.finish()))
            return out;
        QueueView view;
        view.title = QStringLiteral("Queue");
        view.actions = actions;
        view.saving = input.saving;
        view.loading = input.loading;
        out.view = std::move(view);
        return out;
    }

    // Each entry of the order holds an index into songs, so a shown row i must be read as
    // songs.at(order.at(i).stored), while current is a shown position.
    const QList<bluos::QueueSong> &songs = *input.songs;
    // The rows in the order shown: a song being moved already stands where the user dropped it.
    const QList<ShownSong> order =
        shownQueue(songs, input.edits ? *input.edits : QList<PendingQueueEdit>(), input.clearing);
    const bool sameQueue = queueMatchesStatus(input);
    qint32 current = -1;
    // The sameQueue test must stay first, since it guards the dereferences of the status after it.
    bool playing = sameQueue && noStream(*input.status) && bluos::playsNow(*input.status);
    if (sameQueue && input.status->song) {
        for (qsizetype i = 0; i < order.size(); ++i) {
            if (songs.at(order.at(i).stored).id == *input.status->song) {
                current = qint32(i);
                break;
            }
        }
    } else if (!sameQueue && input.keepLayout && state.currentSong) {
        // Of equal songs, the one nearest to the row shown current.
        for (qsizetype i = 0; i < order.size(); ++i) {
            // If equal songs stand at rows 3 and 9 and row 7 was current, the distances are 4 and
            // 2, so row 9 wins. On a tie the earlier row stays, as the comparison is strict.
            if (sameSong(songs.at(order.at(i).stored), *state.currentSong)
                && (current < 0 || std::abs(i - state.currentRow) < std::abs(current - state.currentRow)))
                current = qint32(i);
        }
        playing = current >= 0 && state.currentPlaying;
    }
    // Saved for the next call, where keepLayout searches for this song near this row. When no row
    // is current, the song is cleared.
    state.currentSong = current >= 0 ? std::optional(songs.at(order.at(current).stored)) : std::nullopt;
    state.currentRow = current;
    state.currentPlaying = playing;
    const bool reportedGrade = sameQueue && noStream(*input.status);
    const QString heading = queueHeading(int(songs.size()), input.length);

    // Whatever the rows show must be fed here, including the pending edit mark, or a change in it
    // would not be posted. Thumbnails are left out because their arrival is tracked through the
    // cache's generation.
    Fingerprint f;
    f.text(heading).i32(current).flag(playing).flag(input.saving);
    f.optionalText(input.status ? input.status->quality : std::nullopt);
    f.flag(reportedGrade);
    for (const ShownSong &row : order) {
        const bluos::QueueSong &song = songs.at(row.stored);
        f.u32(song.id).optionalText(song.title).optionalText(song.art).optionalU32(song.time);
        f.optionalText(song.quality).optionalText(song.image).i32(qint32(row.edit));
    }
    fingerprintRows(f, actions);

    bool refresh = false;
    // The same content is posted again only if a link wanted last time is now cached. An unmoved
    // generation ends the check before any link is looked up.
    if (state.fingerprint.unchanged(f.finish())) {
        if (state.wanted.isEmpty() || !cache.generation)
            return out;
        const quint64 generation = cache.generation();
        if (generation == state.generation)
            return out;
        // Stored before the search, so a cache change that brought none of the wanted pictures is
        // not searched again on the next call.
        state.generation = generation;
        const bool arrived = std::any_of(state.wanted.cbegin(), state.wanted.cend(),
                                         [&](const QString &link) { return !cache.peek(link).isEmpty(); });
        if (!arrived)
            return out;
        refresh = true;
    }

    // The player's own name for what it decodes ("hd", "cd", "320000") gets the same short mark as
    // every other row, or the current row alone would read "cd" among rows reading "CD".
    const QString playingGrade =
        reportedGrade && input.status->quality ? qualityBadge(*input.status->quality) : QString();
    const RowWindow window = thumbnailWindow(int(songs.size()), current);
    QStringList wanted;
    QStringList fetch;
    QSet<QString> shown;
    const QString base = bluos::baseUrlOf(input.player);

    QueueView view;
    view.rows.reserve(songs.size());
    for (qsizetype i = 0; i < order.size(); ++i) {
        const bluos::QueueSong &song = songs.at(order.at(i).stored);
        QueueItem row;
        row.title = song.title.value_or(QString());
        row.artist = song.art.value_or(QString());
        row.timeText = song.time ? clockText(*song.time) : QString();
        row.badge = qualityBadge(song.quality.value_or(QString()));
        // The status describes the song it names, so its grade replaces the queue's own badge on
        // that row alone.
        if (sameQueue && noStream(*input.status) && input.status->song && *input.status->song == song.id
            && !playingGrade.isEmpty())
            row.badge = playingGrade;
        row.itemId = int(song.id);
        row.current = i == current;
        row.playing = row.current && playing;
        row.pendingEdit = int(order.at(i).edit);
        if (song.image && !song.image->isEmpty()) {
            const QString link = bluos::absoluteLink(base, *song.image);
            // Rows inside the window count as uses of their pictures, which marks them as recent
            // in the cache. Rows outside only peek: they show a picture that happens to be there
            // without disturbing that order.
            const bool inside = i >= window.first && i < window.end;
            if (inside) {
                row.thumbnail = cache.use ? cache.use(link) : QUrl();
                if (!row.thumbnail.isEmpty()) {
                    shown.insert(link);
                } else {
                    // A link never shown before is only wanted; it goes into fetch once it has
                    // been shown and then lost.
                    wanted.append(link);
                    if (state.shown.contains(link)) {
                        // Shown once and since dropped from the cache: fetch it again, or on a
                        // refresh keep it marked so that a later post asks for it.
                        if (refresh)
                            shown.insert(link);
                        else
                            fetch.append(link);
                    }
                }
            } else {
                row.thumbnail = cache.peek ? cache.peek(link) : QUrl();
                if (row.thumbnail.isEmpty())
                    wanted.append(link);
            }
        }
        view.rows.append(std::move(row));
    }
    view.title = heading;
    view.current = current;
    view.actions = actions;
    view.saving = input.saving;

    // Songs may share one picture, so its link can be collected several times but is handed on
    // once.
    sortDistinct(wanted);
    sortDistinct(fetch);
    state.wanted = std::move(wanted);
    state.shown = std::move(shown);
    // A refresh has already stored the generation it acted on. A full build stores the one reached
    // after its lookups, so the next call reacts only to later cache changes.
    if (!refresh && cache.generation)
        state.generation = cache.generation();
    out.view = std::move(view);
    out.fetch = std::move(fetch);
    return out;
}

} // namespace corvale
