// The main window's interface: every property that the program publishes to the window, its list
// models, and every callback by which a user action leaves the window. Lives on the GUI thread;
// the core writes it only from closures posted to that thread.
#pragma once

#include "corvale/core/window_callbacks.h"
#include "corvale/window/chosen_player.h"
#include "corvale/window/list_model.h"
#include "corvale/window/rows.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>

// A published property: typed getter, a setter that notifies only on a real change, and the
// value it holds right after the window is created.
#define CORVALE_WINDOW_PROPERTY(Type, name, Name, initial)                                                             \
    Q_PROPERTY(Type name READ name WRITE set##Name NOTIFY name##Changed)                                               \
public:                                                                                                                \
    Type name() const                                                                                                  \
    {                                                                                                                  \
        return m_##name;                                                                                               \
    }                                                                                                                  \
    void set##Name(Type value)                                                                                         \
    {                                                                                                                  \
        ::corvale::detail::capValue(value);                                                                            \
        if (::corvale::detail::sameValue(m_##name, value))                                                             \
            return;                                                                                                    \
        m_##name = std::move(value);                                                                                   \
        Q_EMIT name##Changed();                                                                                        \
    }                                                                                                                  \
    Q_SIGNAL void name##Changed();                                                                                     \
                                                                                                                       \
private:                                                                                                               \
    Type m_##name = initial;

// A published list model: one persistent model for the window's whole life. C++ reaches the typed
// model through name(); QML sees the property `name`.
#define CORVALE_WINDOW_MODEL(Row, name)                                                                                \
    Q_PROPERTY(corvale::ListModelBase *name READ name##Model CONSTANT)                                                 \
public:                                                                                                                \
    ::corvale::RowListModel<Row> &name()                                                                               \
    {                                                                                                                  \
        return m_##name;                                                                                               \
    }                                                                                                                  \
    const ::corvale::RowListModel<Row> &name() const                                                                   \
    {                                                                                                                  \
        return m_##name;                                                                                               \
    }                                                                                                                  \
    ::corvale::ListModelBase *name##Model()                                                                            \
    {                                                                                                                  \
        return &m_##name;                                                                                              \
    }                                                                                                                  \
                                                                                                                       \
private:                                                                                                               \
    ::corvale::RowListModel<Row> m_##name{this};

namespace corvale {

class AppWindow : public QObject {
    Q_OBJECT

    // Pages and main area
    CORVALE_WINDOW_PROPERTY(QString, pageTitle, PageTitle, QStringLiteral("Browse"))
    CORVALE_WINDOW_PROPERTY(bool, canGoBack, CanGoBack, false)
    CORVALE_WINDOW_PROPERTY(bool, settingsOpen, SettingsOpen, false)
    CORVALE_WINDOW_PROPERTY(bool, stationsOpen, StationsOpen, false)
    CORVALE_WINDOW_PROPERTY(bool, nowPlayingOpen, NowPlayingOpen, false)
    CORVALE_WINDOW_PROPERTY(bool, customiseOpen, CustomiseOpen, false)
    CORVALE_WINDOW_PROPERTY(int, pageSerial, PageSerial, 0)
    CORVALE_WINDOW_PROPERTY(QString, emptyTitle, EmptyTitle, QString())
    CORVALE_WINDOW_PROPERTY(QString, emptyText, EmptyText, QString())
    CORVALE_WINDOW_PROPERTY(QUrl, emptyIcon, EmptyIcon, QUrl())
    CORVALE_WINDOW_MODEL(NavItem, navRows)
    // A read the user waits for (a page, a screen, a player's screens) is taking a while.
    CORVALE_WINDOW_PROPERTY(bool, loading, Loading, false)
    CORVALE_WINDOW_PROPERTY(bool, working, Working, false)

    // Browse list, search and music services
    CORVALE_WINDOW_MODEL(BrowseItem, browseRows)
    CORVALE_WINDOW_PROPERTY(int, browseScrollRow, BrowseScrollRow, 0)
    CORVALE_WINDOW_PROPERTY(int, browseScrollSerial, BrowseScrollSerial, 0)
    CORVALE_WINDOW_MODEL(TextRow, jumpLetters)
    CORVALE_WINDOW_PROPERTY(int, jumpSerial, JumpSerial, 0)
    CORVALE_WINDOW_PROPERTY(bool, listPageable, ListPageable, false)
    CORVALE_WINDOW_PROPERTY(QString, infoTitle, InfoTitle, QString())
    CORVALE_WINDOW_PROPERTY(QString, infoSubtitle, InfoSubtitle, QString())
    CORVALE_WINDOW_PROPERTY(QString, infoDetail, InfoDetail, QString())
    CORVALE_WINDOW_PROPERTY(QUrl, infoImage, InfoImage, QUrl())
    CORVALE_WINDOW_MODEL(ActionItem, infoButtons)
    CORVALE_WINDOW_PROPERTY(bool, canSearch, CanSearch, false)
    CORVALE_WINDOW_PROPERTY(QString, searchPrompt, SearchPrompt, QStringLiteral("Search"))
    CORVALE_WINDOW_MODEL(TextRow, recentSearches)
    CORVALE_WINDOW_MODEL(ServiceRow, serviceRows)
    CORVALE_WINDOW_PROPERTY(QString, serviceName, ServiceName, QString())
    CORVALE_WINDOW_PROPERTY(QUrl, serviceIcon, ServiceIcon, QUrl())

    // Now playing and transport
    CORVALE_WINDOW_PROPERTY(QString, nowPlayingTitle, NowPlayingTitle, QString())
    CORVALE_WINDOW_PROPERTY(QString, nowPlayingSubtitle, NowPlayingSubtitle, QString())
    CORVALE_WINDOW_MODEL(NowPlayingRow, nowPlayingRows)
    CORVALE_WINDOW_PROPERTY(QUrl, nowPlayingArt, NowPlayingArt, QUrl())
    CORVALE_WINDOW_PROPERTY(QUrl, nowPlayingThumb, NowPlayingThumb, QUrl())
    CORVALE_WINDOW_PROPERTY(QColor, artTint, ArtTint, QColor(0, 0, 0, 0))
    CORVALE_WINDOW_PROPERTY(bool, hasArtTint, HasArtTint, false)
    CORVALE_WINDOW_PROPERTY(QString, qualityLabel, QualityLabel, QString())
    CORVALE_WINDOW_PROPERTY(int, positionSecs, PositionSecs, 0)
    CORVALE_WINDOW_PROPERTY(QString, positionText, PositionText, QString())
    CORVALE_WINDOW_PROPERTY(int, lengthSecs, LengthSecs, 0)
    CORVALE_WINDOW_PROPERTY(QString, lengthText, LengthText, QString())
    CORVALE_WINDOW_PROPERTY(bool, canSeek, CanSeek, false)
    CORVALE_WINDOW_PROPERTY(bool, shuffleOn, ShuffleOn, false)
    CORVALE_WINDOW_PROPERTY(int, repeatMode, RepeatMode, 2)

    // Players
    CORVALE_WINDOW_MODEL(PlayerItem, playerRows)
    CORVALE_WINDOW_MODEL(PlayerExtraItem, playerExtraRows)
    CORVALE_WINDOW_PROPERTY(int, selectedPlayer, SelectedPlayer, 0)
    // The player of row `selectedPlayer`, field by field; its fields are empty while none is.
    Q_PROPERTY(corvale::ChosenPlayer *chosenPlayer READ chosenPlayerObject CONSTANT)
    CORVALE_WINDOW_PROPERTY(QString, playersSummary, PlayersSummary, QString())
    CORVALE_WINDOW_PROPERTY(bool, lookingForPlayers, LookingForPlayers, false)

    // Play queue
    CORVALE_WINDOW_MODEL(QueueItem, queueRows)
    CORVALE_WINDOW_PROPERTY(int, queueCurrent, QueueCurrent, -1)
    CORVALE_WINDOW_PROPERTY(bool, queueSaving, QueueSaving, false)
    CORVALE_WINDOW_PROPERTY(bool, queueLoading, QueueLoading, false)
    CORVALE_WINDOW_PROPERTY(QString, queueTitle, QueueTitle, QString())
    CORVALE_WINDOW_MODEL(QueueAction, queueActions)
    CORVALE_WINDOW_MODEL(QueueAction, queueMoreActions)

    // Menus and questions
    CORVALE_WINDOW_PROPERTY(bool, menuOpen, MenuOpen, false)
    CORVALE_WINDOW_PROPERTY(QString, menuTitle, MenuTitle, QString())
    CORVALE_WINDOW_PROPERTY(QString, menuSubtitle, MenuSubtitle, QString())
    CORVALE_WINDOW_PROPERTY(QUrl, menuImage, MenuImage, QUrl())
    CORVALE_WINDOW_MODEL(ActionItem, menuRows)
    CORVALE_WINDOW_PROPERTY(bool, askingOpen, AskingOpen, false)
    CORVALE_WINDOW_PROPERTY(QString, askingTitle, AskingTitle, QString())
    CORVALE_WINDOW_PROPERTY(QString, askingText, AskingText, QString())
    CORVALE_WINDOW_MODEL(AskChoice, askingChoices)
    CORVALE_WINDOW_PROPERTY(int, askingChoice, AskingChoice, 0)

    // Settings, stations and customise pages
    CORVALE_WINDOW_MODEL(SettingItem, settingRows)
    CORVALE_WINDOW_PROPERTY(bool, settingsTyping, SettingsTyping, false)
    CORVALE_WINDOW_MODEL(StationItem, stationRows)
    CORVALE_WINDOW_PROPERTY(bool, stationsEditing, StationsEditing, false)
    CORVALE_WINDOW_PROPERTY(bool, stationsTyping, StationsTyping, false)
    CORVALE_WINDOW_PROPERTY(QString, customiseTitle, CustomiseTitle, QString())
    CORVALE_WINDOW_MODEL(TextRow, customiseRows)

    // Alarm editor
    CORVALE_WINDOW_PROPERTY(bool, alarmEditorOpen, AlarmEditorOpen, false)
    CORVALE_WINDOW_PROPERTY(bool, alarmExists, AlarmExists, false)
    CORVALE_WINDOW_PROPERTY(int, alarmHour, AlarmHour, 0)
    CORVALE_WINDOW_PROPERTY(int, alarmMinute, AlarmMinute, 0)
    CORVALE_WINDOW_PROPERTY(int, alarmEndHour, AlarmEndHour, 0)
    CORVALE_WINDOW_PROPERTY(int, alarmEndMinute, AlarmEndMinute, 0)
    CORVALE_WINDOW_MODEL(FlagRow, alarmDays)
    CORVALE_WINDOW_PROPERTY(QString, alarmDaysText, AlarmDaysText, QString())
    CORVALE_WINDOW_MODEL(TextRow, dayNames)
    CORVALE_WINDOW_MODEL(TextRow, dayInitials)

    // Firmware, inputs and notices
    CORVALE_WINDOW_PROPERTY(QString, offerPlayerName, OfferPlayerName, QString())
    CORVALE_WINDOW_PROPERTY(QString, firmwarePlayerName, FirmwarePlayerName, QString())
    CORVALE_WINDOW_PROPERTY(QString, switchInputName, SwitchInputName, QString())
    CORVALE_WINDOW_PROPERTY(double, upgradeProgress, UpgradeProgress, 0.0)
    CORVALE_WINDOW_PROPERTY(QString, upgradeStage, UpgradeStage, QString())
    CORVALE_WINDOW_PROPERTY(QString, upgradeDetail, UpgradeDetail, QString())
    CORVALE_WINDOW_PROPERTY(QString, toastText, ToastText, QString())
    CORVALE_WINDOW_PROPERTY(int, toastSerial, ToastSerial, 0)

public:
    explicit AppWindow(QObject *parent = nullptr);
    ~AppWindow() override;

    // What the callbacks reach: the program's handlers, which turn each into a command, or a
    // test's recorder. It must outlive the window or be cleared first; without it a callback does
    // nothing.
    void setCallbacks(WindowCallbacks *callbacks) { m_callbacks = callbacks; }
    WindowCallbacks *callbacks() const { return m_callbacks; }

    ChosenPlayer &chosenPlayer() { return m_chosenPlayer; }
    ChosenPlayer *chosenPlayerObject() { return &m_chosenPlayer; }
    // Marks row `row` of playerRows as the selected player and shows that row's player in
    // chosenPlayer (no player when the row is out of range). Whoever writes the players' rows or
    // the selection calls it after, so the chosen player follows every republished card.
    void setChosenRow(int row);

    // Shows a notice: sets the toast text and moves the toast serial on, so that the same text
    // shows again and the window counts its 4 s afresh.
    void showToast(const QString &text);

    // The window's own changes to what it shows, made here on the GUI thread rather than by QML
    // writing published values: a menu or a confirmation the user closed (before the answer's
    // callback), a notice whose time ran out, the player picked in the popup, a page's field that
    // types. None of them reaches the core; the callbacks that follow them do.
    Q_INVOKABLE void dismissMenu() { setMenuOpen(false); }
    Q_INVOKABLE void dismissOffer() { setOfferPlayerName(QString()); }
    Q_INVOKABLE void dismissUpdate() { setFirmwarePlayerName(QString()); }
    Q_INVOKABLE void dismissInputSwitch() { setSwitchInputName(QString()); }
    Q_INVOKABLE void expireToast() { setToastText(QString()); }
    // Shows the player's row as chosen at once, then asks the program for the player.
    Q_INVOKABLE void choosePlayer(int row, const QString &address);
    // A settings field took the keyboard; rebuilding or closing the rows clears the mark.
    Q_INVOKABLE void markSettingsTyping() { setSettingsTyping(true); }
    // Whether a field of the stations page holds the keyboard. While one does, the mark stays up
    // through a republish of the page, which clears it.
    Q_INVOKABLE void markStationsTyping(bool typing);

    // Lists of plain texts or flags, for the models that hold them.
    static QList<TextRow> textRows(const QStringList &texts);
    static QList<FlagRow> flagRows(const QList<bool> &flags);

    // Every callback of the window (core/window_callbacks.h), handed to the callbacks object.
#define CORVALE_WINDOW_INVOKABLE(name, parameters, arguments)                                                          \
    Q_INVOKABLE void name parameters                                                                                   \
    {                                                                                                                  \
        if (m_callbacks)                                                                                               \
            m_callbacks->name arguments;                                                                               \
    }
    CORVALE_WINDOW_CALLBACKS(CORVALE_WINDOW_INVOKABLE)
#undef CORVALE_WINDOW_INVOKABLE

private:
    WindowCallbacks *m_callbacks = nullptr;
    ChosenPlayer m_chosenPlayer{this};
    bool m_stationsFieldTyping = false;
};

} // namespace corvale
