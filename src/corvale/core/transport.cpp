#include "corvale/core/arms.h"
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

QCoro::Task<void> sendTransport(bluos::PlayerClient client, TransportCommand command, PlayerAddress address)
{
    const auto result = co_await request(client, command);
    if (!result)
        CLOG_WARN(logTarget, QStringLiteral("command failed: %1").arg(result.error().text()),
                  {"id", address.toString()}, {"action", command.text()});
}

QCoro::Task<void> pauseAllTask(QList<bluos::PlayerClient> clients)
{
    for (const auto &client : clients) {
        const auto result = co_await client.pause();
        if (!result)
            CLOG_DEBUG(logTarget, QStringLiteral("pause all: %1").arg(result.error().text()));
    }
}
} // namespace

void transport(const AppContextPtr &context, const PlayerAddress &player, const TransportCommand &command)
{
    if (const auto client = idlePlayerClient(*context, player))
        sendTransport(*client, command, player);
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
    QList<bluos::PlayerClient> clients;
    for (const auto &[address, record] : context->players)
        if (!record.runningUpgrade)
            clients.append(record.client);
    if (!clients.isEmpty())
        pauseAllTask(std::move(clients));
}

} // namespace corvale
