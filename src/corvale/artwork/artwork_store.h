// The shared artwork store: fetching covers under the host policy, sharing a download between
// the callers of one link, remembering links that failed, and the memory and disk caches.
#pragma once

#include "bluos/client/stop_token.h"
#include "corvale/artwork/artwork_image.h"
#include "corvale/artwork/artwork_memory.h"
#include "corvale/artwork/disk_cache.h"
#include "corvale/artwork/host_policy.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <list>
#include <memory>
#include <optional>

namespace corvale {

namespace artwork_detail {
struct StoreState;
}

// Name resolution for artwork hosts: looks the name up and calls `done` once, on `context`'s
// thread, with the addresses in the resolver's order, or with none and an error text. Not
// called at all when `context` goes away first.
using ArtHostLookup = std::function<void(const QString &name, QObject *context,
                                         std::function<void(QList<QHostAddress> addresses, QString error)> done)>;

// The system resolver (QHostInfo).
ArtHostLookup systemArtHostLookup();

struct ArtworkStoreOptions {
    // The disk cache folder, created when missing; none for no disk cache.
    std::optional<QString> folder;
    ArtworkMemoryLimits memory;
    // The memory caches to fill, when others share them from before the store exists (the
    // browse prefetch view); a new one with the limits above when empty.
    std::shared_ptr<ArtworkMemory> sharedMemory;
    DiskCacheLimits disk;
    // The disk cache is pruned after every this many writes.
    int pruneEveryWrites = 100;
    // The whole request, redirects and body included.
    std::chrono::milliseconds requestTimeout{20000};
    // From the start of connecting to the request being sent.
    std::chrono::milliseconds connectTimeout{5000};
    // How long a link whose bytes would not decode is left alone.
    std::chrono::milliseconds retryAfter{300000};
    qint64 replyLimit = 8 * 1024 * 1024;
    // Decodes running at once.
    int decodeThreads = 3;
    // Monotonic now; steady_clock when empty.
    std::function<std::chrono::steady_clock::time_point()> clock;
    // systemArtHostLookup() when empty.
    ArtHostLookup lookup;

    // The program's settings: the platform's cache folder and the limits above.
    static ArtworkStoreOptions defaults();
};

class ArtworkStore;

// While it lives, fetches to the address wait (a player's queue is being read from it).
class HeldArtHost {
public:
    HeldArtHost() = default;
    ~HeldArtHost();
    HeldArtHost(HeldArtHost &&other) noexcept;
    HeldArtHost &operator=(HeldArtHost &&other) noexcept;
    HeldArtHost(const HeldArtHost &) = delete;
    HeldArtHost &operator=(const HeldArtHost &) = delete;

private:
    friend class ArtworkStore;
    HeldArtHost(ArtworkStore *store, const QHostAddress &address) : m_store(store), m_address(address) {}
    void release();
    QPointer<ArtworkStore> m_store;
    QHostAddress m_address;
};

// Lives on the thread that runs the fetches (the core thread): construct it there. Its network
// manager is its own, separate from the players', with no cookies and no proxy. Memory lookups
// (memory()) are safe from any thread; everything else belongs to the store's thread. Its fetches
// keep what they use (the caches, the network manager, the in-flight table) alive themselves, so
// the store may go while they run: its destruction stops them and waits for the disk work they
// started, and they end with the next turns of its thread's event loop.
class ArtworkStore : public QObject {
    Q_OBJECT
public:
    explicit ArtworkStore(std::shared_ptr<ArtHosts> hosts,
                          ArtworkStoreOptions options = ArtworkStoreOptions::defaults(), QObject *parent = nullptr);
    ~ArtworkStore() override;

    // The cover of the link at the size class, or none: from memory, from the download another
    // caller is running, from disk, or from the network under the host policy. Every failure is
    // logged here. A stop ends the call with none and ends its download. The call need not end
    // before the store does.
    QCoro::Task<std::optional<ArtworkImage>> fetchArtwork(QString link, quint32 edge, bluos::StopToken stop = {});

    // The memory caches, shared with the decode jobs; safe from any thread.
    const std::shared_ptr<ArtworkMemory> &memory() const;
    std::optional<ArtworkImage> memoryGet(const QString &link, quint32 edge) { return memory()->get(link, edge); }
    std::optional<ArtworkImage> memoryPeek(const QString &link, quint32 edge) const
    {
        return memory()->peek(link, edge);
    }
    std::optional<ArtTint> tint(const QString &link) { return memory()->tint(link); }

    // The now-playing backdrop of the cover: made once and kept while the cover comes round
    // again, so that the same cover gives the same picture (and the window the same URL) rather
    // than a new one each time it shows. Store's thread.
    QImage backdropOf(const ArtworkImage &cover);

    // Fetches to the address wait until every hold of it has been dropped.
    HeldArtHost holdArtHost(const QHostAddress &address);

    // The disk cache folder, none without a disk cache.
    const std::optional<QString> &folder() const;
    // Blocks until the background disk writes started so far have ended (tests, exit).
    void waitForDiskWrites();

    // Stops every fetch: their downloads end and their waits are woken.
    void shutdown();
    // Stops at shutdown(), or when the store goes: the tasks around the fetches end with it.
    bluos::StopToken stopToken() const;

private:
    friend class HeldArtHost;
    void releaseHeld(const QHostAddress &address);

    std::shared_ptr<artwork_detail::StoreState> m_state;
    // The last backdrops made, by their cover's cache key, most recent first.
    std::list<std::pair<qint64, QImage>> m_backdrops;
    static constexpr qsizetype backdropCapacity = 32;
};

} // namespace corvale
