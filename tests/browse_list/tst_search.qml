import QtQuick
import QtTest
import Corvale
import CorvaleTest
import "../window/qml"

// The search row and the recent searches in the real window: what each edit, Return, the clear
// button and a recent search send, and where the keyboard focus goes around dialogs, Escape, the
// search key and leaving the page.
WindowTestCase {
    id: test
    name: "Search"

    property var win: null

    Component {
        id: windowComponent
        AppWindow {}
    }

    SignalSpy {
        id: frames
        target: test.win
        signalName: "frameSwapped"
    }

    function item(name) {
        return findChild(win.contentItem, name);
    }

    function input() {
        const row = item("SearchFieldTree");
        return row ? row.field.input : null;
    }

    function searches() {
        return Recorder.callsOf("search").map(args => args[0]);
    }

    // The search page shown, with the field made and the main column laid out.
    function showSearch() {
        Recorder.setPlayers(1, true, false);
        App.canSearch = true;
        tryVerify(() => input() !== null);
        settle();
    }

    function settle() {
        waitForItemPolished(item("pageColumn"));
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
        Theme.dark = true;
        win.searchText = "";
        win.searchFocusTaken = false;
        tryVerify(() => item("SearchFieldTree") === null);
        win.refocusMainScope();
        Recorder.clearCalls();
    }

    function cleanup() {
        Theme.dark = true;
        compare(Recorder.takeWarnings(), []);
    }

    // ---- What the field sends ---------------------------------------------------------------

    function test_everyEditSearches() {
        showSearch();
        compare(win.activeFocusItem, input());
        keyClick(Qt.Key_A);
        keyClick(Qt.Key_B);
        keyClick(Qt.Key_Backspace);
        keyClick(Qt.Key_Backspace);
        compare(searches(), ["a", "ab", "a", ""]);
        compare(win.searchText, "");
        // Backspace went to the field, not to the window's Back.
        compare(Recorder.callsOf("goBack").length, 0);
    }

    function test_returnRemembersOnce_data() {
        return [
            { tag: "a text", typed: "jazz", remembered: "jazz" },
            { tag: "an empty field", typed: "", remembered: "" },
            { tag: "spaces are kept", typed: " a ", remembered: " a " },
        ];
    }

    function test_returnRemembersOnce(data) {
        showSearch();
        for (const character of data.typed)
            keyClick(character);
        Recorder.clearCalls();
        keyClick(Qt.Key_Return);
        compare(Recorder.callsOf("rememberSearch"), [[data.remembered]]);
        compare(searches(), []);
    }

    function test_clearButton() {
        showSearch();
        keyClick(Qt.Key_A);
        keyClick(Qt.Key_B);
        const field = item("searchField");
        const clear = findChild(field, "clear");
        verify(clear.visible);
        verify(!findChild(field, "prompt").visible);
        Recorder.clearCalls();
        mouseClick(clear);
        compare(searches(), [""]);
        compare(win.searchText, "");
        compare(input().text, "");
        verify(!clear.visible);
        verify(findChild(field, "prompt").visible);
        compare(win.activeFocusItem, input());
        compare(Recorder.accessible(clear).name, "Clear the search box");
    }

    // A value set by assistive technology counts as an edit.
    function test_accessibleValueSearches() {
        showSearch();
        verify(Recorder.accessibleSetValue(input(), "blue"));
        compare(searches(), ["blue"]);
        compare(win.searchText, "blue");
    }

    // A text that reaches the field from the window (a recent search) is shown, not searched again
    // by the field.
    function test_recentSearchPress() {
        showSearch();
        Recorder.fill("recentSearches", ["  spaced  ", "jazz", "jazz"]);
        tryVerify(() => item("RecentSearchesTree") !== null);
        settle();
        mouseClick(item("recentSearch0"));
        compare(searches(), ["  spaced  "]);
        compare(win.searchText, "  spaced  ");
        compare(input().text, "  spaced  ");
        mouseClick(item("recentSearch2"));
        compare(searches(), ["  spaced  ", "jazz"]);
        compare(Recorder.callsOf("rememberSearch").length, 0);
        // The assistive default action is the same press.
        Recorder.clearCalls();
        verify(Recorder.accessiblePress(item("recentSearch1")));
        compare(searches(), ["jazz"]);
    }

    function test_clearRecentSearches() {
        showSearch();
        Recorder.fill("recentSearches", ["one"]);
        tryVerify(() => item("RecentSearchesTree") !== null);
        settle();
        mouseClick(item("forget"));
        compare(Recorder.callsOf("clearRecentSearches"), [[]]);
        compare(frameCalls().length, 1);
        verify(Recorder.accessiblePress(item("forget")));
        compare(Recorder.callsOf("clearRecentSearches").length, 2);
        compare(Recorder.accessible(item("forget")).name, "Clear recent searches");
    }

    // The core offers no recent searches over a search's results; a search screen's own rows
    // (a hint) leave them in place.
    function test_recentSearchesShowOnlyBeforeResults_data() {
        return [
            { tag: "no results yet", recent: 2, rows: 0, shown: true },
            { tag: "results: none offered", recent: 0, rows: 3, shown: false },
            { tag: "a hint row of the search screen", recent: 2, rows: 1, shown: true },
            { tag: "nothing searched before", recent: 0, rows: 0, shown: false },
            { tag: "no search on the screen", recent: 2, rows: 0, search: false, shown: false },
            { tag: "under the now-playing view", recent: 2, rows: 0, set: { nowPlayingOpen: true }, shown: false },
        ];
    }

    function test_recentSearchesShowOnlyBeforeResults(data) {
        Recorder.setPlayers(1, true, false);
        for (const name in (data.set || {}))
            App[name] = data.set[name];
        App.canSearch = data.search !== false;
        Recorder.setRows("recentSearches", data.recent);
        Recorder.setRows("browseRows", data.rows);
        settle();
        compare(item("RecentSearchesTree") !== null, data.shown);
        if (data.shown) {
            const block = item("RecentSearchesTree");
            // Heading, then one 38 px row per search, 12 px in from both sides.
            compare(block.height, item("heading").height + 38 * data.recent);
            compare(item("recentSearch0").height, 38);
            compare(item("recentSearch0").mapToItem(block, 0, 0).x, 12);
            compare(item("recentSearch0").width, block.width - 24);
            const pill = item("clearPill");
            compare(pill.mapToItem(block, pill.width, 0).x, block.width - 12);
            compare(pill.height, 22);
        }
    }

    // ---- Focus ----------------------------------------------------------------------------------

    // Made while a menu is open, the field waits; when it closes it takes the keyboard with its
    // text selected.
    function test_madeUnderAMenu() {
        win.searchText = "kept";
        // The search key was used before: the serial's value alone asks for nothing.
        win.searchFocusSerial = 3;
        App.menuOpen = true;
        showSearch();
        verify(win.activeFocusItem !== input(), "no focus while the menu is open");
        compare(win.searchFocusTaken, false);
        App.menuOpen = false;
        compare(win.activeFocusItem, input());
        compare(input().selectedText, "kept");
        compare(input().cursorPosition, 4);
        compare(win.searchFocusTaken, true);
    }

    // The focus held before a menu comes back after it, without selecting the text again.
    function test_focusComesBackAfterAMenu() {
        showSearch();
        keyClick(Qt.Key_A);
        keyClick(Qt.Key_B);
        input().deselect();
        App.menuOpen = true;
        item("keys").forceActiveFocus(); // the menu takes the keyboard
        wait(20);
        compare(win.searchFocusTaken, true, "still marked while the menu is open");
        App.menuOpen = false;
        compare(win.activeFocusItem, input());
        compare(input().selectedText, "");
    }

    // After Escape the keyboard belongs to the window: a menu that comes and goes leaves it there.
    function test_escapeHandsTheKeyboardBack() {
        showSearch();
        keyClick(Qt.Key_A);
        keyClick(Qt.Key_Escape);
        compare(win.activeFocusItem, item("keys"));
        compare(win.searchFocusTaken, false);
        compare(Recorder.callsOf("goBack").length, 0);
        App.menuOpen = true;
        App.menuOpen = false;
        compare(win.activeFocusItem, item("keys"));
        // The search key brings the keyboard back with the whole text selected; in the field the
        // same key is a character like any other.
        keyClick(Qt.Key_Slash, Qt.NoModifier);
        compare(win.activeFocusItem, input());
        compare(input().selectedText, "a");
        Recorder.clearCalls();
        keyClick(Qt.Key_Slash, Qt.NoModifier);
        compare(searches(), ["/"]);
    }

    function test_comingBackKeepsTheText() {
        showSearch();
        keyClick(Qt.Key_A);
        keyClick(Qt.Key_B);
        App.canSearch = false;
        tryVerify(() => input() === null);
        compare(win.searchText, "ab");
        App.canSearch = true;
        tryVerify(() => input() !== null);
        compare(input().text, "ab");
        compare(input().selectedText, "ab");
        compare(win.activeFocusItem, input());
    }

    // A field that holds the keyboard costs the window no frame while nothing changes: its caret
    // shows without blinking.
    function test_focusedFieldDrawsNothingAtRest() {
        showSearch();
        compare(win.activeFocusItem, input());
        const caret = findChild(input(), "caret");
        verify(caret && caret.visible);
        wait(400); // the border's change of colour is over
        frames.clear();
        wait(1300);
        compare(frames.count, 0, "frames while nothing changed");
        keyClick(Qt.Key_A);
        tryVerify(() => frames.count > 0, 1000, "a typed letter is drawn");
    }

    // ---- Look ----------------------------------------------------------------------------------

    function test_prompt_data() {
        return [
            { tag: "the default", prompt: "Search", truncated: false },
            { tag: "a long prompt", prompt: "Search for artists, albums, songs, playlists, stations, podcasts and audiobooks on every service this player knows, at home or anywhere else", truncated: true },
            { tag: "none", prompt: "", truncated: false },
        ];
    }

    function test_prompt(data) {
        App.searchPrompt = data.prompt;
        showSearch();
        const prompt = findChild(item("searchField"), "prompt");
        compare(prompt.text, data.prompt);
        compare(prompt.truncated, data.truncated);
        compare(item("SearchFieldTree").height, 46);
        compare(item("searchField").height, 38);
        compare(item("searchField").x, 12);
        compare(item("searchField").width, item("SearchFieldTree").width - 24);
    }

    function test_borderFollowsTheFocus_data() {
        return [
            { tag: "dark", dark: true, idle: "#14ffffff", focused: "#38bdf8" },
            { tag: "light", dark: false, idle: "#e3e7ed", focused: "#0673ad" },
        ];
    }

    function test_borderFollowsTheFocus(data) {
        Theme.dark = data.dark;
        showSearch();
        const field = item("searchField");
        tryVerify(() => String(field.border.color) === data.focused, 1000, "focused: " + field.border.color);
        keyClick(Qt.Key_Escape);
        tryVerify(() => String(field.border.color) === data.idle, 1000, "idle: " + field.border.color);
    }
}
