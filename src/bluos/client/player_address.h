// A player's place on the network: its IP address and HTTP port.
#pragma once

#include <QHostAddress>
#include <QString>

namespace bluos {

class ClientError;
template <typename T> class ClientResult;

struct PlayerAddress {
    QHostAddress ip;
    quint16 port = 11000;

    // host:port, an IPv6 address in square brackets.
    QString text() const;
    // The address alone: dotted decimal or the standard IPv6 form, without brackets.
    QString ipText() const;
    // The address as it stands in a URL's authority (IPv6 in brackets).
    QString urlHost() const;

    friend bool operator==(const PlayerAddress &a, const PlayerAddress &b)
    {
        return a.ip == b.ip && a.port == b.port;
    }
};

// The player's default HTTP port, used when a typed address has none.
inline constexpr quint16 defaultPlayerPort = 11000;

// Reads "192.0.2.5:11000", "[2001:db8::5]:11000", "192.0.2.5" or "2001:db8::5"; host names are
// never resolved and the text is not trimmed.
ClientResult<PlayerAddress> parsePlayerAddress(const QString &text);

} // namespace bluos
