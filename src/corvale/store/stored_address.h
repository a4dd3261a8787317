// A player's address as the stored files write it: IP address and HTTP port.
#pragma once

#include <QHostAddress>
#include <QString>
#include <QStringView>

#include <optional>

namespace corvale {

class StoredAddress
{
public:
    StoredAddress() = default;
    StoredAddress(const QHostAddress &host, quint16 port) : m_host(host), m_port(port) {}

    QHostAddress host() const { return m_host; }
    quint16 port() const { return m_port; }
    // "192.0.2.5:11000" or "[2001:db8::5]:11000".
    QString toString() const;

    friend bool operator==(const StoredAddress &a, const StoredAddress &b)
    {
        return a.m_port == b.m_port && a.m_host.isEqual(b.m_host, QHostAddress::StrictConversion);
    }

private:
    QHostAddress m_host;
    quint16 m_port = 0;
};

// The same IP address, whatever the ports.
inline bool sameHost(const StoredAddress &a, const StoredAddress &b)
{
    return a.host().isEqual(b.host(), QHostAddress::StrictConversion);
}

// The port a player listens on when a stored line names only its IP address.
inline constexpr quint16 defaultPlayerPort = 11000;

// Reads "ipv4:port", "[ipv6]:port", or a bare IPv4 or IPv6 address (port 11000), in the
// standard text forms; never a host name, and the text is not trimmed.
std::optional<StoredAddress> parseStoredAddress(QStringView text);

} // namespace corvale
