// The player's document records, with readers that give an optional record and the reader's
// message, for the polls.
#pragma once

#include "bluos/documents/records.h"
#include "corvale/core/player_address.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace corvale {

// The record, or none with the reader's message in `error`.
std::optional<bluos::Status> readStatusDocument(const QByteArray &text, QString *error);
std::optional<bluos::SyncStatus> readSyncStatusDocument(const QByteArray &text, QString *error);

// Same IP address (family and bytes), any port.
bool sameIp(const PlayerAddress &a, const PlayerAddress &b);

} // namespace corvale
