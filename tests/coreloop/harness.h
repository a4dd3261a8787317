// A core on the test's own thread, with short timings, a recording publisher and fake players.
#pragma once

#include "corvale/core/command_loop.h"
#include "corvale/core/player_table.h"
#include "corvale/core/polls.h"
#include "corvale/core/root_task.h"
#include "corvale/store/store.h"
#include "fakeplayer/fakeplayer.h"
#include "log/log.h"
#include "support/log_lines.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QTest>

#include <functional>
#include <memory>

namespace coretest {

using namespace std::chrono_literals;

class RecordingPublisher : public corvale::Publisher {
public:
    int players = 0;
    int nowPlaying = 0;
    int queue = 0;
    int screen = 0;
    int page = 0;
    int settings = 0;
    int details = 0;
    int nav = 0;
    int questions = 0;
    int menus = 0;
    QStringList switchInputs;
    QList<int> scrolls;
    int jumpSerials = 0;
    QList<std::pair<corvale::PlayerAddress, bool>> selections;
    QStringList toasts;
    QStringList offerNames;
    QStringList firmwareNames;
    QList<bool> looking;
    QList<bool> loading;
    QList<bool> working; // every setWorking, in order
    // The upgrade stages shown, and the players whose progress was taken away.
    QList<std::pair<corvale::PlayerAddress, bluos::UpgradeStage::Stage>> upgradeStages;
    QList<corvale::PlayerAddress> upgradeEnds;
    // At each shown stage: whether the player's record was already marked as upgrading.
    QList<bool> upgradeMarks;
    int arts = 0;

    void publishPlayers(corvale::AppContext &) override { ++players; }
    void publishSelection(corvale::AppContext &, const corvale::PlayerAddress &player, bool changed) override
    {
        selections.append({player, changed});
    }
    void publishNowPlaying(corvale::AppContext &) override { ++nowPlaying; }
    void showNowPlayingArt(const QUrl &, const QUrl &, std::optional<QColor>) override { ++arts; }
    void publishQueue(corvale::AppContext &) override { ++queue; }
    void publishScreen(corvale::AppContext &) override { ++screen; }
    void publishPage(corvale::AppContext &) override { ++page; }
    void publishSettings(corvale::AppContext &) override { ++settings; }
    void publishDetailsRows(corvale::AppContext &) override { ++details; }
    void publishNav(corvale::AppContext &) override { ++nav; }
    void publishQuestion(corvale::AppContext &) override { ++questions; }
    void publishMenu(corvale::AppContext &) override { ++menus; }
    void recordUpgradeProgress(corvale::AppContext &context, const corvale::PlayerAddress &player,
                               const bluos::UpgradeStage::Stage &stage) override
    {
        upgradeStages.append({player, stage});
        const corvale::PlayerRecord *record = corvale::findPlayer(context, player);
        upgradeMarks.append(record && record->runningUpgrade && record->card.updating);
    }
    void endUpgradeProgress(corvale::AppContext &, const corvale::PlayerAddress &player) override
    {
        upgradeEnds.append(player);
    }
    void askSwitchInput(const QString &name) override { switchInputs.append(name); }
    void scrollBrowse(int row) override { scrolls.append(row); }
    void bumpJumpSerial() override { ++jumpSerials; }
    void toast(const QString &text) override { toasts.append(text); }
    void setOfferPlayerName(const QString &name) override { offerNames.append(name); }
    void setFirmwarePlayerName(const QString &name) override { firmwareNames.append(name); }
    void setLookingForPlayers(bool on) override { looking.append(on); }
    void setLoading(bool on) override { loading.append(on); }
    void setWorking(bool on) override { working.append(on); }
};

inline corvale::CoreTimings fastTimings()
{
    corvale::CoreTimings timings;
    timings.changedPacing = 30ms;
    timings.unchangedPacing = 300ms;
    timings.longPoll = 1s; // held 1 × the fake's long-poll unit
    timings.unreadableRetry = 20ms;
    timings.backoffStart = 100ms;
    timings.backoffCeiling = 400ms;
    timings.syncStatusTimeout = 3s;
    timings.tickerInterval = 50ms;
    return timings;
}

// Stored files that write soon after a change, so that a test can read the disk back.
inline corvale::StoreOptions quickSaves()
{
    corvale::StoreOptions options;
    options.saveDelay = 20ms;
    return options;
}

inline QByteArray statusXml(const QString &etag, const QString &state, const QString &syncStat = QStringLiteral("1"),
                            const QString &more = QString())
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><status etag=\"%1\"><state>%2</state>"
                          "<syncStat>%3</syncStat><volume>20</volume><title1>So What</title1>"
                          "<artist>Miles Davis</artist>%4</status>")
        .arg(etag, state, syncStat, more)
        .toUtf8();
}

inline QByteArray syncStatusXml(const QString &etag, const QString &name, const QString &mac,
                                const QString &inner = QString())
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><SyncStatus etag=\"%1\" id=\"127.0.0.1\" "
                          "name=\"%2\" model=\"P230\" modelName=\"PULSE 2i\" mac=\"%3\" version=\"4.2.10\" "
                          "brand=\"Bluesound\">%4</SyncStatus>")
        .arg(etag, name, mac, inner)
        .toUtf8();
}

// One fake player on loopback answering /Status (long-polled) and /SyncStatus.
struct Fake {
    fakeplayer::FakePlayer player;
    QElapsedTimer clock;
    // (path, raw target, ms since start) of every request, in arrival order.
    QList<std::tuple<QByteArray, QByteArray, qint64>> arrivals;

    explicit Fake(const QString &name = QStringLiteral("Kitchen"),
                  const QString &mac = QStringLiteral("90:56:82:4B:11:07"))
    {
        clock.start();
        QObject::connect(&player, &fakeplayer::FakePlayer::requestReceived, &player,
                         [this](const fakeplayer::Request &request) {
                             arrivals.append({request.path, request.target, clock.elapsed()});
                         });
        player.listen();
        player.setLongPollUnit(100ms);
        player.setStatus(statusXml(QStringLiteral("a"), QStringLiteral("pause")), "a");
        player.route("GET", "/SyncStatus", fakeplayer::Reply::xml(syncStatusXml(QStringLiteral("1"), name, mac)));
    }
    corvale::PlayerAddress address() const { return corvale::PlayerAddress(QHostAddress::LocalHost, player.port()); }
    QString text() const { return address().toString(); }
    // Arrival times (ms) of the requests for a path.
    QList<qint64> times(const QByteArray &path) const
    {
        QList<qint64> found;
        for (const auto &[p, target, at] : arrivals)
            if (p == path)
                found.append(at);
        return found;
    }
    QList<QByteArray> targets(const QByteArray &path) const
    {
        QList<QByteArray> found;
        for (const auto &[p, target, at] : arrivals)
            if (p == path)
                found.append(target);
        return found;
    }
    int count(const QByteArray &path) const { return int(times(path).size()); }
};

// A core whose command loop runs on this thread; shut down and drained at the end.
struct Core {
    QObject coreContext;
    std::shared_ptr<RecordingPublisher> publisher = std::make_shared<RecordingPublisher>();
    corvale::AppContextPtr context;

    explicit Core(corvale::CoreTimings timings = fastTimings(), corvale::StoredFiles *files = nullptr,
                  bluos::ClientLimits limits = {})
    {
        corvale::RootOptions options;
        options.coreContext = &coreContext;
        options.publisher = publisher;
        options.timings = timings;
        options.files = files;
        options.limits = limits;
        context = corvale::buildContext(options);
        context->hooks.visibleRows = [this](quint64 first, quint64 last) {
            if (first == markerRow)
                ++markers;
            else if (visibleRows)
                visibleRows(first, last);
        };
        corvale::readStoredFiles(*context);
        // Saves are allowed at once: no players file is read in these runs.
        context->knownPlayersLoaded = true;
        corvale::commandLoop(context);
    }
    ~Core()
    {
        corvale::shutdownCore(*context);
        // Aborted requests and woken waits finish through the event loop.
        QTest::qWait(100);
    }

    void send(corvale::Command command) const { context->send(std::move(command)); }

    // A report of rows in view this far down marks how far the loop has served; the others go
    // to `visibleRows`.
    static constexpr quint64 markerRow = quint64(1) << 40;
    int markers = 0;
    std::function<void(quint64, quint64)> visibleRows;
    // Serves everything sent so far, and the commands that sends on: a marker is served after
    // what was queued before it, and a second one after what the first round sent.
    void flush()
    {
        for (int round = 0; round < 2; ++round) {
            const int before = markers;
            send(corvale::Command::VisibleRowsChanged{markerRow, markerRow});
            QTRY_VERIFY_WITH_TIMEOUT(markers > before, 20000);
        }
    }
    corvale::PlayerRecord *record(const corvale::PlayerAddress &address) const
    {
        return corvale::findPlayer(*context, address);
    }
    bool answering(const corvale::PlayerAddress &address) const
    {
        const auto *found = record(address);
        return found && found->card.answering;
    }
};

} // namespace coretest
