/*
 * Works on plain 32-bit IPv4 values: one part reads the machine's interface list, the other two
 * use mask arithmetic on such a list to find where queries are broadcast and whether an address
 * lies in an attached subnet. Both take the list as an argument and keep no state, so
 * DiscoverySocket can pass in a list from any source.
 */
#include "bluos/lsdp/interfaces.h"

#include <QNetworkInterface>

#include <algorithm>

namespace bluos {

namespace {

// The IPv4 value of an address, when it is one (IPv4-mapped IPv6 included).
std::optional<quint32> ipv4(const QHostAddress &address)
{
    bool ok = false;
    const quint32 value = address.toIPv4Address(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

bool isLoopback(quint32 value)
{
    return value >> 24 == 127;
}

} // namespace

std::optional<QList<InterfaceAddress>> systemInterfaceAddresses()
{
    QList<InterfaceAddress> list;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : interfaces) {
        const auto flags = interface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        const QList<QNetworkAddressEntry> entries = interface.addressEntries();
        for (const QNetworkAddressEntry &entry : entries) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                list.append({entry.ip(), entry.netmask()});
        }
    }
    return list;
}

QList<QHostAddress> broadcastTargets(const std::optional<QList<InterfaceAddress>> &interfaces)
{
    QList<quint32> values;
    if (interfaces) {
        for (const InterfaceAddress &entry : *interfaces) {
            // Only true IPv4 entries: an IPv6 address is skipped even when it maps an IPv4 one.
            if (entry.address.protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            const std::optional<quint32> address = ipv4(entry.address);
            if (!address || isLoopback(*address))
                continue;
            const quint32 netmask = ipv4(entry.netmask).value_or(0);
            values.append(*address | ~netmask);
        }
    }
    if (values.isEmpty())
        values.append(0xFFFFFFFFu);
    // std::unique drops only neighbouring repeats, so the sort must come first. Two interfaces on
    // one subnet then cost one query.
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());

    QList<QHostAddress> targets;
    targets.reserve(values.size());
    for (quint32 value : values)
        targets.append(QHostAddress(value));
    return targets;
}

bool onLocalNetwork(const QHostAddress &address, const std::optional<QList<InterfaceAddress>> &interfaces)
{
    if (address.protocol() != QAbstractSocket::IPv4Protocol)
        return false;
    const quint32 value = address.toIPv4Address();
    const quint32 first = value >> 24;
    // First bytes 224 to 239 are multicast.
    if (first == 127 || (first >= 224 && first <= 239) || value == 0 || value == 0xFFFFFFFFu)
        return false;
    if (!interfaces)
        return false;
    for (const InterfaceAddress &entry : *interfaces) {
        if (entry.address.protocol() != QAbstractSocket::IPv4Protocol)
            continue;
        const quint32 own = entry.address.toIPv4Address();
        const quint32 netmask = ipv4(entry.netmask).value_or(0);
        // A zero mask would make the comparison below match every address.
        if (isLoopback(own) || netmask == 0)
            continue;
        if (((own ^ value) & netmask) == 0)
            return true;
    }
    return false;
}

} // namespace bluos
