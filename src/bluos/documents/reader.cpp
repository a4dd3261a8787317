/*
 * Turns an XML reply into a record by following a table of fields, in one forward pass over the
 * parser's tokens. readInto prepares the text and hands it to a Reader, whose read finds the root
 * element; readRecord then takes that element's attributes, text and children, calling itself for
 * nested records. Values reach the record through the function pointers in the table, so nothing
 * here knows the record's real type. A step that goes wrong returns false, and the first message
 * recorded is the result.
 */
#include "bluos/documents/reader.h"

#include "bluos/documents/xmltext.h"

#include <QXmlStreamReader>

namespace bluos::documents {

namespace {

using xmltext::quotedValue;

// readRecord marks the fields it has met in a quint64, one bit per table index, so index 63 is the
// last that fits; a longer table needs a wider mask.
constexpr qsizetype maxFields = 64;

bool isAttributeKey(std::string_view key)
{
    return !key.empty() && key.front() == '@';
}

bool isTextKey(std::string_view key)
{
    return key == "$text";
}

QLatin1StringView latin1(std::string_view text)
{
    return QLatin1StringView(text.data(), qsizetype(text.size()));
}

// The text that sits before the root element, when a reply has some; the XML reader reports
// it only as a syntax error, but it deserves the type error a record gives for a plain value.
std::optional<QString> textBeforeRoot(QStringView text)
{
    // Each round skips white space and one piece of the prolog, then looks again. For a
    // declaration followed by the word Busy, the first round steps over the declaration and the
    // second returns "Busy".
    qsizetype at = 0;
    const qsizetype size = text.size();
    while (true) {
        while (at < size && xmltext::isXmlSpace(text.sliced(at, 1)))
            ++at;
        if (at >= size)
            return std::nullopt;
        const QStringView rest = text.sliced(at);
        if (rest.startsWith(u"<?")) {
            const qsizetype end = rest.indexOf(u"?>");
            if (end < 0)
                return std::nullopt;
            at += end + 2;
        } else if (rest.startsWith(u"<!--")) {
            // The search starts after the four opening characters so that their own dashes cannot
            // count as part of the closing mark.
            const qsizetype end = rest.indexOf(u"-->", 4);
            if (end < 0)
                return std::nullopt;
            at += end + 3;
        } else if (rest.startsWith(u"<!")) {
            // A document type may hold declarations in square brackets, each with a ">" of its
            // own, so only a ">" outside the brackets ends it.
            int brackets = 0;
            qsizetype i = 2;
            for (; i < rest.size(); ++i) {
                if (rest[i] == u'[')
                    ++brackets;
                else if (rest[i] == u']')
                    --brackets;
                else if (rest[i] == u'>' && brackets <= 0)
                    break;
            }
            if (i >= rest.size())
                return std::nullopt;
            at += i + 1;
        } else if (rest.startsWith(u"<")) {
            return std::nullopt;
        } else {
            const qsizetype end = rest.indexOf(u'<');
            return (end < 0 ? rest : rest.first(end)).toString();
        }
    }
}

// Serves one document, as the parser moves only forward. The bool methods return false after
// recording an error in m_error, so a caller only has to pass the false on.
class Reader {
public:
    // Keeps a reference to prepared.text, which therefore has to outlive the reader;
    // textBeforeRoot scans it again from the start.
    Reader(const xmltext::PreparedText &prepared)
        : m_text(prepared.text), m_xml(prepared.text), m_version11(prepared.version11)
    {
        // With namespace processing off, a prefix that was never declared is no error, and xmlns
        // declarations arrive as ordinary attributes, which readRecord skips.
        m_xml.setNamespaceProcessing(false);
    }

    // Passes over the prolog until the root element starts. The root's name is not compared with
    // spec.name, which serves only error messages.
    std::optional<DocumentError> read(const RecordSpec &spec, void *object)
    {
        while (true) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::StartElement:
                // Whatever follows the root's end tag is never looked at.
                if (readRecord(spec, object, 1))
                    return std::nullopt;
                return m_error;
            case QXmlStreamReader::Invalid:
                if (auto text = textBeforeRoot(m_text))
                    typeError(*text, spec);
                else
                    xmlError();
                return m_error;
            case QXmlStreamReader::EndDocument:
                // QXmlStreamReader reports a reply without an element as an error first;
                // this only keeps the loop finite.
                fail(QStringLiteral("no element in the reply"));
                return m_error;
            default:
                // Declaration, document type, comments, processing instructions, white space.
                break;
            }
        }
    }

private:
    bool fail(QString message)
    {
        if (!m_error)
            m_error = DocumentError{std::move(message)};
        return false;
    }

    bool xmlError() { return fail(xmltext::readerError(m_xml)); }

    bool typeError(QStringView value, const QString &expected)
    {
        return fail(QStringLiteral("invalid type: %1, expected %2").arg(quotedValue(value), expected));
    }

    bool typeError(QStringView value, const RecordSpec &spec)
    {
        return typeError(value, QStringLiteral("struct ") + latin1(spec.name));
    }

    bool duplicate(const FieldSpec &field)
    {
        return fail(QStringLiteral("duplicate field `%1`").arg(latin1(field.key)));
    }

    static int findAttribute(const RecordSpec &spec, QStringView name)
    {
        for (size_t i = 0; i < spec.fields.size(); ++i) {
            const std::string_view key = spec.fields[i].key;
            // The "@" accounts for the one extra character: "@etag" has five, the name "etag"
            // four. isAttributeKey is still needed, as "$text" is just as long as "@text".
            if (qsizetype(key.size()) == name.size() + 1 && isAttributeKey(key) && latin1(key.substr(1)) == name)
                return int(i);
        }
        return -1;
    }

    // Elements mostly come in declaration order, so the search starts after the last match.
    static int findElement(const RecordSpec &spec, QStringView name, int &hint)
    {
        const FieldSpec *fields = spec.fields.data();
        const int count = int(spec.fields.size());
        const qsizetype size = name.size();
        // Tries each field at most once, from hint to the end and round again. After a match at
        // index 2 hint is 3, so the next element in table order is found at once. Keys with "@" or
        // "$" cannot match, since neither character may stand in an element name.
        for (int n = 0, i = hint; n < count; ++n, i = (i + 1 == count ? 0 : i + 1)) {
            const std::string_view &key = fields[i].key;
            if (qsizetype(key.size()) == size && QLatin1StringView(key.data(), size) == name) {
                hint = i + 1 == count ? 0 : i + 1;
                return i;
            }
        }
        return -1;
    }

    // Converts one scalar's text and stores it; a lenient number that does not parse is
    // simply left out.
    bool store(const FieldSpec &field, void *object, QString &raw)
    {
        Value value;
        switch (field.kind) {
        case ValueKind::Text:
            value.text = std::move(raw);
            break;
        case ValueKind::U8:
        case ValueKind::U32: {
            const bool small = field.kind == ValueKind::U8;
            const auto number = xmltext::parseUnsigned(xmltext::trimXmlSpace(raw), small ? 0xFF : 0xFFFFFFFFu);
            if (!number)
                return typeError(raw, small ? QStringLiteral("u8") : QStringLiteral("u32"));
            value.integer = qint64(*number);
            break;
        }
        case ValueKind::Bool: {
            const QStringView word = xmltext::trimXmlSpace(raw);
            if (word == u"true" || word == u"1")
                value.flag = true;
            else if (word == u"false" || word == u"0")
                value.flag = false;
            else
                return typeError(raw, QStringLiteral("a boolean"));
            break;
        }
        case ValueKind::LenientU8:
        case ValueKind::LenientU16:
        case ValueKind::LenientU32: {
            const quint64 max = field.kind == ValueKind::LenientU8 ? 0xFF
                : field.kind == ValueKind::LenientU16              ? 0xFFFF
                                                                   : 0xFFFFFFFFu;
            // trimmed() drops whatever Qt counts as a space, U+00A0 included, which is wider than
            // XML's own white space.
            const auto number = xmltext::parseUnsigned(QStringView(raw).trimmed(), max);
            // Returning before field.store leaves the member as it was. The caller has set the
            // seen bit already, so a second element of that name is still a duplicate.
            if (!number)
                return true;
            value.integer = qint64(*number);
            break;
        }
        case ValueKind::LenientI32: {
            const auto number = xmltext::parseSigned(QStringView(raw).trimmed(), -2147483648LL, 2147483647LL);
            if (!number)
                return true;
            value.integer = *number;
            break;
        }
        case ValueKind::LenientF32: {
            const auto number = xmltext::parseFloat(QStringView(raw).trimmed());
            if (!number)
                return true;
            value.real = *number;
            break;
        }
        case ValueKind::LenientF64: {
            const auto number = xmltext::parseDouble(QStringView(raw).trimmed());
            if (!number)
                return true;
            value.real = *number;
            break;
        }
        case ValueKind::Record:
        case ValueKind::List:
            // A plain value stands where a record belongs. These kinds have a null store pointer,
            // so they must leave before the call below.
            return typeError(raw, *field.record);
        }
        field.store(object, value);
        return true;
    }

    // The text content of an element that holds a plain value.
    bool readElementText(QString &out)
    {
        // Comments and CDATA sections split text into several tokens, so the pieces are joined:
        // 12, a comment and 34 give "1234". An element with no content leaves out empty, which a
        // Text field stores as an empty text, not an absent one.
        while (true) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::Characters:
                if (out.isEmpty())
                    out = m_xml.text().toString();
                else
                    out += m_xml.text();
                break;
            case QXmlStreamReader::EndElement:
                if (m_version11)
                    xmltext::normaliseText11(out);
                return true;
            case QXmlStreamReader::StartElement:
                return fail(
                    QStringLiteral("cannot deserialize primitive type from mixed content, found unexpected tag <%1>")
                        .arg(m_xml.qualifiedName()));
            case QXmlStreamReader::Invalid:
                return xmlError();
            case QXmlStreamReader::EndDocument:
                return fail(QStringLiteral("the reply ends inside an element"));
            default:
                break;
            }
        }
    }

    // Expects the parser on the element's start tag and leaves it on the matching end tag when it
    // returns true, which is what lets it call itself for children. After a false the object may
    // be half filled; readDocument drops it then.
    bool readRecord(const RecordSpec &spec, void *object, int depth)
    {
        // The root is depth 1, so 128 open records pass and the 129th fails. Skipped elements do
        // not count, as they open no record.
        if (depth > recursionLimit)
            return fail(QStringLiteral("XML is too deeply nested, recursion limit of %1 exceeded").arg(recursionLimit));
        Q_ASSERT(spec.fields.size() <= size_t(maxFields));
        quint64 seen = 0;

        const QXmlStreamAttributes attributes = m_xml.attributes();
        for (const QXmlStreamAttribute &attribute : attributes) {
            const QStringView qualified = attribute.qualifiedName();
            if (qualified == u"xmlns" || qualified.startsWith(u"xmlns:"))
                continue;
            const int index = findAttribute(spec, xmltext::localName(qualified));
            if (index < 0)
                continue;
            const FieldSpec &field = spec.fields[index];
            if (seen & (quint64(1) << index))
                return duplicate(field);
            seen |= quint64(1) << index;
            QString value = attribute.value().toString();
            if (m_version11)
                xmltext::normaliseAttribute11(value);
            if (field.kind == ValueKind::List) {
                // A list written as an attribute splits into pieces, none of which can be a record.
                const auto pieces = QStringView(value).split(u' ', Qt::SkipEmptyParts);
                if (!pieces.isEmpty())
                    return typeError(pieces.front(), *field.record);
                continue;
            }
            if (!store(field, object, value))
                return false;
        }

        int textField = -1;
        for (size_t i = 0; i < spec.fields.size(); ++i) {
            if (isTextKey(spec.fields[i].key))
                textField = int(i);
        }
        // The list field whose items may still follow, or -1. Items of a list must be neighbours:
        // slave, slave, master, slave ends with a duplicate field error on the last, because
        // master closed the list.
        int openList = -1;
        int hint = 0;
        bool pendingText = false;
        QString text;

        // A run of text other than white space is the record's "$text" and ends an open list.
        auto flushText = [&]() {
            // White space alone is dropped and does not count as a value, so a required "$text"
            // then stays missing.
            if (!pendingText) {
                text.clear();
                return true;
            }
            pendingText = false;
            openList = -1;
            if (textField < 0)
                return true;
            const FieldSpec &field = spec.fields[textField];
            if (seen & (quint64(1) << textField))
                return duplicate(field);
            seen |= quint64(1) << textField;
            if (m_version11)
                xmltext::normaliseText11(text);
            const bool stored = store(field, object, text);
            text.clear();
            return stored;
        };

        while (true) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::Characters:
                if (!m_xml.isWhitespace() && !xmltext::isXmlSpace(m_xml.text()))
                    pendingText = true;
                // White space is added too, because text may follow it in a later token and then
                // the whole run is the value.
                if (textField >= 0)
                    text += m_xml.text();
                break;
            case QXmlStreamReader::StartElement: {
                if (!flushText())
                    return false;
                const QStringView name = m_xml.name();
                if (openList >= 0) {
                    // One more element of the list being read.
                    const FieldSpec &field = spec.fields[openList];
                    // A further item is taken without the duplicate test, as the list's bit was
                    // set by the first one.
                    if (qsizetype(field.key.size()) == name.size() && latin1(field.key) == name) {
                        if (!readRecord(*field.record, field.child(object), depth + 1))
                            return false;
                        break;
                    }
                    // Any other element closes the list, an unknown one included, so this comes
                    // before the lookup.
                    openList = -1;
                }
                const int index = findElement(spec, name, hint);
                if (index < 0) {
                    m_xml.skipCurrentElement();
                    if (m_xml.hasError())
                        return xmlError();
                    break;
                }
                const FieldSpec &field = spec.fields[index];
                if (seen & (quint64(1) << index))
                    return duplicate(field);
                seen |= quint64(1) << index;
                if (field.kind == ValueKind::Record || field.kind == ValueKind::List) {
                    // child creates the nested object before anything is read into it, so an empty
                    // element still gives a present record or a list item. Its address holds
                    // during the call, since the list grows again only after it returns.
                    if (!readRecord(*field.record, field.child(object), depth + 1))
                        return false;
                    if (field.kind == ValueKind::List)
                        openList = index;
                } else {
                    QString value;
                    if (!readElementText(value) || !store(field, object, value))
                        return false;
                }
                break;
            }
            case QXmlStreamReader::EndElement:
                // Text at the very end must be stored first, or its required field would be
                // reported missing below.
                if (!flushText())
                    return false;
                for (size_t i = 0; i < spec.fields.size(); ++i) {
                    const FieldSpec &field = spec.fields[i];
                    if (field.presence == Presence::Required && !(seen & (quint64(1) << i)))
                        return fail(QStringLiteral("missing field `%1`").arg(latin1(field.key)));
                }
                return true;
            case QXmlStreamReader::Invalid:
                return xmlError();
            case QXmlStreamReader::EndDocument:
                return fail(QStringLiteral("the reply ends inside an element"));
            default:
                // Comments and processing instructions.
                break;
            }
        }
    }

    const QString &m_text;
    QXmlStreamReader m_xml;
    bool m_version11;
    std::optional<DocumentError> m_error;
};

} // namespace

std::optional<DocumentError> readInto(const RecordSpec &spec, void *object, const QByteArray &bytes)
{
    const xmltext::PreparedText prepared = xmltext::prepare(bytes);
    Reader reader(prepared);
    return reader.read(spec, object);
}

} // namespace bluos::documents
