/*
 * Holds the browse rows' cover keys, the range in view and the screen serial, and signals when
 * they change in a way that calls for new prefetching. The updating methods alter the view under
 * the mutex, note whether that was a modification, and pass the answer to finish() once the lock
 * is gone. New rows also count as modified when the cache lacks covers of the window, so an
 * identical list can still wake the reader.
 */
#include "corvale/artwork/prefetch_view.h"

#include "corvale/artwork/artwork_memory.h"
#include "corvale/core/lookups.h"

#include <QMutexLocker>

namespace corvale {

PrefetchChannel::PrefetchChannel(std::shared_ptr<ArtworkMemory> memory, QObject *parent)
    : QObject(parent), m_memory(std::move(memory))
{}

PrefetchView PrefetchChannel::value() const
{
    QMutexLocker lock(&m_mutex);
    return m_view;
}

// Locks separately from value(), and the view changes before the version rises. A reader that
// takes the version first may see a change twice but does not miss it.
quint64 PrefetchChannel::version() const
{
    QMutexLocker lock(&m_mutex);
    return m_version;
}

QList<ArtworkKey> PrefetchChannel::keysOf(const PrefetchRowArt &art)
{
    QList<ArtworkKey> keys;
    keys.reserve(art.links.size());
    for (const QString &link : art.links)
        keys.append(ArtworkKey{link, art.tiles ? artEdgeMedium : artEdgeThumb});
    return keys;
}

// Call with m_mutex held. The cache is asked under that lock, so it must not call back into this
// channel.
int PrefetchChannel::windowMissesLocked(const std::optional<QString> &infoLink) const
{
    if (!m_memory)
        return 0;
    // Before the list reports what is in view no row counts, but the info panel's picture does.
    const QList<qsizetype> window = m_view.visible && !m_view.rows.isEmpty()
        ? prefetchOrder(m_view.visible, m_view.rows.size())
        : QList<qsizetype>();
    std::optional<QString> extra;
    if (infoLink && !infoLink->isEmpty())
        extra = infoLink;
    return m_memory->windowMisses(m_view.rows, window, extra);
}

// Call without m_mutex: it is not recursive, so locking it again here would deadlock. The signal
// too goes out unlocked, so that a directly connected slot can call value().
bool PrefetchChannel::finish(bool modified)
{
    if (modified) {
        {
            QMutexLocker lock(&m_mutex);
            ++m_version;
        }
        Q_EMIT changed();
    }
    return modified;
}

bool PrefetchChannel::refresh(quint64 serial, const std::optional<QString> &infoLink)
{
    bool modified = false;
    {
        QMutexLocker lock(&m_mutex);
        modified = m_view.serial != serial;
        m_view.serial = serial;
        windowMissesLocked(infoLink); // for its effect on the recency of the cached covers
    }
    return finish(modified);
}

bool PrefetchChannel::replaceRows(quint64 serial, const QList<PrefetchRowArt> &rows,
                                  const std::optional<QString> &infoLink)
{
    bool modified = false;
    {
        QMutexLocker lock(&m_mutex);
        modified = m_view.serial != serial;
        m_view.serial = serial;
        QList<QList<ArtworkKey>> keys;
        keys.reserve(rows.size());
        for (const PrefetchRowArt &row : rows)
            keys.append(keysOf(row));
        if (keys != m_view.rows) {
            m_view.rows = std::move(keys);
            modified = true;
        }
        // The call stands left of || so that it runs, and renews the cached covers, even when
        // modified is already true. It comes after the new rows are stored because it reads the
        // window from m_view.
        modified = windowMissesLocked(infoLink) > 0 || modified;
    }
    return finish(modified);
}

bool PrefetchChannel::changeRows(quint64 serial, qsizetype count,
                                 const QList<std::pair<qsizetype, PrefetchRowArt>> &changed,
                                 const std::optional<QString> &infoLink)
{
    bool modified = false;
    {
        QMutexLocker lock(&m_mutex);
        modified = m_view.serial != serial;
        m_view.serial = serial;
        if (m_view.rows.size() != count) {
            // Resized before the changes are applied, so that their indexes are checked against
            // the new length. Growing from 20 to 30 rows leaves rows 20 to 29 without covers until
            // `changed` fills them.
            m_view.rows.resize(std::max<qsizetype>(0, count));
            modified = true;
        }
        for (const auto &[index, art] : changed) {
            if (index < 0 || index >= m_view.rows.size())
                continue;
            QList<ArtworkKey> keys = keysOf(art);
            if (keys != m_view.rows.at(index)) {
                m_view.rows[index] = std::move(keys);
                modified = true;
            }
        }
        modified = windowMissesLocked(infoLink) > 0 || modified;
    }
    return finish(modified);
}

bool PrefetchChannel::rebase()
{
    bool modified = false;
    {
        QMutexLocker lock(&m_mutex);
        if (m_view.visible) {
            const auto [first, last] = *m_view.visible;
            modified = first != 0;
            // Rows 12 to 20 become 0 to 8, still nine rows; a reversed range collapses to row 0.
            m_view.visible = VisibleRows{0, std::max<qsizetype>(0, last - first)};
        }
    }
    return finish(modified);
}

bool PrefetchChannel::setVisible(const std::optional<VisibleRows> &visible)
{
    bool modified = false;
    {
        QMutexLocker lock(&m_mutex);
        modified = m_view.visible != visible;
        m_view.visible = visible;
    }
    return finish(modified);
}

void PrefetchChannel::close()
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_closed)
            return;
        m_closed = true;
    }
    // Emitted once, without advancing the version, so a woken reader has to ask isClosed() to
    // notice the end.
    Q_EMIT changed();
}

bool PrefetchChannel::isClosed() const
{
    QMutexLocker lock(&m_mutex);
    return m_closed;
}

} // namespace corvale
