// A player's identity is its MAC, kept as 12 lower-case hexadecimal digits.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

namespace corvale {

// The MAC from text in any common style (colons, dashes, dots, any case); none unless it holds
// exactly 12 hexadecimal digits that are not all 0, not all f and not a group address.
std::optional<QString> parseMac(QStringView text);

// The MAC an LSDP node id stands for: its bytes in hexadecimal, whatever their number; none for
// an empty id, all zeros, all ones, or a group address (odd first byte).
std::optional<QString> announcedMac(const QByteArray &nodeId);

} // namespace corvale
