// Where the one running copy's local socket may live, and who is at the other end of one: the
// parts of SingleInstance that each platform answers in its own way.
#pragma once

#include <QString>

#include <optional>

class QLocalSocket;

namespace corvale::ui::instanceplatform {

// The local socket's name for a data folder, `baseName` being the same for every copy on that
// folder: on Unix a path in a folder that only this account can make entries in (the user's
// runtime folder, else the data folder itself), never in a folder others can write to, where
// another account could listen first; on Windows the name of a named pipe. Empty when there is no
// such place.
QString localSocketName(const QString &dataFolder, const QString &baseName);

// The process at the other end of a connected local socket.
struct Peer {
    // It runs under this account.
    bool sameUser = false;
    // Its process id; 0 when the platform does not say.
    qint64 pid = 0;
};
// Which end of the connection `socket` is: one this process connected (the peer is the server),
// or one a server of this process accepted (the peer is the client).
enum class PeerRole { Server, Client };
// None when the platform cannot tell.
std::optional<Peer> peerOf(const QLocalSocket &socket, PeerRole role);

enum class ProcessKind {
    Gone, // no process has this id
    Other, // a process of another account, or one that runs another program
    Copy, // a process of this account that runs this program (or one that cannot be looked at
          // more closely: it is taken for a copy, so that two copies never run)
};
ProcessKind processKind(qint64 pid);

} // namespace corvale::ui::instanceplatform
