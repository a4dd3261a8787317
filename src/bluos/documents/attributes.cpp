/*
 * Reads XML replies as a stream of events and gives typed access to element attributes. The bytes
 * are prepared, stray ampersands are escaped, and QXmlStreamReader then parses the resulting text.
 * Each call of next also records whether an element has been seen and whether the latest end
 * belongs to a self-closed tag, so events must be pulled through it for those answers to hold.
 * elementAttributes copies a start tag's attributes into a map, and takeAttribute removes each one
 * it returns, leaving those not yet taken.
 */
#include "bluos/documents/attributes.h"

#include "bluos/documents/xmltext.h"

namespace bluos::documents {

// Keeps entities that XML doesn't know as visible text: "&nbsp;" is replaced by "&amp;nbsp;",
// which reads as the literal "&nbsp;". Without a resolver the reader would stop with an error.
class EventReader::Resolver : public QXmlStreamEntityResolver {
public:
    // The replacement text is parsed again, so the reference comes back escaped.
    QString resolveUndeclaredEntity(const QString &name) override { return QStringLiteral("&amp;") + name + u';'; }
};

namespace {

bool isNameStart(QChar c)
{
    return c.isLetter() || c == u'_' || c == u':';
}

bool isNameChar(QChar c)
{
    return isNameStart(c) || c.isDigit() || c == u'.' || c == u'-' || c.unicode() == 0xB7;
}

bool isXmlCharacter(quint32 c)
{
    // Leaves out the surrogates, U+FFFE, U+FFFF and control characters other than tab, line feed
    // and carriage return, so "&#0;" counts as a stray ampersand.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

// Whether the "&" at `at` opens a reference QXmlStreamReader can take: a name (an unknown one
// goes to the resolver) or a character reference to a character XML allows.
bool opensReference(QStringView text, qsizetype at)
{
    qsizetype i = at + 1;
    if (i < text.size() && text[i] == u'#') {
        ++i;
        const bool hex = i < text.size() && text[i] == u'x';
        if (hex)
            ++i;
        const qsizetype digits = i;
        quint64 value = 0;
        for (; i < text.size() && i - digits < 9; ++i) {
            const QChar c = text[i];
            // isDigit also accepts digits of other scripts, hence the ASCII test. In "&#x41;" the
            // digits add up to 4 * 16 + 1 = 65, the letter A.
            const int digit = c.isDigit() && c.unicode() < 128 ? c.unicode() - u'0'
                : hex && c >= u'a' && c <= u'f'                ? c.unicode() - u'a' + 10
                : hex && c >= u'A' && c <= u'F'                ? c.unicode() - u'A' + 10
                                                               : -1;
            if (digit < 0)
                break;
            value = value * (hex ? 16 : 10) + quint64(digit);
        }
        return i > digits && i < text.size() && text[i] == u';' && isXmlCharacter(quint32(value));
    }
    if (i >= text.size() || !isNameStart(text[i]))
        return false;
    while (i < text.size() && isNameChar(text[i]))
        ++i;
    // The semicolon decides: the ampersand in "AT&T" followed by a space is stray, while "&T;" is
    // left for the resolver.
    return i < text.size() && text[i] == u';';
}

// The hand-read replies take an "&" that opens no reference as written, where a strict XML
// reader would give up on the whole reply: such an "&" is escaped before reading. CDATA,
// comments and processing instructions hold their "&" literally and are left alone.
QString escapeStrayAmpersands(QString text)
{
    if (!text.contains(u'&'))
        return text;
    QString out;
    qsizetype copied = 0;
    qsizetype at = 0;
    // Moves past the end mark of a section, or to the end of the text if the section is never
    // closed.
    auto skipTo = [&](QStringView end, qsizetype from) {
        const qsizetype found = text.indexOf(end, from);
        at = found < 0 ? text.size() : found + end.size();
    };
    while (at < text.size()) {
        const QChar c = text.at(at);
        if (c == u'<') {
            const QStringView rest = QStringView(text).sliced(at);
            if (rest.startsWith(u"<![CDATA["))
                skipTo(u"]]>", at + 9);
            else if (rest.startsWith(u"<!--"))
                skipTo(u"-->", at + 4);
            else if (rest.startsWith(u"<?"))
                skipTo(u"?>", at + 2);
            else
                ++at;
            continue;
        }
        if (c == u'&' && !opensReference(text, at)) {
            // Copies up to and including the ampersand, then completes it: "a&b" yields "a&",
            // "amp;" and finally the rest "b", giving "a&amp;b".
            out += QStringView(text).sliced(copied, at + 1 - copied);
            out += u"amp;";
            copied = at + 1;
        }
        ++at;
    }
    // Any escape sets copied to at least 1, so zero means nothing was changed.
    if (copied == 0)
        return text;
    out += QStringView(text).sliced(copied);
    return out;
}

} // namespace

EventReader::EventReader(const QByteArray &bytes)
    : m_text(escapeStrayAmpersands(xmltext::prepare(bytes).text)), m_xml(m_text),
      m_resolver(std::make_unique<Resolver>())
{
    // With namespace processing off, undeclared prefixes are no error, and xmlns declarations show
    // up as plain attributes, which elementAttributes drops.
    m_xml.setNamespaceProcessing(false);
    // The reader doesn't own the resolver, so m_resolver must stay alive as long as reading goes
    // on.
    m_xml.setEntityResolver(m_resolver.get());
}

// Defined here because the unique_ptr needs the complete Resolver type to delete it.
EventReader::~EventReader() = default;

QXmlStreamReader::TokenType EventReader::next()
{
    const auto token = m_xml.readNext();
    if (token == QXmlStreamReader::StartElement) {
        m_sawElement = true;
        m_lastWasStart = true;
        m_startOffset = m_xml.characterOffset();
        m_closedEmpty = false;
    } else if (token == QXmlStreamReader::EndElement) {
        // "<a/>" reads as a start and an end at the same place; "<a></a>" moves on in between.
        m_closedEmpty = m_lastWasStart && m_xml.characterOffset() == m_startOffset;
        m_lastWasStart = false;
    } else {
        m_lastWasStart = false;
        m_closedEmpty = false;
    }
    return token;
}

QStringView EventReader::localName() const
{
    return xmltext::localName(m_xml.qualifiedName());
}

bool EventReader::endedBeforeAnyElement() const
{
    // Tells a reply with no element at all from one that breaks off inside an element.
    return !m_sawElement && m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError;
}

QString EventReader::errorText() const
{
    return xmltext::readerError(m_xml);
}

AttributeMap elementAttributes(const QXmlStreamReader &reader)
{
    AttributeMap map;
    for (const QXmlStreamAttribute &attribute : reader.attributes()) {
        const QStringView name = attribute.qualifiedName();
        if (name.startsWith(u"xmlns") || name.startsWith(u"xsi:"))
            continue;
        map.insert(name.toString(), attribute.value().toString());
    }
    return map;
}

std::optional<QString> takeAttribute(AttributeMap &attributes, QStringView name)
{
    const auto found = attributes.find(name.toString());
    if (found == attributes.end())
        return std::nullopt;
    // The value is moved out first, since erasing invalidates the iterator.
    QString value = std::move(found.value());
    attributes.erase(found);
    return value;
}

bool isFlag(const std::optional<QString> &value)
{
    // An absent attribute counts as false, and so does any other spelling, such as "TRUE" or
    // "yes".
    return value && (*value == u"1" || *value == u"true");
}

std::optional<quint64> attributeNumber(const std::optional<QString> &value, quint64 max)
{
    if (!value)
        return std::nullopt;
    return xmltext::parseUnsigned(*value, max);
}

} // namespace bluos::documents
