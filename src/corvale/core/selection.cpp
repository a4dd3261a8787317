#include "corvale/browse/navigation.h"
#include "corvale/core/arms.h"
#include "corvale/core/command_under_way.h"
#include "corvale/core/player_table.h"
#include "corvale/core/polls.h"
#include "log/log.h"

#include <algorithm>

namespace corvale {

void lookForPlayers(const AppContextPtr &context)
{
    if (!context->hooks.discoverySweep) {
        context->toast(QStringLiteral("discovery is not running — add players by address"));
        return;
    }
    context->hooks.discoverySweep(context);
}

void offerNextFirmware(AppContext &context)
{
    if (context.firmwareOfferQueue.empty())
        return;
    const PlayerAddress next = context.firmwareOfferQueue.front();
    context.firmwareOfferQueue.pop_front();
    context.send(Command::FirmwareWaiting{next});
}

bool firmwareOffered(const AppContext &context, const PlayerAddress &player)
{
    return context.firmwareOffer == player
        || std::find(context.firmwareOfferQueue.cbegin(), context.firmwareOfferQueue.cend(), player)
        != context.firmwareOfferQueue.cend();
}

void firmwareWaiting(const AppContextPtr &context, const PlayerAddress &player)
{
    AppContext &ctx = *context;
    if (ctx.firmwareOffer) {
        if (!firmwareOffered(ctx, player))
            ctx.firmwareOfferQueue.push_back(player);
        return;
    }
    const auto name = playerName(ctx, player);
    if (!name)
        return;
    ctx.firmwareOffer = player;
    ctx.publisher->setOfferPlayerName(name->isEmpty() ? QStringLiteral("a player") : *name);
}

void firmwareOfferAnswered(const AppContextPtr &context, bool accepted)
{
    const auto offered = std::exchange(context->firmwareOffer, std::nullopt);
    if (!offered)
        return;
    if (accepted) {
        // Chosen here rather than by a command of its own, so that the read of its sources that
        // the choice sends comes before the help page and the upgrade check: sent after them, that
        // read would leave the check the user waits for, and its home screen would then replace
        // the help page.
        selectPlayer(context, *offered);
        context->send(Command::OpenHelp{});
        context->send(Command::CheckForUpgrade{1});
    }
    offerNextFirmware(*context);
}

void confirmFirmwareUpdate(const AppContextPtr &context, const PlayerAddress &player)
{
    AppContext &ctx = *context;
    if (!isSelected(ctx, player)) {
        ctx.toast(QStringLiteral("That check was for another player — check this one again"));
        return;
    }
    // An update started a moment ago is under way: the confirmation is not asked again.
    if (wouldNotSend(ctx, player, UnderWayTarget::Firmware{}))
        return;
    const PlayerRecord *record = findPlayer(ctx, player);
    if (playerUpdating(ctx, player).value_or(false) || (record && record->upgradeWatches > 0)) {
        ctx.toast(QStringLiteral("That player is already installing an update"));
        return;
    }
    const QString name = playerName(ctx, player).value_or(QString());
    ctx.state.pendingUpdate = player;
    ctx.publisher->setFirmwarePlayerName(name.isEmpty() ? QStringLiteral("this player") : name);
}

void firmwareUpdateAnswered(const AppContextPtr &context, bool confirmed)
{
    const auto pending = std::exchange(context->state.pendingUpdate, std::nullopt);
    if (!pending || !confirmed)
        return;
    if (!isSelected(*context, *pending)) {
        context->toast(QStringLiteral("Another player was chosen — nothing was updated"));
        return;
    }
    if (!context->hooks.startUpgrade) {
        CLOG_DEBUG("corvale_gui", QStringLiteral("no firmware updater yet"), {"id", pending->toString()});
        return;
    }
    if (AskedCommand asked = askFor(context, *pending, UnderWayTarget::Firmware{}))
        context->hooks.startUpgrade(context, *pending, asked.take());
}

void addPlayerByAddress(const AppContextPtr &context, const QString &text)
{
    const QString trimmed = text.trimmed();
    const auto address = parsePlayerAddress(trimmed);
    if (!address) {
        context->toast(QStringLiteral("%1 is not an address").arg(trimmed));
        return;
    }
    context->toast(QStringLiteral("looking for a player at %1").arg(address->toString()));
    adoptPlayer(context, *address);
    // Typed in, it is one the user wants whether or not discovery could ever find it.
    keepUsersPlayer(*context, *address, Standing::Typed);
}

namespace {
// A page of another player than the one chosen now (its settings, alarms, forms, reports, an
// upgrade check) goes with the choice: nothing on it can act any more, and the main area shows
// the new player's screens, or that they are on their way, as the navigation does.
void leaveOtherPlayersPage(AppContext &context, const PlayerAddress &chosen)
{
    AppState &state = context.state;
    const auto *details = state.page.as<PageKind::Details>();
    if (!anotherPlayersPage(context) && !(details && details->player && *details->player != chosen))
        return;
    state.setPage(PageKind::Browse{});
    state.browseReturn.armed = false;
    if (state.screensPlayer != chosen)
        refreshNavigation(context, chosen, context.selectionEpoch, std::nullopt, screensLoading);
    context.showPage();
}
} // namespace

void selectPlayer(const AppContextPtr &context, const PlayerAddress &player)
{
    AppContext &ctx = *context;
    if (!playerKnown(ctx, player))
        return;
    const bool changed = ctx.selected != player;
    ctx.selected = player;
    if (changed) {
        ++ctx.selectionEpoch;
        leaveOtherPlayersPage(ctx, player);
    }
    ctx.selectionChanged = true;
    keepUsersPlayer(ctx, player, Standing::Chosen);
    ctx.publisher->publishPlayers(ctx);
    showSelection(context, player, changed);
}

void showSelection(const AppContextPtr &context, const PlayerAddress &player, bool changed)
{
    AppContext &ctx = *context;
    ctx.publisher->publishSelection(ctx, player, changed);
    if (ctx.hooks.nowPlayingArtworkRefresh)
        ctx.hooks.nowPlayingArtworkRefresh(context, player);
    const AppState &state = ctx.state;
    if (!(state.navPlayer == player && state.screensPlayer == player && state.configPlayer == player))
        ctx.send(Command::RefreshSources{});
    if (!changed) {
        const PlayerRecord *record = findPlayer(ctx, player);
        if (!record || record->cachedQueue)
            return;
    }
    if (ctx.hooks.queueReread)
        ctx.hooks.queueReread(context, player);
}

void playerChanged(const AppContextPtr &context, const PlayerAddress &player)
{
    if (isSelected(*context, player))
        showSelection(context, player, false);
}

void playerMoved(const AppContextPtr &context, const PlayerAddress &from, const PlayerAddress &to)
{
    AppContext &ctx = *context;
    if (!playerKnown(ctx, to))
        return;
    if (const auto *record = findPlayer(ctx, from); record && record->answeredOnce())
        return;
    if (ctx.selected != from || ctx.selectionChanged)
        return;
    ctx.selected = to;
    ++ctx.selectionEpoch;
    const auto settled = settleSelection(ctx, to, from);
    if (!settled)
        return;
    if (*settled == to) {
        CLOG_INFO("corvale_gui", QStringLiteral("moved the selection to a player that answers"),
                  {"from", from.toString()}, {"to", to.toString()});
        // Shown as the chosen one from now on, as the one the start chose was.
        keepUsersPlayer(ctx, to, Standing::Chosen);
    }
    ctx.publisher->publishPlayers(ctx);
    showSelection(context, *settled, *settled != from);
}

std::optional<PlayerAddress> settleSelection(AppContext &context, std::optional<PlayerAddress> preferred,
                                             std::optional<PlayerAddress> fallback)
{
    // Everything runs on the core thread, so one pass settles it: no one can choose
    // another player between the look-up and the change.
    if (preferred && playerKnown(context, *preferred))
        return preferred;
    std::optional<PlayerAddress> candidate;
    if (fallback && playerKnown(context, *fallback))
        candidate = fallback;
    else if (!context.players.empty())
        candidate = context.players.begin()->first;
    if (!preferred && !candidate)
        return std::nullopt;
    if (context.selected != preferred)
        return std::nullopt;
    context.selected = candidate;
    ++context.selectionEpoch;
    return candidate;
}

} // namespace corvale
