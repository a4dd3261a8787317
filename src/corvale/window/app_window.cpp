#include "corvale/window/app_window.h"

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

void AppWindow::forward(const char *name, const QVariantList &arguments)
{
    if (m_sink)
        m_sink->windowCallback(name, arguments);
}

void AppWindow::playPause(const QString &address)
{
    forward("playPause", {address});
}

void AppWindow::previousTrack(const QString &address)
{
    forward("previousTrack", {address});
}

void AppWindow::nextTrack(const QString &address)
{
    forward("nextTrack", {address});
}

void AppWindow::seek(const QString &address, int seconds)
{
    forward("seek", {address, seconds});
}

void AppWindow::setVolume(const QString &address, int level)
{
    forward("setVolume", {address, level});
}

void AppWindow::toggleMute(const QString &address)
{
    forward("toggleMute", {address});
}

void AppWindow::toggleShuffle(const QString &address)
{
    forward("toggleShuffle", {address});
}

void AppWindow::cycleRepeat(const QString &address)
{
    forward("cycleRepeat", {address});
}

void AppWindow::selectPlayer(const QString &address)
{
    forward("selectPlayer", {address});
}

void AppWindow::forgetPlayer(const QString &address)
{
    forward("forgetPlayer", {address});
}

void AppWindow::ungroupPlayer(const QString &address)
{
    forward("ungroupPlayer", {address});
}

void AppWindow::groupAll()
{
    forward("groupAll");
}

void AppWindow::pauseAll()
{
    forward("pauseAll");
}

void AppWindow::addPlayer(const QString &text)
{
    forward("addPlayer", {text});
}

void AppWindow::lookForPlayers()
{
    forward("lookForPlayers");
}

void AppWindow::playQueueRow(const QString &address, int row)
{
    forward("playQueueRow", {address, row});
}

void AppWindow::queueRowMenu(int row)
{
    forward("queueRowMenu", {row});
}

void AppWindow::queueRowAction(int row)
{
    forward("queueRowAction", {row});
}

void AppWindow::removeQueueRow(int row)
{
    forward("removeQueueRow", {row});
}

void AppWindow::moveQueueRow(int from, int to)
{
    forward("moveQueueRow", {from, to});
}

void AppWindow::loadMoreQueue()
{
    forward("loadMoreQueue");
}

void AppWindow::saveQueue(const QString &name)
{
    forward("saveQueue", {name});
}

void AppWindow::chooseQueueMenuItem(int row)
{
    forward("chooseQueueMenuItem", {row});
}

void AppWindow::goBack()
{
    forward("goBack");
}

void AppWindow::openNavItem(int section, int item)
{
    forward("openNavItem", {section, item});
}

void AppWindow::openSettings()
{
    forward("openSettings");
}

void AppWindow::openHelp()
{
    forward("openHelp");
}

void AppWindow::openStations()
{
    forward("openStations");
}

void AppWindow::openSearch()
{
    forward("openSearch");
}

void AppWindow::toggleNowPlaying()
{
    forward("toggleNowPlaying");
}

void AppWindow::nowPlayingMenu()
{
    forward("nowPlayingMenu");
}

void AppWindow::runNowPlayingAction(const QString &name)
{
    forward("runNowPlayingAction", {name});
}

void AppWindow::refreshSources()
{
    forward("refreshSources");
}

void AppWindow::pressBrowseRow(int row)
{
    forward("pressBrowseRow", {row});
}

void AppWindow::browseRowMenu(int row)
{
    forward("browseRowMenu", {row});
}

void AppWindow::pressInfoButton(int row)
{
    forward("pressInfoButton", {row});
}

void AppWindow::loadMoreRows()
{
    forward("loadMoreRows");
}

void AppWindow::rowsVisible(int first, int last)
{
    forward("rowsVisible", {first, last});
}

void AppWindow::jumpToLetter(const QString &text)
{
    forward("jumpToLetter", {text});
}

void AppWindow::jumpToListEnd(bool toEnd)
{
    forward("jumpToListEnd", {toEnd});
}

void AppWindow::search(const QString &text)
{
    forward("search", {text});
}

void AppWindow::rememberSearch(const QString &text)
{
    forward("rememberSearch", {text});
}

void AppWindow::clearRecentSearches()
{
    forward("clearRecentSearches");
}

void AppWindow::chooseService(int row)
{
    forward("chooseService", {row});
}

void AppWindow::chooseMenuItem(int row)
{
    forward("chooseMenuItem", {row});
}

void AppWindow::answerQuestion(bool answer)
{
    forward("answerQuestion", {answer});
}

void AppWindow::answerOffer(bool answer)
{
    forward("answerOffer", {answer});
}

void AppWindow::answerUpdate(bool answer)
{
    forward("answerUpdate", {answer});
}

void AppWindow::pressSetting(int row)
{
    forward("pressSetting", {row});
}

void AppWindow::toggleSetting(int row)
{
    forward("toggleSetting", {row});
}

void AppWindow::chooseSettingOption(int row, int option)
{
    forward("chooseSettingOption", {row, option});
}

void AppWindow::slideSetting(int row, double value)
{
    forward("slideSetting", {row, value});
}

void AppWindow::enterSettingText(int row, const QString &text)
{
    forward("enterSettingText", {row, text});
}

void AppWindow::editSettingText(int row, const QString &text)
{
    forward("editSettingText", {row, text});
}

void AppWindow::cancelRowEdit(int row)
{
    forward("cancelRowEdit", {row});
}

void AppWindow::playStation(int row)
{
    forward("playStation", {row});
}

void AppWindow::addStation(const QString &name, const QString &address)
{
    forward("addStation", {name, address});
}

void AppWindow::renameStation(int row, const QString &name)
{
    forward("renameStation", {row, name});
}

void AppWindow::removeStation(int row)
{
    forward("removeStation", {row});
}

void AppWindow::moveStation(int from, int to)
{
    forward("moveStation", {from, to});
}

void AppWindow::editStations()
{
    forward("editStations");
}

void AppWindow::saveStations()
{
    forward("saveStations");
}

void AppWindow::moveSection(int from, int to)
{
    forward("moveSection", {from, to});
}

void AppWindow::saveOrder()
{
    forward("saveOrder");
}

void AppWindow::setAlarmStart(int hour, int minute)
{
    forward("setAlarmStart", {hour, minute});
}

void AppWindow::setAlarmStop(int hour, int minute)
{
    forward("setAlarmStop", {hour, minute});
}

void AppWindow::toggleAlarmDay(int day)
{
    forward("toggleAlarmDay", {day});
}

} // namespace corvale
