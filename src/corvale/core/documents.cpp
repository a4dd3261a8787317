/*
 * Turns the results of the bluos readers into optionals, passing a failure's message out through a
 * pointer, and compares player addresses by host.
 */
#include "corvale/core/documents.h"

#include <QString>

#include <optional>

namespace corvale {

std::optional<bluos::Status> readStatusDocument(const QByteArray &text, QString *error)
{
    auto result = bluos::readStatus(text);
    if (!result) {
        // The message is optional; on success the string keeps its old content, so only the
        // returned optional tells failure.
        if (error)
            *error = result.error().message;
        return std::nullopt;
    }
    return std::move(result).value();
}

std::optional<bluos::SyncStatus> readSyncStatusDocument(const QByteArray &text, QString *error)
{
    auto result = bluos::readSyncStatus(text);
    if (!result) {
        if (error)
            *error = result.error().message;
        return std::nullopt;
    }
    return std::move(result).value();
}

bool sameIp(const PlayerAddress &a, const PlayerAddress &b)
{
    // Equal hosts of different address families do not match.
    return a.isIpv6() == b.isIpv6() && a.host() == b.host();
}

} // namespace corvale
