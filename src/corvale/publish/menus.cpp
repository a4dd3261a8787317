#include "corvale/publish/menus.h"

#include "corvale/publish/keyword_icons.h"
#include "corvale/publish/texts.h"

namespace corvale {

QList<MenuRowView> menuItemKeys(const QList<bluos::ScreenSection> &sections)
{
    QList<MenuRowView> rows;
    for (const bluos::ScreenSection &section : sections) {
        for (const bluos::ScreenItem &item : section.items) {
            const QString label = normalizeTitle(item.title ? *item.title : item.text.value_or(QString()));
            const IconKind icon = iconFor(label, std::nullopt, false);
            rows.append(MenuRowView{label, int(rows.size()), icon == iconNone ? quint8(10) : icon});
        }
    }
    return rows;
}

MenuView menuView(const bluos::Screen &menu)
{
    MenuView view;
    view.rows = menuItemKeys(menu.sections);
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
        view.choices.append(AskChoiceView{choice.text.value_or(QString()), int(i), hasAction});
        if (!hasAction && !focusSet) {
            view.focused = int(i);
            focusSet = true;
        }
    }
    return view;
}

} // namespace corvale
