// The context menu and the question modal as the window shows them: plain rows and texts
// built from the kept menu screen and question. No action reaches the window: the core keeps
// them and runs the chosen one when the window names it by its position.
#pragma once

#include "bluos/documents/screen.h"
#include "corvale/core/app_state.h"
#include "corvale/publish/icon_url.h"
#include "corvale/window/rows.h"

#include <QList>
#include <QString>

#include <optional>

namespace corvale {

// The entries of every section of a menu screen, in order: each title respelled, its running
// number over all the screen's items (what choosing it sends back) and its icon. An entry whose
// words name no icon gets the generic one (10): a menu entry always has one.
QList<ActionItem> menuItemRows(const QList<bluos::ScreenSection> &sections, const IconUrl &icons);

struct MenuView {
    QList<ActionItem> rows; // one per entry of the menu's sections, in order
    QString title;
    QString subtitle;
    std::optional<QString> image; // the menu's image link as the player wrote it
    bool operator==(const MenuView &) const = default;
};
MenuView menuView(const bluos::Screen &menu, const IconUrl &icons);

struct QuestionView {
    QString title;
    QString text;
    QList<AskChoice> choices;
    int focused = 0; // the first choice without an action: answering it changes nothing
    bool operator==(const QuestionView &) const = default;
};
QuestionView questionView(const Question &question);

} // namespace corvale
