// The player's document records for core code that also uses the player client.
//
// The client (bluos/client) and the document readers (bluos/documents) both declare a
// bluos::Result template, so one translation unit cannot include both headers as they are.
// This header brings in the records with the readers' result template renamed; the readers
// themselves are reached through the wrappers below, compiled apart in documents.cpp.
// Include it instead of bluos/documents/records.h wherever the client is in use too.
#pragma once

#include "bluos/client/client_error.h"

#define Result DocumentResult
#include "bluos/documents/records.h"
#undef Result

#include <QByteArray>
#include <QString>

#include <optional>

namespace corvale {

// The record, or none with the reader's message in `error`.
std::optional<bluos::Status> readStatusDocument(const QByteArray &text, QString *error);
std::optional<bluos::SyncStatus> readSyncStatusDocument(const QByteArray &text, QString *error);

} // namespace corvale
