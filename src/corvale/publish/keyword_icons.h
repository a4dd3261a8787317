// Picks one of the program's icons for a row, source, menu entry or setting from the words
// of its title, or failing that of its icon path: fixed word lists, first match wins.
#pragma once

#include <QString>

#include <optional>

namespace corvale {

// The program's icon number (0 to 56); iconNone shows no icon.
using IconKind = quint8;
inline constexpr IconKind iconNone = 255;
// Never chosen here: the rows pages' default for a settings row or list field, and the mark
// of a password field.
inline constexpr IconKind iconSettingDefault = 32;
inline constexpr IconKind iconPassword = 47;

// `setting` is true for the rows of a player's settings page, which also try the settings words.
IconKind iconFor(const QString &title, const std::optional<QString> &path, bool setting);
// The settings word list alone, on a lower-cased title.
IconKind settingIcon(const QString &loweredTitle);
// The icon-path word list alone.
IconKind pathIcon(const QString &path);

// What the classifier needs of one item of a player's UI-schema screen.
struct ScreenItemFacts {
    std::optional<QString> title;
    std::optional<QString> altTitle;
    std::optional<QString> actionTitle;
    std::optional<QString> firstImage;
    std::optional<QString> secondImage;
    bool opensBrowseMenu = false; // its action is a browse-menu action
    bool playable = false; // a playable entry
};

// The kind for an item of a screen section with this display style.
IconKind screenItemIcon(int style, const ScreenItemFacts &item);

} // namespace corvale
