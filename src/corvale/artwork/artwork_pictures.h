// The pictures the window shows, each under an image://art/<key> URL of its own: a new picture
// gets a new URL, the same pixels keep theirs. The core registers decoded covers here (on any
// thread) and hands the URLs to the window; the window's "art" image provider serves them.
//
// What is kept: the pictures of the window's single places (the now-playing cover and backdrop,
// each player's card), each held until its place shows another; and the pictures of list rows,
// the most recently registered or served first, within a count and a byte budget. The rows' covers
// are the memory cache's own pixels (shared, not copied), and the budget is that cache's size: a
// row can only show a cover the cache still holds, so a larger budget would only keep covers
// nothing shows.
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

    // Keeps at most `capacity` row pictures and about `byteLimit` bytes of their pixels, dropping
    // the least recently registered or served first.
    explicit ArtworkPictures(qsizetype capacity = 1024, qint64 byteLimit = 64ll * 1024 * 1024);

    // The URL of the picture, kept among the rows' pictures; empty for a null image. Safe from
    // any thread.
    QUrl publish(const QImage &picture);
    // The URL of the picture, held for `place` until the place is given another picture (a null
    // one empties it, and gives an empty URL). The rows' budget leaves held pictures alone.
    QUrl hold(const QString &place, const QImage &picture);
    // The picture behind the id that follows "image://art/"; none when unknown or dropped.
    std::optional<QImage> picture(const QString &id);

private:
    static QString idOf(const QImage &picture);
    static QUrl urlOf(const QString &id);

    using Entries = std::list<std::pair<QString, QImage>>;
    qsizetype m_capacity;
    qint64 m_byteLimit;
    mutable QMutex m_mutex;
    Entries m_entries; // most recent first
    QHash<QString, Entries::iterator> m_index;
    qint64 m_bytes = 0;
    QHash<QString, std::pair<QString, QImage>> m_held; // place -> (id, picture)
};

} // namespace corvale
