// The collapsed letters the jump bar shows (the letter index itself is the core's).
#pragma once

#include "corvale/browse/letters.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace corvale {

// The letters the jump bar shows: "#" and single ASCII letters stay, anything else becomes "*",
// with runs of "*" collapsed to one.
QStringList collapsedJumpLetters(const QStringList &letters);
quint64 jumpLettersFingerprint(const QStringList &letters);

} // namespace corvale
