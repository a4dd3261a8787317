/*
 * Finds out whether firmware waits for a player, by asking the player first and, only if that
 * fails, the leader of its group on its behalf. The requests go out one after the other, never
 * side by side. The answer carries the client that gave it and, when that was the leader, the
 * follower's address, so a caller such as startUpgrade can send its next requests by the same
 * route. When nobody answers, the caller gets a single error.
 */
#include "corvale/firmware/firmware_query.h"

#include "corvale/core/player_table.h"
#include "log/log.h"

namespace corvale::firmware {

namespace {
constexpr const char *logTarget = "corvale_gui";
} // namespace

// Both parameters are taken by value because the coroutine outlives the call that started it: they
// live in its frame across each co_await, and the shared pointer keeps the context alive until the
// last lookup.
QCoro::Task<bluos::ClientResult<FirmwareAnswer>> askAboutFirmware(AppContextPtr context, PlayerAddress player)
{
    const auto client = playerClient(*context, player);
    // Without a client there is nobody to ask, so this ends before any request is sent.
    if (!client)
        co_return bluos::ClientError::message(QStringLiteral("no such player"));
    // No address in the request means that the player is asked about itself.
    auto own = co_await client->upgradeRequest(std::nullopt);
    if (own)
        co_return FirmwareAnswer{*client, std::nullopt, std::move(own).value()};
    // Looked up only after the player's own request has failed, so it reflects the grouping at
    // that moment, which may have changed during the wait.
    const auto leader = leaderAddress(*context, player);
    const auto leaderClient = leader ? playerClient(*context, *leader) : std::nullopt;
    // Covers both a player without a leader and a leader without a client; the player's own error
    // is then the one reported.
    if (!leaderClient)
        co_return own.error();
    CLOG_DEBUG(logTarget, QStringLiteral("no answer about firmware; asking its leader instead"),
               {"id", player.toString()});
    auto onBehalf = co_await leaderClient->upgradeRequest(player);
    // Once the leader has been asked as well, its error is returned in place of the player's own.
    if (!onBehalf)
        co_return onBehalf.error();
    // The follower is set here, unlike in the player's own answer: later requests go to the
    // leader's client and must name the player they are meant for.
    co_return FirmwareAnswer{*leaderClient, player, std::move(onBehalf).value()};
}

} // namespace corvale::firmware
