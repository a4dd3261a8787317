// The command loop's arms and the helpers they share, one group per file.
#pragma once

#include "corvale/core/app_context.h"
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
void playerChanged(const AppContextPtr &context, const PlayerAddress &player);
void playerMoved(const AppContextPtr &context, const PlayerAddress &from, const PlayerAddress &to);
void offerNextFirmware(AppContext &context);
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
void cycleRepeat(const AppContextPtr &context, const PlayerAddress &player);
void pauseAll(const AppContextPtr &context);

// Grouping (grouping.cpp).
void ungroup(const AppContextPtr &context, const PlayerAddress &player);
void groupAll(const AppContextPtr &context);

// Now playing and browsing (the main area's page).
void toggleNowPlaying(const AppContextPtr &context);

} // namespace corvale
