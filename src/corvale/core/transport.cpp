#include "corvale/core/arms.h"
#include "corvale/core/busy_display.h"
#include "corvale/core/failures.h"
#include "corvale/core/player_table.h"
#include "corvale/queue/queue_edits.h"
#include "log/log.h"

#include <algorithm>

namespace corvale {

namespace {
constexpr const char *logTarget = "corvale_gui";

QCoro::Task<bluos::ClientResult<void>> request(const bluos::PlayerClient &client, const TransportCommand &command)
{
    using T = TransportCommand;
    return std::visit(
        [&client](const auto &c) -> QCoro::Task<bluos::ClientResult<void>> {
            using C = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<C, T::Play>)
                return client.play();
            else if constexpr (std::is_same_v<C, T::Pause>)
                return client.pause();
            else if constexpr (std::is_same_v<C, T::Toggle>)
                return client.togglePause();
            else if constexpr (std::is_same_v<C, T::Stop>)
                return client.stop();
            else if constexpr (std::is_same_v<C, T::Next>)
                return client.skip();
            else if constexpr (std::is_same_v<C, T::Previous>)
                return client.back();
            else if constexpr (std::is_same_v<C, T::Seek>)
                return client.seekTo(c.seconds);
            else if constexpr (std::is_same_v<C, T::PlayQueueIndex>)
                return client.playQueueIndex(c.index);
            else if constexpr (std::is_same_v<C, T::Volume>)
                return client.setVolume(std::clamp(c.level, 0, 100));
            else if constexpr (std::is_same_v<C, T::Shuffle>)
                return client.setShuffle(c.on);
            else if constexpr (std::is_same_v<C, T::Repeat>)
                return client.setRepeat(c.mode == RepeatMode::All       ? bluos::RepeatMode::All
                                            : c.mode == RepeatMode::One ? bluos::RepeatMode::One
                                                                        : bluos::RepeatMode::Off);
            else if constexpr (std::is_same_v<C, T::Mute>)
                return client.setMute(c.on);
            else
                return client.sleep();
        },
        command.value);
}

// What the user asked for, as a failure notice names it.
QString requestName(const TransportCommand &command)
{
    using T = TransportCommand;
    return std::visit(
        [](const auto &c) -> QString {
            using C = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<C, T::Play>)
                return QStringLiteral("play");
            else if constexpr (std::is_same_v<C, T::Pause>)
                return QStringLiteral("pause");
            else if constexpr (std::is_same_v<C, T::Toggle>)
                return QStringLiteral("play/pause");
            else if constexpr (std::is_same_v<C, T::Stop>)
                return QStringLiteral("stop");
            else if constexpr (std::is_same_v<C, T::Next>)
                return QStringLiteral("the next track");
            else if constexpr (std::is_same_v<C, T::Previous>)
                return QStringLiteral("the previous track");
            else if constexpr (std::is_same_v<C, T::Seek>)
                return QStringLiteral("seeking");
            else if constexpr (std::is_same_v<C, T::PlayQueueIndex>)
                return QStringLiteral("playing that song");
            else if constexpr (std::is_same_v<C, T::Volume>)
                return QStringLiteral("the volume change");
            else if constexpr (std::is_same_v<C, T::Shuffle>)
                return QStringLiteral("shuffle");
            else if constexpr (std::is_same_v<C, T::Repeat>)
                return QStringLiteral("repeat");
            else if constexpr (std::is_same_v<C, T::Mute>)
                return c.on ? QStringLiteral("mute") : QStringLiteral("unmute");
            else
                return QStringLiteral("the sleep timer");
        },
        command.value);
}

QCoro::Task<void> sendTransport(AppContextPtr context, bluos::PlayerClient client, TransportCommand command,
                                PlayerAddress address)
{
    const PendingCommand pending(context);
    co_await requestTransport(context, client, command, address);
}

// The volume requests of one player, one at a time: a player may take requests that come on
// several connections in any order, and the last level it took is where it stays. While one is
// out, each new level replaces the one waiting; the newest goes once the player has answered (or
// failed to), so the player ends at the level the user chose last. The user waits for the whole
// run: it holds the busy display until the last level has been answered.
QCoro::Task<void> sendVolumes(AppContextPtr context, bluos::PlayerClient client, PlayerAddress address, qint32 level)
{
    const PendingCommand pending(context);
    for (;;) {
        const TransportCommand command = TransportCommand::Volume{level};
        co_await requestTransport(context, client, command, address);
        auto &underWay = context->state.volumesUnderWay;
        const auto entry = underWay.find(address);
        if (entry == underWay.end())
            co_return;
        // The player may have been forgotten, or begun an upgrade, meanwhile: what waits goes with it.
        const auto next = idlePlayerClient(*context, address);
        if (!entry->second || !next) {
            underWay.erase(entry);
            co_return;
        }
        level = *std::exchange(entry->second, std::nullopt);
        client = *next;
    }
}

void setVolume(const AppContextPtr &context, const PlayerAddress &address, const bluos::PlayerClient &client,
               qint32 level)
{
    auto &underWay = context->state.volumesUnderWay;
    if (const auto entry = underWay.find(address); entry != underWay.end()) {
        entry->second = level;
        return;
    }
    underWay.emplace(address, std::nullopt);
    sendVolumes(context, client, address, level);
}

QCoro::Task<void> pauseAllTask(AppContextPtr context, QList<std::pair<PlayerAddress, bluos::PlayerClient>> players)
{
    // Pending until the last player has answered: one press, one wait.
    const PendingCommand pending(context);
    for (const auto &[address, client] : players) {
        const auto result = co_await client.pause();
        if (!result) {
            CLOG_DEBUG(logTarget, QStringLiteral("pause all: %1").arg(result.error().text()));
            reportFailure(context, address, QStringLiteral("pause"), result.error());
        }
    }
}
} // namespace

QCoro::Task<void> requestTransport(AppContextPtr context, bluos::PlayerClient client, TransportCommand command,
                                   PlayerAddress address)
{
    const auto result = co_await request(client, command);
    if (!result) {
        CLOG_WARN(logTarget, QStringLiteral("command failed: %1").arg(result.error().text()),
                  {"id", address.toString()}, {"action", command.text()});
        reportFailure(context, address, requestName(command), result.error());
    }
}

void transport(const AppContextPtr &context, const PlayerAddress &player, const TransportCommand &command)
{
    const auto client = idlePlayerClient(*context, player);
    if (!client)
        return;
    if (const auto *volume = command.as<TransportCommand::Volume>()) {
        setVolume(context, player, *client, volume->level);
        return;
    }
    // A song clicked while edits of the queue are under way is played where they leave it.
    if (const auto *play = command.as<TransportCommand::PlayQueueIndex>();
        play && playAfterQueueEdits(context, player, *client, play->index))
        return;
    sendTransport(context, *client, command, player);
}

void toggleShuffle(const AppContextPtr &context, const PlayerAddress &player)
{
    const bool on = playerShuffle(*context, player).value_or(false);
    context->send(Command::Transport{player, TransportCommand::Shuffle{!on}});
}

void toggleMute(const AppContextPtr &context, const PlayerAddress &player)
{
    const bool on = playerMute(*context, player).value_or(false);
    context->send(Command::Transport{player, TransportCommand::Mute{!on}});
}

void cycleRepeat(const AppContextPtr &context, const PlayerAddress &player)
{
    const auto current = playerRepeat(*context, player);
    const int next = current ? (int(*current) + 1) % 3 : 0;
    context->send(Command::Transport{player, TransportCommand::Repeat{RepeatMode(next)}});
}

void pauseAll(const AppContextPtr &context)
{
    QList<std::pair<PlayerAddress, bluos::PlayerClient>> players;
    for (const auto &[address, record] : context->players)
        if (!record.runningUpgrade)
            players.append({address, record.client});
    if (!players.isEmpty())
        pauseAllTask(context, std::move(players));
}

} // namespace corvale
