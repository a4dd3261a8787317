// Browse and navigation: the navigation column's entries, the presses on the shown screen,
// search, the service picker and the now-playing track's actions. The arms decide on the state
// at hand and leave every request to a task; none waits.
#include "corvale/browse/navigation.h"

#include "corvale/browse/arms.h"
#include "corvale/browse/list_jumps.h"
#include "corvale/browse/menu_tasks.h"
#include "corvale/browse/menus.h"
#include "corvale/browse/run_action.h"
#include "corvale/browse/screen_tasks.h"
#include "corvale/core/arms.h"
#include "corvale/core/player_table.h"
#include "corvale/settings/presets.h"
#include "log/log.h"

#include <algorithm>

namespace corvale {

namespace {
constexpr const char *logTarget = "corvale_gui";

const QString notConfiguredYet = QStringLiteral("This player has not said what it offers yet");

// Navigation asked for before the player's configuration is held: say so and read it.
bool configurationHeld(AppContext &context, const PlayerAddress &chosen)
{
    if (context.state.configPlayer == chosen)
        return true;
    context.toast(notConfiguredYet);
    context.send(Command::RefreshSources{});
    return false;
}

qsizetype atLeastZero(qint64 n)
{
    return qsizetype(std::max<qint64>(n, 0));
}

void runPushed(const AppContextPtr &context, const PlayerAddress &player, const bluos::ScreenAction &action)
{
    browse::runAction(context, player, action, browse::OpenMode::Push{});
}

// The action a press on a section of the top screen or on its info panel runs; none (and the
// reaction given) when the screens are not the chosen player's.
template <typename Find>
void pressOnScreen(const AppContextPtr &context, Find find)
{
    const auto owner = screensOwner(*context);
    if (!owner) {
        if (context->state.screensPlayer)
            refuseForeignScreen(*context);
        return;
    }
    const ShownScreen *top = context->state.topScreen();
    if (!top)
        return;
    if (const std::optional<bluos::ScreenAction> action = find(top->screen))
        runPushed(context, owner->player, *action);
}
} // namespace

std::optional<ScreensOwner> screensOwner(const AppContext &context)
{
    const auto chosen = selectedPlayer(context);
    if (!chosen || context.state.screensPlayer != chosen->address || chosen->epoch != context.selectionEpoch)
        return std::nullopt;
    return ScreensOwner{chosen->address, chosen->epoch};
}

void refreshNavigation(AppContext &context, const PlayerAddress &player, quint64 epoch,
                       std::optional<quint64> sourcesGeneration, int status)
{
    AppState &state = context.state;
    if (epoch != context.selectionEpoch || (sourcesGeneration && *sourcesGeneration != state.sourcesGeneration))
        return;
    bool listReplaced = false;
    if (state.screensPlayer == player) {
        if (state.configPlayer == player && !state.screenStack.isEmpty())
            return;
    } else {
        state.screensPlayer = player;
        state.screenStack.clear();
        state.letterCursor.letter.reset();
        ++state.listSerial;
        listReplaced = true;
        // What the player showed before is gone, and with it the row it was opened under.
        state.navChoice.erase(player);
    }
    if (state.configPlayer != player) {
        state.configPlayer.reset();
        state.browseEntries.clear();
        state.sourcesScreen.reset();
        state.searchUrl.reset();
        state.queueMenuUrl.reset();
        state.nowPlayingMenuUrl.reset();
        state.queueUrl.reset();
    }
    state.navPlayer = player;
    state.screensStatus = status;
    state.navSourcesGeneration = sourcesGeneration;
    if (listReplaced && context.hooks.stopPrefetch)
        context.hooks.stopPrefetch();
    context.publisher->publishNav(context);
    context.publisher->publishScreen(context);
}

void refuseForeignScreen(AppContext &context)
{
    CLOG_DEBUG(logTarget, QStringLiteral("a press on a screen of a player that is not selected"));
    context.toast(QStringLiteral("That screen is another player's"));
}

const bluos::ScreenItem *nthScreenItem(const bluos::Screen &screen, qint64 n)
{
    qsizetype left = atLeastZero(n);
    for (const bluos::ScreenSection &section : screen.sections) {
        if (left < section.items.size())
            return &section.items.at(left);
        left -= section.items.size();
    }
    return nullptr;
}

std::optional<NavInput> navInputAction(const bluos::ScreenItem &item)
{
    const std::optional<bluos::ScreenAction> &action = item.action ? item.action : item.playAction;
    if (!action)
        return std::nullopt;
    const QString name = item.title ? *item.title : item.text.value_or(QStringLiteral("that input"));
    return NavInput{*action, name};
}

std::optional<NavChoice> navRowOfPage(const AppState &state, const QString &path)
{
    for (qsizetype i = 0; i < state.browseEntries.size(); ++i) {
        if (state.browseEntries.at(i).url == path)
            return NavChoice{0, qint32(i), state.sourcesGeneration};
    }
    if (!state.sourcesScreen)
        return std::nullopt;
    qint32 number = 0;
    for (const bluos::ScreenSection &section : state.sourcesScreen->sections) {
        for (const bluos::ScreenItem &item : section.items) {
            const std::optional<NavInput> input = navInputAction(item);
            if (input && input->action.link() == path)
                return NavChoice{1, number, state.sourcesGeneration};
            ++number;
        }
    }
    return std::nullopt;
}

std::optional<bluos::ScreenAction> sectionButtonAction(const bluos::Screen &screen, qint64 n)
{
    const qsizetype index = atLeastZero(n);
    if (index >= screen.sections.size() || screen.sections.at(index).buttons.isEmpty())
        return std::nullopt;
    return screen.sections.at(index).buttons.first().action;
}

std::optional<std::pair<QString, QString>> sourceGroupLabel(const bluos::Screen &sources, qsizetype index)
{
    if (index < 0 || index >= sources.sections.size())
        return std::nullopt;
    const bluos::ScreenSection &group = sources.sections.at(index);
    if (!group.id)
        return std::nullopt;
    QString label = group.title ? *group.title : QString(*group.id).replace(u'-', u' ');
    return std::pair{*group.id, std::move(label)};
}

std::optional<QUrl> parseWebLink(const QString &text)
{
    // The scheme as written: QUrl would lower its case first.
    if (!text.startsWith(u"http://") && !text.startsWith(u"https://"))
        return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

QString serviceQueryUrl(const QString &path, const QString &service)
{
    const auto question = path.indexOf(u'?');
    QStringList params;
    if (question >= 0) {
        for (const QString &param : path.mid(question + 1).split(u'&'))
            if (!param.isEmpty() && !param.startsWith(u"service="))
                params.append(param);
    }
    params.append(QStringLiteral("service=") + service);
    return (question < 0 ? path : path.left(question)) + u'?' + params.join(u'&');
}

QString titleOrInfo(const bluos::ScreenAction &action)
{
    return action.title.value_or(QStringLiteral("Info"));
}

QString titleOrAddToPlaylist(const bluos::ScreenAction &action)
{
    return action.title.value_or(QStringLiteral("Add to playlist"));
}

std::optional<PageKind::Customise> customisePage(const ShownScreen *top, const QList<qsizetype> &sectionOrder,
                                                 const bluos::ScreenAction &action)
{
    if (!top || !top->screen.id)
        return std::nullopt;
    PageKind::Customise page;
    page.screenId = *top->screen.id;
    page.title = action.title.value_or(QStringLiteral("Customize"));
    for (qsizetype index : sectionOrder) {
        if (index < 0 || index >= top->screen.sections.size())
            continue;
        const bluos::ScreenSection &section = top->screen.sections.at(index);
        // A section without a key cannot be placed by a saved order, and one the player pins
        // keeps its place whatever the order says: neither is the user's to move.
        if (!section.id || section.id->isEmpty() || section.noReorder)
            continue;
        // A section the screen shows without a heading is still named on its card.
        const QString name = section.title && !section.title->isEmpty() ? *section.title : *section.id;
        page.entries.append(CustomiseEntry{*section.id, name});
    }
    return page;
}

PageKind::Customise reorderPresetsPage(const ShownScreen *top, const PlayerAddress &player, qint32 presetList)
{
    PageKind::Customise page;
    page.player = player;
    page.title = QStringLiteral("Reorder Presets");
    page.presetList = presetList;
    if (!top)
        return page;
    page.screenId = top->screen.id.value_or(QString());
    for (const bluos::ScreenSection &section : top->screen.sections) {
        for (const bluos::ScreenItem &item : section.items) {
            if (auto entry = counterEntry(item))
                page.entries.append(CustomiseEntry{std::move(entry->first), std::move(entry->second)});
        }
    }
    return page;
}

std::optional<std::pair<QString, QString>> counterEntry(const bluos::ScreenItem &item)
{
    std::optional<QString> counter = item.attribute(QStringLiteral("counter"));
    if (!counter)
        return std::nullopt;
    return std::pair{std::move(*counter), item.title ? *item.title : item.text.value_or(QString())};
}

void refreshSources(const AppContextPtr &context, const std::optional<PlayerAddress> &changedFor)
{
    AppContext &ctx = *context;
    AppState &state = ctx.state;
    const auto chosen = selectedPlayer(ctx);
    if (!chosen)
        return;
    if (changedFor && (*changedFor != chosen->address || state.navPlayer != chosen->address))
        return;
    if (state.screensPlayer == chosen->address && state.configPlayer == chosen->address
        && !state.screenStack.isEmpty()) {
        // Already shown: nothing to read.
        if (!changedFor)
            ctx.showPage();
        return;
    }
    // Already being read for this choice: what lands shows it, unless that read began while the
    // player did not answer and it answers now (the read may well fail; this one need not).
    if (const auto &reading = state.sourcesReading; reading && reading->player == chosen->address
        && reading->epoch == chosen->epoch
        && !(reading->whileSilent && playerAnswering(ctx, chosen->address).value_or(false)))
        return;
    const auto client = playerClient(ctx, chosen->address);
    if (!client)
        return;
    const quint64 generation = ++state.sourcesGeneration;
    // A silent player's column and screen say so at once rather than after the read fails.
    if (!playerAnswering(ctx, chosen->address).value_or(false))
        refreshNavigation(ctx, chosen->address, chosen->epoch, std::nullopt, screensNoAnswer);
    browse::readSources(context, *client, chosen->address, chosen->epoch, generation, changedFor.has_value());
}

void chooseService(const AppContextPtr &context, quint64 row)
{
    // The service chips exist only on the Browse page; elsewhere the same row is a settings row.
    if (context->state.page.is<PageKind::Browse>())
        browse::chooseInput(context, row);
    else
        context->send(Command::PressSettingRow{row});
}

void openNavItem(const AppContextPtr &context, qint32 section, qint32 item)
{
    AppContext &ctx = *context;
    AppState &state = ctx.state;
    if (!ctx.selected)
        return;
    const PlayerAddress chosen = *ctx.selected;
    if (!configurationHeld(ctx, chosen))
        return;
    if (section == 2) {
        // A source group's own button: the page and the navigation mark stay as they are.
        browse::runSourceGroupLink(context, chosen, item);
        return;
    }
    const NavChoice mark{section, item, state.sourcesGeneration};
    std::optional<NavInput> input;
    if (section != 0) {
        const bluos::ScreenItem *source = state.sourcesScreen ? nthScreenItem(*state.sourcesScreen, item) : nullptr;
        input = source ? navInputAction(*source) : std::nullopt;
        // An input that asks first is marked, and brings the Browse page, only once the user
        // says yes: a "No" leaves the column marking the page still shown.
        if (input && askSwitchInput(ctx, chosen, input->action, input->name, mark))
            return;
    }
    state.navChoice[chosen] = mark;
    ctx.publisher->publishNav(ctx);
    if (!state.page.is<PageKind::Browse>()) {
        state.setPage(PageKind::Browse{});
        ctx.showPage();
    }
    if (section == 0) {
        const qsizetype entry = atLeastZero(item);
        if (entry >= state.browseEntries.size())
            return;
        browse::openPage(context, chosen, state.browseEntries.at(entry).url, browse::OpenMode::Root{});
        return;
    }
    if (input)
        runPushed(context, chosen, input->action);
}

void pressBrowseRow(const AppContextPtr &context, quint64 section)
{
    pressOnScreen(context, [section](const bluos::Screen &screen) -> std::optional<bluos::ScreenAction> {
        if (section >= quint64(screen.sections.size()))
            return std::nullopt;
        const bluos::ScreenSection &pressed = screen.sections.at(qsizetype(section));
        // A section with rows opens by its first button; an empty one by its own action.
        if (pressed.items.isEmpty())
            return pressed.action;
        return pressed.buttons.isEmpty() ? std::nullopt : pressed.buttons.first().action;
    });
}

void pressInfoButton(const AppContextPtr &context, quint64 button)
{
    pressOnScreen(context, [button](const bluos::Screen &screen) -> std::optional<bluos::ScreenAction> {
        if (!screen.header || button >= quint64(screen.header->buttons.size()))
            return std::nullopt;
        return screen.header->buttons.at(qsizetype(button)).action;
    });
}

void openSearch(const AppContextPtr &context)
{
    AppContext &ctx = *context;
    AppState &state = ctx.state;
    if (!ctx.selected)
        return;
    const PlayerAddress chosen = *ctx.selected;
    if (!configurationHeld(ctx, chosen) || !state.searchUrl)
        return;
    const QString url = *state.searchUrl;
    const auto entry = std::find_if(state.browseEntries.cbegin(), state.browseEntries.cend(),
                                    [&url](const NavEntry &e) { return e.url == url; });
    if (entry != state.browseEntries.cend())
        state.navChoice[chosen] = NavChoice{0, qint32(entry - state.browseEntries.cbegin()), state.sourcesGeneration};
    ctx.publisher->publishNav(ctx);
    browse::openPage(context, chosen, url, browse::OpenMode::Push{});
}

void runNowPlayingAction(const AppContextPtr &context, const QString &name)
{
    const auto chosen = selectedPlayer(*context);
    if (!chosen)
        return;
    const auto target = nowPlayingActionTarget(*context, chosen->address, name);
    if (!target) {
        CLOG_DEBUG(logTarget, QStringLiteral("no %1 action on this track any more").arg(name),
                   {"id", chosen->address.toString()});
        return;
    }
    playItem(context, target->client, target->url, chosen->address, chosen->epoch);
}

} // namespace corvale
