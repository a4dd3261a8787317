/*
 * Splits, trims, counts and filters text in UTF-16 units and keeps no state. The split lines and
 * the trimmed text are views into the caller's buffer, so that buffer must outlive them, while the
 * hexadecimal and control-character filters build new strings. Trimming and the white-space search
 * share one table, so they agree on what a blank is.
 */
#include "corvale/store/store_text.h"

namespace corvale::storetext {

QList<QStringView> lines(QStringView text)
{
    QList<QStringView> result;
    if (text.isEmpty())
        return result;
    qsizetype start = 0;
    // The `<=` allows one more pass after a final line feed, which ends the loop: "a\r\nb\n" gives
    // "a" and "b", and "\n" alone gives one empty line.
    while (start <= text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        const bool last = end < 0;
        if (last)
            end = text.size();
        QStringView line = text.mid(start, end - start);
        if (line.endsWith(u'\r'))
            line.chop(1);
        // A final line feed ends the last line; it does not start an empty one.
        if (!(last && start == text.size()))
            result.append(line);
        if (last)
            break;
        start = end + 1;
    }
    return result;
}

bool isWhiteSpace(char32_t c)
{
    switch (c) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

QStringView trimmed(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Every white-space character is a single UTF-16 unit.
    while (begin < end && isWhiteSpace(text[begin].unicode()))
        ++begin;
    while (end > begin && isWhiteSpace(text[end - 1].unicode()))
        --end;
    return text.mid(begin, end - begin);
}

bool hasWhiteSpace(QStringView text)
{
    for (QChar c : text)
        if (isWhiteSpace(c.unicode()))
            return true;
    return false;
}

qsizetype characterCount(QStringView text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair counts once; a surrogate without its partner still counts as one.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        ++count;
    }
    return count;
}

QString hexDigitsLower(QStringView text)
{
    QString out;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f'))
            out += c;
        else if (u >= u'A' && u <= u'F')
            out += QChar(u + 32);
    }
    return out;
}

QString blankControls(QStringView text)
{
    QString out = text.toString();
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        // Tabs and line feeds are replaced too, one unit for one, so the length stays the same.
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
            c = QChar(u' ');
    }
    return out;
}

} // namespace corvale::storetext
