#include "corvale/players/mac.h"

namespace corvale {

bool usableMac(const QString &digits)
{
    const bool allZero = digits.count(u'0') == digits.size();
    const bool allOnes = digits.count(u'f') == digits.size();
    // The low bit of the first byte marks a group (multicast) address.
    const bool group = digits.size() >= 2 && (digits.left(2).toUInt(nullptr, 16) & 1) != 0;
    return !allZero && !allOnes && !group;
}

std::optional<QString> announcedMac(const QByteArray &nodeId)
{
    if (nodeId.isEmpty())
        return std::nullopt;
    const QString digits = QString::fromLatin1(nodeId.toHex());
    if (!usableMac(digits))
        return std::nullopt;
    return digits;
}

} // namespace corvale
