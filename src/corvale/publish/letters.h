// The letter index of a long browse list: an order that sorts a nearly sorted list by letter,
// the first row of each letter's runs, and the collapsed letters the jump bar shows.
#pragma once

#include "corvale/core/letter_entry.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace corvale {

struct LetterRow {
    QString title;
    bool noLetter = false; // the letter rules skip the row
};

struct LetterIndex {
    QList<int> order; // the rows' places after sorting (the identity when not sorted)
    QList<LetterEntry> entries; // empty: no index

    bool operator==(const LetterIndex &) const = default;
};

// The order and index of one list section of more than 39 rows; `headed` tells that the
// section's shown title comes first in the list, which moves every position on by one. Sections
// of 39 rows or fewer keep their order and get no index.
LetterIndex letterIndex(const QList<LetterRow> &rows, bool headed);

// The letters the jump bar shows: "#" and single ASCII letters stay, anything else becomes "*",
// with runs of "*" collapsed to one.
QStringList collapsedJumpLetters(const QStringList &letters);
quint64 jumpLettersFingerprint(const QStringList &letters);

} // namespace corvale
