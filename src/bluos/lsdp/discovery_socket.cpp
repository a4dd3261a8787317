#include "bluos/lsdp/discovery_socket.h"

#include "bluos/lsdp/pause.h"
#include "log/log.h"

#include <QMetaEnum>
#include <QUdpSocket>

#include <algorithm>
#include <deque>
#include <limits>

namespace bluos {

namespace {

constexpr char target[] = "bluos::discovery";
// The listener's lines belong to the program's start-up and supervision.
constexpr char supervisionTarget[] = "corvale_gui";

constexpr qsizetype receiveBufferSize = 65535;
// Datagrams read per read notification; the rest wait for the next turn of the event loop, so
// that a flood cannot starve the timers of the sweeps.
constexpr int datagramsPerTurn = 64;

// Socket failures show only "network I/O failed"; the cause they carry is the failure's name from
// Qt's enumeration, never Qt's message text.
ClientError socketError(QAbstractSocket::SocketError error)
{
    return ClientError::io(QString::fromLatin1(QMetaEnum::fromType<QAbstractSocket::SocketError>().valueToKey(error)));
}

// "1s", "60s", or "0.05s" for the short delays of tests.
QString secondsText(std::chrono::milliseconds delay)
{
    if (delay.count() % 1000 == 0)
        return QString::number(delay.count() / 1000) + u's';
    return QString::number(double(delay.count()) / 1000.0, 'g', 6) + u's';
}

std::chrono::milliseconds sinceStart(std::chrono::steady_clock::time_point start)
{
    // The steady clock never goes backwards, so this is never negative.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
}

} // namespace

struct DiscoverySocket::SweepState {
    explicit SweepState(const StopToken &stop) : pause(stop) {}

    Pause pause;
    SeenNodes seen;
    bool socketStopped = false;
};

std::chrono::milliseconds DiscoveryOptions::clockJitter()
{
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    if (sinceEpoch.count() < 0)
        return std::chrono::milliseconds(0);
    const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count() % 1'000'000'000;
    return std::chrono::milliseconds(nanos % 250);
}

bool handOverOnce(SeenNodes &seen, const Announcement &announcement, int limit)
{
    const bool player = announcement.playerRecord() != nullptr;
    const auto found = seen.find(announcement.nodeId);
    if (found != seen.end()) {
        if (player && !found.value()) {
            found.value() = true;
            return true;
        }
        return false;
    }
    if (seen.size() >= limit) {
        CLOG_DEBUG(target, QStringLiteral("not handing over another node id: %1 seen this sweep").arg(seen.size()));
        return false;
    }
    seen.insert(announcement.nodeId, player);
    return true;
}

DiscoverySocket::DiscoverySocket(DiscoveryOptions options, QObject *parent)
    : QObject(parent), m_options(std::move(options)), m_rebindDelay(m_options.rebindDelay)
{}

DiscoverySocket::~DiscoverySocket()
{
    // Sweeps still suspended keep their own frames; they see the socket gone and end.
    m_sweeps.clear();
    m_listenPause = nullptr;
}

ClientResult<void> DiscoverySocket::bind()
{
    auto *socket = new QUdpSocket(this);
    // ShareAddress sets SO_REUSEADDR; Qt turns broadcasting on for every UDP socket and opens
    // its sockets close-on-exec.
    if (!socket->bind(m_options.bindAddress, m_options.localPort,
                      QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint)) {
        const auto cause = socket->error();
        delete socket;
        return socketError(cause);
    }
    if (m_socket) {
        // It may be inside its own readyRead (a consumer re-binding), so it goes later; unparented
        // at once, so that nothing looks it up as this object's socket meanwhile.
        m_socket->disconnect(this);
        m_socket->setParent(nullptr);
        m_socket->deleteLater();
    }
    m_socket = socket;
    m_buffer = QByteArray(receiveBufferSize, '\0');
    connect(m_socket, &QUdpSocket::readyRead, this, &DiscoverySocket::readPending);
    m_receiving = true;
    m_failures = 0;
    return {};
}

bool DiscoverySocket::isBound() const
{
    return m_socket != nullptr;
}

quint16 DiscoverySocket::localPort() const
{
    return m_socket ? m_socket->localPort() : 0;
}

bool DiscoverySocket::isReceiving() const
{
    return m_socket && m_receiving;
}

void DiscoverySocket::resume()
{
    if (!m_socket || m_receiving)
        return;
    m_receiving = true;
    m_failures = 0;
    // Qt holds back further read notifications until the socket is read, so read now.
    readPending();
}

QList<QHostAddress> DiscoverySocket::broadcastTargets() const
{
    if (m_options.targets)
        return m_options.targets();
    return bluos::broadcastTargets(m_options.interfaces());
}

bool DiscoverySocket::onLocalNetwork(const QHostAddress &address) const
{
    return bluos::onLocalNetwork(address, m_options.interfaces());
}

void DiscoverySocket::readPending()
{
    if (!m_socket || !m_receiving)
        return;
    QPointer<DiscoverySocket> self(this);
    QUdpSocket *socket = m_socket;
    int budget = datagramsPerTurn;
    // Read at least once per notification: a broken socket signals readiness but has no
    // datagram pending, and only the failed read tells.
    do {
        QHostAddress from;
        const qint64 size = socket->readDatagram(m_buffer.data(), m_buffer.size(), &from);
        if (size < 0) {
            if (socket->error() != QAbstractSocket::TemporaryError)
                receiveFailed();
            return;
        }
        m_failures = 0;
        auto decoded = decodePacket(QByteArrayView(m_buffer.constData(), size));
        if (!decoded) {
            CLOG_DEBUG(target, QStringLiteral("undecodable LSDP packet: %1").arg(decoded.error().text()),
                       {"from", from.toString()});
            continue;
        }
        const DecodedPacket &packet = decoded.value();
        if (packet.firstError) {
            CLOG_DEBUG(target, QStringLiteral("LSDP packet only partly decodable: %1").arg(packet.firstError->text()),
                       {"from", from.toString()});
        }
        if (!packet.announcements.isEmpty())
            deliver(packet.announcements, from);
        // A consumer may have re-bound or dropped the socket while it handled the announcements.
        if (!self || socket != m_socket || !m_receiving)
            return;
    } while (--budget > 0 && socket->hasPendingDatagrams());
}

void DiscoverySocket::receiveFailed()
{
    if (++m_failures <= m_options.receiveFailureLimit) {
        CLOG_DEBUG(target, QStringLiteral("LSDP receive failed: %1").arg(socketError(m_socket->error()).text()));
        return;
    }
    m_receiving = false;
    const QString error = socketError(m_socket->error()).text();
    for (SweepState *sweep : std::as_const(m_sweeps)) {
        sweep->socketStopped = true;
        sweep->pause.wake();
    }
    if (m_listenPause)
        m_listenPause->wake();
    emit receivingStopped(error);
}

void DiscoverySocket::deliver(const QList<Announcement> &announcements, const QHostAddress &sender)
{
    QPointer<DiscoverySocket> self(this);
    if (m_sweeps.isEmpty()) {
        // The listener got announcements: the socket works, so the back-off starts over.
        m_rebindDelay = m_options.rebindDelay;
        for (const Announcement &announcement : announcements) {
            emit announcementReceived(announcement, sender);
            if (!self)
                return;
        }
        return;
    }
    for (const Announcement &announcement : announcements) {
        // The newest sweep takes the datagram; re-read it each time, as a handler may end sweeps.
        if (m_sweeps.isEmpty())
            return;
        if (handOverOnce(m_sweeps.last()->seen, announcement, m_options.seenNodeLimit))
            emit announcementReceived(announcement, sender);
        if (!self)
            return;
    }
}

void DiscoverySocket::sendQueryBurst()
{
    if (!m_socket)
        return;
    const QByteArray query = lsdpQuery();
    const QList<QHostAddress> targets = broadcastTargets();
    for (const QHostAddress &address : targets) {
        if (m_socket->writeDatagram(query, address, m_options.queryPort) != query.size()) {
            CLOG_DEBUG(target, QStringLiteral("LSDP query failed: %1").arg(socketError(m_socket->error()).text()),
                       {"target", address.toString()});
        }
    }
}

void DiscoverySocket::changeRunningSweeps(int delta)
{
    const bool before = m_runningSweeps > 0;
    if (delta < 0)
        m_runningSweeps -= std::min(m_runningSweeps, unsigned(-delta));
    else
        m_runningSweeps += std::min(unsigned(delta), std::numeric_limits<unsigned>::max() - m_runningSweeps);
    const bool after = m_runningSweeps > 0;
    if (before != after)
        emit lookingForPlayersChanged(after);
}

QCoro::Task<> DiscoverySocket::sweep(std::chrono::milliseconds duration, StopToken stop)
{
    return sweepTask(QPointer<DiscoverySocket>(this), duration, std::move(stop));
}

QCoro::Task<> DiscoverySocket::listen(StopToken stop)
{
    return listenTask(QPointer<DiscoverySocket>(this), std::move(stop));
}

QCoro::Task<> DiscoverySocket::sweepTask(QPointer<DiscoverySocket> self, std::chrono::milliseconds duration,
                                         StopToken stop)
{
    // Without a socket there is nothing to sweep with (discovery is off).
    if (!self || !self->m_socket)
        co_return;
    SweepState state(stop);
    self->changeRunningSweeps(+1);
    self->m_sweeps.append(&state);
    // However the sweep ends, it leaves the consumer list and the running count as it found them.
    struct Leave {
        QPointer<DiscoverySocket> self;
        SweepState *state;
        ~Leave()
        {
            if (!self)
                return;
            self->m_sweeps.removeOne(state);
            self->changeRunningSweeps(-1);
        }
    } leave{self, &state};

    const auto start = std::chrono::steady_clock::now();
    std::deque<std::chrono::milliseconds> schedule;
    for (std::chrono::milliseconds offset : self->m_options.sweepOffsets)
        schedule.push_back(offset + (self->m_options.jitter ? self->m_options.jitter() : std::chrono::milliseconds(0)));
    // The offsets are listed in order, but a large jitter on one may pass the next.
    std::sort(schedule.begin(), schedule.end());

    while (!stop.stopped()) {
        const auto elapsed = sinceStart(start);
        if (elapsed >= duration)
            break;
        if (!schedule.empty() && schedule.front() <= elapsed) {
            // Overdue queries go out one after another without waiting.
            schedule.pop_front();
            self->sendQueryBurst();
            continue;
        }
        if (state.socketStopped || !self->m_receiving) {
            CLOG_WARN(target,
                      QStringLiteral("LSDP socket stopped receiving mid-sweep: %1")
                          .arg(socketError(QAbstractSocket::UnknownSocketError).text()));
            break;
        }
        auto wait = duration - elapsed;
        if (!schedule.empty())
            wait = std::min(wait, schedule.front() - elapsed);
        co_await state.pause.until(wait);
        if (!self)
            co_return;
    }
}

QCoro::Task<> DiscoverySocket::listenTask(QPointer<DiscoverySocket> self, StopToken stop)
{
    if (!self)
        co_return;
    Pause pause(stop);
    self->m_listenPause = &pause;
    struct Leave {
        QPointer<DiscoverySocket> self;
        Pause *pause;
        ~Leave()
        {
            if (self && self->m_listenPause == pause)
                self->m_listenPause = nullptr;
        }
    } leave{self, &pause};

    while (!stop.stopped()) {
        if (!self->m_socket || self->m_receiving) {
            co_await pause.untilWoken();
            if (!self)
                co_return;
            continue;
        }
        const auto delay = self->m_rebindDelay;
        CLOG_WARN(supervisionTarget,
                  QStringLiteral("discovery stopped, re-binding in %1: %2")
                      .arg(secondsText(delay), socketError(QAbstractSocket::UnknownSocketError).text()));
        // Wait the whole delay: wake-ups from the old socket do not shorten it.
        const auto deadline = std::chrono::steady_clock::now() + delay;
        while (!stop.stopped()) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                break;
            co_await pause.until(left);
            if (!self)
                co_return;
        }
        if (stop.stopped())
            break;
        self->m_rebindDelay = std::min(delay * 2, self->m_options.rebindDelayLimit);
        const ClientResult<void> bound = self->bind();
        emit self->rebindAttempted(delay.count(), bound.ok());
        if (!self)
            co_return;
        if (!bound) {
            CLOG_WARN(supervisionTarget,
                      QStringLiteral("could not re-bind the discovery port: %1").arg(bound.error().text()));
            self->resume();
            continue;
        }
        QCoro::Task<> sweeping = sweepTask(self, self->m_options.sweepDuration, stop);
        co_await std::move(sweeping);
        if (!self)
            co_return;
    }
}

} // namespace bluos
