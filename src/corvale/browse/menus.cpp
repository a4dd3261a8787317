// Context menus, the player's questions and the input-switch confirmation. The arms find the
// menu to read and leave the reading to a task; what a task brings back is kept here, shown,
// and acted on once when the user answers.
#include "corvale/browse/menus.h"

#include "corvale/browse/arms.h"
#include "corvale/browse/menu_tasks.h"
#include "corvale/browse/navigation.h"
#include "corvale/browse/run_action.h"
#include "corvale/browse/section_order.h"
#include "corvale/core/arms.h"
#include "corvale/core/player_table.h"
#include "log/log.h"

namespace corvale {

namespace {
constexpr const char *logTarget = "corvale_gui";

// The menu path the player's configuration names, while it is the chosen player's; else the
// path every player answers.
QString configuredMenuPath(const AppState &state, const std::optional<QString> &configured, const PlayerAddress &chosen,
                           const char *fallback)
{
    if (configured && state.configPlayer == chosen)
        return *configured;
    return QString::fromLatin1(fallback);
}

// The row-th item of the screen as the browse list shows it: sections in the saved order.
const bluos::ScreenItem *shownItem(const bluos::Screen &screen, const ScreenOrder &saved, quint64 row)
{
    for (qsizetype index : applySectionOrder(screen, saved)) {
        const QList<bluos::ScreenItem> &items = screen.sections.at(index).items;
        if (row < quint64(items.size()))
            return &items.at(qsizetype(row));
        row -= quint64(items.size());
    }
    return nullptr;
}

qsizetype menuEntries(const bluos::Screen &menu)
{
    qsizetype count = 0;
    for (const bluos::ScreenSection &section : menu.sections)
        count += section.items.size();
    return count;
}
} // namespace

void openRowMenu(const AppContextPtr &context, quint64 row)
{
    AppContext &ctx = *context;
    const auto owner = screensOwner(ctx);
    if (!owner) {
        if (ctx.state.screensPlayer)
            refuseForeignScreen(ctx);
        return;
    }
    const ShownScreen *top = ctx.state.topScreen();
    const bluos::ScreenItem *item = top ? shownItem(top->screen, ctx.sectionOrder, row) : nullptr;
    if (!item || !item->contextMenu || !item->contextMenu->uri || item->contextMenu->uri->isEmpty())
        return;
    const auto client = playerClient(ctx, owner->player);
    if (!client)
        return;
    browse::rowMenu(context, *client, *item->contextMenu->uri, owner->player, owner->epoch);
}

void openQueueItemMenu(const AppContextPtr &context, quint32 row)
{
    AppContext &ctx = *context;
    const auto chosen = selectedPlayer(ctx);
    if (!chosen)
        return;
    const QString path = configuredMenuPath(ctx.state, ctx.state.queueMenuUrl, chosen->address, "/ui/queueItemCM");
    const auto client = playerClient(ctx, chosen->address);
    if (!client)
        return;
    browse::queueItemMenu(context, *client, path, row, chosen->address, chosen->epoch);
}

void openNowPlayingMenu(const AppContextPtr &context)
{
    AppContext &ctx = *context;
    if (!ctx.selected)
        return;
    const PlayerAddress chosen = *ctx.selected;
    const auto client = playerClient(ctx, chosen);
    if (!client)
        return;
    const QString path = configuredMenuPath(ctx.state, ctx.state.nowPlayingMenuUrl, chosen, "/ui/nowPlayingCM");
    browse::nowPlayingMenu(context, *client, path, chosen);
}

void openContextMenu(AppContext &context, const PlayerAddress &player, quint64 epoch, bluos::Screen menu)
{
    AppState &state = context.state;
    if (epoch != context.selectionEpoch) {
        CLOG_DEBUG(logTarget, QStringLiteral("not opening the menu: another player was chosen"),
                   {"id", player.toString()});
        return;
    }
    const bool empty = menuEntries(menu) == 0;
    state.contextMenu = std::move(menu);
    state.menuPlayer = player;
    if (empty) {
        context.toast(QStringLiteral("The player offers nothing for that track"));
        return;
    }
    context.publisher->publishMenu(context);
}

void askQuestion(AppContext &context, const PlayerAddress &player, quint64 epoch, Question question)
{
    if (epoch != context.selectionEpoch) {
        CLOG_DEBUG(logTarget, QStringLiteral("not asking: another player was chosen"), {"id", player.toString()});
        return;
    }
    context.state.question = std::move(question);
    context.state.questionPlayer = player;
    context.publisher->publishQuestion(context);
}

Question questionOf(const bluos::Dialog &dialog)
{
    Question question;
    for (const bluos::DialogButton &button : dialog.buttons) {
        bluos::ScreenButton choice;
        choice.text = button.text;
        choice.action = button.action;
        question.choices.append(std::move(choice));
    }
    question.title = dialog.title;
    question.text = dialog.body;
    question.action = dialog.action;
    return question;
}

void chooseMenuItem(const AppContextPtr &context, quint64 entry)
{
    AppState &state = context->state;
    // Taken out: a second answer to the same question finds nothing.
    const std::optional<Question> question = std::exchange(state.question, std::nullopt);
    const std::optional<PlayerAddress> player = state.questionPlayer;
    std::optional<bluos::ScreenAction> action;
    if (question && entry < quint64(question->choices.size()))
        action = question->choices.at(qsizetype(entry)).action;
    context->publisher->publishQuestion(*context);
    if (action && action->uri && !action->uri->isEmpty() && player)
        browse::runAction(context, *player, *action, browse::OpenMode::Push{});
}

bool askSwitchInput(AppContext &context, const PlayerAddress &player, const bluos::ScreenAction &action,
                    const QString &name, std::optional<NavChoice> navMark)
{
    if (action.kind != bluos::ActionKind::PlayerLink || !action.uri || !action.uri->startsWith(u"/Play"))
        return false;
    // Switching inputs stops what plays; ask only when something does.
    const PlayerRecord *record = findPlayer(context, player);
    if (!record || !record->lastStatus || !bluos::playsNow(*record->lastStatus))
        return false;
    context.state.pendingInputSwitch = PendingInputSwitch{player, action, navMark};
    context.publisher->askSwitchInput(name);
    return true;
}

void answerConfirmation(const AppContextPtr &context, bool yes)
{
    const auto pending = std::exchange(context->state.pendingInputSwitch, std::nullopt);
    if (!yes || !pending)
        return;
    AppState &state = context->state;
    // Chosen from the navigation: only now does the input become its marked row, on the Browse
    // page, as for any other row; declined, the mark stays on the page shown.
    if (pending->navMark && context->selected == pending->player) {
        if (!state.page.is<PageKind::Browse>()) {
            state.setPage(PageKind::Browse{});
            context->showPage();
        }
        state.navChoice[pending->player] = *pending->navMark;
        context->publisher->publishNav(*context);
    }
    browse::runAction(context, pending->player, pending->action, browse::OpenMode::Push{});
}

} // namespace corvale
