// The command loop's arms of the core itself (players, selection, transport, grouping, the
// main area's page) and the helpers they share, one group per file. The browse and settings
// arms are declared in their folders' arms.h.
#pragma once

#include "corvale/core/app_context.h"
#include "corvale/core/command_under_way.h"
#include "corvale/core/grouping.h"

#include <optional>

namespace corvale {

// Players, selection and firmware offers (selection.cpp).
void lookForPlayers(const AppContextPtr &context);
void firmwareWaiting(const AppContextPtr &context, const PlayerAddress &player);
void firmwareOfferAnswered(const AppContextPtr &context, bool accepted);
void confirmFirmwareUpdate(const AppContextPtr &context, const PlayerAddress &player);
void firmwareUpdateAnswered(const AppContextPtr &context, bool confirmed);
void addPlayerByAddress(const AppContextPtr &context, const QString &text);
void selectPlayer(const AppContextPtr &context, const PlayerAddress &player);
// Shows the chosen player's views and starts what a choice needs: its now-playing cover, its
// configuration and sources unless they are the ones held, and its queue when the choice moved
// or none is loaded. `changed`: the choice moved.
void showSelection(const AppContextPtr &context, const PlayerAddress &player, bool changed);
void playerChanged(const AppContextPtr &context, const PlayerAddress &player);
void playerMoved(const AppContextPtr &context, const PlayerAddress &from, const PlayerAddress &to);
void offerNextFirmware(AppContext &context);
// Whether the player's newer firmware is being offered, or waits to be.
bool firmwareOffered(const AppContext &context, const PlayerAddress &player);
// Makes `preferred` the chosen player if it is still known, else a fallback; gives the player
// that ends chosen, or none (also when someone else chose a player meanwhile).
std::optional<PlayerAddress> settleSelection(AppContext &context, std::optional<PlayerAddress> preferred,
                                             std::optional<PlayerAddress> fallback);

// Forgetting (forget.cpp). True when the player was forgotten.
bool forgetPlayer(const AppContextPtr &context, const PlayerAddress &player);

// Transport (transport.cpp).
void transport(const AppContextPtr &context, const PlayerAddress &player, const TransportCommand &command);
void toggleShuffle(const AppContextPtr &context, const PlayerAddress &player);
void toggleMute(const AppContextPtr &context, const PlayerAddress &player);
void stepVolume(const AppContextPtr &context, const PlayerAddress &player, qint32 delta);
void cycleRepeat(const AppContextPtr &context, const PlayerAddress &player);
void pauseAll(const AppContextPtr &context);
// One transport request to `address`, whose command under way it keeps: answered when the player
// answers; a failure is logged and told as every failed command is (failures.h), unless the
// player's report has shown the command done meanwhile.
QCoro::Task<void> requestTransport(bluos::PlayerClient client, TransportCommand command, PlayerAddress address,
                                   CommandUnderWay underWay);

// Grouping (grouping.cpp).
void ungroup(const AppContextPtr &context, const PlayerAddress &player);
void groupAll(const AppContextPtr &context);

// Now playing and browsing (the main area's page).
void toggleNowPlaying(const AppContextPtr &context);

} // namespace corvale
