#include "bluos/documents/screen_reader.h"

#include "bluos/documents/attributes.h"
#include "bluos/documents/markup.h"
#include "bluos/documents/xmltext.h"

#include <QVarLengthArray>

namespace bluos {

namespace {

using markup::Token;
using markup::Tokenizer;

// An element's attributes in name order. Namespace declarations and schema hints are no
// attributes of the record; a value that does not unescape is dropped by the tokenizer's
// attribute reader. Of two attributes of one name the first counts.
ScreenAttributes collect(QStringView tagText)
{
    ScreenAttributes attributes;
    if (xmltext::isXmlSpace(tagText))
        return attributes;
    for (auto &[name, value] : markup::xmlAttributes(tagText)) {
        if (name.startsWith(u"xmlns") || name.startsWith(u"xsi:"))
            continue;
        attributes.emplace(std::move(name), std::move(value));
    }
    return attributes;
}

// Takes an attribute out, so that what is left over is what the record keeps as its own.
std::optional<QString> take(ScreenAttributes &attributes, const QString &name)
{
    auto node = attributes.extract(name);
    if (node.empty())
        return std::nullopt;
    return std::move(node.mapped());
}

bool takeFlag(ScreenAttributes &attributes, const QString &name)
{
    return documents::isFlag(take(attributes, name));
}

std::optional<quint32> takeCount(ScreenAttributes &attributes, const QString &name)
{
    const std::optional<quint64> count = documents::attributeNumber(take(attributes, name), 0xFFFFFFFFu);
    return count ? std::optional<quint32>(quint32(*count)) : std::nullopt;
}

ActionKind actionKind(const std::optional<QString> &type, bool contextMenu)
{
    if (!type || type->isEmpty())
        return contextMenu ? ActionKind::ContextBrowse : ActionKind::Unknown;
    static const std::pair<const char16_t *, ActionKind> kinds[] = {
        {u"browse", ActionKind::Browse},           {u"context-browse", ActionKind::ContextBrowse},
        {u"player-link", ActionKind::PlayerLink},  {u"deep-link", ActionKind::DeepLink},
        {u"webpage", ActionKind::Webpage},         {u"setting", ActionKind::Setting},
        {u"settings", ActionKind::Setting},        {u"add", ActionKind::Add},
        {u"reorder", ActionKind::Reorder},         {u"confirmation", ActionKind::Confirmation},
    };
    for (const auto &[name, kind] : kinds) {
        if (*type == QStringView(name))
            return kind;
    }
    return ActionKind::Unknown;
}

std::optional<ItemKind> itemKind(QStringView name)
{
    static const std::pair<const char16_t *, ItemKind> kinds[] = {
        {u"item", ItemKind::Item},
        {u"source", ItemKind::Source},
        {u"input", ItemKind::Input},
        {u"service", ItemKind::Service},
        {u"teaser", ItemKind::Teaser},
        {u"largeThumbnail", ItemKind::Thumbnail},
        {u"smallThumbnail", ItemKind::Thumbnail},
        {u"infoPanel", ItemKind::InfoPanel},
        {u"search", ItemKind::Search},
        {u"footer", ItemKind::Footer},
        {u"customiseScreen", ItemKind::CustomiseScreen},
    };
    for (const auto &[element, kind] : kinds) {
        if (name == QStringView(element))
            return kind;
    }
    return std::nullopt;
}

// What each open element is, for placing what its children bring.
enum class Open : quint8 {
    Root,
    Section,
    NestedList, // a list inside a section: its rows go to that section
    Item,
    MenuAction,
    Button,
    Action,
    Index,
    Header,
    ModeIndicator,
    NextLink,
    Other,
};

class ScreenReader {
public:
    DocumentResult<Screen> read(QStringView body);

private:
    void start(QStringView name, QStringView tagText);
    void end();
    void text(QStringView run);

    void startRoot(QStringView name, QStringView tagText);
    void startList(QStringView tagText);
    void startSection(SectionKind kind, QStringView tagText);
    void startAction(QStringView name, QStringView tagText);
    void startItem(ItemKind kind, QStringView tagText);
    void markPaged();
    // Files the section under construction when it has rows; an empty one is not kept.
    void filePending();

    bool sectionOpen() const { return m_stack.contains(Open::Section); }
    Open innermost() const { return m_stack.isEmpty() ? Open::Other : m_stack.back(); }

    Screen m_screen;
    std::optional<ScreenSection> m_section;
    std::optional<ScreenItem> m_item;
    std::optional<MenuAction> m_menuAction;
    std::optional<ScreenButton> m_button;
    bool m_rootSeen = false;
    // Sections filed before this count were filed before the last list that carried an offset
    // or total; only sections from here on may still carry an earlier paged mark.
    qsizetype m_pagedMark = 0;
    QVarLengthArray<Open, Tokenizer::nestingLimit> m_stack;
};

DocumentResult<Screen> ScreenReader::read(QStringView body)
{
    Tokenizer tokens(body, Tokenizer::Dialect::Xml);
    for (;;) {
        const Token token = tokens.next();
        switch (token.kind) {
        case Token::Kind::OpenTag:
            start(token.name, token.text);
            if (token.selfClosing)
                end();
            break;
        case Token::Kind::CloseTag:
            end();
            break;
        case Token::Kind::Text:
            text(token.text);
            break;
        case Token::Kind::Comment:
        case Token::Kind::CData:
        case Token::Kind::Declaration:
            break;
        case Token::Kind::Error:
            if (tokens.tooDeep())
                return DocumentError{QStringLiteral("screen nested more than %1 deep").arg(Tokenizer::nestingLimit)};
            return DocumentError{QStringLiteral("malformed XML: %1").arg(token.text)};
        case Token::Kind::End:
            if (m_screen.nextLink) {
                const QStringView link = xmltext::trimXmlSpace(*m_screen.nextLink);
                m_screen.nextLink = link.isEmpty() ? std::nullopt : std::optional<QString>(link.toString());
            }
            if (!m_rootSeen)
                return DocumentError{QStringLiteral("no <screen>, <contextMenu> or <queue> element")};
            filePending();
            return std::move(m_screen);
        }
    }
}

void ScreenReader::start(QStringView name, QStringView tagText)
{
    const QStringView local = xmltext::localName(name);
    if (m_stack.isEmpty() && (local == u"screen" || local == u"queue" || local == u"contextMenu")) {
        startRoot(local, tagText);
    } else if (local == u"list") {
        startList(tagText);
    } else if (local == u"row") {
        startSection(SectionKind::Row, tagText);
    } else if (local == u"selectorMenu") {
        startSection(SectionKind::SelectorMenu, tagText);
    } else if (local == u"header") {
        ScreenAttributes a = collect(tagText);
        ScreenHeader header;
        header.image = take(a, QStringLiteral("image"));
        header.title = take(a, QStringLiteral("title"));
        header.subTitle = take(a, QStringLiteral("subTitle"));
        header.subSubTitle = take(a, QStringLiteral("subSubTitle"));
        m_screen.header = std::move(header);
        m_stack.append(Open::Header);
    } else if (local == u"modeIndicator") {
        ScreenAttributes a = collect(tagText);
        ModeIndicator indicator;
        indicator.text = take(a, QStringLiteral("text"));
        indicator.icon = take(a, QStringLiteral("icon"));
        m_screen.modeIndicator = std::move(indicator);
        m_stack.append(Open::ModeIndicator);
    } else if (local == u"button") {
        ScreenAttributes a = collect(tagText);
        ScreenButton button;
        button.text = take(a, QStringLiteral("text"));
        button.icon = take(a, QStringLiteral("icon"));
        button.highlight = takeFlag(a, QStringLiteral("highlight"));
        m_button = std::move(button);
        m_stack.append(Open::Button);
    } else if (local == u"menuAction") {
        ScreenAttributes a = collect(tagText);
        MenuAction menuAction;
        menuAction.text = take(a, QStringLiteral("text"));
        menuAction.type = take(a, QStringLiteral("type"));
        m_menuAction = std::move(menuAction);
        m_stack.append(Open::MenuAction);
    } else if (local == u"index") {
        m_stack.append(Open::Index);
    } else if (local == u"nextLink") {
        m_screen.nextLink = QString();
        m_stack.append(Open::NextLink);
    } else if (local == u"refreshOnStatusChange" || local == u"nowPlayingMatch") {
        ScreenAttributes a = collect(tagText);
        auto key = take(a, QStringLiteral("key"));
        auto value = take(a, QStringLiteral("value"));
        if (key && value) {
            if (local == u"refreshOnStatusChange")
                m_screen.statusTriggers.append({std::move(*key), std::move(*value)});
            else if (m_item)
                m_item->nowPlayingMatch = std::pair{std::move(*key), std::move(*value)};
        }
        m_stack.append(Open::Other);
    } else if (local == u"action" || local == u"playAction" || local == u"contextMenu") {
        startAction(local, tagText);
    } else if (innermost() == Open::Index) {
        ScreenAttributes a = collect(tagText);
        auto key = take(a, QStringLiteral("key"));
        const auto offset = takeCount(a, QStringLiteral("offset"));
        if (key && offset)
            m_screen.index.append(IndexEntry{std::move(*key), *offset});
        m_stack.append(Open::Other);
    } else if (const auto kind = itemKind(local)) {
        startItem(*kind, tagText);
    } else {
        // Unknown wrappers are looked through: their children are read as usual.
        m_stack.append(Open::Other);
    }
}

void ScreenReader::startRoot(QStringView name, QStringView tagText)
{
    m_rootSeen = true;
    m_screen.isContextMenu = name == u"contextMenu";
    ScreenAttributes a = collect(tagText);
    if (name == u"queue") {
        m_screen.queueOffset = takeCount(a, QStringLiteral("offset")).value_or(0);
        m_screen.queueTotal = takeCount(a, QStringLiteral("total")).value_or(0);
        m_screen.modified = takeFlag(a, QStringLiteral("modified"));
        m_screen.queueName = take(a, QStringLiteral("name"));
    }
    m_screen.subTitle = take(a, QStringLiteral("subTitle"));
    m_screen.image = take(a, QStringLiteral("image"));
    m_screen.title = take(a, QStringLiteral("screenTitle"));
    if (auto title = take(a, QStringLiteral("title")); !m_screen.title)
        m_screen.title = std::move(title);
    m_screen.navigationTitle = take(a, QStringLiteral("navigationTitle"));
    m_screen.navigationIcon = take(a, QStringLiteral("navigationIcon"));
    m_screen.id = take(a, QStringLiteral("id"));
    m_screen.service = take(a, QStringLiteral("service"));
    m_screen.refreshOnPlayerChange = takeFlag(a, QStringLiteral("refreshOnPlayerChange"));
    m_stack.append(Open::Root);
}

void ScreenReader::startList(QStringView tagText)
{
    ScreenAttributes a = collect(tagText);
    const auto offset = takeCount(a, QStringLiteral("offset"));
    const auto total = takeCount(a, QStringLiteral("total"));
    if (offset)
        m_screen.listOffset = offset;
    if (total)
        m_screen.listTotal = total;
    // A bare list is accepted as a whole document.
    if (m_stack.isEmpty())
        m_rootSeen = true;
    if (sectionOpen()) {
        m_stack.append(Open::NestedList);
    } else {
        filePending();
        ScreenSection section;
        section.kind = SectionKind::List;
        section.id = take(a, QStringLiteral("id"));
        m_section = std::move(section);
        m_stack.append(Open::Section);
    }
    if (offset || total)
        markPaged();
}

void ScreenReader::markPaged()
{
    if (!m_section)
        return;
    for (qsizetype i = m_pagedMark; i < m_screen.sections.size(); ++i)
        m_screen.sections[i].paged = false;
    m_pagedMark = m_screen.sections.size();
    m_section->paged = true;
}

void ScreenReader::startSection(SectionKind kind, QStringView tagText)
{
    if (!sectionOpen())
        filePending();
    ScreenAttributes a = collect(tagText);
    ScreenSection section;
    section.kind = kind;
    section.id = take(a, QStringLiteral("id"));
    section.title = take(a, QStringLiteral("title"));
    if (auto title = take(a, QStringLiteral("menuTitle")); !section.title)
        section.title = std::move(title);
    section.scrollable = takeFlag(a, QStringLiteral("scrollable"));
    section.noReorder = takeFlag(a, QStringLiteral("noReorder"));
    section.replaceScreen = takeFlag(a, QStringLiteral("replaceScreen"));
    // A section opened inside another one takes its place; the rows read so far go with it.
    m_section = std::move(section);
    m_stack.append(Open::Section);
}

void ScreenReader::startAction(QStringView name, QStringView tagText)
{
    ScreenAction action = readAction(name, collect(tagText));
    switch (innermost()) {
    case Open::MenuAction:
        if (m_menuAction)
            m_menuAction->action = std::move(action);
        break;
    case Open::Button:
        if (m_button)
            m_button->action = std::move(action);
        break;
    default:
        if (m_item) {
            if (name == u"playAction")
                m_item->playAction = std::move(action);
            else if (name == u"contextMenu")
                m_item->contextMenu = std::move(action);
            else
                m_item->action = std::move(action);
        } else if (m_section) {
            m_section->action = std::move(action);
        }
        break;
    }
    m_stack.append(Open::Action);
}

void ScreenReader::startItem(ItemKind kind, QStringView tagText)
{
    ScreenAttributes a = collect(tagText);
    ScreenItem item;
    item.kind = kind;
    if (kind == ItemKind::Search) {
        // A search element is its own action: where to send the query and how.
        ScreenAttributes own;
        for (const char16_t *name : {u"type", u"URI", u"href", u"url", u"resultType", u"service"}) {
            auto node = a.extract(QString::fromUtf16(name));
            if (!node.empty())
                own.insert(std::move(node));
        }
        item.action = readAction(u"action", std::move(own));
    }
    item.title = take(a, QStringLiteral("title"));
    item.text = take(a, QStringLiteral("text"));
    item.subTitle = take(a, QStringLiteral("subTitle"));
    item.subSubTitle = take(a, QStringLiteral("subSubTitle"));
    item.body = take(a, QStringLiteral("body"));
    item.icon = take(a, QStringLiteral("icon"));
    item.duration = take(a, QStringLiteral("duration"));
    item.quality = take(a, QStringLiteral("quality"));
    item.service = take(a, QStringLiteral("service"));
    item.objectType = take(a, QStringLiteral("objectType"));
    item.image = take(a, QStringLiteral("image"));
    if (auto background = take(a, QStringLiteral("backgroundImage")); !item.image)
        item.image = std::move(background);
    item.selected = takeFlag(a, QStringLiteral("selected"));
    item.attributes = std::move(a);
    m_item = std::move(item);
    m_stack.append(Open::Item);
}

void ScreenReader::end()
{
    if (m_stack.isEmpty())
        return;
    const Open closed = m_stack.back();
    m_stack.pop_back();
    const Open now = innermost();
    const bool inSection = m_section && (now == Open::Section || now == Open::NestedList);
    switch (closed) {
    case Open::Section:
        // A section element is kept even without rows (unlike the implicit one).
        if (m_section) {
            m_screen.sections.append(std::move(*m_section));
            m_section.reset();
        }
        break;
    case Open::Item:
        if (m_item) {
            if (!m_section)
                m_section = ScreenSection{};
            m_section->items.append(std::move(*m_item));
            m_item.reset();
        }
        break;
    case Open::MenuAction:
        if (m_menuAction) {
            (inSection ? m_section->menuActions : m_screen.menuActions).append(std::move(*m_menuAction));
            m_menuAction.reset();
        }
        break;
    case Open::Button:
        if (m_button) {
            if (m_item)
                m_item->buttons.append(std::move(*m_button));
            else if (inSection)
                m_section->buttons.append(std::move(*m_button));
            else if (now == Open::ModeIndicator && m_screen.modeIndicator)
                m_screen.modeIndicator->buttons.append(std::move(*m_button));
            else if (now == Open::Header) {
                if (m_screen.header)
                    m_screen.header->buttons.append(std::move(*m_button));
            } else
                m_screen.buttons.append(std::move(*m_button));
            m_button.reset();
        }
        break;
    default:
        break;
    }
}

void ScreenReader::text(QStringView run)
{
    if (innermost() != Open::NextLink || !m_screen.nextLink)
        return;
    // References the link's text holds are read as characters; one this program does not know
    // stays as written rather than failing the screen.
    const QStringView trimmed = xmltext::trimXmlSpace(run);
    if (!trimmed.isEmpty())
        m_screen.nextLink->append(markup::decodeReferences(trimmed));
}

void ScreenReader::filePending()
{
    if (m_section && !m_section->items.isEmpty())
        m_screen.sections.append(std::move(*m_section));
    m_section.reset();
}

} // namespace

DocumentResult<Screen> readScreen(QStringView body)
{
    return ScreenReader().read(body);
}

DocumentResult<Screen> readScreen(const QByteArray &body)
{
    const QString text = QString::fromUtf8(body);
    return readScreen(QStringView(text));
}

ScreenAction readAction(QStringView elementName, ScreenAttributes attributes)
{
    ScreenAction action;
    action.kind = actionKind(take(attributes, QStringLiteral("type")), xmltext::localName(elementName) == u"contextMenu");
    action.uri = take(attributes, QStringLiteral("URI"));
    action.href = take(attributes, QStringLiteral("href"));
    action.url = take(attributes, QStringLiteral("url"));
    action.title = take(attributes, QStringLiteral("title"));
    action.resultType = take(attributes, QStringLiteral("resultType"));
    action.service = take(attributes, QStringLiteral("service"));
    action.refreshScreen = takeFlag(attributes, QStringLiteral("refreshScreen"));
    action.closeScreen = takeFlag(attributes, QStringLiteral("closeScreen"));
    action.notification = take(attributes, QStringLiteral("notification"));
    action.attributes = std::move(attributes);
    return action;
}

DocumentResult<std::optional<Dialog>> readDialog(QStringView body)
{
    Tokenizer tokens(body, Tokenizer::Dialect::Xml);
    std::optional<Dialog> dialog;
    std::optional<DialogButton> pending;
    for (;;) {
        const Token token = tokens.next();
        switch (token.kind) {
        case Token::Kind::OpenTag: {
            const QStringView local = xmltext::localName(token.name);
            // Most replies carry no question at all (a status, a bare "OK"): only a reply that
            // opens with a dialog holds one.
            if (!dialog && local != u"dialog")
                return std::optional<Dialog>();
            if (local == u"dialog") {
                ScreenAttributes a = collect(token.text);
                dialog = Dialog{};
                dialog->title = take(a, QStringLiteral("title"));
                dialog->body = take(a, QStringLiteral("body"));
                pending.reset();
            } else if (local == u"button") {
                ScreenAttributes a = collect(token.text);
                DialogButton button;
                button.text = take(a, QStringLiteral("text")).value_or(QString());
                button.textColor = take(a, QStringLiteral("textColor"));
                if (token.selfClosing)
                    dialog->buttons.append(std::move(button));
                else
                    pending = std::move(button);
            } else if (local == u"action") {
                ScreenAction action = readAction(u"action", collect(token.text));
                if (pending)
                    pending->action = std::move(action);
                else
                    dialog->action = std::move(action);
            } else if (local == u"closeAction") {
                dialog->action = readAction(u"action", collect(token.text));
            }
            break;
        }
        case Token::Kind::CloseTag:
            if (pending && xmltext::localName(token.name) == u"button") {
                dialog->buttons.append(std::move(*pending));
                pending.reset();
            }
            break;
        case Token::Kind::Error:
            return DocumentError{QStringLiteral("dialog: %1").arg(token.text)};
        case Token::Kind::End:
            return dialog;
        default:
            break;
        }
    }
}

DocumentResult<std::optional<Dialog>> readDialog(const QByteArray &body)
{
    const QString text = QString::fromUtf8(body);
    return readDialog(QStringView(text));
}

} // namespace bluos
