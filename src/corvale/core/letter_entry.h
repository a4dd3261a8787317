// One letter of the shown list's letter index, which the browse letter rules make from the
// screen on top (screenLetters): the jump bar and a jump to a letter read the same one.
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
