// A player's address as the stored files write it: IP address and HTTP port.
#pragma once

#include <QHostAddress>
#include <QString>
#include <QStringView>

#include <optional>

namespace corvale {

struct StoredAddress {
    QHostAddress ip;
    quint16 port = 0;

    // "192.0.2.5:11000" or "[2001:db8::5]:11000".
    QString toString() const;
    bool sameIp(const StoredAddress &other) const { return ip.isEqual(other.ip, QHostAddress::StrictConversion); }
    friend bool operator==(const StoredAddress &a, const StoredAddress &b)
    {
        return a.port == b.port && a.sameIp(b);
    }
};

// The port a player listens on when a stored line names only its IP address.
inline constexpr quint16 defaultPlayerPort = 11000;

// Reads "ipv4:port", "[ipv6]:port", or a bare IPv4 or IPv6 address (port 11000), in the
// standard text forms; never a host name, and the text is not trimmed.
std::optional<StoredAddress> parseStoredAddress(QStringView text);

} // namespace corvale
