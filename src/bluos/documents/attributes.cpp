#include "bluos/documents/attributes.h"

#include "bluos/documents/xmltext.h"

namespace bluos::documents {

class EventReader::Resolver : public QXmlStreamEntityResolver {
public:
    // The replacement text is parsed again, so the reference comes back escaped.
    QString resolveUndeclaredEntity(const QString &name) override
    {
        return QStringLiteral("&amp;") + name + u';';
    }
};

EventReader::EventReader(const QByteArray &bytes)
    : m_text(xmltext::prepare(bytes).text), m_xml(m_text), m_resolver(std::make_unique<Resolver>())
{
    m_xml.setNamespaceProcessing(false);
    m_xml.setEntityResolver(m_resolver.get());
}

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
    QString value = std::move(found.value());
    attributes.erase(found);
    return value;
}

bool isFlag(const std::optional<QString> &value)
{
    return value && (*value == u"1" || *value == u"true");
}

std::optional<quint64> attributeNumber(const std::optional<QString> &value, quint64 max)
{
    if (!value)
        return std::nullopt;
    return xmltext::parseUnsigned(*value, max);
}

} // namespace bluos::documents
