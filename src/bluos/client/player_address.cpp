#include "bluos/client/player_address.h"

#include "bluos/client/client_error.h"

namespace bluos {

QString PlayerAddress::ipText() const
{
    return ip.toString();
}

QString PlayerAddress::urlHost() const
{
    return ip.protocol() == QAbstractSocket::IPv6Protocol ? QLatin1Char('[') + ip.toString() + QLatin1Char(']')
                                                          : ip.toString();
}

QString PlayerAddress::text() const
{
    return urlHost() + QLatin1Char(':') + QString::number(port);
}

namespace {

bool allDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Four decimal octets, none with a leading zero: the one standard text form.
std::optional<QHostAddress> strictIpv4(QStringView text)
{
    const auto parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return std::nullopt;
    for (QStringView part : parts) {
        if (!allDigits(part) || part.size() > 3 || (part.size() > 1 && part.front() == QLatin1Char('0')))
            return std::nullopt;
        if (part.toUInt() > 255)
            return std::nullopt;
    }
    QHostAddress address;
    if (!address.setAddress(text.toString()) || address.protocol() != QAbstractSocket::IPv4Protocol)
        return std::nullopt;
    return address;
}

std::optional<QHostAddress> strictIpv6(QStringView text)
{
    if (!text.contains(QLatin1Char(':')))
        return std::nullopt;
    for (QChar c : text) {
        const bool ok = c.isDigit() || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
            || (c >= QLatin1Char('A') && c <= QLatin1Char('F')) || c == QLatin1Char(':') || c == QLatin1Char('.');
        if (!ok || c.unicode() > 0x7f)
            return std::nullopt;
    }
    QHostAddress address;
    if (!address.setAddress(text.toString()) || address.protocol() != QAbstractSocket::IPv6Protocol)
        return std::nullopt;
    return address;
}

std::optional<quint16> strictPort(QStringView text)
{
    if (!allDigits(text) || text.size() > 5)
        return std::nullopt;
    const uint value = text.toUInt();
    if (value > 65535)
        return std::nullopt;
    return quint16(value);
}

} // namespace

ClientResult<PlayerAddress> parsePlayerAddress(const QString &text)
{
    const QStringView view(text);
    if (view.startsWith(QLatin1Char('['))) {
        const auto close = view.indexOf(QLatin1String("]:"));
        if (close > 0) {
            const auto ip = strictIpv6(view.mid(1, close - 1));
            const auto port = strictPort(view.mid(close + 2));
            if (ip && port)
                return PlayerAddress{*ip, *port};
        }
        return ClientError::badAddress(text);
    }
    const auto colon = view.lastIndexOf(QLatin1Char(':'));
    if (colon > 0 && view.count(QLatin1Char(':')) == 1) {
        const auto ip = strictIpv4(view.left(colon));
        const auto port = strictPort(view.mid(colon + 1));
        if (ip && port)
            return PlayerAddress{*ip, *port};
        return ClientError::badAddress(text);
    }
    if (const auto ip = strictIpv4(view))
        return PlayerAddress{*ip, defaultPlayerPort};
    if (const auto ip = strictIpv6(view))
        return PlayerAddress{*ip, defaultPlayerPort};
    return ClientError::badAddress(text);
}

} // namespace bluos
