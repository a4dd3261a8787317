// A browse core (its browser launches recorded) with one fake player on loopback, adopted and
// chosen, whose replies a test scripts per route.
#pragma once

#include "browse/browse_harness.h"

namespace settingstest {

using namespace browsetest;

struct SettingsCore : BrowseCore {

    // Requests for a path on either listener, in arrival order.
    QList<fakeplayer::Request> requests(const QByteArray &path) const { return fake.player.requests(path); }
    // The query pairs of a request, decoded, in order.
    static QList<std::pair<QString, QString>> pairs(const fakeplayer::Request &request) { return request.queryPairs(); }
    // Turns the loop until `done` holds (false after `limit`).
    static bool until(const std::function<bool()> &done, int limit = 5000) { return QTest::qWaitFor(done, limit); }
    // Turns the loop a little and says whether a request for `path` came meanwhile.
    bool quietOn(const QByteArray &path, int ms = 150) const
    {
        const auto before = requests(path).size();
        QTest::qWait(ms);
        return requests(path).size() == before;
    }
};

} // namespace settingstest
