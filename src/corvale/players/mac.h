// A player's identity is its MAC, kept as 12 lower-case hexadecimal digits.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

namespace corvale {

// False for lower-case hexadecimal digits that cannot name one player: all zeros, all "f", or a
// group address (odd first byte).
bool usableMac(const QString &digits);

// The MAC an LSDP node id stands for: its bytes in hexadecimal, whatever their number; none for
// an empty id, all zeros, all ones, or a group address (odd first byte).
std::optional<QString> announcedMac(const QByteArray &nodeId);

} // namespace corvale
