// The letter index of a long browse list: an order that sorts a nearly sorted list by letter and
// the first row of each letter's runs. The core jumps by it and the publisher sorts the shown
// rows by it, so both take it from the screen on top through screenLetters.
#pragma once

#include "bluos/documents/screen.h"
#include "corvale/core/letter_entry.h"

#include <QList>
#include <QString>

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

// More rows to fetch: a next part, a part that does not start at the top, or a total beyond
// what is loaded.
bool screenHasMore(const bluos::Screen &screen);

// The letters of a screen whose one list section of more than 39 rows is all it shows in the
// sections `order` shows (no player's index, nothing more to fetch); `section` is -1 and the
// index empty otherwise.
struct ScreenLetters {
    qsizetype section = -1; // the list's place in the screen (the player's order)
    LetterIndex index;
};
ScreenLetters screenLetters(const bluos::Screen &screen, const QList<qsizetype> &order);

} // namespace corvale
