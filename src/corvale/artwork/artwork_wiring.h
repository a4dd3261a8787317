// Connects the artwork store and its tasks to the core and the window: the store lives on the
// core thread from start to exit, adopted players may serve their covers, the chosen player's
// cover reaches the now-playing view and each player card gets its small cover.
//
// In the program, on the GUI thread:
//     auto art = std::make_shared<corvale::ArtworkWiring>(&appWindow, pictures);
//     art->installPublisherHooks(publisherHooks);   // before the CorePublisher is made
//     art->installCoreHooks(options.hooks);         // before startCore
//     core->call([&] { art->start(); });            // the store is made on the core thread
// and at exit, before the core stops: core->call([&] { art->stop(); }).
#pragma once

#include "corvale/artwork/artwork_image.h"
#include "corvale/artwork/artwork_store.h"
#include "corvale/artwork/artwork_tasks.h"
#include "corvale/core/app_context.h"
#include "corvale/publish/core_publisher.h"

#include <QHash>
#include <QMutex>
#include <QPointer>
#include <QUrl>

#include <list>
#include <map>
#include <memory>

namespace corvale {

class AppWindow;
class ArtworkPictures;

class ArtworkWiring : public std::enable_shared_from_this<ArtworkWiring> {
public:
    ArtworkWiring(AppWindow *window, std::shared_ptr<ArtworkPictures> pictures,
                  ArtworkStoreOptions options = ArtworkStoreOptions::defaults(), ArtworkTaskTimings timings = {});
    ~ArtworkWiring();
    ArtworkWiring(const ArtworkWiring &) = delete;
    ArtworkWiring &operator=(const ArtworkWiring &) = delete;

    // On the core thread: makes the store there.
    void start();
    // On the core thread: stops every fetch and lets the store go with the next turn of the loop.
    void stop();

    // Sets the artwork hooks (leaving the others alone).
    void installCoreHooks(CoreHooks &hooks);
    void installPublisherHooks(CorePublisher::Hooks &hooks);

    // The image://art URL of a decoded picture: each picture is registered once and keeps its
    // URL while it is remembered here. Empty for a null image. Safe from any thread.
    QUrl pictureUrl(const QImage &picture);

    ArtworkStore *store() const { return m_store; }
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

    QPointer<AppWindow> m_window;
    std::shared_ptr<ArtworkPictures> m_pictures;
    std::shared_ptr<ArtHosts> m_hosts = std::make_shared<ArtHosts>();
    ArtworkStoreOptions m_options;
    ArtworkTaskTimings m_timings;
    QPointer<ArtworkStore> m_store;

    // Core thread only.
    std::map<PlayerAddress, CardArt> m_cards;

    // Registered pictures by QImage::cacheKey, most recent first; the image is kept so that
    // its key is not handed to other pixels.
    struct Registered {
        qint64 key = 0;
        QImage picture;
        QUrl url;
    };
    mutable QMutex m_urlsMutex;
    std::list<Registered> m_urls;
    QHash<qint64, std::list<Registered>::iterator> m_urlIndex;
    static constexpr qsizetype urlCapacity = 256;
};

} // namespace corvale
