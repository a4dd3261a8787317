#include "bluos/documents/markup.h"

#include "bluos/documents/xmltext.h"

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

std::optional<QString> predefined(QStringView name)
{
    if (name == u"lt")
        return QStringLiteral("<");
    if (name == u"gt")
        return QStringLiteral(">");
    if (name == u"amp")
        return QStringLiteral("&");
    if (name == u"quot")
        return QStringLiteral("\"");
    if (name == u"apos")
        return QStringLiteral("'");
    return std::nullopt;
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

std::optional<QString> xmlUnescape(QStringView text)
{
    if (!text.contains(u'&'))
        return text.toString();
    QString out;
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype amp = text.indexOf(u'&', at);
        if (amp < 0) {
            out += text.sliced(at);
            break;
        }
        out += text.sliced(at, amp - at);
        const qsizetype semicolon = text.indexOf(u';', amp + 1);
        if (semicolon < 0)
            return std::nullopt;
        const QStringView name = text.sliced(amp + 1, semicolon - amp - 1);
        std::optional<QString> character = predefined(name);
        // XML allows no "+" and no NUL in a character reference.
        if (!character && !name.contains(u'+') && name != u"#0" && !name.startsWith(u"#X"))
            character = numericReference(name);
        if (!character || *character == QChar(0))
            return std::nullopt;
        out += *character;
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

bool XmlAttributeScanner::next(QStringView &name, QStringView &rawValue)
{
    const QStringView text = m_text;
    qsizetype &at = m_at;
    auto skipBlanks = [&] {
        while (at < text.size() && isBlank(text[at]))
            ++at;
    };
    skipBlanks();
    while (at < text.size()) {
        const qsizetype nameStart = at;
        while (at < text.size() && !isBlank(text[at]) && text[at] != u'=' && text[at] != u'"' && text[at] != u'\'')
            ++at;
        name = text.sliced(nameStart, at - nameStart);
        skipBlanks();
        if (at >= text.size() || text[at] != u'=' || name.isEmpty()) {
            // Not name="value": drop this word and carry on with the next one.
            if (at == nameStart)
                ++at;
            skipBlanks();
            continue;
        }
        ++at;
        skipBlanks();
        if (at >= text.size() || (text[at] != u'"' && text[at] != u'\''))
            continue;
        const QChar quote = text[at++];
        const qsizetype end = text.indexOf(quote, at);
        if (end < 0) {
            at = text.size();
            return false;
        }
        rawValue = text.sliced(at, end - at);
        at = end + 1;
        skipBlanks();
        return true;
    }
    return false;
}

std::optional<QString> xmlAttributeValue(QStringView raw)
{
    // Most values hold neither references nor line breaks: they are copied as they stand.
    bool reference = false;
    bool breaks = false;
    for (const QChar c : raw) {
        if (c.unicode() > u'&')
            continue;
        reference = reference || c == u'&';
        breaks = breaks || c == u'\t' || c == u'\n' || c == u'\r';
    }
    if (!breaks)
        return reference ? xmlUnescape(raw) : std::optional<QString>(raw.toString());
    QString value = raw.toString();
    value.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (QChar &c : value) {
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    }
    return xmlUnescape(value);
}

QList<QPair<QString, QString>> xmlAttributes(QStringView text)
{
    QList<QPair<QString, QString>> attributes;
    XmlAttributeScanner scanner(text);
    QStringView name;
    QStringView raw;
    while (scanner.next(name, raw)) {
        if (auto value = xmlAttributeValue(raw))
            attributes.append({name.toString(), std::move(*value)});
    }
    return attributes;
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
