// Loading the five stored files from real files of 1,000, 100,000 and 1,000,000 lines, each
// beside a bare pass over the same file in the same run (read it, decode it, split it into
// lines). Every line is distinct, the worst case for the duplicate checks. The goal is linear
// growth: the time per line stays flat as the file grows, and stays within a small multiple of
// the bare pass. Then start-up: the time from starting the core to the first /Status request at
// a remembered fake player, with players and searches files of those sizes, beside the same
// start with one-line files; and the window's first frame with searches and screen-order files of
// a million lines beside the same start with one-line files (the core, which reads the stored
// files, starts only after that frame, so the window should not notice them). Names on the command line
// ("screen-order", "start-up", "first-frame") run only those figures.
#include "corvale/core/corethread.h"
#include "corvale/core/root_task.h"
#include "corvale/store/decoded.h"
#include "corvale/store/known_players.h"
#include "corvale/store/screen_order.h"
#include "corvale/store/searches.h"
#include "corvale/store/stations.h"
#include "corvale/store/store.h"
#include "fakeplayer/fakeplayer.h"
#include "log/log.h"
#include "support/timing.h"
#include "ui/app_setup.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Results seen, so that the compiler keeps every pass.
volatile qint64 sink = 0;

// A distinct IPv4 address for each line number.
QString ipv4(int n)
{
    return QStringLiteral("10.%1.%2.%3").arg((n >> 16) & 0xFF).arg((n >> 8) & 0xFF).arg(n & 0xFF);
}

QString mac(int n)
{
    // A locally administered, single-station MAC: the first byte is even.
    return QStringLiteral("02:00:%1:%2:%3:01")
        .arg((n >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((n >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg(n & 0xFF, 2, 16, QLatin1Char('0'));
}

struct Kind {
    const char *name; // the file's name in the store folder
    const char *header; // the first line, or empty
    std::function<QString(int)> line;
    std::function<qsizetype(corvale::StoredFiles &)> load; // the entries kept, unless `kept` counts them
    const char *label = nullptr; // the row's name when not the file's
    // Counts the entries kept, once and outside the timed loads, for a file whose load makes no
    // list of them.
    std::function<qsizetype(corvale::StoredFiles &)> kept = nullptr;
};

const std::vector<Kind> &kinds()
{
    // The program looks up one screen at a time in the order it loaded.
    const auto loadOrder = [](corvale::StoredFiles &files) {
        return qsizetype(corvale::loadScreenOrder(files.screenOrder()).find(u"screen-0").has_value());
    };
    const auto countOrder = [](corvale::StoredFiles &files) {
        return corvale::loadScreenOrder(files.screenOrder()).entries().size();
    };
    static const std::vector<Kind> all{
        {"players", "# Players Corvale has seen: host:port, then the MAC it last answered with.\n",
         [](int n) { return ipv4(n) + QStringLiteral(":11000 ") + mac(n); },
         [](corvale::StoredFiles &files) { return corvale::loadKnownPlayers(files.players()).size(); }},
        {"searches", "", [](int n) { return QStringLiteral("miles davis %1").arg(n); },
         [](corvale::StoredFiles &files) { return corvale::loadSearches(files.searches()).size(); }},
        {"stations", "", [](int n) { return QStringLiteral("http://radio.example/%1 Station %1").arg(n); },
         [](corvale::StoredFiles &files) { return corvale::loadStations(files.stations()).size(); }},
        {"decoded", "# What each player's decoder last named, for the track it named it for.\n",
         [](int n) { return ipv4(n) + QStringLiteral(":11000\tcd\t%1\t3\t\tSo What\tTidal:%1").arg(n); },
         [](corvale::StoredFiles &files) { return corvale::loadDecoded(files.decoded()).size(); }},
        // Keys in the order the program writes them (code point order), then the same lines in
        // an order only a hand could give them (by number, so that "screen-10" comes before "screen-9").
        {"screen-order", "# Section order per screen, set by Customize Home.\n",
         [](int n) {
             return QStringLiteral("screen-%1: recent, teaser, new releases").arg(n, 7, 10, QLatin1Char('0'));
         },
         loadOrder, nullptr, countOrder},
        {"screen-order", "# Section order per screen, set by Customize Home.\n",
         [](int n) { return QStringLiteral("screen-%1: recent, teaser, new releases").arg(n); }, loadOrder,
         "order by hand", countOrder},
    };
    return all;
}

const char *labelOf(const Kind &kind)
{
    return kind.label ? kind.label : kind.name;
}

bool writeFile(const QString &path, const Kind &kind, int lines)
{
    QByteArray bytes = kind.header;
    for (int n = 0; n < lines; ++n)
        bytes += kind.line(n).toUtf8() + '\n';
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The bare pass: what any loader has to do with the file before it looks at a line.
qsizetype barePass(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(file.readAll());
    const QList<QStringView> lines = QStringView(text).split(u'\n');
    sink = sink + lines.size();
    return lines.size();
}

void loadFigures(const QString &folder, const std::vector<int> &sizes, const QStringList &only)
{
    std::printf("loading a stored file (median of several rounds; every line distinct)\n");
    std::printf("  %-13s %9s %11s %10s %10s %7s %13s %13s\n", "file", "lines", "bytes", "bare ms", "load ms", "ratio",
                "bare ns/line", "load ns/line");
    for (const Kind &kind : kinds()) {
        if (!only.isEmpty() && !only.contains(QString::fromLatin1(kind.name)))
            continue;
        double firstPerLine = 0;
        double lastPerLine = 0;
        for (int lines : sizes) {
            const QString path = folder + u'/' + QString::fromLatin1(kind.name);
            if (!writeFile(path, kind, lines))
                std::abort();
            const int rounds = lines >= 1000000 ? 3 : lines >= 100000 ? 7 : 101;
            qsizetype kept = 0;
            // A fresh set of stores for each load, so that every load reads the file.
            const auto load = [&] {
                corvale::StoredFiles files(folder);
                kept = kind.load(files);
                sink = sink + kept;
            };
            barePass(path);
            load();
            auto [bare, ours] = bench::besideBaseline(
                rounds, [&] { barePass(path); }, load);
            if (kind.kept) {
                corvale::StoredFiles files(folder);
                kept = kind.kept(files);
            }
            bare /= 1000;
            ours /= 1000;
            const double perLine = ours * 1e6 / lines;
            if (firstPerLine == 0)
                firstPerLine = perLine;
            lastPerLine = perLine;
            std::printf("  %-13s %9d %11lld %10.3f %10.3f %7.2f %13.1f %13.1f   (%lld kept)\n", labelOf(kind), lines,
                        qint64(QFile(path).size()), bare, ours, ours / bare, bare * 1e6 / lines, perLine, qint64(kept));
            QFile::remove(path);
        }
        std::printf("  %-13s growth of the time per line from %d to %d lines: %.2f (linear: about 1)\n", labelOf(kind),
                    sizes.front(), sizes.back(), lastPerLine / firstPerLine);
    }
}

// Milliseconds from starting the core to the first /Status request at the fake, whose address
// is the last line of a players file of `lines` lines; the searches file has as many lines.
double firstRequestAfterStart(fakeplayer::FakePlayer &fake, int lines)
{
    QTemporaryDir dir;
    const corvale::PlayerAddress player(QHostAddress::LocalHost, fake.port());
    {
        QByteArray bytes = kinds()[0].header;
        for (int n = 0; n + 1 < lines; ++n)
            bytes += kinds()[0].line(n).toUtf8() + '\n';
        bytes += player.toString().toUtf8() + '\n';
        QFile file(dir.filePath(QStringLiteral("players")));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            std::abort();
    }
    if (!writeFile(dir.filePath(QStringLiteral("searches")), kinds()[1], lines))
        std::abort();
    corvale::StoredFiles files(dir.path());
    fake.clearRequests();

    corvale::CoreThread core;
    corvale::RootOptions options;
    options.coreContext = core.context();
    options.publisher = std::make_shared<corvale::SilentPublisher>();
    options.files = &files;
    // Only the fake is on a network of this machine; the filler addresses stay in the file.
    options.onLocalNetwork = [player](const corvale::PlayerAddress &address) { return address == player; };

    QElapsedTimer timer;
    timer.start();
    auto context = corvale::startCore(core, options);
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!fake.requests("/Status").isEmpty() || timer.elapsed() > 120000)
            loop.quit();
    });
    poll.start(1);
    loop.exec();
    const double elapsed = fake.requests("/Status").isEmpty() ? -1 : double(timer.nsecsElapsed()) / 1e6;
    corvale::stopCore(core, context);
    return elapsed;
}

void startFigures(const std::vector<int> &sizes)
{
    fakeplayer::FakePlayer fake;
    if (!fake.listen()) {
        std::printf("start-up: the fake player could not listen\n");
        return;
    }
    fake.setStatus("<status etag=\"a\"><state>pause</state></status>", "a");
    fake.route("GET", "/SyncStatus",
               fakeplayer::Reply::xml("<SyncStatus etag=\"1\" id=\"x\" name=\"Bench\" model=\"N130\"/>"));
    std::printf("start-up: core started to the first /Status request at the remembered player\n");
    firstRequestAfterStart(fake, 1); // warms up
    std::vector<double> bare;
    for (int round = 0; round < 5; ++round)
        bare.push_back(firstRequestAfterStart(fake, 1));
    std::sort(bare.begin(), bare.end());
    std::printf("  %-46s %10.1f ms (median of 5)\n", "players and searches files of 1 line (baseline)", bare[2]);
    for (int lines : sizes) {
        const double ms = firstRequestAfterStart(fake, lines);
        std::printf("  players and searches files of %9d lines      %10.1f ms\n", lines, ms);
    }
}

// Milliseconds from starting the program's window and core to the window's first frame, over
// searches and screen-order files of `lines` lines each.
double firstFrame(int lines)
{
    QTemporaryDir dir;
    if (!writeFile(dir.filePath(QStringLiteral("searches")), kinds()[1], lines)
        || !writeFile(dir.filePath(QStringLiteral("screen-order")), kinds()[4], lines))
        std::abort();
    corvale::StoredFiles files(dir.path());
    corvale::ui::AppSetup setup;
    setup.files = &files;
    setup.discovery = false;
    corvale::ui::AppRun run;
    QElapsedTimer timer;
    timer.start();
    QString error;
    if (!run.start(setup, &error)) {
        std::fprintf(stderr, "bench_store: %s\n", qPrintable(error));
        std::abort();
    }
    QEventLoop loop;
    QObject::connect(run.rootWindow(), &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    run.rootWindow()->show();
    loop.exec();
    const double elapsed = double(timer.nsecsElapsed()) / 1e6;
    // The run may end before the core, queued after this frame, has started.
    run.finish();
    return elapsed;
}

void firstFrameFigures()
{
    std::printf("start-up: from starting the window and core to the window's first frame\n");
    firstFrame(1); // warms up
    std::vector<double> bare;
    std::vector<double> big;
    for (int round = 0; round < 3; ++round) {
        bare.push_back(firstFrame(1));
        big.push_back(firstFrame(1000000));
    }
    std::sort(bare.begin(), bare.end());
    std::sort(big.begin(), big.end());
    std::printf("  %-58s %10.1f ms (median of 3)\n", "searches and screen-order files of 1 line (baseline)", bare[1]);
    std::printf("  %-58s %10.1f ms (median of 3)\n", "searches and screen-order files of 1000000 lines", big[1]);
}

} // namespace

int main(int argc, char *argv[])
{
#ifndef __OPTIMIZE__
    std::printf("note: built without optimisation; configure with -DCMAKE_BUILD_TYPE=Release for figures that mean "
                "something\n");
#endif
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The loaders warn about a players file of more than 256 players, once per load.
    corvale::log::install(*corvale::log::Filter::parse("off"), false);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const std::vector<int> sizes{1000, 100000, 1000000};
    // Names given on the command line (file names, "start-up") run only those figures.
    QStringList only = app.arguments().mid(1);
    const QStringList files = only.filter(QRegularExpression(QStringLiteral("^(?!start-up$|first-frame$)")));
    if (only.isEmpty() || !files.isEmpty())
        loadFigures(dir.path(), sizes, files);
    if (only.isEmpty() || only.contains(QStringLiteral("start-up")))
        startFigures(sizes);
    if (only.isEmpty() || only.contains(QStringLiteral("first-frame")))
        firstFrameFigures();
    return 0;
}
