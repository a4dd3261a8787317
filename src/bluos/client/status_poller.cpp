#include "bluos/client/status_poller.h"

namespace bluos {

QCoro::Task<ClientResult<QByteArray>> StatusPoller::request()
{
    using namespace std::chrono;
    if (const auto wait = std::exchange(notBefore, std::nullopt)) {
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
    m_start = steady_clock::now();
    m_sentEtag = etag;
    QueryPairs query{{QStringLiteral("timeout"), QString::number(longPoll.count())}};
    if (etag)
        query.append({QStringLiteral("etag"), *etag});
    const milliseconds poll = duration_cast<milliseconds>(longPoll);
    const milliseconds extra = client.limits().longPollExtra;
    const milliseconds timeout = poll > milliseconds::max() - extra ? milliseconds::max() : poll + extra;
    co_return co_await client.getText(QStringLiteral("/Status"), std::move(query), timeout);
}

QCoro::Task<ClientResult<Status>> StatusPoller::pollStatus()
{
    auto text = co_await request();
    if (!text)
        co_return text.error();
    auto status = client.readReplyDocument(text.value(), &readStatus);
    if (status)
        accept(status.value().etag);
    co_return status;
}

void StatusPoller::accept(const QString &documentEtag)
{
    const bool unchanged = m_sentEtag && *m_sentEtag == documentEtag;
    notBefore = m_start + (unchanged ? unchangedPacing : changedPacing);
    etag = documentEtag;
}

} // namespace bluos
