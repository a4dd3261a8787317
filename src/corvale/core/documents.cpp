// Compiled without the client's headers, so the readers' own result type is the one in use.
#include "bluos/documents/records.h"

#include <QString>

#include <optional>

namespace corvale {

std::optional<bluos::Status> readStatusDocument(const QByteArray &text, QString *error)
{
    auto result = bluos::readStatus(text);
    if (!result) {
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

} // namespace corvale
