import QtQuick
import QtTest
import Corvale
import CorvaleTest

// The window right after it is built, before anything is published.
WindowTestCase {
    id: test
    name: "WindowAtStart"
    when: windowShown

    property var win: null

    Component {
        id: windowComponent
        AppWindow {}
    }

    function item(name) {
        return findChild(win.contentItem, name);
    }

    function initTestCase() {
        win = windowComponent.createObject(null);
        verify(win !== null);
        win.requestActivate();
        tryVerify(() => win.active, 5000, "the window becomes active");
    }

    function cleanupTestCase() {
        win.destroy();
    }

    function cleanup() {
        compare(Recorder.takeWarnings(), []);
    }

    function test_focusIsOnTheKeyScope() {
        compare(win.activeFocusItem, item("keys"));
    }

    function test_toastTimerIsStopped() {
        const timer = findChild(win, "toastTimer");
        verify(timer !== null);
        verify(!timer.running);
        compare(timer.interval, 4000);
        compare(App.toastText, "");
    }

    function test_windowSettings() {
        compare(win.title, "Corvale");
        compare(win.color, Theme.canvas);
        compare(Qt.application.font.pixelSize, 13);
        if (Qt.fontFamilies().indexOf("Geist") >= 0)
            compare(Qt.application.font.family, "Geist");
    }

    // The logo is the one text set in Geo; the rest of the window is in Geist.
    function test_logoIsSetInGeo() {
        verify(Qt.fontFamilies().indexOf("Geo") >= 0, "the Geo face is registered");
        const logo = item("logoText");
        compare(logo.text, "CORVALE");
        compare(logo.font.family, "Geo");
        // The face the text is really drawn in, not only the one it asks for.
        compare(logo.fontInfo.family, "Geo");
        compare(item("pageTitle").fontInfo.family, Qt.application.font.family);
    }

    function test_publishedValues_data() {
        return [
            { tag: "pageTitle", value: "Browse" },
            { tag: "searchPrompt", value: "Search" },
            { tag: "repeatMode", value: 2 },
            { tag: "queueCurrent", value: -1 },
            { tag: "selectedPlayer", value: 0 },
            { tag: "canGoBack", value: false },
            { tag: "upgradeProgress", value: 0 },
            { tag: "toastSerial", value: 0 },
        ];
    }

    function test_publishedValues(data) {
        compare(App[data.tag], data.value);
    }

    function test_modelsAreEmptyLists() {
        compare(App.playerRows.count, 0);
        compare(App.navRows.count, 0);
        compare(App.browseRows.count, 0);
    }

    function test_windowHeldValues_data() {
        return [
            { tag: "browsing", value: true },
            { tag: "listKeysActive", value: true },
            { tag: "searchShown", value: false },
            { tag: "searchKeepsFocus", value: false },
            { tag: "modalOpen", value: false },
            { tag: "hasSelectedPlayer", value: false },
            { tag: "transportReady", value: false },
            { tag: "layoutState", value: "Browse/browse0/open/free" },
            { tag: "pageWatch", value: 0 },
            { tag: "toastShowing", value: false },
            { tag: "upgradeLine", value: "" },
            { tag: "heldNowPlayingTitle", value: "" },
            { tag: "heldToastText", value: "" },
            { tag: "heldUpgradeLine", value: "" },
            { tag: "queueOpen", value: true },
            { tag: "queueFocusHeld", value: false },
            { tag: "searchFocusTaken", value: false },
            { tag: "keysFocusMark", value: true },
            { tag: "searchText", value: "" },
            { tag: "searchFocusSerial", value: 0 },
            { tag: "pageKeySerial", value: 0 },
            { tag: "pageKeyDown", value: true },
            { tag: "homeKeySerial", value: 0 },
            { tag: "queueWidth", value: 330 },
            { tag: "nowPlayingCardHeight", value: 0 },
            { tag: "upgradeCardHeight", value: 0 },
            { tag: "menuX", value: 0 },
            { tag: "menuY", value: 0 },
        ];
    }

    function test_windowHeldValues(data) {
        compare(win[data.tag], data.value);
    }

    // No player is chosen although selectedPlayer is 0: the player list is empty.
    function test_noPlayerIsChosen() {
        compare(App.chosenPlayer.address, "");
        compare(App.chosenPlayer.name, "");
        compare(App.chosenPlayer.volume, 0);
        compare(App.chosenPlayer.playing, false);
        compare(item("transportTitle").text, "No player selected");
        compare(item("name").text, "No player");
        for (const name of ["shuffle", "previous", "next", "repeat"]) {
            verify(!item(name).enabled, name);
            compare(item(name).opacity, 0.35, name);
        }
        verify(!item("playPause").enabled);
        compare(item("playPause").opacity, 0.72);
    }

    function test_geometry() {
        compare(item("navColumn").width, 268);
        compare(item("transport").height, 88);
        compare(item("queue-col").width, 330);
        compare(item("mainArea").width, win.width - 268 - 330);
        compare(item("keys").height, 0);
    }
}
