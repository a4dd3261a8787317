// The short-lived tasks that bring covers to the screen: the chosen player's large cover with
// its backdrop and tint, a player's small cover for the players list, and the prefetch of the
// browse rows around the part of the list in view. They reach the application core only through
// ArtworkTaskHost, so the core's tables stay the core's.
#pragma once

#include "bluos/client/stop_token.h"
#include "corvale/artwork/artwork_image.h"
#include "corvale/core/player_address.h"

#include <QPointer>
#include <QString>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace corvale {

class ArtworkStore;
class PrefetchChannel;

// What the art tasks read from and hand to the application core. Called on the tasks' thread
// (the core thread); implementations take their own locks briefly and post UI work themselves.
class ArtworkTaskHost {
public:
    virtual ~ArtworkTaskHost() = default;

    // The player's current artwork link: none for an unknown player, an empty optional inside
    // for a player without a link.
    virtual std::optional<std::optional<QString>> playerArtLink(const PlayerAddress &player) = 0;
    virtual bool isSelected(const PlayerAddress &player) = 0;
    // Posts the now-playing cover, its backdrop and its tint to the window (each may be absent:
    // an absent tint leaves the window's tint colour as it was).
    virtual void applyNowPlayingArt(std::optional<ArtworkImage> cover, std::optional<QImage> backdrop,
                                    std::optional<ArtTint> tint) = 0;
    // Stores the players list's cover of the player (the link shown and its cover; both absent
    // when no cover came). None when the player is gone, else whether the stored link changed.
    virtual std::optional<bool> storePlayerArt(const PlayerAddress &player, std::optional<QString> link,
                                               std::optional<ArtworkImage> cover) = 0;
    virtual void publishPlayers() = 0;

    // The player's base URL ("http://host:port") for making links absolute; none when unknown.
    virtual std::optional<QString> playerBaseUrl(const PlayerAddress &player) = 0;
    // The serial of the browse screen that is shown.
    virtual quint64 shownScreenSerial() = 0;
    // The image link of the info panel of the chosen player's top screen, as the player gave it.
    virtual std::optional<QString> infoPanelImageLink() = 0;
    // Republishes the browse screen, whose rows then find the new covers in memory.
    virtual void publishScreen() = 0;
};

struct ArtworkTaskTimings {
    // Lets only the last of several quick changes of the now-playing link post a cover.
    std::chrono::milliseconds settle{180};
    // The shortest time between two republishes while prefetched covers keep arriving.
    std::chrono::milliseconds republishEvery{400};
    // Prefetch fetches running at once (also the queue thumbnails' per task).
    int prefetchAtOnce = 6;
    // The shortest time between two queue republishes while thumbnails keep arriving.
    std::chrono::milliseconds queueRepublishEvery{150};
    // Monotonic now; steady_clock when empty.
    std::function<std::chrono::steady_clock::time_point()> clock;
};

// The chosen player's large cover, backdrop and tint; posts only while the player is still the
// chosen one and its link is still the one it started with.
QCoro::Task<> nowPlayingArtworkRefresh(std::shared_ptr<ArtworkTaskHost> host, QPointer<ArtworkStore> store,
                                       PlayerAddress player, ArtworkTaskTimings timings = {});

// The player's small cover for the players list; dropped when the link changed meanwhile.
QCoro::Task<> playerArtworkFetch(std::shared_ptr<ArtworkTaskHost> host, QPointer<ArtworkStore> store,
                                 PlayerAddress player);

// Fetches the covers of the rows around the part of the browse list in view, and of the info
// panel, while `serial` is the shown screen; ends on a stop (which aborts its fetches), when
// another screen is shown, or when the channel closes.
QCoro::Task<> artworkPrefetch(std::shared_ptr<ArtworkTaskHost> host, QPointer<ArtworkStore> store,
                              std::shared_ptr<PrefetchChannel> prefetch, PlayerAddress player, quint64 serial,
                              bluos::StopToken stop, ArtworkTaskTimings timings = {});

} // namespace corvale
