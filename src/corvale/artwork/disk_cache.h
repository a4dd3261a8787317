// The disk cache of covers: one file per link holding the downloaded bytes unchanged, named by
// a hash of the link, kept young by reads, trimmed oldest first. Blocking calls: run them on the
// thread pool.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace corvale {

struct DiskCacheLimits {
    qsizetype files = 4096;
    qint64 bytes = 256ll * 1024 * 1024;
};

// 16 lower-case hex digits of SipHash-1-3 (zero key) over the link's UTF-8 bytes and one 0xFF.
QString artworkCacheFileName(const QString &link);

// The cache folder of the platform: "corvale/artwork" in the per-user local data folder; empty
// when the platform names none.
QString defaultArtworkFolder();

// The file's bytes, and its last-write time renewed; none when it cannot be read.
std::optional<QByteArray> readCachedArtwork(const QString &path);

// Writes through a temporary "{pid}-{token}-{counter}.part" file renamed over `path`; on failure
// the temporary file is removed and the error text returned.
std::optional<QString> writeCachedArtwork(const QString &path, const QByteArray &bytes);

// Removes the oldest files while more than the limits remain; returns how many went.
int pruneArtworkCache(const QString &folder, DiskCacheLimits limits = {});

} // namespace corvale
