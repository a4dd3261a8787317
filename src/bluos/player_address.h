// The key of a player everywhere in the program: its IP address and HTTP port.
#pragma once

#include <QHostAddress>
#include <QMetaType>
#include <QString>
#include <QStringView>

#include <array>
#include <compare>
#include <cstddef>
#include <functional>
#include <optional>

class QDebug;

namespace bluos {

// The port a player listens on when nothing else is known.
inline constexpr quint16 defaultPlayerPort = 11000;

// An IPv4 or IPv6 address and a port. Only the family, the address bytes and
// the port count: an IPv6 scope is dropped, and an IPv4 address differs from
// the IPv6 address that maps it. Ordered with every IPv4 address before every
// IPv6 address, then by the address bytes from the first, then by port.
class PlayerAddress {
public:
    // 0.0.0.0:0; it exists so that the type can live in containers and queued calls.
    PlayerAddress() = default;
    // An IPv4 or IPv6 host; the dual-stack any-address becomes ::, and a null
    // address becomes 0.0.0.0.
    PlayerAddress(const QHostAddress &host, quint16 port);

    QHostAddress host() const;
    quint16 port() const { return m_port; }
    bool isIpv6() const { return m_ipv6; }
    // The same IP address, whatever the ports.
    bool sameHost(const PlayerAddress &other) const { return m_ipv6 == other.m_ipv6 && m_bytes == other.m_bytes; }

    // "192.168.1.20:11000" or "[fe80::1]:11000" (the shortest IPv6 form of RFC 5952).
    QString toString() const;
    // The address alone, without brackets or port.
    QString hostText() const;
    // The address as it stands in a URL's authority: IPv6 in square brackets, no port.
    QString urlHost() const;

    friend bool operator==(const PlayerAddress &, const PlayerAddress &) = default;
    // Member order gives the table order: family, bytes, port.
    // NOLINTNEXTLINE(modernize-use-nullptr): a defaulted <=> holds no pointer; this clang-tidy misreads it
    friend std::strong_ordering operator<=>(const PlayerAddress &, const PlayerAddress &) = default;

private:
    bool m_ipv6 = false;
    // IPv4 uses the first four bytes; the rest stay zero.
    std::array<quint8, 16> m_bytes{};
    quint16 m_port = 0;

    friend size_t qHash(const PlayerAddress &address, size_t seed) noexcept;
};

size_t qHash(const PlayerAddress &address, size_t seed = 0) noexcept;

// Reads "a.b.c.d:port", "[v6]:port" (a numeric zone after % is accepted and
// dropped), or a bare IPv4 or IPv6 address with port 11000. The text is taken
// exactly as given: no trimming, and host names are refused, never looked up.
std::optional<PlayerAddress> parsePlayerAddress(QStringView text);

// An IP address alone, read whole: four dotted decimal parts, or an IPv6 address without
// brackets or zone. Shorthand such as "1" or "10.1", which the platform's reader would take
// for 0.0.0.1 and 10.0.0.1, is no address.
std::optional<QHostAddress> parseIpAddress(QStringView text);

QDebug operator<<(QDebug debug, const PlayerAddress &address);

} // namespace bluos

template <>
struct std::hash<bluos::PlayerAddress> {
    size_t operator()(const bluos::PlayerAddress &address) const noexcept { return bluos::qHash(address); }
};

Q_DECLARE_METATYPE(bluos::PlayerAddress)
