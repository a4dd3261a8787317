#include "corvale/queue/queue_screen.h"

#include "corvale/browse/run_action.h"
#include "corvale/core/lane.h"
#include "corvale/core/player_table.h"
#include "corvale/queue/queue_reading.h"
#include "log/log.h"

namespace corvale {

namespace {
constexpr const char *logTarget = "corvale_gui";
constexpr const char *defaultQueuePath = "/ui/Queue";

// The kinds numbered from 0 as the pane's roles count them; a kind the reader did not know
// has no number there.
int actionKindNumber(bluos::ActionKind kind)
{
    return kind == bluos::ActionKind::Unknown ? -1 : int(kind) - int(bluos::ActionKind::Browse);
}

// A request to the player is a change of the queue under way, which takes the player's lane and
// reads the queue back (run_action.cpp); an action that opens no screen of its own still pushes
// the one it might open.
void startQueueAction(const AppContextPtr &context, const PlayerAddress &address, bluos::ScreenAction action)
{
    browse::runAction(context, address, std::move(action), browse::OpenMode::Push{});
}

// The entry-th item of a menu, counting the items of its sections one section after another.
const bluos::ScreenItem *nthMenuItem(const bluos::Screen &menu, quint64 entry)
{
    for (const bluos::ScreenSection &section : menu.sections) {
        if (entry < quint64(section.items.size()))
            return &section.items.at(qsizetype(entry));
        entry -= quint64(section.items.size());
    }
    return nullptr;
}
} // namespace

QCoro::Task<void> readQueueScreen(AppContextPtr context, PlayerAddress address)
{
    const std::optional<SelectedPlayer> chosen = selectedPlayer(*context);
    if (!chosen || chosen->address != address)
        co_return;
    const quint64 epoch = chosen->epoch;
    const auto client = playerClient(*context, address);
    if (!client)
        co_return;
    // The path comes from this player's own configuration; without it nothing is asked.
    if (context->state.configPlayer != address)
        co_return;
    const QString path = context->state.queueUrl.value_or(QString::fromLatin1(defaultQueuePath));
    auto screen = co_await client->getScreen(path);
    if (!screen) {
        CLOG_DEBUG(logTarget, QStringLiteral("no queue screen: %1").arg(screen.error().text()),
                   {"id", address.toString()});
        co_return;
    }
    if (context->selectionEpoch != epoch)
        co_return;
    context->state.queueScreen = std::pair(address, std::move(screen).value());
    context->publisher->publishQueue(*context);
}

QList<QueueScreenAction> queueScreenActions(const AppContext &context, const PlayerAddress &player)
{
    const auto &stored = context.state.queueScreen;
    if (!stored || stored->first != player)
        return {};
    QList<QueueScreenAction> actions;
    for (const bluos::ScreenButton &button : stored->second.buttons) {
        QueueScreenAction entry;
        // A button without a text or an action is not shown, but keeps its place in the count.
        if (button.text && button.action)
            entry.title = button.text;
        if (button.action) {
            entry.url = button.action->link();
            entry.kind = actionKindNumber(button.action->kind);
            entry.optionName = button.action->resultType;
            entry.confirmation = button.action->title;
        }
        entry.enabled = button.highlight;
        actions.append(std::move(entry));
    }
    return actions;
}

void pressQueueButton(const AppContextPtr &context, quint64 index)
{
    AppState &state = context->state;
    // Also the check for an action confirmed some time after it was asked: it runs only while
    // the stored screen is still the chosen player's.
    if (!context->selected || !state.queueScreen || state.queueScreen->first != *context->selected)
        return;
    const PlayerAddress address = *context->selected;
    const QList<bluos::ScreenButton> &buttons = state.queueScreen->second.buttons;
    if (index >= quint64(buttons.size()) || !buttons.at(qsizetype(index)).action)
        return;
    bluos::ScreenAction action = *buttons.at(qsizetype(index)).action;
    if (action.uri && action.uri->contains(u"CBQ=")) {
        state.queueBuilder = !state.queueBuilder;
        context->toast(state.queueBuilder ? QStringLiteral("Queue builder mode on \u2014 tracks are added to the end")
                                          : QStringLiteral("Queue builder mode off"));
        context->publisher->publishQueue(*context);
    }
    startQueueAction(context, address, std::move(action));
}

void chooseTrackMenuItem(const AppContextPtr &context, quint64 entry)
{
    const AppState &state = context->state;
    const bluos::ScreenItem *item = state.contextMenu ? nthMenuItem(*state.contextMenu, entry) : nullptr;
    if (!state.menuPlayer || !item || !item->action)
        return;
    startQueueAction(context, *state.menuPlayer, *item->action);
}

} // namespace corvale
