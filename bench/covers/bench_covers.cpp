// Resident memory over a long run of cover changes. Ten fake players on loopback change track and
// cover together, over and over; the program shows the chosen one's new cover on the now-playing
// page (with its backdrop behind the page and the open queue column) and every player's small
// cover on its card. A change is one such turn: a new cover on the now-playing page and nine new
// ones on the other cards. The resident memory is read after every 200 changes, once with every
// cover new and once with 20 covers a player coming round (over half the changes: they have all
// shown long before). Beside them, in the same run, a bare Qt Quick window shows as many new
// pictures from an image provider of its own: what showing new pictures costs before anything of
// the program's. Each is a process of its own, so one's freed memory hides no other's growth.
// The goal: after the first 200 changes, which fill the caches, the program's resident memory
// grows by at most 10 MB over the remaining changes.
// Usage: bench_covers [changes, default 2000]
// Under a heap profiler, one kind alone: bench_covers --child=program|repeating|bare [changes]
#include "corvale/core/command.h"
#include "corvale/store/store.h"
#include "corvale/window/app_window.h"
#include "e2e/harness.h"
#include "log/log.h"
#include "support/loopback_setup.h"
#include "support/memory.h"
#include "ui/app_setup.h"
#include "ui/heap_setup.h"
#include "ui/render_backend.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr int players = 10;
constexpr int markEvery = 200;
// The covers a player comes round to again, in the second run of the program.
constexpr int repeatedCovers = 20;
// The goal, in MiB, for the growth after the first mark.
constexpr double goalMiB = 10;

// One line to the parent at once.
void tell(const char *what, long a, long b = 0)
{
    char line[96];
    const int length = std::snprintf(line, sizeof line, "%s %ld %ld\n", what, a, b);
    if (length > 0 && ::write(STDOUT_FILENO, line, size_t(length)) < 0)
        std::perror("bench_covers");
}

// A 600 x 600 JPEG of its own colours and shapes, as a service's album cover is.
QByteArray coverBytes(int seed)
{
    QImage image(600, 600, QImage::Format_RGB32);
    QRandomGenerator random(quint32(seed) * 7919u + 17u);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 600, 600);
    gradient.setColorAt(0, QColor::fromHsv(int(random.bounded(360)), 180, 200));
    gradient.setColorAt(1, QColor::fromHsv(int(random.bounded(360)), 200, 90));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 60; ++i) {
        painter.setBrush(QColor::fromRgb(random.generate()));
        painter.drawEllipse(QPoint(random.bounded(600), random.bounded(600)), random.bounded(10, 80),
                            random.bounded(10, 80));
    }
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 88);
    return bytes;
}

std::vector<QByteArray> palette()
{
    std::vector<QByteArray> covers;
    for (int i = 0; i < repeatedCovers; ++i)
        covers.push_back(coverBytes(i));
    return covers;
}

// Runs an event loop until `done` holds; false after `limit`. A loop of its own, not a turn of
// processEvents(): what the program and the fakes hand to deleteLater() goes as it would in the
// running program, and stays out of the figure.
bool waitFor(const std::function<bool()> &done, std::chrono::milliseconds limit, const char *what)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    bool held = false;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) {
            held = true;
            loop.quit();
        }
    });
    poll.start(2);
    QTimer::singleShot(limit, &loop, &QEventLoop::quit);
    loop.exec();
    if (held || done())
        return true;
    std::fprintf(stderr, "bench_covers: %s did not happen\n", what);
    return false;
}

// ---- The bare window: an Image shown a new picture of its provider, over and over -----------

class BareProvider : public QQuickImageProvider {
public:
    explicit BareProvider(std::vector<QByteArray> covers) : QQuickImageProvider(Image), m_covers(std::move(covers)) {}
    QImage requestImage(const QString &id, QSize *size, const QSize &) override
    {
        QImage image = QImage::fromData(m_covers.at(size_t(id.toInt()) % m_covers.size()));
        if (size)
            *size = image.size();
        return image;
    }

private:
    std::vector<QByteArray> m_covers;
};

int runBare(int changes)
{
    QQmlEngine engine;
    engine.addImageProvider(QStringLiteral("bare"), new BareProvider(palette()));
    QQmlComponent component(&engine);
    component.setData("import QtQuick\n"
                      "Window {\n"
                      "    width: 1440; height: 860; visible: true; color: '#F4F6F8'\n"
                      "    property alias picture: picture\n"
                      "    Image { id: picture; x: 300; y: 60; width: 600; height: 600; asynchronous: true }\n"
                      "}\n",
                      QUrl(QStringLiteral("qrc:/bare.qml")));
    std::unique_ptr<QObject> object(component.create());
    auto *window = qobject_cast<QQuickWindow *>(object.get());
    if (!window) {
        std::fprintf(stderr, "bench_covers: the bare window: %s\n", qPrintable(component.errorString()));
        return 1;
    }
    if (!waitFor([window] { return window->isExposed(); }, 5s, "showing the bare window"))
        return 1;
    auto *picture = window->property("picture").value<QQuickItem *>();
    std::atomic<int> frames{0};
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window, [&frames] { ++frames; }, Qt::DirectConnection);
    tell("rss", 0, bench::residentKiB());
    for (int change = 1; change <= changes; ++change) {
        const QUrl source(QStringLiteral("image://bare/%1").arg(change));
        picture->setProperty("source", source);
        const int before = frames;
        if (!waitFor(
                [&] {
                    return picture->property("status").toInt() == 1 && picture->property("source").toUrl() == source
                        && frames > before;
                },
                10s, "the bare picture showing"))
            return 1;
        if (change % markEvery == 0)
            tell("rss", change, bench::residentKiB());
    }
    return 0;
}

// ---- The program: ten players changing covers ------------------------------------------------

struct Player {
    std::unique_ptr<fakeplayer::FakePlayer> fake;
    QString address;
    QUrl shownCard;
};

// The program as main() builds it, over stored files and a data folder (the artwork's disk
// cache) of its own, with `players` fakes that change their cover `changes` times in all.
// `repeat` > 0: each player's covers come round again after that many.
int runProgram(int changes, int repeat)
{
    const QTemporaryDir folder;
    corvale::StoredFiles files(folder.filePath(QStringLiteral("store")));
    const std::vector<QByteArray> covers = palette();

    std::vector<Player> fakes;
    for (int p = 0; p < players; ++p) {
        Player player;
        player.fake = e2e::startFake(QStringLiteral("Room %1").arg(p + 1));
        if (!player.fake) {
            std::fprintf(stderr, "bench_covers: a fake player did not start\n");
            return 1;
        }
        // Held polls last as long as a real player holds them.
        player.fake->setLongPollUnit(1s);
        player.fake->route("GET", "/Artwork", [&covers](const fakeplayer::Request &request) {
            const int n = request.query(QStringLiteral("n")).value_or(QString()).toInt();
            fakeplayer::Reply reply;
            reply.body = covers.at(size_t(n) % covers.size());
            reply.header("Content-Type", "image/jpeg");
            return reply;
        });
        player.address = e2e::addressOf(*player.fake);
        fakes.push_back(std::move(player));
    }
    const auto coverLink = [repeat](int p, int round) {
        const int n = repeat > 0 ? round % repeat : round;
        return QStringLiteral("/Artwork?player=%1&n=%2").arg(p).arg(n).toUtf8();
    };
    const auto setCover = [&](int p, int round) {
        const QByteArray etag = "cover-" + QByteArray::number(p) + "-" + QByteArray::number(round);
        const QByteArray link = coverLink(p, round);
        fakes[size_t(p)].fake->setStatus(
            e2e::statusWith(etag, {{"image", link}, {"currentImage", link}, {"title1", "Song " + etag}}), etag);
    };
    for (int p = 0; p < players; ++p)
        setCover(p, 0);

    corvale::ui::AppSetup setup = bench::loopbackSetup(files);
    // The cover waits a moment after a change, so only the last of quick changes shows; shortened,
    // so the bench's changes follow each other quickly, each one still shown.
    setup.artworkTimings.settle = 20ms;
    corvale::ui::AppRun run;
    if (!bench::startRun(run, setup, "bench_covers"))
        return 1;
    QQuickWindow *window = run.rootWindow();
    window->resize(1440, 860);
    if (!waitFor([window] { return window->isExposed(); }, 5s, "showing the window"))
        return 1;
    std::atomic<int> frames{0};
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window, [&frames] { ++frames; }, Qt::DirectConnection);

    corvale::AppWindow &face = run.window();
    for (const Player &player : fakes)
        face.addPlayer(player.address);
    const auto cardImage = [&face](const QString &address) -> std::optional<QUrl> {
        const auto &rows = face.playerRows();
        for (int i = 0; i < rows.count(); ++i) {
            if (rows.at(i).address == address)
                return i < face.playerExtraRows().count() ? face.playerExtraRows().at(i).image : QUrl();
        }
        return std::nullopt;
    };
    if (!waitFor(
            [&] {
                for (const Player &player : fakes) {
                    const auto image = cardImage(player.address);
                    if (!image || image->isEmpty())
                        return false;
                }
                return true;
            },
            30s, "every player's card showing its cover"))
        return 1;
    face.selectPlayer(fakes.front().address);
    if (!waitFor([&] { return face.chosenPlayer().address() == fakes.front().address; }, 10s, "choosing a player"))
        return 1;
    face.toggleNowPlaying();
    window->setProperty("queueOpen", true);
    if (!waitFor([&] { return face.nowPlayingOpen() && !face.nowPlayingArt().isEmpty(); }, 10s,
                 "the now-playing page with its cover"))
        return 1;
    for (Player &player : fakes)
        player.shownCard = *cardImage(player.address);

    // The pictures that show the chosen cover's backdrop: the page's and the queue column's.
    const auto backdropsShown = [&] {
        int shown = 0;
        const std::pair<QString, QString> places[] = {{QStringLiteral("NowPlayingTree"), QStringLiteral("backdrop")},
                                                      {QStringLiteral("QueuePaneTree"), QStringLiteral("artwork")}};
        for (const auto &[tree, name] : places) {
            QQuickItem *picture = e2e::Harness::find(e2e::Harness::find(window->contentItem(), tree), name);
            if (!picture || picture->property("source").toUrl() != face.nowPlayingThumb()
                || picture->property("status").toInt() != 1)
                return false;
            ++shown;
        }
        return shown == 2;
    };

    tell("rss", 0, bench::residentKiB());
    for (int round = 1; round <= changes; ++round) {
        const QUrl art = face.nowPlayingArt();
        for (int p = 0; p < players; ++p)
            setCover(p, round);
        const int before = frames;
        if (!waitFor(
                [&] {
                    for (const Player &player : fakes) {
                        const auto image = cardImage(player.address);
                        if (!image || image->isEmpty() || *image == player.shownCard)
                            return false;
                    }
                    return face.nowPlayingArt() != art && !face.nowPlayingArt().isEmpty() && backdropsShown()
                        && frames > before + 1;
                },
                20s, "the new covers showing"))
            return 1;
        for (Player &player : fakes) {
            player.shownCard = *cardImage(player.address);
            player.fake->clearRequests();
        }
        if (round % markEvery == 0)
            tell("rss", round, bench::residentKiB());
    }
    // Under a heap profiler: what is still held now shows as not freed.
    if (qEnvironmentVariableIsSet("BENCH_COVERS_HOLD_AT_END"))
        ::_exit(0);
    run.finish();
    return 0;
}

int runChildKind(const QString &kind, int changes)
{
    if (kind == u"bare")
        return runBare(changes);
    if (kind == u"program")
        return runProgram(changes, 0);
    if (kind == u"repeating")
        return runProgram(changes, repeatedCovers);
    std::fprintf(stderr, "bench_covers: no such kind: %s\n", qPrintable(kind));
    return 1;
}

// ---- The parent ------------------------------------------------------------------------------

// One child process of one kind, and the resident memory in KiB it tells at each mark.
class Child {
public:
    Child(const QString &kind, int changes)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &m_process, [this] {
            m_buffered += QString::fromLatin1(m_process.readAllStandardOutput());
            qsizetype end = 0;
            while ((end = m_buffered.indexOf(u'\n')) >= 0) {
                const QStringList words = m_buffered.left(end).split(u' ');
                m_buffered.remove(0, end + 1);
                if (words.size() == 3 && words[0] == u"rss")
                    m_marks[words[1].toInt()] = words[2].toLong();
            }
        });
        m_clock.start();
        m_process.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--child=%1").arg(kind), QString::number(changes)});
    }
    bool running() const { return m_process.state() != QProcess::NotRunning; }
    QProcess &process() { return m_process; }
    double seconds() const { return m_seconds; }
    void ended() { m_seconds = double(m_clock.elapsed()) / 1000.0; }
    // Empty when the child failed or was stopped.
    std::map<int, long> marks()
    {
        if (running()) {
            m_process.kill();
            m_process.waitForFinished();
            return {};
        }
        if (m_process.exitStatus() != QProcess::NormalExit || m_process.exitCode() != 0)
            return {};
        return m_marks;
    }

private:
    QProcess m_process;
    QString m_buffered;
    std::map<int, long> m_marks;
    QElapsedTimer m_clock;
    double m_seconds = 0;
};

// Waits until every child has ended, or for 15 minutes.
void waitForAll(const std::vector<Child *> &children)
{
    QEventLoop loop;
    for (Child *child : children) {
        QObject::connect(&child->process(), &QProcess::finished, &loop, [child, &loop, &children] {
            child->ended();
            if (std::none_of(children.begin(), children.end(), [](Child *c) { return c->running(); }))
                loop.quit();
        });
    }
    QTimer::singleShot(15min, &loop, &QEventLoop::quit);
    if (std::any_of(children.begin(), children.end(), [](Child *c) { return c->running(); }))
        loop.exec();
}

double mib(long kib)
{
    return double(kib) / 1024.0;
}

} // namespace

int main(int argc, char *argv[])
{
    QString kind;
    int changes = 2000;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument.startsWith(u"--child="))
            kind = argument.mid(8);
        else if (argument.toInt() > 0)
            changes = argument.toInt();
    }

    if (!kind.isEmpty()) {
        // The program's heap as main() sets it up; the bare window keeps the C library's own.
        if (kind != u"bare")
            corvale::ui::setUpHeap();
        // The program's data folder (the artwork's disk cache) is one of the run's own.
        const QTemporaryDir data;
        qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
        corvale::log::install(*corvale::log::Filter::parse("warn"), false);
        QGuiApplication app(argc, argv);
        QGuiApplication::setApplicationName(QStringLiteral("corvale"));
        corvale::registerCommandMetaTypes();
        corvale::ui::selectRenderBackend();
        return runChildKind(kind, changes);
    }

    QCoreApplication app(argc, argv);
#ifndef __OPTIMIZE__
    std::printf("note: this build is not optimised; configure with -DCMAKE_BUILD_TYPE=Release for figures\n");
#endif
    struct Kind {
        QString name;
        const char *label;
        bool judged;
        // The repeating covers settle as soon as each has shown once: half the changes show it.
        int divisor = 1;
        int changes(int all) const { return std::max(all / divisor, 3 * markEvery); }
    };
    const QList<Kind> kinds = {
        {QStringLiteral("bare"), "bare Qt Quick window (baseline)", false},
        {QStringLiteral("program"), "program, every cover new", true},
        {QStringLiteral("repeating"), "program, 20 covers coming round", true, 2},
    };
    std::printf("covers bench: %d changes of the now-playing cover while %d players change theirs, resident memory "
                "(MiB) every %d changes\n",
                changes, players, markEvery);
    // The bare window alone, then the program's two runs side by side: each is a process of its
    // own, so they share only the machine's time.
    std::vector<std::unique_ptr<Child>> children;
    children.push_back(std::make_unique<Child>(kinds.at(0).name, changes));
    waitForAll({children.back().get()});
    for (qsizetype k = 1; k < kinds.size(); ++k)
        children.push_back(std::make_unique<Child>(kinds.at(k).name, kinds.at(k).changes(changes)));
    waitForAll({children.at(1).get(), children.at(2).get()});

    bool allMet = true;
    for (qsizetype k = 0; k < kinds.size(); ++k) {
        const Kind &kind = kinds.at(k);
        const std::map<int, long> marks = children.at(size_t(k))->marks();
        if (marks.size() < 3) {
            std::printf("  %-36s failed\n", kind.label);
            allMet = false;
            continue;
        }
        const long first = marks.count(markEvery) ? marks.at(markEvery) : marks.begin()->second;
        const long last = marks.rbegin()->second;
        long peak = 0;
        for (const auto &[at, kib] : marks)
            peak = std::max(peak, kib);
        const double growth = mib(last - first);
        std::printf("  %-36s start %6.1f, at %d %6.1f, at %d %6.1f, peak %6.1f: growth after %d %+6.1f", kind.label,
                    mib(marks.begin()->second), markEvery, mib(first), marks.rbegin()->first, mib(last), mib(peak),
                    markEvery, growth);
        if (kind.judged) {
            const bool met = growth <= goalMiB;
            allMet = allMet && met;
            std::printf(" (goal <= %.0f: %s)", goalMiB, met ? "met" : "missed");
        }
        std::printf(", %.0f s\n", children.at(size_t(k))->seconds());
        std::printf("    every %d:", markEvery);
        for (const auto &[at, kib] : marks)
            std::printf(" %.0f", mib(kib));
        std::printf("\n");
    }
    return allMet ? 0 : 1;
}
