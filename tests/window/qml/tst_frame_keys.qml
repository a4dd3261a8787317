import QtQuick
import QtTest
import Corvale
import CorvaleTest

// The window's key map: what each key does in each state, and whether it is passed on.
WindowTestCase {
    id: test
    name: "FrameKeys"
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
        win = windowComponent.createObject(null, { toastInterval: 60000 });
        win.requestActivate();
        tryVerify(() => win.active, 5000);
    }

    function cleanupTestCase() {
        win.destroy();
    }

    function init() {
        Recorder.reset();
        win.searchFocusSerial = 0;
        win.pageKeySerial = 0;
        win.pageKeyDown = true;
        win.homeKeySerial = 0;
        win.endKeySerial = 0;
        win.refocusMainScope();
        compare(win.activeFocusItem, item("keys"));
    }

    function cleanup() {
        compare(Recorder.takeWarnings(), []);
    }

    // Puts the window in a state: `players` answering players with the second chosen, App values,
    // filled models.
    function arrange(state) {
        if (state.players !== undefined) {
            Recorder.setPlayers(state.players, state.fresh !== false, false);
            Recorder.choosePlayerRow(state.players > 1 ? 1 : 0);
        }
        for (const name in (state.set || {}))
            App[name] = state.set[name];
        for (const model in (state.rows || {}))
            Recorder.setRows(model, state.rows[model]);
    }

    readonly property int ctrl: Qt.ControlModifier
    readonly property int meta: Qt.MetaModifier
    readonly property var letters: { "jumpLetters": 3 }
    readonly property string chosen: "127.0.0.2:11000"

    function test_keyMap_data() {
        const p = { players: 2 };
        return [
            // Space
            { tag: "space plays or pauses the chosen player", state: p, key: Qt.Key_Space, text: " ",
              call: ["playPause", [chosen]], accepted: true },
            { tag: "space without a player is passed on", state: {}, key: Qt.Key_Space, text: " ", accepted: false },
            { tag: "space with a player that does not answer is passed on", state: { players: 2, fresh: false },
              key: Qt.Key_Space, text: " ", accepted: false },
            { tag: "ctrl+space is passed on", state: p, key: Qt.Key_Space, text: " ", modifiers: ctrl, accepted: false },
            // Left and Right
            { tag: "left goes back", state: { set: { canGoBack: true } }, key: Qt.Key_Left, call: ["goBack", []], accepted: true },
            { tag: "left without back is passed on", state: p, key: Qt.Key_Left, accepted: false },
            { tag: "ctrl+left is the previous track", state: { players: 2, set: { canGoBack: true } }, key: Qt.Key_Left,
              modifiers: ctrl, call: ["previousTrack", [chosen]], accepted: true },
            { tag: "ctrl+right is the next track", state: p, key: Qt.Key_Right, modifiers: ctrl,
              call: ["nextTrack", [chosen]], accepted: true },
            { tag: "meta+right is the next track", state: p, key: Qt.Key_Right, modifiers: meta,
              call: ["nextTrack", [chosen]], accepted: true },
            { tag: "ctrl+shift+left is the previous track", state: p, key: Qt.Key_Left,
              modifiers: ctrl | Qt.ShiftModifier, call: ["previousTrack", [chosen]], accepted: true },
            { tag: "ctrl+left without a player is passed on", state: { set: { canGoBack: true } }, key: Qt.Key_Left,
              modifiers: ctrl, accepted: false },
            { tag: "right alone is passed on", state: p, key: Qt.Key_Right, accepted: false },
            { tag: "up is passed on", state: p, key: Qt.Key_Up, accepted: false },
            // Back keys
            { tag: "escape goes back", state: { set: { canGoBack: true } }, key: Qt.Key_Escape, text: "\u001b",
              call: ["goBack", []], accepted: true },
            { tag: "backspace goes back", state: { set: { canGoBack: true } }, key: Qt.Key_Backspace, text: "\b",
              call: ["goBack", []], accepted: true },
            { tag: "escape without back is passed on", state: {}, key: Qt.Key_Escape, text: "\u001b", accepted: false },
            { tag: "escape while a page is on its way gives it up", state: { set: { loading: true } },
              key: Qt.Key_Escape, text: "\u001b", call: ["goBack", []], accepted: true },
            // Search
            { tag: "slash focuses the search field on screen", state: { players: 2, set: { canSearch: true } },
              key: Qt.Key_Slash, text: "/", change: ["win", "searchFocusSerial", 1], accepted: true },
            { tag: "slash opens the search elsewhere", state: p, key: Qt.Key_Slash, text: "/",
              call: ["openSearch", []], accepted: true },
            { tag: "slash on the now-playing view opens the search",
              state: { players: 2, set: { canSearch: true, nowPlayingOpen: true } },
              key: Qt.Key_Slash, text: "/", call: ["openSearch", []], accepted: true },
            { tag: "slash on a settings page opens the search", state: { players: 2, set: { canSearch: true, settingsOpen: true } },
              key: Qt.Key_Slash, text: "/", call: ["openSearch", []], accepted: true },
            { tag: "ctrl+f focuses the search field", state: { players: 2, set: { canSearch: true } },
              key: Qt.Key_F, text: "\u0006", modifiers: ctrl, change: ["win", "searchFocusSerial", 1], accepted: true },
            { tag: "ctrl+shift+f opens the search", state: p, key: Qt.Key_F, text: "F",
              modifiers: ctrl | Qt.ShiftModifier, call: ["openSearch", []], accepted: true },
            { tag: "meta+f opens the search", state: p, key: Qt.Key_F, text: "f", modifiers: meta,
              call: ["openSearch", []], accepted: true },
            { tag: "ctrl+slash is passed on", state: p, key: Qt.Key_Slash, text: "/", modifiers: ctrl, accepted: false },
            // Letter jumps
            { tag: "a letter jumps as typed", state: { players: 2, rows: letters }, key: Qt.Key_A, text: "a",
              call: ["jumpToLetter", ["a"]], accepted: true },
            { tag: "a capital letter jumps as typed", state: { players: 2, rows: letters }, key: Qt.Key_A, text: "A",
              modifiers: Qt.ShiftModifier, call: ["jumpToLetter", ["A"]], accepted: true },
            { tag: "a letter of another script jumps", state: { players: 2, rows: letters }, key: 0x0436, text: "ж",
              call: ["jumpToLetter", ["ж"]], accepted: true },
            { tag: "hash jumps", state: { players: 2, rows: letters }, key: Qt.Key_NumberSign, text: "#",
              modifiers: Qt.ShiftModifier, call: ["jumpToLetter", ["#"]], accepted: true },
            { tag: "star jumps", state: { players: 2, rows: letters }, key: Qt.Key_Asterisk, text: "*",
              call: ["jumpToLetter", ["*"]], accepted: true },
            { tag: "a digit is passed on", state: { players: 2, rows: letters }, key: Qt.Key_7, text: "7", accepted: false },
            { tag: "a letter without jump letters is passed on", state: p, key: Qt.Key_A, text: "a", accepted: false },
            { tag: "a letter under the now-playing view is passed on",
              state: { players: 2, rows: letters, set: { nowPlayingOpen: true } }, key: Qt.Key_A, text: "a", accepted: false },
            { tag: "a letter under the customise panel is passed on",
              state: { players: 2, rows: letters, set: { customiseOpen: true } }, key: Qt.Key_A, text: "a", accepted: false },
            // Home, End, Page Up, Page Down
            { tag: "home on a pageable list", state: { set: { listPageable: true } }, key: Qt.Key_Home,
              call: ["jumpToListEnd", [false]], accepted: true },
            { tag: "end on a pageable list", state: { set: { listPageable: true } }, key: Qt.Key_End,
              call: ["jumpToListEnd", [true]], accepted: true },
            { tag: "home on a short list", state: {}, key: Qt.Key_Home, change: ["win", "homeKeySerial", 1], accepted: true },
            { tag: "end on a short list", state: {}, key: Qt.Key_End, change: ["win", "endKeySerial", 1], accepted: true },
            { tag: "home under the now-playing view is passed on", state: { set: { nowPlayingOpen: true, listPageable: true } },
              key: Qt.Key_Home, accepted: false },
            { tag: "end on a settings page is passed on", state: { set: { settingsOpen: true } }, key: Qt.Key_End, accepted: false },
            { tag: "ctrl+home is passed on", state: { set: { listPageable: true } }, key: Qt.Key_Home, modifiers: ctrl, accepted: false },
            { tag: "page down", state: {}, key: Qt.Key_PageDown, change: ["win", "pageKeySerial", 1], accepted: true },
            { tag: "page up points upward", state: {}, key: Qt.Key_PageUp, change: ["win", "pageKeyDown", false], accepted: true },
            { tag: "page down under the customise panel is passed on", state: { set: { customiseOpen: true } },
              key: Qt.Key_PageDown, accepted: false },
            // Modal layers: only Escape does anything, and nothing is passed on.
            { tag: "escape closes the menu without a callback", state: { players: 2, set: { menuOpen: true, canGoBack: true } },
              key: Qt.Key_Escape, text: "\u001b", change: ["App", "menuOpen", false], accepted: true },
            { tag: "escape declines the input switch", state: { set: { switchInputName: "Optical" } },
              key: Qt.Key_Escape, text: "\u001b", call: ["answerQuestion", [false]],
              change: ["App", "switchInputName", ""], accepted: true },
            { tag: "escape declines the firmware offer", state: { set: { offerPlayerName: "Den" } },
              key: Qt.Key_Escape, text: "\u001b", call: ["answerOffer", [false]],
              change: ["App", "offerPlayerName", ""], accepted: true },
            { tag: "escape dismisses the question", state: { set: { askingOpen: true } },
              key: Qt.Key_Escape, text: "\u001b", call: ["chooseMenuItem", [-1]], change: ["App", "askingOpen", true], accepted: true },
            { tag: "escape leaves the firmware update alone", state: { set: { firmwarePlayerName: "Den", canGoBack: true } },
              key: Qt.Key_Escape, text: "\u001b", change: ["App", "firmwarePlayerName", "Den"], accepted: true },
            { tag: "space behind a dialog is swallowed", state: { players: 2, set: { askingOpen: true } },
              key: Qt.Key_Space, text: " ", accepted: true },
            { tag: "a letter behind the menu is swallowed", state: { players: 2, rows: letters, set: { menuOpen: true } },
              key: Qt.Key_A, text: "a", change: ["App", "menuOpen", true], accepted: true },
            { tag: "left behind a dialog is swallowed", state: { set: { offerPlayerName: "Den", canGoBack: true } },
              key: Qt.Key_Left, change: ["App", "offerPlayerName", "Den"], accepted: true },
            // Keys of no meaning
            { tag: "shift alone is passed on", state: p, key: Qt.Key_Shift, modifiers: Qt.ShiftModifier, accepted: false },
            { tag: "return is passed on", state: p, key: Qt.Key_Return, text: "\r", accepted: false },
            { tag: "a function key is passed on", state: p, key: Qt.Key_F5, accepted: false },
        ];
    }

    function test_keyMap(data) {
        arrange(data.state);
        Recorder.clearCalls();
        const accepted = item("keys").handleKey(data.key, data.text || "", data.modifiers || Qt.NoModifier);
        compare(accepted, data.accepted, "accepted");
        const calls = frameCalls();
        if (data.call) {
            compare(calls.length, 1, "one callback");
            compare(calls[0].name, data.call[0]);
            compare(calls[0].arguments, data.call[1]);
        } else {
            compare(calls.length, 0, "no callback: " + JSON.stringify(calls));
        }
        if (data.change) {
            const holder = data.change[0] === "win" ? win : App;
            compare(holder[data.change[1]], data.change[2], data.change[1]);
        }
    }

    // The same map reached through real key events, for the keys that carry no text in Qt.
    function test_realKeysWithoutText() {
        arrange({ players: 2, set: { canGoBack: true } });
        Recorder.clearCalls();
        keyClick(Qt.Key_Left, Qt.ControlModifier);
        keyClick(Qt.Key_Right, Qt.ControlModifier);
        keyClick(Qt.Key_Left);
        keyClick(Qt.Key_Space);
        compare(frameCalls().map(c => c.name), ["previousTrack", "nextTrack", "goBack", "playPause"]);
        compare(frameCalls()[0].arguments, [chosen]);
        keyClick(Qt.Key_Home);
        keyClick(Qt.Key_End);
        compare(win.homeKeySerial, 1);
        compare(win.endKeySerial, 1);
    }

    function test_pageDownThenPageUp() {
        keyClick(Qt.Key_PageDown);
        compare(win.pageKeyDown, true);
        compare(win.pageKeySerial, 1);
        keyClick(Qt.Key_PageUp);
        compare(win.pageKeyDown, false);
        compare(win.pageKeySerial, 2);
    }

    // A held key repeats its action with every repeated event.
    function test_heldSpaceRepeats() {
        arrange({ players: 2 });
        Recorder.clearCalls();
        keyPress(Qt.Key_Space);
        keyPress(Qt.Key_Space);
        keyRelease(Qt.Key_Space);
        compare(frameCalls().length, 2);
    }

    // Each Escape closes the uppermost layer; the next one reaches the layer below.
    function test_escapeCascade() {
        arrange({ set: { askingOpen: true, menuOpen: true, offerPlayerName: "Den" } });
        // The window's own order, with the keyboard on its key scope (as when one of several
        // dialogs went); Escape inside a dialog closes that dialog (tst_window_dialogs).
        item("keys").forceActiveFocus(Qt.OtherFocusReason);
        Recorder.clearCalls();
        keyClick(Qt.Key_Escape);
        compare(App.menuOpen, false);
        compare(frameCalls().length, 0);
        keyClick(Qt.Key_Escape);
        compare(App.offerPlayerName, "");
        compare(frameCalls()[0].name, "answerOffer");
        keyClick(Qt.Key_Escape);
        compare(frameCalls()[1].name, "chooseMenuItem");
        compare(frameCalls()[1].arguments, [-1]);
    }

    function test_serialsStopAtTheLargestInt() {
        const keys = item("keys");
        compare(keys.bumped(2147483646), 2147483647);
        compare(keys.bumped(2147483647), 2147483647);
    }

    // The scrubber glides only while the window is active: deactivating the window while the key
    // scope has the focus clears the mark, activating it again sets it back.
    function test_windowActivity() {
        compare(win.keysFocusMark, true);
        const other = createTemporaryQmlObject("import QtQuick; Window { width: 100; height: 80; visible: true }", test);
        other.requestActivate();
        tryVerify(() => !win.active, 5000);
        tryCompare(win, "keysFocusMark", false, 2000);
        compare(item("scrubber").smoothing, 0);
        win.requestActivate();
        tryVerify(() => win.active, 5000);
        tryCompare(win, "keysFocusMark", true, 2000);
        compare(item("scrubber").smoothing, 1000);
    }
}
