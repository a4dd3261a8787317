// A stand-in for a player's LSDP side: a UDP socket that records the queries it gets and can
// answer them, or announce unasked, with datagrams the test builds.
#pragma once

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QUdpSocket>

#include <functional>

namespace lsdptest {

class FakeAnnouncer : public QObject {
    Q_OBJECT
public:
    struct Received {
        qint64 atMs; // since clock was started
        QByteArray bytes;
        QHostAddress from;
        quint16 fromPort;
        QHostAddress to; // the datagram's destination, as far as the platform tells
    };

    // Binds (address, port); port 0 picks a free one.
    bool bind(const QHostAddress &address, quint16 port = 0,
              QAbstractSocket::BindMode mode = QAbstractSocket::DefaultForPlatform)
    {
        if (!socket.bind(address, port, mode))
            return false;
        connect(&socket, &QUdpSocket::readyRead, this, &FakeAnnouncer::readAll, Qt::UniqueConnection);
        return true;
    }
    quint16 port() const { return socket.localPort(); }

    // Sends one datagram from this socket.
    void send(const QByteArray &bytes, const QHostAddress &to, quint16 port) { socket.writeDatagram(bytes, to, port); }

    QElapsedTimer clock;
    QList<Received> received;
    // Called for every datagram received, after it is recorded.
    std::function<void(const Received &)> onDatagram;

signals:
    void datagram();

private:
    void readAll()
    {
        while (socket.hasPendingDatagrams()) {
            const QNetworkDatagram d = socket.receiveDatagram();
            if (!d.isValid())
                return;
            received.append({clock.isValid() ? clock.elapsed() : 0, d.data(), d.senderAddress(),
                             quint16(d.senderPort()), d.destinationAddress()});
            if (onDatagram)
                onDatagram(received.last());
            emit datagram();
        }
    }

    QUdpSocket socket;
};

} // namespace lsdptest
