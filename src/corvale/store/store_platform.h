// The few file operations where platforms differ, kept in one place.
#pragma once

#include <QString>

#include <optional>

class QFile;

namespace corvale::storeplatform {

// The per-user folder the "corvale" folder lives in: roaming application data on Windows,
// the generic data location elsewhere; absent when there is none.
std::optional<QString> userDataBase();

// Forces an open file's data to the disk. False when the system refuses.
bool syncFileToDisk(QFile &file);

// Forces a folder's entries (a file that was just renamed into it) to the disk. Best effort;
// Windows offers no such call on folders, so there it does nothing.
void syncFolderToDisk(const QString &folder);

// Renames `from` over `to`, replacing an existing file in one step. The error text on failure.
std::optional<QString> replaceFile(const QString &from, const QString &to);

} // namespace corvale::storeplatform
