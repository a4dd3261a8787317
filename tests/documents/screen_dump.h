// Compact text forms of the UI-schema records, so that a test table can state a whole screen or
// dialog in one line. Only present fields are written, flags only when set.
#pragma once

#include "bluos/documents/screen.h"

#include <QStringList>

namespace dump {

// Collects the pieces of one dump and joins them with single spaces. Each call appends at most one
// piece and returns the object, so calls chain and their order is the order in the text. The
// functions after the class fill a Parts for one record type each and pass their text up as a
// nested value: a screen lists sections, a section lists items, an item embeds its actions.
// Changing a name or the order of calls there changes the strings that tables compare against.
class Parts {
public:
    // A present but empty string is still written, as title="", so a table can tell it from an
    // absent one.
    Parts &operator()(const char *name, const std::optional<QString> &value)
    {
        // Name and value go in through a single arg call, so a %1 inside the value is not taken
        // for a placeholder.
        if (value)
            m_parts << QStringLiteral("%1=\"%2\"").arg(QLatin1String(name), *value);
        return *this;
    }
    Parts &flag(const char *name, bool on)
    {
        if (on)
            m_parts << QLatin1String(name);
        return *this;
    }
    // A present zero is written; a caller that wants zero left out has to pass nullopt, as
    // screen() does for the queue numbers.
    Parts &number(const char *name, std::optional<quint32> value)
    {
        if (value)
            m_parts << QStringLiteral("%1=%2").arg(QLatin1String(name)).arg(*value);
        return *this;
    }
    // Takes text that is already formatted. Skipping the empty string is what lets attributes()
    // and optionalAction() return one for "nothing" without leaving a double space.
    Parts &raw(const QString &text)
    {
        if (!text.isEmpty())
            m_parts << text;
        return *this;
    }
    // Writes each item's text in braces, as in buttons=[{text="A"} {text="B"}]. An empty list
    // leaves no trace, but an item without any text still shows as {}, so the number of items
    // stays visible.
    template <typename T, typename F>
    Parts &list(const char *name, const QList<T> &items, F &&each)
    {
        if (items.isEmpty())
            return *this;
        QStringList inner;
        for (const T &item : items)
            inner << QStringLiteral("{%1}").arg(each(item));
        m_parts << QStringLiteral("%1=[%2]").arg(QLatin1String(name), inner.join(u' '));
        return *this;
    }
    QString text() const { return m_parts.join(u' '); }

private:
    QStringList m_parts;
};

// Pairs come in the map's own iteration order; an empty map gives an empty string, which raw()
// drops.
inline QString attributes(const bluos::ScreenAttributes &map)
{
    QStringList parts;
    for (const auto &[name, value] : map)
        parts << QStringLiteral("%1=\"%2\"").arg(name, value);
    return parts.isEmpty() ? QString() : QStringLiteral("attrs={%1}").arg(parts.join(u' '));
}

inline QString kindName(bluos::ActionKind kind)
{
    // Indexed by the enumerator's value, so the names must stay in the order of ActionKind, one
    // for each enumerator.
    static const char *const names[] = {"Unknown", "Browse",  "ContextBrowse", "PlayerLink", "DeepLink",
                                        "Webpage", "Setting", "Add",           "Reorder",    "Confirmation"};
    return QLatin1String(names[int(kind)]);
}

// The kind comes first and is written even for Unknown, so an action's text is never empty. A
// Browse action with only a URI reads Browse URI="/x".
inline QString action(const bluos::ScreenAction &a)
{
    return Parts()
        .raw(kindName(a.kind))("URI", a.uri)("href", a.href)("url", a.url)("title", a.title)(
            "resultType", a.resultType)("service", a.service)("notification", a.notification)
        .flag("refreshScreen", a.refreshScreen)
        .flag("closeScreen", a.closeScreen)
        .raw(attributes(a.attributes))
        .text();
}

// The empty string for an absent action relies on raw() to leave it out.
inline QString optionalAction(const char *name, const std::optional<bluos::ScreenAction> &a)
{
    return a ? QStringLiteral("%1={%2}").arg(QLatin1String(name), action(*a)) : QString();
}

inline QString button(const bluos::ScreenButton &b)
{
    return Parts()("text", b.text)("icon", b.icon)
        .flag("highlight", b.highlight)
        .raw(optionalAction("action", b.action))
        .text();
}

inline QString menuAction(const bluos::MenuAction &m)
{
    return Parts()("text", m.text)("type", m.type).raw(optionalAction("action", m.action)).text();
}

inline QString item(const bluos::ScreenItem &i)
{
    // Indexed by the item kind's value, so a new kind needs its name at the same position here.
    static const char *const kinds[] = {"item",      "source",    "input",  "service", "teaser",
                                        "thumbnail", "infoPanel", "search", "footer",  "customiseScreen"};
    Parts p;
    p.raw(QLatin1String(kinds[int(i.kind)]))("title", i.title)("text", i.text)("subTitle", i.subTitle)(
        "subSubTitle", i.subSubTitle)("body", i.body)("icon", i.icon)("duration", i.duration)("quality", i.quality)(
        "service", i.service)("objectType", i.objectType)("image", i.image);
    p.flag("selected", i.selected);
    if (i.nowPlayingMatch)
        p.raw(QStringLiteral("playing=%1:%2").arg(i.nowPlayingMatch->first, i.nowPlayingMatch->second));
    p.raw(optionalAction("action", i.action)).raw(optionalAction("playAction", i.playAction));
    p.raw(optionalAction("contextMenu", i.contextMenu))
        .list("buttons", i.buttons, button)
        .raw(attributes(i.attributes));
    return p.text();
}

inline QString section(const bluos::ScreenSection &s)
{
    // Same rule as for the item kinds: position must equal the enumerator's value.
    static const char *const kinds[] = {"list", "row", "selector"};
    return Parts()
        .raw(QLatin1String(kinds[int(s.kind)]))("id", s.id)("title", s.title)
        .flag("scrollable", s.scrollable)
        .flag("noReorder", s.noReorder)
        .flag("replaceScreen", s.replaceScreen)
        .flag("paged", s.paged)
        .raw(optionalAction("action", s.action))
        .list("menu", s.menuActions, menuAction)
        .list("buttons", s.buttons, button)
        .list("items", s.items, item)
        .text();
}

inline QString screen(const bluos::Screen &s)
{
    Parts p;
    p.flag("contextMenu", s.isContextMenu)("id", s.id)("title", s.title)("navigationTitle", s.navigationTitle)(
        "navigationIcon", s.navigationIcon)("subTitle", s.subTitle)("image", s.image)("service", s.service);
    p.flag("refreshOnPlayerChange", s.refreshOnPlayerChange)("queueName", s.queueName);
    // A queue offset or total of 0 is turned into nullopt and so left out, whereas the list
    // numbers below are passed as they are.
    p.number("queueOffset", s.queueOffset ? std::optional<quint32>(s.queueOffset) : std::nullopt);
    p.number("queueTotal", s.queueTotal ? std::optional<quint32>(s.queueTotal) : std::nullopt);
    p.flag("modified", s.modified).number("listOffset", s.listOffset).number("listTotal", s.listTotal);
    // A header that is present with nothing in it still gives header={}, which differs from no
    // header at all.
    if (s.header)
        p.raw(QStringLiteral("header={%1}")
                  .arg(Parts()("image", s.header->image)("title", s.header->title)("subTitle", s.header->subTitle)(
                           "subSubTitle", s.header->subSubTitle)
                           .list("buttons", s.header->buttons, button)
                           .text()));
    if (s.modeIndicator)
        p.raw(QStringLiteral("mode={%1}")
                  .arg(Parts()("text", s.modeIndicator->text)("icon", s.modeIndicator->icon)
                           .list("buttons", s.modeIndicator->buttons, button)
                           .text()));
    p("nextLink", s.nextLink);
    // An entry with key A and offset 0 comes out as {A:0}, the braces being added by list().
    p.list("index", s.index,
           [](const bluos::IndexEntry &e) { return QStringLiteral("%1:%2").arg(e.key).arg(e.offset); });
    p.list("triggers", s.statusTriggers,
           [](const std::pair<QString, QString> &t) { return QStringLiteral("%1=%2").arg(t.first, t.second); });
    p.list("menu", s.menuActions, menuAction).list("buttons", s.buttons, button).list("sections", s.sections, section);
    return QStringLiteral("screen{%1}").arg(p.text());
}

inline QString dialog(const std::optional<bluos::Dialog> &d)
{
    // A missing dialog gets words of its own, so it cannot be mistaken for an empty one, which
    // reads dialog{}.
    if (!d)
        return QStringLiteral("no dialog");
    return QStringLiteral("dialog{%1}")
        .arg(Parts()("title", d->title)("body", d->body)
                 .list("buttons", d->buttons,
                       [](const bluos::DialogButton &b) {
                           return Parts()("text", std::optional<QString>(b.text))("textColor", b.textColor)
                               .raw(optionalAction("action", b.action))
                               .text();
                       })
                 .raw(optionalAction("action", d->action))
                 .text());
}

} // namespace dump
