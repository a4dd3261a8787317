// No "pragma ComponentBehavior: Bound" here: Qt 6.4 refuses to let a Loader create a bound inline
// component ("Cannot instantiate bound component outside its creation context"), and this file
// holds its slots in Loaders. So the lint cannot tie a slot component's `root` to this window:
// those few reads carry a "qmllint disable unqualified" mark, and the window tests cover them.
import QtQuick
import QtQuick.Window
import QtQuick.Layouts
import Corvale
import "window"
import "frame"
import "nav"

// The program's one window: navigation column, main area, queue column and transport bar, with
// the menu layer, the modal dialogs and the toast stacked over them. Everything it shows comes
// from the `App` interface object; every user action leaves through one of its callbacks.
Window {
    id: root
    objectName: "root"

    title: "Corvale"
    color: Theme.canvas
    width: 1440
    height: 860
    // Never smaller than the columns need: the navigation column, the main area's header and the
    // pages shown, the queue column as it slides, and the transport bar's three groups.
    minimumWidth: Math.ceil(frameColumn.Layout.minimumWidth)
    minimumHeight: Math.ceil(frameColumn.Layout.minimumHeight)
    visible: true

    // ---- State the window keeps for itself -------------------------------------------------

    readonly property bool browsing: !App.settingsOpen && !App.stationsOpen
    // The same, riding out the blink of a republished page (its flag cleared and set again): the
    // focus rule must not take the keyboard from a field of a page that stays.
    readonly property bool browsingSteadily: !settingsFlag.held && !stationsFlag.held
    readonly property bool modalOpen: modalNow()
    // How many of the menu, the question and the three confirmations are up at once.
    readonly property int dialogCount: (App.menuOpen ? 1 : 0) + (App.askingOpen ? 1 : 0) + (App.switchInputName !== "" ? 1 : 0)
                                       + (App.firmwarePlayerName !== "" ? 1 : 0) + (App.offerPlayerName !== "" ? 1 : 0)
    readonly property bool listKeysActive: browsing && !App.nowPlayingOpen && !App.customiseOpen && !modalOpen
    readonly property bool hasSelectedPlayer: App.playerRows.count > 0 && App.selectedPlayer >= 0
                                              && App.selectedPlayer < App.playerRows.count
    // The chosen player's row, or the empty row (texts empty, numbers 0, flags false).
    readonly property var currentPlayer: rowOf(App.playerRows, hasSelectedPlayer ? App.selectedPlayer : -1,
                                               App.playerRows.revision)
    readonly property bool transportReady: hasSelectedPlayer && currentPlayer.freshStatus
    readonly property bool searchShown: searchShownNow()
    readonly property bool searchKeepsFocus: searchKeepsFocusNow()
    // Something above the window holds the keyboard for now: a menu, a dialog or the players
    // popup. The fields that had it (search, the queue's name) take it back once it goes.
    readonly property bool keyboardAway: modalOpen || playersPopup.visible
    // Changes whenever the main area's arrangement changes; the focus rule watches it.
    readonly property string layoutState: App.pageTitle + "/" + String(App.jumpLetters.count)
                                          + "/" + (browsingSteadily ? "browse" : "aside")
                                          + "/" + (App.nowPlayingOpen || App.customiseOpen ? "under" : "open")
                                          + "/" + (modalOpen ? "asked" : "free")
    readonly property int pageWatch: App.pageSerial
    // The pages with fields of their own outlast a republish of themselves.
    readonly property bool alarmEditorShown: alarmEditorFlag.held
    readonly property bool stationsShown: stationsFlag.held
    readonly property bool toastShowing: App.toastText !== ""
    readonly property string upgradeLine: App.upgradeStage === "" ? "" : App.upgradeStage + " — " + App.upgradeDetail

    // Last non-empty values, so that cards and the toast keep their text while they fade out.
    property string heldNowPlayingTitle: ""
    property string heldToastText: ""
    property string heldUpgradeLine: ""

    property bool queueOpen: true
    property bool queueFocusHeld: false
    property bool searchFocusTaken: false
    property string searchText: ""

    // The key map's one-shot requests and the window's activity, kept by the key scope.
    property alias keysFocusMark: keys.windowActive
    property alias searchFocusSerial: keys.searchFocusSerial
    property alias pageKeySerial: keys.pageKeySerial
    property alias pageKeyDown: keys.pageKeyDown
    property alias homeKeySerial: keys.listTopSerial

    // The players popup's list: full cards for the players in the group, short ones for the rest.
    readonly property real playersListHeight: App.playerRows.count === 0 ? 0
        : Math.min(130 * App.playerCount + 96 * (App.playerRows.count - App.playerCount), 330)
    readonly property real pickWidth: transport.pickWidth

    // How long a notice stays after the last one; tests shorten it.
    property int toastInterval: 4000

    // Where the context menu opens: the window point at which a browse row's or tile's actions
    // were asked for (the x of its right edge, the y of its top edge). The browse list sets it
    // before it asks for the menu; the menu reads it.
    property real menuX: 0
    property real menuY: 0

    property real queueWidth: queueOpen ? 330 : 0
    Behavior on queueWidth {
        NumberAnimation { duration: Theme.medium; easing.type: Easing.Bezier; easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1] }
    }
    readonly property real nowPlayingCardHeight: statusBanner.height
    readonly property real upgradeCardHeight: upgradeBanner.height

    // ---- Focus rule, toast timer, change handlers -------------------------------------------

    // The window's state read afresh from the published values. The focus rules run in change
    // handlers, and a handler may run before the same change has reached every binding: one that
    // read `searchKeepsFocus` there could take the keyboard from a search field that is to keep it.
    function modalNow(): bool {
        return App.menuOpen || App.askingOpen || App.switchInputName !== "" || App.firmwarePlayerName !== ""
            || App.offerPlayerName !== "";
    }
    function searchShownNow(): bool {
        return !App.settingsOpen && !App.stationsOpen && App.canSearch && !App.nowPlayingOpen && !App.customiseOpen;
    }
    function searchKeepsFocusNow(): bool {
        return searchShownNow() && !modalNow();
    }

    // A model's row as a plain map. The model's revision is an argument so that a binding calling
    // this reads it and is evaluated again on every change of the model: a bare statement that
    // only reads the revision is dropped by the QML compiler, and with it the dependency.
    function rowOf(model: RowModel, row: int, revision: int): var {
        return model.get(row);
    }

    // Hands the keyboard back to the window-wide key scope unless a modal panel or the queue's
    // name field holds it.
    function refocusMainScope() {
        if (modalNow() || queueFocusHeld)
            return;
        keys.forceActiveFocus(Qt.OtherFocusReason);
    }

    // One of several dialogs went while another stays up: the window-wide key scope takes the
    // keyboard at once (the one that went may have held it), holds every key back from the window
    // and gives Escape to the next dialog in the window's order.
    property int dialogsBefore: 0
    onDialogCountChanged: {
        if (dialogCount < dialogsBefore && modalNow())
            keys.forceActiveFocus(Qt.OtherFocusReason);
        dialogsBefore = dialogCount;
    }

    function updateToastTimer() {
        if (!toastShowing)
            toastTimer.stop();
        else if (!toastTimer.running)
            toastTimer.start();
    }

    // The track position the user chose, in whole seconds.
    function seekSeconds(fraction) {
        return transport.seekSeconds(fraction);
    }

    function toggleQueue() {
        // The pane goes with whatever of it holds the keyboard (its name field or a button); the
        // window's key scope takes it first, or it would be left nowhere.
        if (queueFocusHeld || (queueOpen && holdsKeyboard(queuePane.item))) {
            keys.forceActiveFocus(Qt.OtherFocusReason);
            queueFocusHeld = false;
        }
        queueOpen = !queueOpen;
    }

    // A field or button that is hidden, or destroyed with its page, its dialog or its list row,
    // leaves the keyboard with whatever encloses it: a loader, a list, the window itself. None of
    // those handles a key, so Escape, Space and the arrows would do nothing until the next click.
    // The keyboard goes back at once: inside the players popup to its own field, elsewhere to the
    // window's key scope. An inactive window is left alone: it gives the keyboard back itself.
    function keyboardStranded(item) {
        return item === null || item === root.contentItem || item instanceof Loader || item instanceof Flickable;
    }
    onActiveFocusItemChanged: {
        if (!root.active || !keyboardStranded(root.activeFocusItem))
            return;
        if (playersPopup.visible && playersPopup.panel && holdsKeyboard(playersPopup.contentItem))
            playersPopup.panel.takeKeyboard();
        else
            keys.forceActiveFocus(Qt.OtherFocusReason);
    }

    function holdsKeyboard(item) {
        for (let at = root.activeFocusItem; at !== null; at = at.parent) {
            if (at === item)
                return true;
        }
        return false;
    }

    function openPlayers() {
        playersPopup.reopen();
    }

    SteadyFlag {
        id: alarmEditorFlag
        value: App.alarmEditorOpen
    }
    SteadyFlag {
        id: stationsFlag
        value: App.stationsOpen
    }
    SteadyFlag {
        id: settingsFlag
        value: App.settingsOpen
    }

    Timer {
        id: toastTimer
        objectName: "toastTimer"
        interval: root.toastInterval
        repeat: true
        onTriggered: App.toastText = ""
        onIntervalChanged: root.updateToastTimer()
    }

    onToastShowingChanged: updateToastTimer()
    onLayoutStateChanged: if (!searchKeepsFocusNow()) refocusMainScope()
    onPageWatchChanged: if (!modalNow() && !App.stationsTyping && !App.settingsTyping && !searchKeepsFocusNow()) refocusMainScope()
    onUpgradeLineChanged: if (upgradeLine !== "") heldUpgradeLine = upgradeLine

    Connections {
        target: App
        function onNowPlayingTitleChanged() {
            if (App.nowPlayingTitle !== "")
                root.heldNowPlayingTitle = App.nowPlayingTitle;
        }
        function onToastTextChanged() {
            if (App.toastText !== "")
                root.heldToastText = App.toastText;
        }
        // Every notice counts its time afresh, even when its text equals the one shown.
        function onToastSerialChanged() {
            if (root.toastShowing)
                toastTimer.restart();
        }
    }

    // A window manager keeps the window at least at its minimum; where none does, or while the
    // minimum grows under a window at the old one (the queue opening, a wider page), the window
    // widens itself. Once for each size it is given: a manager that insists on a smaller one (a
    // tiling manager) is not fought.
    property real refusedWidth: -1
    property real refusedHeight: -1
    function keepMinimumSize() {
        if (width >= minimumWidth && height >= minimumHeight) {
            refusedWidth = -1;
            refusedHeight = -1;
            return;
        }
        if (width === refusedWidth && height === refusedHeight)
            return;
        refusedWidth = width;
        refusedHeight = height;
        width = Math.max(width, minimumWidth);
        height = Math.max(height, minimumHeight);
    }
    onMinimumWidthChanged: keepMinimumSize()
    onMinimumHeightChanged: keepMinimumSize()
    onWidthChanged: keepMinimumSize()
    onHeightChanged: keepMinimumSize()

    Component.onCompleted: {
        // Texts published before the window existed are shown like later ones.
        if (App.nowPlayingTitle !== "")
            heldNowPlayingTitle = App.nowPlayingTitle;
        if (App.toastText !== "")
            heldToastText = App.toastText;
        if (upgradeLine !== "")
            heldUpgradeLine = upgradeLine;
        searchFocusTaken = false;
        if (!searchKeepsFocusNow())
            refocusMainScope();
        updateToastTimer();
    }
    // ---- Backdrop -----------------------------------------------------------------------------

    Backdrop {
        objectName: "backdrop"
        anchors.fill: parent
        artTint: App.artTint
        hasArtTint: App.hasArtTint
    }

    // ---- Frame ------------------------------------------------------------------------------

    ColumnLayout {
        id: frameColumn
        objectName: "frameColumn"
        anchors.fill: parent
        spacing: 0

        // A page's button, day picker or time field with the keyboard takes the keys it knows;
        // the others (Escape, Left, Space on a day picker's neighbour...) are the window's, as if
        // its key scope had them. A text field keeps them all: an arrow at the end of its text
        // must not go back a page.
        Keys.onPressed: event => {
            const from = root.activeFocusItem;
            if (from === null || root.holdsKeyboard(keys) || from instanceof TextInput || from instanceof TextEdit) {
                event.accepted = false;
                return;
            }
            event.accepted = keys.handleKey(event.key, event.text, event.modifiers);
        }

        WindowKeys {
            id: keys
            objectName: "keys"
            Layout.fillWidth: true
            Layout.preferredHeight: 0
            Layout.maximumHeight: 0
            modalShowing: root.modalOpen
            browseHasKeys: root.listKeysActive
            transportEnabled: root.transportReady
            searchAvailable: root.searchKeepsFocus
            playerAddress: root.transportReady ? root.currentPlayer.address : ""
        }

        RowLayout {
            objectName: "frameRow"
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            // ---- Navigation column ----
            NavColumn {
                objectName: "navColumn"
                Layout.preferredWidth: 268
                Layout.minimumWidth: 268
                Layout.maximumWidth: 268
                Layout.fillHeight: true
                rows: App.navRows
                rowDelegate: navRowDelegate
                onOpenStations: App.openStations()
                onOpenSettings: App.openSettings()
                onOpenHelp: App.openHelp()
            }

            // ---- Main area ----
            Item {
                id: mainArea
                objectName: "mainArea"
                Layout.fillWidth: true
                Layout.fillHeight: true
                // The header's and the shown pages' own minimums.
                Layout.minimumWidth: pageColumn.Layout.minimumWidth
                Layout.minimumHeight: pageColumn.Layout.minimumHeight + Theme.inset
                clip: true

                ColumnLayout {
                    id: pageColumn
                    objectName: "pageColumn"
                    anchors.fill: parent
                    anchors.topMargin: Theme.inset
                    spacing: 0
                    // Once the now-playing view or the customise panel covers the page, Tab no
                    // longer reaches the page's controls beneath it, where no one could see
                    // their focus.
                    enabled: !fade.covering && !customiseFade.covering

                    // Whether one of the slots that take the free height is present.
                    readonly property bool pageFilled: browseList.active || noPlayers.active || mainEmpty.active
                                                      || stationsPage.active || settingsList.active

                    MainHeader {
                        objectName: "headerLine"
                        Layout.fillWidth: true
                        Layout.leftMargin: Theme.inset
                        Layout.rightMargin: Theme.inset
                        Layout.bottomMargin: Theme.inset
                        canGoBack: App.canGoBack
                        title: App.pageTitle
                        busy: App.loading
                        showsServiceSwitch: root.browsing && App.serviceRows.count > 0
                        serviceSwitch: ServiceSwitch {
                            name: App.serviceName
                            icon: App.serviceIcon
                            services: App.serviceRows
                            onServiceChosen: number => App.chooseService(number)
                        }
                        onGoBack: App.goBack()
                    }

                    Loader {
                        Layout.fillWidth: true
                        active: root.searchShown
                        visible: active
                        sourceComponent: SearchRow {
                            text: root.searchText // qmllint disable unqualified
                            prompt: App.searchPrompt
                            modalOpen: root.keyboardAway // qmllint disable unqualified
                            focusSerial: root.searchFocusSerial // qmllint disable unqualified
                            focusTaken: root.searchFocusTaken // qmllint disable unqualified
                            onEdited: text => {
                                root.searchText = text; // qmllint disable unqualified
                                App.search(text);
                            }
                            onAccepted: text => App.rememberSearch(text)
                            onFocusMarked: taken => root.searchFocusTaken = taken // qmllint disable unqualified
                            onLeaveRequested: keys.forceActiveFocus(Qt.OtherFocusReason) // qmllint disable unqualified
                            onRefocusRequested: root.refocusMainScope() // qmllint disable unqualified
                        }
                    }
                    Loader {
                        Layout.fillWidth: true
                        // The core offers them only while the screen shows no search's results: a
                        // search screen's own hint rows leave room for them.
                        active: root.searchShown && App.recentSearches.count > 0
                        visible: active
                        sourceComponent: RecentSearches {
                            searches: App.recentSearches
                            onSearchChosen: text => {
                                root.searchText = text; // qmllint disable unqualified
                                App.search(text);
                            }
                            onClearRequested: App.clearRecentSearches()
                        }
                    }
                    Loader {
                        Layout.fillWidth: true
                        active: root.browsing && App.infoTitle !== ""
                        visible: active
                        sourceComponent: BrowseHeader {
                            title: App.infoTitle
                            subtitle: App.infoSubtitle
                            detail: App.infoDetail
                            image: App.infoImage
                            buttons: App.infoButtons
                            onButtonPressed: action => App.pressInfoButton(action)
                        }
                    }
                    Loader {
                        id: browseList
                        Layout.fillWidth: true
                        Layout.fillHeight: active
                        Layout.minimumHeight: active ? 50 : 0
                        Layout.minimumWidth: (item as BrowseList)?.Layout.minimumWidth ?? 0
                        active: App.playerRows.count > 0 && root.browsing && App.emptyTitle === ""
                        visible: active
                        sourceComponent: BrowseList {
                            rows: App.browseRows
                            letters: App.jumpLetters
                            scrollRow: App.browseScrollRow
                            scrollSerial: App.browseScrollSerial
                            pageSerial: root.pageKeySerial // qmllint disable unqualified
                            pageDown: root.pageKeyDown // qmllint disable unqualified
                            endSerial: App.jumpSerial
                            topSerial: root.homeKeySerial // qmllint disable unqualified
                            onRowsVisible: (first, last) => App.rowsVisible(first, last)
                            onLoadMoreRows: App.loadMoreRows()
                            onChooseService: number => App.chooseService(number)
                            onRowMenu: (number, top, right) => {
                                root.menuY = top; // qmllint disable unqualified
                                root.menuX = right; // qmllint disable unqualified
                                App.browseRowMenu(number);
                            }
                            onSectionOpened: section => App.pressBrowseRow(section)
                            onLetterChosen: letter => App.jumpToLetter(letter)
                        }
                    }
                    Loader {
                        id: noPlayers
                        Layout.fillWidth: true
                        Layout.fillHeight: active
                        // As high as its pictogram, title and body at the width it is given.
                        Layout.minimumHeight: (item as NoPlayersState)?.implicitHeight ?? 0
                        active: App.playerRows.count === 0
                        visible: active
                        sourceComponent: NoPlayersState {
                            looking: App.lookingForPlayers
                        }
                    }
                    Loader {
                        id: mainEmpty
                        Layout.fillWidth: true
                        Layout.fillHeight: active
                        Layout.minimumHeight: (item as EmptyState)?.implicitHeight ?? 0
                        active: App.playerRows.count > 0 && root.browsing && App.emptyTitle !== ""
                        visible: active
                        sourceComponent: EmptyState {
                            objectName: "MainEmptyStateTree"
                            icon: App.emptyIcon
                            title: App.emptyTitle
                            body: App.emptyText
                            busy: App.loading
                        }
                    }
                    Loader {
                        Layout.fillWidth: true
                        active: root.alarmEditorShown
                        visible: active
                        sourceComponent: AlarmEditor {
                            objectName: "AlarmEditorTree"
                            hour: App.alarmHour
                            minute: App.alarmMinute
                            hasStop: App.alarmExists
                            endHour: App.alarmEndHour
                            endMinute: App.alarmEndMinute
                            days: App.alarmDays
                            initials: App.dayInitials
                            names: App.dayNames
                            daysText: App.alarmDaysText
                            onStartEdited: (hour, minute) => App.setAlarmStart(hour, minute)
                            onStopEdited: (hour, minute) => App.setAlarmStop(hour, minute)
                            onDayToggled: day => App.toggleAlarmDay(day)
                        }
                    }
                    Loader {
                        id: stationsPage
                        Layout.fillWidth: true
                        Layout.fillHeight: active
                        Layout.minimumWidth: (item as StationsPage)?.Layout.minimumWidth ?? 0
                        Layout.minimumHeight: (item as StationsPage)?.Layout.minimumHeight ?? 0
                        active: root.stationsShown
                        visible: active
                        sourceComponent: StationsPage {
                            id: stationsView
                            objectName: "StationsPageTree"
                            rows: App.stationRows
                            editing: App.stationsEditing
                            onAddStation: (name, address) => App.addStation(name, address)
                            onLeaveRequested: keys.forceActiveFocus(Qt.OtherFocusReason) // qmllint disable unqualified
                            onTypingMarked: typing => App.stationsTyping = typing
                            onEditStations: App.editStations()
                            onPlayStation: row => App.playStation(row)
                            onRenameStation: (row, name) => App.renameStation(row, name)
                            onSaveStations: App.saveStations()
                            onRemoveStation: row => App.removeStation(row)
                            onMoveStation: (from, to) => App.moveStation(from, to)

                            // A republished page clears the typing flag while a field here still
                            // has the keyboard: the flag is the page's to tell, so it is told again.
                            Connections {
                                target: App
                                function onStationsTypingChanged() {
                                    if (!App.stationsTyping && stationsView.typing)
                                        App.stationsTyping = true;
                                }
                            }
                        }
                    }
                    Loader {
                        id: settingsList
                        Layout.fillWidth: true
                        Layout.fillHeight: active
                        Layout.minimumHeight: active ? 50 : 0
                        Layout.minimumWidth: active ? 50 : 0
                        active: App.settingsOpen
                        visible: active
                        sourceComponent: SettingsList {
                            rows: App.settingRows
                            onPressSetting: rowId => App.pressSetting(rowId)
                            onToggleSetting: rowId => App.toggleSetting(rowId)
                            onSlideSetting: (rowId, value) => App.slideSetting(rowId, value)
                            onSlideSettingRange: (rowId, low, high) => App.slideSettingRange(rowId, low, high)
                            onChooseSettingOption: (rowId, option) => App.chooseSettingOption(rowId, option)
                            onEditSettingText: (rowId, text) => App.editSettingText(rowId, text)
                            onEnterSettingText: (rowId, text) => App.enterSettingText(rowId, text)
                            // The field lets the keyboard go before the program hears of it.
                            onCancelRowEdit: rowId => {
                                keys.forceActiveFocus(Qt.OtherFocusReason); // qmllint disable unqualified
                                App.cancelRowEdit(rowId);
                            }
                            onTypingStarted: App.settingsTyping = true
                        }
                    }
                    Item {
                        objectName: "pageFiller"
                        Layout.fillWidth: true
                        Layout.fillHeight: !pageColumn.pageFilled
                    }

                    // The player's library indexing, then a firmware upgrade, pinned to the bottom.
                    Banner {
                        id: statusBanner
                        objectName: "noticeCard"
                        Layout.fillWidth: true
                        Layout.preferredHeight: implicitHeight
                        Layout.maximumHeight: implicitHeight
                        shown: App.nowPlayingTitle !== ""
                        text: root.heldNowPlayingTitle
                        icon: Glyphs.library2
                    }
                    Banner {
                        id: upgradeBanner
                        objectName: "upgradeCard"
                        Layout.fillWidth: true
                        Layout.preferredHeight: implicitHeight
                        Layout.maximumHeight: implicitHeight
                        shown: App.upgradeStage !== ""
                        text: root.heldUpgradeLine
                        icon: Glyphs.download2
                        reportsProgress: true
                        progress: App.upgradeProgress
                    }
                }

                // The now-playing view, then the customise panel, over the main area only.
                MainFade {
                    id: fade
                    objectName: "fade"
                    anchors.fill: parent
                    open: App.nowPlayingOpen
                    content: NowPlayingView {
                        currentPlayer: root.currentPlayer // qmllint disable unqualified
                        nowPlayingArt: App.nowPlayingArt
                        nowPlayingThumb: App.nowPlayingThumb
                        artTint: App.artTint
                        hasArtTint: App.hasArtTint
                        qualityLabel: App.qualityLabel
                        nowPlayingSubtitle: App.nowPlayingSubtitle
                        nowPlayingRows: App.nowPlayingRows
                        windowWidth: root.width // qmllint disable unqualified
                        windowHeight: root.height // qmllint disable unqualified
                        queueShown: root.queueOpen // qmllint disable unqualified
                        onToggleNowPlaying: App.toggleNowPlaying()
                        onNowPlayingMenu: App.nowPlayingMenu()
                        onRunNowPlayingAction: name => App.runNowPlayingAction(name)
                    }
                }
                MainFade {
                    id: customiseFade
                    objectName: "customise-fade"
                    anchors.fill: parent
                    open: App.customiseOpen
                    content: CustomisePanel {
                        objectName: "CustomisePanelTree"
                        title: App.customiseTitle
                        rows: App.customiseRows
                        onCloseRequested: App.goBack()
                        onSaveRequested: App.saveOrder()
                        onMoveSection: (from, to) => App.moveSection(from, to)
                    }
                }
            }

            // ---- Queue column ----
            Rectangle {
                objectName: "queue-col"
                Layout.preferredWidth: root.queueWidth
                Layout.minimumWidth: root.queueWidth
                Layout.maximumWidth: root.queueWidth
                Layout.fillHeight: true
                color: Theme.glass
                clip: true

                Loader {
                    id: queuePane
                    width: root.queueWidth
                    height: parent.height
                    active: root.queueOpen
                    sourceComponent: QueuePane {
                        modalOpen: root.keyboardAway // qmllint disable unqualified
                        focusHeld: root.queueFocusHeld // qmllint disable unqualified
                        onFocusMarked: held => root.queueFocusHeld = held // qmllint disable unqualified
                        onLeaveRequested: keys.forceActiveFocus(Qt.OtherFocusReason) // qmllint disable unqualified
                        onRefocusRequested: root.refocusMainScope() // qmllint disable unqualified
                        playerAddress: root.currentPlayer.address // qmllint disable unqualified
                        playerChosen: root.hasSelectedPlayer // qmllint disable unqualified
                        playerResponding: root.currentPlayer.freshStatus // qmllint disable unqualified
                        onRowMenu: (itemId, top, right) => {
                            root.menuY = top; // qmllint disable unqualified
                            root.menuX = right; // qmllint disable unqualified
                            App.queueRowMenu(itemId);
                        }
                    }
                }
            }
        }

        // ---- Transport bar ----
        TransportBar {
            id: transport
            objectName: "transport"
            Layout.fillWidth: true
            Layout.preferredHeight: 88
            Layout.minimumHeight: 88
            Layout.maximumHeight: 88
            player: root.currentPlayer
            hasPlayer: root.hasSelectedPlayer
            transportEnabled: root.transportReady
            queueShown: root.queueOpen
            windowActive: root.keysFocusMark
            streamDetails: StreamDetailsChip {
                objectName: "StreamDetailsTree"
                label: App.qualityLabel
                onPressed: App.nowPlayingMenu()
            }
            onToggleQueue: root.toggleQueue()
            onOpenPlayers: root.openPlayers()
        }
    }

    // A row of the navigation list: a press opens the entry, or a heading's link, by its level
    // and number; the program answers with new rows that mark the opened one.
    Component {
        id: navRowDelegate
        NavRow {
            required property int level
            required property int itemIndex
            objectName: "navRow"
            width: ListView.view.width
            onClicked: App.openNavItem(level, itemIndex)
        }
    }

    // The players popup, opened from the player pill.
    PlayersPopup {
        id: playersPopup
        objectName: "players"
        parent: transport.pickerItem
        rows: App.playerRows
        extraRows: App.playerExtraRows
        selectedPlayer: App.selectedPlayer
        playerCount: App.playerCount
        summary: App.playersSummary
        listHeight: root.playersListHeight
        onSelectPlayer: (row, address) => { App.selectedPlayer = row; App.selectPlayer(address); }
        onForgetPlayer: address => App.forgetPlayer(address)
        onUngroupPlayer: address => App.ungroupPlayer(address)
        onSetVolume: (address, level) => App.setVolume(address, level)
        onToggleMute: address => App.toggleMute(address)
        onLookForPlayers: App.lookForPlayers()
        onGroupAll: App.groupAll()
        onPauseAll: App.pauseAll()
        onAddPlayer: text => App.addPlayer(text)
        // The search field takes the keyboard back by itself when it had it before.
        onClosed: if (!root.searchKeepsFocusNow() || !root.searchFocusTaken) root.refocusMainScope()
    }

    // ---- Overlays ---------------------------------------------------------------------------

    Item {
        id: menuFade
        objectName: "menu-fade"
        anchors.fill: parent
        opacity: App.menuOpen ? 1 : 0
        visible: App.menuOpen || opacity > 0
        Behavior on opacity { NumberAnimation { duration: Theme.fast; easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] } }
        Loader {
            anchors.fill: parent
            active: menuFade.visible
            sourceComponent: TrackMenu {
                objectName: "TrackMenuTree"
                open: App.menuOpen
                title: App.menuTitle
                subtitle: App.menuSubtitle
                image: App.menuImage
                rows: App.menuRows
                menuX: root.menuX // qmllint disable unqualified
                menuY: root.menuY // qmllint disable unqualified
                onDismissed: App.menuOpen = false
                onChosen: itemIndex => { App.menuOpen = false; App.chooseQueueMenuItem(itemIndex); }
            }
        }
    }

    Loader {
        anchors.fill: parent
        active: App.askingOpen
        sourceComponent: AskingDialog {
            objectName: "AskingTree"
            title: App.askingTitle
            text: App.askingText
            choices: App.askingChoices
            initialChoice: App.askingChoice
            onChosen: itemIndex => App.chooseMenuItem(itemIndex)
        }
    }
    // Each confirmation clears what shows it before it reports, so the answer arrives with the
    // dialog already gone.
    Loader {
        anchors.fill: parent
        active: App.offerPlayerName !== ""
        sourceComponent: ConfirmDialog {
            objectName: "FirmwareOfferTree"
            cardName: "notice"
            closeAreaName: "FirmwareOfferCloseTree"
            closeLabel: "Not now"
            cardWidth: 400
            title: "Update available for " + App.offerPlayerName
            body: "The player has newer firmware waiting."
            acceptLabel: "Show me"
            declineLabel: "Not now"
            onAnswered: accepted => { App.offerPlayerName = ""; App.answerOffer(accepted); }
        }
    }
    Loader {
        anchors.fill: parent
        active: App.firmwarePlayerName !== ""
        sourceComponent: ConfirmDialog {
            objectName: "FirmwareUpdateTree"
            cardName: "firmware"
            closeAreaName: "FirmwareUpdateCloseTree"
            // Only the two buttons answer this one: a stray click or Escape must not start or
            // dismiss an update.
            closable: false
            cardWidth: 420
            title: "Update " + App.firmwarePlayerName + "?"
            body: "This installs new firmware and restarts the player. It takes a few minutes and cannot be stopped once it starts. Do not power the player off while it runs."
            acceptLabel: "Update"
            declineLabel: "Not now"
            onAnswered: accepted => { App.firmwarePlayerName = ""; App.answerUpdate(accepted); }
        }
    }
    Loader {
        anchors.fill: parent
        active: App.switchInputName !== ""
        sourceComponent: ConfirmDialog {
            objectName: "InputSwitchTree"
            cardName: "ask"
            closeAreaName: "InputSwitchCloseTree"
            closeLabel: "Cancel"
            cardWidth: 380
            title: "Switch to " + App.switchInputName + "?"
            body: "This stops what is playing now."
            acceptLabel: "Switch"
            declineLabel: "Cancel"
            onAnswered: accepted => { App.switchInputName = ""; App.answerQuestion(accepted); }
        }
    }

    Item {
        id: toastLayer
        objectName: "toast"
        anchors.fill: parent
        opacity: App.toastText !== "" ? 1 : 0
        visible: App.toastText !== "" || opacity > 0
        Behavior on opacity { NumberAnimation { duration: Theme.fast; easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] } }
        Loader {
            objectName: "toastSlot"
            anchors.fill: parent
            active: toastLayer.visible
            sourceComponent: ToastLine {
                objectName: "LineTree"
                text: root.heldToastText // qmllint disable unqualified
                areaWidth: root.width // qmllint disable unqualified
                areaHeight: root.height // qmllint disable unqualified
                cardShown: App.nowPlayingTitle !== ""
                upgradeShown: App.upgradeStage !== ""
            }
        }
    }
}
