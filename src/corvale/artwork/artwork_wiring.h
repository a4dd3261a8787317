// Connects the artwork store and its tasks to the core and its publisher: the store lives on the
// core thread from start to exit, adopted players may serve their covers, the chosen player's
// cover reaches the now-playing view (through the publisher) and each player card gets its small
// cover.
//
// In the program, on the GUI thread:
//     auto art = std::make_shared<corvale::ArtworkWiring>(pictures);
//     art->installPublisherHooks(publisherHooks);   // before the CorePublisher is made
//     art->installCoreHooks(options.hooks);         // before startCore
//     core->call([&] { art->start(); });            // the store is made on the core thread
// and at exit, before the core stops: core->call([&] { art->stop(); }).
//
// The browse publisher writes the rows it posts into prefetchChannel(); the core steers the one prefetch task through
// the restartPrefetch and stopPrefetch hooks, and starts the queue's thumbnail fetches through queueThumbnails.
#pragma once

#include "corvale/artwork/artwork_image.h"
#include "corvale/artwork/artwork_store.h"
#include "corvale/artwork/artwork_tasks.h"
#include "corvale/artwork/prefetch_view.h"
#include "corvale/core/app_context.h"
#include "corvale/publish/core_publisher.h"

#include <QPointer>
#include <QUrl>

#include <map>
#include <memory>

namespace corvale {

class ArtworkPictures;
struct QueueThumbnailWork;

class ArtworkWiring : public std::enable_shared_from_this<ArtworkWiring> {
public:
    explicit ArtworkWiring(std::shared_ptr<ArtworkPictures> pictures,
                           ArtworkStoreOptions options = ArtworkStoreOptions::defaults(),
                           ArtworkTaskTimings timings = {});
    ~ArtworkWiring();
    ArtworkWiring(const ArtworkWiring &) = delete;
    ArtworkWiring &operator=(const ArtworkWiring &) = delete;

    // On the core thread: makes the store there.
    void start();
    // On the core thread: stops every fetch and lets the store go with the next turn of the loop.
    void stop();

    // The core's context, for what the publisher's hooks start (core thread, after start()).
    void attach(const AppContextPtr &context) { m_context = context; }

    // Sets the artwork hooks (leaving the others alone).
    void installCoreHooks(CoreHooks &hooks);
    void installPublisherHooks(CorePublisher::Hooks &hooks);

    ArtworkStore *store() const { return m_store; }
    // The browse rows the prefetch task works from, for the browse publisher to write into
    // (there from construction; closed by stop()).
    const std::shared_ptr<PrefetchChannel> &prefetchChannel() const { return m_prefetchChannel; }

    // Keeps one prefetch task, for the player's shown browse screen: a running task for the
    // same player and screen serial is left alone; otherwise it is stopped, the rows in view
    // move to the top when the screen changed, and a new task starts. Core thread.
    void restartPrefetch(const AppContextPtr &context, const PlayerAddress &player);
    void stopPrefetch();
    // Whether a prefetch task runs, and for which screen serial.
    std::optional<quint64> prefetchSerial() const;

    // Fetches the thumbnails of the player's stored queue (all rows when firstRow is absent:
    // a fresh queue, which stops every earlier thumbnail fetch), a few at a time, republishing
    // the queue now and then and once at the end. Core thread.
    void startQueueThumbnails(const AppContextPtr &context, const PlayerAddress &player,
                              std::optional<qsizetype> firstRow);
    // Links a queue post found gone from memory: fetched again by a thumbnail task of their own.
    void refetchQueueThumbnails(const PlayerAddress &player, const QStringList &links);
    const std::shared_ptr<ArtHosts> &hosts() const { return m_hosts; }
    const std::shared_ptr<ArtworkPictures> &pictures() const { return m_pictures; }

    // The players list's cover of a player (core thread).
    struct CardArt {
        std::optional<QString> link;
        QUrl url;
    };
    std::optional<CardArt> cardArt(const PlayerAddress &player) const;

private:
    class Host;
    friend class Host;

    void playerAdopted(const PlayerAddress &player);
    void playerRetired(const PlayerAddress &player);

    std::shared_ptr<ArtworkPictures> m_pictures;
    std::shared_ptr<ArtHosts> m_hosts = std::make_shared<ArtHosts>();
    ArtworkStoreOptions m_options;
    ArtworkTaskTimings m_timings;
    QPointer<ArtworkStore> m_store;

    // Core thread only.
    std::map<PlayerAddress, CardArt> m_cards;
    std::shared_ptr<PrefetchChannel> m_prefetchChannel;
    struct PrefetchTask {
        PlayerAddress player;
        quint64 serial = 0;
        bluos::StopSource stop;
        std::shared_ptr<bool> done;
    };
    std::optional<PrefetchTask> m_prefetch;
    std::shared_ptr<QueueThumbnailWork> m_thumbnails;
    std::weak_ptr<AppContext> m_context;
};

} // namespace corvale
