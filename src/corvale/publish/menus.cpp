#include "corvale/publish/menus.h"

#include "corvale/publish/texts.h"

namespace corvale {

MenuView menuView(const bluos::Screen &menu)
{
    MenuView view;
    for (const bluos::ScreenSection &section : menu.sections) {
        for (const bluos::ScreenItem &item : section.items) {
            const QString label = item.title ? *item.title : item.text.value_or(QString());
            view.rows.append(MenuRowView{label, int(view.rows.size())});
        }
    }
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
