// The handle by which a task keeps its command in the player's record of commands under way
// (under_way.h), and what ends those commands: the task itself, the player's report after its
// answer, or the settle time.
#pragma once

#include "corvale/core/player_address.h"
#include "corvale/core/under_way.h"

#include <memory>

namespace corvale {

class AppContext;
using AppContextPtr = std::shared_ptr<AppContext>;
struct PlayerCard;
struct PlayerRecord;

// Made by a task before it sends anything (before its lane turn too), so that the views show the
// intent at once and the next press is judged against it. A command still under way at the busy
// delay shows the window working until it ends. It ends when the handle goes, unless the player's
// report is to end it (answered()). A player that is not in the table registers nothing.
class CommandUnderWay {
public:
    CommandUnderWay(AppContextPtr context, PlayerAddress player, UnderWayTarget target, UnderWayIntent intent = {});
    ~CommandUnderWay();
    CommandUnderWay(CommandUnderWay &&other) noexcept;
    CommandUnderWay &operator=(CommandUnderWay &&) = delete;
    CommandUnderWay(const CommandUnderWay &) = delete;
    CommandUnderWay &operator=(const CommandUnderWay &) = delete;

    quint64 serial() const { return m_serial; }
    // False once a newer command of the same target has taken its place while it waited for its
    // turn (it is to send nothing), or the player has left the table.
    bool current() const;
    // Its request goes out now.
    void sent();
    // The player has answered. A command shown by the player's status or sync status stays until
    // a report after the answer shows what it asked for, or until the settle time has passed
    // (a player that keeps to a limit of its own reports something else: its report wins then).
    // Any other ends now.
    void answered();
    // The player has answered, and the task reads back what it did before it ends the command:
    // the intent stays shown meanwhile.
    void readingBack();
    // Ends it now: the views show what the player holds again.
    void end();

private:
    // Its entry in the player's record; null once it has ended or been replaced.
    UnderWayCommand *command() const;

    AppContextPtr m_context;
    PlayerAddress m_player;
    UnderWayTarget m_target;
    quint64 m_serial = 0;
    bool m_handedOver = false;
};

// The player's card as the views show it: the level, the mute and playing or not that the user
// has asked for and the player has not yet shown stand in place of what it reported.
PlayerCard cardAsAsked(const PlayerRecord &record);

// The player's record of commands under way; null for a player not in the table.
PlayerUnderWay *underWayOf(AppContext &context, const PlayerAddress &player);
const PlayerUnderWay *underWayOf(const AppContext &context, const PlayerAddress &player);

// Whether a press aimed at `target` would only repeat a command of the player still under way:
// then it sends nothing (and the log says why).
bool repeatsUnderWay(const AppContext &context, const PlayerAddress &player, const UnderWayTarget &target);

// A report of the player has been stored: its status, or its sync status (which also tells
// whether a player follows it, so grouping commands of every player are judged). The answered
// commands it shows done end; the caller publishes the views as after any report. True when one
// ended.
bool playerReported(AppContext &context, const PlayerAddress &player, UnderWayReport report);

// Shows or hides the window's working display by the commands under way: called when a player
// has left the table with its record.
void refreshWorking(AppContext &context);

} // namespace corvale
