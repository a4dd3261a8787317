#include "corvale/publish/letters.h"

#include "corvale/publish/fingerprint.h"
#include "corvale/publish/texts.h"

#include <QByteArray>

#include <algorithm>
#include <numeric>

namespace corvale {

namespace {

// Length of the longest non-decreasing subsequence (patience sorting with upper bounds).
int longestNonDecreasing(const QList<QByteArray> &letters)
{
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
    if (!anySkipped && n >= 10 * (n - longestNonDecreasing(letters))) {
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
            seen->positions.append(position);
            ++repeats;
        }
    }
    bool increasing = true;
    for (qsizetype i = 1; i < entries.size(); ++i)
        increasing = increasing && entries.at(i - 1).letter.toUtf8() < entries.at(i).letter.toUtf8();
    if (increasing && runs >= 4 * repeats && entries.size() >= 3)
        out.entries = std::move(entries);
    return out;
}

QStringList collapsedJumpLetters(const QStringList &letters)
{
    QStringList out;
    for (const QString &letter : letters) {
        const bool kept = letter == u"#"
            || (letter.size() == 1
                && ((letter.at(0) >= u'A' && letter.at(0) <= u'Z') || (letter.at(0) >= u'a' && letter.at(0) <= u'z')));
        if (kept)
            out.append(letter);
        else if (out.isEmpty() || out.last() != u"*")
            out.append(QStringLiteral("*"));
    }
    return out;
}

quint64 jumpLettersFingerprint(const QStringList &letters)
{
    Fingerprint f;
    f.u64(quint64(letters.size()));
    for (const QString &letter : letters)
        f.text(letter);
    return f.finish();
}

} // namespace corvale
