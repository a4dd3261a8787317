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
    Q_EMIT callbackInvoked(QStringLiteral("playPause"), {address});
    if (m_callbacks)
        m_callbacks->playPause(address);
}

void AppWindow::previousTrack(const QString &address)
{
    Q_EMIT callbackInvoked(QStringLiteral("previousTrack"), {address});
    if (m_callbacks)
        m_callbacks->previousTrack(address);
}

void AppWindow::nextTrack(const QString &address)
{
    Q_EMIT callbackInvoked(QStringLiteral("nextTrack"), {address});
    if (m_callbacks)
        m_callbacks->nextTrack(address);
}

void AppWindow::seek(const QString &address, int seconds)
{
    Q_EMIT callbackInvoked(QStringLiteral("seek"), {address, seconds});
    if (m_callbacks)
        m_callbacks->seek(address, seconds);
}

void AppWindow::setVolume(const QString &address, int level)
{
    Q_EMIT callbackInvoked(QStringLiteral("setVolume"), {address, level});
    if (m_callbacks)
        m_callbacks->setVolume(address, level);
}

void AppWindow::toggleMute(const QString &address)
{
    Q_EMIT callbackInvoked(QStringLiteral("toggleMute"), {address});
    if (m_callbacks)
        m_callbacks->toggleMute(address);
}

void AppWindow::toggleShuffle(const QString &address)
{
    Q_EMIT callbackInvoked(QStringLiteral("toggleShuffle"), {address});
    if (m_callbacks)
        m_callbacks->toggleShuffle(address);
}

void AppWindow::cycleRepeat(const QString &address)
{
    Q_EMIT callbackInvoked(QStringLiteral("cycleRepeat"), {address});
    if (m_callbacks)
        m_callbacks->cycleRepeat(address);
}

void AppWindow::selectPlayer(const QString &address)
{
    Q_EMIT callbackInvoked(QStringLiteral("selectPlayer"), {address});
    if (m_callbacks)
        m_callbacks->selectPlayer(address);
}

void AppWindow::forgetPlayer(const QString &address)
{
    Q_EMIT callbackInvoked(QStringLiteral("forgetPlayer"), {address});
    if (m_callbacks)
        m_callbacks->forgetPlayer(address);
}

void AppWindow::ungroupPlayer(const QString &address)
{
    Q_EMIT callbackInvoked(QStringLiteral("ungroupPlayer"), {address});
    if (m_callbacks)
        m_callbacks->ungroupPlayer(address);
}

void AppWindow::groupAll()
{
    Q_EMIT callbackInvoked(QStringLiteral("groupAll"), {});
    if (m_callbacks)
        m_callbacks->groupAll();
}

void AppWindow::pauseAll()
{
    Q_EMIT callbackInvoked(QStringLiteral("pauseAll"), {});
    if (m_callbacks)
        m_callbacks->pauseAll();
}

void AppWindow::addPlayer(const QString &text)
{
    Q_EMIT callbackInvoked(QStringLiteral("addPlayer"), {text});
    if (m_callbacks)
        m_callbacks->addPlayer(text);
}

void AppWindow::lookForPlayers()
{
    Q_EMIT callbackInvoked(QStringLiteral("lookForPlayers"), {});
    if (m_callbacks)
        m_callbacks->lookForPlayers();
}

void AppWindow::playQueueRow(const QString &address, int row)
{
    Q_EMIT callbackInvoked(QStringLiteral("playQueueRow"), {address, row});
    if (m_callbacks)
        m_callbacks->playQueueRow(address, row);
}

void AppWindow::queueRowMenu(int row)
{
    Q_EMIT callbackInvoked(QStringLiteral("queueRowMenu"), {row});
    if (m_callbacks)
        m_callbacks->queueRowMenu(row);
}

void AppWindow::queueRowAction(int row)
{
    Q_EMIT callbackInvoked(QStringLiteral("queueRowAction"), {row});
    if (m_callbacks)
        m_callbacks->queueRowAction(row);
}

void AppWindow::removeQueueRow(int row)
{
    Q_EMIT callbackInvoked(QStringLiteral("removeQueueRow"), {row});
    if (m_callbacks)
        m_callbacks->removeQueueRow(row);
}

void AppWindow::moveQueueRow(int from, int to)
{
    Q_EMIT callbackInvoked(QStringLiteral("moveQueueRow"), {from, to});
    if (m_callbacks)
        m_callbacks->moveQueueRow(from, to);
}

void AppWindow::loadMoreQueue()
{
    Q_EMIT callbackInvoked(QStringLiteral("loadMoreQueue"), {});
    if (m_callbacks)
        m_callbacks->loadMoreQueue();
}

void AppWindow::saveQueue(const QString &name)
{
    Q_EMIT callbackInvoked(QStringLiteral("saveQueue"), {name});
    if (m_callbacks)
        m_callbacks->saveQueue(name);
}

void AppWindow::chooseQueueMenuItem(int row)
{
    Q_EMIT callbackInvoked(QStringLiteral("chooseQueueMenuItem"), {row});
    if (m_callbacks)
        m_callbacks->chooseQueueMenuItem(row);
}

void AppWindow::goBack()
{
    Q_EMIT callbackInvoked(QStringLiteral("goBack"), {});
    if (m_callbacks)
        m_callbacks->goBack();
}

void AppWindow::openNavItem(int section, int item)
{
    Q_EMIT callbackInvoked(QStringLiteral("openNavItem"), {section, item});
    if (m_callbacks)
        m_callbacks->openNavItem(section, item);
}

void AppWindow::openSettings()
{
    Q_EMIT callbackInvoked(QStringLiteral("openSettings"), {});
    if (m_callbacks)
        m_callbacks->openSettings();
}

void AppWindow::openHelp()
{
    Q_EMIT callbackInvoked(QStringLiteral("openHelp"), {});
    if (m_callbacks)
        m_callbacks->openHelp();
}

void AppWindow::openStations()
{
    Q_EMIT callbackInvoked(QStringLiteral("openStations"), {});
    if (m_callbacks)
        m_callbacks->openStations();
}

void AppWindow::openSearch()
{
    Q_EMIT callbackInvoked(QStringLiteral("openSearch"), {});
    if (m_callbacks)
        m_callbacks->openSearch();
}

void AppWindow::toggleNowPlaying()
{
    Q_EMIT callbackInvoked(QStringLiteral("toggleNowPlaying"), {});
    if (m_callbacks)
        m_callbacks->toggleNowPlaying();
}

void AppWindow::nowPlayingMenu()
{
    Q_EMIT callbackInvoked(QStringLiteral("nowPlayingMenu"), {});
    if (m_callbacks)
        m_callbacks->nowPlayingMenu();
}

void AppWindow::runNowPlayingAction(const QString &name)
{
    Q_EMIT callbackInvoked(QStringLiteral("runNowPlayingAction"), {name});
    if (m_callbacks)
        m_callbacks->runNowPlayingAction(name);
}

void AppWindow::refreshSources()
{
    Q_EMIT callbackInvoked(QStringLiteral("refreshSources"), {});
    if (m_callbacks)
        m_callbacks->refreshSources();
}

void AppWindow::pressBrowseRow(int row)
{
    Q_EMIT callbackInvoked(QStringLiteral("pressBrowseRow"), {row});
    if (m_callbacks)
        m_callbacks->pressBrowseRow(row);
}

void AppWindow::browseRowMenu(int row)
{
    Q_EMIT callbackInvoked(QStringLiteral("browseRowMenu"), {row});
    if (m_callbacks)
        m_callbacks->browseRowMenu(row);
}

void AppWindow::pressInfoButton(int row)
{
    Q_EMIT callbackInvoked(QStringLiteral("pressInfoButton"), {row});
    if (m_callbacks)
        m_callbacks->pressInfoButton(row);
}

void AppWindow::loadMoreRows()
{
    Q_EMIT callbackInvoked(QStringLiteral("loadMoreRows"), {});
    if (m_callbacks)
        m_callbacks->loadMoreRows();
}

void AppWindow::rowsVisible(int first, int last)
{
    Q_EMIT callbackInvoked(QStringLiteral("rowsVisible"), {first, last});
    if (m_callbacks)
        m_callbacks->rowsVisible(first, last);
}

void AppWindow::jumpToLetter(const QString &text)
{
    Q_EMIT callbackInvoked(QStringLiteral("jumpToLetter"), {text});
    if (m_callbacks)
        m_callbacks->jumpToLetter(text);
}

void AppWindow::jumpToListEnd(bool toEnd)
{
    Q_EMIT callbackInvoked(QStringLiteral("jumpToListEnd"), {toEnd});
    if (m_callbacks)
        m_callbacks->jumpToListEnd(toEnd);
}

void AppWindow::search(const QString &text)
{
    Q_EMIT callbackInvoked(QStringLiteral("search"), {text});
    if (m_callbacks)
        m_callbacks->search(text);
}

void AppWindow::rememberSearch(const QString &text)
{
    Q_EMIT callbackInvoked(QStringLiteral("rememberSearch"), {text});
    if (m_callbacks)
        m_callbacks->rememberSearch(text);
}

void AppWindow::clearRecentSearches()
{
    Q_EMIT callbackInvoked(QStringLiteral("clearRecentSearches"), {});
    if (m_callbacks)
        m_callbacks->clearRecentSearches();
}

void AppWindow::chooseService(int row)
{
    Q_EMIT callbackInvoked(QStringLiteral("chooseService"), {row});
    if (m_callbacks)
        m_callbacks->chooseService(row);
}

void AppWindow::chooseMenuItem(int row)
{
    Q_EMIT callbackInvoked(QStringLiteral("chooseMenuItem"), {row});
    if (m_callbacks)
        m_callbacks->chooseMenuItem(row);
}

void AppWindow::answerQuestion(bool answer)
{
    Q_EMIT callbackInvoked(QStringLiteral("answerQuestion"), {answer});
    if (m_callbacks)
        m_callbacks->answerQuestion(answer);
}

void AppWindow::answerOffer(bool answer)
{
    Q_EMIT callbackInvoked(QStringLiteral("answerOffer"), {answer});
    if (m_callbacks)
        m_callbacks->answerOffer(answer);
}

void AppWindow::answerUpdate(bool answer)
{
    Q_EMIT callbackInvoked(QStringLiteral("answerUpdate"), {answer});
    if (m_callbacks)
        m_callbacks->answerUpdate(answer);
}

void AppWindow::pressSetting(int row)
{
    Q_EMIT callbackInvoked(QStringLiteral("pressSetting"), {row});
    if (m_callbacks)
        m_callbacks->pressSetting(row);
}

void AppWindow::toggleSetting(int row)
{
    Q_EMIT callbackInvoked(QStringLiteral("toggleSetting"), {row});
    if (m_callbacks)
        m_callbacks->toggleSetting(row);
}

void AppWindow::chooseSettingOption(int row, int option)
{
    Q_EMIT callbackInvoked(QStringLiteral("chooseSettingOption"), {row, option});
    if (m_callbacks)
        m_callbacks->chooseSettingOption(row, option);
}

void AppWindow::slideSetting(int row, double value)
{
    Q_EMIT callbackInvoked(QStringLiteral("slideSetting"), {row, value});
    if (m_callbacks)
        m_callbacks->slideSetting(row, value);
}

void AppWindow::enterSettingText(int row, const QString &text)
{
    Q_EMIT callbackInvoked(QStringLiteral("enterSettingText"), {row, text});
    if (m_callbacks)
        m_callbacks->enterSettingText(row, text);
}

void AppWindow::editSettingText(int row, const QString &text)
{
    Q_EMIT callbackInvoked(QStringLiteral("editSettingText"), {row, text});
    if (m_callbacks)
        m_callbacks->editSettingText(row, text);
}

void AppWindow::cancelRowEdit(int row)
{
    Q_EMIT callbackInvoked(QStringLiteral("cancelRowEdit"), {row});
    if (m_callbacks)
        m_callbacks->cancelRowEdit(row);
}

void AppWindow::playStation(int row)
{
    Q_EMIT callbackInvoked(QStringLiteral("playStation"), {row});
    if (m_callbacks)
        m_callbacks->playStation(row);
}

void AppWindow::addStation(const QString &name, const QString &address)
{
    Q_EMIT callbackInvoked(QStringLiteral("addStation"), {name, address});
    if (m_callbacks)
        m_callbacks->addStation(name, address);
}

void AppWindow::renameStation(int row, const QString &name)
{
    Q_EMIT callbackInvoked(QStringLiteral("renameStation"), {row, name});
    if (m_callbacks)
        m_callbacks->renameStation(row, name);
}

void AppWindow::removeStation(int row)
{
    Q_EMIT callbackInvoked(QStringLiteral("removeStation"), {row});
    if (m_callbacks)
        m_callbacks->removeStation(row);
}

void AppWindow::moveStation(int from, int to)
{
    Q_EMIT callbackInvoked(QStringLiteral("moveStation"), {from, to});
    if (m_callbacks)
        m_callbacks->moveStation(from, to);
}

void AppWindow::editStations()
{
    Q_EMIT callbackInvoked(QStringLiteral("editStations"), {});
    if (m_callbacks)
        m_callbacks->editStations();
}

void AppWindow::saveStations()
{
    Q_EMIT callbackInvoked(QStringLiteral("saveStations"), {});
    if (m_callbacks)
        m_callbacks->saveStations();
}

void AppWindow::moveSection(int from, int to)
{
    Q_EMIT callbackInvoked(QStringLiteral("moveSection"), {from, to});
    if (m_callbacks)
        m_callbacks->moveSection(from, to);
}

void AppWindow::saveOrder()
{
    Q_EMIT callbackInvoked(QStringLiteral("saveOrder"), {});
    if (m_callbacks)
        m_callbacks->saveOrder();
}

void AppWindow::setAlarmStart(int hour, int minute)
{
    Q_EMIT callbackInvoked(QStringLiteral("setAlarmStart"), {hour, minute});
    if (m_callbacks)
        m_callbacks->setAlarmStart(hour, minute);
}

void AppWindow::setAlarmStop(int hour, int minute)
{
    Q_EMIT callbackInvoked(QStringLiteral("setAlarmStop"), {hour, minute});
    if (m_callbacks)
        m_callbacks->setAlarmStop(hour, minute);
}

void AppWindow::toggleAlarmDay(int day)
{
    Q_EMIT callbackInvoked(QStringLiteral("toggleAlarmDay"), {day});
    if (m_callbacks)
        m_callbacks->toggleAlarmDay(day);
}

} // namespace corvale
