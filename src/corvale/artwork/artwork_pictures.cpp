#include "corvale/artwork/artwork_pictures.h"

#include <QMutexLocker>

namespace corvale {

ArtworkPictures::ArtworkPictures(qsizetype capacity, qint64 byteLimit)
    : m_capacity(std::max<qsizetype>(1, capacity)), m_byteLimit(byteLimit)
{}

QUrl ArtworkPictures::publish(const QImage &picture)
{
    if (picture.isNull())
        return {};
    // The cache key names the pixel buffer: shared copies keep it, any change makes a new one.
    const QString id = QString::number(quint64(picture.cacheKey()), 16);
    QUrl url;
    url.setScheme(QStringLiteral("image"));
    url.setHost(providerId());
    url.setPath(u'/' + id);

    QMutexLocker lock(&m_mutex);
    if (const auto it = m_index.constFind(id); it != m_index.constEnd()) {
        m_entries.splice(m_entries.begin(), m_entries, it.value());
        return url;
    }
    m_entries.emplace_front(id, picture);
    m_index.insert(id, m_entries.begin());
    m_bytes += picture.sizeInBytes();
    while (m_entries.size() > 1 && (qsizetype(m_entries.size()) > m_capacity || m_bytes > m_byteLimit)) {
        m_bytes -= m_entries.back().second.sizeInBytes();
        m_index.remove(m_entries.back().first);
        m_entries.pop_back();
    }
    return url;
}

std::optional<QImage> ArtworkPictures::picture(const QString &id)
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_index.constFind(id);
    if (it == m_index.constEnd())
        return std::nullopt;
    m_entries.splice(m_entries.begin(), m_entries, it.value());
    return m_entries.front().second;
}

} // namespace corvale
