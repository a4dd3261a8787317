/*
 * Turns titles, stream qualities and second counts into short display texts. The functions keep no
 * state and work on views of the caller's text. Work on characters goes through CodePoints, so
 * that a surrogate pair counts as one character, while positions stay in UTF-16 units and can be
 * used to slice the source. normalizeTitle splits a title into words and hands each one to
 * respellWord, which appends to the shared output; jumpLetter reduces a title to one index letter
 * with the help of foldedLatin.
 */
#include "corvale/publish/texts.h"

#include <QChar>
#include <QList>

#include <array>

namespace corvale {

namespace {

// Walks a text by code points; a lone surrogate is a code point of its own.
class CodePoints {
public:
    // Keeps a view and no copy, so the text must outlive the walker.
    explicit CodePoints(QStringView text) : m_text(text) {}
    bool hasNext() const { return m_at < m_text.size(); }
    // Position in UTF-16 units, not in characters: after one emoji outside the BMP it is 2.
    // Callers slice the source text with it.
    qsizetype index() const { return m_at; }
    // Call only while hasNext() is true, since the first read has no bounds check of its own.
    char32_t next()
    {
        const char16_t c = m_text.at(m_at++).unicode();
        // The size check comes before the look at the second unit, so a high surrogate at the very
        // end is returned alone instead of reading past the text.
        if (QChar::isHighSurrogate(c) && m_at < m_text.size() && QChar::isLowSurrogate(m_text.at(m_at).unicode()))
            return QChar::surrogateToUcs4(c, m_text.at(m_at++).unicode());
        return c;
    }

private:
    QStringView m_text;
    qsizetype m_at = 0;
};

// The characters with Unicode's White_Space property, which includes the no-break space U+00A0 but
// not the zero-width space U+200B.
bool isWhiteSpace(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680
        || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool isAsciiLetter(char32_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Unicode's Alphabetic property as Qt exposes it: letters, letter numbers and the combining
// marks that belong to letters.
bool isAlphabetic(char32_t c)
{
    if (QChar::isLetter(c))
        return true;
    const auto category = QChar::category(c);
    return category == QChar::Number_Letter || category == QChar::Mark_SpacingCombining
        || category == QChar::Mark_NonSpacing;
}

// Returns a view into the same text. Testing single UTF-16 units is enough because all the white
// space listed above lies below U+10000. A blank text ends with begin equal to end and gives an
// empty view.
QStringView trimmed(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isWhiteSpace(text.at(begin).unicode()))
        ++begin;
    while (end > begin && isWhiteSpace(text.at(end - 1).unicode()))
        --end;
    return text.mid(begin, end - begin);
}

// Gives a string because one character can become several: ß turns into SS.
QString upperCased(char32_t c)
{
    return QString::fromUcs4(&c, 1).toUpper();
}

// Latin letters without a canonical decomposition that still have a base letter.
char32_t foldedLatin(char32_t c)
{
    switch (c) {
    case 0xD0:
    case 0x110:
    case 0x189:
        return 'D';
    case 0xF0:
    case 0x111:
        return 'd';
    case 0xD8:
    case 0x19F:
        return 'O';
    case 0xF8:
        return 'o';
    case 0xDE:
        return 'T';
    case 0xFE:
        return 't';
    case 0xDF:
        return 's';
    case 0x126:
        return 'H';
    case 0x127:
        return 'h';
    case 0x131:
        return 'i';
    case 0x141:
    case 0x13F:
        return 'L';
    case 0x142:
    case 0x140:
        return 'l';
    case 0x166:
        return 'T';
    case 0x167:
        return 't';
    case 0x180:
        return 'b';
    case 0x181:
        return 'B';
    case 0x187:
        return 'C';
    case 0x188:
        return 'c';
    case 0x191:
        return 'F';
    case 0x192:
        return 'f';
    case 0x193:
        return 'G';
    case 0x197:
        return 'I';
    case 0x198:
        return 'K';
    case 0x199:
        return 'k';
    case 0x19A:
        return 'l';
    case 0x1A4:
        return 'P';
    case 0x1A5:
        return 'p';
    case 0x1AB:
        return 't';
    case 0x1AC:
        return 'T';
    case 0x1AD:
        return 't';
    case 0x1AE:
        return 'T';
    case 0x1B3:
        return 'Y';
    case 0x1B4:
        return 'y';
    case 0x1B5:
        return 'Z';
    case 0x1B6:
        return 'z';
    case 0x1E4:
        return 'G';
    case 0x1E5:
        return 'g';
    case 0x23A:
        return 'A';
    case 0x23B:
        return 'C';
    case 0x23C:
        return 'c';
    case 0x23D:
        return 'L';
    case 0x23E:
        return 'T';
    case 0x243:
        return 'B';
    case 0x246:
        return 'E';
    case 0x247:
        return 'e';
    case 0x248:
        return 'J';
    case 0x249:
        return 'j';
    case 0x24C:
        return 'R';
    case 0x24D:
        return 'r';
    case 0x24E:
        return 'Y';
    case 0x24F:
        return 'y';
    default:
        break;
    }
    // A canonical decomposition down to its base (À is A + grave; Ǖ is Ü + macron, Ü is U +
    // diaeresis; Ǿ is Ø + acute, and Ø folds by the table above).
    if (QChar::decompositionTag(c) == QChar::Canonical) {
        // The first character of a canonical decomposition is the base; the marks follow it. É
        // (U+00C9) gives E plus an acute accent, so E is returned.
        const QString decomposed = QChar::decomposition(c);
        const char32_t base = decomposed.isEmpty() ? c : decomposed.at(0).unicode();
        if (isAsciiLetter(base))
            return base;
        // The base must differ from c and lie in the table's range, so the recursion moves on to
        // another character at each step.
        if (base != c && base >= 0xC0 && base <= 0x24F) {
            const char32_t folded = foldedLatin(base);
            if (isAsciiLetter(folded))
                return folded;
        }
    }
    // Letters such as Æ, with neither a table entry nor a decomposition, stay as they are and are
    // listed under themselves.
    return c;
}

// One spelling pair in lower case. respellWord compares whole words, so the plural needs its own
// entry beside the singular.
struct Respelling {
    const char16_t *british;
    const char16_t *american;
};
constexpr std::array<Respelling, 3> respellings{{
    {u"favourites", u"favorites"},
    {u"favourite", u"favorite"},
    {u"customise", u"customize"},
}};

// Below U+00AA the only letters are the ASCII ones, so the category lookup is needed only from
// there on. Digits, hyphens and apostrophes end a word.
bool isTitleLetter(char32_t c)
{
    return isAsciiLetter(c) || (c >= 0xAA && isAlphabetic(c));
}

} // namespace

QString qualityBadge(QStringView text)
{
    const QStringView value = trimmed(text);
    if (value.isEmpty())
        return {};
    const QString lowered = value.toString().toLower();
    bool ascii = true;
    for (QChar c : value)
        ascii = ascii && c.unicode() < 0x80;
    // The named grades are matched only for pure ASCII text, so that no other character can
    // lower-case its way into a match.
    if (ascii) {
        if (lowered == u"hd")
            return QStringLiteral("HR");
        if (lowered == u"mqa" || lowered == u"mqastudio" || lowered == u"mqaauthored")
            return QStringLiteral("MQA");
    }
    bool digits = true;
    for (QChar c : value)
        digits = digits && c >= u'0' && c <= u'9';
    // Only bare digits get here, so a sign or a decimal point leaves the text as it is. The
    // division drops the remainder: 44100 gives "44k". 999, or a number too large for 64 bits,
    // falls through and is returned unchanged.
    if (digits) {
        bool ok = false;
        const quint64 number = value.toULongLong(&ok);
        if (ok && number >= 1000)
            return QString::number(number / 1000) + u'k';
    }
    QString out = value.toString();
    // Shifts a to z by hand so that non-ASCII letters keep their case.
    for (QChar &c : out) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    }
    return out;
}

QString jumpLetter(QStringView title)
{
    CodePoints it(title);
    char32_t c = 0;
    bool found = false;
    while (it.hasNext()) {
        c = it.next();
        if (!isWhiteSpace(c)) {
            found = true;
            break;
        }
    }
    if (!found)
        return QStringLiteral("#");
    if (isAsciiLetter(c))
        return QString(QChar(c >= 'a' ? c - 32 : c));
    // Digits, punctuation and symbols all share the "#" entry.
    if (c < 0xAA || !isAlphabetic(c))
        return QStringLiteral("#");
    // Folding keeps the case, so ø becomes o here and is upper-cased to O below.
    if (c >= 0xC0 && c <= 0x24F)
        c = foldedLatin(c);
    // After folding, a value below U+00B5 is an ASCII letter or ª, and ª is returned as it is.
    // Anything higher needs the full Unicode mapping.
    if (c < 0xB5)
        return QString(QChar(c >= 'a' && c <= 'z' ? c - 32 : c));
    return upperCased(c);
}

QString clockText(qint64 seconds)
{
    // Hours are not wrapped at a day. 65 gives "1:05", 3725 gives "1:02:05" and 90000 gives
    // "25:00:00".
    const qint64 s = seconds < 0 ? 0 : seconds;
    if (s >= 3600) {
        return QStringLiteral("%1:%2:%3")
            .arg(s / 3600)
            .arg((s / 60) % 60, 2, 10, QChar(u'0'))
            .arg(s % 60, 2, 10, QChar(u'0'));
    }
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QChar(u'0'));
}

// Finds the word in lower case, then reads the case pattern from the original: "FAVOURITE" gives
// "FAVORITE", "Favourite" gives "Favorite", and a mixed form such as "fAVOURITE" gives "favorite".
void respellWord(QStringView word, QString &out)
{
    const QString lowered = word.toString().toLower();
    for (const Respelling &r : respellings) {
        if (lowered != QStringView(r.british))
            continue;
        const QString american = QString::fromUtf16(r.american);
        int letters = 0;
        bool allUpper = true;
        CodePoints it(word);
        char32_t first = 0;
        while (it.hasNext()) {
            const char32_t c = it.next();
            if (letters == 0)
                first = c;
            ++letters;
            allUpper = allUpper && QChar::isUpper(c);
        }
        if (letters > 1 && allUpper)
            out += american.toUpper();
        else if (QChar::isUpper(first))
            out += american.at(0).toUpper() + american.mid(1);
        else
            out += american;
        return;
    }
    out += word;
}

QString normalizeTitle(QStringView text)
{
    QString out;
    out.reserve(text.size());
    // Start of the word being read, or -1 between words.
    qsizetype wordStart = -1;
    CodePoints it(text);
    while (it.hasNext()) {
        const qsizetype at = it.index();
        const char32_t c = it.next();
        if (isTitleLetter(c)) {
            if (wordStart < 0)
                wordStart = at;
            continue;
        }
        // A non-letter closes the open word before it is copied itself, which keeps the output in
        // source order: "My favourites!" gives "My favorites!".
        if (wordStart >= 0) {
            respellWord(text.mid(wordStart, at - wordStart), out);
            wordStart = -1;
        }
        out += text.mid(at, it.index() - at);
    }
    // A word that runs to the end of the text has no separator behind it to flush it.
    if (wordStart >= 0)
        respellWord(text.mid(wordStart), out);
    return out;
}

QString capitalise(QStringView text)
{
    if (text.isEmpty())
        return {};
    CodePoints it(text);
    const char32_t first = it.next();
    QString out = upperCased(first);
    // index() is now just past the first character, whether it took one unit or two; the rest is
    // copied unchanged.
    out += text.mid(it.index());
    return out;
}

} // namespace corvale
