#include "corvale/artwork/artwork_store.h"

#include "bluos/client/network_words.h"
#include "bluos/waiter.h"
#include "log/log.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

namespace corvale {

namespace artwork_detail {

// The result of one running download, shared by the callers that wait for it.
class FetchSlot {
public:
    enum class State { Pending, NoBytes, Bytes, Abandoned };
    State state = State::Pending;
    QByteArray bytes;
    bool fromDisk = false;
    QList<QPointer<bluos::Waiter>> waiters;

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
    enum class End { Done, Failed, StoppedShort, AnnouncedTooLarge, GrewTooLarge, ErrorStatus, Stopped };

    HopWatcher(QNetworkReply *reply, qint64 limit, std::chrono::milliseconds remaining,
               std::chrono::milliseconds connectLimit, const bluos::StopToken &stop)
        : m_reply(reply), m_limit(limit), m_connectLimitTime(connectLimit)
    {
        reply->setParent(this);
        m_deadline.setSingleShot(true);
        m_deadline.setTimerType(Qt::PreciseTimer);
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
        if (stop.stopped())
            endWith(End::Stopped);
    }

    End end = End::Done;
    int status = 0;
    QByteArray body;
    QByteArray location;
    QString error;

private:
    void endWith(End how, const QString &text = {})
    {
        if (finishing())
            return;
        end = how;
        error = text;
        m_deadline.stop();
        m_connectLimit.stop();
        disconnect(m_reply, nullptr, this, nullptr);
        // Not from inside the reply's own signal (Qt warns and reports the error twice); a reply
        // deleted first is aborted by its deletion.
        if (m_reply->isRunning())
            QMetaObject::invokeMethod(m_reply, &QNetworkReply::abort, Qt::QueuedConnection);
        finish();
    }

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
        if (status >= 400 && status <= 599) {
            endWith(End::ErrorStatus);
            return;
        }
        location = m_reply->rawHeader("Location");
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > m_limit)
            endWith(End::AnnouncedTooLarge);
    }

    void onReadyRead()
    {
        if (finishing())
            return;
        const QByteArray chunk = m_reply->readAll();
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
        if (status >= 400 && status <= 599) {
            endWith(End::ErrorStatus);
            return;
        }
        const auto failure = m_reply->error();
        if (failure == QNetworkReply::NoError) {
            onReadyRead();
            if (!finishing()) {
                location = m_reply->rawHeader("Location");
                endWith(End::Done);
            }
            return;
        }
        if (m_gotHeaders)
            endWith(End::StoppedShort, networkErrorText(failure));
        else if (failure == QNetworkReply::ConnectionRefusedError || failure == QNetworkReply::HostNotFoundError)
            endWith(End::Failed, networkErrorText(failure));
        else
            endWith(End::Failed, m_sent ? networkErrorText(failure)
                                        : QStringLiteral("could not connect: %1").arg(networkErrorText(failure)));
    }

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

struct LookupOutcome {
    QList<QHostAddress> addresses;
    QString error;
    bool done = false;
};

} // namespace

ArtHostLookup systemArtHostLookup()
{
    return [](const QString &name, QObject *context, std::function<void(QList<QHostAddress>, QString)> done) {
        QHostInfo::lookupHost(name, context, [name, done = std::move(done)](const QHostInfo &info) {
            if (info.error() != QHostInfo::NoError)
                done({}, info.error() == QHostInfo::HostNotFound ? QStringLiteral("%1 was not found").arg(name)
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

HeldArtHost::HeldArtHost(HeldArtHost &&other) noexcept : m_store(other.m_store), m_address(other.m_address)
{
    other.m_store = nullptr;
}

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

void HeldArtHost::release()
{
    if (m_store)
        m_store->releaseHeld(m_address);
    m_store = nullptr;
}

// ---- the store ----

ArtworkStore::ArtworkStore(std::shared_ptr<ArtHosts> hosts, ArtworkStoreOptions options, QObject *parent)
    : QObject(parent), m_hosts(hosts ? std::move(hosts) : std::make_shared<ArtHosts>()),
      m_options(std::move(options)), m_memory(m_options.sharedMemory ? m_options.sharedMemory : std::make_shared<ArtworkMemory>(m_options.memory))
{
    if (!m_options.clock)
        m_options.clock = [] { return std::chrono::steady_clock::now(); };
    if (!m_options.lookup)
        m_options.lookup = systemArtHostLookup();
    m_decodePool.setMaxThreadCount(std::max(1, m_options.decodeThreads));

    if (m_options.folder && !m_options.folder->isEmpty()) {
        const QString folder = *m_options.folder;
        if (QDir().mkpath(folder))
            pruneArtworkCache(folder, m_options.disk);
        else
            CLOG_DEBUG(logTarget, QStringLiteral("no artwork cache on disk: %1").arg(QStringLiteral("the folder could not be created")));
        if (QFileInfo(folder).isDir())
            m_folder = folder;
    }

    m_network = new QNetworkAccessManager(this);
    m_network->setCookieJar(new NoCookies(m_network));
    // The host policy judges the address we connect to; a proxy would connect elsewhere.
    m_network->setProxy(QNetworkProxy::NoProxy);
    m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

ArtworkStore::~ArtworkStore()
{
    m_shutdown.stop();
    waitForDiskWrites();
    m_decodePool.waitForDone();
}

void ArtworkStore::shutdown()
{
    m_shutdown.stop();
}

void ArtworkStore::retire()
{
    shutdown();
    m_retired = true;
    if (m_runningFetches == 0)
        deleteLater();
}

std::chrono::steady_clock::time_point ArtworkStore::now() const
{
    return m_options.clock();
}

HeldArtHost ArtworkStore::holdArtHost(const QHostAddress &address)
{
    const QHostAddress canonical = canonicalArtAddress(address);
    QMutexLocker lock(&m_heldMutex);
    ++m_held[canonical];
    return HeldArtHost(this, canonical);
}

bool ArtworkStore::isHeld(const QHostAddress &address) const
{
    QMutexLocker lock(&m_heldMutex);
    return m_held.contains(canonicalArtAddress(address));
}

void ArtworkStore::releaseHeld(const QHostAddress &address)
{
    {
        QMutexLocker lock(&m_heldMutex);
        auto it = m_held.find(address);
        if (it == m_held.end())
            return;
        if (it.value() > 1) {
            --it.value();
            return;
        }
        m_held.erase(it);
    }
    Q_EMIT heldHostsReleased();
}

bool ArtworkStore::retryBlocked(const QString &link)
{
    const auto it = m_retryIndex.constFind(link);
    return it != m_retryIndex.constEnd() && it.value()->second > now();
}

void ArtworkStore::blockRetry(const QString &link)
{
    constexpr size_t capacity = 64;
    const auto until = now() + m_options.retryAfter;
    if (const auto it = m_retryIndex.constFind(link); it != m_retryIndex.constEnd()) {
        it.value()->second = until;
        m_retry.splice(m_retry.begin(), m_retry, it.value());
        return;
    }
    m_retry.emplace_front(link, until);
    m_retryIndex.insert(link, m_retry.begin());
    while (m_retry.size() > capacity) {
        m_retryIndex.remove(m_retry.back().first);
        m_retry.pop_back();
    }
}

void ArtworkStore::waitForDiskWrites()
{
    QList<QFuture<void>> writes;
    {
        QMutexLocker lock(&m_writesMutex);
        writes = std::exchange(m_writes, {});
    }
    for (auto &write : writes)
        write.waitForFinished();
}

void ArtworkStore::startDiskWrite(const QString &link, const QByteArray &bytes)
{
    const QString path = QDir(*m_folder).filePath(artworkCacheFileName(link));
    const quint64 count = ++m_cacheWrites;
    const bool prune = m_options.pruneEveryWrites > 0 && count % quint64(m_options.pruneEveryWrites) == 0;
    const QString folder = *m_folder;
    const DiskCacheLimits limits = m_options.disk;
    QFuture<void> write = QtConcurrent::run([path, bytes, prune, folder, limits] {
        if (const auto error = writeCachedArtwork(path, bytes))
            CLOG_DEBUG(logTarget, QStringLiteral("could not cache artwork: %1").arg(*error));
        if (prune)
            pruneArtworkCache(folder, limits);
    });
    QMutexLocker lock(&m_writesMutex);
    m_writes.removeIf([](const QFuture<void> &f) { return f.isFinished(); });
    m_writes.append(write);
}

QCoro::Task<> ArtworkStore::removeCacheFile(QString link)
{
    if (!m_folder)
        co_return;
    const QString path = QDir(*m_folder).filePath(artworkCacheFileName(link));
    // Named, not a temporary of the co_await: GCC 12 destroys such temporaries twice.
    QFuture<void> removal = QtConcurrent::run([path] { QFile::remove(path); });
    co_await removal;
}

QCoro::Task<bool> ArtworkStore::waitWhileHeld(QHostAddress address, bluos::StopToken stop)
{
    for (;;) {
        if (stop.stopped())
            co_return false;
        // Armed before looking, so that a release between the look and the sleep still wakes us.
        std::unique_ptr<Waiter, LaterDelete> waiter(new Waiter);
        connect(this, &ArtworkStore::heldHostsReleased, waiter.get(), [w = waiter.get()] { w->finish(); });
        if (auto *state = stop.state())
            connect(state, &bluos::detail::StopState::stopRequested, waiter.get(), [w = waiter.get()] { w->finish(); });
        if (!isHeld(address))
            co_return true;
        co_await *waiter;
    }
}

QCoro::Task<std::optional<QByteArray>> ArtworkStore::download(QString link, bluos::StopToken stop)
{
    const QDeadlineTimer deadline(m_options.requestTimeout);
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
            if (auto *state = stop.state())
                connect(state, &bluos::detail::StopState::stopRequested, waiter.get(), [w = waiter.get()] { w->finish(); });
            QTimer::singleShot(std::max<qint64>(0, deadline.remainingTime()), waiter.get(), [w = waiter.get()] { w->finish(); });
            m_options.lookup(name, waiter.get(), [outcome, guard](QList<QHostAddress> addresses, QString error) {
                outcome->addresses = std::move(addresses);
                outcome->error = std::move(error);
                outcome->done = true;
                if (guard)
                    guard->finish();
            });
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
                for (const QHostAddress &address : std::as_const(outcome->addresses)) {
                    const QHostAddress canonical = canonicalArtAddress(address);
                    if (resolvedAddressAllowed(*m_hosts, canonical) && !addresses.contains(canonical))
                        addresses.append(canonical);
                }
                if (addresses.isEmpty())
                    failure = QStringLiteral("%1 resolves only to addresses art is not fetched from").arg(name);
            }
            if (addresses.isEmpty()) {
                CLOG_DEBUG(logTarget, QStringLiteral("artwork fetch failed: %1").arg(failure), {"url", logPlace(link)});
                co_return std::nullopt;
            }
            hostHeader = QUrl::toAce(name);
            if (current.port() != -1)
                hostHeader += ':' + QByteArray::number(current.port());
        }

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
                if (current.scheme() == QLatin1String("https"))
                    request.setPeerVerifyName(current.host());
            }
            QNetworkReply *reply = m_network->get(request);
            watcher.reset(new HopWatcher(reply, m_options.replyLimit,
                                         std::chrono::milliseconds(std::max<qint64>(0, deadline.remainingTime())),
                                         m_options.connectTimeout, stop));
            co_await *watcher;
            // An address that cannot be reached gives way to the next checked one, as a client
            // that resolves by itself would try them in turn.
            const bool unreachable = watcher->end == HopWatcher::End::Failed && !watcher->gotHeaders();
            if (!pinned || !unreachable || attempt + 1 >= addresses.size() || deadline.hasExpired())
                break;
        }

        switch (watcher->end) {
        case HopWatcher::End::Stopped:
        case HopWatcher::End::ErrorStatus:
            co_return std::nullopt;
        case HopWatcher::End::Failed:
            CLOG_DEBUG(logTarget, QStringLiteral("artwork fetch failed: %1").arg(watcher->error), {"url", logPlace(link)});
            co_return std::nullopt;
        case HopWatcher::End::AnnouncedTooLarge:
            CLOG_DEBUG(logTarget, QStringLiteral("artwork is implausibly large; skipping"), {"url", logPlace(link)});
            co_return std::nullopt;
        case HopWatcher::End::GrewTooLarge:
            CLOG_DEBUG(logTarget, QStringLiteral("artwork kept growing past the limit; dropping it"), {"url", logPlace(link)});
            co_return std::nullopt;
        case HopWatcher::End::StoppedShort:
            CLOG_DEBUG(logTarget, QStringLiteral("artwork fetch stopped short: %1").arg(watcher->error), {"url", logPlace(link)});
            co_return std::nullopt;
        case HopWatcher::End::Done:
            break;
        }

        if (isRedirectStatus(watcher->status) && !watcher->location.isEmpty()) {
            const QUrl next = current.resolved(QUrl::fromEncoded(watcher->location));
            // At most four redirects, each to a place the policy accepts; otherwise the redirect
            // itself is the answer (and, being no image, fails to decode).
            if (requested >= 5 || !artUrlAllowed(*m_hosts, next)) {
                CLOG_DEBUG(logTarget, QStringLiteral("not following an artwork redirect"), {"from", logPlace(current)},
                           {"to", logPlace(next)});
                co_return std::move(watcher->body);
            }
            current = next;
            continue;
        }
        co_return std::move(watcher->body);
    }
}

QCoro::Task<std::optional<ArtworkStore::Candidate>> ArtworkStore::produce(QString link, bluos::StopToken stop)
{
    if (m_folder) {
        const QString path = QDir(*m_folder).filePath(artworkCacheFileName(link));
        QFuture<std::optional<QByteArray>> reading = QtConcurrent::run([path] { return readCachedArtwork(path); });
        const std::optional<QByteArray> cached = co_await reading;
        if (cached) {
            if (looksLikeImage(*cached))
                co_return Candidate{*cached, true};
            CLOG_DEBUG(logTarget, QStringLiteral("dropping a cached cover that is not an image"), {"url", logPlace(link)});
            co_await removeCacheFile(link);
        }
    }
    if (stop.stopped())
        co_return std::nullopt;

    if (!artLinkAllowed(*m_hosts, link)) {
        CLOG_DEBUG(logTarget, QStringLiteral("artwork refused: not the player's own host, and not public"),
                   {"url", logPlace(link)});
        co_return std::nullopt;
    }
    if (const auto ip = hostIpAddress(QUrl(link).host())) {
        if (!co_await waitWhileHeld(*ip, stop))
            co_return std::nullopt;
    }
    std::optional<QByteArray> body = co_await download(link, stop);
    if (!body)
        co_return std::nullopt;
    if (!looksLikeImage(*body))
        CLOG_DEBUG(logTarget, QStringLiteral("not caching a reply that is not an image"), {"url", logPlace(link)});
    else if (m_folder)
        startDiskWrite(link, *body);
    co_return Candidate{std::move(*body), false};
}

QCoro::Task<std::optional<ArtworkImage>> ArtworkStore::decode(QString link, QByteArray bytes, quint32 edge)
{
    std::shared_ptr<ArtworkMemory> memory = m_memory;
    QFuture<std::optional<ArtworkImage>> decoding =
        QtConcurrent::run(&m_decodePool, [memory, link, bytes, edge]() -> std::optional<ArtworkImage> {
            std::optional<ArtworkImage> cover = decodeArtwork(bytes, edge);
            if (cover)
                memory->insert(link, edge, *cover);
            return cover;
        });
    co_return co_await decoding;
}

QCoro::Task<std::optional<ArtworkImage>> ArtworkStore::fetchArtwork(QString link, quint32 edge, bluos::StopToken callerStop)
{
    Q_ASSERT(QThread::currentThread() == thread());
    // First in the frame, so that it ends last: a retired store goes after its last fetch.
    struct Running {
        ArtworkStore *store;
        ~Running()
        {
            if (--store->m_runningFetches == 0 && store->m_retired)
                store->deleteLater();
        }
    } running{this};
    ++m_runningFetches;
    if (link.isEmpty() || link.toUtf8().size() > artLinkLimit)
        co_return std::nullopt;
    if (auto hit = m_memory->get(link, edge))
        co_return hit;
    if (retryBlocked(link))
        co_return std::nullopt;

    const LinkedStop linked(callerStop, m_shutdown.token());
    const bluos::StopToken stop = linked.token();
    bool droppedDiskCopy = false;
    for (;;) {
        std::optional<Candidate> candidate;
        for (int round = 0; round < 2 && !candidate; ++round) {
            if (stop.stopped())
                co_return std::nullopt;
            if (const auto running = m_inFlight.value(link)) {
                // Another caller downloads this link: wait for its bytes and decode them here,
                // at this caller's size.
                while (running->state == FetchSlot::State::Pending) {
                    std::unique_ptr<Waiter, LaterDelete> waiter(new Waiter);
                    running->waiters.append(waiter.get());
                    if (auto *state = stop.state())
                        connect(state, &bluos::detail::StopState::stopRequested, waiter.get(),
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

            const auto slot = QSharedPointer<FetchSlot>::create();
            m_inFlight.insert(link, slot);
            // However this frame ends, the entry goes and the waiters learn of it.
            struct Registration {
                ArtworkStore *store;
                QString link;
                QSharedPointer<FetchSlot> slot;
                ~Registration()
                {
                    if (store->m_inFlight.value(link) == slot)
                        store->m_inFlight.remove(link);
                    if (slot->state == FetchSlot::State::Pending)
                        slot->settle(FetchSlot::State::Abandoned);
                }
            } registration{this, link, slot};

            QCoro::Task<std::optional<Candidate>> producing = produce(link, stop);
            candidate = co_await std::move(producing);
            if (stop.stopped())
                co_return std::nullopt;
            if (candidate) {
                slot->bytes = candidate->bytes;
                slot->fromDisk = candidate->fromDisk;
            }
            m_inFlight.remove(link);
            slot->settle(candidate ? FetchSlot::State::Bytes : FetchSlot::State::NoBytes);
            if (!candidate)
                co_return std::nullopt;
        }
        if (!candidate)
            co_return std::nullopt;

        if (auto cover = co_await decode(link, candidate->bytes, edge))
            co_return cover;
        if (candidate->fromDisk && !droppedDiskCopy) {
            CLOG_DEBUG(logTarget, QStringLiteral("dropping a cached cover that would not decode"), {"url", logPlace(link)});
            co_await removeCacheFile(link);
            droppedDiskCopy = true;
            continue;
        }
        blockRetry(link);
        co_return std::nullopt;
    }
}

} // namespace corvale
