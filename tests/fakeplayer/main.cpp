// Serves the fake player's sample documents until stopped, for scripts and demos.
#include "fakeplayer/fakeplayer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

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
    parser.addOptions({listen, port, webPort, name, data});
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
        listening = player.listen(address, quint16(parser.value(port).toUInt()), quint16(parser.value(webPort).toUInt()));
    } else {
        listening = player.listen(address, quint16(parser.value(port).toUInt()), 80);
        if (!listening)
            listening = player.listen(address, quint16(parser.value(port).toUInt()), 0);
    }
    if (!listening) {
        std::fprintf(stderr, "fakeplayer-server: cannot listen on %s\n", qPrintable(parser.value(listen)));
        return 1;
    }
    if (!player.serveSamples(parser.value(data), parser.value(name))) {
        std::fprintf(stderr, "fakeplayer-server: sample documents missing in %s\n", qPrintable(parser.value(data)));
        return 1;
    }
    std::printf("fakeplayer-server: %s web port %u\n", qPrintable(player.baseUrl()), unsigned(player.webPort()));
    std::fflush(stdout);
    return app.exec();
}
