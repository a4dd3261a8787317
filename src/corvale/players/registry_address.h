// A player's address as the registry keys it: IP address and HTTP port.
#pragma once

#include <QHashFunctions>
#include <QHostAddress>
#include <QMetaType>
#include <QString>

namespace corvale {

// Stands in for the program's PlayerAddress until the registry moves onto it; same meaning.
struct RegistryAddress
{
    QHostAddress ip;
    quint16 port = 0;

    // "192.0.2.5:11000", or "[2001:db8::5]:11000" for IPv6.
    QString text() const;
    // Same IP address, whatever the ports.
    bool sameHost(const RegistryAddress &other) const;

    friend bool operator==(const RegistryAddress &a, const RegistryAddress &b)
    {
        return a.port == b.port && a.sameHost(b);
    }
};

size_t qHash(const RegistryAddress &address, size_t seed = 0) noexcept;

} // namespace corvale

Q_DECLARE_METATYPE(corvale::RegistryAddress)
