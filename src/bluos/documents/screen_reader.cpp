#include "bluos/documents/screen_reader.h"

#include "bluos/documents/attributes.h"
#include "bluos/documents/markup.h"
#include "bluos/documents/shared_text.h"
#include "bluos/documents/xmltext.h"

#include <QVarLengthArray>

#include <array>
#include <cstring>

namespace bluos {

namespace {

using markup::Token;
using markup::Tokenizer;

// Equal texts, compared in line: the names compared here are short and mostly of equal length,
// so they are compared four characters at a time, the last four overlapping the ones before.
Q_ALWAYS_INLINE bool sameText(QStringView a, QStringView b)
{
    const qsizetype size = a.size();
    if (size != b.size())
        return false;
    const char16_t *const x = a.utf16();
    const char16_t *const y = b.utf16();
    if (size < 4) {
        for (qsizetype i = 0; i < size; ++i) {
            if (x[i] != y[i])
                return false;
        }
        return true;
    }
    const auto word = [](const char16_t *at) {
        quint64 bits;
        std::memcpy(&bits, at, sizeof bits);
        return bits;
    };
    for (qsizetype i = 0; i + 4 < size; i += 4) {
        if (word(x + i) != word(y + i))
            return false;
    }
    return word(x + size - 4) == word(y + size - 4);
}

// The length and the first, second and last characters of a name in one number: most names
// that differ are told apart by it alone.
constexpr quint64 nameKey(QStringView name)
{
    if (name.isEmpty())
        return 0;
    return (quint64(name.size()) << 48) | (quint64(name.front().unicode()) << 32)
        | (quint64(name.size() > 1 ? name[1].unicode() : 0) << 16) | quint64(name.back().unicode());
}

// A value read where it stands (a type, a flag), of which only its meaning is kept; `unescaped`
// holds it when it had to be unescaped.
struct Word {
    std::optional<QStringView> value;
    QString unescaped;

    bool isOn() const { return value && (*value == u"1" || *value == u"true"); }
};

// Where ElementAttributes::fill() puts a value: into a text the record keeps, or into a word;
// neither: the attribute stays for rest().
struct FieldTarget {
    FieldTarget(std::nullptr_t) {}
    FieldTarget(std::optional<QString> *text) : text(text) {}
    FieldTarget(Word *word) : word(word) {}
    std::optional<QString> *text = nullptr;
    Word *word = nullptr;
};

// A name written in the code, with its key worked out as the program compiles.
struct KnownName {
    consteval KnownName(const char16_t *name) : text(name), key(nameKey(text)) {}
    QStringView text;
    quint64 key;
};

ActionKind actionKind(std::optional<QStringView> type, bool contextMenu)
{
    if (!type || type->isEmpty())
        return contextMenu ? ActionKind::ContextBrowse : ActionKind::Unknown;
    struct Kind {
        KnownName name;
        ActionKind kind;
    };
    static constexpr Kind kinds[] = {
        {u"browse", ActionKind::Browse},          {u"context-browse", ActionKind::ContextBrowse},
        {u"player-link", ActionKind::PlayerLink}, {u"deep-link", ActionKind::DeepLink},
        {u"webpage", ActionKind::Webpage},        {u"setting", ActionKind::Setting},
        {u"settings", ActionKind::Setting},       {u"add", ActionKind::Add},
        {u"reorder", ActionKind::Reorder},        {u"confirmation", ActionKind::Confirmation},
    };
    const quint64 key = nameKey(*type);
    for (const auto &[name, kind] : kinds) {
        if (name.key == key && sameText(name.text, *type))
            return kind;
    }
    return ActionKind::Unknown;
}

// An element's attributes, scanned once; each field's reader takes its own out, and what no
// reader took is what the record keeps (attributes()). Namespace declarations and schema hints
// are no attributes of a record. A value is unescaped only when it is taken; one that cannot
// be counts as absent. Of two attributes of one name the first that unescapes counts. Every
// value is kept as a piece of the reply's own text (unescaped in place), not as a copy.
class ElementAttributes {
public:
    ElementAttributes(SharedText &text, QStringView tagText) : m_text(text)
    {
        markup::XmlAttributeScanner scanner(tagText);
        QStringView name;
        QStringView raw;
        qsizetype special = -1;
        while (scanner.next(name, raw, special)) {
            if (!(name.startsWith(u'x') && (name.startsWith(u"xmlns") || name.startsWith(u"xsi:"))))
                m_entries.append(Entry{name, raw, nameKey(name), special, false});
        }
        m_left = m_entries.size();
    }

    std::optional<QString> take(KnownName name)
    {
        std::optional<QString> value;
        for (Entry &entry : m_entries) {
            if (entry.taken || !sameName(entry, name))
                continue;
            markTaken(entry);
            if (!value)
                value = valueOf(entry);
        }
        return value;
    }
    // The first value of that name as a word, marking every attribute of the name taken.
    Word takeWord(KnownName name)
    {
        Word word;
        for (Entry &entry : m_entries) {
            if (entry.taken || !sameName(entry, name))
                continue;
            markTaken(entry);
            if (!word.value)
                readWord(entry, word);
        }
        return word;
    }
    bool flag(KnownName name) { return takeWord(name).isOn(); }
    std::optional<quint32> count(KnownName name)
    {
        const Word word = takeWord(name);
        const std::optional<quint64> number =
            word.value ? xmltext::parseUnsigned(*word.value, 0xFFFFFFFFu) : std::nullopt;
        return number ? std::optional<quint32>(quint32(*number)) : std::nullopt;
    }

    // Offers each attribute not taken yet to `place(key, name)`, which gives the FieldTarget its
    // value goes to. A field takes the first value of its name that unescapes. One pass for all
    // fields, where take() looks through every attribute once per field.
    template <typename Place>
    void fill(Place &&place)
    {
        for (Entry &entry : m_entries) {
            if (entry.taken)
                continue;
            const FieldTarget target = place(entry.key, entry.name);
            if (target.text) {
                markTaken(entry);
                if (!*target.text)
                    *target.text = valueOf(entry);
            } else if (target.word) {
                markTaken(entry);
                if (!target.word->value)
                    readWord(entry, *target.word);
            }
        }
    }

    // What no field took, in name order.
    ScreenAttributes rest()
    {
        ScreenAttributes left;
        if (m_left == 0)
            return left;
        for (Entry &entry : m_entries) {
            if (entry.taken)
                continue;
            if (std::optional<QString> value = valueOf(entry))
                left.emplace(m_text.cut(entry.name), std::move(*value));
        }
        return left;
    }

private:
    struct Entry {
        QStringView name;
        QStringView raw;
        quint64 key; // nameKey(name)
        qsizetype special; // where unescaping first changes the raw value; -1: nowhere
        bool taken;
    };

    void markTaken(Entry &entry)
    {
        entry.taken = true;
        --m_left;
    }
    // Each value is read once (its attribute is then taken), so it may be unescaped over its
    // own raw text.
    std::optional<QString> valueOf(Entry &entry)
    {
        if (entry.special < 0)
            return m_text.cut(entry.raw);
        return m_text.cutRewritten(entry.raw, [from = entry.special](char16_t *text, qsizetype size) {
            return markup::rewriteXmlAttributeValue(text, size, from);
        });
    }
    static bool sameName(const Entry &entry, KnownName name)
    {
        return entry.key == name.key && sameText(entry.name, name.text);
    }

    // The value as a word, unescaped apart from the text when it must be.
    static void readWord(const Entry &entry, Word &word)
    {
        if (entry.special < 0) {
            word.value = entry.raw;
        } else if (std::optional<QString> unescaped = markup::xmlAttributeValue(entry.raw)) {
            word.unescaped = std::move(*unescaped);
            word.value = QStringView(word.unescaped);
        }
    }

    SharedText &m_text;
    QVarLengthArray<Entry, 16> m_entries;
    qsizetype m_left = 0; // the entries not taken yet
};

// A search element is its own action, but only these of its attributes are the action's; the
// rest stay the item's.
class SearchActionAttributes {
public:
    explicit SearchActionAttributes(ElementAttributes &element) : m_element(element) {}
    std::optional<QString> take(KnownName name)
    {
        static constexpr KnownName own[] = {u"type", u"URI", u"href", u"url", u"resultType", u"service"};
        for (const KnownName &mine : own) {
            if (mine.key == name.key && sameText(mine.text, name.text))
                return m_element.take(name);
        }
        return std::nullopt;
    }
    bool flag(KnownName name) { return documents::isFlag(take(name)); }
    ActionKind kind(bool contextMenu) { return actionKind(m_element.takeWord(u"type").value, contextMenu); }
    ScreenAttributes rest() { return {}; }

private:
    ElementAttributes &m_element;
};

// The elements the screen reader knows, by local name.
enum class Element : quint8 {
    Screen,
    Queue,
    ContextMenu,
    List,
    Row,
    SelectorMenu,
    Header,
    ModeIndicator,
    Button,
    MenuAction,
    Index,
    NextLink,
    RefreshOnStatusChange,
    NowPlayingMatch,
    Action,
    PlayAction,
    Item, // one of the item elements; itemKind says which
    Other,
};

struct KnownElement {
    constexpr KnownElement(QStringView name, Element element, ItemKind kind = ItemKind::Item)
        : name(name), element(element), kind(kind), key(nameKey(name))
    {}
    QStringView name;
    Element element;
    ItemKind kind;
    quint64 key;
};

// Where the names of a table are found by one multiplication: the slot of a name is the top
// bits of its key times a multiplier chosen as the program compiles, so that no two names of the
// table share a slot. A lookup then takes the same few steps whichever name it meets, without
// a branch that depends on the name.
struct NameSlots {
    static constexpr int bits = 7;
    quint64 multiplier = 0;
    std::array<qint8, 1 << bits> entry{}; // the name's place in its table, -1 for none

    constexpr qsizetype slot(quint64 key) const { return qsizetype((key * multiplier) >> (64 - bits)); }
};

template <typename Name, std::size_t Count>
consteval NameSlots nameSlots(const Name (&names)[Count])
{
    static_assert(Count < (1 << NameSlots::bits) / 2);
    NameSlots table;
    for (quint64 multiplier = 0x9E3779B97F4A7C15u;; multiplier += 2) {
        table.multiplier = multiplier;
        table.entry.fill(-1);
        bool clash = false;
        for (std::size_t i = 0; i < Count && !clash; ++i) {
            qint8 &entry = table.entry[std::size_t(table.slot(names[i].key))];
            clash = entry >= 0;
            entry = qint8(i);
        }
        if (!clash)
            return table;
    }
}

// Looked up once per element, in its table's slots (NameSlots); only the name found there is
// compared as text.
KnownElement knownElement(QStringView name)
{
    static constexpr KnownElement known[] = {
        {u"item", Element::Item, ItemKind::Item},
        {u"action", Element::Action},
        {u"contextMenu", Element::ContextMenu},
        {u"playAction", Element::PlayAction},
        {u"list", Element::List},
        {u"row", Element::Row},
        {u"button", Element::Button},
        {u"screen", Element::Screen},
        {u"queue", Element::Queue},
        {u"selectorMenu", Element::SelectorMenu},
        {u"header", Element::Header},
        {u"modeIndicator", Element::ModeIndicator},
        {u"menuAction", Element::MenuAction},
        {u"index", Element::Index},
        {u"nextLink", Element::NextLink},
        {u"refreshOnStatusChange", Element::RefreshOnStatusChange},
        {u"nowPlayingMatch", Element::NowPlayingMatch},
        {u"source", Element::Item, ItemKind::Source},
        {u"input", Element::Item, ItemKind::Input},
        {u"service", Element::Item, ItemKind::Service},
        {u"teaser", Element::Item, ItemKind::Teaser},
        {u"largeThumbnail", Element::Item, ItemKind::Thumbnail},
        {u"smallThumbnail", Element::Item, ItemKind::Thumbnail},
        {u"infoPanel", Element::Item, ItemKind::InfoPanel},
        {u"search", Element::Item, ItemKind::Search},
        {u"footer", Element::Item, ItemKind::Footer},
        {u"customiseScreen", Element::Item, ItemKind::CustomiseScreen},
    };
    static constexpr NameSlots table = nameSlots(known);
    const quint64 key = nameKey(name);
    if (const qint8 at = table.entry[std::size_t(table.slot(key))]; at >= 0) {
        const KnownElement &entry = known[at];
        if (entry.key == key && sameText(entry.name, name))
            return entry;
    }
    return {name, Element::Other};
}

// One case of a switch over an attribute's name key, where `name` is the attribute's name: the
// attribute called `attribute` fills `target`. The key tells names apart (two names of one key
// would not compile); the text makes sure it is not another name of the same key.
#define SCREEN_FIELD(attribute, target)                                                                                \
    case nameKey(u"" #attribute):                                                                                      \
        return sameText(name, KnownName(u"" #attribute).text) ? &(target) : nullptr;

// Where the attributes of an action element go as they are read: straight into the action's
// fields, and the type and the two flags into words until the action is finished.
struct ActionFields {
    ScreenAction &action;
    Word type;
    Word refreshScreen;
    Word closeScreen;

    // The fields kept as texts.
    static constexpr KnownName texts[] = {u"URI",        u"href",    u"url",         u"title",
                                          u"resultType", u"service", u"notification"};

    FieldTarget field(quint64 key, QStringView name)
    {
        switch (key) {
            SCREEN_FIELD(type, type)
            SCREEN_FIELD(URI, action.uri)
            SCREEN_FIELD(href, action.href)
            SCREEN_FIELD(url, action.url)
            SCREEN_FIELD(title, action.title)
            SCREEN_FIELD(resultType, action.resultType)
            SCREEN_FIELD(service, action.service)
            SCREEN_FIELD(refreshScreen, refreshScreen)
            SCREEN_FIELD(closeScreen, closeScreen)
            SCREEN_FIELD(notification, action.notification)
        default:
            return nullptr;
        }
    }
};

// One action element from its attributes: the ten known ones become fields, the rest stays
// the action's own. `contextMenu`: the element is a contextMenu, whose action browses when it
// names no type.
template <typename Attributes>
void readActionInto(ScreenAction &action, bool contextMenu, Attributes &attributes)
{
    ActionFields fields{action, {}, {}, {}};
    if constexpr (std::is_same_v<Attributes, ElementAttributes>) {
        attributes.fill([&fields](quint64 key, QStringView name) { return fields.field(key, name); });
        action.kind = actionKind(fields.type.value, contextMenu);
        action.refreshScreen = fields.refreshScreen.isOn();
        action.closeScreen = fields.closeScreen.isOn();
    } else {
        for (const KnownName &name : ActionFields::texts)
            *fields.field(name.key, name.text).text = attributes.take(name);
        action.kind = attributes.kind(contextMenu);
        action.refreshScreen = attributes.flag(u"refreshScreen");
        action.closeScreen = attributes.flag(u"closeScreen");
    }
    action.attributes = attributes.rest();
}

// An action element's record.
template <typename Attributes>
ScreenAction actionFrom(Attributes &attributes)
{
    ScreenAction action;
    readActionInto(action, false, attributes);
    return action;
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
    explicit ScreenReader(SharedText &text) : m_text(text) {}
    DocumentResult<Screen> read();

private:
    void start(QStringView name, QStringView tagText);
    void end();
    void text(QStringView run);

    void startRoot(Element root, QStringView tagText);
    void startList(QStringView tagText);
    void startSection(SectionKind kind, QStringView tagText);
    void startAction(Element element, QStringView tagText);
    void startItem(ItemKind kind, QStringView tagText);
    void markPaged();
    // Files the section under construction when it has rows; an empty one is not kept.
    void filePending();
    // Takes the open item out of the section under construction, before that section is filed
    // or replaced: the item goes to whatever section is open when it closes.
    void detachItem();
    bool itemIsLoose() const { return m_looseItem && m_item == &*m_looseItem; }

    bool sectionOpen() const { return m_stack.contains(Open::Section); }
    Open innermost() const { return m_stack.isEmpty() ? Open::Other : m_stack.back(); }

    SharedText &m_text;
    Screen m_screen;
    std::optional<ScreenSection> m_section;
    // The item open now, null when none is. An item is a large record and a long list has many
    // of them, so it is built where it will stay: as the last row of the section under
    // construction, or in m_looseItem when no section is there to hold it.
    ScreenItem *m_item = nullptr;
    std::optional<ScreenItem> m_looseItem;
    std::optional<MenuAction> m_menuAction;
    std::optional<ScreenButton> m_button;
    bool m_rootSeen = false;
    // Sections filed before this count were filed before the last list that carried an offset
    // or total; only sections from here on may still carry an earlier paged mark.
    qsizetype m_pagedMark = 0;
    QVarLengthArray<Open, Tokenizer::nestingLimit> m_stack;
};

DocumentResult<Screen> ScreenReader::read()
{
    Tokenizer tokens(m_text.view(), Tokenizer::Dialect::Xml);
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
    // Known by the name after its prefix, if it has one. No known name holds a colon, so the
    // prefix is looked for only in a name not known as it stands.
    KnownElement known = knownElement(name);
    if (known.element == Element::Other) {
        if (const qsizetype colon = name.indexOf(u':'); colon >= 0)
            known = knownElement(name.sliced(colon + 1));
    }
    Element element = known.element;
    // Only the outermost element is a root; a screen or queue deeper down is an unknown one,
    // and a context menu deeper down is an action.
    if (!m_stack.isEmpty() && (element == Element::Screen || element == Element::Queue))
        element = Element::Other;
    switch (element) {
    case Element::Screen:
    case Element::Queue:
        startRoot(element, tagText);
        return;
    case Element::ContextMenu:
        if (m_stack.isEmpty())
            startRoot(element, tagText);
        else
            startAction(element, tagText);
        return;
    case Element::Action:
    case Element::PlayAction:
        startAction(element, tagText);
        return;
    case Element::List:
        startList(tagText);
        return;
    case Element::Row:
        startSection(SectionKind::Row, tagText);
        return;
    case Element::SelectorMenu:
        startSection(SectionKind::SelectorMenu, tagText);
        return;
    case Element::Header: {
        ElementAttributes a(m_text, tagText);
        ScreenHeader header;
        header.image = a.take(u"image");
        header.title = a.take(u"title");
        header.subTitle = a.take(u"subTitle");
        header.subSubTitle = a.take(u"subSubTitle");
        m_screen.header = std::move(header);
        m_stack.append(Open::Header);
        return;
    }
    case Element::ModeIndicator: {
        ElementAttributes a(m_text, tagText);
        ModeIndicator indicator;
        indicator.text = a.take(u"text");
        indicator.icon = a.take(u"icon");
        m_screen.modeIndicator = std::move(indicator);
        m_stack.append(Open::ModeIndicator);
        return;
    }
    case Element::Button: {
        ElementAttributes a(m_text, tagText);
        ScreenButton button;
        button.text = a.take(u"text");
        button.icon = a.take(u"icon");
        button.highlight = a.flag(u"highlight");
        m_button = std::move(button);
        m_stack.append(Open::Button);
        return;
    }
    case Element::MenuAction: {
        ElementAttributes a(m_text, tagText);
        MenuAction menuAction;
        menuAction.text = a.take(u"text");
        menuAction.type = a.take(u"type");
        m_menuAction = std::move(menuAction);
        m_stack.append(Open::MenuAction);
        return;
    }
    case Element::Index:
        m_stack.append(Open::Index);
        return;
    case Element::NextLink:
        m_screen.nextLink = QString();
        m_stack.append(Open::NextLink);
        return;
    case Element::RefreshOnStatusChange:
    case Element::NowPlayingMatch: {
        ElementAttributes a(m_text, tagText);
        auto key = a.take(u"key");
        auto value = a.take(u"value");
        if (key && value) {
            if (element == Element::RefreshOnStatusChange)
                m_screen.statusTriggers.append({std::move(*key), std::move(*value)});
            else if (m_item)
                m_item->nowPlayingMatch = std::pair{std::move(*key), std::move(*value)};
        }
        m_stack.append(Open::Other);
        return;
    }
    case Element::Item:
    case Element::Other:
        break;
    }
    if (innermost() == Open::Index) {
        ElementAttributes a(m_text, tagText);
        auto key = a.take(u"key");
        const auto offset = a.count(u"offset");
        if (key && offset)
            m_screen.index.append(IndexEntry{std::move(*key), *offset});
        m_stack.append(Open::Other);
    } else if (element == Element::Item) {
        startItem(known.kind, tagText);
    } else {
        // Unknown wrappers are looked through: their children are read as usual.
        m_stack.append(Open::Other);
    }
}

void ScreenReader::startRoot(Element root, QStringView tagText)
{
    m_rootSeen = true;
    m_screen.isContextMenu = root == Element::ContextMenu;
    ElementAttributes a(m_text, tagText);
    if (root == Element::Queue) {
        m_screen.queueOffset = a.count(u"offset").value_or(0);
        m_screen.queueTotal = a.count(u"total").value_or(0);
        m_screen.modified = a.flag(u"modified");
        m_screen.queueName = a.take(u"name");
    }
    m_screen.subTitle = a.take(u"subTitle");
    m_screen.image = a.take(u"image");
    m_screen.title = a.take(u"screenTitle");
    if (auto title = a.take(u"title"); !m_screen.title)
        m_screen.title = std::move(title);
    m_screen.navigationTitle = a.take(u"navigationTitle");
    m_screen.navigationIcon = a.take(u"navigationIcon");
    m_screen.id = a.take(u"id");
    m_screen.service = a.take(u"service");
    m_screen.refreshOnPlayerChange = a.flag(u"refreshOnPlayerChange");
    m_stack.append(Open::Root);
}

void ScreenReader::startList(QStringView tagText)
{
    ElementAttributes a(m_text, tagText);
    const auto offset = a.count(u"offset");
    const auto total = a.count(u"total");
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
        section.id = a.take(u"id");
        // A titled list is a section of its own under a heading (search results: "Artists",
        // "Tracks"), or a line that opens it when it comes without rows.
        section.title = a.take(u"title");
        // A part of a long list says how long the list is: room for one part, at most.
        if (total && offset)
            section.items.reserve(qsizetype(std::min<quint32>(*total - std::min(*offset, *total), 500)));
        detachItem();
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
    ElementAttributes a(m_text, tagText);
    ScreenSection section;
    section.kind = kind;
    section.id = a.take(u"id");
    section.title = a.take(u"title");
    if (auto title = a.take(u"menuTitle"); !section.title)
        section.title = std::move(title);
    section.scrollable = a.flag(u"scrollable");
    section.noReorder = a.flag(u"noReorder");
    section.replaceScreen = a.flag(u"replaceScreen");
    // A section opened inside another one takes its place; the rows read so far go with it.
    detachItem();
    m_section = std::move(section);
    m_stack.append(Open::Section);
}

void ScreenReader::startAction(Element element, QStringView tagText)
{
    // Read straight into the place the action takes (it replaces one read before); an action
    // with no place is not read.
    std::optional<ScreenAction> *place = nullptr;
    switch (innermost()) {
    case Open::MenuAction:
        place = m_menuAction ? &m_menuAction->action : nullptr;
        break;
    case Open::Button:
        place = m_button ? &m_button->action : nullptr;
        break;
    default:
        if (m_item)
            place = element == Element::PlayAction ? &m_item->playAction
                : element == Element::ContextMenu  ? &m_item->contextMenu
                                                   : &m_item->action;
        else if (m_section)
            place = &m_section->action;
        break;
    }
    if (place) {
        ElementAttributes attributes(m_text, tagText);
        readActionInto(place->emplace(), element == Element::ContextMenu, attributes);
    }
    m_stack.append(Open::Action);
}

void ScreenReader::startItem(ItemKind kind, QStringView tagText)
{
    ElementAttributes a(m_text, tagText);
    // An item inside an item takes its place.
    if (m_item)
        *m_item = ScreenItem{};
    else if (m_section)
        m_item = &m_section->items.emplaceBack();
    else
        m_item = &m_looseItem.emplace();
    ScreenItem &item = *m_item;
    item.kind = kind;
    if (kind == ItemKind::Search) {
        SearchActionAttributes own(a);
        item.action = actionFrom(own);
    }
    std::optional<QString> background;
    Word selected;
    a.fill([&](quint64 key, QStringView name) -> FieldTarget {
        switch (key) {
            SCREEN_FIELD(title, item.title)
            SCREEN_FIELD(text, item.text)
            SCREEN_FIELD(subTitle, item.subTitle)
            SCREEN_FIELD(subSubTitle, item.subSubTitle)
            SCREEN_FIELD(body, item.body)
            SCREEN_FIELD(icon, item.icon)
            SCREEN_FIELD(duration, item.duration)
            SCREEN_FIELD(quality, item.quality)
            SCREEN_FIELD(service, item.service)
            SCREEN_FIELD(objectType, item.objectType)
            SCREEN_FIELD(image, item.image)
            SCREEN_FIELD(backgroundImage, background)
            SCREEN_FIELD(selected, selected)
        default:
            return nullptr;
        }
    });
    if (!item.image)
        item.image = std::move(background);
    item.selected = selected.isOn();
    item.attributes = a.rest();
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
            detachItem();
            m_screen.sections.append(std::move(*m_section));
            m_section.reset();
        }
        break;
    case Open::Item:
        if (itemIsLoose()) {
            if (!m_section)
                m_section = ScreenSection{};
            m_section->items.append(std::move(*m_looseItem));
            m_looseItem.reset();
        }
        m_item = nullptr;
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

void ScreenReader::detachItem()
{
    if (!m_item || itemIsLoose())
        return;
    m_looseItem.emplace(std::move(m_section->items.back()));
    m_section->items.removeLast();
    m_item = &*m_looseItem;
}

void ScreenReader::filePending()
{
    detachItem();
    if (m_section && !m_section->items.isEmpty())
        m_screen.sections.append(std::move(*m_section));
    m_section.reset();
}

} // namespace

DocumentResult<Screen> readScreen(QStringView body)
{
    SharedText text(body.toString());
    return ScreenReader(text).read();
}

DocumentResult<Screen> readScreen(const QByteArray &body)
{
    SharedText text(QString::fromUtf8(body));
    return ScreenReader(text).read();
}

namespace {

DocumentResult<std::optional<Dialog>> readDialogText(SharedText &text)
{
    Tokenizer tokens(text.view(), Tokenizer::Dialect::Xml);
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
                ElementAttributes a(text, token.text);
                dialog = Dialog{};
                dialog->title = a.take(u"title");
                dialog->body = a.take(u"body");
                pending.reset();
            } else if (local == u"button") {
                ElementAttributes a(text, token.text);
                DialogButton button;
                button.text = a.take(u"text").value_or(QString());
                button.textColor = a.take(u"textColor");
                if (token.selfClosing)
                    dialog->buttons.append(std::move(button));
                else
                    pending = std::move(button);
            } else if (local == u"action") {
                ElementAttributes a(text, token.text);
                ScreenAction action = actionFrom(a);
                if (pending)
                    pending->action = std::move(action);
                else
                    dialog->action = std::move(action);
            } else if (local == u"closeAction") {
                ElementAttributes a(text, token.text);
                dialog->action = actionFrom(a);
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

} // namespace

DocumentResult<std::optional<Dialog>> readDialog(const QByteArray &body)
{
    SharedText text(QString::fromUtf8(body));
    return readDialogText(text);
}

} // namespace bluos
