// What the hand-written readers of player replies share: a tolerant QXmlStreamReader set-up,
// the attribute map of one element, and the flag and number conventions of their attributes.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringView>
#include <QXmlStreamReader>

#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>

namespace bluos::documents {

// An element's attributes by name, as written (a prefix stays), values with their references
// expanded; "xmlns…" and "xsi:…" names are left out.
using AttributeMap = QMap<QString, QString>;

AttributeMap elementAttributes(const QXmlStreamReader &reader);
std::optional<QString> takeAttribute(AttributeMap &attributes, QStringView name);

// Takes each named attribute into the record's text member beside it; a member stays absent
// when its attribute is not written.
template <typename Record>
void takeTexts(AttributeMap &attributes, Record &record,
               std::initializer_list<std::pair<QStringView, std::optional<QString> Record::*>> texts)
{
    for (const auto &[name, member] : texts)
        record.*member = takeAttribute(attributes, name);
}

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

    // The loop every hand-written reader runs: hands each event to `handle`, a callable taking
    // the TokenType, until the reply ends or `handle` returns false (it has what it wants, or
    // has found the reply wrong). A reply that ends before any element ends like one without
    // elements. Gives the XML error text when the reply breaks first.
    template <typename Handle>
    std::optional<QString> readEvents(Handle &&handle)
    {
        while (true) {
            const auto token = next();
            if (token == QXmlStreamReader::EndDocument
                || (token == QXmlStreamReader::Invalid && endedBeforeAnyElement()))
                return std::nullopt;
            if (token == QXmlStreamReader::Invalid)
                return errorText();
            if (!handle(token))
                return std::nullopt;
        }
    }

    // As readEvents, for a document whose first element must be `root`: another one ends the
    // reading with "root is <name>", and a reply without elements gives "no <root> in the reply".
    template <typename Handle>
    std::optional<QString> readEvents(QStringView root, Handle &&handle)
    {
        bool rootSeen = false;
        std::optional<QString> wrongRoot;
        auto checked = [&](QXmlStreamReader::TokenType token) {
            if (token == QXmlStreamReader::StartElement && !rootSeen) {
                rootSeen = true;
                if (localName() != root) {
                    wrongRoot = QStringLiteral("root is <%1>").arg(localName());
                    return false;
                }
            }
            return handle(token);
        };
        if (auto broken = readEvents(checked))
            return broken;
        if (wrongRoot)
            return wrongRoot;
        if (!rootSeen)
            return QStringLiteral("no <%1> in the reply").arg(root);
        return std::nullopt;
    }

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
