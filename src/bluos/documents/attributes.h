// What the hand-written readers of player replies share: a tolerant QXmlStreamReader set-up,
// the attribute map of one element, and the flag and number conventions of their attributes.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringView>
#include <QXmlStreamReader>

#include <memory>
#include <optional>

namespace bluos::documents {

// An element's attributes by name, as written (a prefix stays), values with their references
// expanded; "xmlns…" and "xsi:…" names are left out.
using AttributeMap = QMap<QString, QString>;

AttributeMap elementAttributes(const QXmlStreamReader &reader);
std::optional<QString> takeAttribute(AttributeMap &attributes, QStringView name);

// True for exactly "1" or "true".
bool isFlag(const std::optional<QString> &value);
// Unsigned decimal (optional "+", digits only, within `max`); absent otherwise.
std::optional<quint64> attributeNumber(const std::optional<QString> &value, quint64 max);

// QXmlStreamReader over a reply, with namespace processing off, and with entity references
// it does not know, or an "&" that opens none, kept as written instead of failing the reply.
class EventReader {
public:
    explicit EventReader(const QByteArray &bytes);
    ~EventReader();
    EventReader(const EventReader &) = delete;
    EventReader &operator=(const EventReader &) = delete;

    QXmlStreamReader::TokenType next();
    QXmlStreamReader &xml() { return m_xml; }

    // The element's name after its first ":".
    QStringView localName() const;
    // After an EndElement: the element was written in the self-closing form "<name/>".
    bool closedEmptyElement() const { return m_closedEmpty; }
    // After Invalid: the reply ended before any element (an empty reply), which the readers
    // treat as the plain end of the text.
    bool endedBeforeAnyElement() const;
    QString errorText() const;

private:
    class Resolver;
    QString m_text;
    QXmlStreamReader m_xml;
    std::unique_ptr<Resolver> m_resolver;
    qint64 m_startOffset = -1;
    bool m_lastWasStart = false;
    bool m_closedEmpty = false;
    bool m_sawElement = false;
};

} // namespace bluos::documents
