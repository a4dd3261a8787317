// The shared artwork store: fetching covers under the host policy, sharing a download between
// the callers of one link, remembering links that failed, and the memory and disk caches.
#pragma once

#include "bluos/client/stop_token.h"
#include "corvale/artwork/artwork_image.h"
#include "corvale/artwork/artwork_memory.h"
#include "corvale/artwork/disk_cache.h"
#include "corvale/artwork/host_policy.h"

#include <QFuture>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QThreadPool>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <list>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace corvale {

namespace artwork_detail {
class FetchSlot;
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
// (memory()) are safe from any thread; everything else belongs to the store's thread. Stop
// every fetch (shutdown()) and let the event loop turn before destroying it.
class ArtworkStore : public QObject {
    Q_OBJECT
public:
    explicit ArtworkStore(std::shared_ptr<ArtHosts> hosts, ArtworkStoreOptions options = ArtworkStoreOptions::defaults(),
                          QObject *parent = nullptr);
    ~ArtworkStore() override;

    // The cover of the link at the size class, or none: from memory, from the download another
    // caller is running, from disk, or from the network under the host policy. Every failure is
    // logged here. A stop ends the call with none and aborts its download.
    QCoro::Task<std::optional<ArtworkImage>> fetchArtwork(QString link, quint32 edge, bluos::StopToken stop = {});

    // The memory caches, shared with the decode jobs; safe from any thread.
    const std::shared_ptr<ArtworkMemory> &memory() const { return m_memory; }
    std::optional<ArtworkImage> memoryGet(const QString &link, quint32 edge) { return m_memory->get(link, edge); }
    std::optional<ArtworkImage> memoryPeek(const QString &link, quint32 edge) const { return m_memory->peek(link, edge); }
    std::optional<ArtTint> tint(const QString &link) { return m_memory->tint(link); }

    // The registered player addresses.
    const std::shared_ptr<ArtHosts> &artHosts() const { return m_hosts; }
    bool allowPlayerArtHost(const QHostAddress &address) { return m_hosts->allow(address); }
    void forgetPlayerArtHost(const QHostAddress &address) { m_hosts->forget(address); }
    bool linkAllowed(const QString &link) const { return artLinkAllowed(*m_hosts, link); }

    // Fetches to the address wait until every hold of it has been dropped.
    HeldArtHost holdArtHost(const QHostAddress &address);
    bool isHeld(const QHostAddress &address) const;

    // The disk cache folder, none without a disk cache.
    const std::optional<QString> &folder() const { return m_folder; }
    quint64 cacheWrites() const { return m_cacheWrites.load(); }
    // Blocks until the background disk writes started so far have ended (tests, exit).
    void waitForDiskWrites();

    // Stops every fetch: their downloads are aborted and their waits woken.
    void shutdown();
    // Shuts down and deletes the store once its last fetch has ended: a fetch waiting on the
    // thread pool (a disk read, a decode) resumes only when that work is done, and must still
    // find the store.
    void retire();

Q_SIGNALS:
    void heldHostsReleased();

private:
    friend class HeldArtHost;
    struct Candidate {
        QByteArray bytes;
        bool fromDisk = false;
    };
    struct Download;

    void releaseHeld(const QHostAddress &address);
    bool retryBlocked(const QString &link);
    void blockRetry(const QString &link);
    QCoro::Task<std::optional<Candidate>> produce(QString link, bluos::StopToken stop);
    QCoro::Task<std::optional<QByteArray>> download(QString link, bluos::StopToken stop);
    QCoro::Task<bool> waitWhileHeld(QHostAddress address, bluos::StopToken stop);
    QCoro::Task<std::optional<ArtworkImage>> decode(QString link, QByteArray bytes, quint32 edge);
    void startDiskWrite(const QString &link, const QByteArray &bytes);
    QCoro::Task<> removeCacheFile(QString link);
    std::chrono::steady_clock::time_point now() const;

    std::shared_ptr<ArtHosts> m_hosts;
    ArtworkStoreOptions m_options;
    std::optional<QString> m_folder;
    std::shared_ptr<ArtworkMemory> m_memory;
    QNetworkAccessManager *m_network = nullptr;
    QThreadPool m_decodePool;
    std::atomic<quint64> m_cacheWrites{0};
    bluos::StopSource m_shutdown;
    int m_runningFetches = 0;
    bool m_retired = false;

    mutable QMutex m_heldMutex;
    QHash<QHostAddress, quint64> m_held;

    QHash<QString, QSharedPointer<artwork_detail::FetchSlot>> m_inFlight;

    using RetryList = std::list<std::pair<QString, std::chrono::steady_clock::time_point>>;
    RetryList m_retry; // most recent first
    QHash<QString, RetryList::iterator> m_retryIndex;

    QMutex m_writesMutex;
    QList<QFuture<void>> m_writes;
};

} // namespace corvale
