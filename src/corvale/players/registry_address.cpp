#include "corvale/players/registry_address.h"

namespace corvale {

QString RegistryAddress::text() const
{
    if (ip.protocol() == QAbstractSocket::IPv6Protocol)
        return u'[' + ip.toString() + QStringLiteral("]:") + QString::number(port);
    return ip.toString() + u':' + QString::number(port);
}

bool RegistryAddress::sameHost(const RegistryAddress &other) const
{
    return ip.isEqual(other.ip, QHostAddress::ConvertV4MappedToIPv4);
}

size_t qHash(const RegistryAddress &address, size_t seed) noexcept
{
    // Hash the IPv4 form where there is one, so that equal addresses hash alike.
    bool v4 = false;
    const quint32 value = address.ip.toIPv4Address(&v4);
    if (v4)
        return qHashMulti(seed, value, address.port);
    return qHashMulti(seed, address.ip, address.port);
}

} // namespace corvale
