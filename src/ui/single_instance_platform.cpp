#include "ui/single_instance_platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>

#include <iterator>
#include <limits>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace corvale::ui::instanceplatform {

namespace {

// This program's file name, which another process's executable must carry to be a copy.
QString programName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

} // namespace

#ifdef Q_OS_WIN

// Named pipes share one namespace on the machine: another account may make a pipe of the name
// first. Whom to trust is decided by asking who made it (peerOf).
namespace {

// The account a process runs under, as its SID's bytes; empty when it cannot be read.
QByteArray accountOf(HANDLE process)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token))
        return {};
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    QByteArray buffer(qsizetype(size), '\0');
    QByteArray sid;
    if (size > 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
        const PSID user = reinterpret_cast<const TOKEN_USER *>(buffer.constData())->User.Sid;
        if (IsValidSid(user))
            sid = QByteArray(static_cast<const char *>(user), qsizetype(GetLengthSid(user)));
    }
    CloseHandle(token);
    return sid;
}

bool sameAccount(HANDLE process)
{
    const QByteArray theirs = accountOf(process);
    return !theirs.isEmpty() && theirs == accountOf(GetCurrentProcess());
}

} // namespace

SocketPlace localSocketPlace(const QString &dataFolder, const QString &baseName)
{
    Q_UNUSED(dataFolder);
    return {baseName, {}};
}

QByteArray socketIdentity(const QString &name)
{
    return name.toUtf8();
}

std::optional<Peer> peerOf(const QLocalSocket &socket, PeerRole role)
{
    const HANDLE pipe = reinterpret_cast<HANDLE>(socket.socketDescriptor());
    if (!pipe || pipe == INVALID_HANDLE_VALUE)
        return std::nullopt;
    ULONG pid = 0;
    const BOOL known =
        role == PeerRole::Server ? GetNamedPipeServerProcessId(pipe, &pid) : GetNamedPipeClientProcessId(pipe, &pid);
    if (!known)
        return std::nullopt;
    Peer peer;
    peer.pid = qint64(pid);
    if (const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid)) {
        peer.sameUser = sameAccount(process);
        CloseHandle(process);
    }
    return peer;
}

ProcessKind processKind(qint64 pid)
{
    if (pid <= 0 || pid > qint64(std::numeric_limits<DWORD>::max()))
        return ProcessKind::Gone;
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (!process)
        return GetLastError() == ERROR_INVALID_PARAMETER ? ProcessKind::Gone : ProcessKind::Other;
    ProcessKind kind = ProcessKind::Other;
    DWORD code = 0;
    wchar_t path[MAX_PATH * 4];
    DWORD length = DWORD(std::size(path));
    if (GetExitCodeProcess(process, &code) && code != STILL_ACTIVE) {
        kind = ProcessKind::Gone;
    } else if (sameAccount(process)) {
        // A process whose image cannot be named is taken for a copy, as on Unix.
        const QString image = QueryFullProcessImageNameW(process, 0, path, &length)
            ? QFileInfo(QString::fromWCharArray(path, int(length))).fileName()
            : programName();
        kind = image.compare(programName(), Qt::CaseInsensitive) == 0 ? ProcessKind::Copy : ProcessKind::Other;
    }
    CloseHandle(process);
    return kind;
}

#else

namespace {

// Whether only this account can make entries in `folder`: a folder of its own that neither its
// group nor anyone else may write to.
bool onlyMine(const QString &folder)
{
    if (!QDir::isAbsolutePath(folder))
        return false;
    struct stat info = {};
    if (::stat(QFile::encodeName(folder).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Whether this process can make a socket in `folder` now: a folder of its own may still be
// read-only (its permissions, or a file system mounted so).
bool writable(const QString &folder)
{
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

// A socket's path must fit the address of a local socket, with its closing zero.
constexpr qsizetype socketPathLimit = qsizetype(sizeof(sockaddr_un::sun_path)) - 1;

} // namespace

SocketPlace localSocketPlace(const QString &dataFolder, const QString &baseName)
{
    SocketPlace place;
    // The runtime folder is the account's own by definition (and goes at logout); the data
    // folder is where nobody else should write anyway.
    for (const QString &folder : {qEnvironmentVariable("XDG_RUNTIME_DIR"), dataFolder}) {
        if (folder.isEmpty())
            continue;
        const QString shown = QDir::toNativeSeparators(folder);
        if (!onlyMine(folder)) {
            place.passedOver.append(
                QStringLiteral("%1 is not a folder of this account's own that nobody else can write to").arg(shown));
            continue;
        }
        if (!writable(folder)) {
            place.passedOver.append(QStringLiteral("%1 cannot be written to").arg(shown));
            continue;
        }
        const QString path = QDir(folder).filePath(baseName);
        const qsizetype length = QFile::encodeName(path).size();
        if (length > socketPathLimit) {
            place.passedOver.append(
                QStringLiteral("the socket's path in %1 would be %2 bytes long, and a local socket's address "
                               "holds at most %3")
                    .arg(shown)
                    .arg(length)
                    .arg(socketPathLimit));
            continue;
        }
        place.name = path;
        place.passedOver.clear();
        return place;
    }
    return place;
}

QByteArray socketIdentity(const QString &name)
{
    struct stat info = {};
    if (::lstat(QFile::encodeName(name).constData(), &info) != 0 || !S_ISSOCK(info.st_mode))
        return {};
    return QByteArray::number(quint64(info.st_dev)) + ':' + QByteArray::number(quint64(info.st_ino));
}

std::optional<Peer> peerOf(const QLocalSocket &socket, PeerRole role)
{
    Q_UNUSED(role); // a local socket tells the same of either end
    const qintptr descriptor = socket.socketDescriptor();
    if (descriptor < 0)
        return std::nullopt;
    const int fd = int(descriptor);
#if defined(SO_PEERCRED)
    ucred credentials = {};
    socklen_t size = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return std::nullopt;
    return Peer{credentials.uid == ::geteuid(), qint64(credentials.pid)};
#else
    uid_t uid = 0;
    gid_t gid = 0;
    if (::getpeereid(fd, &uid, &gid) != 0)
        return std::nullopt;
    Peer peer{uid == ::geteuid(), 0};
#if defined(LOCAL_PEERPID)
    pid_t pid = 0;
    socklen_t size = sizeof pid;
    if (::getsockopt(fd, SOL_LOCAL, LOCAL_PEERPID, &pid, &size) == 0)
        peer.pid = qint64(pid);
#endif
    return peer;
#endif
}

ProcessKind processKind(qint64 pid)
{
    // kill() with 0 or less would reach whole process groups.
    if (pid <= 0 || pid > qint64(std::numeric_limits<pid_t>::max()))
        return ProcessKind::Gone;
    if (::kill(pid_t(pid), 0) != 0)
        return errno == ESRCH ? ProcessKind::Gone : ProcessKind::Other;
#if defined(Q_OS_LINUX)
    const QString process = QStringLiteral("/proc/%1").arg(pid);
    struct stat info = {};
    if (::stat(QFile::encodeName(process).constData(), &info) != 0)
        return errno == ENOENT ? ProcessKind::Gone : ProcessKind::Copy;
    if (info.st_uid != ::geteuid())
        return ProcessKind::Other;
    QString executable = QFile::symLinkTarget(process + QStringLiteral("/exe"));
    // Hidden from this account: it cannot be told apart from a copy.
    if (executable.isEmpty())
        return ProcessKind::Copy;
    // An update replaced the program's file while the copy ran.
    const QString replaced = QStringLiteral(" (deleted)");
    if (executable.endsWith(replaced))
        executable.chop(replaced.size());
    return QFileInfo(executable).fileName() == programName() ? ProcessKind::Copy : ProcessKind::Other;
#else
    return ProcessKind::Copy;
#endif
}

#endif

} // namespace corvale::ui::instanceplatform
