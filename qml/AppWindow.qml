pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window
import QtQuick.Layouts
import Corvale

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

    // What the window keeps for itself (qml/window/WindowState.qml), also under its own names here.
    readonly property WindowState shell: windowShell
    WindowState {
        id: windowShell
        keys: keys
        playersOpen: playersPopup.visible
    }
    readonly property alias browsing: windowShell.browsing
    readonly property alias modalOpen: windowShell.modalOpen
    readonly property alias dialogCount: windowShell.dialogCount
    readonly property alias listKeysActive: windowShell.listKeysActive
    readonly property alias hasSelectedPlayer: windowShell.hasSelectedPlayer
    readonly property alias transportReady: windowShell.transportReady
    readonly property alias searchShown: windowShell.searchShown
    readonly property alias searchKeepsFocus: windowShell.searchKeepsFocus
    readonly property alias keyboardAway: windowShell.keyboardAway
    readonly property alias layoutState: windowShell.layoutState
    readonly property alias pageWatch: windowShell.pageWatch
    readonly property alias toastShowing: windowShell.toastShowing
    readonly property alias upgradeLine: windowShell.upgradeLine
    property alias heldNowPlayingTitle: windowShell.heldNowPlayingTitle
    property alias heldToastText: windowShell.heldToastText
    property alias heldUpgradeLine: windowShell.heldUpgradeLine
    property alias queueOpen: windowShell.queueOpen
    property alias queueFocusHeld: windowShell.queueFocusHeld
    property alias searchFocusTaken: windowShell.searchFocusTaken
    property alias searchText: windowShell.searchText
    property alias toastInterval: windowShell.toastInterval
    property alias menuX: windowShell.menuX
    property alias menuY: windowShell.menuY

    // The key map's one-shot requests and the window's activity, kept by the key scope.
    property alias keysFocusMark: keys.windowActive
    property alias searchFocusSerial: keys.searchFocusSerial
    property alias pageKeySerial: keys.pageKeySerial
    property alias pageKeyDown: keys.pageKeyDown
    property alias homeKeySerial: keys.listTopSerial
    property alias endKeySerial: keys.listEndSerial

    // The players popup's list: every card keeps the room of its details line (DeviceCard).
    readonly property real playersListHeight: Math.min(Theme.playerCardHeight * App.playerRows.count, 330)
    readonly property real pickWidth: transport.pickWidth

    property real queueWidth: root.queueOpen ? 330 : 0
    Behavior on queueWidth {
        NumberAnimation { duration: Theme.medium; easing.type: Easing.Bezier; easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1] }
    }
    readonly property real nowPlayingCardHeight: mainArea.noticeCardHeight
    readonly property real upgradeCardHeight: mainArea.upgradeCardHeight

    function refocusMainScope() {
        root.shell.refocusMainScope();
    }

    // The track position the user chose, in whole seconds.
    function seekSeconds(fraction: real): int {
        return transport.seekSeconds(fraction);
    }

    function toggleQueue() {
        // The pane goes with whatever of it holds the keyboard (its name field or a button); the
        // window's key scope takes it first, or it would be left nowhere.
        if (root.queueFocusHeld || (root.queueOpen && root.holdsKeyboard(queueColumn))) {
            root.shell.takeKeyboard();
            root.queueFocusHeld = false;
        }
        root.queueOpen = !root.queueOpen;
    }

    // A field or button that is hidden, or destroyed with its page, its dialog or its list row,
    // leaves the keyboard with whatever encloses it: a list, the window itself. None of
    // those handles a key, so Escape, Space and the arrows would do nothing until the next click.
    // The keyboard goes back at once: inside the players popup to its own field, elsewhere to the
    // window's key scope. An inactive window is left alone: it gives the keyboard back itself.
    function keyboardStranded(item: Item): bool {
        return item === null || item === root.contentItem || item instanceof Flickable;
    }
    onActiveFocusItemChanged: {
        if (!root.active || !root.keyboardStranded(root.activeFocusItem))
            return;
        if (playersPopup.visible && playersPopup.panel && root.holdsKeyboard(playersPopup.contentItem))
            playersPopup.panel.takeKeyboard();
        else
            root.shell.takeKeyboard();
    }

    function holdsKeyboard(item: Item): bool {
        for (let at = root.activeFocusItem; at !== null; at = at.parent) {
            if (at === item)
                return true;
        }
        return false;
    }

    function openPlayers() {
        playersPopup.reopen();
    }

    // A window manager keeps the window at least at its minimum; where none does, or while the
    // minimum grows under a window at the old one (the queue opening, a wider page), the window
    // widens itself. Once for each size it is given: a manager that insists on a smaller one (a
    // tiling manager) is not fought.
    property real refusedWidth: -1
    property real refusedHeight: -1
    function keepMinimumSize() {
        if (root.width >= root.minimumWidth && root.height >= root.minimumHeight) {
            root.refusedWidth = -1;
            root.refusedHeight = -1;
            return;
        }
        if (root.width === root.refusedWidth && root.height === root.refusedHeight)
            return;
        root.refusedWidth = root.width;
        root.refusedHeight = root.height;
        root.width = Math.max(root.width, root.minimumWidth);
        root.height = Math.max(root.height, root.minimumHeight);
    }
    onMinimumWidthChanged: root.keepMinimumSize()
    onMinimumHeightChanged: root.keepMinimumSize()
    onWidthChanged: root.keepMinimumSize()
    onHeightChanged: root.keepMinimumSize()

    Component.onCompleted: {
        if (!root.shell.searchKeepsFocusNow())
            root.shell.refocusMainScope();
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
            playerAddress: root.transportReady ? App.chosenPlayer.address : ""
            onDialogEscaped: overlays.escapeTopDialog()
            queueTakesEscape: root.shell.queueTakesEscape
            onQueueEscaped: root.shell.queueEscaped()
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
                onOpenItem: (level, itemIndex) => App.openNavItem(level, itemIndex)
                onOpenStations: App.openStations()
                onOpenSettings: App.openSettings()
                onOpenHelp: App.openHelp()
            }

            // ---- Main area ----
            MainArea {
                id: mainArea
                objectName: "mainArea"
                Layout.fillWidth: true
                Layout.fillHeight: true
                shell: root.shell
                keys: keys
                windowWidth: root.width
                windowHeight: root.height
            }

            // ---- Queue column ----
            QueueColumn {
                id: queueColumn
                objectName: "queue-col"
                Layout.preferredWidth: root.queueWidth
                Layout.minimumWidth: root.queueWidth
                Layout.maximumWidth: root.queueWidth
                Layout.fillHeight: true
                shell: root.shell
                paneWidth: root.queueWidth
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
            hasPlayer: root.hasSelectedPlayer
            transportEnabled: root.transportReady
            queueShown: root.queueOpen
            windowActive: root.keysFocusMark
            onToggleQueue: root.toggleQueue()
            onOpenPlayers: root.openPlayers()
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
        summary: App.playersSummary
        listHeight: root.playersListHeight
        onSelectPlayer: (row, address) => App.choosePlayer(row, address)
        onForgetPlayer: address => App.forgetPlayer(address)
        onUngroupPlayer: address => App.ungroupPlayer(address)
        onSetVolume: (address, level) => App.setVolume(address, level)
        onStepVolume: (address, delta) => App.stepVolume(address, delta)
        onToggleMute: address => App.toggleMute(address)
        onLookForPlayers: App.lookForPlayers()
        onGroupAll: App.groupAll()
        onPauseAll: App.pauseAll()
        onAddPlayer: text => App.addPlayer(text)
        // The search field takes the keyboard back by itself when it had it before.
        onClosed: if (!root.shell.searchKeepsFocusNow() || !root.searchFocusTaken) root.refocusMainScope()
    }

    // ---- Overlays ----
    Overlays {
        id: overlays
        shell: root.shell
    }
}
