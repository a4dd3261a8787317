// One letter of the shown list's letter index. The screen publisher builds the index; the shared
// state keeps it, so that the jump bar and a jump to a letter later read the same one.
#pragma once

#include <QList>
#include <QString>

namespace corvale {

struct LetterEntry {
    QString letter;
    QList<int> positions; // the first shown row of each run of this letter

    bool operator==(const LetterEntry &) const = default;
};

} // namespace corvale
