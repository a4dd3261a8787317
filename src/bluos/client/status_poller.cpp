/*
 * Paces and sends one long-poll of /Status, then works out when the next may start. pollRequest
 * waits out any earlier limit, notes the start time and the etag it sends, and returns the reply
 * text. The caller reads that text and hands its etag to accept, which sets the next limit.
 * Without that call the next request goes out unpaced and with the old etag.
 */
#include "bluos/client/status_poller.h"

namespace bluos {

namespace detail {

QCoro::Task<ClientResult<QByteArray>> pollRequest(PlayerClient client, std::shared_ptr<PollCycle> cycle)
{
    using namespace std::chrono;
    if (const auto wait = std::exchange(cycle->notBefore, std::nullopt)) {
        const auto now = steady_clock::now();
        if (*wait > now) {
            const bool slept = co_await sleepFor(ceil<milliseconds>(*wait - now), client.stopToken());
            if (!slept) {
                RequestFailure stopped;
                stopped.cause = RequestFailure::Cause::Interrupted;
                co_return ClientError::requestFailed(stopped, client.address());
            }
        }
    }
    cycle->start = steady_clock::now();
    cycle->sentEtag = cycle->etag;
    QueryPairs query{{QStringLiteral("timeout"), QString::number(cycle->longPoll.count())}};
    if (cycle->etag)
        query.append({QStringLiteral("etag"), *cycle->etag});
    const milliseconds poll = duration_cast<milliseconds>(cycle->longPoll);
    const milliseconds extra = client.limits().longPollExtra;
    // Comparing by subtraction keeps the sum from overflowing; a huge poll time gets the largest
    // timeout instead.
    const milliseconds timeout = poll > milliseconds::max() - extra ? milliseconds::max() : poll + extra;
    co_return co_await client.getText(QStringLiteral("/Status"), std::move(query), timeout);
}

void PollCycle::accept(const QString &documentEtag)
{
    // The etag that was sent counts here, because forgetEtag may clear the current one while the
    // request runs.
    const bool unchanged = sentEtag && *sentEtag == documentEtag;
    notBefore = start + (unchanged ? unchangedPacing : changedPacing);
    etag = documentEtag;
}

} // namespace detail

StatusPoller::StatusPoller(PlayerClient client)
    : m_client(std::move(client)), m_cycle(std::make_shared<detail::PollCycle>())
{}

void StatusPoller::setPacing(std::chrono::milliseconds unchanged, std::chrono::milliseconds changed)
{
    m_cycle->unchangedPacing = unchanged;
    m_cycle->changedPacing = changed;
}

} // namespace bluos
