// The row records of the window's list models. Each field is one model role of the same name;
// pictures are image:// URLs served by the window's image providers (empty for no picture).
// Fields declared with placeField number the row's place in its list (or mark it for a moment):
// they are left out when a republished list is matched against the shown one, so a row that moved
// is moved, not rewritten.
#pragma once

#include "corvale/window/list_model.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace corvale {

// One text of a list of strings (jump letters, recent searches, section names, day names).
struct TextRow {
    QString text; // the text itself
    static constexpr auto fields() { return std::tuple{rowField("text", &TextRow::text)}; }
};

// One flag of a list of flags (the alarm editor's seven days).
struct FlagRow {
    bool on = false; // the flag
    static constexpr auto fields() { return std::tuple{rowField("on", &FlagRow::on)}; }
};

// An entry of the music-service picker, and each entry inside a browse section.
struct ServiceRow {
    QString title; // the entry's title
    QString subtitle; // its second line
    QString trackText; // track number of a screen row
    QString gradeText; // quality grade of a screen row
    QUrl image; // icon or artwork
    bool hasIcon = false; // the image is an icon (tinted) rather than artwork
    int number = 0; // sent back by chooseService and browseRowMenu
    bool activatable = false; // a press on the entry is reported
    bool hasActions = false; // the entry has an actions button
    bool heading = false; // the entry is a section heading
    bool current = false; // what the player plays now, or the input in use
    bool playsNow = false; // a press plays at once
    bool isChosen = false; // the chosen entry (the chosen music service)

    bool operator==(const ServiceRow &) const = default;

    static constexpr auto fields()
    {
        return std::tuple{
            rowField("title", &ServiceRow::title),           rowField("subtitle", &ServiceRow::subtitle),
            rowField("trackText", &ServiceRow::trackText),   rowField("gradeText", &ServiceRow::gradeText),
            rowField("image", &ServiceRow::image),           rowField("hasIcon", &ServiceRow::hasIcon),
            placeField("number", &ServiceRow::number),       rowField("activatable", &ServiceRow::activatable),
            rowField("hasActions", &ServiceRow::hasActions), rowField("heading", &ServiceRow::heading),
            rowField("current", &ServiceRow::current),       rowField("playsNow", &ServiceRow::playsNow),
            rowField("isChosen", &ServiceRow::isChosen)};
    }
};

// One section of the browse list: 0 a single row (the entry fields), 1 a strip of tiles and
// 2 a row of chips (`items`), 3 a go-into line and 4 a shelf heading (the two section texts).
struct BrowseItem {
    int kind = 0; // which of the five forms the section takes
    int sectionNumber = 0; // sent back by pressBrowseRow when the section is opened
    QList<ServiceRow> items; // the tiles or chips of kinds 1 and 2
    QString sectionTitle; // first text of kinds 3 and 4
    QString sectionDetail; // kind 4: the text of the section's link, empty without one
    QString title; // the entry fields of a kind-0 row, as in ServiceRow
    QString subtitle;
    QString trackText;
    QString gradeText;
    QUrl image;
    int number = 0;
    bool activatable = false;
    bool hasActions = false;
    bool heading = false;
    bool hasIcon = false;
    bool current = false;
    bool playsNow = false;
    bool isChosen = false;

    static constexpr auto fields()
    {
        return std::tuple{rowField("kind", &BrowseItem::kind),
                          placeField("sectionNumber", &BrowseItem::sectionNumber),
                          rowField("items", &BrowseItem::items),
                          rowField("sectionTitle", &BrowseItem::sectionTitle),
                          rowField("sectionDetail", &BrowseItem::sectionDetail),
                          rowField("title", &BrowseItem::title),
                          rowField("subtitle", &BrowseItem::subtitle),
                          rowField("trackText", &BrowseItem::trackText),
                          rowField("gradeText", &BrowseItem::gradeText),
                          rowField("image", &BrowseItem::image),
                          placeField("number", &BrowseItem::number),
                          rowField("activatable", &BrowseItem::activatable),
                          rowField("hasActions", &BrowseItem::hasActions),
                          rowField("heading", &BrowseItem::heading),
                          rowField("hasIcon", &BrowseItem::hasIcon),
                          rowField("current", &BrowseItem::current),
                          rowField("playsNow", &BrowseItem::playsNow),
                          rowField("isChosen", &BrowseItem::isChosen)};
    }
};

// A button of the info panel or an entry of the context menu.
struct ActionItem {
    QUrl icon; // the button's icon, empty for none (a menu entry always has one)
    QString label; // its text
    int itemIndex = 0; // the action's number, sent back by pressInfoButton / chooseTrackMenuItem
    bool first = false; // drawn in the emphasised colours

    bool operator==(const ActionItem &) const = default;

    static constexpr auto fields()
    {
        return std::tuple{rowField("icon", &ActionItem::icon), rowField("label", &ActionItem::label),
                          placeField("itemIndex", &ActionItem::itemIndex), rowField("first", &ActionItem::first)};
    }
};

// A row of the navigation column.
struct NavItem {
    QString title; // the caption
    QString extra; // a heading's caption: the label of its section's link, empty without one
    QUrl icon; // the row's icon, empty for none
    int itemIndex = 0; // second argument of openNavItem
    int level = 0; // first argument of openNavItem: 0 own entry, 1 source, 2 heading
    bool heading = false; // the row is a section heading
    bool hasIcon = false; // the row shows an icon
    bool current = false; // the row is highlighted (what plays now)

    static constexpr auto fields()
    {
        return std::tuple{rowField("title", &NavItem::title),     rowField("extra", &NavItem::extra),
                          rowField("icon", &NavItem::icon),       placeField("itemIndex", &NavItem::itemIndex),
                          rowField("level", &NavItem::level),     rowField("heading", &NavItem::heading),
                          rowField("hasIcon", &NavItem::hasIcon), rowField("current", &NavItem::current)};
    }
};

// One of the user's stations.
struct StationItem {
    QString name; // the station's name
    QString url; // its stream address

    static constexpr auto fields()
    {
        return std::tuple{rowField("name", &StationItem::name), rowField("url", &StationItem::url)};
    }
};

// An answer offered by the question dialog.
struct AskChoice {
    QString label; // the button text
    int itemIndex = 0; // the choice's position, sent back by chooseMenuItem
    bool hasAction = false; // the choice carries an action (false for a plain dismissal)

    bool operator==(const AskChoice &) const = default;

    static constexpr auto fields()
    {
        return std::tuple{rowField("label", &AskChoice::label), placeField("itemIndex", &AskChoice::itemIndex),
                          rowField("hasAction", &AskChoice::hasAction)};
    }
};

// A row of a settings-style page (settings, help, details, reports, forms, alarms ...).
struct SettingItem {
    QStringList options; // the choices of a "list" row
    // "none" (no control), "link", "button", "cycle", "boolean", "range", "dual-range", "list", "text", "password"
    QString kind = QStringLiteral("none");
    QString label; // the row's label
    QString detail; // its second line
    QString valueText; // the current value as text
    QString note; // a further text of some pages
    QUrl icon; // the row's icon, empty for none
    bool hasIcon = false; // the row names an icon
    int rowId = -1; // sent back by every setting callback
    double value = 0; // current value of a "range" row, the lower end of a "dual-range" row
    double upperValue = 0; // the upper end of a "dual-range" row
    double minimum = 0; // range of a "range" row
    double maximum = 1;
    double step = 1;
    double minRange = 0; // the least distance between the ends of a "dual-range" row, 0 for none
    int chosen = 0; // current choice of a "list" row
    bool pressable = false; // answers a press whatever its kind
    bool heading = false; // a section heading
    bool on = false; // state of a "boolean" row
    bool enabled = true; // the row can be used
    bool enterApplies = false; // its text field reports with enterSettingText rather than editSettingText

    static constexpr auto fields()
    {
        return std::tuple{rowField("options", &SettingItem::options),
                          rowField("kind", &SettingItem::kind),
                          rowField("label", &SettingItem::label),
                          rowField("detail", &SettingItem::detail),
                          rowField("valueText", &SettingItem::valueText),
                          rowField("note", &SettingItem::note),
                          rowField("icon", &SettingItem::icon),
                          rowField("hasIcon", &SettingItem::hasIcon),
                          placeField("rowId", &SettingItem::rowId),
                          rowField("value", &SettingItem::value),
                          rowField("upperValue", &SettingItem::upperValue),
                          rowField("minimum", &SettingItem::minimum),
                          rowField("maximum", &SettingItem::maximum),
                          rowField("step", &SettingItem::step),
                          rowField("minRange", &SettingItem::minRange),
                          rowField("chosen", &SettingItem::chosen),
                          rowField("pressable", &SettingItem::pressable),
                          rowField("heading", &SettingItem::heading),
                          rowField("on", &SettingItem::on),
                          rowField("enabled", &SettingItem::enabled),
                          rowField("enterApplies", &SettingItem::enterApplies)};
    }
};

// One player's card in the players popup; the chosen player's card also drives the transport bar.
struct PlayerItem {
    QString address; // host:port, the argument of the transport callbacks
    QString name; // the player's name
    QString modelName; // its model name ("model" would hide a delegate's own `model`)
    QString title; // first title line of what it plays
    QString artist; // second title line
    QString album; // album of what it plays
    QString summaryLine; // one line of what it plays
    QString groupingLine; // "Leading 2 players", "Following Kitchen", "Reconnecting…"
    QString serviceName; // the service it plays from
    QString upgradeLine; // a text on a running firmware upgrade
    int volume = 0; // 0 to 100
    bool active = false; // its details line has something to show: an update, a group line or a group button
    bool canGroup = false; // it can be grouped with the chosen player now
    bool grouped = false; // it is in the chosen player's group
    bool muted = false; // the player is muted
    bool playing = false; // its state is play or stream
    bool freshStatus = false; // its status answers are current: the transport can drive it
    bool upgrading = false; // a firmware upgrade runs on it
    bool groupingUnderWay = false; // grouping it with the chosen player, or ungrouping it, waits for the players

    static constexpr auto fields()
    {
        return std::tuple{rowField("address", &PlayerItem::address),
                          rowField("name", &PlayerItem::name),
                          rowField("modelName", &PlayerItem::modelName),
                          rowField("title", &PlayerItem::title),
                          rowField("artist", &PlayerItem::artist),
                          rowField("album", &PlayerItem::album),
                          rowField("summaryLine", &PlayerItem::summaryLine),
                          rowField("groupingLine", &PlayerItem::groupingLine),
                          rowField("serviceName", &PlayerItem::serviceName),
                          rowField("upgradeLine", &PlayerItem::upgradeLine),
                          rowField("volume", &PlayerItem::volume),
                          rowField("active", &PlayerItem::active),
                          rowField("canGroup", &PlayerItem::canGroup),
                          rowField("grouped", &PlayerItem::grouped),
                          rowField("muted", &PlayerItem::muted),
                          rowField("playing", &PlayerItem::playing),
                          rowField("freshStatus", &PlayerItem::freshStatus),
                          rowField("upgrading", &PlayerItem::upgrading),
                          rowField("groupingUnderWay", &PlayerItem::groupingUnderWay)};
    }
};

// The picture of one player card, parallel to the player rows.
struct PlayerExtraItem {
    QUrl image; // artwork of what the player plays, empty for none
    static constexpr auto fields() { return std::tuple{rowField("image", &PlayerExtraItem::image)}; }
};

// One row of the play queue.
struct QueueItem {
    QString title; // the song's title
    QString artist; // its artist
    QString timeText; // its length as a clock text, empty when unknown
    QString badge; // its quality grade
    QUrl thumbnail; // small artwork, empty for none
    int itemId = 0; // the song's number in the queue, sent back by the queue row callbacks
    bool current = false; // the player's current song
    bool playing = false; // the current song, and the player plays it
    // 1 while the user's removal of the song waits for the player, 2 while the user's move of it
    // does (it stands where it was dropped meanwhile), 0 otherwise. Such a row takes no press.
    int pendingEdit = 0;

    static constexpr auto fields()
    {
        return std::tuple{rowField("title", &QueueItem::title),
                          rowField("artist", &QueueItem::artist),
                          rowField("timeText", &QueueItem::timeText),
                          rowField("badge", &QueueItem::badge),
                          rowField("thumbnail", &QueueItem::thumbnail),
                          placeField("itemId", &QueueItem::itemId),
                          rowField("current", &QueueItem::current),
                          rowField("playing", &QueueItem::playing),
                          placeField("pendingEdit", &QueueItem::pendingEdit)};
    }
};

// A button of the queue pane. `kind`: 1 hides the pane's button rows (edit the queue), 2 asks for
// confirmation first, 3 opens the save-as-playlist form, anything else runs at once.
struct QueueAction {
    QUrl icon; // the button's icon, empty for none
    QString label; // its text
    QString question; // the confirmation asked before a kind-2 action
    int itemId = 0; // sent back by pressQueueButton
    int kind = 0; // what a press does (above)
    bool enabled = true; // lit: the player marks the action, or its mode is on; never stops a press

    static constexpr auto fields()
    {
        return std::tuple{rowField("icon", &QueueAction::icon),         rowField("label", &QueueAction::label),
                          rowField("question", &QueueAction::question), placeField("itemId", &QueueAction::itemId),
                          rowField("kind", &QueueAction::kind),         rowField("enabled", &QueueAction::enabled)};
    }
};

// A button of the now-playing view.
struct NowPlayingRow {
    QString label; // the button text
    QString name; // the action's name, sent back by runNowPlayingAction
    bool flag = false; // drawn as the primary button

    bool operator==(const NowPlayingRow &) const = default;

    static constexpr auto fields()
    {
        return std::tuple{rowField("label", &NowPlayingRow::label), rowField("name", &NowPlayingRow::name),
                          rowField("flag", &NowPlayingRow::flag)};
    }
};

} // namespace corvale
