// The memory caches of covers: decoded covers by (link, size class) and the tint of each link,
// both least-recently-used. Shared by the store, its decode jobs and the publishers; safe from
// any thread.
#pragma once

#include "corvale/artwork/artwork_image.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QSet>

#include <atomic>
#include <list>
#include <optional>

namespace corvale {

struct ArtworkMemoryLimits {
    qsizetype entries = 2048;
    quint64 pixelBytes = 64ull * 1024 * 1024;
    qsizetype tints = 2048;
    // A cover of more pixels is returned to its caller but never kept.
    quint64 largestCoverPixels = 16'777'216;
};

class ArtworkMemory {
public:
    explicit ArtworkMemory(ArtworkMemoryLimits limits = {});

    // The cover, marked most recently used.
    std::optional<ArtworkImage> get(const QString &link, quint32 edge);
    // The cover, recency left alone (for building rows).
    std::optional<ArtworkImage> peek(const QString &link, quint32 edge) const;
    // True when any of the links is cached at the edge; recency left alone.
    bool hasAny(const QList<QString> &links, quint32 edge) const;
    // Keeps the cover's tint (when it has one) and the cover, then trims the least recently used
    // covers past the entry and byte limits.
    void insert(const QString &link, quint32 edge, const ArtworkImage &cover);
    // The link's tint, marked most recently used.
    std::optional<ArtTint> tint(const QString &link);
    // How many keys of the window's rows, plus the extra link at 720 when given, are not cached;
    // every cached key seen is marked most recently used.
    int windowMisses(const QList<QList<ArtworkKey>> &rows, const QList<qsizetype> &window,
                     const std::optional<QString> &extraLink);
    // Removes from the set, and returns, every key no longer cached.
    QList<ArtworkKey> takeEvictedKeys(QSet<ArtworkKey> &keys) const;

    // Moves on whenever the cached covers change (a cover kept, replaced or pushed out), so that
    // a view waiting for covers knows when to look again.
    quint64 generation() const { return m_generation.load(); }

private:
    using ImageList = std::list<std::pair<ArtworkKey, ArtworkImage>>;
    using TintList = std::list<std::pair<QString, ArtTint>>;

    bool touchLocked(const ArtworkKey &key);

    ArtworkMemoryLimits m_limits;
    mutable QMutex m_imageMutex;
    ImageList m_images; // most recent first
    QHash<ArtworkKey, ImageList::iterator> m_imageIndex;
    quint64 m_imageBytes = 0;
    std::atomic<quint64> m_generation{0};
    mutable QMutex m_tintMutex;
    TintList m_tints;
    QHash<QString, TintList::iterator> m_tintIndex;
};

} // namespace corvale
