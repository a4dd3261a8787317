// The context menu and the question modal as the window shows them: plain rows and texts
// built from the kept menu screen and question. No action reaches the window: the core keeps
// them and runs the chosen one when the window names it by its position.
#pragma once

#include "bluos/documents/screen.h"
#include "corvale/core/app_state.h"

#include <QList>
#include <QString>

#include <optional>

namespace corvale {

// One entry of a menu screen: its title respelled, its running number over all the screen's
// items (what choosing it sends back) and its icon kind.
struct MenuRowView {
    QString label;
    int index = 0;
    quint8 icon = 10;
    bool operator==(const MenuRowView &) const = default;
};
// The entries of every section of a menu screen, in order; an entry whose words name no icon
// gets the generic one (10).
QList<MenuRowView> menuItemKeys(const QList<bluos::ScreenSection> &sections);

struct MenuView {
    QList<MenuRowView> rows; // one per entry of the menu's sections, in order
    QString title;
    QString subtitle;
    std::optional<QString> image; // the menu's image link as the player wrote it
    bool operator==(const MenuView &) const = default;
};
MenuView menuView(const bluos::Screen &menu);

struct AskChoiceView {
    QString label;
    int index = 0;
    bool hasAction = false;
    bool operator==(const AskChoiceView &) const = default;
};

struct QuestionView {
    QString title;
    QString text;
    QList<AskChoiceView> choices;
    int focused = 0; // the first choice without an action: answering it changes nothing
    bool operator==(const QuestionView &) const = default;
};
QuestionView questionView(const Question &question);

} // namespace corvale
