#include "corvale/store/store.h"

#include "corvale/store/store_platform.h"
#include "log/log.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QThreadPool>

#include <utility>

namespace corvale {

namespace {

constexpr const char *target = "corvale_gui::store";

// Every temporary file of this process carries the same number: chosen once, hard to guess,
// and different between processes that write at the same moment.
quint64 temporaryNumber()
{
    static const quint64 number = [] {
        const quint64 key = QRandomGenerator::system()->generate64();
        const qint64 pid = QCoreApplication::applicationPid();
        const qint64 nanos = QDateTime::currentDateTimeUtc().toMSecsSinceEpoch() * 1000000;
        return quint64(qHashMulti(size_t(key), pid, nanos));
    }();
    return number;
}

QString temporaryPath(const QString &path)
{
    return path + u'.' + QString::number(QCoreApplication::applicationPid()) + u'-'
        + QString::number(temporaryNumber(), 16) + QStringLiteral(".new");
}

// Writes the whole text beside the file and renames it over the file. The error text on failure.
std::optional<QString> writeReplacing(const QString &path, const QString &text, bool durable)
{
    const QString temporary = temporaryPath(path);
    QFile file(temporary);
    std::optional<QString> error;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error = QStringLiteral("could not create the temporary file");
    } else {
        const QByteArray bytes = text.toUtf8();
        if (file.write(bytes) != bytes.size())
            error = QStringLiteral("could not write the temporary file");
        else if (durable && !storeplatform::syncFileToDisk(file))
            error = QStringLiteral("could not force the temporary file to disk");
        file.close();
        if (!error && file.error() != QFileDevice::NoError)
            error = QStringLiteral("could not finish the temporary file");
        if (!error)
            error = storeplatform::replaceFile(temporary, path);
    }
    if (error)
        QFile::remove(temporary);
    return error;
}

enum class ReadOutcome { Text, Missing, Failed };

struct ReadResult {
    ReadOutcome outcome;
    QString text; // the content, or the reason it could not be read
};

ReadResult readText(const QString &path)
{
    if (!QFileInfo::exists(path))
        return {ReadOutcome::Missing, {}};
    if (QFileInfo(path).isDir())
        return {ReadOutcome::Failed, QStringLiteral("it is a folder")};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (!QFileInfo::exists(path))
            return {ReadOutcome::Missing, {}};
        return {ReadOutcome::Failed,
                file.error() == QFileDevice::PermissionsError ? QStringLiteral("permission denied")
                                                              : QStringLiteral("it could not be opened")};
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {ReadOutcome::Failed, QStringLiteral("it could not be read")};
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return {ReadOutcome::Failed, QStringLiteral("stream did not contain valid UTF-8")};
    return {ReadOutcome::Text, text};
}

// The stores' own pool: a scheduled write waits out its delay on a pool thread, so it must
// not hold up the threads that decode artwork.
QThreadPool &storePool()
{
    static QThreadPool pool;
    static const bool sized = [] {
        // One thread per stored file, so that each can wait out its delay on its own.
        pool.setMaxThreadCount(5);
        return true;
    }();
    Q_UNUSED(sized);
    return pool;
}

} // namespace

std::optional<QString> storedFilesFolder()
{
    const std::optional<QString> base = storeplatform::userDataBase();
    if (!base)
        return std::nullopt;
    return QDir(*base).filePath(QStringLiteral("corvale"));
}

void SaveFailureNotice::set(Listener listener)
{
    QMutexLocker lock(&m_lock);
    m_listener = std::move(listener);
}

void SaveFailureNotice::tell(const QString &fileName, const QString &path, SaveFailure why)
{
    // Called under the lock, so that clear() also waits for a listener that is running.
    QMutexLocker lock(&m_lock);
    if (m_listener)
        m_listener(fileName, path, why);
}

Store::Store(std::optional<QString> folder, const QString &name, bool durable, StoreOptions options)
    : m_name(name), m_path(folder ? std::optional<QString>(QDir(*folder).filePath(name)) : std::nullopt),
      m_durable(durable), m_options(std::move(options))
{}

Store::~Store()
{
    QMutexLocker lock(&m_scheduleLock);
    m_closing = true;
    m_scheduleWake.wakeAll();
    while (m_scheduled || m_running > 0)
        m_scheduleWake.wait(&m_scheduleLock);
}

std::optional<QString> Store::load()
{
    {
        QMutexLocker lock(&m_pendingLock);
        if (m_pending)
            return m_pending;
    }
    if (!m_path)
        return std::nullopt;
    ReadResult read = readText(*m_path);
    switch (read.outcome) {
    case ReadOutcome::Text:
        m_unreadable = false;
        return read.text;
    case ReadOutcome::Missing:
        m_unreadable = false;
        return std::nullopt;
    case ReadOutcome::Failed:
        break;
    }
    CLOG_WARN(target,
              QStringLiteral("cannot read %1: %2. Leaving it alone; nothing will be written over it "
                             "until it can be read again")
                  .arg(QDir::toNativeSeparators(*m_path), read.text));
    m_unreadable = true;
    return std::nullopt;
}

void Store::setPending(const QString &text)
{
    QMutexLocker lock(&m_pendingLock);
    if (m_pending)
        ++m_sequence;
    else
        m_sequence = 0;
    m_pending = text;
}

bool Store::hasPending() const
{
    QMutexLocker lock(&m_pendingLock);
    return m_pending.has_value();
}

void Store::saveSoon()
{
    if (!m_path)
        return;
    if (!QCoreApplication::instance() || QCoreApplication::closingDown()) {
        flush();
        return;
    }
    {
        QMutexLocker lock(&m_scheduleLock);
        if (!m_closing) {
            if (m_scheduled)
                return;
            m_scheduled = true;
            QThreadPool *pool = m_options.pool ? m_options.pool : &storePool();
            pool->start([this] { runScheduled(); });
            return;
        }
    }
    flush();
}

void Store::runScheduled()
{
    {
        QMutexLocker lock(&m_scheduleLock);
        const QDeadlineTimer deadline(m_options.saveDelay);
        while (!m_closing && !deadline.hasExpired())
            m_scheduleWake.wait(&m_scheduleLock, deadline);
        // From here on a new change schedules a new write, so nothing set during this
        // write is left waiting for the exit flush.
        m_scheduled = false;
        ++m_running;
    }
    flush();
    QMutexLocker lock(&m_scheduleLock);
    --m_running;
    m_scheduleWake.wakeAll();
}

void Store::flush()
{
    QMutexLocker writing(&m_writeLock);
    if (!m_path)
        return;
    const QString &path = *m_path;
    if (stillUnreadable()) {
        if (hasPending()) {
            CLOG_WARN(target,
                      QStringLiteral("not writing %1: it could not be read, so what is in it is not ours "
                                     "to replace")
                          .arg(QDir::toNativeSeparators(path)));
            failed(SaveFailure::Unreadable);
        }
        return;
    }
    QString text;
    quint64 sequence = 0;
    {
        QMutexLocker lock(&m_pendingLock);
        if (!m_pending)
            return;
        text = *m_pending;
        sequence = m_sequence;
    }
    if (m_options.onWriteStart)
        m_options.onWriteStart(path);

    const QString folder = QFileInfo(path).absolutePath();
    // A save that fails loses what the user changed once the program ends: it is a warning, and
    // the user is told.
    if (!QDir().mkpath(folder)) {
        CLOG_WARN(target,
                  QStringLiteral("cannot make %1: %2")
                      .arg(QDir::toNativeSeparators(folder), QStringLiteral("could not create the folder")));
        m_writeFailed = true;
        failed(SaveFailure::Unwritable);
        return;
    }
    if (const std::optional<QString> error = writeReplacing(path, text, m_durable)) {
        CLOG_WARN(target, QStringLiteral("cannot write %1: %2").arg(QDir::toNativeSeparators(path), *error));
        m_writeFailed = true;
        failed(SaveFailure::Unwritable);
        return;
    }
    if (m_durable)
        storeplatform::syncFolderToDisk(folder);
    m_writeFailed = false;
    m_failureTold = false;
    QMutexLocker lock(&m_pendingLock);
    if (m_pending && m_sequence == sequence)
        m_pending.reset();
}

void Store::failed(SaveFailure why)
{
    if (std::exchange(m_failureTold, true) || !m_options.failureNotice)
        return;
    m_options.failureNotice->tell(m_name, *m_path, why);
}

bool Store::stillUnreadable() const
{
    if (!m_unreadable || !m_path)
        return false;
    // The mark is only cleared by looking at the file again: the pending text stands in for the
    // file in load(), so no ordinary read would ever find that the user deleted or mended it.
    const ReadResult read = readText(*m_path);
    if (read.outcome == ReadOutcome::Failed)
        return true;
    if (m_unreadable.exchange(false))
        CLOG_INFO(target,
                  QStringLiteral("%1 can be read again; saving to it again").arg(QDir::toNativeSeparators(*m_path)));
    return false;
}

bool Store::canSave() const
{
    return m_path && !stillUnreadable() && !m_writeFailed;
}

StoredFiles::StoredFiles(std::optional<QString> folder, StoreOptions options)
    : m_folder(std::move(folder)), m_options(std::move(options))
{
    if (!m_options.failureNotice)
        m_options.failureNotice = std::make_shared<SaveFailureNotice>();
}

StoredFiles::~StoredFiles() = default;

StoredFiles &StoredFiles::instance()
{
    // The pool first, so that it outlives the stores whose writes it runs.
    storePool();
    static StoredFiles files(storedFilesFolder());
    return files;
}

Store &StoredFiles::at(std::unique_ptr<Store> &slot, const char *name, bool durable)
{
    QMutexLocker lock(&m_lock);
    if (!slot)
        slot = std::make_unique<Store>(m_folder, QString::fromLatin1(name), durable, m_options);
    return *slot;
}

Store &StoredFiles::players()
{
    return at(m_players, "players", false);
}
Store &StoredFiles::screenOrder()
{
    return at(m_screenOrder, "screen-order", false);
}
Store &StoredFiles::stations()
{
    return at(m_stations, "stations", true);
}
Store &StoredFiles::decoded()
{
    return at(m_decoded, "decoded", false);
}
Store &StoredFiles::searches()
{
    return at(m_searches, "searches", false);
}

int StoredFiles::removeLeftovers()
{
    if (!m_folder)
        return 0;
    // The names temporaryPath() gives, for the five files only: nothing else in the folder is ours
    // to judge.
    static const QRegularExpression leftover(
        QStringLiteral("^(players|screen-order|stations|decoded|searches)\\.[0-9]+-[0-9a-f]+\\.new$"));
    const QDir folder(*m_folder);
    int removed = 0;
    for (const QString &name : folder.entryList({QStringLiteral("*.new")}, QDir::Files | QDir::Hidden)) {
        if (leftover.match(name).hasMatch() && QFile::remove(folder.filePath(name)))
            ++removed;
    }
    if (removed > 0)
        CLOG_INFO(target,
                  QStringLiteral("removed %1 temporary files that an interrupted save left in %2")
                      .arg(removed)
                      .arg(QDir::toNativeSeparators(*m_folder)));
    return removed;
}

void StoredFiles::flushAll()
{
    stations().flush();
    players().flush();
    searches().flush();
    screenOrder().flush();
    decoded().flush();
}

} // namespace corvale
