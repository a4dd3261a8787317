/*
 * Removes a player that is no longer answering from everything the context holds about it. An
 * unknown player gives false without a word, while one that is answering or installing an update
 * gives false with a toast. The selection moves first, then the record is retired, then page,
 * navigation, stored lists and firmware offer let go of the address. The flags gathered on the way
 * decide what is published at the end, once that state agrees.
 */
#include "corvale/core/arms.h"
#include "corvale/core/player_table.h"
#include "corvale/core/polls.h"
#include "log/log.h"

namespace corvale {

bool forgetPlayer(const AppContextPtr &context, const PlayerAddress &player)
{
    AppContext &ctx = *context;
    const auto *record = findPlayer(ctx, player);
    if (!record)
        return false;
    // Taken while the record is at hand, since the closing toast needs the name after the player
    // has been retired.
    const QString name = displayName(*record, player);
    if (record->runningUpgrade) {
        ctx.toast(QStringLiteral("Not forgotten: %1 is installing an update").arg(name));
        return false;
    }
    if (record->card.answering) {
        ctx.toast(QStringLiteral("Not forgotten: %1 is answering again").arg(name));
        return false;
    }

    // An answering player is preferred; failing that, the first other one in the table is taken.
    // With no other player the successor stays empty, and so does the selection.
    std::optional<PlayerAddress> successor = firstAnsweringOther(ctx, player);
    if (!successor)
        for (const auto &[address, other] : ctx.players)
            if (address != player) {
                successor = address;
                break;
            }

    bool selectionMoved = false;
    if (ctx.selected == player) {
        ctx.selected = successor;
        ++ctx.selectionEpoch;
        ctx.selectionChanged = false;
        selectionMoved = true;
    }

    retirePlayer(ctx, player);
    CLOG_INFO("corvale_gui", QStringLiteral("forgot a player"), {"id", player.toString()});

    std::optional<PlayerAddress> chosen;
    if (selectionMoved)
        chosen = settleSelection(ctx, successor, std::nullopt);

    bool pageReplaced = false;
    bool navCleared = false;
    bool detailsCleared = false;
    AppState &state = ctx.state;
    if (state.page.owner() == player) {
        state.setPage(PageKind::Browse{});
        pageReplaced = true;
    } else if (auto *details = state.page.as<PageKind::Details>(); details && details->player == player) {
        details->player.reset();
        detailsCleared = true;
    }
    state.navChoice.erase(player);
    if (state.navPlayer == player) {
        state.navPlayer.reset();
        navCleared = true;
    }

    dropAnnouncedMacs(ctx, player);

    const PlayerAddress &stored = player;
    if (ctx.knownPlayers.removeIf([&stored](const KnownPlayer &entry) { return entry.address == stored; }) > 0)
        ctx.saveKnownPlayers();
    // Until the stored list has been loaded, the removal above cannot reach an entry that is still
    // to come, so the address is kept aside.
    if (!ctx.knownPlayersLoaded)
        ctx.forgottenBeforeLoad.append(player);
    if (ctx.decodedEntries.removeIf([&stored](const DecodedEntry &entry) { return entry.address == stored; }) > 0)
        ctx.saveDecoded();

    const bool offerCleared = ctx.firmwareOffer == player;
    if (offerCleared)
        ctx.firmwareOffer.reset();
    ctx.firmwareProbed.erase(player);
    // The old name is cleared before the next offer is looked for, so that it cannot wipe out a
    // name set for the new one.
    if (offerCleared) {
        ctx.publisher->setOfferPlayerName(QString());
        offerNextFirmware(ctx);
    }

    // Showing the replaced page takes the place of publishing the screen, so at most one of the
    // two runs here.
    if (pageReplaced)
        ctx.showPage();
    else if (navCleared)
        ctx.publisher->publishScreen(ctx);
    if (detailsCleared)
        ctx.publisher->publishDetailsRows(ctx);
    ctx.publisher->publishPlayers(ctx);
    if (selectionMoved) {
        // With nobody left to select, the queue and now playing still have to be published, or
        // they would go on showing the forgotten player.
        if (!chosen) {
            ctx.publisher->publishQueue(ctx);
            ctx.publisher->publishNowPlaying(ctx);
        } else {
            showSelection(context, *chosen, true);
        }
    }
    ctx.toast(QStringLiteral("Forgot %1").arg(name));
    return true;
}

} // namespace corvale
