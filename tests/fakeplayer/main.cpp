// Serves the fake player's sample documents until stopped, for scripts and demos.
#include "fakeplayer/fakeplayer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHash>
#include <QNetworkDatagram>
#include <QProcess>
#include <QUdpSocket>
#include <cstdio>
#include <memory>

namespace {

// The LSDP side of a player, for demos in a network namespace: it answers every query with one
// announcement broadcast from its own address. Built byte by byte: the program's own encoder
// must not be what checks the program's decoder.
class Announcer : public QObject {
public:
    Announcer(const QHostAddress &own, quint16 httpPort, const QString &name, const QByteArray &mac)
        : m_own(own), m_packet(announcement(own, httpPort, name, mac))
    {
        m_listen.bind(QHostAddress::AnyIPv4, 11430, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint);
        m_send.bind(own, 0);
        connect(&m_listen, &QUdpSocket::readyRead, this, &Announcer::read);
    }

private:
    static QByteArray counted(const QByteArray &bytes) { return char(quint8(bytes.size())) + bytes; }

    static QByteArray announcement(const QHostAddress &own, quint16 httpPort, const QString &name,
                                   const QByteArray &mac)
    {
        QByteArray record("\x00\x01", 2);
        record += char(2);
        record += counted("name") + counted(name.toUtf8());
        record += counted("port") + counted(QByteArray::number(httpPort));
        const quint32 ip = own.toIPv4Address();
        QByteArray address;
        for (int shift : {24, 16, 8, 0})
            address += char((ip >> shift) & 0xFF);
        QByteArray body = 'A' + counted(mac) + counted(address) + char(1) + record;
        return QByteArray("\x06LSDP\x01", 6) + char(quint8(body.size() + 1)) + body;
    }

    void read()
    {
        while (m_listen.hasPendingDatagrams()) {
            const QNetworkDatagram datagram = m_listen.receiveDatagram();
            // A query: the header, then a message of type 'Q' or 'R'.
            const QByteArray bytes = datagram.data();
            if (bytes.size() >= 8 && bytes.startsWith(QByteArray("\x06LSDP\x01", 6))
                && (bytes[7] == 'Q' || bytes[7] == 'R'))
                m_send.writeDatagram(m_packet, broadcastOf(m_own), 11430);
        }
    }

    static QHostAddress broadcastOf(const QHostAddress &own) { return QHostAddress(own.toIPv4Address() | 0xFF); }

    QHostAddress m_own;
    QByteArray m_packet;
    QUdpSocket m_listen;
    QUdpSocket m_send;
};

// True when every link but loopback is one end of a veth pair whose other end is here too: a
// namespace made for the demo or a test, from which no broadcast can reach a real network.
// Asked of the kernel through ip(8), which answers for this namespace (sysfs may show another).
bool inOwnNetworkNamespace()
{
    QProcess ip;
    ip.start(QStringLiteral("ip"),
             {QStringLiteral("-d"), QStringLiteral("-o"), QStringLiteral("link"), QStringLiteral("show")});
    if (!ip.waitForFinished(5000) || ip.exitStatus() != QProcess::NormalExit || ip.exitCode() != 0)
        return false;
    QHash<QString, QString> peerOf;
    for (const QByteArray &line : ip.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split(':');
        if (parts.size() < 3)
            continue;
        const QString name = QString::fromUtf8(parts[1].trimmed());
        if (name == QLatin1String("lo"))
            continue;
        const qsizetype at = name.indexOf(u'@');
        if (at < 0 || !line.contains(" veth "))
            return false; // a real device, or another kind of virtual one
        peerOf.insert(name.left(at), name.mid(at + 1));
    }
    for (auto it = peerOf.cbegin(); it != peerOf.cend(); ++it)
        if (peerOf.value(it.value()) != it.key())
            return false;
    return !peerOf.isEmpty();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A fake BluOS player serving sample documents."));
    parser.addHelpOption();
    const QCommandLineOption listen(QStringLiteral("listen"), QStringLiteral("Address to listen on."),
                                    QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("API port."), QStringLiteral("port"),
                                  QStringLiteral("11000"));
    const QCommandLineOption webPort(QStringLiteral("web-port"),
                                     QStringLiteral("Port of the web pages (0: any; default 80, else any)."),
                                     QStringLiteral("port"));
    const QCommandLineOption name(QStringLiteral("name"), QStringLiteral("Player name."), QStringLiteral("name"));
    const QCommandLineOption data(QStringLiteral("data"), QStringLiteral("Folder of the sample documents."),
                                  QStringLiteral("folder"), fakeplayer::FakePlayer::sampleFolder());
    const QCommandLineOption announce(QStringLiteral("announce"),
                                      QStringLiteral("Answer LSDP queries (only inside a network namespace)."));
    const QCommandLineOption log(QStringLiteral("log"),
                                 QStringLiteral("Print one line per request on standard output (FAKEPLAYER_LOG=1 does "
                                                "the same, for scripts that start the server themselves)."));
    parser.addOptions({listen, port, webPort, name, data, announce, log});
    parser.process(app);

    QHostAddress address;
    if (!address.setAddress(parser.value(listen))) {
        std::fprintf(stderr, "fakeplayer-server: %s is not an IP address\n", qPrintable(parser.value(listen)));
        return 2;
    }
    fakeplayer::FakePlayer player;
    // A player's web pages live on port 80; without the right to bind it, any port will do.
    bool listening = false;
    if (parser.isSet(webPort)) {
        listening =
            player.listen(address, quint16(parser.value(port).toUInt()), quint16(parser.value(webPort).toUInt()));
    } else {
        listening = player.listen(address, quint16(parser.value(port).toUInt()), 80);
        if (!listening)
            listening = player.listen(address, quint16(parser.value(port).toUInt()), 0);
    }
    if (!listening) {
        std::fprintf(stderr, "fakeplayer-server: cannot listen on %s\n", qPrintable(parser.value(listen)));
        return 1;
    }
    // A MAC of its own, made from the address, so that several fakes have several identities.
    const quint32 ip = address.toIPv4Address();
    const QByteArray macBytes =
        QByteArray::fromHex("02c0") + QByteArray::fromHex(QByteArray::number(ip, 16).rightJustified(8, '0'));
    const QString mac = QString::fromLatin1(macBytes.toHex(':')).toUpper();
    if (!player.serveSamples(parser.value(data), parser.value(name), mac)) {
        std::fprintf(stderr, "fakeplayer-server: sample documents missing in %s\n", qPrintable(parser.value(data)));
        return 1;
    }
    if (parser.isSet(log) || qEnvironmentVariableIntValue("FAKEPLAYER_LOG") == 1) {
        QObject::connect(
            &player, &fakeplayer::FakePlayer::requestReceived, [&player](const fakeplayer::Request &request) {
                std::printf("fakeplayer-server: %s:%u %s %s\n", qPrintable(player.address().toString()),
                            unsigned(request.localPort), request.method.constData(), request.target.constData());
                std::fflush(stdout);
            });
    }
    std::unique_ptr<Announcer> announcer;
    // Broadcasts stay on the documentation network of the demo's namespace, never a real one.
    if (parser.isSet(announce)
        && (!address.isInSubnet(QHostAddress(QStringLiteral("192.0.2.0")), 24) || !inOwnNetworkNamespace())) {
        std::fprintf(stderr,
                     "fakeplayer-server: --announce only on 192.0.2.0/24, inside a network namespace of its own\n");
        return 2;
    }
    if (parser.isSet(announce))
        announcer = std::make_unique<Announcer>(address, player.port(), parser.value(name), macBytes);
    std::printf("fakeplayer-server: %s web port %u\n", qPrintable(player.baseUrl()), unsigned(player.webPort()));
    std::fflush(stdout);
    return app.exec();
}
