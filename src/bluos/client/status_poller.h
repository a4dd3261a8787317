// One paced cycle of the /Status long-poll.
#pragma once

#include "bluos/client/player_client.h"

#include <chrono>
#include <optional>
#include <type_traits>

namespace bluos {

// One per polled player, used by one task at a time; it must outlive the cycle it runs.
class StatusPoller {
public:
    explicit StatusPoller(PlayerClient client) : client(std::move(client)) {}

    PlayerClient client;
    // The etag of the last status read; absent before the first success.
    std::optional<QString> etag;
    // How long the player may hold the request open.
    std::chrono::seconds longPoll{100};
    // The next request starts no earlier than this after the previous one started, when the etag
    // came back unchanged, and when it changed (or none was sent).
    std::chrono::milliseconds unchangedPacing{1000};
    std::chrono::milliseconds changedPacing{100};
    std::optional<std::chrono::steady_clock::time_point> notBefore;

    // Waits for the pacing, then sends "/Status?timeout=..&etag=.." and gives the reply text.
    // A failure (or a stop on the client's token) leaves the etag as it was and no pacing.
    QCoro::Task<ClientResult<QByteArray>> request();
    // Sets the pacing and the etag after the reply text was read into a document with this etag.
    void accept(const QString &documentEtag);

    // One whole cycle, read as a Status document (BadXml when it cannot be read).
    QCoro::Task<ClientResult<Status>> pollStatus();

    // One whole cycle with another reader. reader turns the reply text into ClientResult<Status>; the status record has an
    // etag member (the /Status document reader plugs in here).
    template <typename Reader>
    auto poll(Reader reader) -> QCoro::Task<std::invoke_result_t<Reader &, const QByteArray &>>
    {
        auto text = co_await request();
        if (!text)
            co_return text.error();
        auto status = reader(text.value());
        if (status)
            accept(QString(status.value().etag));
        co_return status;
    }

private:
    std::chrono::steady_clock::time_point m_start;
    std::optional<QString> m_sentEtag;
};

} // namespace bluos
