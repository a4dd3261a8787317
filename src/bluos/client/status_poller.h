// One paced cycle of the /Status long-poll.
#pragma once

#include "bluos/client/player_client.h"

#include <chrono>
#include <memory>
#include <optional>

namespace bluos {

namespace detail {

// What the cycles of one poller share: the pacing settings, the etag and when the last request
// started. Each cycle's task holds it, so the task never depends on the poller that started it.
struct PollCycle {
    std::chrono::seconds longPoll{100};
    std::chrono::milliseconds unchangedPacing{1000};
    std::chrono::milliseconds changedPacing{100};
    std::optional<QString> etag;
    std::optional<std::chrono::steady_clock::time_point> notBefore;
    std::chrono::steady_clock::time_point start;
    std::optional<QString> sentEtag;

    void accept(const QString &documentEtag);
};

QCoro::Task<ClientResult<QByteArray>> pollRequest(PlayerClient client, std::shared_ptr<PollCycle> cycle);

} // namespace detail

// One per polled player, used by one task at a time. Its cycles copy the client and share the
// poller's state, so a cycle need not end before the poller does.
class StatusPoller {
public:
    explicit StatusPoller(PlayerClient client);

    // How long the player may hold the request open (100 s unless set).
    void setLongPoll(std::chrono::seconds duration) { m_cycle->longPoll = duration; }
    // The next request starts no earlier than this after the previous one started: when the
    // etag came back unchanged (1 s unless set), and when it changed or none was sent (100 ms).
    void setPacing(std::chrono::milliseconds unchanged, std::chrono::milliseconds changed);

    // The etag of the last status read; absent before the first success and after forgetEtag().
    const std::optional<QString> &etag() const { return m_cycle->etag; }
    // The next request then asks for the status at once instead of waiting for a change.
    void forgetEtag() { m_cycle->etag.reset(); }
    // The earliest start of the next request; absent before the first success and after a failure.
    const std::optional<std::chrono::steady_clock::time_point> &notBefore() const { return m_cycle->notBefore; }

    // Waits for the pacing, then sends "/Status?timeout=..&etag=.." and gives the reply text.
    // A failure (or a stop on the client's token) leaves the etag as it was and no pacing.
    QCoro::Task<ClientResult<QByteArray>> request() { return detail::pollRequest(m_client, m_cycle); }
    // Sets the pacing and the etag after the reply text was read into a document with this etag.
    void accept(const QString &documentEtag) { m_cycle->accept(documentEtag); }

private:
    PlayerClient m_client;
    std::shared_ptr<detail::PollCycle> m_cycle;
};

} // namespace bluos
