/*
 * Prepares a reply's text for QXmlStreamReader and holds the small text and number parsers the
 * document readers share. prepare() decodes the bytes, then edits the text so that the reader
 * accepts it: a 1.1 declaration becomes 1.0, dashes inside comments and document type declarations
 * become blanks. Those edits swap characters one for one, so positions found earlier stay valid
 * and errors still point at the right line and column. The number parsers accept a text only as a
 * whole and give none for anything else.
 */
#include "xmltext.h"

#include <QXmlStreamReader>

#include <charconv>
#include <cmath>
#include <limits>

namespace bluos::xmltext {

namespace {

bool isXmlSpaceChar(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// Finds a version 1.1 pseudo-attribute inside an XML declaration and rewrites it to 1.0.
bool rewriteVersion11(QString &text)
{
    // The blank after "<?xml" is required so that another instruction, such as "<?xml-stylesheet",
    // is not mistaken for the declaration.
    if (!text.startsWith(u"<?xml") || text.size() < 6 || !isXmlSpaceChar(text.at(5)))
        return false;
    const qsizetype end = text.indexOf(u"?>");
    if (end < 0)
        return false;
    qsizetype at = 5;
    while (at < end && isXmlSpaceChar(text.at(at)))
        ++at;
    if (QStringView(text).sliced(at).startsWith(u"version") == false)
        return false;
    at += 7;
    while (at < end && isXmlSpaceChar(text.at(at)))
        ++at;
    if (at >= end || text.at(at) != u'=')
        return false;
    ++at;
    while (at < end && isXmlSpaceChar(text.at(at)))
        ++at;
    // Five characters must still fit before the "?>": the opening quote, 1.1 and the closing
    // quote.
    if (at + 5 > end)
        return false;
    const QChar quote = text.at(at);
    if ((quote != u'"' && quote != u'\'') || QStringView(text).sliced(at + 1, 3) != u"1.1" || text.at(at + 4) != quote)
        return false;
    // With the quote at index at, the three characters after it are 1, the dot and 1, so at + 3 is
    // the minor digit.
    text[at + 3] = u'0';
    return true;
}

// Reads a decimal number with an optional sign, fraction and exponent, or inf, infinity or nan in
// any letter case. "5.", ".5" and "+1e3" are accepted; ".", "1e" and "1 " are not. The sign is
// taken off first, because from_chars refuses a leading plus, and is put back at the end, so "-0"
// gives negative zero.
template <typename Number>
std::optional<Number> parseReal(QStringView text)
{
    // Validate the whole syntax ourselves: from_chars alone would also take "nan(...)".
    qsizetype at = 0;
    QByteArray ascii;
    ascii.reserve(text.size());
    bool negative = false;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) {
        negative = text[at] == u'-';
        ++at;
    }
    const QStringView rest = text.sliced(at);
    if (rest.isEmpty())
        return std::nullopt;
    if (rest[0].isLetter()) {
        const Number sign = negative ? Number(-1) : Number(1);
        if (rest.compare(u"inf", Qt::CaseInsensitive) == 0 || rest.compare(u"infinity", Qt::CaseInsensitive) == 0)
            return sign * std::numeric_limits<Number>::infinity();
        // copysign is used because multiplying a NaN by the sign would not reliably set its sign
        // bit.
        if (rest.compare(u"nan", Qt::CaseInsensitive) == 0)
            return std::copysign(std::numeric_limits<Number>::quiet_NaN(), sign);
        return std::nullopt;
    }
    int digits = 0;
    qsizetype i = 0;
    bool exponentNegative = false;
    bool mantissaZero = true;
    // Advances i over a run of digits and tells how many there were. Only mantissa digits may
    // clear mantissaZero; those of the exponent say nothing about whether the number is zero.
    auto takeDigits = [&](bool mantissa) {
        int count = 0;
        while (i < rest.size() && rest[i] >= u'0' && rest[i] <= u'9') {
            if (mantissa && rest[i] != u'0')
                mantissaZero = false;
            ++i;
            ++count;
        }
        return count;
    };
    digits += takeDigits(true);
    if (i < rest.size() && rest[i] == u'.') {
        ++i;
        digits += takeDigits(true);
    }
    // At least one digit is needed, on either side of the dot.
    if (digits == 0)
        return std::nullopt;
    if (i < rest.size() && (rest[i] == u'e' || rest[i] == u'E')) {
        ++i;
        if (i < rest.size() && (rest[i] == u'+' || rest[i] == u'-')) {
            exponentNegative = rest[i] == u'-';
            ++i;
        }
        if (takeDigits(false) == 0)
            return std::nullopt;
    }
    if (i != rest.size())
        return std::nullopt;
    // The checks above let only digits, a dot, e or E and an exponent sign through, so each
    // character fits a char.
    for (QChar c : rest)
        ascii.append(char(c.unicode()));
    Number value{};
    const auto [end, error] = std::from_chars(ascii.constData(), ascii.constData() + ascii.size(), value);
    // Read as a float, "1e60" becomes infinity and "1e-60" becomes 0. The mantissa test keeps a
    // zero with a huge exponent from turning into infinity.
    if (error == std::errc::result_out_of_range) {
        // The nearest value the width holds: infinity past the top, zero below the bottom.
        value = (mantissaZero || exponentNegative) ? Number(0) : std::numeric_limits<Number>::infinity();
    } else if (error != std::errc() || end != ascii.constData() + ascii.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

// Players may write "--" inside comments, which XML forbids and QXmlStreamReader refuses.
// Comments are never read, so their dashes become blanks (CDATA sections are left alone).
void blankCommentDashes(QString &text)
{
    qsizetype at = 0;
    // Position of the next CDATA section, remembered between rounds and searched again only once
    // at has passed it; -1 means that none is left.
    qsizetype cdata = text.indexOf(u"<![CDATA[");
    while (true) {
        const qsizetype comment = text.indexOf(u"<!--", at);
        if (comment < 0)
            return;
        if (cdata >= 0 && cdata < at)
            cdata = text.indexOf(u"<![CDATA[", at);
        // The section opens before the comment, so the "<!--" found may be mere text inside it.
        // Skip the section and look for a comment again.
        if (cdata >= 0 && cdata < comment) {
            const qsizetype cdataEnd = text.indexOf(u"]]>", cdata + 9);
            if (cdataEnd < 0)
                return;
            at = cdataEnd + 3;
            continue;
        }
        const qsizetype end = text.indexOf(u"-->", comment + 4);
        if (end < 0)
            return;
        // Only the inside is touched, so the closing "-->" survives. In "<!-- a --->" the first of
        // the three dashes is blanked, since XML forbids a dash right before the end too.
        for (qsizetype i = comment + 4; i < end; ++i) {
            if (text.at(i) == u'-')
                text[i] = u' ';
        }
        at = end + 3;
    }
}

// The end of a quoted literal that opens at `at`, past its closing quote; -1 when it has none.
qsizetype afterLiteral(QStringView text, qsizetype at)
{
    const qsizetype close = text.indexOf(text[at], at + 1);
    return close < 0 ? -1 : close + 1;
}

// The position just past the next marker at or after from, or -1 when there is none; the scanning
// loops stop on that -1.
qsizetype afterMarker(QStringView text, qsizetype from, QStringView marker)
{
    const qsizetype found = text.indexOf(marker, from);
    return found < 0 ? -1 : found + marker.size();
}

// The end of the document type declaration that opens at `at`, past its ">"; -1 when it is
// not closed. Quoted literals, and the comments and processing instructions of the internal
// subset, may hold "]" and ">".
qsizetype afterDocumentType(QStringView text, qsizetype at)
{
    // Inside the brackets a ">" ends an inner declaration, not the document type, so only one met
    // outside them counts. In <!DOCTYPE a [<!ENTITY b "]>">]> the quoted "]>" is jumped over as a
    // literal and the last ">" ends the scan.
    bool inSubset = false;
    // Nine is the length of "<!DOCTYPE".
    qsizetype i = at + 9;
    while (i >= 0 && i < text.size()) {
        const QChar c = text[i];
        if (c == u'"' || c == u'\'') {
            i = afterLiteral(text, i);
        } else if (inSubset && text.sliced(i).startsWith(u"<!--")) {
            i = afterMarker(text, i + 4, u"-->");
        } else if (inSubset && text.sliced(i).startsWith(u"<?")) {
            i = afterMarker(text, i + 2, u"?>");
        } else if (c == u'[' && !inSubset) {
            inSubset = true;
            ++i;
        } else if (c == u']' && inSubset) {
            inSubset = false;
            ++i;
        } else if (c == u'>' && !inSubset) {
            return i + 1;
        } else {
            ++i;
        }
    }
    return -1;
}

// The reading rules know only the five predefined entities and character references, yet
// QXmlStreamReader expands whatever a document type declares (internal text, nested
// definitions that multiply, default attributes). Such declarations are blanked before
// reading, so that their references meet the rule for any other unknown entity; the blanks
// keep every line and column where it was. Only the prolog can hold one.
void blankDocumentTypes(QString &text)
{
    qsizetype at = 0;
    while (at >= 0 && at < text.size()) {
        const QStringView rest = QStringView(text).sliced(at);
        if (isXmlSpaceChar(rest[0])) {
            ++at;
        } else if (rest.startsWith(u"<?")) {
            at = afterMarker(text, at + 2, u"?>");
        } else if (rest.startsWith(u"<!--")) {
            at = afterMarker(text, at + 4, u"-->");
        } else if (rest.startsWith(u"<!DOCTYPE")) {
            const qsizetype end = afterDocumentType(text, at);
            if (end < 0)
                return; // the reader reports the unclosed declaration itself
            for (; at < end; ++at) {
                // Line breaks are kept so that later line numbers stay true.
                if (text.at(at) != u'\n' && text.at(at) != u'\r')
                    text[at] = u' ';
            }
        } else {
            // Anything else ends the prolog, so a "<!DOCTYPE" further on, say in a CDATA section,
            // is left as it is.
            return;
        }
    }
}

} // namespace

PreparedText prepare(const QByteArray &bytes)
{
    PreparedText prepared;
    prepared.text = QString::fromUtf8(bytes);
    qsizetype start = 0;
    if (prepared.text.startsWith(QChar(0xFEFF)))
        start = 1;
    qsizetype first = start;
    while (first < prepared.text.size() && isXmlSpaceChar(prepared.text.at(first)))
        ++first;
    // XML allows a declaration only at the very start, so blanks before one are dropped. Before
    // any other content they stay, which keeps line and column numbers as sent.
    if (first > start && QStringView(prepared.text).sliced(first).startsWith(u"<?xml")
        && prepared.text.size() > first + 5 && isXmlSpaceChar(prepared.text.at(first + 5)))
        start = first;
    if (start > 0)
        prepared.text.remove(0, start);
    // Has to follow the trimming, because it looks for the declaration at index 0. The flag
    // records that the text said 1.1, which the text itself no longer shows.
    prepared.version11 = rewriteVersion11(prepared.text);
    if (prepared.text.contains(u"<!--"))
        blankCommentDashes(prepared.text);
    if (prepared.text.contains(u"<!DOCTYPE"))
        blankDocumentTypes(prepared.text);
    return prepared;
}

// XML 1.1 also counts U+0085 and U+2028 as line ends, which a 1.0 reader leaves alone. In an
// attribute a line end becomes a blank; in element text, below, it becomes a newline.
void normaliseAttribute11(QString &value)
{
    value.replace(QChar(0x85), u' ').replace(QChar(0x2028), u' ');
}

void normaliseText11(QString &value)
{
    value.replace(QChar(0x85), u'\n').replace(QChar(0x2028), u'\n');
}

QString readerError(const QXmlStreamReader &reader)
{
    return QStringLiteral("%1 (line %2, column %3)")
        .arg(reader.errorString())
        .arg(reader.lineNumber())
        .arg(reader.columnNumber());
}

// True for an empty text as well.
bool isXmlSpace(QStringView text)
{
    for (QChar c : text) {
        if (!isXmlSpaceChar(c))
            return false;
    }
    return true;
}

// Strips only the four XML blanks, so a no-break space stays. The result is a view into the
// caller's characters and must not outlive them.
QStringView trimXmlSpace(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isXmlSpaceChar(text[begin]))
        ++begin;
    while (end > begin && isXmlSpaceChar(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

QString quotedValue(QStringView value)
{
    QString out = QStringLiteral("string \"");
    out.reserve(value.size() + 10);
    for (QChar c : value) {
        switch (c.unicode()) {
        case u'"':
            out += u"\\\"";
            break;
        case u'\\':
            out += u"\\\\";
            break;
        case u'\n':
            out += u"\\n";
            break;
        case u'\r':
            out += u"\\r";
            break;
        case u'\t':
            out += u"\\t";
            break;
        case 0:
            out += u"\\0";
            break;
        default:
            if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0))
                out += QStringLiteral("\\u{%1}").arg(c.unicode(), 0, 16);
            else
                out += c;
        }
    }
    out += u'"';
    return out;
}

std::optional<quint64> parseUnsigned(QStringView text, quint64 max)
{
    qsizetype at = 0;
    if (at < text.size() && text[at] == u'+')
        ++at;
    if (at == text.size())
        return std::nullopt;
    quint64 value = 0;
    for (; at < text.size(); ++at) {
        const char16_t c = text[at].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const quint64 digit = c - u'0';
        // Tests before multiplying, so value cannot wrap. With max 4294967295 and value 429496729,
        // a next digit 5 passes, as (max - 5) / 10 is 429496729, but 6 fails, as (max - 6) / 10 is
        // 429496728.
        if (value > (max - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

std::optional<qint64> parseSigned(QStringView text, qint64 min, qint64 max)
{
    bool negative = false;
    QStringView digits = text;
    if (!digits.isEmpty() && (digits[0] == u'+' || digits[0] == u'-')) {
        negative = digits[0] == u'-';
        digits = digits.sliced(1);
    }
    // parseUnsigned accepts a plus of its own, so without this test "-+5" would be read as -5.
    if (digits.isEmpty() || digits[0] == u'+')
        return std::nullopt;
    // The size of min is computed without negating min itself, which would overflow for the lowest
    // qint64: for min -128 it is 127 + 1 = 128.
    const auto magnitude = parseUnsigned(digits, negative ? quint64(-(min + 1)) + 1 : quint64(max));
    if (!magnitude)
        return std::nullopt;
    // Subtracts in two steps for the same reason: 128 gives 0 - 127 - 1 = -128. For "-0" the
    // unsigned wrap turns into -1, and 0 + 1 - 1 is 0 again.
    return negative ? qint64(0) - qint64(*magnitude - 1) - 1 : qint64(*magnitude);
}

std::optional<double> parseDouble(QStringView text)
{
    return parseReal<double>(text);
}

std::optional<float> parseFloat(QStringView text)
{
    return parseReal<float>(text);
}

// Drops the prefix up to the first colon: "a:b" gives "b", and a name without a colon comes back
// whole. The result is a view into name.
QStringView localName(QStringView name)
{
    const qsizetype colon = name.indexOf(u':');
    return colon < 0 ? name : name.sliced(colon + 1);
}

} // namespace bluos::xmltext
