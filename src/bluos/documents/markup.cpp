#include "bluos/documents/markup.h"

#include "bluos/documents/xmltext.h"

#include <QtAlgorithms>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace bluos::markup {

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

QString asciiLower(QStringView text)
{
    QString lower = text.toString();
    for (QChar &c : lower) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    }
    return lower;
}

// The character of a numeric reference body ("#65", "#x41"), when it names a Unicode scalar.
std::optional<QString> numericReference(QStringView name)
{
    if (!name.startsWith(u'#'))
        return std::nullopt;
    QStringView digits = name.sliced(1);
    int base = 10;
    if (digits.startsWith(u'x') || digits.startsWith(u'X')) {
        base = 16;
        digits = digits.sliced(1);
    }
    if (digits.startsWith(u'+'))
        digits = digits.sliced(1);
    if (digits.isEmpty())
        return std::nullopt;
    quint64 value = 0;
    for (QChar c : digits) {
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c.unicode() - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c.unicode() - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c.unicode() - u'A' + 10;
        if (digit < 0)
            return std::nullopt;
        value = value * base + digit;
        if (value > 0xFFFFFFFFu)
            return std::nullopt;
    }
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return std::nullopt;
    const char32_t scalar = char32_t(value);
    return QString::fromUcs4(&scalar, 1);
}

// The character one of the five predefined entities stands for, given its name; 0 for any other name.
char16_t predefinedCharacter(QStringView name)
{
    const auto is = [name](char16_t a, char16_t b, char16_t c = 0, char16_t d = 0) {
        return name[0] == a && name[1] == b && (!c || name[2] == c) && (!d || name[3] == d);
    };
    switch (name.size()) {
    case 2:
        return is(u'l', u't') ? u'<' : is(u'g', u't') ? u'>' : 0;
    case 3:
        return is(u'a', u'm', u'p') ? u'&' : 0;
    case 4:
        return is(u'q', u'u', u'o', u't') ? u'"' : is(u'a', u'p', u'o', u's') ? u'\'' : 0;
    default:
        return 0;
    }
}

std::optional<QString> predefined(QStringView name)
{
    if (const char16_t character = predefinedCharacter(name))
        return QString(QChar(character));
    return std::nullopt;
}

bool isSpecialInValue(char16_t c)
{
    return c <= u'&' && (c == u'&' || c == u'\t' || c == u'\n' || c == u'\r');
}

// Moves the characters from `at` on to `out` (never after `at`) up to the first one that
// unescaping changes, or to `size`; `at` and `out` end past them. Most of a value lies between
// its references, so eight characters are moved at a time.
void moveOrdinary(char16_t *text, qsizetype &at, qsizetype &out, qsizetype size)
{
#if defined(__SSE2__)
    const __m128i amp = _mm_set1_epi16(u'&');
    const __m128i tab = _mm_set1_epi16(u'\t');
    const __m128i lf = _mm_set1_epi16(u'\n');
    const __m128i cr = _mm_set1_epi16(u'\r');
    while (at + 8 <= size) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + at));
        const __m128i special = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(chunk, amp), _mm_cmpeq_epi16(chunk, tab)),
                                             _mm_or_si128(_mm_cmpeq_epi16(chunk, lf), _mm_cmpeq_epi16(chunk, cr)));
        if (const int found = _mm_movemask_epi8(special)) {
            // Stored one by one: a whole chunk written at `out` could reach the special one.
            for (const qsizetype stop = at + qCountTrailingZeroBits(quint32(found)) / 2; at < stop;)
                text[out++] = text[at++];
            return;
        }
        // Everything this store may overwrite lies in the chunk just read, or before it.
        _mm_storeu_si128(reinterpret_cast<__m128i *>(text + out), chunk);
        at += 8;
        out += 8;
    }
#endif
    while (at < size && !isSpecialInValue(text[at]))
        text[out++] = text[at++];
}

// Sets of characters below 64, one bit each, for tests that most characters pass with one compare.
constexpr quint64 unitBit(char16_t c)
{
    return quint64(1) << c;
}
constexpr quint64 blankUnits = unitBit(u' ') | unitBit(u'\t') | unitBit(u'\n') | unitBit(u'\r');
constexpr quint64 attributeNameEnds = blankUnits | unitBit(u'=') | unitBit(u'"') | unitBit(u'\'');

bool endsAttributeName(char16_t c)
{
    return c < 64 && (attributeNameEnds >> c) & 1;
}

// Where the attribute name that begins at `at` ends. Every character above '=' (letters among
// them) belongs to a name, so eight characters are passed over at a time until one is not.
qsizetype attributeNameEnd(const char16_t *text, qsizetype at, qsizetype size)
{
#if defined(__SSE2__)
    const __m128i equals = _mm_set1_epi16(u'=');
    const __m128i zero = _mm_setzero_si128();
    for (; at + 8 <= size; at += 8) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + at));
        // Zero where the character is '=' or below.
        const int low = _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_subs_epu16(chunk, equals), zero));
        if (low) {
            at += qCountTrailingZeroBits(quint32(low)) / 2;
            break;
        }
    }
#endif
    while (at < size && !endsAttributeName(text[at]))
        ++at;
    return at;
}

qsizetype skipBlankUnits(const char16_t *text, qsizetype at, qsizetype size)
{
    while (at < size && text[at] <= u' ' && (blankUnits >> text[at]) & 1)
        ++at;
    return at;
}

// The index of the first `quote` from `at` on (`size` when there is none), with where the first
// character lies before it that unescaping changes (-1 for none), as an offset from `at`. Every
// attribute value of a reply passes through here, so eight characters are looked at a time.
qsizetype closingQuote(const char16_t *data, qsizetype at, qsizetype size, char16_t quote, qsizetype &firstSpecial)
{
    firstSpecial = -1;
    qsizetype end = at;
#if defined(__SSE2__)
    // Both quotes and every character that unescaping changes are '\'' or below, and most
    // characters of a value are above it: a chunk without one is passed over with one compare.
    const __m128i top = _mm_set1_epi16(u'\'');
    const __m128i zero = _mm_setzero_si128();
    for (; end + 8 <= size; end += 8) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + end));
        // Two bits for each character that is '\'' or below.
        for (int low = _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_subs_epu16(chunk, top), zero)); low;
             low &= low - 1, low &= low - 1) {
            const qsizetype i = end + qCountTrailingZeroBits(quint32(low)) / 2;
            if (data[i] == quote)
                return i;
            if (firstSpecial < 0 && isSpecialInValue(data[i]))
                firstSpecial = i - at;
        }
    }
#endif
    for (; end < size && data[end] != quote; ++end) {
        if (firstSpecial < 0 && isSpecialInValue(data[end]))
            firstSpecial = end - at;
    }
    return end;
}

bool isAsciiAlnum(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

} // namespace

QString decodeEntity(QStringView name)
{
    if (auto text = predefined(name))
        return *text;
    if (auto text = numericReference(name))
        return *text;
    return u'&' + name.toString() + u';';
}

QString decodeEntities(QStringView text)
{
    if (!text.contains(u'&'))
        return text.toString();
    static const std::pair<const char16_t *, const char16_t *> named[] = {
        {u"&amp;", u"&"}, {u"&quot;", u"\""}, {u"&lt;", u"<"}, {u"&gt;", u">"}, {u"&nbsp;", u"\u00A0"},
    };
    QString out;
    out.reserve(text.size());
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype amp = text.indexOf(u'&', at);
        if (amp < 0) {
            out += text.sliced(at);
            break;
        }
        out += text.sliced(at, amp - at);
        const QStringView rest = text.sliced(amp);
        bool replaced = false;
        for (const auto &[reference, character] : named) {
            if (rest.startsWith(QStringView(reference))) {
                out += QStringView(character);
                at = amp + QStringView(reference).size();
                replaced = true;
                break;
            }
        }
        if (replaced)
            continue;
        if (rest.startsWith(u"&#")) {
            qsizetype end = 2;
            while (end < rest.size() && isAsciiAlnum(rest[end]))
                ++end;
            if (end > 2 && end < rest.size() && rest[end] == u';') {
                if (auto character = numericReference(rest.sliced(1, end - 1))) {
                    out += *character;
                    at = amp + end + 1;
                    continue;
                }
            }
        }
        out += u'&';
        at = amp + 1;
    }
    return out;
}

QString decodeReferences(QStringView text)
{
    if (!text.contains(u'&'))
        return text.toString();
    QString out;
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype amp = text.indexOf(u'&', at);
        const qsizetype semicolon = amp < 0 ? -1 : text.indexOf(u';', amp + 1);
        if (amp < 0 || semicolon < 0) {
            out += text.sliced(at);
            break;
        }
        out += text.sliced(at, amp - at);
        const QStringView name = text.sliced(amp + 1, semicolon - amp - 1);
        if (name.isEmpty() || name.contains(u'&') || name.contains(u' ')) {
            out += u'&';
            at = amp + 1;
            continue;
        }
        out += decodeEntity(name);
        at = semicolon + 1;
    }
    return out;
}

QString markupText(QStringView text)
{
    // Each tag counts as a break between words, so "<h1>404</h1><p>Not found</p>" reads as
    // "404 Not found" rather than running the two together.
    QString visible;
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype open = text.indexOf(u'<', at);
        if (open < 0) {
            visible += text.sliced(at);
            break;
        }
        visible += text.sliced(at, open - at);
        visible += u' ';
        const qsizetype close = text.indexOf(u'>', open + 1);
        if (close < 0)
            break;
        at = close + 1;
    }
    return decodeEntities(visible).simplified();
}

QMap<QString, QString> parseAttributes(QStringView text)
{
    QMap<QString, QString> attributes;
    text = text.trimmed();
    qsizetype at = 0;
    auto skipBlanks = [&] {
        while (at < text.size() && isBlank(text[at]))
            ++at;
    };
    while (at < text.size()) {
        const qsizetype nameStart = at;
        while (at < text.size() && !isBlank(text[at]) && text[at] != u'=')
            ++at;
        const QString name = asciiLower(text.sliced(nameStart, at - nameStart));
        skipBlanks();
        QString value;
        if (at < text.size() && text[at] == u'=') {
            ++at;
            skipBlanks();
            if (at < text.size() && (text[at] == u'"' || text[at] == u'\'')) {
                const QChar quote = text[at++];
                qsizetype end = text.indexOf(quote, at);
                if (end < 0)
                    end = text.size();
                value = decodeEntities(text.sliced(at, end - at));
                at = qMin(end + 1, text.size());
            } else {
                qsizetype end = text.indexOf(u' ', at);
                if (end < 0)
                    end = text.size();
                value = decodeEntities(text.sliced(at, end - at));
                at = end;
            }
        }
        skipBlanks();
        if (!name.isEmpty())
            attributes.insert(name, value);
    }
    return attributes;
}

bool XmlAttributeScanner::next(QStringView &name, QStringView &rawValue, qsizetype &firstSpecial)
{
    const char16_t *const text = m_text.utf16();
    const qsizetype size = m_text.size();
    qsizetype at = m_at;
    for (;;) {
        at = skipBlankUnits(text, at, size);
        if (at >= size)
            break;
        const qsizetype nameStart = at;
        at = attributeNameEnd(text, at, size);
        const qsizetype nameEnd = at;
        at = skipBlankUnits(text, at, size);
        if (at >= size || text[at] != u'=' || nameEnd == nameStart) {
            // Not name="value": drop this word and carry on with the next one.
            if (at == nameStart)
                ++at;
            continue;
        }
        at = skipBlankUnits(text, at + 1, size);
        if (at >= size || (text[at] != u'"' && text[at] != u'\''))
            continue;
        const char16_t quote = text[at++];
        const qsizetype end = closingQuote(text, at, size, quote, firstSpecial);
        if (end >= size) {
            at = size;
            break;
        }
        name = QStringView(text + nameStart, nameEnd - nameStart);
        rawValue = QStringView(text + at, end - at);
        m_at = end + 1;
        return true;
    }
    m_at = at;
    return false;
}

bool xmlAttributeValueIsRaw(QStringView raw)
{
    return std::none_of(raw.begin(), raw.end(), [](QChar c) { return isSpecialInValue(c.unicode()); });
}

std::optional<qsizetype> rewriteXmlAttributeValue(char16_t *text, qsizetype size)
{
    return rewriteXmlAttributeValue(text, size, 0);
}

std::optional<qsizetype> rewriteXmlAttributeValue(char16_t *text, qsizetype size, qsizetype from)
{
    // One pass from left to right: white space is normalised first, as an XML parser does, so a
    // reference to a line feed stays a line feed. Nothing written is longer than what it replaces
    // (a reference gives at most two units for at least four), so the text is rewritten in place.
    // The text up to the first character to change stays where it is.
    qsizetype out = from;
    while (out < size && !isSpecialInValue(text[out]))
        ++out;
    qsizetype at = out;
    for (;;) {
        moveOrdinary(text, at, out, size);
        if (at >= size)
            break;
        const char16_t c = text[at];
        if (c == u'\r' && at + 1 < size && text[at + 1] == u'\n') {
            text[out++] = u' ';
            at += 2;
        } else if (c != u'&') {
            text[out++] = u' ';
            ++at;
        } else {
            qsizetype semicolon = at + 1;
            while (semicolon < size && text[semicolon] != u';')
                ++semicolon;
            if (semicolon >= size)
                return std::nullopt;
            const QStringView name(text + at + 1, semicolon - at - 1);
            at = semicolon + 1;
            if (const char16_t character = predefinedCharacter(name)) {
                text[out++] = character;
                continue;
            }
            // XML allows no "+" and no NUL in a character reference.
            std::optional<QString> character;
            if (!name.contains(u'+') && name != u"#0" && !name.startsWith(u"#X"))
                character = numericReference(name);
            if (!character || *character == QChar(0))
                return std::nullopt;
            for (const QChar unit : std::as_const(*character))
                text[out++] = unit.unicode();
        }
    }
    return out;
}

std::optional<QString> xmlAttributeValue(QStringView raw)
{
    // Most values hold neither references nor line breaks: they are copied as they stand.
    if (xmlAttributeValueIsRaw(raw))
        return raw.toString();
    QString value = raw.toString();
    const std::optional<qsizetype> size =
        rewriteXmlAttributeValue(reinterpret_cast<char16_t *>(value.data()), value.size());
    if (!size)
        return std::nullopt;
    value.truncate(*size);
    return value;
}

Tokenizer::Tokenizer(QStringView text, Dialect dialect) : m_text(text), m_dialect(dialect) {}

Token Tokenizer::error(QString message)
{
    m_failed = true;
    m_errorText = std::move(message);
    Token token;
    token.kind = Token::Kind::Error;
    token.text = m_errorText;
    return token;
}

Token Tokenizer::next()
{
    Token token;
    if (m_failed || m_at >= m_text.size()) {
        if (!m_failed && m_dialect == Dialect::Xml && !m_open.isEmpty())
            return error(QStringLiteral("the text ends inside <%1>").arg(m_open.last()));
        return token;
    }
    const QStringView rest = m_text.sliced(m_at);
    if (m_inScript) {
        // A script's body is not markup: jump to its closing tag, or to the end.
        m_inScript = false;
        qsizetype end = -1;
        for (qsizetype i = rest.indexOf(u"</"); i >= 0; i = rest.indexOf(u"</", i + 2)) {
            if (rest.sliced(i + 2).startsWith(u"script", Qt::CaseInsensitive)) {
                end = i;
                break;
            }
        }
        m_at = end < 0 ? m_text.size() : m_at + end;
        return next();
    }
    if (rest.startsWith(u"<!--")) {
        const qsizetype end = rest.indexOf(u"-->", 4);
        if (end < 0) {
            if (m_dialect == Dialect::Xml)
                return error(QStringLiteral("a comment is not closed"));
            m_at = m_text.size();
            return token;
        }
        token.kind = Token::Kind::Comment;
        token.text = rest.sliced(4, end - 4);
        m_at += end + 3;
        return token;
    }
    if (m_dialect == Dialect::Xml && rest.startsWith(u"<![CDATA[")) {
        const qsizetype end = rest.indexOf(u"]]>", 9);
        if (end < 0)
            return error(QStringLiteral("a CDATA section is not closed"));
        token.kind = Token::Kind::CData;
        token.text = rest.sliced(9, end - 9);
        m_at += end + 3;
        return token;
    }
    if (m_dialect == Dialect::Xml && (rest.startsWith(u"<?") || rest.startsWith(u"<!"))) {
        qsizetype end = -1;
        if (rest.startsWith(u"<?")) {
            end = rest.indexOf(u"?>", 2);
            if (end >= 0)
                end += 1;
        } else {
            int brackets = 0;
            for (qsizetype i = 2; i < rest.size(); ++i) {
                if (rest[i] == u'[')
                    ++brackets;
                else if (rest[i] == u']')
                    --brackets;
                else if (rest[i] == u'>' && brackets <= 0) {
                    end = i;
                    break;
                }
            }
        }
        if (end < 0)
            return error(QStringLiteral("a declaration is not closed"));
        token.kind = Token::Kind::Declaration;
        token.text = rest.first(end + 1);
        m_at += end + 1;
        return token;
    }
    if (rest.startsWith(u'<'))
        return tag();
    const qsizetype open = rest.indexOf(u'<');
    token.kind = Token::Kind::Text;
    token.text = open < 0 ? rest : rest.first(open);
    m_at += token.text.size();
    return token;
}

Token Tokenizer::tag()
{
    Token token;
    const QStringView rest = m_text.sliced(m_at);
    qsizetype end = -1;
    if (m_dialect == Dialect::Html) {
        end = rest.indexOf(u'>', 1);
    } else {
        QChar quote;
        for (qsizetype i = 1; i < rest.size(); ++i) {
            const QChar c = rest[i];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == u'"' || c == u'\'') {
                quote = c;
            } else if (c == u'>') {
                end = i;
                break;
            }
        }
        if (end < 0)
            return error(QStringLiteral("a tag is not closed"));
    }
    QStringView inner = end < 0 ? rest.sliced(1) : rest.sliced(1, end - 1);
    m_at = end < 0 ? m_text.size() : m_at + end + 1;

    const bool closing = inner.startsWith(u'/');
    const bool selfClosing = !closing && inner.endsWith(u'/');
    if (m_dialect == Dialect::Html) {
        while (inner.startsWith(u'/'))
            inner = inner.sliced(1);
        while (inner.endsWith(u'/'))
            inner.chop(1);
    } else {
        if (closing)
            inner = inner.sliced(1);
        if (selfClosing)
            inner.chop(1);
    }
    qsizetype nameEnd = 0;
    while (nameEnd < inner.size() && !(m_dialect == Dialect::Html ? inner[nameEnd].isSpace() : isBlank(inner[nameEnd])))
        ++nameEnd;
    const QStringView name = inner.first(nameEnd);
    token.name = m_dialect == Dialect::Html ? asciiLower(name) : name.toString();
    token.text = inner.sliced(nameEnd);
    token.selfClosing = selfClosing;
    token.kind = closing ? Token::Kind::CloseTag : Token::Kind::OpenTag;

    if (m_dialect == Dialect::Html) {
        if (!closing && !selfClosing && token.name == u"script")
            m_inScript = true;
        return token;
    }
    if (token.name.isEmpty())
        return error(QStringLiteral("a tag has no name"));
    if (closing) {
        if (!xmltext::isXmlSpace(token.text))
            return error(QStringLiteral("the end tag </%1> is malformed").arg(token.name));
        if (m_open.isEmpty())
            return error(QStringLiteral("the end tag </%1> closes nothing").arg(token.name));
        if (m_open.last() != token.name)
            return error(QStringLiteral("the end tag </%1> does not match <%2>").arg(token.name, m_open.last()));
        m_open.removeLast();
    } else {
        // A document that deep is either broken or hostile; a reader's own stack stays bounded.
        if (m_open.size() >= nestingLimit) {
            m_tooDeep = true;
            return error(QStringLiteral("elements nested more than %1 deep").arg(nestingLimit));
        }
        if (!selfClosing)
            m_open.append(token.name);
    }
    return token;
}

} // namespace bluos::markup
