#include "corvale/window/app_window.h"

#include "corvale/core/callbacks.h"

namespace corvale {

AppWindow::AppWindow(QObject *parent) : QObject(parent) {}

AppWindow::~AppWindow() = default;

void AppWindow::showToast(const QString &text)
{
    setToastText(text);
    setToastSerial(int(unsigned(m_toastSerial) + 1u)); // a serial wraps around rather than overflowing
}

QList<TextRow> AppWindow::textRows(const QStringList &texts)
{
    QList<TextRow> rows;
    rows.reserve(texts.size());
    for (const QString &text : texts)
        rows.append(TextRow{text});
    return rows;
}

QList<FlagRow> AppWindow::flagRows(const QList<bool> &flags)
{
    QList<FlagRow> rows;
    rows.reserve(flags.size());
    for (bool flag : flags)
        rows.append(FlagRow{flag});
    return rows;
}

void AppWindow::playPause(const QString &address)
{
    if (m_callbacks)
        m_callbacks->playPause(address);
    if (m_sink)
        m_sink->windowCallback("playPause", {address});
}

void AppWindow::previousTrack(const QString &address)
{
    if (m_callbacks)
        m_callbacks->previousTrack(address);
    if (m_sink)
        m_sink->windowCallback("previousTrack", {address});
}

void AppWindow::nextTrack(const QString &address)
{
    if (m_callbacks)
        m_callbacks->nextTrack(address);
    if (m_sink)
        m_sink->windowCallback("nextTrack", {address});
}

void AppWindow::seek(const QString &address, int seconds)
{
    if (m_callbacks)
        m_callbacks->seek(address, seconds);
    if (m_sink)
        m_sink->windowCallback("seek", {address, seconds});
}

void AppWindow::setVolume(const QString &address, int level)
{
    if (m_callbacks)
        m_callbacks->setVolume(address, level);
    if (m_sink)
        m_sink->windowCallback("setVolume", {address, level});
}

void AppWindow::toggleMute(const QString &address)
{
    if (m_callbacks)
        m_callbacks->toggleMute(address);
    if (m_sink)
        m_sink->windowCallback("toggleMute", {address});
}

void AppWindow::toggleShuffle(const QString &address)
{
    if (m_callbacks)
        m_callbacks->toggleShuffle(address);
    if (m_sink)
        m_sink->windowCallback("toggleShuffle", {address});
}

void AppWindow::cycleRepeat(const QString &address)
{
    if (m_callbacks)
        m_callbacks->cycleRepeat(address);
    if (m_sink)
        m_sink->windowCallback("cycleRepeat", {address});
}

void AppWindow::selectPlayer(const QString &address)
{
    if (m_callbacks)
        m_callbacks->selectPlayer(address);
    if (m_sink)
        m_sink->windowCallback("selectPlayer", {address});
}

void AppWindow::forgetPlayer(const QString &address)
{
    if (m_callbacks)
        m_callbacks->forgetPlayer(address);
    if (m_sink)
        m_sink->windowCallback("forgetPlayer", {address});
}

void AppWindow::ungroupPlayer(const QString &address)
{
    if (m_callbacks)
        m_callbacks->ungroupPlayer(address);
    if (m_sink)
        m_sink->windowCallback("ungroupPlayer", {address});
}

void AppWindow::groupAll()
{
    if (m_callbacks)
        m_callbacks->groupAll();
    if (m_sink)
        m_sink->windowCallback("groupAll", {});
}

void AppWindow::pauseAll()
{
    if (m_callbacks)
        m_callbacks->pauseAll();
    if (m_sink)
        m_sink->windowCallback("pauseAll", {});
}

void AppWindow::addPlayer(const QString &text)
{
    if (m_callbacks)
        m_callbacks->addPlayer(text);
    if (m_sink)
        m_sink->windowCallback("addPlayer", {text});
}

void AppWindow::lookForPlayers()
{
    if (m_callbacks)
        m_callbacks->lookForPlayers();
    if (m_sink)
        m_sink->windowCallback("lookForPlayers", {});
}

void AppWindow::playQueueRow(const QString &address, int row)
{
    if (m_callbacks)
        m_callbacks->playQueueRow(address, row);
    if (m_sink)
        m_sink->windowCallback("playQueueRow", {address, row});
}

void AppWindow::queueRowMenu(int row)
{
    if (m_callbacks)
        m_callbacks->queueRowMenu(row);
    if (m_sink)
        m_sink->windowCallback("queueRowMenu", {row});
}

void AppWindow::queueRowAction(int row)
{
    if (m_callbacks)
        m_callbacks->queueRowAction(row);
    if (m_sink)
        m_sink->windowCallback("queueRowAction", {row});
}

void AppWindow::removeQueueRow(int row)
{
    if (m_callbacks)
        m_callbacks->removeQueueRow(row);
    if (m_sink)
        m_sink->windowCallback("removeQueueRow", {row});
}

void AppWindow::moveQueueRow(int from, int to)
{
    if (m_callbacks)
        m_callbacks->moveQueueRow(from, to);
    if (m_sink)
        m_sink->windowCallback("moveQueueRow", {from, to});
}

void AppWindow::loadMoreQueue()
{
    if (m_callbacks)
        m_callbacks->loadMoreQueue();
    if (m_sink)
        m_sink->windowCallback("loadMoreQueue", {});
}

void AppWindow::saveQueue(const QString &name)
{
    if (m_callbacks)
        m_callbacks->saveQueue(name);
    if (m_sink)
        m_sink->windowCallback("saveQueue", {name});
}

void AppWindow::chooseQueueMenuItem(int row)
{
    if (m_callbacks)
        m_callbacks->chooseQueueMenuItem(row);
    if (m_sink)
        m_sink->windowCallback("chooseQueueMenuItem", {row});
}

void AppWindow::goBack()
{
    if (m_callbacks)
        m_callbacks->goBack();
    if (m_sink)
        m_sink->windowCallback("goBack", {});
}

void AppWindow::openNavItem(int section, int item)
{
    if (m_callbacks)
        m_callbacks->openNavItem(section, item);
    if (m_sink)
        m_sink->windowCallback("openNavItem", {section, item});
}

void AppWindow::openSettings()
{
    if (m_callbacks)
        m_callbacks->openSettings();
    if (m_sink)
        m_sink->windowCallback("openSettings", {});
}

void AppWindow::openHelp()
{
    if (m_callbacks)
        m_callbacks->openHelp();
    if (m_sink)
        m_sink->windowCallback("openHelp", {});
}

void AppWindow::openStations()
{
    if (m_callbacks)
        m_callbacks->openStations();
    if (m_sink)
        m_sink->windowCallback("openStations", {});
}

void AppWindow::openSearch()
{
    if (m_callbacks)
        m_callbacks->openSearch();
    if (m_sink)
        m_sink->windowCallback("openSearch", {});
}

void AppWindow::toggleNowPlaying()
{
    if (m_callbacks)
        m_callbacks->toggleNowPlaying();
    if (m_sink)
        m_sink->windowCallback("toggleNowPlaying", {});
}

void AppWindow::nowPlayingMenu()
{
    if (m_callbacks)
        m_callbacks->nowPlayingMenu();
    if (m_sink)
        m_sink->windowCallback("nowPlayingMenu", {});
}

void AppWindow::runNowPlayingAction(const QString &name)
{
    if (m_callbacks)
        m_callbacks->runNowPlayingAction(name);
    if (m_sink)
        m_sink->windowCallback("runNowPlayingAction", {name});
}

void AppWindow::refreshSources()
{
    if (m_callbacks)
        m_callbacks->refreshSources();
    if (m_sink)
        m_sink->windowCallback("refreshSources", {});
}

void AppWindow::pressBrowseRow(int row)
{
    if (m_callbacks)
        m_callbacks->pressBrowseRow(row);
    if (m_sink)
        m_sink->windowCallback("pressBrowseRow", {row});
}

void AppWindow::browseRowMenu(int row)
{
    if (m_callbacks)
        m_callbacks->browseRowMenu(row);
    if (m_sink)
        m_sink->windowCallback("browseRowMenu", {row});
}

void AppWindow::pressInfoButton(int row)
{
    if (m_callbacks)
        m_callbacks->pressInfoButton(row);
    if (m_sink)
        m_sink->windowCallback("pressInfoButton", {row});
}

void AppWindow::loadMoreRows()
{
    if (m_callbacks)
        m_callbacks->loadMoreRows();
    if (m_sink)
        m_sink->windowCallback("loadMoreRows", {});
}

void AppWindow::rowsVisible(int first, int last)
{
    if (m_callbacks)
        m_callbacks->rowsVisible(first, last);
    if (m_sink)
        m_sink->windowCallback("rowsVisible", {first, last});
}

void AppWindow::jumpToLetter(const QString &text)
{
    if (m_callbacks)
        m_callbacks->jumpToLetter(text);
    if (m_sink)
        m_sink->windowCallback("jumpToLetter", {text});
}

void AppWindow::jumpToListEnd(bool toEnd)
{
    if (m_callbacks)
        m_callbacks->jumpToListEnd(toEnd);
    if (m_sink)
        m_sink->windowCallback("jumpToListEnd", {toEnd});
}

void AppWindow::search(const QString &text)
{
    if (m_callbacks)
        m_callbacks->search(text);
    if (m_sink)
        m_sink->windowCallback("search", {text});
}

void AppWindow::rememberSearch(const QString &text)
{
    if (m_callbacks)
        m_callbacks->rememberSearch(text);
    if (m_sink)
        m_sink->windowCallback("rememberSearch", {text});
}

void AppWindow::clearRecentSearches()
{
    if (m_callbacks)
        m_callbacks->clearRecentSearches();
    if (m_sink)
        m_sink->windowCallback("clearRecentSearches", {});
}

void AppWindow::chooseService(int row)
{
    if (m_callbacks)
        m_callbacks->chooseService(row);
    if (m_sink)
        m_sink->windowCallback("chooseService", {row});
}

void AppWindow::chooseMenuItem(int row)
{
    if (m_callbacks)
        m_callbacks->chooseMenuItem(row);
    if (m_sink)
        m_sink->windowCallback("chooseMenuItem", {row});
}

void AppWindow::answerQuestion(bool answer)
{
    if (m_callbacks)
        m_callbacks->answerQuestion(answer);
    if (m_sink)
        m_sink->windowCallback("answerQuestion", {answer});
}

void AppWindow::answerOffer(bool answer)
{
    if (m_callbacks)
        m_callbacks->answerOffer(answer);
    if (m_sink)
        m_sink->windowCallback("answerOffer", {answer});
}

void AppWindow::answerUpdate(bool answer)
{
    if (m_callbacks)
        m_callbacks->answerUpdate(answer);
    if (m_sink)
        m_sink->windowCallback("answerUpdate", {answer});
}

void AppWindow::pressSetting(int row)
{
    if (m_callbacks)
        m_callbacks->pressSetting(row);
    if (m_sink)
        m_sink->windowCallback("pressSetting", {row});
}

void AppWindow::toggleSetting(int row)
{
    if (m_callbacks)
        m_callbacks->toggleSetting(row);
    if (m_sink)
        m_sink->windowCallback("toggleSetting", {row});
}

void AppWindow::chooseSettingOption(int row, int option)
{
    if (m_callbacks)
        m_callbacks->chooseSettingOption(row, option);
    if (m_sink)
        m_sink->windowCallback("chooseSettingOption", {row, option});
}

void AppWindow::slideSetting(int row, double value)
{
    if (m_callbacks)
        m_callbacks->slideSetting(row, value);
    if (m_sink)
        m_sink->windowCallback("slideSetting", {row, value});
}

void AppWindow::enterSettingText(int row, const QString &text)
{
    if (m_callbacks)
        m_callbacks->enterSettingText(row, text);
    if (m_sink)
        m_sink->windowCallback("enterSettingText", {row, text});
}

void AppWindow::editSettingText(int row, const QString &text)
{
    if (m_callbacks)
        m_callbacks->editSettingText(row, text);
    if (m_sink)
        m_sink->windowCallback("editSettingText", {row, text});
}

void AppWindow::cancelRowEdit(int row)
{
    if (m_callbacks)
        m_callbacks->cancelRowEdit(row);
    if (m_sink)
        m_sink->windowCallback("cancelRowEdit", {row});
}

void AppWindow::playStation(int row)
{
    if (m_callbacks)
        m_callbacks->playStation(row);
    if (m_sink)
        m_sink->windowCallback("playStation", {row});
}

void AppWindow::addStation(const QString &name, const QString &address)
{
    if (m_callbacks)
        m_callbacks->addStation(name, address);
    if (m_sink)
        m_sink->windowCallback("addStation", {name, address});
}

void AppWindow::renameStation(int row, const QString &name)
{
    if (m_callbacks)
        m_callbacks->renameStation(row, name);
    if (m_sink)
        m_sink->windowCallback("renameStation", {row, name});
}

void AppWindow::removeStation(int row)
{
    if (m_callbacks)
        m_callbacks->removeStation(row);
    if (m_sink)
        m_sink->windowCallback("removeStation", {row});
}

void AppWindow::moveStation(int from, int to)
{
    if (m_callbacks)
        m_callbacks->moveStation(from, to);
    if (m_sink)
        m_sink->windowCallback("moveStation", {from, to});
}

void AppWindow::editStations()
{
    if (m_callbacks)
        m_callbacks->editStations();
    if (m_sink)
        m_sink->windowCallback("editStations", {});
}

void AppWindow::saveStations()
{
    if (m_callbacks)
        m_callbacks->saveStations();
    if (m_sink)
        m_sink->windowCallback("saveStations", {});
}

void AppWindow::moveSection(int from, int to)
{
    if (m_callbacks)
        m_callbacks->moveSection(from, to);
    if (m_sink)
        m_sink->windowCallback("moveSection", {from, to});
}

void AppWindow::saveOrder()
{
    if (m_callbacks)
        m_callbacks->saveOrder();
    if (m_sink)
        m_sink->windowCallback("saveOrder", {});
}

void AppWindow::setAlarmStart(int hour, int minute)
{
    if (m_callbacks)
        m_callbacks->setAlarmStart(hour, minute);
    if (m_sink)
        m_sink->windowCallback("setAlarmStart", {hour, minute});
}

void AppWindow::setAlarmStop(int hour, int minute)
{
    if (m_callbacks)
        m_callbacks->setAlarmStop(hour, minute);
    if (m_sink)
        m_sink->windowCallback("setAlarmStop", {hour, minute});
}

void AppWindow::toggleAlarmDay(int day)
{
    if (m_callbacks)
        m_callbacks->toggleAlarmDay(day);
    if (m_sink)
        m_sink->windowCallback("toggleAlarmDay", {day});
}

} // namespace corvale
