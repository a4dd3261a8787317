/*
 * Wraps the system calls that Store needs to find its folder and replace a file, with a Windows
 * and a POSIX branch in each function. For a durable save the order is syncFileToDisk on the
 * temporary file, replaceFile, then syncFolderToDisk; other saves use only replaceFile.
 */
#include "corvale/store/store_platform.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <shlobj.h>
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace corvale::storeplatform {

std::optional<QString> userDataBase()
{
#ifdef Q_OS_WIN
    // The roaming folder itself; Qt's locations all add the application's own names.
    PWSTR raw = nullptr;
    std::optional<QString> base;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &raw)) && raw)
        base = QString::fromWCharArray(raw);
    // Freed on failure too; a null pointer is accepted.
    CoTaskMemFree(raw);
    // An empty base counts as none, since joining a name to it would give a path relative to the
    // working directory.
    if (base && base->isEmpty())
        base.reset();
    return base;
#else
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        return std::nullopt;
    return base;
#endif
}

bool syncFileToDisk(QFile &file)
{
    // Qt's own buffer must reach the system first, as the sync below covers only what the system
    // already holds.
    if (!file.flush())
        return false;
#ifdef Q_OS_WIN
    // QFile keeps its native handle to itself; the file's cache is flushed through any handle.
    const QString name = QDir::toNativeSeparators(file.fileName());
    // Flushing needs write access, and the sharing flags let this second handle open while QFile
    // still holds the file.
    const HANDLE handle = CreateFileW(reinterpret_cast<LPCWSTR>(name.utf16()), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    const bool synced = FlushFileBuffers(handle) != 0;
    CloseHandle(handle);
    return synced;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

void syncFolderToDisk(const QString &folder)
{
#ifdef Q_OS_WIN
    Q_UNUSED(folder);
#else
    // The rename is a change to the folder, so the folder needs its own sync.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    (void)::fsync(fd);
    ::close(fd);
#endif
}

// An absent result means success; otherwise it holds the error text.
std::optional<QString> replaceFile(const QString &from, const QString &to)
{
#ifdef Q_OS_WIN
    const QString source = QDir::toNativeSeparators(from);
    const QString destination = QDir::toNativeSeparators(to);
    if (MoveFileExW(reinterpret_cast<LPCWSTR>(source.utf16()), reinterpret_cast<LPCWSTR>(destination.utf16()),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return std::nullopt;
    return QStringLiteral("the system refused to replace the file (error %1)").arg(GetLastError());
#else
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return std::nullopt;
    return QString::fromLocal8Bit(std::strerror(errno));
#endif
}

} // namespace corvale::storeplatform
