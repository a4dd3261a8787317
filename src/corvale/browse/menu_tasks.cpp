#include "corvale/browse/menu_tasks.h"

#include "corvale/browse/menus.h"
#include "corvale/browse/navigation.h"
#include "corvale/browse/run_action.h"
#include "corvale/browse/screen_tasks.h"
#include "corvale/browse/section_order.h"
#include "corvale/core/failures.h"
#include "corvale/core/lookups.h"
#include "corvale/core/player_table.h"
#include "corvale/core/user_reads.h"
#include "corvale/queue/queue_screen.h"
#include "log/log.h"

#include <QScopeGuard>

namespace corvale::browse {

namespace {

constexpr const char *logTarget = "corvale_gui";
const char *const sourcesDefault = "/ui/Sources";

// The URI of the configuration's first item with this id (empty when it names none).
std::optional<QString> configured(const bluos::Configuration &configuration, const QString &id)
{
    for (const bluos::ConfigurationItem &item : configuration.item) {
        if (item.id == id)
            return item.uri;
    }
    return std::nullopt;
}

// The first entry whose action is the technical information of the playing file.
std::optional<bluos::ScreenAction> briefInfoAction(const bluos::Screen &menu)
{
    for (const bluos::ScreenSection &section : menu.sections) {
        for (const bluos::ScreenItem &item : section.items) {
            if (item.action && item.action->resultType == u"BriefInfo")
                return item.action;
        }
    }
    return std::nullopt;
}

} // namespace

QCoro::Task<void> readSources(AppContextPtr context, bluos::PlayerClient client, PlayerAddress player, quint64 epoch,
                              quint64 sourcesGeneration, bool changed)
{
    // The page shown as the reads begin: a page opened while they run stays when they land.
    const quint64 pageSerial = context->state.pageSerial;
    context->state.sourcesReading =
        AppState::SourcesRead{player, epoch, sourcesGeneration, !playerAnswering(*context, player).value_or(false)};
    const auto readEnds = qScopeGuard([context, sourcesGeneration] {
        if (context->state.sourcesReading && context->state.sourcesReading->generation == sourcesGeneration)
            context->state.sourcesReading.reset();
    });
    // A player chosen a moment ago that is slow to say what it offers: the navigation and the
    // screens of the one chosen before make way for word that this one's are on their way.
    const UserRead userRead(context, [player, epoch](AppContext &ctx) {
        if (ctx.state.navPlayer != player)
            refreshNavigation(ctx, player, epoch, std::nullopt, screensLoading);
    });
    auto read = co_await client.getConfiguration();
    if (!read) {
        if (read.error().interrupted())
            co_return;
        CLOG_WARN(logTarget, QStringLiteral("could not read its configuration: %1").arg(read.error().text()),
                  {"id", player.toString()});
        // A player that gives no reply at all is either silent or too slow, as its polls tell.
        int status = screensMissing;
        if (transportFailure(read.error()))
            status = playerAnswering(*context, player).value_or(false) ? screensTooLate : screensNoAnswer;
        refreshNavigation(*context, player, epoch, sourcesGeneration, status);
        co_return;
    }
    // Another player chosen meanwhile: this one's sources are not asked for.
    if (context->selectionEpoch != epoch)
        co_return;
    const bluos::Configuration configuration = std::move(read).value();
    QList<NavEntry> entries;
    for (const bluos::ConfigurationItem &item : configuration.item) {
        if (keepMainSection(item.id))
            entries.append(NavEntry{item.id, item.uri});
    }
    const bool homeEntry = !entries.isEmpty();
    const QString homePath = homeEntry ? entries.first().url : QString::fromLatin1(sourcesDefault);
    const QString sourcesPath =
        configured(configuration, QStringLiteral("sources")).value_or(QString::fromLatin1(sourcesDefault));
    // A sources screen that cannot be read only leaves the navigation without sources.
    auto sources = co_await client.getScreen(sourcesPath);

    AppContext &ctx = *context;
    if (ctx.selectionEpoch != epoch)
        co_return;
    AppState &state = ctx.state;
    const bool shown = state.screensPlayer == player && !state.screenStack.isEmpty();
    state.queueMenuUrl = configured(configuration, QStringLiteral("queueItemContextMenu"));
    state.nowPlayingMenuUrl = configured(configuration, QStringLiteral("nowPlayingContextMenu"));
    state.queueUrl = configured(configuration, QStringLiteral("queue"));
    state.searchUrl = configured(configuration, QStringLiteral("search"));
    state.configPlayer = player;
    state.navPlayer = player;
    state.browseEntries = std::move(entries);
    state.sourcesScreen = sources ? std::optional<bluos::Screen>(std::move(sources).value()) : std::nullopt;
    // The home screen opens below: its row is the one marked, not the row last opened on this
    // player before another was chosen.
    if (!shown) {
        if (homeEntry)
            state.navChoice[player] = NavChoice{0, 0, state.sourcesGeneration};
        else
            state.navChoice.erase(player);
    }
    // The screens no longer wait for this player: what the empty page said is out of date.
    const bool waitRecorded = state.screensStatus != screensNoAnswer || state.navSourcesGeneration.has_value();
    // Screens already said to be on their way still are, until the home screen lands.
    const bool homeAwaited = state.screensStatus == screensLoading && !shown;
    state.screensStatus = homeAwaited ? screensLoading : screensNoAnswer;
    state.navSourcesGeneration.reset();
    // The way back leads only from the page these reads began under, not from one opened since.
    if (shown && !changed && state.pageSerial == pageSerial && browseReturnHolds(state, epoch)
        && !state.page.is<PageKind::Browse>()) {
        state.setPage(PageKind::Browse{});
        state.browseReturn.armed = false;
        ctx.publisher->publishNav(ctx);
        ctx.showPage();
    } else {
        ctx.publisher->publishNav(ctx);
        if (waitRecorded)
            ctx.publisher->publishScreen(ctx);
    }
    // The queue's own screen only: its rows are read when the player is chosen and when it changes.
    readQueueScreen(context, player);
    if (!shown) {
        // Named, not braced inside the co_await: GCC 12 mishandles such temporaries.
        OpenMode home = OpenMode::Home{pageSerial};
        if (changed)
            home = OpenMode::HomeQuiet{pageSerial};
        co_await openPage(context, player, homePath, std::move(home));
    }
}

QCoro::Task<void> rowMenu(AppContextPtr context, bluos::PlayerClient client, QString path, PlayerAddress player,
                          quint64 epoch)
{
    // The user waits for it: given up (Back) or left (another page), it does not open.
    const UserRead userRead(context);
    auto menu = co_await client.getScreen(path);
    if (!userRead.wanted())
        co_return;
    if (!menu) {
        if (menu.error().interrupted())
            co_return;
        CLOG_DEBUG(logTarget, QStringLiteral("no menu for that row: %1").arg(menu.error().text()));
        context->toast(QStringLiteral("The player offers nothing for that"));
        co_return;
    }
    openContextMenu(*context, player, epoch, std::move(menu).value());
}

QCoro::Task<void> queueItemMenu(AppContextPtr context, bluos::PlayerClient client, QString basePath, quint32 id,
                                PlayerAddress player, quint64 epoch)
{
    const UserRead userRead(context);
    auto menu = co_await client.getScreen(basePath + QStringLiteral("?id=") + QString::number(id));
    if (!userRead.wanted())
        co_return;
    if (!menu) {
        if (menu.error().interrupted())
            co_return;
        CLOG_DEBUG(logTarget,
                   QStringLiteral("no menu for queue item %1: %2").arg(QString::number(id), menu.error().text()));
        context->toast(QStringLiteral("The player offers nothing for that track"));
        co_return;
    }
    openContextMenu(*context, player, epoch, std::move(menu).value());
}

QCoro::Task<void> nowPlayingMenu(AppContextPtr context, bluos::PlayerClient client, QString path, PlayerAddress player)
{
    const QString nothing = QStringLiteral("The player offers nothing about this track");
    const UserRead userRead(context);
    auto menu = co_await client.getScreen(path);
    if (!userRead.wanted())
        co_return;
    if (!menu) {
        CLOG_DEBUG(logTarget, QStringLiteral("no now-playing menu: %1").arg(menu.error().text()));
        // A player without the menu (404) or with one that cannot be read has no details to
        // give; one that does not answer is said to be silent.
        const FailureKind kind = failureKind(menu.error());
        if (kind == FailureKind::Refused || kind == FailureKind::Other)
            context->toast(nothing);
        else
            reportFailure(context, player, QStringLiteral("the stream's details"), menu.error());
        co_return;
    }
    std::optional<bluos::ScreenAction> info = briefInfoAction(menu.value());
    if (!info) {
        context->toast(nothing);
        co_return;
    }
    OpenMode push = OpenMode::Push{};
    co_await runAction(context, player, std::move(*info), std::move(push));
}

QCoro::Task<void> chooseInput(AppContextPtr context, quint64 row)
{
    AppContext &ctx = *context;
    AppState &state = ctx.state;
    const std::optional<SelectedPlayer> chosen = selectedPlayer(ctx);
    if (!chosen || state.screensPlayer != chosen->address) {
        if (state.screensPlayer)
            refuseForeignScreen(ctx);
        co_return;
    }
    const PlayerAddress player = chosen->address;
    const ShownScreen *top = state.topScreen();
    if (!top)
        co_return;
    const bluos::ScreenSection *section = nullptr;
    const bluos::ScreenItem *item = nullptr;
    quint64 counted = 0;
    for (const qsizetype at : applySectionOrder(top->screen, ctx.sectionOrder)) {
        const bluos::ScreenSection &candidate = top->screen.sections.at(at);
        if (row < counted + quint64(candidate.items.size())) {
            section = &candidate;
            item = &candidate.items.at(qsizetype(row - counted));
            break;
        }
        counted += quint64(candidate.items.size());
    }
    if (!item)
        co_return;

    const std::optional<bluos::ScreenAction> action = item->action ? item->action : item->playAction;
    const QString name = item->title ? *item->title : item->text ? *item->text : QStringLiteral("that input");
    const bool selector = section->kind == bluos::SectionKind::SelectorMenu;
    std::optional<QString> servicePath;
    if (selector && action && action->uri) {
        if (const std::optional<QString> service = serviceParam(*action->uri))
            servicePath = serviceQueryUrl(top->path, *service);
    }
    // A service chosen from the title row's chips shows its page; when that page is also a row
    // of the navigation, that row is marked once it shows.
    OpenMode mode = OpenMode::Push{selector};
    if (selector && section->replaceScreen)
        mode = OpenMode::ReplaceTop{top->carriedText, true};
    else if (top->carriedText)
        // A result chosen from a search makes the search a recent one.
        ctx.send(Command::RememberSearch{*top->carriedText});

    if (servicePath) {
        OpenMode replace = OpenMode::ReplaceTop{std::nullopt, true};
        co_await openPage(context, player, *servicePath, std::move(replace));
        co_return;
    }
    if (!action || askSwitchInput(ctx, player, *action, name))
        co_return;
    co_await runAction(context, player, *action, std::move(mode));
}

} // namespace corvale::browse
