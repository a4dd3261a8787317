#include "corvale/artwork/artwork_pictures.h"

#include <QMutexLocker>

namespace corvale {

ArtworkPictures::ArtworkPictures(qsizetype capacity, qint64 byteLimit)
    : m_capacity(std::max<qsizetype>(1, capacity)), m_byteLimit(byteLimit)
{}

// The cache key names the pixel buffer: shared copies keep it, any change makes a new one, and
// no two buffers of one run ever get the same (the buffers' serial numbers only count up).
QString ArtworkPictures::idOf(const QImage &picture)
{
    return QString::number(quint64(picture.cacheKey()), 16);
}

QUrl ArtworkPictures::urlOf(const QString &id)
{
    QUrl url;
    url.setScheme(QStringLiteral("image"));
    url.setHost(providerId());
    url.setPath(u'/' + id);
    return url;
}

QUrl ArtworkPictures::publish(const QImage &picture)
{
    if (picture.isNull())
        return {};
    const QString id = idOf(picture);
    QMutexLocker lock(&m_mutex);
    if (const auto it = m_index.constFind(id); it != m_index.constEnd()) {
        m_entries.splice(m_entries.begin(), m_entries, it.value());
        return urlOf(id);
    }
    m_entries.emplace_front(id, picture);
    m_index.insert(id, m_entries.begin());
    m_bytes += picture.sizeInBytes();
    while (m_entries.size() > 1 && (qsizetype(m_entries.size()) > m_capacity || m_bytes > m_byteLimit)) {
        m_bytes -= m_entries.back().second.sizeInBytes();
        m_index.remove(m_entries.back().first);
        m_entries.pop_back();
    }
    return urlOf(id);
}

QUrl ArtworkPictures::hold(const QString &place, const QImage &picture)
{
    QMutexLocker lock(&m_mutex);
    if (picture.isNull()) {
        m_held.remove(place);
        return {};
    }
    const QString id = idOf(picture);
    m_held.insert(place, {id, picture});
    return urlOf(id);
}

std::optional<QImage> ArtworkPictures::picture(const QString &id)
{
    QMutexLocker lock(&m_mutex);
    if (const auto it = m_index.constFind(id); it != m_index.constEnd()) {
        m_entries.splice(m_entries.begin(), m_entries, it.value());
        return m_entries.front().second;
    }
    // The held places are few: the now-playing page's two and one a player.
    for (const auto &[heldId, picture] : std::as_const(m_held)) {
        if (heldId == id)
            return picture;
    }
    return std::nullopt;
}

} // namespace corvale
