// Small readings of a Status record shared across the program.
#pragma once

#include "bluos/documents/records.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace bluos {

// The value of the Status field whose XML element name is `name` (exact, letter case included),
// as text; absent for an unknown name or an absent field. Texts come back as stored.
std::optional<QString> statusField(const Status &status, QStringView name);

// The sleep timer in minutes: `sleep` trimmed, then an optional "+" and digits that fit 32 bits.
std::optional<quint32> sleepMinutes(const Status &status);

} // namespace bluos
