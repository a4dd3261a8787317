// A core with the browse and firmware tasks, one fake player on loopback adopted and chosen,
// and an upgrade clock that a pause moves on at once: minutes of an update pass in milliseconds
// while every round is still a real request to the fake.
#pragma once

#include "browse/browse_harness.h"
#include "corvale/firmware/firmware_wiring.h"

#include <qcoro/qcorotimer.h>

namespace firmwaretest {

using namespace browsetest;

class FakeClock final : public corvale::firmware::UpgradeClock {
public:
    TimePoint now() const override { return m_start + m_elapsed; }
    QCoro::Task<bool> pause(std::shared_ptr<corvale::Signal> shutdown, std::chrono::milliseconds duration) override
    {
        m_elapsed += duration;
        // Let the loop turn, as a real pause would.
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        co_return !shutdown->raised();
    }
    // Whole seconds since the clock was made.
    int seconds() const { return int(std::chrono::duration_cast<std::chrono::seconds>(m_elapsed).count()); }

private:
    TimePoint m_start = std::chrono::steady_clock::now();
    std::chrono::milliseconds m_elapsed{0};
};

struct FirmwareCore : BrowseCore {
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();

    FirmwareCore() { corvale::firmware::installFirmwareTasks(context->hooks, {clock}); }

    static bool until(const std::function<bool()> &done, int limit = 5000) { return QTest::qWaitFor(done, limit); }
    // The /SyncStatus reads of the upgrade monitor (no query), not those of the sync poll.
    QList<fakeplayer::Request> monitorReads(const fakeplayer::FakePlayer &player) const
    {
        QList<fakeplayer::Request> found;
        for (const fakeplayer::Request &request : player.requests("/SyncStatus"))
            if (request.rawQuery.isEmpty())
                found.append(request);
        return found;
    }
};

} // namespace firmwaretest
