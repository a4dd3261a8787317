/*
 * Works out whether a long list can be jumped through by letter, and at which rows. The screen is
 * first reduced to the titles of its single long list; those are sorted if nearly in order
 * already, then scanned for runs of equal letters. A list that fails a check on the way gets no
 * entries, though its rows may still have been sorted.
 */
#include "corvale/browse/letters.h"

#include "corvale/publish/texts.h"

#include <QByteArray>

#include <algorithm>
#include <numeric>

namespace corvale {

namespace {

// Length of the longest non-decreasing subsequence (patience sorting with upper bounds).
int longestNonDecreasing(const QList<QByteArray> &letters)
{
    // tails[k] is the smallest letter that can end a non-decreasing pick of k + 1 letters, so it
    // stays sorted. Equal letters extend a pick: A, C, B, B gives A; A C; A B; A B B, so 3.
    QList<QByteArray> tails;
    for (const QByteArray &letter : letters) {
        auto at = std::upper_bound(tails.begin(), tails.end(), letter);
        if (at == tails.end())
            tails.append(letter);
        else
            *at = letter;
    }
    return int(tails.size());
}

} // namespace

LetterIndex letterIndex(const QList<LetterRow> &rows, bool headed)
{
    LetterIndex out;
    out.order.resize(rows.size());
    std::iota(out.order.begin(), out.order.end(), 0);
    if (rows.size() <= 39)
        return out;

    // Letters compare by their UTF-8 bytes.
    QList<QByteArray> letters;
    letters.reserve(rows.size());
    bool anySkipped = false;
    for (const LetterRow &row : rows) {
        letters.append(jumpLetter(row.title).toUtf8());
        anySkipped = anySkipped || row.noLetter;
    }
    const int n = int(rows.size());
    // Sorts only when at most a tenth of the rows are out of place: of 50 rows, 5 may be, 6 may
    // not. A single skipped row rules sorting out.
    if (!anySkipped && n >= 10 * (n - longestNonDecreasing(letters))) {
        // Stable, so rows sharing a letter keep the order they came in.
        std::stable_sort(out.order.begin(), out.order.end(),
                         [&](int a, int b) { return letters.at(a) < letters.at(b); });
    }

    QList<LetterEntry> entries;
    QByteArray previous;
    bool inRun = false;
    int runs = 0;
    int repeats = 0;
    for (int place = 0; place < n; ++place) {
        const int row = out.order.at(place);
        // A skipped row does not end the run around it, as `previous` is left alone.
        if (rows.at(row).noLetter)
            continue;
        const QByteArray &letter = letters.at(row);
        if (inRun && letter == previous)
            continue;
        inRun = true;
        previous = letter;
        ++runs;
        const QString text = QString::fromUtf8(letter);
        const int position = place + (headed ? 1 : 0);
        auto seen =
            std::find_if(entries.begin(), entries.end(), [&](const LetterEntry &e) { return e.letter == text; });
        if (seen == entries.end()) {
            entries.append({text, {position}});
        } else {
            // The letter came back after another one, so repeated presses can step through its
            // runs.
            seen->positions.append(position);
            ++repeats;
        }
    }
    bool increasing = true;
    for (qsizetype i = 1; i < entries.size(); ++i)
        increasing = increasing && entries.at(i - 1).letter.toUtf8() < entries.at(i).letter.toUtf8();
    // Letters must first appear in ascending order, number at least three, and rarely return: 8
    // runs with 2 repeats pass, 7 with 2 do not.
    if (increasing && runs >= 4 * repeats && entries.size() >= 3)
        out.entries = std::move(entries);
    return out;
}

bool screenHasMore(const bluos::Screen &screen)
{
    return (screen.nextLink && !screen.nextLink->isEmpty()) || (screen.listOffset && *screen.listOffset > 0)
        || (screen.listTotal && qsizetype(*screen.listTotal) > screen.loadedRows());
}

ScreenLetters screenLetters(const bluos::Screen &screen, const QList<qsizetype> &order)
{
    using bluos::ItemKind;
    using bluos::SectionKind;
    ScreenLetters out;
    if (!screen.index.isEmpty() || screenHasMore(screen))
        return out;
    auto filled = [](const std::optional<QString> &text) { return text && !text->isEmpty(); };
    // The sections the page shows as entries: those with rows (info panels and search fields
    // are not rows; selector rows are chips), and titled links to a whole section.
    qsizetype titledLists = 0;
    for (const bluos::ScreenSection &section : screen.sections) {
        if (section.kind == SectionKind::List && filled(section.title))
            ++titledLists;
    }
    qsizetype entries = 0;
    qsizetype list = -1;
    QList<LetterRow> rows;
    for (qsizetype position : order) {
        const bluos::ScreenSection &section = screen.sections.at(position);
        QList<LetterRow> shown;
        for (const bluos::ScreenItem &item : section.items) {
            // Dropped before rows are numbered, so positions count shown rows and not places in
            // section.items.
            if (item.kind == ItemKind::InfoPanel || item.kind == ItemKind::Search)
                continue;
            // The row's title as the page shows it; respelling a word keeps its first letter.
            QString title;
            for (const std::optional<QString> &text :
                 {item.title, item.text, item.action ? item.action->title : std::nullopt}) {
                if (filled(text)) {
                    title = *text;
                    break;
                }
            }
            // A row without any text is still added, to keep the later positions right.
            shown.append({title, false});
        }
        if (!shown.isEmpty()) {
            if (section.kind == SectionKind::SelectorMenu)
                continue;
            ++entries;
            // -1 marks an entry that is no list, which the check after the loop turns down.
            list = section.kind == SectionKind::List ? position : -1;
            rows = std::move(shown);
        } else if (filled(section.title) && section.action && filled(section.action->link())) {
            ++entries;
        }
    }
    if (entries != 1 || list < 0 || rows.size() <= 39)
        return out;
    // The list's title heads it only when more than one list section is titled.
    const bool headed = filled(screen.sections.at(list).title) && titledLists >= 2;
    out.section = list;
    out.index = letterIndex(rows, headed);
    return out;
}

} // namespace corvale
