// The LSDP discovery socket: one UDP socket on the LSDP port, query sweeps and the listener.
#pragma once

#include "bluos/client/client_error.h"
#include "bluos/client/stop_token.h"
#include "bluos/lsdp/interfaces.h"
#include "bluos/lsdp/packet.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>

class QUdpSocket;

namespace bluos {

class Pause;

// Everything discovery takes from the machine and the clock, so tests can point it at loopback
// and run it in milliseconds.
struct DiscoveryOptions {
    // The interface list behind the broadcast targets and the local-network test, read afresh
    // on every use; std::nullopt stands for a list that could not be read.
    std::function<std::optional<QList<InterfaceAddress>>()> interfaces = systemInterfaceAddresses;
    // Where each query burst goes; when empty, the broadcast targets of `interfaces`.
    std::function<QList<QHostAddress>()> targets;
    // The local address and port the socket binds (port 0 picks a free one).
    QHostAddress bindAddress = QHostAddress(QHostAddress::AnyIPv4);
    quint16 localPort = lsdpPort;
    // The destination port of every query.
    quint16 queryPort = lsdpPort;
    // When each query of a sweep goes out, from the sweep's start.
    QList<std::chrono::milliseconds> sweepOffsets = {
        std::chrono::seconds(0), std::chrono::seconds(1), std::chrono::seconds(2), std::chrono::seconds(3),
        std::chrono::seconds(5), std::chrono::seconds(7), std::chrono::seconds(10)};
    // The extra delay of one query, taken when its sweep starts (0 to 249 ms from the wall clock).
    std::function<std::chrono::milliseconds()> jitter = clockJitter;
    // The length of the sweep run after every successful re-bind.
    std::chrono::milliseconds sweepDuration = std::chrono::seconds(12);
    // The wait before the first re-bind after the socket stopped receiving; it doubles up to the limit.
    std::chrono::milliseconds rebindDelay = std::chrono::seconds(1);
    std::chrono::milliseconds rebindDelayLimit = std::chrono::seconds(60);
    // Receive failures in a row that are still tolerated; the next one stops the socket.
    int receiveFailureLimit = 15;
    // The most node ids one sweep remembers for its de-duplication.
    int seenNodeLimit = 4096;

    static std::chrono::milliseconds clockJitter();
};

// Per sweep: node id -> whether a player announcement of that node was handed over.
using SeenNodes = QHash<QByteArray, bool>;

// The per-sweep de-duplication: a node is handed over on its first announcement of any kind and
// once more on its first player announcement; at most `limit` node ids are recorded.
bool handOverOnce(SeenNodes &seen, const Announcement &announcement, int limit = 4096);

// Owns the socket and its one reader. Every datagram is read here and decoded once; its
// announcements go to exactly one consumer: the newest running sweep (which de-duplicates them)
// or, with no sweep running, straight out as the listener's. Either way they leave through
// announcementReceived(). Lives on one thread. Its sweeps and its listener may outlive it: they
// end at their next wake-up once it is gone (stop their tokens so that this comes soon). A slot
// of its own signals must not destroy it (deleteLater() is fine).
class DiscoverySocket : public QObject {
    Q_OBJECT
public:
    explicit DiscoverySocket(DiscoveryOptions options = {}, QObject *parent = nullptr);
    ~DiscoverySocket() override;

    // Binds a fresh socket (address reuse and broadcast on, not inherited by child processes).
    // On success it takes the place of the current one; on failure the current one stays and
    // the error ("network I/O failed") is returned.
    ClientResult<void> bind();
    bool isBound() const;
    // The bound local port (useful with localPort 0).
    quint16 localPort() const;
    // False from the receive failure that stopped the socket until the next bind (or resume()).
    bool isReceiving() const;
    // Starts reading the current socket again after it stopped receiving.
    void resume();

    QList<QHostAddress> broadcastTargets() const;
    bool onLocalNetwork(const QHostAddress &address) const;

    // Sends the query once to every target.
    void sendQueryBurst();

    // One sweep: queries at the scheduled offsets, the received announcements de-duplicated and
    // handed over, ended after `duration` (or early by `stop` or by the socket stopping).
    // Without a bound socket it ends at once.
    QCoro::Task<> sweep(std::chrono::milliseconds duration, StopToken stop);

    // The listener's watch over the socket, until `stop`: whenever the socket stops receiving,
    // waits the back-off delay (doubling up to its limit, back to the first after announcements
    // reach the listener), binds afresh and runs a sweep; a failed re-bind goes back to the old
    // socket.
    QCoro::Task<> listen(StopToken stop);

    // Whether at least one sweep is running (the window's looking-for-players flag).
    bool lookingForPlayers() const { return m_runningSweeps > 0; }

signals:
    // One accepted announcement and the address its datagram came from.
    void announcementReceived(const bluos::Announcement &announcement, const QHostAddress &sender);
    void lookingForPlayersChanged(bool looking);
    // The socket stopped receiving after too many failures in a row.
    void receivingStopped(const QString &error);
    // listen() tried to bind afresh after waiting `waitedMs`.
    void rebindAttempted(qint64 waitedMs, bool succeeded);

private:
    struct SweepState;

    // The tasks behind sweep() and listen(). They hold the socket only through a guarded
    // pointer, looked at after every wait, never through `this`.
    static QCoro::Task<> sweepTask(QPointer<DiscoverySocket> self, std::chrono::milliseconds duration, StopToken stop);
    static QCoro::Task<> listenTask(QPointer<DiscoverySocket> self, StopToken stop);

    void readPending();
    void receiveFailed();
    void deliver(const QList<Announcement> &announcements, const QHostAddress &sender);
    void changeRunningSweeps(int delta);

    DiscoveryOptions m_options;
    QUdpSocket *m_socket = nullptr;
    // Reused for every datagram of the socket.
    QByteArray m_buffer;
    bool m_receiving = false;
    int m_failures = 0;
    QList<SweepState *> m_sweeps;
    Pause *m_listenPause = nullptr;
    std::chrono::milliseconds m_rebindDelay;
    unsigned m_runningSweeps = 0;
};

} // namespace bluos
