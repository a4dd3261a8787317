// The reads the user waits for. A command that takes the user to another page or screen starts
// at most one read of its own; while it is pending past a short delay the window shows that it
// is busy, the same command again adds nothing (a double click, three clicks on a slow page),
// and once the user has gone elsewhere (another page, another screen, Back) its answer is
// dropped: it neither shows nor enters the way back. A row's menu is such a read too, kept beside
// the page's: opening a menu leaves no page on its way, Back gives up the menu first, and the menu
// is dropped once the user has left where it was opened.
#pragma once

#include "corvale/core/command.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace corvale {

class AppContext;
using AppContextPtr = std::shared_ptr<AppContext>;

// Where the user was when a read began: the chosen player (by the selection's epoch) and the
// browse screen on top (AppState::shownScreenIdentity).
struct ReadPlace {
    quint64 selectionEpoch = 0;
    quint64 screen = 0;
    bool operator==(const ReadPlace &) const = default;
};

// What the context keeps of them.
struct UserReads {
    // A row's menu on its way.
    struct Menu {
        quint64 pending = 0; // 0: none
        std::optional<Command> command;
        ReadPlace place;
        bool busyShown = false;
    };
    quint64 serial = 0; // of the last read begun
    quint64 pending = 0; // the page or screen waited for; 0: none
    std::optional<Command> command; // the command that began the pending read
    ReadPlace place; // where the pending read began
    std::optional<Command> serving; // the page command the loop serves now
    bool busyShown = false;
    Menu menu;
};

// Whether serving the command takes the user away from what they were waiting for.
bool leavesUserRead(const AppContext &context, const Command &command);

// The loop's side, around a command that leavesUserRead: false when the command repeats the
// read still pending, for the same player and screen (there is nothing more to do for it); else
// the pending read is left and the reads that the command's tasks begin while it is served are
// the user's.
bool enterPageCommand(AppContext &context, const Command &command);
void leavePageCommand(AppContext &context);

// Leaves the pending read without starting another.
void leaveUserRead(AppContext &context);
// Going back while a menu or a page or screen the user opened is still on its way gives that open
// up instead, the menu first: the read is left (what it brings neither shows nor joins the way
// back, and a task of several requests sends no more of them). True when there was such an open;
// any other pending read (the chosen player's sources) is left as by any page command, and false
// returned.
bool giveUpUserRead(AppContext &context);

// Whether the read of that number (UserRead::serial; 0 for none) is still waited for.
bool readWanted(const AppContext &context, quint64 serial);

// One read the user waits for, made by a task before its first await: a task started while the
// loop serves a page command becomes the pending read; any other read is not tracked and stays
// wanted. Ends when it goes out of scope.
class UserRead {
public:
    // `whenSlow` runs once, on the core thread, when the read is still pending at the busy delay;
    // `quiet` is waited before the read itself goes out and is added to that delay.
    explicit UserRead(AppContextPtr context, std::function<void(AppContext &)> whenSlow = {},
                      std::chrono::milliseconds quiet = {});
    ~UserRead();
    UserRead(const UserRead &) = delete;
    UserRead &operator=(const UserRead &) = delete;

    // False once the user has left it.
    bool wanted() const;
    // Its number while tracked, 0 otherwise; readWanted tells from the number alone.
    quint64 serial() const { return m_serial; }

private:
    AppContextPtr m_context;
    quint64 m_serial = 0;
};

} // namespace corvale
