// A core with the browse hooks installed and one fake player on loopback that serves
// the sample screens of tests/data/fakeplayer, adopted and chosen. Links meant for a browser go
// to a recording launcher; no test opens a real one.
#pragma once

#include "client/await_task.h"
#include "coreloop/harness.h"
#include "corvale/browse/browse_wiring.h"
#include "corvale/browse/open_mode.h"

#include <QMutex>
#include <QThreadPool>

namespace browsetest {

using namespace coretest;
using namespace std::chrono_literals;

// What the launcher was given and what it answers; it runs on a pool thread.
struct Launches {
    QMutex mutex;
    QStringList links;
    std::optional<QString> answer; // an error text to report
    bool throws = false;

    QStringList taken()
    {
        QMutexLocker lock(&mutex);
        return links;
    }
};

struct BrowseCore : Core {
    Fake fake;
    std::shared_ptr<Launches> launches = std::make_shared<Launches>();
    QThreadPool pool;

    explicit BrowseCore(corvale::CoreTimings timings = fastTimings(), bluos::ClientLimits limits = {})
        : Core(timings, nullptr, limits)
    {
        fake.player.serveSamples();
        // The sample status and sync status name followers on other networks: keep the fake's
        // own, which name none.
        fake.player.route("GET", "/SyncStatus",
                          fakeplayer::Reply::xml(syncStatusXml(QStringLiteral("1"), QStringLiteral("Kitchen"),
                                                               QStringLiteral("90:56:82:4B:11:07"))));
        fake.player.setStatus(statusXml(QStringLiteral("a"), QStringLiteral("pause")), "a");
        corvale::browse::BrowseSetup setup;
        setup.pool = &pool;
        setup.browser = [log = launches](const QString &link) -> std::optional<QString> {
            QMutexLocker lock(&log->mutex);
            log->links.append(link);
            if (log->throws)
                throw std::runtime_error("the launcher fell over");
            return log->answer;
        };
        corvale::browse::installBrowseTasks(context->hooks, setup);
    }
    // The core stops while the fake still answers: its replies end as aborted, not as errors.
    ~BrowseCore()
    {
        corvale::shutdownCore(*context);
        QTest::qWait(30);
        pool.waitForDone();
    }

    corvale::PlayerAddress player() const { return fake.address(); }
    corvale::AppState &state() const { return context->state; }
    // Adopts the fake; it answers and is chosen, and the reads that choosing it starts (its
    // configuration, sources and home screen) are over. Their requests are forgotten.
    bool adopt()
    {
        corvale::adoptPlayer(context, player());
        if (!QTest::qWaitFor([this] { return answering(player()) && context->selected == player(); }, 5000))
            return false;
        if (!QTest::qWaitFor([this] { return topPath() == u"/ui/Home"; }, 5000))
            return false;
        // Quiet: no request for a while.
        for (qsizetype seen = -1; seen != asked().size();) {
            seen = asked().size();
            QTest::qWait(60);
        }
        forget();
        return true;
    }
    // Runs a browse task to its end (false when it did not end in time).
    bool run(QCoro::Task<void> task, std::chrono::milliseconds limit = 5s)
    {
        return testing::awaitTask(ended(std::move(task)), limit).has_value();
    }
    static QCoro::Task<bool> ended(QCoro::Task<void> task)
    {
        co_await std::move(task);
        co_return true;
    }
    // The raw targets of the requests that are not the polls, in arrival order.
    QList<QByteArray> asked() const
    {
        QList<QByteArray> targets;
        for (const fakeplayer::Request &request : fake.player.requests()) {
            // The polls and the queue reads that follow them (the queue and its screen) run
            // beside every browse task.
            if (request.path != "/Status" && request.path != "/SyncStatus" && request.path != "/Playlist"
                && request.path != "/ui/Queue")
                targets.append(request.target);
        }
        return targets;
    }
    void forget() { fake.player.clearRequests(); }
    // Rows of the top screen's sections.
    qsizetype topRows() const
    {
        const corvale::ShownScreen *top = state().topScreen();
        qsizetype rows = 0;
        if (top)
            for (const bluos::ScreenSection &section : top->screen.sections)
                rows += section.items.size();
        return rows;
    }
    QString topPath() const { return state().topScreen() ? state().topScreen()->path : QString(); }
};

} // namespace browsetest
