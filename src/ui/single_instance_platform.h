// Where the one running copy's local socket may live, and who is at the other end of one: the
// parts of SingleInstance that each platform answers in its own way.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class QLocalSocket;

namespace corvale::ui::instanceplatform {

// Where the local socket goes for a data folder.
struct SocketPlace {
    // The socket's name; empty when there is no such place.
    QString name;
    // Why each folder that might have held it does not, when none does: the warning says so.
    QStringList passedOver;
};
// The local socket's place for a data folder, `baseName` being the same for every copy on that
// folder: on Unix a path in a folder that only this account can make entries in and that it can
// write to now (the user's runtime folder, else the data folder itself), never in a folder others
// can write to, where another account could listen first; on Windows the name of a named pipe.
SocketPlace localSocketPlace(const QString &dataFolder, const QString &baseName);

// What stands at the socket's name now, as a value that stays the same while the socket this
// copy listens on is there; empty once that is gone (a cleaner of the runtime folder removed its
// file), so that the copy can listen again. A named pipe cannot be taken away from its server:
// there the value is the name itself.
QByteArray socketIdentity(const QString &name);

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
