// The one way an arm asks for a command aimed at a player (askFor), the handle by which its task
// keeps that command in the player's record of commands under way (under_way.h), and what ends
// those commands: the task itself, the player's report, or the settle time.
#pragma once

#include "corvale/core/player_address.h"
#include "corvale/core/under_way.h"

#include <qcoro/qcorotask.h>

#include <memory>

namespace bluos {
class ClientError;
}

namespace corvale {

class AppContext;
using AppContextPtr = std::shared_ptr<AppContext>;
struct PlayerCard;
struct PlayerRecord;
class AskedCommand;

// A command in the player's record from the moment the user asked for it, so that the views show
// its intent at once and the next press is judged against it. A command still under way at the
// busy delay shows the window working until it ends. It ends when the handle goes, unless the
// player's report is to end it (answered()); a report that shows it done ends it even before its
// answer has come.
class CommandUnderWay {
public:
    ~CommandUnderWay();
    CommandUnderWay(CommandUnderWay &&other) noexcept;
    CommandUnderWay &operator=(CommandUnderWay &&) = delete;
    CommandUnderWay(const CommandUnderWay &) = delete;
    CommandUnderWay &operator=(const CommandUnderWay &) = delete;

    quint64 serial() const { return m_serial; }
    const PlayerAddress &player() const { return m_player; }
    // Completes once the command's turn has come on the lane its rule puts it on (at once for a
    // command on none): its request goes out now.
    QCoro::Task<void> turn();
    // False once a newer command of the same target has taken its place while it waited for its
    // turn (it is to send nothing), or the player has left the table.
    bool current() const;
    // The player's report showed the command done while its request was still out: whatever
    // becomes of that request is no news to the user, and nothing waits behind it.
    bool shownDone() const;
    // The player has answered. A command shown by the player's status or sync status stays until
    // a report after the answer shows what it asked for, or until the settle time has passed
    // (a player that keeps to a limit of its own reports something else: its report wins then).
    // Any other ends now.
    void answered();
    // The player has answered, and the task reads back what it did before it ends the command:
    // the intent stays shown meanwhile.
    void readingBack();
    // Ends it now: the views show what the player holds again. The task keeps its lane turn until
    // the handle goes.
    void end();
    // Its request failed, and it ends. The user is told as of every failed command (failures.h),
    // unless that is no news: the player's report showed the command done, or the player was
    // forgotten meanwhile (whoever stands at its address now). True when told.
    bool failed(const QString &what, const bluos::ClientError &error);

private:
    friend AskedCommand askForCommand(AppContextPtr context, PlayerAddress player, UnderWayTarget target,
                                      UnderWayIntent intent);
    CommandUnderWay(AppContextPtr context, PlayerAddress player, UnderWayTarget target, quint64 serial,
                    std::shared_ptr<UnderWayShare> share);
    // Its entry in the player's record; null once it has ended or been replaced.
    UnderWayCommand *command() const;

    AppContextPtr m_context;
    PlayerAddress m_player;
    UnderWayTarget m_target;
    quint64 m_serial = 0;
    std::shared_ptr<UnderWayShare> m_share;
    bool m_handedOver = false;
};

// Why a press sends nothing.
enum class NotSent {
    PlayerGone, // the player is not in the table
    Repeat, // it would only repeat a command still under way
};

// What askFor gives: the command's handle, or the reason nothing is sent.
class AskedCommand {
public:
    explicit operator bool() const { return m_command.has_value(); }
    // The handle, moved out; only when there is one.
    CommandUnderWay take() { return std::move(*m_command); }
    NotSent reason() const { return m_reason; }

private:
    friend AskedCommand askForCommand(AppContextPtr context, PlayerAddress player, UnderWayTarget target,
                                      UnderWayIntent intent);
    std::optional<CommandUnderWay> m_command;
    NotSent m_reason = NotSent::PlayerGone;
};

// Judges a press aimed at `target` of `player` by the target's rule against the commands under
// way, and registers the command when it is to be sent: its intent shows at once, it takes its
// turn on its lane now (in the order the user asked), and it replaces one of the same target
// still waiting where the newest wins. The reason nothing is sent goes to the log.
AskedCommand askForCommand(AppContextPtr context, PlayerAddress player, UnderWayTarget target, UnderWayIntent intent);

template <typename T>
AskedCommand askFor(AppContextPtr context, PlayerAddress player, T target, typename T::Intent intent)
{
    return askForCommand(std::move(context), player, std::move(target), std::move(intent));
}
// A command with nothing to show but that it is under way.
template <typename T>
AskedCommand askFor(AppContextPtr context, PlayerAddress player, T target)
{
    return askForCommand(std::move(context), player, std::move(target), UnderWayIntent::Nothing{});
}

// The judgement alone, for a press that asks the user something first (the firmware update's
// confirmation): the reason the command would not be sent now, none when it would be.
std::optional<NotSent> wouldNotSend(const AppContext &context, const PlayerAddress &player,
                                    const UnderWayTarget &target,
                                    const UnderWayIntent &intent = UnderWayIntent::Nothing{});

// The player's card as the views show it: the level, the mute and playing or not that the user
// has asked for and the player has not yet shown stand in place of what it reported.
PlayerCard cardAsAsked(const PlayerRecord &record);

// The player's record of commands under way; null for a player not in the table.
PlayerUnderWay *underWayOf(AppContext &context, const PlayerAddress &player);
const PlayerUnderWay *underWayOf(const AppContext &context, const PlayerAddress &player);

// A report of the player has been stored: its status, or its sync status (which also tells
// whether a player follows it, so grouping commands of every player are judged). The commands it
// shows done end; the caller publishes the views as after any report. True when one ended.
bool playerReported(AppContext &context, const PlayerAddress &player, UnderWayReport report);

// Shows or hides the window's working display by the commands under way: called when a player
// has left the table with its record.
void refreshWorking(AppContext &context);

} // namespace corvale
