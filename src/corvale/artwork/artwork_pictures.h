// The pictures the window shows, each under an image://art/<key> URL of its own: a new picture
// gets a new URL, the same pixels keep theirs. The core registers decoded covers here (on any
// thread) and hands the URLs to the window; the window's "art" image provider serves them.
#pragma once

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QString>
#include <QUrl>

#include <list>
#include <optional>

namespace corvale {

class ArtworkPictures {
public:
    // The image provider's name in image:// URLs.
    static QString providerId() { return QStringLiteral("art"); }

    // Keeps at most `capacity` pictures and about `byteLimit` bytes of pixels, dropping the
    // least recently registered or served first.
    explicit ArtworkPictures(qsizetype capacity = 1024, qint64 byteLimit = 192ll * 1024 * 1024);

    // The URL of the picture; empty for a null image. Safe from any thread.
    QUrl publish(const QImage &picture);
    // The picture behind the id that follows "image://art/"; none when unknown or dropped.
    std::optional<QImage> picture(const QString &id);

private:
    using Entries = std::list<std::pair<QString, QImage>>;
    qsizetype m_capacity;
    qint64 m_byteLimit;
    mutable QMutex m_mutex;
    Entries m_entries; // most recent first
    QHash<QString, Entries::iterator> m_index;
    qint64 m_bytes = 0;
};

} // namespace corvale
