#include "corvale/artwork/artwork_wiring.h"

#include "bluos/client/request.h"
#include "bluos/client/urls.h"
#include "bluos/waiter.h"
#include "corvale/artwork/artwork_pictures.h"
#include "corvale/core/player_table.h"
#include "corvale/publish/queue.h"
#include "log/log.h"

#include <QColor>

#include <algorithm>

namespace corvale {

using namespace std::chrono_literals;

// What every queue thumbnail task shares: the tasks in the order they started, the links that
// cancelled tasks left behind, and when the queue was last republished for thumbnails.
struct QueueThumbnailWork {
    struct Job {
        QList<std::optional<QString>> entries; // row order; emptied when fetched or handed on
        bool started = false; // the entries are collected
        bool superseded = false; // a newer task cancelled this one
        bool finished = false;
        bluos::StopSource stop;
    };
    std::list<std::shared_ptr<Job>> tasks; // oldest first
    QStringList pending;
    std::chrono::steady_clock::time_point lastPublish{};
    std::chrono::milliseconds publishEvery{150};
    int atOnce = 6;
};

namespace {

using ThumbnailJob = QueueThumbnailWork::Job;

// The place among the held pictures of a player's card cover.
QString cardPlace(const PlayerAddress &player)
{
    return QStringLiteral("card ") + player.toString();
}

// The newest three tasks keep fetching: an older one that has started gives way to a newer one,
// and its unfetched links go to the pending list for whichever task runs out of work first.
void thinQueueThumbnailTasks(QueueThumbnailWork &work, const std::shared_ptr<ThumbnailJob> &job)
{
    std::erase_if(work.tasks, [](const auto &task) { return task->finished; });
    while (work.tasks.size() >= 4) {
        const auto self = std::find(work.tasks.begin(), work.tasks.end(), job);
        if (self == work.tasks.end())
            return;
        const auto position = std::distance(work.tasks.begin(), self);
        const auto span = std::min<std::ptrdiff_t>(position, std::ptrdiff_t(work.tasks.size()) - 3);
        const auto last = std::next(work.tasks.begin(), span);
        const auto victim = std::find_if(work.tasks.begin(), last, [](const auto &task) { return task->started; });
        if (victim == last)
            return;
        const std::shared_ptr<ThumbnailJob> old = *victim;
        work.tasks.erase(victim);
        old->superseded = true;
        old->stop.stop();
        for (std::optional<QString> &entry : old->entries)
            if (entry)
                work.pending.append(*std::exchange(entry, std::nullopt));
    }
}

struct ThumbnailFetches {
    int running = 0;
    QList<std::pair<qsizetype, bool>> ended; // entry, whether a cover came
    QPointer<bluos::Waiter> wake;
};

QCoro::Task<> fetchQueueThumbnail(std::shared_ptr<ThumbnailFetches> fetches, QPointer<ArtworkStore> store, QString link,
                                  qsizetype entry, bluos::StopToken stop)
{
    bool cover = false;
    if (store) {
        QCoro::Task<std::optional<ArtworkImage>> fetch = store->fetchArtwork(link, artEdgeThumb, stop);
        cover = (co_await std::move(fetch)).has_value();
    }
    --fetches->running;
    fetches->ended.append({entry, cover});
    if (fetches->wake)
        fetches->wake->finish();
}

// Fetches the covers of the player's stored queue from `firstRow` on (then whatever is pending)
// at thumbnail size, at most a few at once, while the player stays the chosen one and no fresh
// queue came; republishes the queue at most every so often, and once at the end.
QCoro::Task<> queueThumbnails(std::weak_ptr<AppContext> weakContext, QPointer<ArtworkStore> store,
                              std::shared_ptr<QueueThumbnailWork> work, std::shared_ptr<ThumbnailJob> job,
                              PlayerAddress player, qsizetype firstRow, quint64 serial)
{
    struct AtEnd {
        std::shared_ptr<ThumbnailJob> job;
        ~AtEnd()
        {
            job->finished = true;
            job->stop.stop(); // whatever still runs goes with the task
        }
    } atEnd{job};

    // Spawned, not run inside the caller (a queue publish may be what asked).
    QCoro::Task<bool> yield = bluos::sleepFor(0ms, job->stop.token());
    co_await std::move(yield);
    if (job->stop.stopped() || !store)
        co_return;
    {
        const AppContextPtr context = weakContext.lock();
        if (!context || context->queueSerial != serial)
            co_return;
        const PlayerRecord *record = findPlayer(*context, player);
        if (!record || !record->cachedQueue)
            co_return;
        QSet<QString> seen;
        const QList<bluos::QueueSong> &songs = record->cachedQueue->song;
        for (qsizetype row = std::max<qsizetype>(firstRow, 0); row < songs.size(); ++row) {
            const QString link = songThumbnailLink(player, songs.at(row));
            if (!link.isEmpty() && !seen.contains(link)) {
                seen.insert(link);
                job->entries.append(link);
            }
        }
    }
    if (!job->entries.isEmpty())
        CLOG_DEBUG("corvale_gui::artwork", QStringLiteral("fetching queue thumbnails"), {"id", player.toString()},
                   {"covers", QString::number(job->entries.size())});
    job->started = true;
    thinQueueThumbnailTasks(*work, job);

    const auto fetches = std::make_shared<ThumbnailFetches>();
    qsizetype cursor = 0;
    bool anyEnded = false;
    auto startFetches = [&] {
        while (fetches->running < work->atOnce && cursor < job->entries.size()) {
            const qsizetype entry = cursor++;
            if (const std::optional<QString> link = job->entries.at(entry)) {
                ++fetches->running;
                fetchQueueThumbnail(fetches, store, *link, entry, job->stop.token());
            }
        }
    };
    auto stillWanted = [&] {
        const AppContextPtr context = weakContext.lock();
        return context && !job->stop.stopped() && isSelected(*context, player) && context->queueSerial == serial;
    };
    auto publish = [&] {
        work->lastPublish = std::chrono::steady_clock::now();
        if (const AppContextPtr context = weakContext.lock())
            context->publisher->publishQueue(*context);
    };

    startFetches();
    for (;;) {
        if (fetches->running == 0 && fetches->ended.isEmpty()) {
            if (!stillWanted() || job->superseded)
                co_return;
            if (work->pending.isEmpty())
                break;
            for (const QString &link : std::exchange(work->pending, {}))
                job->entries.append(link);
            startFetches();
            continue;
        }
        if (fetches->ended.isEmpty()) {
            std::unique_ptr<bluos::Waiter, bluos::LaterDelete> waiter(new bluos::Waiter);
            fetches->wake = waiter.get();
            QObject::connect(job->stop.token().state(), &bluos::detail::StopState::stopRequested, waiter.get(),
                             [w = waiter.get()] { w->finish(); });
            co_await *waiter;
        }
        if (job->stop.stopped())
            co_return;
        for (const auto &[entry, cover] : std::exchange(fetches->ended, {})) {
            anyEnded = true;
            if (cover && entry < job->entries.size())
                job->entries[entry].reset();
        }
        // Another player chosen or a fresh queue: stop without republishing.
        if (!stillWanted())
            co_return;
        startFetches();
        thinQueueThumbnailTasks(*work, job);
        if (std::chrono::steady_clock::now() - work->lastPublish >= work->publishEvery)
            publish();
    }
    if (anyEnded)
        publish();
}

QCoro::Task<> markDone(QCoro::Task<> task, std::shared_ptr<bool> done)
{
    co_await std::move(task);
    *done = true;
}

} // namespace

// The art tasks' view of the core: the context is read on the core thread only, and a task
// that outlives the core finds nothing.
class ArtworkWiring::Host : public ArtworkTaskHost {
public:
    Host(std::shared_ptr<ArtworkWiring> wiring, const AppContextPtr &context)
        : m_wiring(std::move(wiring)), m_context(context)
    {}

    std::optional<std::optional<QString>> playerArtLink(const PlayerAddress &player) override
    {
        const auto context = m_context.lock();
        if (!context || !playerKnown(*context, player))
            return std::nullopt;
        return playerArtUrl(*context, player);
    }

    bool isSelected(const PlayerAddress &player) override
    {
        const auto context = m_context.lock();
        return context && corvale::isSelected(*context, player);
    }

    void applyNowPlayingArt(std::optional<ArtworkImage> cover, std::optional<QImage> backdrop,
                            std::optional<ArtTint> tint) override
    {
        const auto context = m_context.lock();
        if (!context)
            return;
        // Held while the page shows them; the pictures they replace go with the next change.
        const auto &pictures = m_wiring->m_pictures;
        const QUrl art =
            pictures ? pictures->hold(QStringLiteral("now-playing cover"), cover.value_or(QImage())) : QUrl();
        const QUrl thumb =
            pictures ? pictures->hold(QStringLiteral("now-playing backdrop"), backdrop.value_or(QImage())) : QUrl();
        const std::optional<QColor> colour =
            tint ? std::optional(QColor((*tint)[0], (*tint)[1], (*tint)[2])) : std::nullopt;
        context->publisher->showNowPlayingArt(art, thumb, colour);
    }

    std::optional<bool> storePlayerArt(const PlayerAddress &player, std::optional<QString> link,
                                       std::optional<ArtworkImage> cover) override
    {
        const auto context = m_context.lock();
        if (!context || !playerKnown(*context, player))
            return std::nullopt;
        // Held while the card shows it, however long the player keeps it.
        const auto &pictures = m_wiring->m_pictures;
        CardArt next{link, pictures ? pictures->hold(cardPlace(player), cover.value_or(QImage())) : QUrl()};
        auto &cards = m_wiring->m_cards;
        const auto found = cards.find(player);
        const bool changed =
            found == cards.end() ? link.has_value() : found->second.link != link || found->second.url != next.url;
        cards[player] = std::move(next);
        return changed;
    }

    void publishPlayers() override
    {
        if (const auto context = m_context.lock())
            context->publisher->publishPlayers(*context);
    }

    std::optional<QString> playerBaseUrl(const PlayerAddress &player) override
    {
        const auto context = m_context.lock();
        if (!context)
            return std::nullopt;
        if (const auto client = playerClient(*context, player))
            return client->baseUrl();
        return std::nullopt;
    }

    quint64 shownScreenSerial() override
    {
        const auto context = m_context.lock();
        return context ? context->state.shownScreenIdentity() : 0;
    }

    // The image of the shown screen's info panel, made absolute on the player its screens
    // came from.
    std::optional<QString> infoPanelImageLink() override
    {
        const auto context = m_context.lock();
        if (!context)
            return std::nullopt;
        const ShownScreen *top = context->state.topScreen();
        if (!top || !top->screen.header || !top->screen.header->image || !context->state.screensPlayer)
            return std::nullopt;
        const auto base = playerBaseUrl(*context->state.screensPlayer);
        if (!base)
            return std::nullopt;
        const QString link = bluos::absoluteLink(*base, *top->screen.header->image);
        return link.isEmpty() ? std::nullopt : std::optional(link);
    }

    void publishScreen() override
    {
        if (const auto context = m_context.lock())
            context->publisher->publishScreen(*context);
    }

private:
    std::shared_ptr<ArtworkWiring> m_wiring;
    std::weak_ptr<AppContext> m_context;
};

ArtworkWiring::ArtworkWiring(std::shared_ptr<ArtworkPictures> pictures, ArtworkStoreOptions options,
                             ArtworkTaskTimings timings)
    : m_pictures(std::move(pictures)), m_options(std::move(options)), m_timings(std::move(timings))
{
    // The memory caches exist before the store, so that the browse publisher can be given the
    // prefetch view when it is made.
    if (!m_options.sharedMemory)
        m_options.sharedMemory = std::make_shared<ArtworkMemory>(m_options.memory);
    m_prefetchChannel = std::make_shared<PrefetchChannel>(m_options.sharedMemory);
}

ArtworkWiring::~ArtworkWiring() = default;

void ArtworkWiring::start()
{
    if (!m_store) {
        m_store = new ArtworkStore(m_hosts, m_options);
        m_thumbnails = std::make_shared<QueueThumbnailWork>();
        m_thumbnails->publishEvery = m_timings.queueRepublishEvery;
        m_thumbnails->atOnce = std::max(1, m_timings.prefetchAtOnce);
    }
}

void ArtworkWiring::stop()
{
    stopPrefetch();
    // The browse publisher may still write rows into it; no task reads them any more.
    m_prefetchChannel->close();
    if (m_thumbnails) {
        for (const auto &job : std::exchange(m_thumbnails->tasks, {}))
            job->stop.stop();
        m_thumbnails.reset();
    }
    if (ArtworkStore *store = m_store) {
        m_store = nullptr;
        store->shutdown();
        // The stopped fetches end through the event loop before the store goes.
        store->deleteLater();
    }
}

void ArtworkWiring::installCoreHooks(CoreHooks &hooks)
{
    const std::weak_ptr<ArtworkWiring> weak = weak_from_this();
    hooks.nowPlayingArtworkRefresh = [weak](AppContextPtr context, PlayerAddress player) {
        const auto self = weak.lock();
        if (!self || !self->m_store)
            return;
        nowPlayingArtworkRefresh(std::make_shared<Host>(self, context), self->m_store, player, self->m_timings);
    };
    hooks.nowPlayingArtworkFetch = [weak](AppContextPtr context, PlayerAddress player) {
        const auto self = weak.lock();
        if (!self || !self->m_store)
            return;
        playerArtworkFetch(std::make_shared<Host>(self, context), self->m_store, player);
    };
    hooks.queueThumbnails = [weak](AppContextPtr context, PlayerAddress player, std::optional<qsizetype> firstRow) {
        if (const auto self = weak.lock())
            self->startQueueThumbnails(context, player, firstRow);
    };
    hooks.holdArtHost = [weak](const PlayerAddress &player) -> std::shared_ptr<void> {
        const auto self = weak.lock();
        if (!self || !self->m_store)
            return nullptr;
        return std::make_shared<HeldArtHost>(self->m_store->holdArtHost(player.host()));
    };
    hooks.restartPrefetch = [weak](AppContextPtr context, PlayerAddress player) {
        if (const auto self = weak.lock())
            self->restartPrefetch(context, player);
    };
    hooks.stopPrefetch = [weak] {
        if (const auto self = weak.lock())
            self->stopPrefetch();
    };
    hooks.visibleRows = [weak](quint64 first, quint64 last) {
        if (const auto self = weak.lock())
            self->m_prefetchChannel->setVisible(VisibleRows{qsizetype(first), qsizetype(last)});
    };
    hooks.playerAdopted = [weak](AppContext &, const PlayerAddress &player) {
        if (const auto self = weak.lock())
            self->playerAdopted(player);
    };
    hooks.playerRetired = [weak](AppContext &, const PlayerAddress &player) {
        if (const auto self = weak.lock())
            self->playerRetired(player);
    };
    hooks.playerKept = [weak](AppContext &, const PlayerAddress &player) {
        if (const auto self = weak.lock())
            self->m_hosts->keep(canonicalArtAddress(player.host()));
    };
}

void ArtworkWiring::installPublisherHooks(CorePublisher::Hooks &hooks)
{
    const std::weak_ptr<ArtworkWiring> weak = weak_from_this();
    hooks.prefetch = m_prefetchChannel;
    hooks.cardImage = [weak](const PlayerAddress &player, const PlayerRecord &) {
        const auto self = weak.lock();
        const auto card = self ? self->cardArt(player) : std::nullopt;
        return card ? card->url : QUrl();
    };
    hooks.cardImageSource = [weak](const PlayerAddress &player, const PlayerRecord &) -> std::optional<QString> {
        const auto self = weak.lock();
        const auto card = self ? self->cardArt(player) : std::nullopt;
        return card ? card->link : std::nullopt;
    };
    // Pictures come from the memory cache; each keeps its image:// URL while it is remembered.
    // `use` makes the cover recently used, a peek leaves the cache order alone.
    auto lookup = [weak](const QString &link, quint32 edge, bool use) {
        const auto self = weak.lock();
        ArtworkStore *store = self ? self->m_store.data() : nullptr;
        if (!store)
            return QUrl();
        const auto cover = use ? store->memory()->get(link, edge) : store->memory()->peek(link, edge);
        return cover && self->m_pictures ? self->m_pictures->publish(*cover) : QUrl();
    };
    // The queue's thumbnails at 80 pixels.
    hooks.thumbnails.use = [lookup](const QString &link) { return lookup(link, artEdgeThumb, true); };
    hooks.thumbnails.peek = [lookup](const QString &link) { return lookup(link, artEdgeThumb, false); };
    hooks.thumbnails.generation = [weak]() -> quint64 {
        const auto self = weak.lock();
        ArtworkStore *store = self ? self->m_store.data() : nullptr;
        return store ? store->memory()->generation() : 0;
    };
    // A browse row shows its cover once the cache holds it at the row's edge; looking does not
    // make it recent (the prefetch's window check does that).
    hooks.browseArt = [lookup](const QString &link, quint32 edge) { return lookup(link, edge, false); };
    hooks.fetchThumbnails = [weak](const PlayerAddress &player, const QStringList &links) {
        if (const auto self = weak.lock())
            self->refetchQueueThumbnails(player, links);
    };
}

void ArtworkWiring::restartPrefetch(const AppContextPtr &context, const PlayerAddress &player)
{
    if (!m_store || m_prefetchChannel->isClosed() || !context)
        return;
    const quint64 serial = context->state.shownScreenIdentity();
    if (m_prefetch && m_prefetch->player == player && prefetchSerial() == serial)
        return;
    const bool otherScreen = !m_prefetch || m_prefetch->serial != serial;
    stopPrefetch();
    if (otherScreen)
        m_prefetchChannel->rebase();
    PrefetchTask task{player, serial, {}, std::make_shared<bool>(false)};
    const bluos::StopToken stop = task.stop.token();
    const std::shared_ptr<bool> done = task.done;
    m_prefetch = std::move(task);
    markDone(artworkPrefetch(std::make_shared<Host>(shared_from_this(), context), m_store, m_prefetchChannel, player,
                             serial, stop, m_timings),
             done);
}

void ArtworkWiring::stopPrefetch()
{
    if (m_prefetch) {
        m_prefetch->stop.stop();
        m_prefetch.reset();
    }
}

std::optional<quint64> ArtworkWiring::prefetchSerial() const
{
    if (m_prefetch && !*m_prefetch->done)
        return m_prefetch->serial;
    return std::nullopt;
}

void ArtworkWiring::startQueueThumbnails(const AppContextPtr &context, const PlayerAddress &player,
                                         std::optional<qsizetype> firstRow)
{
    if (!m_store || !m_thumbnails || !context)
        return;
    QueueThumbnailWork &work = *m_thumbnails;
    quint64 serial = context->queueSerial;
    std::list<std::shared_ptr<ThumbnailJob>> earlier;
    if (!firstRow) {
        // A fresh queue: every earlier task stops, and what they left is not handed over.
        earlier = std::exchange(work.tasks, {});
        work.pending.clear();
        serial = ++context->queueSerial;
    } else {
        std::erase_if(work.tasks, [](const auto &task) { return task->finished; });
    }
    auto job = std::make_shared<ThumbnailJob>();
    work.tasks.push_back(job);
    queueThumbnails(context, m_store, m_thumbnails, job, player, firstRow.value_or(0), serial);
    for (const auto &old : earlier)
        old->stop.stop();
}

void ArtworkWiring::refetchQueueThumbnails(const PlayerAddress &player, const QStringList &links)
{
    const AppContextPtr context = m_context.lock();
    if (!context || !m_thumbnails || links.isEmpty())
        return;
    m_thumbnails->pending.append(links);
    // The new task collects nothing of its own (its rows start past the end) and takes these.
    const PlayerRecord *record = findPlayer(*context, player);
    const qsizetype held = record && record->cachedQueue ? record->cachedQueue->song.size() : 0;
    startQueueThumbnails(context, player, held);
}

std::optional<ArtworkWiring::CardArt> ArtworkWiring::cardArt(const PlayerAddress &player) const
{
    const auto found = m_cards.find(player);
    if (found == m_cards.end())
        return std::nullopt;
    return found->second;
}

void ArtworkWiring::playerAdopted(const PlayerAddress &player)
{
    m_hosts->allow(canonicalArtAddress(player.host()));
}

void ArtworkWiring::playerRetired(const PlayerAddress &player)
{
    m_hosts->release(canonicalArtAddress(player.host()));
    m_cards.erase(player);
    if (m_pictures)
        m_pictures->hold(cardPlace(player), QImage());
}

} // namespace corvale
