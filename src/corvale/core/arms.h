// The command loop's arms and the helpers they share, one group per file.
#pragma once

#include "corvale/core/app_context.h"
#include "corvale/core/grouping.h"

#include <optional>

namespace corvale {

// Players, selection and firmware offers (selection.cpp).
void lookForPlayers(const AppContextPtr &context);
void firmwareWaiting(const AppContextPtr &context, const PlayerAddress &player);
void firmwareOfferAnswered(const AppContextPtr &context, bool accepted);
void confirmFirmwareUpdate(const AppContextPtr &context, const PlayerAddress &player);
void firmwareUpdateAnswered(const AppContextPtr &context, bool confirmed);
void addPlayerByAddress(const AppContextPtr &context, const QString &text);
void selectPlayer(const AppContextPtr &context, const PlayerAddress &player);
// Shows the chosen player's views and starts what a choice needs: its now-playing cover, its
// configuration and sources unless they are the ones held, and its queue when the choice moved
// or none is loaded. `changed`: the choice moved.
void showSelection(const AppContextPtr &context, const PlayerAddress &player, bool changed);
void playerChanged(const AppContextPtr &context, const PlayerAddress &player);
void playerMoved(const AppContextPtr &context, const PlayerAddress &from, const PlayerAddress &to);
void offerNextFirmware(AppContext &context);
// Makes `preferred` the chosen player if it is still known, else a fallback; gives the player
// that ends chosen, or none (also when someone else chose a player meanwhile).
std::optional<PlayerAddress> settleSelection(AppContext &context, std::optional<PlayerAddress> preferred,
                                             std::optional<PlayerAddress> fallback);

// Forgetting (forget.cpp). True when the player was forgotten.
bool forgetPlayer(const AppContextPtr &context, const PlayerAddress &player);

// Transport (transport.cpp).
void transport(const AppContextPtr &context, const PlayerAddress &player, const TransportCommand &command);
void toggleShuffle(const AppContextPtr &context, const PlayerAddress &player);
void toggleMute(const AppContextPtr &context, const PlayerAddress &player);
void cycleRepeat(const AppContextPtr &context, const PlayerAddress &player);
void pauseAll(const AppContextPtr &context);

// Grouping (grouping.cpp).
void ungroup(const AppContextPtr &context, const PlayerAddress &player);
void groupAll(const AppContextPtr &context);

// Now playing and browsing (the main area's page).
void toggleNowPlaying(const AppContextPtr &context);

// Browse and navigation (navigation.cpp). `changedFor`: the SourcesChanged player.
void refreshSources(const AppContextPtr &context, const std::optional<PlayerAddress> &changedFor);
void chooseService(const AppContextPtr &context, quint64 row);
void openNavItem(const AppContextPtr &context, qint32 section, qint32 item);
void pressBrowseRow(const AppContextPtr &context, quint64 section);
void pressInfoButton(const AppContextPtr &context, quint64 button);
void openSearch(const AppContextPtr &context);
void runNowPlayingAction(const AppContextPtr &context, const QString &name);

// Menus and confirmations (menus.cpp).
void openRowMenu(const AppContextPtr &context, quint64 row);
void openQueueItemMenu(const AppContextPtr &context, quint32 row);
void openNowPlayingMenu(const AppContextPtr &context);
void chooseMenuItem(const AppContextPtr &context, quint64 entry);
void answerConfirmation(const AppContextPtr &context, bool yes);

// Going back (go_back.cpp).
void goBack(const AppContextPtr &context);

// Settings and the player's pages (settings_pages.cpp). A settings link bound for the browser
// gives the launch for the loop to wait on.
void openSettings(const AppContextPtr &context, const std::optional<QString> &key, const SettingsOpen &open);
void openHelp(const AppContextPtr &context);
void checkForUpgrade(const AppContextPtr &context, quint64 row);
std::optional<QCoro::Task<void>> pressSettingRow(const AppContextPtr &context, quint64 row);
void changeSetting(const AppContextPtr &context, quint64 row, const SettingInput &input);
void editSettingText(const AppContextPtr &context, quint64 row, const QString &text);
void cancelRowEdit(const AppContextPtr &context, quint64 row);
void openServicesPage(const AppContextPtr &context, const PlayerAddress &player, bool reload);
void openSharesPage(const AppContextPtr &context, const PlayerAddress &player, bool reload);
void submitSharesForm(const AppContextPtr &context, quint64 row);
void openPlayerPage(const AppContextPtr &context, const QString &title, const QString &path,
                    const PlayerAddress &player);
void changeFormField(const AppContextPtr &context, quint64 row, const SettingInput &input);
void submitForm(const AppContextPtr &context, quint64 row);

// Alarms (alarm_commands.cpp).
void openAlarms(const AppContextPtr &context, const PlayerAddress &player);
void changeAlarmInLane(const AppContextPtr &context, const PlayerAddress &player, quint32 alarmId, bool enable);
void openAlarmEditor(const AppContextPtr &context, quint32 alarmId);
void newAlarm(const AppContextPtr &context, bool schedule);
void editAlarm(const AppContextPtr &context, const AlarmEdit &edit);
void loadAlarmSources(const AppContextPtr &context);
void chooseAlarmSource(const AppContextPtr &context, quint64 row);
void saveAlarm(const AppContextPtr &context);
void deleteAlarm(const AppContextPtr &context);

// Searching (search_command.cpp): the search field's text goes to the search task.
void search(const AppContextPtr &context, const QString &text);

// Moving within the browse list (list_jumps.cpp).
void jumpToLetter(const AppContextPtr &context, const QString &letter);
void jumpToListEnd(const AppContextPtr &context, bool toEnd);
void loadMoreRows(const AppContextPtr &context);
void visibleRowsChanged(const AppContextPtr &context, quint64 first, quint64 last);

} // namespace corvale
