/*
 * Flattens a menu screen and a question into plain rows and texts for display. Actions are left
 * behind; each row or choice carries a position instead, which must match the order of the source
 * lists for a choice to be traced back.
 */
#include "corvale/publish/menus.h"

#include "corvale/publish/keyword_icons.h"
#include "corvale/publish/texts.h"

namespace corvale {

QList<ActionItem> menuItemRows(const QList<bluos::ScreenSection> &sections, const IconUrl &icons)
{
    QList<ActionItem> rows;
    for (const bluos::ScreenSection &section : sections) {
        for (const bluos::ScreenItem &item : section.items) {
            ActionItem row;
            row.label = normalizeTitle(item.title ? *item.title : item.text.value_or(QString()));
            const IconKind icon = iconFor(row.label, std::nullopt, false);
            row.icon = iconImage(icons, icon == iconNone ? quint8(10) : icon);
            // Read before the append, so it counts the rows already made across sections: sections
            // of 2 and 3 items are numbered 0 to 4.
            row.itemIndex = int(rows.size());
            rows.append(std::move(row));
        }
    }
    return rows;
}

MenuView menuView(const bluos::Screen &menu, const IconUrl &icons)
{
    MenuView view;
    view.rows = menuItemRows(menu.sections, icons);
    const QString title = menu.title ? *menu.title : menu.navigationTitle.value_or(QString());
    view.title = normalizeTitle(title);
    view.subtitle = menu.subTitle.value_or(QString());
    view.image = menu.image;
    return view;
}

QuestionView questionView(const Question &question)
{
    QuestionView view;
    view.title = question.title.value_or(QString());
    view.text = question.text.value_or(QString());
    bool focusSet = false;
    for (qsizetype i = 0; i < question.choices.size(); ++i) {
        const bluos::ScreenButton &choice = question.choices.at(i);
        const bool hasAction = choice.action.has_value();
        view.choices.append(AskChoice{choice.text.value_or(QString()), int(i), hasAction});
        // The flag is needed because 0 is both the default and a valid position. When every choice
        // has an action, the focus stays at 0.
        if (!hasAction && !focusSet) {
            view.focused = int(i);
            focusSet = true;
        }
    }
    return view;
}

} // namespace corvale
