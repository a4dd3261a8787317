/*
 * Reads an IP address with an optional port from text and writes the pair back. parseStoredAddress
 * chooses the form from brackets and colons, then hands the pieces to strict helpers that return
 * nothing unless the whole piece fits. A bare address gets defaultPlayerPort, but a port that is
 * present and malformed fails the whole read.
 */
#include "corvale/store/stored_address.h"

namespace corvale {

namespace {

// Dotted decimal with exactly four parts, no leading zeros and no signs.
std::optional<QHostAddress> parseIpv4(QStringView text)
{
    const auto parts = text.split(u'.');
    if (parts.size() != 4)
        return std::nullopt;
    quint32 value = 0;
    for (QStringView part : parts) {
        if (part.isEmpty() || part.size() > 3 || (part.size() > 1 && part.front() == u'0'))
            return std::nullopt;
        uint number = 0;
        for (QChar c : part) {
            if (c < u'0' || c > u'9')
                return std::nullopt;
            number = number * 10 + uint(c.unicode() - u'0');
        }
        if (number > 255)
            return std::nullopt;
        value = (value << 8) | number;
    }
    return QHostAddress(value);
}

// The standard colon form, an embedded IPv4 tail allowed; no zone, no brackets.
std::optional<QHostAddress> parseIpv6(QStringView text)
{
    if (!text.contains(u':') || text.contains(u'%') || text.contains(u'[') || text.contains(u']'))
        return std::nullopt;
    for (QChar c : text) {
        const bool ok = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')
            || c == u':' || c == u'.';
        if (!ok)
            return std::nullopt;
    }
    QHostAddress address;
    if (!address.setAddress(text.toString()) || address.protocol() != QAbstractSocket::IPv6Protocol)
        return std::nullopt;
    return address;
}

std::optional<quint16> parsePort(QStringView text)
{
    // Five digits reach at most 99999, so the sum below cannot overflow; leading zeros and port 0
    // are accepted.
    if (text.isEmpty() || text.size() > 5)
        return std::nullopt;
    uint value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + uint(c.unicode() - u'0');
    }
    if (value > 65535)
        return std::nullopt;
    return quint16(value);
}

} // namespace

QString StoredAddress::toString() const
{
    // Brackets keep the address's own colons apart from the one before the port.
    if (m_host.protocol() == QAbstractSocket::IPv6Protocol)
        return u'[' + m_host.toString() + QStringLiteral("]:") + QString::number(m_port);
    return m_host.toString() + u':' + QString::number(m_port);
}

std::optional<StoredAddress> parseStoredAddress(QStringView text)
{
    if (text.startsWith(u'[')) {
        const qsizetype close = text.indexOf(u']');
        // In "[2001:db8::5]:11000" the bracket closes at index 12, so the address is the 11 units
        // from index 1 and the port starts at index 14.
        if (close < 0 || close + 1 >= text.size() || text[close + 1] != u':')
            return std::nullopt;
        const auto ip = parseIpv6(text.mid(1, close - 1));
        const auto port = parsePort(text.mid(close + 2));
        if (!ip || !port)
            return std::nullopt;
        return StoredAddress{*ip, *port};
    }
    if (const auto ip = parseIpv4(text))
        return StoredAddress{*ip, defaultPlayerPort};
    const qsizetype colon = text.lastIndexOf(u':');
    // Exactly one colon, not at the start, means IPv4 with a port. An IPv6 address has at least
    // two, so "::1" passes on to the last attempt.
    if (colon > 0 && !text.left(colon).contains(u':')) {
        const auto ip = parseIpv4(text.left(colon));
        const auto port = parsePort(text.mid(colon + 1));
        if (ip && port)
            return StoredAddress{*ip, *port};
        return std::nullopt;
    }
    if (const auto ip = parseIpv6(text))
        return StoredAddress{*ip, defaultPlayerPort};
    return std::nullopt;
}

} // namespace corvale
