import QtQuick
import QtTest
import Corvale
import CorvaleTest

// The focus rule, the queue toggle, the key handler and the transport bar's callbacks.
WindowTestCase {
    id: test
    name: "WindowFocusAndTransport"
    when: windowShown

    property var win: null
    property var field: null

    Component {
        id: windowComponent
        AppWindow {}
    }

    function item(name) {
        return findChild(win.contentItem, name);
    }

    function lastCall() {
        const calls = frameCalls();
        return calls.length ? calls[calls.length - 1] : null;
    }

    function initTestCase() {
        win = windowComponent.createObject(null);
        win.requestActivate();
        tryVerify(() => win.active, 5000);
    }

    function cleanupTestCase() {
        win.destroy();
    }

    function init() {
        Recorder.reset();
        win.queueOpen = true;
        win.queueFocusHeld = false;
        // A text field of some view that can hold the focus.
        field = createTemporaryQmlObject("import QtQuick; TextInput { width: 100; height: 20 }", win.contentItem);
        win.refocusMainScope();
        compare(win.activeFocusItem, item("keys"));
    }

    function cleanup() {
        compare(Recorder.takeWarnings(), []);
    }

    function test_layoutChangeTakesTheFocusBack() {
        field.forceActiveFocus();
        App.pageTitle = "Settings";
        compare(win.activeFocusItem, item("keys"));
    }

    function test_queueFieldKeepsTheFocus() {
        field.forceActiveFocus();
        win.queueFocusHeld = true;
        App.pageTitle = "Settings";
        compare(win.activeFocusItem, field);
    }

    function test_modalKeepsTheFocus() {
        field.forceActiveFocus();
        App.menuOpen = true; // changes the layout state, but a modal panel holds the focus
        compare(win.layoutState, "Browse/0/browse/open/asked");
        const trap = win.activeFocusItem;
        compare(trap.objectName, "trap", "the menu took the keyboard");
        win.refocusMainScope();
        App.pageSerial += 1;
        compare(win.activeFocusItem, trap);
        // The fading menu still takes the presses over the window; let it go.
        App.menuOpen = false;
        tryVerify(() => item("TrackMenuTree") === null, 3000);
    }

    function test_searchKeepsTheFocus() {
        App.canSearch = true;
        verify(win.searchKeepsFocus);
        field.forceActiveFocus();
        App.pageTitle = "Search";
        App.pageSerial += 1;
        compare(win.activeFocusItem, field);
    }

    function test_pageChangeTakesTheFocusBackUnlessTyping() {
        field.forceActiveFocus();
        App.settingsTyping = true;
        App.pageSerial += 1;
        compare(win.activeFocusItem, field);
        App.settingsTyping = false;
        App.pageSerial += 1;
        compare(win.activeFocusItem, item("keys"));
    }

    function test_queueToggleReleasesTheQueueField() {
        field.forceActiveFocus();
        win.queueFocusHeld = true;
        mouseClick(item("queueToggle"));
        compare(win.activeFocusItem, item("keys"));
        compare(win.queueFocusHeld, false);
        compare(win.queueOpen, false);
        mouseClick(item("queueToggle"));
        compare(win.queueOpen, true);
    }

    function test_withoutAPlayerTheTransportSendsNothing() {
        for (const name of ["shuffle", "previous", "playPause", "next", "repeat"])
            mouseClick(item(name));
        compare(frameCalls().length, 0);
    }

    function test_transportButtons_data() {
        return [
            { tag: "shuffle", button: "shuffle", callback: "toggleShuffle" },
            { tag: "previous", button: "previous", callback: "previousTrack" },
            { tag: "play or pause", button: "playPause", callback: "playPause" },
            { tag: "next", button: "next", callback: "nextTrack" },
            { tag: "repeat", button: "repeat", callback: "cycleRepeat" },
        ];
    }

    function test_transportButtons(data) {
        Recorder.setPlayers(2, true, true);
        App.selectedPlayer = 1;
        tryVerify(() => item(data.button).enabled);
        mouseClick(item(data.button));
        compare(lastCall().name, data.callback);
        compare(lastCall().arguments, ["127.0.0.2:11000"]);
    }

    function test_transportShowsTheChosenPlayer() {
        Recorder.setPlayers(2, true, true);
        App.selectedPlayer = 1;
        compare(item("transportTitle").text, "Song 2");
        compare(item("transportSubtitle").text, "Artist 2");
        compare(item("name").text, "Player 2");
        App.selectedPlayer = 2; // past the last row: nobody is chosen
        compare(win.hasSelectedPlayer, false);
        compare(item("transportTitle").text, "No player selected");
        App.selectedPlayer = -1;
        compare(item("name").text, "No player");
    }

    // A republished player list reaches the transport bar without a new selection.
    function test_transportFollowsTheChosenRow() {
        Recorder.setPlayers(1, true, false);
        compare(item("playPause").label, "Play");
        Recorder.setPlayers(1, true, true);
        compare(item("playPause").label, "Pause");
        compare(win.currentPlayer.playing, true);
    }

    function test_navigationListRepeatsTheRows() {
        Recorder.setRows("navRows", 3);
        const list = item("navList");
        compare(list.count, 3);
        Recorder.setRows("navRows", 1);
        compare(list.count, 1);
    }

    function test_playerThatDoesNotAnswerDisablesTheTransport() {
        Recorder.setPlayers(1, false, false);
        verify(win.hasSelectedPlayer);
        verify(!win.transportReady);
        verify(!item("next").enabled);
    }

    function test_seekRoundsToWholeSeconds() {
        Recorder.setPlayers(1, true, true);
        App.lengthSecs = 301;
        App.canSeek = true;
        const bar = item("scrubber");
        tryVerify(() => bar.enabled);
        mouseClick(bar, bar.width / 2, bar.height / 2);
        compare(lastCall().name, "seek");
        compare(lastCall().arguments, ["127.0.0.1:11000", 151]);
        compare(win.seekSeconds(NaN), 0);
    }

    function test_playerPillOpensThePlayersPopup() {
        const popup = findChild(win, "players");
        verify(popup !== null);
        verify(!popup.opened);
        mouseClick(item("pick"));
        tryVerify(() => popup.opened);
        popup.close();
        tryVerify(() => !popup.visible);
    }

    function test_artworkOpensNowPlaying() {
        mouseClick(item("artTouch"));
        compare(lastCall().name, "toggleNowPlaying");
    }

    function test_fixedNavigationRows_data() {
        return [
            { tag: "My Stations", row: "navStations", callback: "openStations" },
            { tag: "Settings", row: "navSettings", callback: "openSettings" },
            { tag: "Help", row: "navHelp", callback: "openHelp" },
        ];
    }

    function test_fixedNavigationRows(data) {
        const row = item(data.row);
        compare(row.height, 40);
        mouseClick(row);
        compare(lastCall().name, data.callback);
    }

    function test_backIsOnlyOfferedWhenPossible() {
        mouseClick(item("back"));
        compare(frameCalls().length, 0);
        App.canGoBack = true;
        mouseClick(item("back"));
        compare(lastCall().name, "goBack");
    }

    function test_pageKeys() {
        keyClick(Qt.Key_PageDown);
        compare(win.pageKeySerial, 1);
        compare(win.pageKeyDown, true);
        keyClick(Qt.Key_PageUp);
        compare(win.pageKeySerial, 2);
        compare(win.pageKeyDown, false);
    }

    function test_homeAndEnd() {
        keyClick(Qt.Key_Home);
        compare(win.homeKeySerial, 1);
        keyClick(Qt.Key_End);
        compare(App.jumpSerial, 1);
        App.listPageable = true;
        keyClick(Qt.Key_Home);
        compare(lastCall().name, "jumpToListEnd");
        compare(lastCall().arguments, [false]);
        keyClick(Qt.Key_End);
        compare(lastCall().arguments, [true]);
    }

    function test_heldTextsKeepTheLastNonEmptyValue() {
        App.nowPlayingTitle = "One";
        App.nowPlayingTitle = "";
        compare(win.heldNowPlayingTitle, "One");
        App.nowPlayingTitle = "Two";
        compare(win.heldNowPlayingTitle, "Two");
        App.upgradeStage = "Downloading";
        App.upgradeDetail = "12 MB";
        compare(win.upgradeLine, "Downloading — 12 MB");
        App.upgradeStage = "";
        compare(win.upgradeLine, "");
        compare(win.heldUpgradeLine, "Downloading — 12 MB");
    }

    function test_repeatAndShuffleLook() {
        App.repeatMode = 1;
        verify(item("repeat").active);
        App.repeatMode = 7;
        verify(item("repeat").active);
        compare(item("repeat").label, "Repeat off");
        App.repeatMode = 2;
        verify(!item("repeat").active);
        App.repeatMode = 0;
        compare(item("repeat").label, "Repeat all");
        App.shuffleOn = true;
        compare(item("shuffle").label, "Shuffle, on");
    }
}
