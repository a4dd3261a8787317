// No "pragma ComponentBehavior: Bound" here: Qt 6.4 refuses to let a Loader create a bound inline
// component ("Cannot instantiate bound component outside its creation context"), and this file
// holds its slots in Loaders.
import QtQuick
import QtQuick.Window
import QtQuick.Layouts
import QtQuick.Controls
import Corvale
import "window"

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
    minimumWidth: 268 + 360 + (queueOpen ? 330 : 0)
    minimumHeight: 88 + 320
    visible: true

    // ---- State the window keeps for itself -------------------------------------------------

    readonly property bool browsing: !App.settingsOpen && !App.stationsOpen
    readonly property bool modalOpen: App.menuOpen || App.askingOpen || App.switchInputName !== ""
                                      || App.firmwarePlayerName !== "" || App.offerPlayerName !== ""
    readonly property bool listKeysActive: browsing && !App.nowPlayingOpen && !App.customiseOpen && !modalOpen
    readonly property bool hasSelectedPlayer: App.playerRows.count > 0 && App.selectedPlayer >= 0
                                              && App.selectedPlayer < App.playerRows.count
    // The chosen player's row, or the empty row (texts empty, numbers 0, flags false).
    readonly property var currentPlayer: {
        App.playerRows.revision; // re-read the row whenever the model changes
        return App.playerRows.get(hasSelectedPlayer ? App.selectedPlayer : -1);
    }
    readonly property bool transportReady: hasSelectedPlayer && currentPlayer.freshStatus
    readonly property bool searchShown: browsing && App.canSearch && !App.nowPlayingOpen && !App.customiseOpen
    readonly property bool searchKeepsFocus: searchShown && !modalOpen
    // Changes whenever the main area's arrangement changes; the focus rule watches it.
    readonly property string layoutState: [App.pageTitle, String(App.jumpLetters.count),
                                           browsing ? "browse" : "aside",
                                           App.nowPlayingOpen || App.customiseOpen ? "under" : "open",
                                           modalOpen ? "asked" : "free"].join("/")
    readonly property int pageWatch: App.pageSerial
    readonly property bool toastShowing: App.toastText !== ""
    readonly property string upgradeLine: App.upgradeStage === "" ? "" : App.upgradeStage + " — " + App.upgradeDetail

    // Last non-empty values, so that cards and the toast keep their text while they fade out.
    property string heldNowPlayingTitle: ""
    property string heldToastText: ""
    property string heldUpgradeLine: ""

    property bool queueOpen: true
    property bool queueFocusHeld: false
    property bool searchFocusTaken: false
    property bool keysFocusMark: true
    property string searchText: ""
    property int searchFocusSerial: 0
    property int pageKeySerial: 0
    property bool pageKeyDown: true
    property int homeKeySerial: 0

    // How long a notice stays after the last one; tests shorten it.
    property int toastInterval: 4000

    property real queueWidth: queueOpen ? 330 : 0
    Behavior on queueWidth { NumberAnimation { duration: Theme.motionPanel; easing.type: Easing.InOutQuad } }
    property real nowPlayingCardHeight: App.nowPlayingTitle !== "" ? 52 : 0
    Behavior on nowPlayingCardHeight { NumberAnimation { duration: Theme.motionPanel; easing.type: Easing.OutQuad } }
    property real upgradeCardHeight: App.upgradeStage !== "" ? 52 : 0
    Behavior on upgradeCardHeight { NumberAnimation { duration: Theme.motionPanel; easing.type: Easing.OutQuad } }

    // ---- Focus rule, toast timer, change handlers -------------------------------------------

    // Hands the keyboard back to the window-wide key scope unless a modal panel or the queue's
    // name field holds it.
    function refocusMainScope() {
        if (modalOpen || queueFocusHeld)
            return;
        keys.forceActiveFocus(Qt.OtherFocusReason);
    }

    function updateToastTimer() {
        if (!toastShowing)
            toastTimer.stop();
        else if (!toastTimer.running)
            toastTimer.start();
    }

    // The track position the user chose, in whole seconds.
    function seekSeconds(fraction) {
        const seconds = Math.round(fraction * App.lengthSecs);
        if (isNaN(seconds))
            return 0;
        return Math.max(-2147483648, Math.min(2147483647, seconds));
    }

    function toggleQueue() {
        if (queueFocusHeld) {
            keys.forceActiveFocus(Qt.OtherFocusReason);
            queueFocusHeld = false;
        }
        queueOpen = !queueOpen;
    }

    function openPlayers() {
        playersPopup.open();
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
    onLayoutStateChanged: if (!searchKeepsFocus) refocusMainScope()
    onPageWatchChanged: if (!modalOpen && !App.stationsTyping && !App.settingsTyping && !searchKeepsFocus) refocusMainScope()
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

    Component.onCompleted: {
        // Texts published before the window existed are shown like later ones.
        if (App.nowPlayingTitle !== "")
            heldNowPlayingTitle = App.nowPlayingTitle;
        if (App.toastText !== "")
            heldToastText = App.toastText;
        if (upgradeLine !== "")
            heldUpgradeLine = upgradeLine;
        searchFocusTaken = false;
        if (!searchKeepsFocus)
            refocusMainScope();
        updateToastTimer();
    }

    // ---- Backdrop -----------------------------------------------------------------------------

    Rectangle {
        objectName: "backdrop"
        anchors.fill: parent
        // A 155° gradient from surface to base, approximated by a vertical one.
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.surface }
            GradientStop { position: 0.68; color: Theme.base }
        }
    }

    Item {
        objectName: "artTintLayer"
        anchors.fill: parent
        opacity: App.hasArtTint ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: Theme.motionSlow; easing.type: Easing.OutQuad } }
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0; color: Qt.rgba(App.artTint.r, App.artTint.g, App.artTint.b, 0.30) }
                GradientStop { position: 0.38; color: Qt.rgba(App.artTint.r, App.artTint.g, App.artTint.b, 0.10) }
                GradientStop { position: 0.72; color: "transparent" }
            }
        }
    }

    // ---- Frame ------------------------------------------------------------------------------

    ColumnLayout {
        objectName: "frameColumn"
        anchors.fill: parent
        spacing: 0

        FocusScope {
            id: keys
            objectName: "keys"
            Layout.fillWidth: true
            Layout.preferredHeight: 0
            focus: true
            activeFocusOnTab: true

            onActiveFocusChanged: root.keysFocusMark = root.active ? true : activeFocus

            Keys.onPressed: (event) => {
                switch (event.key) {
                case Qt.Key_PageUp:
                case Qt.Key_PageDown:
                    root.pageKeyDown = event.key === Qt.Key_PageDown;
                    root.pageKeySerial += 1;
                    break;
                case Qt.Key_Home:
                    if (App.listPageable)
                        App.jumpToListEnd(false);
                    else
                        root.homeKeySerial += 1;
                    break;
                case Qt.Key_End:
                    if (App.listPageable)
                        App.jumpToListEnd(true);
                    else
                        App.jumpSerial += 1;
                    break;
                case Qt.Key_Escape:
                    if (!App.menuOpen)
                        return;
                    App.menuOpen = false;
                    break;
                default:
                    return;
                }
                event.accepted = true;
            }
        }

        RowLayout {
            objectName: "frameRow"
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            // ---- Navigation column ----
            Rectangle {
                objectName: "navColumn"
                Layout.preferredWidth: 268
                Layout.minimumWidth: 268
                Layout.maximumWidth: 268
                Layout.fillHeight: true
                color: Theme.glass
                clip: true

                Rectangle {
                    objectName: "navDivider"
                    x: 267
                    width: 1
                    height: parent.height
                    color: Theme.hoverFill
                }

                ColumnLayout {
                    width: 268
                    height: parent.height
                    spacing: Theme.gapWide

                    RowLayout {
                        objectName: "logoLine"
                        Layout.topMargin: Theme.insetLarge
                        Layout.leftMargin: Theme.insetLarge
                        Layout.rightMargin: Theme.gapWider
                        spacing: 10

                        Icon {
                            objectName: "logoIcon"
                            Layout.preferredWidth: 32
                            Layout.preferredHeight: 32
                            source: Glyphs.audioLines
                            tint: Theme.accent
                        }
                        Text {
                            objectName: "logoText"
                            Layout.fillWidth: true
                            Layout.topMargin: 4
                            text: "CORVALE"
                            // The logo face; the default face stands in when it is not installed.
                            font.family: Qt.fontFamilies().indexOf("Geo") >= 0 ? "Geo" : Qt.application.font.family
                            font.pixelSize: 31
                            font.letterSpacing: 3.2
                            color: Theme.ink
                            verticalAlignment: Text.AlignVCenter
                            Accessible.role: Accessible.StaticText
                            Accessible.name: "CORVALE"
                        }
                    }

                    ListView {
                        id: navList
                        objectName: "navList"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        clip: true
                        model: App.navRows
                        Accessible.role: Accessible.List
                        delegate: SlotPlaceholder {
                            required property int index
                            required property string title
                            required property bool heading
                            objectName: "NavRowsTree"
                            width: ListView.view.width
                            height: heading ? 34 : 40
                            label: title
                            border.width: 0
                        }
                    }

                    Repeater {
                        model: [
                            { caption: "My Stations", icon: Glyphs.antenna, name: "navStations", open: () => App.openStations() },
                            { caption: "Settings", icon: Glyphs.settings, name: "navSettings", open: () => App.openSettings() },
                            { caption: "Help", icon: Glyphs.help, name: "navHelp", open: () => App.openHelp() }
                        ]
                        delegate: Rectangle {
                            id: fixedRow
                            required property var modelData
                            required property int index
                            // The fixed rows' records: never headings, never highlighted.
                            readonly property bool heading: false
                            readonly property bool highlighted: false
                            objectName: modelData.name
                            Layout.fillWidth: true
                            Layout.preferredHeight: heading ? 34 : 40
                            color: highlighted ? Theme.accentWashSoft
                                 : rowTouch.containsMouse && !heading ? Theme.wash : "transparent"
                            Behavior on color { ColorAnimation { duration: Theme.motion; easing.type: Easing.OutQuad } }

                            Accessible.role: Accessible.ListItem
                            Accessible.name: modelData.caption
                            Accessible.selectable: !heading
                            Accessible.selected: highlighted
                            Accessible.onPressAction: if (!heading) modelData.open()

                            Loader {
                                anchors.fill: parent
                                active: fixedRow.heading
                                sourceComponent: SlotPlaceholder { objectName: "NavRow" + (fixedRow.index + 2) + "HeadingTree" }
                            }
                            Loader {
                                anchors.fill: parent
                                active: !fixedRow.heading
                                sourceComponent: Row {
                                    objectName: "NavRow" + (fixedRow.index + 2) + "EntryTree"
                                    leftPadding: Theme.insetLarge
                                    spacing: 10
                                    Icon {
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: 18
                                        height: 18
                                        source: fixedRow.modelData.icon
                                        tint: Theme.inkMuted
                                    }
                                    Text {
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: fixedRow.modelData.caption
                                        color: Theme.ink
                                        font.pixelSize: 13
                                    }
                                }
                            }
                            MouseArea {
                                id: rowTouch
                                objectName: "touch"
                                anchors.fill: parent
                                hoverEnabled: true
                                enabled: !fixedRow.heading
                                onClicked: fixedRow.modelData.open()
                            }
                        }
                    }
                }
            }

            // ---- Main area ----
            Rectangle {
                id: mainArea
                objectName: "mainArea"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.minimumWidth: 360
                color: "transparent"
                clip: true

                ColumnLayout {
                    id: pageColumn
                    objectName: "pageColumn"
                    anchors.fill: parent
                    anchors.topMargin: Theme.gapWider
                    spacing: 0

                    // Whether one of the slots that take the free height is present.
                    readonly property bool pageFilled: browseList.active || noPlayers.active || mainEmpty.active
                                                      || stationsPage.active || settingsList.active

                    RowLayout {
                        objectName: "headerLine"
                        Layout.fillWidth: true
                        Layout.leftMargin: Theme.gapWider
                        Layout.rightMargin: Theme.gapWider
                        Layout.preferredHeight: 42
                        spacing: Theme.gapWide

                        IconButton {
                            objectName: "back"
                            size: 30
                            iconSize: 17
                            label: "Back"
                            icon: Glyphs.chevronLeft
                            enabled: App.canGoBack
                            opacity: App.canGoBack ? 1 : 0
                            onClicked: App.goBack()
                        }
                        Text {
                            objectName: "pageTitle"
                            Layout.fillWidth: true
                            Layout.preferredHeight: 30
                            text: App.pageTitle
                            textFormat: Text.PlainText
                            font.pixelSize: 17
                            font.weight: Font.DemiBold
                            color: Theme.ink
                            elide: Text.ElideRight
                            verticalAlignment: Text.AlignVCenter
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                        Loader {
                            active: !root.browsing || App.serviceRows.count === 0
                            sourceComponent: Item { objectName: "NavAfterRect"; implicitWidth: 1; implicitHeight: 30 }
                        }
                        Loader {
                            active: root.browsing && App.serviceRows.count > 0
                            sourceComponent: SlotPlaceholder { objectName: "ServiceSwitchTree"; implicitHeight: 30 }
                        }
                    }

                    Loader {
                        Layout.fillWidth: true
                        Layout.margins: active ? Theme.gapWider : 0
                        active: root.searchShown
                        sourceComponent: SlotPlaceholder { objectName: "SearchFieldTree"; label: App.searchPrompt; implicitHeight: 36 }
                    }
                    Loader {
                        Layout.fillWidth: true
                        active: root.searchShown && App.browseRows.count === 0 && App.recentSearches.count > 0
                        sourceComponent: SlotPlaceholder { objectName: "RecentSearchesTree"; implicitHeight: 120 }
                    }
                    Loader {
                        Layout.fillWidth: true
                        active: root.browsing && App.infoTitle !== ""
                        sourceComponent: SlotPlaceholder { objectName: "BrowseHeaderTree"; implicitHeight: 140 }
                    }
                    Loader {
                        id: browseList
                        Layout.fillWidth: true
                        Layout.fillHeight: active
                        active: App.playerRows.count > 0 && root.browsing && App.emptyTitle === ""
                        sourceComponent: SlotPlaceholder { objectName: "BrowseListTree" }
                    }
                    Loader {
                        id: noPlayers
                        Layout.fillWidth: true
                        Layout.fillHeight: active
                        active: App.playerRows.count === 0
                        sourceComponent: SlotPlaceholder {
                            objectName: "NoPlayersStateTree"
                            label: App.lookingForPlayers ? "Looking for players" : "No players found"
                            border.width: 0
                        }
                    }
                    Loader {
                        id: mainEmpty
                        Layout.fillWidth: true
                        Layout.fillHeight: active
                        active: App.playerRows.count > 0 && root.browsing && App.emptyTitle !== ""
                        sourceComponent: SlotPlaceholder { objectName: "MainEmptyStateTree"; label: App.emptyTitle; border.width: 0 }
                    }
                    Loader {
                        Layout.fillWidth: true
                        active: App.alarmEditorOpen
                        sourceComponent: SlotPlaceholder { objectName: "AlarmEditorTree"; implicitHeight: 160 }
                    }
                    Loader {
                        id: stationsPage
                        Layout.fillWidth: true
                        Layout.fillHeight: active
                        active: App.stationsOpen
                        sourceComponent: SlotPlaceholder { objectName: "StationsPageTree" }
                    }
                    Loader {
                        id: settingsList
                        Layout.fillWidth: true
                        Layout.fillHeight: active
                        active: App.settingsOpen
                        sourceComponent: SlotPlaceholder { objectName: "SettingsListTree" }
                    }
                    Item {
                        objectName: "pageFiller"
                        Layout.fillWidth: true
                        Layout.fillHeight: !pageColumn.pageFilled
                    }

                    // The now-playing notice card.
                    Item {
                        objectName: "noticeCard"
                        Layout.fillWidth: true
                        Layout.preferredHeight: root.nowPlayingCardHeight
                        opacity: App.nowPlayingTitle !== "" ? 1 : 0
                        Behavior on opacity { NumberAnimation { duration: Theme.motionPanel; easing.type: Easing.OutQuad } }
                        clip: true

                        Rectangle {
                            x: 12
                            width: parent.width - 24
                            height: 44
                            color: Theme.accentWash
                            border.width: 1
                            border.color: Theme.hoverFill
                            radius: 8
                            clip: true

                            RowLayout {
                                x: 8
                                width: parent.width - 16
                                height: 36
                                spacing: 7
                                Icon {
                                    Layout.preferredWidth: 14
                                    Layout.preferredHeight: 14
                                    source: Glyphs.library2
                                    tint: Theme.accent
                                }
                                Text {
                                    objectName: "noticeText"
                                    Layout.fillWidth: true
                                    text: root.heldNowPlayingTitle
                                    textFormat: Text.PlainText
                                    font.pointSize: Theme.textPoints(11.5)
                                    color: Theme.ink
                                    elide: Text.ElideRight
                                    verticalAlignment: Text.AlignVCenter
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                }
                            }
                            Indeterminate {
                                objectName: "noticeBusy"
                                x: 8
                                y: 36
                                width: parent.width - 16
                                height: 4
                                running: App.nowPlayingTitle !== ""
                            }
                        }
                    }

                    // The firmware upgrade card.
                    Item {
                        objectName: "upgradeCard"
                        Layout.fillWidth: true
                        Layout.preferredHeight: root.upgradeCardHeight
                        opacity: App.upgradeStage !== "" ? 1 : 0
                        Behavior on opacity { NumberAnimation { duration: Theme.motionPanel; easing.type: Easing.OutQuad } }
                        clip: true

                        Rectangle {
                            x: 12
                            width: parent.width - 24
                            height: 44
                            color: Theme.accentWash
                            border.width: 1
                            border.color: Theme.hoverFill
                            radius: 8
                            clip: true

                            RowLayout {
                                x: 8
                                width: parent.width - 16
                                height: 36
                                spacing: 7
                                Icon {
                                    Layout.preferredWidth: 14
                                    Layout.preferredHeight: 14
                                    source: Glyphs.download2
                                    tint: Theme.accent
                                }
                                Text {
                                    objectName: "upgradeText"
                                    Layout.fillWidth: true
                                    text: root.heldUpgradeLine
                                    textFormat: Text.PlainText
                                    font.pointSize: Theme.textPoints(11.5)
                                    color: Theme.ink
                                    elide: Text.ElideRight
                                    verticalAlignment: Text.AlignVCenter
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                }
                                Loader {
                                    active: App.upgradeProgress > 0
                                    sourceComponent: Text {
                                        objectName: "UpgradePercentTree"
                                        text: Math.round(App.upgradeProgress) + "%"
                                        font.pointSize: Theme.textPoints(11.5)
                                        color: Theme.inkMuted
                                    }
                                }
                            }
                            Loader {
                                x: 8
                                y: 36
                                width: parent.width - 16
                                height: 4
                                active: App.upgradeProgress > 0
                                sourceComponent: Rectangle {
                                    objectName: "UpgradeBarTree"
                                    radius: 2
                                    color: Theme.wash
                                    Rectangle {
                                        width: parent.width * Math.min(1, App.upgradeProgress / 100)
                                        height: parent.height
                                        radius: 2
                                        color: Theme.accent
                                    }
                                }
                            }
                            Loader {
                                x: 8
                                y: 36
                                width: parent.width - 16
                                height: 4
                                active: App.upgradeProgress <= 0
                                sourceComponent: Indeterminate { objectName: "UpgradeBusyTree"; running: true }
                            }
                        }
                    }
                }

                // The now-playing layer over the main area.
                Item {
                    id: fade
                    objectName: "fade"
                    anchors.fill: parent
                    opacity: App.nowPlayingOpen ? 1 : 0
                    visible: opacity > 0
                    Behavior on opacity { NumberAnimation { duration: Theme.motionPanel; easing.type: Easing.OutQuad } }
                    MouseArea { anchors.fill: parent; enabled: App.nowPlayingOpen }
                    Loader {
                        anchors.fill: parent
                        active: fade.opacity > 0
                        sourceComponent: SlotPlaceholder { objectName: "NowPlayingTree"; color: Theme.canvas }
                    }
                }

                // The customise layer over the main area.
                Item {
                    id: customiseFade
                    objectName: "customise-fade"
                    anchors.fill: parent
                    opacity: App.customiseOpen ? 1 : 0
                    visible: opacity > 0
                    Behavior on opacity { NumberAnimation { duration: Theme.motionPanel; easing.type: Easing.OutQuad } }
                    MouseArea { anchors.fill: parent; enabled: App.customiseOpen }
                    Loader {
                        anchors.fill: parent
                        active: customiseFade.opacity > 0
                        sourceComponent: SlotPlaceholder { objectName: "CustomisePanelTree"; color: Theme.canvas }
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
                    width: 330
                    height: parent.height
                    active: root.queueOpen
                    sourceComponent: SlotPlaceholder { objectName: "QueuePaneTree"; label: App.queueTitle || "QueuePaneTree" }
                }
            }
        }

        // ---- Transport bar ----
        Rectangle {
            id: transport
            objectName: "transport"
            Layout.fillWidth: true
            Layout.preferredHeight: 88
            Layout.minimumHeight: 88
            Layout.maximumHeight: 88
            color: Theme.glassStrong
            clip: true

            Rectangle {
                objectName: "transportTint"
                anchors.fill: parent
                opacity: App.hasArtTint ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: Theme.motionSlow; easing.type: Easing.OutQuad } }
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: Qt.rgba(App.artTint.r, App.artTint.g, App.artTint.b, 0.14) }
                    GradientStop { position: 0.6; color: "transparent" }
                }
            }
            Rectangle {
                objectName: "transportShade"
                width: parent.width
                height: 1
                color: Theme.chip
                opacity: 0.5
            }

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                Scrubber {
                    id: scrubber
                    objectName: "scrubber"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 12
                    enabled: App.canSeek && root.transportReady
                    value: App.positionSecs / Math.max(App.lengthSecs, 1)
                    label: "Position in the track"
                    smoothing: root.keysFocusMark ? 1000 : 0
                    onPicked: (fraction) => App.seek(root.currentPlayer.address, root.seekSeconds(fraction))
                }

                RowLayout {
                    objectName: "contentLine"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.leftMargin: Theme.gapWider
                    Layout.rightMargin: Theme.gapWider
                    spacing: Theme.gapWider

                    // Now-playing summary.
                    RowLayout {
                        objectName: "summary"
                        Layout.preferredWidth: 268
                        Layout.maximumWidth: 268
                        Layout.fillHeight: true
                        Layout.topMargin: 4
                        Layout.bottomMargin: 8
                        spacing: 10

                        Artwork {
                            objectName: "artwork"
                            Layout.preferredWidth: 52
                            Layout.preferredHeight: 52
                            Layout.alignment: Qt.AlignVCenter
                            radius: 6
                            source: App.nowPlayingArt
                            MouseArea {
                                objectName: "artTouch"
                                anchors.fill: parent
                                onClicked: App.toggleNowPlaying()
                                Accessible.role: Accessible.Button
                                Accessible.name: App.nowPlayingOpen ? "Close Now Playing — " + root.currentPlayer.title
                                                                    : "Open Now Playing"
                                Accessible.onPressAction: App.toggleNowPlaying()
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.alignment: Qt.AlignVCenter
                            spacing: 2
                            Text {
                                objectName: "transportTitle"
                                Layout.fillWidth: true
                                text: !root.hasSelectedPlayer ? "No player selected"
                                    : root.currentPlayer.title !== "" ? root.currentPlayer.title : "Nothing playing"
                                textFormat: Text.PlainText
                                font.pixelSize: 15
                                font.weight: Font.DemiBold
                                color: Theme.ink
                                elide: Text.ElideRight
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                            }
                            RowLayout {
                                Layout.fillWidth: true
                                spacing: Theme.gapWide
                                Text {
                                    objectName: "transportSubtitle"
                                    Layout.fillWidth: true
                                    visible: root.currentPlayer.freshStatus
                                    text: root.currentPlayer.artist
                                    textFormat: Text.PlainText
                                    font.pointSize: Theme.textPoints(11.5)
                                    color: Theme.inkMuted
                                    elide: Text.ElideRight
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                }
                                Loader {
                                    active: App.qualityLabel !== ""
                                    sourceComponent: SlotPlaceholder {
                                        objectName: "StreamDetailsTree"
                                        label: App.qualityLabel
                                        implicitWidth: 90
                                        implicitHeight: 16
                                    }
                                }
                            }
                        }
                    }

                    // Controls: the five transport buttons over the times.
                    ColumnLayout {
                        objectName: "controls"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        Layout.topMargin: 4
                        Layout.bottomMargin: 8
                        spacing: 0

                        RowLayout {
                            objectName: "buttonsLine"
                            Layout.alignment: Qt.AlignHCenter
                            spacing: Theme.gapWide

                            IconButton {
                                objectName: "shuffle"
                                Layout.alignment: Qt.AlignVCenter
                                label: App.shuffleOn ? "Shuffle, on" : "Shuffle, off"
                                icon: Glyphs.shuffle
                                enabled: root.transportReady
                                active: App.shuffleOn
                                onClicked: App.toggleShuffle(root.currentPlayer.address)
                            }
                            IconButton {
                                objectName: "previous"
                                Layout.alignment: Qt.AlignVCenter
                                label: "Previous track"
                                icon: Glyphs.skipBack
                                enabled: root.transportReady
                                onClicked: App.previousTrack(root.currentPlayer.address)
                            }
                            IconButton {
                                id: playButton
                                objectName: "playPause"
                                Layout.alignment: Qt.AlignVCenter
                                size: 44
                                iconSize: 19
                                enabled: root.transportReady
                                label: root.currentPlayer.playing ? "Pause" : "Play"
                                icon: root.currentPlayer.playing ? Glyphs.pause : Glyphs.play
                                opacity: enabled ? 1 : 0.72
                                color: !enabled ? Theme.field : pressed ? Theme.link : Theme.accent
                                iconColor: enabled ? Theme.inkOnAccent : Theme.inkFaint
                                onClicked: App.playPause(root.currentPlayer.address)
                            }
                            IconButton {
                                objectName: "next"
                                Layout.alignment: Qt.AlignVCenter
                                label: "Next track"
                                icon: Glyphs.skipForward
                                enabled: root.transportReady
                                onClicked: App.nextTrack(root.currentPlayer.address)
                            }
                            IconButton {
                                objectName: "repeat"
                                Layout.alignment: Qt.AlignVCenter
                                label: App.repeatMode === 0 ? "Repeat all" : App.repeatMode === 1 ? "Repeat one" : "Repeat off"
                                icon: App.repeatMode === 1 ? Glyphs.repeatOne : Glyphs.repeat
                                enabled: root.transportReady
                                // Lit for repeat all and repeat one; every other value reads as repeat off.
                                active: App.repeatMode === 0 || App.repeatMode === 1
                                onClicked: App.cycleRepeat(root.currentPlayer.address)
                            }
                        }

                        RowLayout {
                            objectName: "timeLine"
                            Layout.alignment: Qt.AlignHCenter
                            spacing: Theme.gapSmall
                            Text {
                                objectName: "positionText"
                                // Wide enough for the longest time of the same shape as the length.
                                Layout.preferredWidth: Math.max(implicitWidth, room.implicitWidth)
                                horizontalAlignment: Text.AlignRight
                                text: App.positionText
                                font.pointSize: Theme.textPoints(11.5)
                                color: Theme.inkMuted
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                ClockRoom {
                                    id: room
                                    objectName: "room"
                                    time: App.lengthText
                                }
                            }
                            Text {
                                text: App.lengthSecs > 0 ? "/" : ""
                                font.pointSize: Theme.textPoints(11.5)
                                color: Theme.inkFaint
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                            }
                            Text {
                                objectName: "lengthText"
                                text: App.lengthText
                                font.pointSize: Theme.textPoints(11.5)
                                color: Theme.inkFaint
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                            }
                        }
                    }

                    // Player pill, volume and queue toggle.
                    RowLayout {
                        objectName: "bar"
                        Layout.preferredWidth: 420
                        Layout.maximumWidth: 420
                        Layout.fillHeight: true
                        Layout.topMargin: 4
                        Layout.bottomMargin: 8
                        spacing: Theme.gapWide

                        Item { Layout.fillWidth: true }

                        Rectangle {
                            objectName: "pill"
                            Layout.preferredWidth: Math.min(pillLine.implicitWidth + 20, 170)
                            Layout.preferredHeight: 32
                            Layout.alignment: Qt.AlignVCenter
                            radius: 16
                            border.width: 1
                            border.color: Theme.hoverFill
                            color: pick.pressed ? Theme.washStrong : pick.containsMouse ? Theme.glassStrong : Theme.field
                            Behavior on color { ColorAnimation { duration: Theme.motion; easing.type: Easing.OutQuad } }

                            RowLayout {
                                id: pillLine
                                anchors.fill: parent
                                anchors.leftMargin: 11
                                anchors.rightMargin: 9
                                spacing: 6
                                Icon {
                                    Layout.preferredWidth: 14
                                    Layout.preferredHeight: 14
                                    source: root.currentPlayer.grouped ? Glyphs.cast : Glyphs.speaker
                                    tint: Theme.inkMuted
                                }
                                Text {
                                    objectName: "name"
                                    Layout.fillWidth: true
                                    Layout.preferredHeight: 32
                                    text: root.hasSelectedPlayer ? root.currentPlayer.name : "No player"
                                    textFormat: Text.PlainText
                                    font.pointSize: Theme.textPoints(11.5)
                                    color: Theme.ink
                                    elide: Text.ElideRight
                                    verticalAlignment: Text.AlignVCenter
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                }
                                Icon {
                                    Layout.preferredWidth: 13
                                    Layout.preferredHeight: 13
                                    source: Glyphs.chevronUp
                                    tint: Theme.inkMuted
                                }
                            }
                            MouseArea {
                                id: pick
                                objectName: "pick"
                                anchors.fill: parent
                                hoverEnabled: true
                                onClicked: root.openPlayers()
                                Accessible.role: Accessible.Button
                                Accessible.name: "Player: " + root.currentPlayer.name
                                Accessible.onPressAction: root.openPlayers()
                            }
                        }

                        ColumnLayout {
                            objectName: "loudness"
                            Layout.preferredWidth: 208
                            Layout.maximumWidth: 208
                            Layout.fillHeight: true
                            spacing: 0
                            Level {
                                objectName: "level"
                                Layout.fillWidth: true
                                Layout.alignment: Qt.AlignVCenter
                                enabled: root.transportReady
                                level: root.currentPlayer.volume
                                muted: root.currentPlayer.muted
                                onSetLevel: (level) => App.setVolume(root.currentPlayer.address, level)
                                onMuteToggled: App.toggleMute(root.currentPlayer.address)
                            }
                        }

                        Item {
                            objectName: "toggle"
                            Layout.preferredWidth: 42
                            Layout.fillHeight: true
                            IconButton {
                                objectName: "queueToggle"
                                x: 8
                                anchors.verticalCenter: parent.verticalCenter
                                label: root.queueOpen ? "Hide the play queue" : "Show the play queue"
                                icon: Glyphs.listMusic2
                                active: root.queueOpen
                                onClicked: root.toggleQueue()
                            }
                        }
                    }
                }
            }
        }
    }

    // The players popup, opened from the player pill.
    Popup {
        id: playersPopup
        objectName: "players"
        x: root.width - width - Theme.gapWider
        y: root.height - 88 - height - Theme.gapWide
        width: 380
        height: 420
        padding: 0
        contentItem: SlotPlaceholder { objectName: "DeviceCardsTree"; color: Theme.card }
    }

    // ---- Overlays ---------------------------------------------------------------------------

    Item {
        id: menuFade
        objectName: "menu-fade"
        anchors.fill: parent
        opacity: App.menuOpen ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: Theme.motion; easing.type: Easing.OutQuad } }
        Loader {
            anchors.centerIn: parent
            active: menuFade.opacity > 0
            sourceComponent: SlotPlaceholder { objectName: "TrackMenuTree"; color: Theme.card; implicitWidth: 360; implicitHeight: 300 }
        }
    }

    Loader {
        anchors.centerIn: parent
        active: App.askingOpen
        sourceComponent: SlotPlaceholder { objectName: "AskingTree"; color: Theme.card; implicitWidth: 380; implicitHeight: 180 }
    }
    Loader {
        anchors.centerIn: parent
        active: App.offerPlayerName !== ""
        sourceComponent: SlotPlaceholder { objectName: "FirmwareOfferTree"; color: Theme.card; implicitWidth: 380; implicitHeight: 180 }
    }
    Loader {
        anchors.centerIn: parent
        active: App.firmwarePlayerName !== ""
        sourceComponent: SlotPlaceholder {
            objectName: "FirmwareUpdateTree"
            color: Theme.card
            implicitWidth: 380
            implicitHeight: 180
            // The dialog's close area answers "not now"; it carries that label for assistive tools.
            MouseArea {
                objectName: "FirmwareUpdateCloseTree"
                anchors.fill: parent
                z: -1
                Accessible.role: Accessible.Button
                Accessible.name: "Not now"
            }
        }
    }
    Loader {
        anchors.centerIn: parent
        active: App.switchInputName !== ""
        sourceComponent: SlotPlaceholder { objectName: "InputSwitchTree"; color: Theme.card; implicitWidth: 380; implicitHeight: 180 }
    }

    Item {
        id: toastLayer
        objectName: "toast"
        anchors.fill: parent
        opacity: App.toastText !== "" ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: Theme.motion; easing.type: Easing.OutQuad } }
        Loader {
            objectName: "toastSlot"
            anchors.fill: parent
            active: toastLayer.opacity > 0
            sourceComponent: ToastLine {
                objectName: "LineTree"
                text: root.heldToastText
                areaWidth: root.width
                areaHeight: root.height
                cardShown: App.nowPlayingTitle !== ""
                upgradeShown: App.upgradeStage !== ""
            }
        }
    }
}
