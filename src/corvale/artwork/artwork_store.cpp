/*
 * Turns an artwork link into a decoded cover, asking the memory cache first, then the disk cache,
 * then the network. fetchArtwork starts the coroutine fetch, which either joins a running download
 * of the same link through a FetchSlot or runs produce itself, and then decodes the bytes at its
 * caller's size. produce reads the disk copy or calls download, which resolves names, follows
 * redirects by hand and has a HopWatcher follow each request. The coroutines share one StoreState
 * and run on the store's thread; disk work and decoding go to thread pools. A stop, from the
 * caller or from the store's shutdown, wakes whatever a fetch is waiting on.
 */
#include "corvale/artwork/artwork_store.h"

#include "bluos/client/drop_reply.h"
#include "bluos/client/network_words.h"
#include "bluos/waiter.h"
#include "log/log.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QHash>
#include <QHostInfo>
#include <QList>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSharedPointer>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <atomic>
#include <list>

namespace corvale {

namespace artwork_detail {

// The result of one running download, shared by the callers that wait for it.
class FetchSlot {
public:
    // Callers sleep only while the slot is Pending. NoBytes ends them without a cover, Bytes lets
    // them decode, and Abandoned sends them back to look for a download again.
    enum class State { Pending, NoBytes, Bytes, Abandoned };
    State state = State::Pending;
    QByteArray bytes;
    bool fromDisk = false;
    // Each waiter belongs to the coroutine that sleeps on it and can go before the download ends,
    // hence the guarded pointers.
    QList<QPointer<bluos::Waiter>> waiters;

    // The bytes must be in place before this call, because the woken callers read them. The list
    // is taken out before the loop, so a caller that registers during the wake-ups does not
    // disturb it.
    void settle(State to)
    {
        state = to;
        for (const auto &waiter : std::exchange(waiters, {}))
            if (waiter)
                waiter->finish();
    }
};

} // namespace artwork_detail

using artwork_detail::FetchSlot;
using bluos::LaterDelete;
using bluos::Waiter;

namespace {

constexpr std::string_view logTarget = "corvale_gui::artwork";

// Covers never carry cookies, and nothing a cover host sends is kept.
class NoCookies : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

// The place of a link for the log: no query, no user info (queries can carry tokens).
QString logPlace(const QUrl &url)
{
    return url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment);
}

QString logPlace(const QString &link)
{
    return logPlace(QUrl(link));
}

// The client's words, with a refused connection said as a failure to connect.
QString networkErrorText(QNetworkReply::NetworkError error)
{
    const QString text = bluos::networkErrorText(error);
    return error == QNetworkReply::ConnectionRefusedError ? QStringLiteral("could not connect: ") + text : text;
}

using bluos::isRedirectStatus;

// Watches one request of a redirect chain: deadlines, the reply limit and the end.
class HopWatcher : public Waiter {
public:
    // Done covers every complete reply outside 400 to 599, redirects included. Failed is the end
    // after which download may try another address; StoppedShort means that a status had arrived
    // but the body did not complete.
    enum class End { Done, Failed, StoppedShort, AnnouncedTooLarge, GrewTooLarge, ErrorStatus, Stopped };

    // `remaining` is what is left of the whole fetch's time, while `connectLimit` bounds only the
    // connecting of this one request.
    HopWatcher(QNetworkReply *reply, qint64 limit, std::chrono::milliseconds remaining,
               std::chrono::milliseconds connectLimit, const bluos::StopToken &stop)
        : m_reply(reply), m_limit(limit), m_connectLimitTime(connectLimit)
    {
        // As a child, the reply goes with the watcher if the watcher is destroyed before endWith
        // has run.
        reply->setParent(this);
        m_deadline.setSingleShot(true);
        m_deadline.setTimerType(Qt::PreciseTimer);
        // The words depend on how far the request got: with a status it is the body that is late,
        // with a connection begun but nothing sent it is the connecting, otherwise the reply.
        connect(&m_deadline, &QTimer::timeout, this, [this] {
            endWith(m_gotHeaders ? End::StoppedShort : End::Failed,
                    m_gotHeaders ? QStringLiteral("timed out waiting for the body")
                                 : (m_connecting && !m_sent ? QStringLiteral("could not connect: timed out")
                                                            : QStringLiteral("timed out waiting for a reply")));
        });
        m_connectLimit.setSingleShot(true);
        m_connectLimit.setTimerType(Qt::PreciseTimer);
        connect(&m_connectLimit, &QTimer::timeout, this,
                [this] { endWith(End::Failed, QStringLiteral("could not connect: timed out")); });
        // The connect limit runs from here until the request has been sent. A request that never
        // gives this signal has only the overall deadline.
        connect(reply, &QNetworkReply::socketStartedConnecting, this, [this] {
            m_connecting = true;
            m_connectLimit.start(m_connectLimitTime);
        });
        connect(reply, &QNetworkReply::requestSent, this, [this] {
            m_sent = true;
            m_connectLimit.stop();
        });
        connect(reply, &QNetworkReply::metaDataChanged, this, &HopWatcher::onMetaData);
        connect(reply, &QNetworkReply::readyRead, this, &HopWatcher::onReadyRead);
        connect(reply, &QNetworkReply::finished, this, &HopWatcher::onFinished);
        if (auto *state = stop.state())
            connect(state, &bluos::detail::StopState::stopRequested, this, [this] { endWith(End::Stopped); });
        m_deadline.start(std::max(remaining, std::chrono::milliseconds(0)));
        // A stop requested earlier has already sent its signal, so the connection above would
        // never hear of it.
        if (stop.stopped())
            endWith(End::Stopped);
    }

    // The results, read by download once the watcher has finished. The body is complete only at
    // End::Done; after another end it can hold part of a reply.
    End end = End::Done;
    int status = 0;
    QByteArray body;
    QByteArray location;
    QString error;

private:
    // The first end wins and later ones are ignored. The results are set before finish(), which
    // wakes download, and the reply is disconnected before it is dropped, so nothing it still
    // emits comes back here.
    void endWith(End how, const QString &text = {})
    {
        if (finishing())
            return;
        end = how;
        error = text;
        m_deadline.stop();
        m_connectLimit.stop();
        disconnect(m_reply, nullptr, this, nullptr);
        bluos::dropReply(m_reply);
        finish();
    }

    // The attribute is valid only once a status has arrived, so m_gotHeaders separates a host that
    // answered from one that did not. It never turns false again.
    void readStatus()
    {
        const QVariant value = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (value.isValid()) {
            status = value.toInt();
            m_gotHeaders = true;
        }
    }

    void onMetaData()
    {
        if (finishing())
            return;
        readStatus();
        if (!m_gotHeaders)
            return;
        // Ends at the headers, so the body of an error page is not waited for.
        if (status >= 400 && status <= 599) {
            endWith(End::ErrorStatus);
            return;
        }
        location = m_reply->rawHeader("Location");
        // A length equal to the limit passes. A reply that announces no length is bounded by the
        // count in onReadyRead instead.
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > m_limit)
            endWith(End::AnnouncedTooLarge);
    }

    void onReadyRead()
    {
        if (finishing())
            return;
        const QByteArray chunk = m_reply->readAll();
        // Tested before appending, so the body never exceeds the limit: with a limit of 10 and 8
        // bytes held, a chunk of 2 is kept and a chunk of 3 ends the request.
        if (body.size() + chunk.size() > m_limit) {
            endWith(End::GrewTooLarge);
            return;
        }
        body.append(chunk);
    }

    void onFinished()
    {
        if (finishing())
            return;
        readStatus();
        // Comes before the look at error(), since Qt reports these statuses as network errors too
        // and they would otherwise end as StoppedShort.
        if (status >= 400 && status <= 599) {
            endWith(End::ErrorStatus);
            return;
        }
        const auto failure = m_reply->error();
        if (failure == QNetworkReply::NoError) {
            // Takes what is still buffered. That last chunk can itself pass the limit and end the
            // watcher, so Done is set only if it did not.
            onReadyRead();
            if (!finishing()) {
                location = m_reply->rawHeader("Location");
                endWith(End::Done);
            }
            return;
        }
        // networkErrorText already puts "could not connect" before a refused connection, so that
        // case must not go through the last branch, which would say it twice.
        if (m_gotHeaders)
            endWith(End::StoppedShort, networkErrorText(failure));
        else if (failure == QNetworkReply::ConnectionRefusedError || failure == QNetworkReply::HostNotFoundError)
            endWith(End::Failed, networkErrorText(failure));
        else
            endWith(End::Failed,
                    m_sent ? networkErrorText(failure)
                           : QStringLiteral("could not connect: %1").arg(networkErrorText(failure)));
    }

    // Not touched after endWith has given it to dropReply, which is why the handlers test
    // finishing() before they use it.
    QNetworkReply *m_reply;
    qint64 m_limit;

public:
    bool gotHeaders() const { return m_gotHeaders; }

private:
    std::chrono::milliseconds m_connectLimitTime;
    QTimer m_deadline;
    QTimer m_connectLimit;
    bool m_connecting = false;
    bool m_sent = false;
    bool m_gotHeaders = false;
};

// A stop that follows either of two others.
class LinkedStop {
public:
    // A token that is already stopped sends no further signal, so it stops the source at once. The
    // connections to the others hang on m_context and end with it, so finished fetches do not pile
    // up handlers on the store's shutdown state.
    LinkedStop(const bluos::StopToken &a, const bluos::StopToken &b) : m_context(new QObject)
    {
        for (const auto *token : {&a, &b}) {
            if (token->stopped())
                m_source.stop();
            else if (auto *state = token->state())
                QObject::connect(state, &bluos::detail::StopState::stopRequested, m_context.get(),
                                 [source = m_source]() mutable { source.stop(); });
        }
    }
    bluos::StopToken token() const { return m_source.token(); }

private:
    bluos::StopSource m_source;
    std::unique_ptr<QObject, LaterDelete> m_context;
};

// A cover's bytes, and whether they came from the disk cache.
struct Candidate {
    // When these bytes do not decode, fromDisk tells fetch that deleting the file and downloading
    // again is worth a try.
    QByteArray bytes;
    bool fromDisk = false;
};

// Held by shared pointer, because the resolver can answer after download has stopped waiting.
// `done` tells an answer, even a failed one, from a timeout.
struct LookupOutcome {
    QList<QHostAddress> addresses;
    QString error;
    bool done = false;
};

} // namespace

namespace artwork_detail {

// Background disk work that the store's end waits for: a task awaiting it is then woken while
// the store's thread still turns its event loop, and does not stay suspended for good.
class DiskJobs {
public:
    // Finished jobs are dropped on each add, so the list does not grow with the number of covers
    // fetched.
    void add(QFuture<void> job)
    {
        QMutexLocker lock(&m_mutex);
        m_jobs.removeIf([](const QFuture<void> &f) { return f.isFinished(); });
        m_jobs.append(std::move(job));
    }
    // Blocks until the jobs added so far have ended.
    void waitAll()
    {
        // Taken out under the lock and waited for outside it, so that add is not blocked behind a
        // slow disk.
        QList<QFuture<void>> jobs;
        {
            QMutexLocker lock(&m_mutex);
            jobs = std::exchange(m_jobs, {});
        }
        for (QFuture<void> &job : jobs)
            job.waitForFinished();
    }

private:
    QMutex m_mutex;
    QList<QFuture<void>> m_jobs;
};

// Everything a fetch uses. The store holds it, and so does every fetch while it runs: a fetch
// that resumes after the store has gone (a disk read or a decode that ended late) still finds
// all of it. Only the store's thread touches it, except where a member says otherwise.
struct StoreState {
    StoreState(std::shared_ptr<ArtHosts> givenHosts, ArtworkStoreOptions givenOptions);

    std::chrono::steady_clock::time_point now() const { return options.clock(); }
    QString cachePath(const QString &link) const { return QDir(*folder).filePath(artworkCacheFileName(link)); }
    bool isHeld(const QHostAddress &address) const;
    bool retryBlocked(const QString &link) const;
    void blockRetry(const QString &link);
    void startDiskWrite(const QString &link, const QByteArray &bytes);

    std::shared_ptr<ArtHosts> hosts;
    ArtworkStoreOptions options;
    // Set only when the folder really exists; without it the store works from memory and network
    // alone. cachePath and startDiskWrite dereference it unchecked, so their callers test it
    // first.
    std::optional<QString> folder;
    // Shared with the decode jobs; safe from any thread.
    std::shared_ptr<ArtworkMemory> memory;
    // Goes through the event loop after the last fetch has let go of it, so after the replies
    // of those fetches, which went the same way before.
    std::unique_ptr<QNetworkAccessManager, LaterDelete> network;
    // Decodes have threads of their own, while the disk jobs run in the global pool and so do not
    // queue behind them.
    QThreadPool decodePool;
    quint64 cacheWrites = 0; // counts the writes toward the next prune; store thread
    bluos::StopSource shutdown;

    mutable QMutex heldMutex;
    // How many holds each address has, in canonical form; an address that is not held has no
    // entry.
    QHash<QHostAddress, quint64> held;
    // Fetches waiting for a held address, woken when a hold ends.
    QList<QPointer<Waiter>> heldWaiters;

    // Keyed by link without the size class, so one download serves callers that want different
    // sizes.
    QHash<QString, QSharedPointer<FetchSlot>> inFlight;

    using RetryList = std::list<std::pair<QString, std::chrono::steady_clock::time_point>>;
    // Links whose bytes did not decode, each with the time until which fetch turns it away.
    RetryList retry; // most recent first
    QHash<QString, RetryList::iterator> retryIndex;

    // Kept apart from the reads and removals so that waitForDiskWrites waits for writes only.
    DiskJobs writes;
    DiskJobs readsAndRemovals;
};

StoreState::StoreState(std::shared_ptr<ArtHosts> givenHosts, ArtworkStoreOptions givenOptions)
    : hosts(givenHosts ? std::move(givenHosts) : std::make_shared<ArtHosts>()), options(std::move(givenOptions)),
      memory(options.sharedMemory ? options.sharedMemory : std::make_shared<ArtworkMemory>(options.memory))
{
    // now() calls the clock and download calls the lookup without testing them, so both must be
    // filled in here.
    if (!options.clock)
        options.clock = [] { return std::chrono::steady_clock::now(); };
    if (!options.lookup)
        options.lookup = systemArtHostLookup();
    decodePool.setMaxThreadCount(std::max(1, options.decodeThreads));

    // The first prune runs right here, before the constructor returns. If the folder cannot be
    // made, `folder` stays empty and the disk cache is off.
    if (options.folder && !options.folder->isEmpty()) {
        const QString path = *options.folder;
        if (QDir().mkpath(path))
            pruneArtworkCache(path, options.disk);
        else
            CLOG_DEBUG(
                logTarget,
                QStringLiteral("no artwork cache on disk: %1").arg(QStringLiteral("the folder could not be created")));
        if (QFileInfo(path).isDir())
            folder = path;
    }

    network.reset(new QNetworkAccessManager);
    network->setCookieJar(new NoCookies(network.get()));
    // The host policy judges the address we connect to; a proxy would connect elsewhere.
    network->setProxy(QNetworkProxy::NoProxy);
    // Redirects come back to download as ordinary replies, so it can check each target before
    // requesting it.
    network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

bool StoreState::isHeld(const QHostAddress &address) const
{
    QMutexLocker lock(&heldMutex);
    return held.contains(canonicalArtAddress(address));
}

// An expired entry stays in the list but no longer blocks. With a retryAfter of 30 s, a link
// blocked at second 100 is refused at 129 and tried again at 130.
bool StoreState::retryBlocked(const QString &link) const
{
    const auto it = retryIndex.constFind(link);
    return it != retryIndex.constEnd() && it.value()->second > now();
}

// Called after a failed decode, not after a failed download, so a host that was unreachable is
// asked again on the next fetch. Blocking a 65th link pushes out the one blocked longest ago,
// which can then be tried before its time is up.
void StoreState::blockRetry(const QString &link)
{
    constexpr size_t capacity = 64;
    const auto until = now() + options.retryAfter;
    if (const auto it = retryIndex.constFind(link); it != retryIndex.constEnd()) {
        it.value()->second = until;
        retry.splice(retry.begin(), retry, it.value());
        return;
    }
    retry.emplace_front(link, until);
    retryIndex.insert(link, retry.begin());
    while (retry.size() > capacity) {
        retryIndex.remove(retry.back().first);
        retry.pop_back();
    }
}

void StoreState::startDiskWrite(const QString &link, const QByteArray &bytes)
{
    const QString path = cachePath(link);
    const quint64 count = ++cacheWrites;
    // With pruneEveryWrites at 100, writes 100, 200 and so on also prune. Zero or less turns this
    // off, and the first test keeps the remainder from dividing by zero.
    const bool prune = options.pruneEveryWrites > 0 && count % quint64(options.pruneEveryWrites) == 0;
    const QString where = *folder;
    const DiskCacheLimits limits = options.disk;
    // The job captures copies and never the state, which belongs to the store's thread. It prunes
    // after writing, so the new file counts toward the limits.
    writes.add(QtConcurrent::run([path, bytes, prune, where, limits] {
        if (const auto error = writeCachedArtwork(path, bytes))
            CLOG_DEBUG(logTarget, QStringLiteral("could not cache artwork: %1").arg(*error));
        if (prune)
            pruneArtworkCache(where, limits);
    }));
}

} // namespace artwork_detail

using artwork_detail::StoreState;

// Calls `done` with addresses and an empty error, or with no addresses and a message. Qt does not
// deliver the result once `context` has been destroyed, so a fetch that gave up is not called
// back.
ArtHostLookup systemArtHostLookup()
{
    return [](const QString &name, QObject *context, std::function<void(QList<QHostAddress>, QString)> done) {
        QHostInfo::lookupHost(name, context, [name, done = std::move(done)](const QHostInfo &info) {
            if (info.error() != QHostInfo::NoError)
                done({},
                     info.error() == QHostInfo::HostNotFound ? QStringLiteral("%1 was not found").arg(name)
                                                             : QStringLiteral("could not resolve %1").arg(name));
            else
                done(info.addresses(), {});
        });
    };
}

ArtworkStoreOptions ArtworkStoreOptions::defaults()
{
    ArtworkStoreOptions options;
    const QString folder = defaultArtworkFolder();
    if (!folder.isEmpty())
        options.folder = folder;
    return options;
}

// ---- holds ----

HeldArtHost::~HeldArtHost()
{
    release();
}

HeldArtHost::HeldArtHost(HeldArtHost &&other) noexcept
    : m_store(std::exchange(other.m_store, nullptr)), m_address(other.m_address)
{}

// The hold already owned is released before the other is taken over. Without the self-assignment
// test, moving a hold onto itself would release it.
HeldArtHost &HeldArtHost::operator=(HeldArtHost &&other) noexcept
{
    if (this != &other) {
        release();
        m_store = other.m_store;
        m_address = other.m_address;
        other.m_store = nullptr;
    }
    return *this;
}

// Clearing m_store makes a second call, or the destructor after an explicit release, do nothing,
// so each hold is counted down once.
void HeldArtHost::release()
{
    if (m_store)
        m_store->releaseHeld(m_address);
    m_store = nullptr;
}

// ---- the fetch tasks ----
// Free coroutines over the shared state, never over the store itself: each one keeps the
// state alive until it ends.

namespace {

using StatePtr = std::shared_ptr<StoreState>;

// Callers await this so that the file is gone before they go on; a removal still pending could
// delete the fresh copy that the following download writes.
QCoro::Task<> removeCacheFile(StatePtr state, QString link)
{
    if (!state->folder)
        co_return;
    const QString path = state->cachePath(link);
    // Named, not a temporary of the co_await: GCC 12 destroys such temporaries twice.
    QFuture<void> removal = QtConcurrent::run([path] { QFile::remove(path); });
    state->readsAndRemovals.add(removal);
    co_await removal;
}

// True once the address is free, false when stopped. It loops because releaseHeld wakes the
// waiters of every address, so one that waits for a different address finds it still held and
// sleeps again.
QCoro::Task<bool> waitWhileHeld(StatePtr state, QHostAddress address, bluos::StopToken stop)
{
    for (;;) {
        if (stop.stopped())
            co_return false;
        // Armed before looking, so that a release between the look and the sleep still wakes us.
        std::unique_ptr<Waiter, LaterDelete> waiter(new Waiter);
        // Waiters of earlier rounds and ended fetches leave null pointers behind, which are
        // cleared here.
        state->heldWaiters.removeIf([](const QPointer<Waiter> &w) { return !w; });
        state->heldWaiters.append(waiter.get());
        if (auto *stopState = stop.state())
            QObject::connect(stopState, &bluos::detail::StopState::stopRequested, waiter.get(),
                             [w = waiter.get()] { w->finish(); });
        if (!state->isHeld(address))
            co_return true;
        co_await *waiter;
    }
}

// Gives the body of the last reply, which need not be an image, or nothing when the request failed
// or was stopped. The caller has already checked the first link; redirect targets are checked
// here.
QCoro::Task<std::optional<QByteArray>> download(StatePtr state, QString link, bluos::StopToken stop)
{
    // One deadline covers the whole chain, with its lookups, address attempts and redirects, so a
    // slow first step leaves less time for the rest.
    const QDeadlineTimer deadline(state->options.requestTimeout);
    QUrl current(link);
    qsizetype requested = 0;
    for (;;) {
        QByteArray hostHeader;
        QList<QHostAddress> addresses; // the checked addresses of a host name, in the resolver's order
        const bool pinned = !hostIpAddress(current.host()).has_value();
        if (pinned) {
            // Resolve here and connect to the address that was checked: the network layer gets
            // an IP and never looks the name up again.
            const QString name = current.host();
            auto outcome = std::make_shared<LookupOutcome>();
            std::unique_ptr<Waiter, LaterDelete> waiter(new Waiter);
            QPointer<Waiter> guard = waiter.get();
            if (auto *stopState = stop.state())
                QObject::connect(stopState, &bluos::detail::StopState::stopRequested, waiter.get(),
                                 [w = waiter.get()] { w->finish(); });
            // A stop, this timeout or the answer can end the wait. The code after it tells them
            // apart by the token first and then by outcome->done.
            QTimer::singleShot(std::max<qint64>(0, deadline.remainingTime()), waiter.get(),
                               [w = waiter.get()] { w->finish(); });
            // The guard is null if the answer comes after this coroutine has moved on; the
            // callback then writes only to the shared outcome.
            state->options.lookup(name, waiter.get(), [outcome, guard](QList<QHostAddress> found, QString error) {
                outcome->addresses = std::move(found);
                outcome->error = std::move(error);
                outcome->done = true;
                if (guard)
                    guard->finish();
            });
            // Covers a token stopped before the connection above was made, which would otherwise
            // leave only the timeout to wake us.
            if (stop.stopped())
                waiter->finish();
            co_await *waiter;
            if (stop.stopped())
                co_return std::nullopt;
            QString failure;
            if (!outcome->done) {
                failure = QStringLiteral("timed out resolving %1").arg(name);
            } else if (!outcome->error.isEmpty()) {
                failure = outcome->error;
            } else {
                // Refused and repeated addresses are left out and the rest keep their order. Of
                // three addresses with one refused, two are left to try.
                for (const QHostAddress &address : std::as_const(outcome->addresses)) {
                    const QHostAddress canonical = canonicalArtAddress(address);
                    if (resolvedAddressAllowed(*state->hosts, canonical) && !addresses.contains(canonical))
                        addresses.append(canonical);
                }
                if (addresses.isEmpty())
                    failure = QStringLiteral("%1 resolves only to addresses art is not fetched from").arg(name);
            }
            if (addresses.isEmpty()) {
                CLOG_DEBUG(logTarget, QStringLiteral("artwork fetch failed: %1").arg(failure), {"url", logPlace(link)});
                co_return std::nullopt;
            }
            // The URL will carry an address, so the name goes into the Host header in its ASCII
            // form. A port of 8080 in the link adds ":8080"; port() is -1 when the link names
            // none, and nothing is added.
            hostHeader = QUrl::toAce(name);
            if (current.port() != -1)
                hostHeader += ':' + QByteArray::number(current.port());
        }

        // Counts steps of the redirect chain, not connection attempts: three addresses tried for
        // one host are one request.
        ++requested;
        std::unique_ptr<HopWatcher, LaterDelete> watcher;
        for (qsizetype attempt = 0;; ++attempt) {
            QUrl target = current;
            if (pinned)
                target.setHost(addresses.at(attempt).toString());
            QNetworkRequest request(target);
            request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
            request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
            request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
            request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
            request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
            // HTTP/2 takes the authority from the URL, which is an address here; keep HTTP/1.1 so
            // the Host header names the host.
            request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
            if (pinned) {
                request.setRawHeader("Host", hostHeader);
                // The certificate has to match the host's name, while the URL would give Qt the
                // address to compare it with.
                if (current.scheme() == QLatin1String("https"))
                    request.setPeerVerifyName(current.host());
            }
            QNetworkReply *reply = state->network->get(request);
            watcher.reset(new HopWatcher(reply, state->options.replyLimit,
                                         std::chrono::milliseconds(std::max<qint64>(0, deadline.remainingTime())),
                                         state->options.connectTimeout, stop));
            co_await *watcher;
            // An address that cannot be reached gives way to the next checked one, as a client
            // that resolves by itself would try them in turn.
            const bool unreachable = watcher->end == HopWatcher::End::Failed && !watcher->gotHeaders();
            // With three addresses, attempts 0 and 1 may move on; at attempt 2 the sum reaches 3
            // and the loop ends with that last failure. This test also keeps the index within the
            // list. Once a status has arrived, no other address is tried.
            if (!pinned || !unreachable || attempt + 1 >= addresses.size() || deadline.hasExpired())
                break;
        }

        // Every end but Done gives no bytes. A stop and an error status do so without a log line.
        switch (watcher->end) {
        case HopWatcher::End::Stopped:
        case HopWatcher::End::ErrorStatus:
            co_return std::nullopt;
        case HopWatcher::End::Failed:
            CLOG_DEBUG(logTarget, QStringLiteral("artwork fetch failed: %1").arg(watcher->error),
                       {"url", logPlace(link)});
            co_return std::nullopt;
        case HopWatcher::End::AnnouncedTooLarge:
            CLOG_DEBUG(logTarget, QStringLiteral("artwork is implausibly large; skipping"), {"url", logPlace(link)});
            co_return std::nullopt;
        case HopWatcher::End::GrewTooLarge:
            CLOG_DEBUG(logTarget, QStringLiteral("artwork kept growing past the limit; dropping it"),
                       {"url", logPlace(link)});
            co_return std::nullopt;
        case HopWatcher::End::StoppedShort:
            CLOG_DEBUG(logTarget, QStringLiteral("artwork fetch stopped short: %1").arg(watcher->error),
                       {"url", logPlace(link)});
            co_return std::nullopt;
        case HopWatcher::End::Done:
            break;
        }

        if (isRedirectStatus(watcher->status) && !watcher->location.isEmpty()) {
            // Resolved against the link with its host name, not the address that was connected to,
            // so a relative Location stays on the same host by name.
            const QUrl next = current.resolved(QUrl::fromEncoded(watcher->location));
            // At most four redirects, each to a place the policy accepts; otherwise the redirect
            // itself is the answer (and, being no image, fails to decode).
            if (requested >= 5 || !artUrlAllowed(*state->hosts, next)) {
                CLOG_DEBUG(logTarget, QStringLiteral("not following an artwork redirect"), {"from", logPlace(current)},
                           {"to", logPlace(next)});
                co_return std::move(watcher->body);
            }
            // The next round starts from the lookup again, so the new host's addresses are checked
            // as the first one's were.
            current = next;
            continue;
        }
        co_return std::move(watcher->body);
    }
}

// The bytes of a link: from the disk cache, else downloaded (and then written to the cache).
QCoro::Task<std::optional<Candidate>> produce(StatePtr state, QString link, bluos::StopToken stop)
{
    // A disk hit returns before the host policy and the holds below, as both concern only requests
    // to the host.
    if (state->folder) {
        const QString path = state->cachePath(link);
        QFuture<std::optional<QByteArray>> reading = QtConcurrent::run([path] { return readCachedArtwork(path); });
        // Registered before the wait, so that the store's destructor waits for a read that is
        // still running.
        state->readsAndRemovals.add(QFuture<void>(reading));
        const std::optional<QByteArray> cached = co_await reading;
        // A read that ended after the stop goes no further.
        if (stop.stopped())
            co_return std::nullopt;
        if (cached) {
            if (looksLikeImage(*cached))
                co_return Candidate{*cached, true};
            CLOG_DEBUG(logTarget, QStringLiteral("dropping a cached cover that is not an image"),
                       {"url", logPlace(link)});
            co_await removeCacheFile(state, link);
        }
    }
    if (stop.stopped())
        co_return std::nullopt;

    // Checked before anything is sent; download repeats the check for redirects only.
    if (!artLinkAllowed(*state->hosts, link)) {
        CLOG_DEBUG(logTarget, QStringLiteral("artwork refused: not the player's own host, and not public"),
                   {"url", logPlace(link)});
        co_return std::nullopt;
    }
    // Holds are counted by address, so this wait applies to a link whose host is written as one.
    if (const auto ip = hostIpAddress(QUrl(link).host())) {
        if (!co_await waitWhileHeld(state, *ip, stop))
            co_return std::nullopt;
    }
    std::optional<QByteArray> body = co_await download(state, link, stop);
    if (!body)
        co_return std::nullopt;
    // Such a reply is still returned. Its decode fails, and fetch then blocks the link for a while
    // instead of downloading the same bytes at once.
    if (!looksLikeImage(*body))
        CLOG_DEBUG(logTarget, QStringLiteral("not caching a reply that is not an image"), {"url", logPlace(link)});
    else if (state->folder)
        state->startDiskWrite(link, *body);
    // The disk write above has captured its own copy, so the body can be moved from now.
    co_return Candidate{std::move(*body), false};
}

QCoro::Task<std::optional<ArtworkImage>> decode(StatePtr state, QString link, QByteArray bytes, quint32 edge)
{
    // The job takes the memory cache, not the state. If it were the state's last owner, it would
    // destroy the pool it runs in, and that pool's destructor waits for its jobs.
    std::shared_ptr<ArtworkMemory> memory = state->memory;
    QFuture<std::optional<ArtworkImage>> decoding =
        QtConcurrent::run(&state->decodePool, [memory, link, bytes, edge]() -> std::optional<ArtworkImage> {
            // The cover enters the memory cache on the pool thread, so a decode that has started
            // is kept for later callers even if this one has been stopped.
            std::optional<ArtworkImage> cover = decodeArtwork(bytes, edge);
            if (cover)
                memory->insert(link, edge, *cover);
            return cover;
        });
    co_return co_await decoding;
}

QCoro::Task<std::optional<ArtworkImage>> fetch(StatePtr state, QString link, quint32 edge, bluos::StopToken callerStop)
{
    // Measured in UTF-8 bytes, not characters; a link of exactly artLinkLimit bytes passes.
    if (link.isEmpty() || link.toUtf8().size() > artLinkLimit)
        co_return std::nullopt;
    // Comes before the retry block, so a cover cached at this size is returned even while its link
    // is blocked.
    if (auto hit = state->memory->get(link, edge))
        co_return hit;
    if (state->retryBlocked(link))
        co_return std::nullopt;

    // Has to live as long as this coroutine, since the forwarding of both stops ends with it.
    const LinkedStop linked(callerStop, state->shutdown.token());
    const bluos::StopToken stop = linked.token();
    bool droppedDiskCopy = false;
    // Goes round a second time only after an undecodable disk copy was removed; droppedDiskCopy
    // prevents a third.
    for (;;) {
        std::optional<Candidate> candidate;
        // The first round may end on a download that was abandoned; the second then starts one
        // here or joins a newer one. If that is abandoned as well, the fetch gives up without
        // blocking the link.
        for (int round = 0; round < 2 && !candidate; ++round) {
            if (stop.stopped())
                co_return std::nullopt;
            // This pointer keeps the slot and its bytes readable after the fetcher has taken the
            // entry out of inFlight.
            if (const auto running = state->inFlight.value(link)) {
                // Another caller downloads this link: wait for its bytes and decode them here,
                // at this caller's size.
                while (running->state == FetchSlot::State::Pending) {
                    std::unique_ptr<Waiter, LaterDelete> waiter(new Waiter);
                    running->waiters.append(waiter.get());
                    if (auto *stopState = stop.state())
                        QObject::connect(stopState, &bluos::detail::StopState::stopRequested, waiter.get(),
                                         [w = waiter.get()] { w->finish(); });
                    co_await *waiter;
                    if (stop.stopped())
                        co_return std::nullopt;
                }
                if (running->state == FetchSlot::State::NoBytes)
                    co_return std::nullopt;
                if (running->state == FetchSlot::State::Bytes)
                    candidate = Candidate{running->bytes, running->fromDisk};
                continue; // abandoned: its fetcher was stopped; try again
            }

            // Nothing suspends between the lookup above and the insert, so on the store's single
            // thread two callers cannot both start a download of one link.
            const auto slot = QSharedPointer<FetchSlot>::create();
            state->inFlight.insert(link, slot);
            // However this frame ends, the entry goes and the waiters learn of it.
            struct Registration {
                StatePtr state;
                QString link;
                QSharedPointer<FetchSlot> slot;
                ~Registration()
                {
                    // Removes the entry only if it is still this slot, since a later fetcher may
                    // have put in its own. It goes before settle, so that woken callers do not
                    // find the abandoned slot again.
                    if (state->inFlight.value(link) == slot)
                        state->inFlight.remove(link);
                    if (slot->state == FetchSlot::State::Pending)
                        slot->settle(FetchSlot::State::Abandoned);
                }
            } registration{state, link, slot};

            QCoro::Task<std::optional<Candidate>> producing = produce(state, link, stop);
            candidate = co_await std::move(producing);
            // A stop also leaves the candidate empty, and that must not be told to the others as
            // NoBytes. Leaving here lets Registration mark the slot abandoned, and a caller that
            // was not stopped can take over.
            if (stop.stopped())
                co_return std::nullopt;
            if (candidate) {
                slot->bytes = candidate->bytes;
                slot->fromDisk = candidate->fromDisk;
            }
            // Taken out first, so a fetch that starts from here on does not meet a settled slot.
            // Callers already waiting hold the slot themselves.
            state->inFlight.remove(link);
            slot->settle(candidate ? FetchSlot::State::Bytes : FetchSlot::State::NoBytes);
            if (!candidate)
                co_return std::nullopt;
        }
        if (!candidate)
            co_return std::nullopt;

        QCoro::Task<std::optional<ArtworkImage>> decoding = decode(state, link, candidate->bytes, edge);
        if (auto cover = co_await std::move(decoding))
            co_return cover;
        // A decode that fails after a stop leaves the link unblocked and the disk copy in place.
        if (stop.stopped())
            co_return std::nullopt;
        // The file looked like an image but did not decode, as a truncated one might not. With it
        // gone, the next pass has to download, and if those bytes fail too the link is blocked
        // below.
        if (candidate->fromDisk && !droppedDiskCopy) {
            CLOG_DEBUG(logTarget, QStringLiteral("dropping a cached cover that would not decode"),
                       {"url", logPlace(link)});
            co_await removeCacheFile(state, link);
            droppedDiskCopy = true;
            continue;
        }
        state->blockRetry(link);
        co_return std::nullopt;
    }
}

} // namespace

// ---- the store ----

ArtworkStore::ArtworkStore(std::shared_ptr<ArtHosts> hosts, ArtworkStoreOptions options, QObject *parent)
    : QObject(parent), m_state(std::make_shared<StoreState>(std::move(hosts), std::move(options)))
{}

// Blocks the store's thread until the running disk jobs and decodes have ended. Suspended fetches
// keep the state alive through their own pointers.
ArtworkStore::~ArtworkStore()
{
    m_state->shutdown.stop();
    // The fetches resume through the event loop and end there; what they wait on in the pools
    // ends now, so that their wake-ups are queued while this thread still runs its loop.
    m_state->writes.waitAll();
    m_state->readsAndRemovals.waitAll();
    m_state->decodePool.waitForDone();
}

// Returns without waiting. A fetch started afterwards can still be answered from memory but gets
// nothing from disk or network.
void ArtworkStore::shutdown()
{
    m_state->shutdown.stop();
}

bluos::StopToken ArtworkStore::stopToken() const
{
    return m_state->shutdown.token();
}

// Shared copies of a cover have the same cache key and so reuse one blur; the same cover decoded
// again gets a new key and is blurred anew. The blur runs on the calling thread.
QImage ArtworkStore::backdropOf(const ArtworkImage &cover)
{
    if (cover.isNull())
        return {};
    const qint64 key = cover.cacheKey();
    const auto found =
        std::find_if(m_backdrops.begin(), m_backdrops.end(), [key](const auto &entry) { return entry.first == key; });
    if (found != m_backdrops.end()) {
        m_backdrops.splice(m_backdrops.begin(), m_backdrops, found);
        return found->second;
    }
    m_backdrops.emplace_front(key, nowPlayingBackdrop(cover));
    // Each call adds at most one entry, so dropping one is enough to return to the capacity.
    if (qsizetype(m_backdrops.size()) > backdropCapacity)
        m_backdrops.pop_back();
    return m_backdrops.front().second;
}

QCoro::Task<std::optional<ArtworkImage>> ArtworkStore::fetchArtwork(QString link, quint32 edge, bluos::StopToken stop)
{
    // The in-flight, retry and waiter lists have no lock and rely on this.
    Q_ASSERT(QThread::currentThread() == thread());
    // Passes the coroutine on without being one itself, so no suspended frame refers to the store.
    return fetch(m_state, std::move(link), edge, std::move(stop));
}

const std::shared_ptr<ArtworkMemory> &ArtworkStore::memory() const
{
    return m_state->memory;
}

const std::optional<QString> &ArtworkStore::folder() const
{
    return m_state->folder;
}

// Includes the prune that a write may carry with it.
void ArtworkStore::waitForDiskWrites()
{
    m_state->writes.waitAll();
}

// Holds on one address add up, and it is free again when the last is released. A download already
// past waitWhileHeld is not interrupted.
HeldArtHost ArtworkStore::holdArtHost(const QHostAddress &address)
{
    const QHostAddress canonical = canonicalArtAddress(address);
    QMutexLocker lock(&m_state->heldMutex);
    ++m_state->held[canonical];
    return HeldArtHost(this, canonical);
}

// Expects the canonical address that holdArtHost stored. With two holds, the first release only
// lowers the count to 1 and wakes nobody.
void ArtworkStore::releaseHeld(const QHostAddress &address)
{
    {
        QMutexLocker lock(&m_state->heldMutex);
        auto it = m_state->held.find(address);
        if (it == m_state->held.end())
            return;
        if (it.value() > 1) {
            --it.value();
            return;
        }
        m_state->held.erase(it);
    }
    // Runs after the lock is gone, because a woken fetch calls isHeld, which takes the same mutex.
    // The waiter list is not covered by that mutex and belongs to the store's thread.
    for (const QPointer<Waiter> &waiter : std::exchange(m_state->heldWaiters, {}))
        if (waiter)
            waiter->finish();
}

} // namespace corvale
