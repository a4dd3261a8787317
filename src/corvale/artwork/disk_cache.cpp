/*
 * Keeps cover bytes as files in one folder, so that a link fetched once can be read back later. A
 * link is hashed into a file name, under which the bytes are written and read. Reading renews a
 * file's modification time and pruning deletes the oldest times first, so covers in use outlast
 * forgotten ones. Failures come back as an absent value or an error text.
 */
#include "corvale/artwork/disk_cache.h"

#include "corvale/publish/fingerprint.h"
#include "log/log.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace corvale {

namespace {

constexpr std::string_view logTarget = "corvale_gui::artwork";

// Fixed once per run, so temporary names of two runs never meet.
quint64 runToken()
{
    // A function-local static is initialised once, even when several threads arrive together.
    static const quint64 token = [] {
        const quint64 pid = quint64(QCoreApplication::applicationPid());
        const quint64 start = quint64(QDateTime::currentMSecsSinceEpoch());
        QByteArray seed(16, Qt::Uninitialized);
        std::memcpy(seed.data(), &pid, 8);
        std::memcpy(seed.data() + 8, &start, 8);
        return sipHash13(seed, QRandomGenerator::system()->generate64(), QRandomGenerator::system()->generate64());
    }();
    return token;
}

// Tells apart writes within one run, so two writers of the same cover never share a temporary
// file.
std::atomic<quint64> tempCounter{0};

} // namespace

// The name is always 16 hex digits, padded with zeros: a hash of 0x2a gives 000000000000002a.
// Changing the hashed bytes or the format would leave files already stored unfindable under their
// links.
QString artworkCacheFileName(const QString &link)
{
    QByteArray bytes = link.toUtf8();
    bytes.append(char(0xff));
    return QStringLiteral("%1").arg(sipHash13(bytes), 16, 16, QLatin1Char('0'));
}

QString defaultArtworkFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        return {};
    return QDir(base).filePath(QStringLiteral("corvale/artwork"));
}

std::optional<QByteArray> readCachedArtwork(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    // readAll cannot report a failure itself, so without this check a partly read file would pass
    // as a whole cover.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    file.close();
    // A read keeps the cover young for the pruning; a failure here changes nothing else.
    QFile touch(path);
    // ReadWrite keeps the contents, where WriteOnly alone would truncate them.
    if (touch.open(QIODevice::ReadWrite))
        touch.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
    return bytes;
}

std::optional<QString> writeCachedArtwork(const QString &path, const QByteArray &bytes)
{
    const QString folder = QFileInfo(path).path();
    // Placed beside the target because a rename cannot cross file systems.
    const QString temp = QDir(folder).filePath(QStringLiteral("%1-%2-%3.part")
                                                   .arg(QCoreApplication::applicationPid())
                                                   .arg(runToken(), 0, 16)
                                                   .arg(tempCounter.fetch_add(1)));
    QFile file(temp);
    std::optional<QString> error;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error = QStringLiteral("could not create a temporary file");
    } else if (file.write(bytes) != bytes.size() || !file.flush()) {
        error = QStringLiteral("could not write the temporary file");
    }
    // Closed before the rename, which Windows can refuse for an open file.
    file.close();
    if (!error) {
        // Replaces an older copy in one step, so a reader sees the old file or the new one.
        std::error_code failed;
        std::filesystem::rename(temp.toStdU16String(), path.toStdU16String(), failed);
        if (failed)
            error = QStringLiteral("could not put the file in place");
    }
    if (error)
        QFile::remove(temp);
    return error;
}

// Both limits must hold. With limits of 2 files and 100 bytes, files of 60, 30 and 20 bytes
// (oldest first) total 110; removing the first leaves 2 files and 50 bytes, and the loop stops.
int pruneArtworkCache(const QString &folder, DiskCacheLimits limits)
{
    QDir dir(folder);
    if (!dir.exists())
        return 0;
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    qint64 total = 0;
    for (const QFileInfo &info : entries)
        total += info.size();
    qsizetype remaining = entries.size();
    if (remaining <= limits.files && total <= limits.bytes)
        return 0;

    struct Entry {
        QDateTime written;
        qint64 size;
        QString path;
    };
    std::vector<Entry> sorted;
    sorted.reserve(size_t(entries.size()));
    for (const QFileInfo &info : entries)
        sorted.push_back({info.lastModified(), info.size(), info.filePath()});
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Entry &a, const Entry &b) { return a.written < b.written; });

    int removed = 0;
    for (const Entry &entry : sorted) {
        if (remaining <= limits.files && total <= limits.bytes)
            break;
        if (QFile::remove(entry.path))
            ++removed;
        // Counted down even when the removal failed, so a file that cannot be deleted does not
        // cost a younger one its place.
        --remaining;
        total = std::max<qint64>(0, total - entry.size);
    }
    if (removed > 0)
        CLOG_DEBUG(logTarget, QStringLiteral("pruning %1 cached artwork files").arg(removed));
    return removed;
}

} // namespace corvale
