// The machine's IPv4 networks as discovery sees them: broadcast targets and the local-network test.
#pragma once

#include <QHostAddress>
#include <QList>

#include <optional>

namespace bluos {

// One IPv4 address of an interface with its netmask.
struct InterfaceAddress {
    QHostAddress address;
    QHostAddress netmask;
};

// The addresses of every interface that is up and not a loopback interface. The platform's list
// cannot fail to read here, so this never gives std::nullopt; injected lists may.
std::optional<QList<InterfaceAddress>> systemInterfaceAddresses();

// The directed broadcast address of every non-loopback IPv4 address, sorted and without
// repeats; 255.255.255.255 alone when there is none (or the list could not be read).
QList<QHostAddress> broadcastTargets(const std::optional<QList<InterfaceAddress>> &interfaces);

// True when `address` is an ordinary IPv4 unicast address inside the subnet of one of the
// interfaces (loopback addresses and zero netmasks count for nothing).
bool onLocalNetwork(const QHostAddress &address, const std::optional<QList<InterfaceAddress>> &interfaces);

} // namespace bluos
