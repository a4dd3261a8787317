// The handlers of the main window's callbacks: each turns its arguments into
// one Command and hands it to the sink, and does nothing else.
#pragma once

#include "corvale/core/command.h"

#include <QString>

#include <functional>

namespace corvale {

// The nearest whole number, halves away from zero, saturating at the int range;
// not-a-number gives 0. For the window's own float-to-int steps (a seek
// fraction times the length, a volume fraction times 100, a drag's travel).
int roundToInt(double value);

// One method per callback of the window, named after it. A handler whose
// address text does not parse, or whose row is negative where a negative row
// means nothing, sends nothing and says nothing. Texts are passed on exactly
// as the window gave them.
class Callbacks
{
public:
    using Sink = std::function<void(Command)>;

    // The sink must not block; it is called on the caller's thread.
    explicit Callbacks(Sink sink);

    // Players
    void lookForPlayers();
    void answerOffer(bool answer);
    void answerUpdate(bool answer);
    void addPlayer(const QString &text);
    void forgetPlayer(const QString &address);
    void selectPlayer(const QString &address);
    void ungroupPlayer(const QString &address);
    void groupAll();
    void pauseAll();

    // Transport
    void playPause(const QString &address);
    void nextTrack(const QString &address);
    void previousTrack(const QString &address);
    void seek(const QString &address, int seconds);
    void playQueueRow(const QString &address, int row);
    void setVolume(const QString &address, int level);
    void toggleShuffle(const QString &address);
    void toggleMute(const QString &address);
    void cycleRepeat(const QString &address);

    // Browse, navigation and search
    void refreshSources();
    void chooseService(int row);
    void browseRowMenu(int row);
    void openNavItem(int section, int item);
    void search(const QString &text);
    void rememberSearch(const QString &text);
    void clearRecentSearches();
    void pressBrowseRow(int row);
    void pressInfoButton(int row);
    void toggleNowPlaying();
    void loadMoreRows();
    void rowsVisible(int first, int last);
    void jumpToLetter(const QString &text);
    void openSearch();
    void jumpToListEnd(bool toEnd);
    void runNowPlayingAction(const QString &name);
    void nowPlayingMenu();
    void answerQuestion(bool answer);
    void chooseMenuItem(int row);
    void goBack();

    // Settings-style pages
    void openSettings();
    void openHelp();
    void pressSetting(int row);
    void toggleSetting(int row);
    void chooseSettingOption(int row, int option);
    void slideSetting(int row, double value);
    void enterSettingText(int row, const QString &text);
    void editSettingText(int row, const QString &text);
    void cancelRowEdit(int row);

    // Stations
    void openStations();
    void editStations();
    void addStation(const QString &name, const QString &address);
    void playStation(int row);
    void renameStation(int row, const QString &name);
    void saveStations();
    void removeStation(int row);
    void moveStation(int from, int to);

    // Queue
    void queueRowMenu(int row);
    void chooseQueueMenuItem(int row);
    void loadMoreQueue();
    void moveQueueRow(int from, int to);
    void removeQueueRow(int row);
    void saveQueue(const QString &name);
    void queueRowAction(int row);

    // Alarm editor
    void setAlarmStart(int hour, int minute);
    void setAlarmStop(int hour, int minute);
    void toggleAlarmDay(int day);

    // Customise
    void moveSection(int from, int to);
    void saveOrder();

private:
    void send(Command command) const;
    // The shared step of the six transport callbacks.
    void sendTransport(const QString &address, TransportCommand command) const;
    // The per-player callbacks that carry only the address.
    template <typename Variant>
    void sendForAddress(const QString &address) const;

    Sink m_sink;
};

} // namespace corvale
