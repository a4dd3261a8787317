#include "corvale/core/command_under_way.h"
#include "corvale/core/player_table.h"
#include "corvale/core/polls.h"
#include "log/log.h"

namespace corvale {

bool adoptPlayer(AppContextPtr context, const PlayerAddress &address, const std::optional<QString> &name,
                 const std::optional<QString> &model, const std::optional<QString> &mac, bool macRemembered)
{
    AppContext &ctx = *context;
    if (auto *known = findPlayer(ctx, address)) {
        // A player that announces itself or is typed in again is there now: a poll waiting out
        // its back-off asks at once. So does one followed through a firmware update, which
        // restarts into the new firmware and announces itself when it is back.
        if (!known->card.answering || known->upgradeWatches > 0)
            known->pollControl->wakeSignal->raise();
        // A remembered MAC never replaces one, nor fills in once the player has said its own.
        if (!known->mac && !(macRemembered && known->lastSyncStatus)) {
            known->mac = mac;
            known->macFromAnnouncement = mac && !macRemembered;
        }
        return false;
    }
    PlayerRecord record;
    record.client = bluos::PlayerClient(address, ctx.http);
    record.card.addressText = address.toString();
    record.card.playerName = name.value_or(QString::fromLatin1(defaultPlayerName));
    record.card.modelName = model.value_or(QString());
    record.mac = mac;
    record.macFromAnnouncement = mac && !macRemembered;
    record.silentSince = std::chrono::steady_clock::now();
    ctx.players.emplace(address, std::move(record));
    if (ctx.hooks.playerAdopted)
        ctx.hooks.playerAdopted(ctx, address);

    bool chosen = false;
    if (!ctx.selected) {
        ctx.selected = address;
        ++ctx.selectionEpoch;
        chosen = true;
        // Shown as the chosen one, it is the player the user works with until choosing another.
        keepUsersPlayer(ctx, address, Standing::Chosen);
    }
    CLOG_INFO("corvale_gui", QStringLiteral("adopted a player"), {"id", address.toString()});
    ctx.publisher->publishPlayers(ctx);
    if (chosen) {
        if (ctx.hooks.queueReread)
            ctx.hooks.queueReread(context, address);
        ctx.send(Command::RefreshSources{});
    }
    statusPoll(context, address);
    return true;
}

void keepUsersPlayer(AppContext &context, const PlayerAddress &address, Standing standing)
{
    PlayerRecord *record = findPlayer(context, address);
    if (!record || standing == Standing::Announced)
        return;
    if (standing == Standing::Typed)
        record->typed = true;
    else
        record->chosen = true;
    if (keepKnownPlayer(context.knownPlayers, address, standing))
        context.saveKnownPlayers();
    if (context.hooks.playerKept)
        context.hooks.playerKept(context, address);
}

bool retirePlayer(AppContext &context, const PlayerAddress &address)
{
    const auto found = context.players.find(address);
    if (found == context.players.end())
        return false;
    const auto control = found->second.pollControl;
    context.players.erase(found);
    control->retire();
    // Its commands under way went with its record: the window no longer works for them.
    refreshWorking(context);
    if (context.hooks.playerRetired)
        context.hooks.playerRetired(context, address);
    return true;
}

} // namespace corvale
