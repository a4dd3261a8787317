#include "corvale/core/arms.h"
#include "corvale/core/busy_display.h"
#include "corvale/core/failures.h"
#include "corvale/core/player_table.h"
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
    const auto result = co_await request(client, command);
    if (!result) {
        CLOG_WARN(logTarget, QStringLiteral("command failed: %1").arg(result.error().text()),
                  {"id", address.toString()}, {"action", command.text()});
        reportFailure(context, address, requestName(command), result.error());
    }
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

void transport(const AppContextPtr &context, const PlayerAddress &player, const TransportCommand &command)
{
    if (const auto client = idlePlayerClient(*context, player))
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
