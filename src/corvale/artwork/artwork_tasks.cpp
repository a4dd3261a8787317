/*
 * Coroutines that move covers from the artwork store to a host: one for the now-playing picture,
 * one for a player's thumbnail, and one that loads covers ahead for the screen being shown. They
 * share a pattern: read the link or serial the work is for, suspend, then check that it still
 * holds before handing over a result. The store is held weakly and is tested again after a wait
 * before it is used. The prefetch loop starts detached fetches that report back through a shared
 * PrefetchState, which also wakes the loop.
 */
#include "corvale/artwork/artwork_tasks.h"

#include "corvale/core/lookups.h"

#include "bluos/client/request.h"
#include "bluos/client/urls.h"
#include "bluos/waiter.h"
#include "corvale/artwork/artwork_store.h"
#include "corvale/artwork/prefetch_view.h"

#include <QList>
#include <QSet>

namespace corvale {

using bluos::LaterDelete;
using bluos::Waiter;

namespace {

// Folds three cases into none: nothing read for the player, a read without a link, and an empty
// link. Callers that must tell the first case from the others test the outer optional themselves.
std::optional<QString> linkOf(const std::optional<std::optional<QString>> &read)
{
    if (read && *read && !(*read)->isEmpty())
        return **read;
    return std::nullopt;
}

std::chrono::steady_clock::time_point nowOf(const ArtworkTaskTimings &timings)
{
    return timings.clock ? timings.clock() : std::chrono::steady_clock::now();
}

// What the prefetch task and its fetches share; the fetches may end after the task.
struct PrefetchState {
    int running = 0;
    // Finished keys, each with whether a cover came, kept until the loop's next takeEnded().
    QList<std::pair<ArtworkKey, bool>> ended;
    // Becomes null once the loop's current waiter is deleted, so a fetch that outlives the task
    // finds nothing to wake.
    QPointer<Waiter> wake;
};

// Every path through here lowers running and records the key, even when the store is gone, or the
// loop would wait for a fetch that never reports.
QCoro::Task<> prefetchOne(std::shared_ptr<PrefetchState> state, QPointer<ArtworkStore> store, ArtworkKey key,
                          bluos::StopToken stop)
{
    bool cover = false;
    if (store) {
        QCoro::Task<std::optional<ArtworkImage>> fetch = store->fetchArtwork(key.link, key.edge, stop);
        cover = (co_await std::move(fetch)).has_value();
    }
    --state->running;
    state->ended.append({key, cover});
    if (state->wake)
        state->wake->finish();
}

} // namespace

QCoro::Task<> nowPlayingArtworkRefresh(std::shared_ptr<ArtworkTaskHost> host, QPointer<ArtworkStore> store,
                                       PlayerAddress player, ArtworkTaskTimings timings)
{
    if (!store)
        co_return;
    const auto first = host->playerArtLink(player);
    // The store's stop ends the wait too: the task goes with the store, not a settle later.
    QCoro::Task<bool> settle = bluos::sleepFor(timings.settle, store->stopToken());
    if (!co_await std::move(settle) || !store || !host->isSelected(player))
        co_return;
    // The link must be unchanged across the settle wait. If it was A before and is B now, this run
    // ends without touching the display.
    const auto second = host->playerArtLink(player);
    const std::optional<QString> link = linkOf(first);
    if ((link && !second) || link != linkOf(second))
        co_return;

    if (link) {
        // A cover already in memory is applied directly, without passing through the placeholder.
        if (const auto hit = store->memoryGet(*link, artEdgeLarge)) {
            if (host->isSelected(player))
                host->applyNowPlayingArt(*hit, store->backdropOf(*hit), store->tint(*link));
            co_return;
        }
    }
    // The views show their placeholder while the cover loads.
    if (host->isSelected(player))
        host->applyNowPlayingArt(std::nullopt, std::nullopt, std::nullopt);
    std::optional<ArtworkImage> cover;
    if (link) {
        QCoro::Task<std::optional<ArtworkImage>> fetch = store->fetchArtwork(*link, artEdgeLarge);
        cover = co_await std::move(fetch);
        if (!store)
            co_return;
    }
    // The download may have taken long enough for another player to be selected or the track to
    // change; a late cover is then dropped.
    if (!host->isSelected(player) || linkOf(host->playerArtLink(player)) != link)
        co_return;
    std::optional<QImage> backdrop;
    if (cover)
        backdrop = store->backdropOf(*cover);
    host->applyNowPlayingArt(cover, backdrop, link ? store->tint(*link) : std::nullopt);
}

QCoro::Task<> playerArtworkFetch(std::shared_ptr<ArtworkTaskHost> host, QPointer<ArtworkStore> store,
                                 PlayerAddress player)
{
    const auto first = host->playerArtLink(player);
    if (!first || !store)
        co_return;
    const std::optional<QString> link = linkOf(first);
    std::optional<ArtworkImage> cover;
    if (link) {
        QCoro::Task<std::optional<ArtworkImage>> fetch = store->fetchArtwork(*link, artEdgeThumb);
        cover = co_await std::move(fetch);
    }
    const auto again = host->playerArtLink(player);
    if (!again || linkOf(again) != link)
        co_return;
    // Without a cover, the link is stored as none too, so a failed download never leaves a link
    // recorded without its picture.
    const auto changed = host->storePlayerArt(player, cover ? link : std::nullopt, cover);
    if (changed && *changed)
        host->publishPlayers();
}

QCoro::Task<> artworkPrefetch(std::shared_ptr<ArtworkTaskHost> host, QPointer<ArtworkStore> store,
                              std::shared_ptr<PrefetchChannel> prefetch, PlayerAddress player, quint64 serial,
                              bluos::StopToken stop, ArtworkTaskTimings timings)
{
    const std::optional<QString> base = host->playerBaseUrl(player);
    if (!base || !store || !prefetch)
        co_return;
    auto state = std::make_shared<PrefetchState>();
    // Stopping the task stops its fetches; so does its end.
    bluos::StopSource fetches;
    std::unique_ptr<QObject, LaterDelete> link(new QObject);
    if (auto *source = stop.state())
        QObject::connect(source, &bluos::detail::StopState::stopRequested, link.get(),
                         [fetches]() mutable { fetches.stop(); });
    struct StopAtEnd {
        bluos::StopSource source;
        ~StopAtEnd() { source.stop(); }
    } stopAtEnd{fetches};

    // A key goes from requested to fetched or failed. Changed visible rows clear fetched and
    // evicted but not failed, so a key that failed is not tried again while this task runs.
    QSet<ArtworkKey> requested, fetched, evicted, failed;
    std::optional<VisibleRows> lastVisible;
    bool dirty = false;
    auto lastPublish = nowOf(timings);
    // At least one, because with a limit of zero the start loop would break before its first
    // fetch.
    const int atOnce = std::max(1, timings.prefetchAtOnce);

    auto republish = [&] {
        dirty = false;
        lastPublish = nowOf(timings);
        host->publishScreen();
    };
    auto takeEnded = [&] {
        for (const auto &[key, cover] : std::exchange(state->ended, {})) {
            requested.remove(key);
            if (cover) {
                fetched.insert(key);
                dirty = true;
            } else {
                failed.insert(key);
            }
        }
    };

    for (;;) {
        if (stop.stopped() || !store)
            co_return;
        if (host->shownScreenSerial() != serial)
            co_return;
        std::optional<ArtworkKey> extra;
        if (const auto info = host->infoPanelImageLink(); info && !info->isEmpty())
            extra = ArtworkKey{bluos::absoluteLink(*base, *info), artEdgeLarge};

        // The version is read before the value: a change arriving later makes the versions differ,
        // and the loop skips its wait instead of sleeping through it.
        const quint64 seen = prefetch->version();
        const PrefetchView view = prefetch->value();
        if (view.visible != lastVisible) {
            lastVisible = view.visible;
            fetched.clear();
            evicted.clear();
        }
        const QList<qsizetype> window =
            view.serial == serial ? prefetchOrder(view.visible, view.rows.size()) : QList<qsizetype>();
        QList<ArtworkKey> keys;
        // The info panel's image goes ahead of the rows, and is wanted even when the view belongs
        // to another screen and the window is empty.
        if (extra)
            keys.append(*extra);
        for (const qsizetype index : window)
            keys.append(view.rows.at(index));

        for (const ArtworkKey &key : std::as_const(keys)) {
            if (state->running >= atOnce)
                break;
            if (requested.contains(key) || fetched.contains(key) || evicted.contains(key) || failed.contains(key)
                || store->memory()->hasAny({key.link}, key.edge))
                continue;
            requested.insert(key);
            // Counted before the call, since the fetch runs at once up to its first suspension and
            // may lower the count before returning. The task is not awaited; it reports through
            // state.
            ++state->running;
            prefetchOne(state, store, key, fetches.token());
        }
        // A fetch may have ended at once (a refused link, say).
        takeEnded();

        std::unique_ptr<Waiter, LaterDelete> waiter(new Waiter);
        state->wake = waiter.get();
        QObject::connect(prefetch.get(), &PrefetchChannel::changed, waiter.get(), [w = waiter.get()] { w->finish(); });
        if (auto *source = stop.state())
            QObject::connect(source, &bluos::detail::StopState::stopRequested, waiter.get(),
                             [w = waiter.get()] { w->finish(); });

        // With fetches running, the loop sleeps until one ends, the view changes or a stop comes,
        // then goes round to fill the free slot. With a limit of 3 and 5 missing covers, the
        // fourth starts when one of the first three ends.
        if (state->running > 0) {
            if (prefetch->isClosed())
                co_return; // the fetches stop with the task
            if (state->ended.isEmpty() && prefetch->version() == seen)
                co_await *waiter;
            takeEnded();
            // Limits how often the screen is rebuilt. With an interval of 500 ms, covers ending
            // 100 and 300 ms after the last publish only set dirty, and one ending at 600 ms
            // publishes all three.
            if (dirty && nowOf(timings) - lastPublish >= timings.republishEvery)
                republish();
            continue;
        }

        // Nothing is running here, so no wanted key is left to start. Keys put in evicted are
        // skipped until the visible rows change.
        for (const ArtworkKey &key : store->memory()->takeEvictedKeys(fetched))
            evicted.insert(key);
        // Publishes covers the interval held back, whatever time has passed, as no later fetch
        // would bring them out.
        if (dirty)
            republish();
        if (prefetch->isClosed())
            co_return;
        if (prefetch->version() == seen)
            co_await *waiter;
        if (stop.stopped() || prefetch->isClosed() || !store)
            co_return;
        // Covers that left memory may be fetched again.
        store->memory()->takeEvictedKeys(fetched);
    }
}

} // namespace corvale
