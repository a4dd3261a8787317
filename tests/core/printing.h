// How QCOMPARE shows the core's value types when a check fails.
#pragma once

#include "corvale/core/command.h"

#include <QTest>

namespace corvale {

inline char *toString(const Command &command)
{
    return QTest::toString(command.describe(Command::Texts::Shown));
}

inline char *toString(const PlayerAddress &address)
{
    return QTest::toString(address.toString());
}

} // namespace corvale
