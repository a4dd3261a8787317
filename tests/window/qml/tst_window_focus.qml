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

    SignalSpy {
        id: frames
        target: test.win
        signalName: "frameSwapped"
    }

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

    // The browse list read again behind a settings page (its letters come or go) leaves the
    // keyboard with the page's control; on the browse page itself the window takes it back.
    function test_lettersBehindSettingsKeepTheFocus() {
        holdSettingsField();
        Recorder.setRows("jumpLetters", 3);
        compare(win.activeFocusItem, item("field"));
        App.settingsOpen = false;
        Recorder.fill("settingRows", []);
        tryVerify(() => win.shell.browsingSteadily);
        field.forceActiveFocus();
        Recorder.setRows("jumpLetters", 0);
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
        compare(win.layoutState, "Browse/browse0/open/asked");
        const trap = win.activeFocusItem;
        verify(findChild(item("TrackMenuTree"), "trap").activeFocus, "the menu took the keyboard");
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

    // ---- The keyboard after a change ----

    function searchInput() {
        const row = item("SearchFieldTree");
        return row ? row.field.input : null;
    }

    function showSearch() {
        App.canSearch = true;
        tryVerify(() => searchInput() !== null);
        compare(win.activeFocusItem, searchInput());
    }

    // A settings page whose one row is a text field, with the keyboard in it.
    function holdSettingsField() {
        App.settingsOpen = true;
        Recorder.fill("settingRows", [{ rowId: 7, kind: "text", label: "Name", valueText: "Den" }]);
        tryVerify(() => item("field") !== null);
        mouseClick(item("field"));
        compare(win.activeFocusItem, item("field"));
    }

    function openPlayersPopup() {
        const popup = findChild(win, "players");
        mouseClick(item("pick"));
        tryVerify(() => popup.opened);
        return popup;
    }

    // Whatever held the keyboard goes away with what it sat in; the window's own keys work at once.
    function test_keysWorkAfterAChange_data() {
        return [
            { tag: "search field, the now-playing view opens", holds: "search", change: "nowPlaying" },
            { tag: "search field, the customise panel opens", holds: "search", change: "customise" },
            { tag: "search field, a page without a search", holds: "search", change: "noSearch" },
            { tag: "search field, the settings page", holds: "search", change: "settings" },
            { tag: "settings field, another page", holds: "settings", change: "leaveSettings" },
            { tag: "settings field, its row goes", holds: "settings", change: "rowGoes" },
            { tag: "popup field, the popup closes", holds: "popup", change: "closePopup" },
            { tag: "dialog answer, the dialog goes", holds: "dialog", change: "dialogGoes" },
        ];
    }

    function test_keysWorkAfterAChange(data) {
        Recorder.setPlayers(1, true, false);
        Recorder.choosePlayerRow(0);
        let popup = null;
        if (data.holds === "search") {
            showSearch();
        } else if (data.holds === "settings") {
            holdSettingsField();
        } else if (data.holds === "popup") {
            popup = openPlayersPopup();
            compare(win.activeFocusItem.objectName, "address");
        } else {
            App.offerPlayerName = "Den";
            tryVerify(() => item("FirmwareOfferTree") !== null);
            verify(findChild(item("FirmwareOfferTree"), "decline").focused, "a button of the dialog holds the keyboard");
        }

        if (data.change === "nowPlaying")
            App.nowPlayingOpen = true;
        else if (data.change === "customise")
            App.customiseOpen = true;
        else if (data.change === "noSearch")
            App.canSearch = false;
        else if (data.change === "settings")
            App.settingsOpen = true;
        else if (data.change === "leaveSettings")
            App.settingsOpen = false;
        else if (data.change === "rowGoes")
            Recorder.fill("settingRows", []);
        else if (data.change === "closePopup")
            popup.close();
        else
            App.offerPlayerName = "";

        if (popup)
            tryVerify(() => !popup.visible);
        // A list lets go of a removed row's item when it next lays itself out.
        if (data.change === "rowGoes")
            tryVerify(() => item("field") === null);
        compare(win.activeFocusItem, item("keys"));
        App.canGoBack = true;
        Recorder.clearCalls();
        keyClick(Qt.Key_Escape);
        keyClick(Qt.Key_Space);
        keyClick(Qt.Key_Left);
        compare(frameCalls().map(call => call.name), ["goBack", "playPause", "goBack"]);
        App.nowPlayingOpen = false;
        App.customiseOpen = false;
        tryVerify(() => item("fade").opacity === 0 && item("customise-fade").opacity === 0, 3000);
    }

    // The search field had the keyboard before the players popup: it has it again once the popup
    // goes, however it goes, so a press on "Search" finds the keyboard in the field.
    function test_searchFieldGetsTheKeyboardBackFromThePopup_data() {
        return [
            { tag: "Escape", how: "escape" },
            { tag: "a press outside", how: "outside" },
            { tag: "a player chosen", how: "card" },
            { tag: "an address added", how: "address" },
        ];
    }

    function test_searchFieldGetsTheKeyboardBackFromThePopup(data) {
        Recorder.setPlayers(1, true, false);
        showSearch();
        keyClick(Qt.Key_A);
        const popup = openPlayersPopup();
        verify(win.searchFocusTaken, "the field's claim outlasts the popup");
        if (data.how === "escape")
            keyClick(Qt.Key_Escape);
        else if (data.how === "outside")
            mouseClick(item("navSettings"));
        else if (data.how === "card")
            mouseClick(findChild(popup.panel, "deviceCard"), 60, 20); // its name, away from the level
        else
            keyClick(Qt.Key_Return);
        tryVerify(() => !popup.visible);
        compare(win.activeFocusItem, searchInput());
        compare(searchInput().selectedText, "", "the text is not selected again");
        keyClick(Qt.Key_B);
        compare(win.searchText, "ab");
        App.canSearch = false;
    }

    // A player that vanishes while its card has the keyboard: the popup's field takes it, and
    // Escape still closes the popup.
    function test_vanishedCardLeavesTheKeyboardInThePopup() {
        Recorder.setPlayers(2, false, false);
        const popup = openPlayersPopup();
        for (let n = 0; n < 4; ++n)
            keyClick(Qt.Key_Tab); // refresh, card 1, its forget button, card 2
        compare(win.activeFocusItem.objectName, "deviceCard");
        compare(win.activeFocusItem.rowIndex, 1);
        Recorder.setPlayers(1, false, false);
        tryVerify(() => win.activeFocusItem && win.activeFocusItem.objectName === "address", 3000, "the field has the keyboard");
        keyClick(Qt.Key_Escape);
        tryVerify(() => !popup.visible);
        compare(win.activeFocusItem, item("keys"));
    }

    // After Escape the keyboard belongs to the window, and the popup leaves it there.
    function test_popupAfterEscapeLeavesTheKeyboardWithTheWindow() {
        showSearch();
        keyClick(Qt.Key_Escape);
        const popup = openPlayersPopup();
        popup.close();
        tryVerify(() => !popup.visible);
        compare(win.activeFocusItem, item("keys"));
        App.canSearch = false;
    }

    // ---- Tab through the window ----

    // A browse page with its search field and header buttons, and the queue pane's buttons.
    function showTabStops() {
        Recorder.setPlayers(1, true, false);
        Recorder.choosePlayerRow(0);
        App.canSearch = true;
        App.infoTitle = "Kind of Blue";
        Recorder.fill("infoButtons", [{ label: "Play", itemIndex: 1, first: true }, { label: "Shuffle", itemIndex: 2, first: false }]);
        Recorder.fill("queueActions", [{ label: "Clear", kind: 0, itemId: 1, enabled: true },
                                       { label: "Edit", kind: 1, itemId: 2, enabled: true }]);
        tryVerify(() => item("infoButton1") !== null && item("action1") !== null && searchInput() !== null);
        win.refocusMainScope();
    }

    // What has the keyboard: a named control, or the button whose focus scope has it.
    function focusName() {
        const focused = win.activeFocusItem;
        if (focused === item("keys"))
            return "keys";
        return focused.objectName === "keys" ? focused.parent.objectName : focused.objectName;
    }

    function tabs(count, modifiers) {
        const seen = [];
        for (let n = 0; n < count; ++n) {
            keyClick(Qt.Key_Tab, modifiers || Qt.NoModifier);
            seen.push(focusName());
        }
        return seen;
    }

    // Tab reaches every control shown in reading order, and goes round through the window's key
    // scope; a page covered by the now-playing view or the customise panel is left out.
    function test_tabReachesWhatIsShown_data() {
        return [
            { tag: "a browse page", cover: "", order: ["input", "infoButton0", "infoButton1", "action0", "action1", "keys"] },
            { tag: "under the now-playing view", cover: "nowPlayingOpen", order: ["action0", "action1", "keys"] },
            { tag: "under the customise panel", cover: "customiseOpen", order: ["save", "action0", "action1", "keys"] },
        ];
    }

    function test_tabReachesWhatIsShown(data) {
        showTabStops();
        if (data.cover !== "") {
            App[data.cover] = true;
            tryVerify(() => item("pageColumn").enabled === false, 3000);
        }
        compare(tabs(data.order.length), data.order);
        compare(tabs(data.order.length, Qt.ShiftModifier).reverse(),
                data.order.slice(-1).concat(data.order.slice(0, -1)), "shift+tab goes back the same way");
        if (data.cover !== "")
            App[data.cover] = false;
        verify(item("pageColumn").enabled, "the page is back as the cover fades");
    }

    // A page's button keeps the keys it knows (Space presses it); the window's keys work on it:
    // Escape and Left go back. A text field keeps every key.
    function test_windowKeysWorkOnAPageButton() {
        showTabStops();
        App.canGoBack = true;
        tabs(2);
        compare(focusName(), "infoButton0");
        Recorder.clearCalls();
        keyClick(Qt.Key_Space);
        keyClick(Qt.Key_Escape);
        keyClick(Qt.Key_Left);
        compare(frameCalls().map(call => call.name), ["pressInfoButton", "goBack", "goBack"]);
        compare(focusName(), "infoButton0");
        keyClick(Qt.Key_Tab, Qt.ShiftModifier);
        compare(win.activeFocusItem, searchInput());
        Recorder.clearCalls();
        keyClick(Qt.Key_Left);
        keyClick(Qt.Key_Home);
        compare(frameCalls().map(call => call.name), [], "the field's own keys");
        App.canSearch = false;
    }

    // The players popup open with the keyboard in its address field costs the window no frame
    // while nothing changes: the caret shows without blinking.
    function test_popupFieldDrawsNothingAtRest() {
        const popup = openPlayersPopup();
        const address = findChild(popup.panel, "address");
        compare(win.activeFocusItem, address);
        verify(findChild(address, "caret").visible);
        wait(400); // the border's change of colour is over
        frames.clear();
        wait(1300);
        compare(frames.count, 0, "frames while nothing changed");
        keyClick(Qt.Key_A);
        tryVerify(() => frames.count > 0, 1000, "a typed letter is drawn");
        popup.close();
        tryVerify(() => !popup.visible);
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
        Recorder.choosePlayerRow(1);
        tryVerify(() => item(data.button).enabled);
        mouseClick(item(data.button));
        compare(lastCall().name, data.callback);
        compare(lastCall().arguments, ["127.0.0.2:11000"]);
    }

    function test_transportShowsTheChosenPlayer() {
        Recorder.setPlayers(2, true, true);
        Recorder.choosePlayerRow(1);
        compare(item("transportTitle").text, "Song 2");
        compare(item("transportSubtitle").text, "Artist 2");
        compare(item("name").text, "Player 2");
        Recorder.choosePlayerRow(2); // past the last row: nobody is chosen
        compare(win.hasSelectedPlayer, false);
        compare(item("transportTitle").text, "No player selected");
        Recorder.choosePlayerRow(-1);
        compare(item("name").text, "No player");
    }

    // A republished player list reaches the transport bar without a new selection.
    function test_transportFollowsTheChosenRow() {
        Recorder.setPlayers(1, true, false);
        compare(item("playPause").label, "Play");
        Recorder.setPlayers(1, true, true);
        compare(item("playPause").label, "Pause");
        compare(App.chosenPlayer.playing, true);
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
        const ends = win.endKeySerial;
        keyClick(Qt.Key_Home);
        compare(win.homeKeySerial, 1);
        keyClick(Qt.Key_End);
        compare(win.endKeySerial, ends + 1);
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
