// The records of a player's UI-schema documents: a screen (home screen, service menus, album
// lists, search results, context menus, the queue as a menu) with its sections, items, actions,
// header and letter index, and the dialog an action's reply may ask, as the readers of
// screen_reader.h fill them. Plain values: the browse stack owns
// the screens it holds.
#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <map>
#include <optional>
#include <utility>

namespace bluos {

// Every attribute of an element that the reader did not take into a field, in name order.
using ScreenAttributes = std::map<QString, QString>;

enum class ActionKind {
    Unknown,
    Browse,
    ContextBrowse,
    PlayerLink,
    DeepLink,
    Webpage,
    Setting,
    Add,
    Reorder,
    Confirmation,
};

// One action element (an action, a playAction, or a contextMenu inside an item).
struct ScreenAction {
    std::optional<QString> uri; // the URI attribute
    std::optional<QString> href;
    std::optional<QString> url;
    std::optional<QString> title;
    std::optional<QString> resultType;
    std::optional<QString> service;
    std::optional<QString> notification;
    bool refreshScreen = false;
    bool closeScreen = false;
    ActionKind kind = ActionKind::Unknown;
    ScreenAttributes attributes;

    // The link the action follows: its URI, else its href.
    std::optional<QString> link() const { return uri ? uri : href; }

    bool operator==(const ScreenAction &) const = default;
};

struct ScreenButton {
    std::optional<QString> text;
    std::optional<QString> icon;
    bool highlight = false;
    std::optional<ScreenAction> action;

    bool operator==(const ScreenButton &) const = default;
};

struct MenuAction {
    std::optional<QString> text;
    std::optional<QString> type;
    std::optional<ScreenAction> action;

    bool operator==(const MenuAction &) const = default;
};

// The information panel at the top of a screen (an artist, an album).
struct ScreenHeader {
    std::optional<QString> image;
    std::optional<QString> title;
    std::optional<QString> subTitle;
    std::optional<QString> subSubTitle;
    QList<ScreenButton> buttons;

    bool operator==(const ScreenHeader &) const = default;
};

struct ModeIndicator {
    std::optional<QString> text;
    std::optional<QString> icon;
    QList<ScreenButton> buttons;

    bool operator==(const ModeIndicator &) const = default;
};

// Where a letter of a long list starts, as a row offset in the whole list.
struct IndexEntry {
    QString key;
    quint32 offset = 0;

    bool operator==(const IndexEntry &) const = default;
};

// The element an item came from. largeThumbnail and smallThumbnail are both Thumbnail.
enum class ItemKind {
    Item = 0,
    Source = 1,
    Input = 2,
    Service = 3,
    Teaser = 4,
    Thumbnail = 5,
    InfoPanel = 6,
    Search = 7,
    Footer = 8,
    CustomiseScreen = 9,
};

struct ScreenItem {
    ItemKind kind = ItemKind::Item;
    std::optional<QString> title;
    std::optional<QString> text; // the item's name, the fallback of its title
    std::optional<QString> subTitle;
    std::optional<QString> subSubTitle;
    std::optional<QString> body;
    std::optional<QString> icon; // the icon path
    std::optional<QString> duration;
    std::optional<QString> quality;
    std::optional<QString> service;
    std::optional<QString> objectType;
    std::optional<QString> image; // image, else backgroundImage
    bool selected = false;
    // The Status field and value that mark the item as what plays now.
    std::optional<std::pair<QString, QString>> nowPlayingMatch;
    std::optional<ScreenAction> action;
    std::optional<ScreenAction> playAction;
    std::optional<ScreenAction> contextMenu;
    QList<ScreenButton> buttons;
    ScreenAttributes attributes; // "parameterName", "prompt", "track", "subText" among them

    // An attribute the reader left in `attributes`.
    std::optional<QString> attribute(const QString &name) const
    {
        const auto found = attributes.find(name);
        return found == attributes.end() ? std::nullopt : std::optional<QString>(found->second);
    }

    bool operator==(const ScreenItem &) const = default;
};

enum class SectionKind {
    List = 0, // rows
    Row = 1, // a strip of tiles
    SelectorMenu = 2, // chips, such as the music services
};

struct ScreenSection {
    SectionKind kind = SectionKind::List;
    std::optional<QString> id; // the key the saved section order names
    std::optional<QString> title;
    // The section's own action: the link that opens the whole section.
    std::optional<ScreenAction> action;
    bool scrollable = false;
    bool noReorder = false; // pinned: the user's order does not move it
    bool replaceScreen = false;
    // The list that carried the screen's list offset or total.
    bool paged = false;
    QList<MenuAction> menuActions;
    QList<ScreenButton> buttons;
    QList<ScreenItem> items;

    bool operator==(const ScreenSection &) const = default;
};

struct Screen {
    std::optional<QString> id; // "screen-home" for Home
    std::optional<QString> title; // screenTitle, else title
    std::optional<QString> navigationTitle;
    std::optional<QString> navigationIcon;
    std::optional<QString> subTitle;
    std::optional<QString> image;
    std::optional<QString> service;
    bool refreshOnPlayerChange = false;
    bool isContextMenu = false;
    // Set only by a queue root.
    std::optional<QString> queueName;
    quint32 queueOffset = 0;
    quint32 queueTotal = 0;
    bool modified = false;
    // The part of a long list this screen holds.
    std::optional<quint32> listOffset;
    std::optional<quint32> listTotal;
    std::optional<ScreenHeader> header;
    std::optional<ModeIndicator> modeIndicator;
    std::optional<QString> nextLink; // the next part of a long list
    QList<IndexEntry> index; // the player's own letter index
    QList<std::pair<QString, QString>> statusTriggers;
    QList<MenuAction> menuActions;
    QList<ScreenButton> buttons;
    QList<ScreenSection> sections;

    // The rows loaded: the items of the last paged section, else of every section.
    qsizetype loadedRows() const;

    bool operator==(const Screen &) const = default;
};

// One choice of a dialog that an action's reply asks.
struct DialogButton {
    QString text; // empty when the element had none
    std::optional<QString> textColor;
    std::optional<ScreenAction> action;

    bool operator==(const DialogButton &) const = default;
};

// The question a player's reply to an action link asks (a confirmation, a choice).
struct Dialog {
    std::optional<QString> title;
    std::optional<QString> body;
    QList<DialogButton> buttons;
    // The dialog's own action: an action outside any button, or its closeAction.
    std::optional<ScreenAction> action;

    bool operator==(const Dialog &) const = default;
};

// Whether following this action link starts playback at once: the path "/Play" with a query, or
// "/Add" with the query piece "playnow=1". A link that carries another one, percent-encoded, in
// its "u" parameter is judged by that inner link.
bool actionPlays(QStringView url);

} // namespace bluos
