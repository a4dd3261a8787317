/*
 * Keeps decoded covers and link tints in two separate least-recently-used caches. Each is a list
 * with the newest entry first plus a hash from key to list iterator; splicing moves an entry
 * without invalidating the iterator the hash holds. Covers and tints have a mutex each, and no
 * method holds both at once. An insert stores the tint, then the cover, then trims from the back
 * of the list.
 */
#include "corvale/artwork/artwork_memory.h"

#include <QMutexLocker>

namespace corvale {

namespace {
// Counts four bytes a pixel: a 720 x 720 cover costs 2,073,600 bytes, so 32 of them fit the
// default budget.
quint64 coverBytes(const ArtworkImage &cover)
{
    return quint64(cover.width()) * quint64(cover.height()) * 4;
}
} // namespace

ArtworkMemory::ArtworkMemory(ArtworkMemoryLimits limits) : m_limits(limits) {}

// The caller must hold m_imageMutex. On true the entry is at the front of m_images, where get and
// insert then read it.
bool ArtworkMemory::touchLocked(const ArtworkKey &key)
{
    const auto it = m_imageIndex.constFind(key);
    if (it == m_imageIndex.constEnd())
        return false;
    m_images.splice(m_images.begin(), m_images, it.value());
    return true;
}

std::optional<ArtworkImage> ArtworkMemory::get(const QString &link, quint32 edge)
{
    QMutexLocker lock(&m_imageMutex);
    if (!touchLocked(ArtworkKey{link, edge}))
        return std::nullopt;
    return m_images.front().second;
}

std::optional<ArtworkImage> ArtworkMemory::peek(const QString &link, quint32 edge) const
{
    QMutexLocker lock(&m_imageMutex);
    const auto it = m_imageIndex.constFind(ArtworkKey{link, edge});
    if (it == m_imageIndex.constEnd())
        return std::nullopt;
    return it.value()->second;
}

bool ArtworkMemory::hasAny(const QList<QString> &links, quint32 edge) const
{
    QMutexLocker lock(&m_imageMutex);
    for (const QString &link : links)
        if (m_imageIndex.contains(ArtworkKey{link, edge}))
            return true;
    return false;
}

void ArtworkMemory::insert(const QString &link, quint32 edge, const ArtworkImage &cover)
{
    // Worked out before any lock is taken. The tint has no size class in its key, so a later
    // decode of the same link at another size overwrites it.
    if (const auto tint = artworkTint(cover)) {
        QMutexLocker lock(&m_tintMutex);
        if (const auto it = m_tintIndex.constFind(link); it != m_tintIndex.constEnd()) {
            it.value()->second = *tint;
            m_tints.splice(m_tints.begin(), m_tints, it.value());
        } else {
            m_tints.emplace_front(link, *tint);
            m_tintIndex.insert(link, m_tints.begin());
            while (m_tints.size() > size_t(m_limits.tints)) {
                m_tintIndex.remove(m_tints.back().first);
                m_tints.pop_back();
            }
        }
    }

    // The tint stays even when the cover is too large to keep; the generation then does not move.
    if (quint64(cover.width()) * quint64(cover.height()) > m_limits.largestCoverPixels)
        return;
    const ArtworkKey key{link, edge};
    QMutexLocker lock(&m_imageMutex);
    m_imageBytes += coverBytes(cover);
    if (touchLocked(key)) {
        m_imageBytes -= coverBytes(m_images.front().second);
        m_images.front().second = cover;
    } else {
        m_images.emplace_front(key, cover);
        m_imageIndex.insert(key, m_images.begin());
    }
    // Eviction can reach the new cover itself if it alone exceeds the byte limit. With the default
    // limits it cannot: 16,777,216 pixels make exactly 64 MiB, which passes.
    while (!m_images.empty() && (m_images.size() > size_t(m_limits.entries) || m_imageBytes > m_limits.pixelBytes)) {
        m_imageBytes -= coverBytes(m_images.back().second);
        m_imageIndex.remove(m_images.back().first);
        m_images.pop_back();
    }
    // Every insert changes what is cached (an eviction comes only with one).
    m_generation.fetch_add(1);
}

std::optional<ArtTint> ArtworkMemory::tint(const QString &link)
{
    QMutexLocker lock(&m_tintMutex);
    const auto it = m_tintIndex.constFind(link);
    if (it == m_tintIndex.constEnd())
        return std::nullopt;
    m_tints.splice(m_tints.begin(), m_tints, it.value());
    return m_tints.front().second;
}

// A key that appears twice counts twice, and an index outside the rows is skipped. The extra link
// is touched last, so if cached it ends up the most recent.
int ArtworkMemory::windowMisses(const QList<QList<ArtworkKey>> &rows, const QList<qsizetype> &window,
                                const std::optional<QString> &extraLink)
{
    QMutexLocker lock(&m_imageMutex);
    int misses = 0;
    for (const qsizetype index : window) {
        if (index < 0 || index >= rows.size())
            continue;
        for (const ArtworkKey &key : rows.at(index))
            if (!touchLocked(key))
                ++misses;
    }
    if (extraLink && !touchLocked(ArtworkKey{*extraLink, artEdgeLarge}))
        ++misses;
    return misses;
}

QList<ArtworkKey> ArtworkMemory::takeEvictedKeys(QSet<ArtworkKey> &keys) const
{
    QMutexLocker lock(&m_imageMutex);
    QList<ArtworkKey> gone;
    for (auto it = keys.begin(); it != keys.end();) {
        if (!m_imageIndex.contains(*it)) {
            gone.append(*it);
            it = keys.erase(it);
        } else {
            ++it;
        }
    }
    return gone;
}

} // namespace corvale
