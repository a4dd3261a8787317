// Every callback by which a user action leaves the main window, declared once. The window's
// invokables, the handlers' interface below and the tests' recorder are all made from this list,
// so a new callback is one line here plus its handler.
#pragma once

#include <QString>

// X(name, (parameters), (arguments)): the callback's name, its parameter list as the window's
// invokable declares it, and the same parameters as the arguments of a call.
#define CORVALE_WINDOW_CALLBACKS(X)                                                                                    \
    /* Transport */                                                                                                    \
    X(playPause, (const QString &address), (address))                                                                  \
    X(previousTrack, (const QString &address), (address))                                                              \
    X(nextTrack, (const QString &address), (address))                                                                  \
    X(seek, (const QString &address, int seconds), (address, seconds))                                                 \
    X(setVolume, (const QString &address, int level), (address, level))                                                \
    X(stepVolume, (const QString &address, int delta), (address, delta))                                               \
    X(toggleMute, (const QString &address), (address))                                                                 \
    X(toggleShuffle, (const QString &address), (address))                                                              \
    X(cycleRepeat, (const QString &address), (address))                                                                \
    /* Players */                                                                                                      \
    X(selectPlayer, (const QString &address), (address))                                                               \
    X(forgetPlayer, (const QString &address), (address))                                                               \
    X(ungroupPlayer, (const QString &address), (address))                                                              \
    X(groupAll, (), ())                                                                                                \
    X(pauseAll, (), ())                                                                                                \
    X(addPlayer, (const QString &text), (text))                                                                        \
    X(lookForPlayers, (), ())                                                                                          \
    /* Queue */                                                                                                        \
    X(playQueueRow, (const QString &address, int row), (address, row))                                                 \
    X(queueRowMenu, (int row), (row))                                                                                  \
    X(pressQueueButton, (int row), (row))                                                                              \
    X(removeQueueRow, (int row), (row))                                                                                \
    X(moveQueueRow, (int from, int to), (from, to))                                                                    \
    X(loadMoreQueue, (), ())                                                                                           \
    X(saveQueue, (const QString &name), (name))                                                                        \
    X(chooseTrackMenuItem, (int row), (row))                                                                           \
    /* Pages and navigation */                                                                                         \
    X(goBack, (), ())                                                                                                  \
    X(openNavItem, (int section, int item), (section, item))                                                           \
    X(openSettings, (), ())                                                                                            \
    X(openHelp, (), ())                                                                                                \
    X(openStations, (), ())                                                                                            \
    X(openSearch, (), ())                                                                                              \
    X(toggleNowPlaying, (), ())                                                                                        \
    X(nowPlayingMenu, (), ())                                                                                          \
    X(runNowPlayingAction, (const QString &name), (name))                                                              \
    X(refreshSources, (), ())                                                                                          \
    /* Browse and search */                                                                                            \
    X(pressBrowseRow, (int row), (row))                                                                                \
    X(browseRowMenu, (int row), (row))                                                                                 \
    X(pressInfoButton, (int row), (row))                                                                               \
    X(loadMoreRows, (), ())                                                                                            \
    X(rowsVisible, (int first, int last), (first, last))                                                               \
    X(jumpToLetter, (const QString &text), (text))                                                                     \
    X(jumpToListEnd, (bool toEnd), (toEnd))                                                                            \
    X(search, (const QString &text), (text))                                                                           \
    X(rememberSearch, (const QString &text), (text))                                                                   \
    X(clearRecentSearches, (), ())                                                                                     \
    X(chooseService, (int row), (row))                                                                                 \
    /* Menus and questions */                                                                                          \
    X(chooseMenuItem, (int row), (row))                                                                                \
    X(answerQuestion, (bool answer), (answer))                                                                         \
    X(answerOffer, (bool answer), (answer))                                                                            \
    X(answerUpdate, (bool answer), (answer))                                                                           \
    /* Settings rows */                                                                                                \
    X(pressSetting, (int row), (row))                                                                                  \
    X(toggleSetting, (int row), (row))                                                                                 \
    X(chooseSettingOption, (int row, int option), (row, option))                                                       \
    X(slideSetting, (int row, double value), (row, value))                                                             \
    X(slideSettingRange, (int row, double low, double high), (row, low, high))                                         \
    X(enterSettingText, (int row, const QString &text), (row, text))                                                   \
    X(editSettingText, (int row, const QString &text), (row, text))                                                    \
    X(cancelRowEdit, (int row), (row))                                                                                 \
    /* Stations */                                                                                                     \
    X(playStation, (int row), (row))                                                                                   \
    X(addStation, (const QString &name, const QString &address), (name, address))                                      \
    X(renameStation, (int row, const QString &name), (row, name))                                                      \
    X(removeStation, (int row), (row))                                                                                 \
    X(moveStation, (int from, int to), (from, to))                                                                     \
    X(editStations, (), ())                                                                                            \
    X(saveStations, (), ())                                                                                            \
    /* Customise */                                                                                                    \
    X(moveSection, (int from, int to), (from, to))                                                                     \
    X(saveOrder, (), ())                                                                                               \
    /* Alarm editor */                                                                                                 \
    X(setAlarmStart, (int hour, int minute), (hour, minute))                                                           \
    X(setAlarmStop, (int hour, int minute), (hour, minute))                                                            \
    X(toggleAlarmDay, (int day), (day))                                                                                \
    /* (the list's end, so that a new last line leaves the one before it as it is) */

namespace corvale {

// What receives the window's callbacks: the program's handlers (Callbacks), which turn each into
// a command, or a recorder in tests. Called on the GUI thread.
class WindowCallbacks {
public:
    // Virtual so that deleting a handler or a recorder through a pointer to this interface runs
    // the destructor of the class that implements it.
    virtual ~WindowCallbacks() = default;

// Turns one entry of the list into one pure virtual method. An entry brings its parameter list
// already in parentheses, so the name and the list set side by side form a declaration: the entry
// for seek becomes virtual void seek(const QString &address, int seconds) = 0; and groupAll, with
// its empty pair, becomes virtual void groupAll() = 0;. Those parentheses also keep the comma
// between two parameters from splitting the entry into more than three macro arguments. The third
// argument is unused here but has to be accepted, because the list passes three to whatever macro
// it is given. The semicolon belongs here, as the list puts nothing between entries.
#define CORVALE_DECLARE_WINDOW_CALLBACK(name, parameters, arguments) virtual void name parameters = 0;
    // Declares the whole list as public methods, in the list's order. As they are pure virtual, a
    // class that misses one stays abstract and can't be created, so a line added to the list stops
    // the build at each implementer that is instantiated until it has the handler. An entry's
    // third part isn't checked here: a wrong name or order in it shows only where a macro uses the
    // arguments for a call. Text arrives by const reference, so an implementer that needs it after
    // the call returns has to keep a copy. Headings inside the list must stay block comments: its
    // lines are joined by backslashes before comments are removed, so a line comment would swallow
    // the entries after it.
    CORVALE_WINDOW_CALLBACKS(CORVALE_DECLARE_WINDOW_CALLBACK)
#undef CORVALE_DECLARE_WINDOW_CALLBACK
};

} // namespace corvale
