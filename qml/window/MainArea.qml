pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Corvale

// The main area between the navigation and queue columns: the header line over the page slots,
// the two banners pinned to the bottom, and the now-playing view and customise panel that fade in
// over it all. Each slot exists only while its page is shown (a Repeater of one); what they
// report leaves through `App`'s callbacks or the window's own state.
Item {
    id: area

    required property WindowState shell
    // The window's key map, for its one-shot requests to the browse list and the search field.
    required property WindowKeys keys
    property real windowWidth: 0
    property real windowHeight: 0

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
        // Once the now-playing view or the customise panel covers the page, Tab no longer reaches
        // the page's controls beneath it, where no one could see their focus.
        enabled: !fade.covering && !customiseFade.covering

        readonly property bool hasPlayers: App.playerRows.count > 0
        // Whether one of the slots that take the free height is present.
        readonly property bool pageFilled: browseList.shown || noPlayers.shown || mainEmpty.shown
                                           || stationsPage.shown || settingsList.shown

        MainHeader {
            id: headerLine
            objectName: "headerLine"
            Layout.fillWidth: true
            Layout.leftMargin: Theme.inset
            Layout.rightMargin: Theme.inset
            Layout.bottomMargin: Theme.inset
            canGoBack: App.canGoBack
            title: App.pageTitle
            // A page on its way, or a command the player has not yet answered.
            busy: App.loading || App.working
            busyMoving: !fade.covering && !customiseFade.covering
            showsServiceSwitch: area.shell.browsing && App.serviceRows.count > 0
            serviceSwitch: ServiceSwitch {
                name: App.serviceName
                icon: App.serviceIcon
                services: App.serviceRows
                onServiceChosen: number => App.chooseService(number)
            }
            onGoBack: App.goBack()
        }

        Slot {
            Layout.fillWidth: true
            shown: area.shell.searchShown
            content: SearchRow {
                text: area.shell.searchText
                prompt: App.searchPrompt
                modalOpen: area.shell.keyboardAway
                focusSerial: area.keys.searchFocusSerial
                focusTaken: area.shell.searchFocusTaken
                onEdited: text => area.shell.search(text)
                onAccepted: text => App.rememberSearch(text)
                onFocusMarked: taken => area.shell.searchFocusTaken = taken
                // Escape in the field only hands the keyboard back: the search goes on, and its
                // results show. A second Escape, in the window's keys, is the page's own.
                onLeaveRequested: area.shell.takeKeyboard()
                onRefocusRequested: area.shell.refocusMainScope()
            }
        }
        Slot {
            Layout.fillWidth: true
            // The core offers them only while the screen shows no search's results: a search
            // screen's own hint rows leave room for them.
            shown: area.shell.searchShown && App.recentSearches.count > 0
            content: RecentSearches {
                searches: App.recentSearches
                onSearchChosen: text => area.shell.search(text)
                onClearRequested: App.clearRecentSearches()
            }
        }
        Slot {
            Layout.fillWidth: true
            shown: area.shell.browsing && App.infoTitle !== ""
            content: BrowseHeader {
                title: App.infoTitle
                subtitle: App.infoSubtitle
                detail: App.infoDetail
                image: App.infoImage
                buttons: App.infoButtons
                onButtonPressed: action => App.pressInfoButton(action)
            }
        }
        Slot {
            id: browseList
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 50
            Layout.minimumWidth: (item as BrowseList)?.Layout.minimumWidth ?? 0
            shown: pageColumn.hasPlayers && area.shell.browsing && App.emptyTitle === ""
            content: BrowseList {
                anchors.fill: parent
                rows: App.browseRows
                letters: App.jumpLetters
                scrollRow: App.browseScrollRow
                scrollSerial: App.browseScrollSerial
                pageSerial: area.keys.pageKeySerial
                pageDown: area.keys.pageKeyDown
                // The program's jumps to the end and the End key's: either moving on is a request.
                endSerial: App.jumpSerial + area.keys.listEndSerial
                topSerial: area.keys.listTopSerial
                holdsRowsInView: App.listPageable
                onRowsVisible: (first, last) => App.rowsVisible(first, last)
                onLoadMoreRows: App.loadMoreRows()
                onChooseService: number => App.chooseService(number)
                onRowMenu: (number, top, right) => {
                    area.shell.placeMenu(top, right);
                    App.browseRowMenu(number);
                }
                onSectionOpened: section => App.pressBrowseRow(section)
                onLetterChosen: letter => App.jumpToLetter(letter)
            }
        }
        Slot {
            id: noPlayers
            Layout.fillWidth: true
            Layout.fillHeight: true
            shown: !pageColumn.hasPlayers
            content: NoPlayersState {
                // As high as its pictogram, title and body at the width it is given.
                Layout.minimumHeight: implicitHeight
                looking: App.lookingForPlayers
            }
        }
        Slot {
            id: mainEmpty
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: implicitHeight
            shown: pageColumn.hasPlayers && area.shell.browsing && App.emptyTitle !== ""
            content: EmptyState {
                objectName: "MainEmptyStateTree"
                icon: App.emptyIcon
                title: App.emptyTitle
                body: App.emptyText
                busy: App.loading
            }
        }
        Slot {
            Layout.fillWidth: true
            shown: area.shell.alarmEditorShown
            content: AlarmEditor {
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
        Slot {
            id: stationsPage
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumWidth: (item as StationsPage)?.Layout.minimumWidth ?? 0
            Layout.minimumHeight: (item as StationsPage)?.Layout.minimumHeight ?? 0
            shown: area.shell.stationsShown
            content: StationsPage {
                objectName: "StationsPageTree"
                rows: App.stationRows
                editing: App.stationsEditing
                onAddStation: (name, address) => App.addStation(name, address)
                onLeaveRequested: area.shell.takeKeyboard()
                onTypingMarked: typing => App.markStationsTyping(typing)
                onEditStations: App.editStations()
                onPlayStation: row => App.playStation(row)
                onRenameStation: (row, name) => App.renameStation(row, name)
                onSaveStations: App.saveStations()
                onRemoveStation: row => App.removeStation(row)
                onMoveStation: (from, to) => App.moveStation(from, to)
            }
        }
        Slot {
            id: settingsList
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 50
            Layout.minimumWidth: 50
            shown: App.settingsOpen
            content: SettingsList {
                anchors.fill: parent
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
                    area.shell.takeKeyboard();
                    App.cancelRowEdit(rowId);
                }
                onTypingStarted: App.markSettingsTyping()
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
            text: area.shell.heldNowPlayingTitle
            icon: Glyphs.library2
        }
        Banner {
            id: upgradeBanner
            objectName: "upgradeCard"
            Layout.fillWidth: true
            Layout.preferredHeight: implicitHeight
            Layout.maximumHeight: implicitHeight
            shown: App.upgradeStage !== ""
            text: area.shell.heldUpgradeLine
            icon: Glyphs.download2
            reportsProgress: true
            progress: App.upgradeProgress
        }
    }

    readonly property real noticeCardHeight: statusBanner.height
    readonly property real upgradeCardHeight: upgradeBanner.height

    // The now-playing view, then the customise panel, over the main area only.
    MainFade {
        id: fade
        objectName: "fade"
        anchors.fill: parent
        open: App.nowPlayingOpen
        Slot {
            anchors.fill: parent
            shown: fade.shown
            content: NowPlayingView {
                player: App.chosenPlayer
                nowPlayingArt: App.nowPlayingArt
                nowPlayingThumb: App.nowPlayingThumb
                artTint: App.artTint
                hasArtTint: App.hasArtTint
                qualityLabel: App.qualityLabel
                nowPlayingSubtitle: App.nowPlayingSubtitle
                nowPlayingRows: App.nowPlayingRows
                windowWidth: area.windowWidth
                windowHeight: area.windowHeight
                queueShown: area.shell.queueOpen
                onToggleNowPlaying: App.toggleNowPlaying()
                onNowPlayingMenu: App.nowPlayingMenu()
                onRunNowPlayingAction: name => App.runNowPlayingAction(name)
            }
        }
        // The view covers the header and its busy bar: a command pressed on the transport bar
        // meanwhile shows the same bar at the same place, under the view's own heading.
        BusyBar {
            id: nowPlayingBusy
            objectName: "nowPlayingBusySlot"
            anchors.horizontalCenter: parent.horizontalCenter
            y: pageColumn.y + headerLine.y + headerLine.height + nowPlayingBusy.drop
            room: parent.width
            running: fade.shown && (App.loading || App.working)
            barName: "nowPlayingBusy"
        }
    }
    MainFade {
        id: customiseFade
        objectName: "customise-fade"
        anchors.fill: parent
        open: App.customiseOpen
        Slot {
            anchors.fill: parent
            shown: customiseFade.shown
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
}
