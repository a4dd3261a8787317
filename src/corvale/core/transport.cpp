/*
 * Turns playback requests into calls to a player, and records what was asked until the outcome is
 * known. A request for one player passes the check for an idle client, is registered with a target
 * and an intent, waits its turn and is then sent, its result ending as answered or failed. Presses
 * that step, flip or cycle are first resolved to a fixed value, counted from what is shown, and
 * then take the same path. Pausing all players registers its commands up front and sends them one
 * after another.
 */
#include "corvale/core/arms.h"
#include "corvale/core/command_under_way.h"
#include "corvale/core/player_table.h"
#include "corvale/queue/queue_edits.h"
#include "log/log.h"

#include <algorithm>

namespace corvale {

namespace {
constexpr const char *logTarget = "corvale_gui";

// Maps the command to the client call for it. The visitor is not a coroutine itself: it hands back
// the client's task, so its capture need only last for the visit. Client and command are
// references, kept alive by the frame of requestTransport, which awaits the task.
QCoro::Task<bluos::ClientResult<void>> request(const bluos::PlayerClient &client, const TransportCommand &command)
{
    using T = TransportCommand;
    return std::visit(
        [&client](const auto &c) -> QCoro::Task<bluos::ClientResult<void>> {
            using C = std::decay_t<decltype(c)>;
            // The last branch takes whatever is not named before it, so a new alternative without
            // a branch of its own would set the sleep timer. The same holds for the name chosen in
            // requestName.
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

using T = TransportCommand;
using Target = UnderWayTarget;
using Intent = UnderWayIntent;

// What the player shows now of what the user asks for: the intent of a command still under way,
// else what its status last said. A press that counts counts from there.
template <typename Switch>
bool shownOn(const AppContext &context, const PlayerAddress &player, Switch target, std::optional<bool> read)
{
    // The intent goes before the value read. With neither known the switch counts as off, so a
    // flip turns it on.
    const PlayerUnderWay *underWay = underWayOf(context, player);
    const auto intent = underWay ? underWay->intended(target) : std::nullopt;
    return intent ? intent->on : read.value_or(false);
}

qint32 shownVolume(const AppContext &context, const PlayerAddress &player)
{
    const PlayerRecord *record = findPlayer(context, player);
    // A player no longer in the table counts as volume 0, from which stepVolume then steps.
    return record ? cardAsAsked(*record).volume : 0;
}

bool shownPlaying(const AppContext &context, const PlayerAddress &player)
{
    const PlayerRecord *record = findPlayer(context, player);
    return record && cardAsAsked(*record).playing;
}

// The command under way that a transport request stands for.
std::pair<Target, Intent> underWayOfRequest(const AppContext &context, const PlayerAddress &player,
                                            const TransportCommand &command)
{
    // Clamped exactly as request() does it, so the level recorded is the level sent: 130 becomes
    // 100 in both.
    if (const auto *volume = command.as<T::Volume>())
        return {Target::Volume{}, Intent::Level{std::clamp(volume->level, 0, 100)}};
    if (const auto *mute = command.as<T::Mute>())
        return {Target::Mute{}, Intent::On{mute->on}};
    if (const auto *shuffle = command.as<T::Shuffle>())
        return {Target::Shuffle{}, Intent::On{shuffle->on}};
    if (const auto *repeat = command.as<T::Repeat>())
        return {Target::Repeat{}, Intent::Mode{repeat->mode}};
    if (const auto *seek = command.as<T::Seek>())
        return {Target::Position{}, Intent::Seconds{seek->seconds}};
    // Play, pause, stop and toggle share the target Playing and differ only in the value they
    // intend.
    if (command.is<T::Play>())
        return {Target::Playing{}, Intent::On{true}};
    if (command.is<T::Pause>() || command.is<T::Stop>())
        return {Target::Playing{}, Intent::On{false}};
    // The request sent is a plain toggle, so the intended value has to be worked out here as the
    // opposite of what is shown.
    if (command.is<T::Toggle>())
        return {Target::Playing{}, Intent::On{!shownPlaying(context, player)}};
    // No value can be foretold for a song or a track, so the intent is Nothing and only the target
    // is recorded.
    if (command.is<T::PlayQueueIndex>())
        return {Target::QueueSong{}, Intent::Nothing{}};
    // What remains lands here: next, previous and the alternative that request() sends as sleep.
    return {Target::Track{}, Intent::Nothing{}};
}

// One request of a command under way, once its turn has come: a level, a mute, a mode or a
// position goes after the one of the same kind still out, and only when no newer one has taken
// its place meanwhile.
QCoro::Task<void> sendTransport(AppContextPtr context, PlayerAddress address, TransportCommand command,
                                CommandUnderWay underWay)
{
    // The parameters are held by value, since sendCommand returns without awaiting this task. The
    // client is fetched after the turn has come, not before, because the player's state may differ
    // by then.
    co_await underWay.turn();
    // The player may have been forgotten, or begun an upgrade, meanwhile.
    const auto client = idlePlayerClient(*context, address);
    if (!underWay.current() || !client)
        co_return;
    co_await requestTransport(*client, command, address, std::move(underWay));
}

// Registers the command, then starts sending it without waiting for the answer. An empty
// AskedCommand means there is nothing to send.
void sendCommand(const AppContextPtr &context, const PlayerAddress &player, const TransportCommand &command)
{
    // Worked out before the command is registered: a toggle must count from what was shown before
    // this press, not from its own intent.
    auto [target, intent] = underWayOfRequest(*context, player, command);
    if (AskedCommand asked = askForCommand(context, player, std::move(target), std::move(intent)))
        sendTransport(context, player, command, asked.take());
}

// Both lists belong to this frame and run in parallel: entry i of one goes with entry i of the
// other. Players are handled in order, each request being answered or failed before the next goes
// out.
QCoro::Task<void> pauseAllTask(QList<std::pair<PlayerAddress, bluos::PlayerClient>> players,
                               std::vector<CommandUnderWay> underWay)
{
    // Under way until the last player has answered: one press, one wait.
    for (qsizetype i = 0; i < players.size(); ++i) {
        // References into the list stay valid across the awaits because nothing changes it while
        // the loop runs.
        const auto &[address, client] = players.at(i);
        CommandUnderWay &command = underWay.at(size_t(i));
        co_await command.turn();
        // A newer command has taken this one's place while it waited, so the pause is left out for
        // this player and the loop goes on.
        if (!command.current())
            continue;
        const auto result = co_await client.pause();
        if (result) {
            command.answered();
            continue;
        }
        CLOG_DEBUG(logTarget, QStringLiteral("pause all: %1").arg(result.error().text()));
        // One player's failure is reported for that player alone; the remaining ones are still
        // paused.
        command.failed(QStringLiteral("pause"), result.error());
    }
}
} // namespace

// Sends the request and settles the command: success ends in answered(), an error in failed().
// Client and command are taken by value because request() works on references that must last until
// the answer.
QCoro::Task<void> requestTransport(bluos::PlayerClient client, TransportCommand command, PlayerAddress address,
                                   CommandUnderWay underWay)
{
    const auto result = co_await request(client, command);
    if (result) {
        underWay.answered();
        co_return;
    }
    // A player that does what it is asked and never answers has shown it in its report already.
    if (underWay.failed(requestName(command), result.error()))
        CLOG_WARN(logTarget, QStringLiteral("command failed: %1").arg(result.error().text()),
                  {"id", address.toString()}, {"action", command.text()});
    else
        CLOG_DEBUG(logTarget, QStringLiteral("no answer came, and none is awaited: %1").arg(result.error().text()),
                   {"id", address.toString()}, {"action", command.text()});
}

// The way in for a single player's requests, used by the volume, shuffle, mute and repeat
// functions below as well. Without an idle client, as for a forgotten player or one being
// upgraded, the request is dropped before anything is registered.
void transport(const AppContextPtr &context, const PlayerAddress &player, const TransportCommand &command)
{
    const auto client = idlePlayerClient(*context, player);
    if (!client)
        return;
    // A song clicked while changes of the queue are under way is played where they leave it.
    if (const auto *play = command.as<T::PlayQueueIndex>();
        play && playAfterQueueChanges(context, player, *client, play->index))
        return;
    sendCommand(context, player, command);
}

// Sends a level, not a step, and clamps the sum: 95 + 10 gives 100, 3 - 5 gives 0.
void stepVolume(const AppContextPtr &context, const PlayerAddress &player, qint32 delta)
{
    transport(context, player, T::Volume{std::clamp(shownVolume(*context, player) + delta, 0, 100)});
}

// Each flip counts from what the player shows: a second press before the first has been
// reported undoes it. Served here, not as a command of its own, so that the next press, already
// on its way to the loop, counts from this one.
void toggleShuffle(const AppContextPtr &context, const PlayerAddress &player)
{
    const bool on = shownOn(*context, player, Target::Shuffle{}, playerShuffle(*context, player));
    // The flip goes out as a definite on or off, so the player's own state at that moment cannot
    // reverse its meaning.
    transport(context, player, T::Shuffle{!on});
}

void toggleMute(const AppContextPtr &context, const PlayerAddress &player)
{
    // Follows the same order as shuffle: a mute still under way counts before the one last read.
    const bool on = shownOn(*context, player, Target::Mute{}, playerMute(*context, player));
    transport(context, player, T::Mute{!on});
}

void cycleRepeat(const AppContextPtr &context, const PlayerAddress &player)
{
    // Steps from the mode asked for, else from the one read. Both are turned into plain numbers,
    // so the two enums must number their modes alike, from 0 to 2.
    const PlayerUnderWay *underWay = underWayOf(*context, player);
    const auto intent = underWay ? underWay->intended(Target::Repeat{}) : std::nullopt;
    const auto read = playerRepeat(*context, player);
    const std::optional<int> current = intent ? std::optional(int(intent->mode))
        : read                                ? std::optional(int(*read))
                                              : std::nullopt;
    // 0 leads to 1, 1 to 2, and 2 back to 0 as (2 + 1) % 3; an unknown mode starts at 0.
    const int next = current ? (*current + 1) % 3 : 0;
    transport(context, player, T::Repeat{RepeatMode(next)});
}

// Registers the pause for the players first and sends afterwards, so the last one in line shows as
// asked for without waiting for those before it. Whether a player is playing is not looked at; one
// being upgraded is skipped.
void pauseAll(const AppContextPtr &context)
{
    QList<std::pair<PlayerAddress, bluos::PlayerClient>> players;
    std::vector<CommandUnderWay> underWay;
    for (const auto &[address, record] : context->players) {
        if (record.runningUpgrade)
            continue;
        // Both lists grow together, and only for a command that was accepted, which keeps their
        // indexes matched for pauseAllTask. The client is copied because the table may change
        // while that task waits.
        if (AskedCommand asked = askFor(context, address, Target::Playing{}, Intent::On{false})) {
            players.append({address, record.client});
            underWay.push_back(asked.take());
        }
    }
    if (!players.isEmpty())
        pauseAllTask(std::move(players), std::move(underWay));
}

} // namespace corvale
