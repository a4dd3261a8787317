pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// What the window keeps for itself, in one place: what the main area shows, who may hold the
// keyboard and where it goes back to, the notice's time on screen and the texts that cards keep
// while they fade out. It reads the published values and the window's own marks; the window and
// its parts read it and set its marks.
QtObject {
    id: shell

    // The window's key scope: where the keyboard goes home to.
    required property Item keys
    // The players popup is open.
    property bool playersOpen: false

    readonly property bool browsing: !App.settingsOpen && !App.stationsOpen
    // The same, riding out the blink of a republished page (its flag cleared and set again): the
    // focus rule must not take the keyboard from a field of a page that stays.
    readonly property bool browsingSteadily: !settingsFlag.held && !stationsFlag.held
    readonly property bool modalOpen: shell.modalNow()
    // How many of the menu, the question and the three confirmations are up at once.
    readonly property int dialogCount: (App.menuOpen ? 1 : 0) + (App.askingOpen ? 1 : 0) + (App.switchInputName !== "" ? 1 : 0)
                                       + (App.firmwarePlayerName !== "" ? 1 : 0) + (App.offerPlayerName !== "" ? 1 : 0)
    readonly property bool listKeysActive: shell.browsing && !App.nowPlayingOpen && !App.customiseOpen && !shell.modalOpen
    // The chosen player has an address exactly while its row is among the players' rows.
    readonly property bool hasSelectedPlayer: App.chosenPlayer.address !== ""
    readonly property bool transportReady: shell.hasSelectedPlayer && App.chosenPlayer.freshStatus
    readonly property bool searchShown: shell.searchShownNow()
    readonly property bool searchKeepsFocus: shell.searchKeepsFocusNow()
    // Something above the window holds the keyboard for now: a menu, a dialog or the players
    // popup. The fields that had it (search, the queue's name) take it back once it goes.
    readonly property bool keyboardAway: shell.modalOpen || shell.playersOpen
    // Changes whenever the main area's arrangement changes; the focus rule watches it. The letter
    // column counts only while the browse list is shown: the list read again behind a settings page
    // must not take the keyboard from its controls.
    readonly property string layoutState: App.pageTitle + "/"
                                          + (shell.browsingSteadily ? "browse" + String(App.jumpLetters.count) : "aside")
                                          + "/" + (App.nowPlayingOpen || App.customiseOpen ? "under" : "open")
                                          + "/" + (shell.modalOpen ? "asked" : "free")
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
    // The queue pane wants Escape (a drag or a question to end); the key scope hands it over.
    property bool queueTakesEscape: false
    signal queueEscaped()
    property bool searchFocusTaken: false
    property string searchText: ""

    // How long a notice stays after the last one; tests shorten it.
    property int toastInterval: 4000

    // Where the context menu opens: the window point at which a row's or tile's actions were
    // asked for (the x of its right edge, the y of its top edge). Set just before the menu is
    // asked for; the menu reads it.
    property real menuX: 0
    property real menuY: 0

    function placeMenu(top: real, right: real) {
        shell.menuY = top;
        shell.menuX = right;
    }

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
        return shell.searchShownNow() && !shell.modalNow();
    }

    // The window-wide key scope takes the keyboard, whatever holds it.
    function takeKeyboard() {
        shell.keys.forceActiveFocus(Qt.OtherFocusReason);
    }

    // Hands the keyboard back to the window-wide key scope unless a modal panel or the queue's
    // name field holds it.
    function refocusMainScope() {
        if (shell.modalNow() || shell.queueFocusHeld)
            return;
        shell.takeKeyboard();
    }

    // The typed search: kept here, so the field shows it again when it is made anew.
    function search(text: string) {
        shell.searchText = text;
        App.search(text);
    }

    // One of several dialogs went while another stays up: the window-wide key scope takes the
    // keyboard at once (the one that went may have held it), holds every key back from the window
    // and gives Escape to the next dialog in the window's order.
    property int dialogsBefore: 0
    onDialogCountChanged: {
        if (shell.dialogCount < shell.dialogsBefore && shell.modalNow())
            shell.takeKeyboard();
        shell.dialogsBefore = shell.dialogCount;
    }

    function updateToastTimer() {
        if (!shell.toastShowing)
            toastTimer.stop();
        else if (!toastTimer.running)
            toastTimer.start();
    }

    onToastShowingChanged: shell.updateToastTimer()
    onLayoutStateChanged: if (!shell.searchKeepsFocusNow()) shell.refocusMainScope()
    onPageWatchChanged: {
        if (!shell.modalNow() && !App.stationsTyping && !App.settingsTyping && !shell.searchKeepsFocusNow())
            shell.refocusMainScope();
    }
    onUpgradeLineChanged: if (shell.upgradeLine !== "") shell.heldUpgradeLine = shell.upgradeLine

    // Its parts: the page flags, the notice's timer and the watch on the published texts.
    default property list<QtObject> parts: [
        SteadyFlag {
            id: alarmEditorFlag
            value: App.alarmEditorOpen
        },
        SteadyFlag {
            id: stationsFlag
            value: App.stationsOpen
        },
        SteadyFlag {
            id: settingsFlag
            value: App.settingsOpen
        },
        Timer {
            id: toastTimer
            objectName: "toastTimer"
            interval: shell.toastInterval
            repeat: true
            onTriggered: App.expireToast()
            onIntervalChanged: shell.updateToastTimer()
        },
        Connections {
            target: App
            function onNowPlayingTitleChanged() {
                if (App.nowPlayingTitle !== "")
                    shell.heldNowPlayingTitle = App.nowPlayingTitle;
            }
            function onToastTextChanged() {
                if (App.toastText !== "")
                    shell.heldToastText = App.toastText;
            }
            // Every notice counts its time afresh, even when its text equals the one shown.
            function onToastSerialChanged() {
                if (shell.toastShowing)
                    toastTimer.restart();
            }
        }
    ]

    Component.onCompleted: {
        // Texts published before the window existed are shown like later ones.
        if (App.nowPlayingTitle !== "")
            shell.heldNowPlayingTitle = App.nowPlayingTitle;
        if (App.toastText !== "")
            shell.heldToastText = App.toastText;
        if (shell.upgradeLine !== "")
            shell.heldUpgradeLine = shell.upgradeLine;
        shell.searchFocusTaken = false;
        shell.updateToastTimer();
    }
}
