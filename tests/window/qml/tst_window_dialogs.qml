import QtQuick
import QtTest
import Corvale
import CorvaleTest

// The window's menu and dialogs against the real window: the key trap's stepping, keys held back
// from the window, how each confirmation answers (once, with what shows it already cleared), the
// question dialog, the track menu's place and rows, and the stream details chip.
WindowTestCase {
    id: test
    name: "WindowDialogs"
    when: windowShown

    property var win: null
    // What the shown-state property held when each callback arrived, in arrival order.
    property var seenAtCall: []
    property string watched: ""

    Component {
        id: windowComponent
        AppWindow {}
    }

    Connections {
        target: Recorder
        function onCallsChanged() {
            if (test.watched !== "" && Recorder.calls.length > 0)
                test.seenAtCall.push(App[test.watched]);
        }
    }

    function item(name) {
        return findChild(win.contentItem, name);
    }
    function within(parentItem, name) {
        return findChild(parentItem, name);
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
        watched = "";
        seenAtCall = [];
        Recorder.reset();
        win.menuX = 0;
        win.menuY = 0;
        tryVerify(() => item("TrackMenuTree") === null, 3000, "the menu has faded out");
        win.refocusMainScope();
        compare(win.activeFocusItem, item("keys"));
    }

    function cleanup() {
        compare(Recorder.takeWarnings(), []);
    }

    function calls() {
        return Recorder.calls.map(c => c.name + "(" + c.arguments.join(",") + ")");
    }

    function threeAnswers() {
        Recorder.fill("askingChoices", [
            { label: "Keep", itemIndex: 0, hasAction: false },
            { label: "Replace", itemIndex: 1, hasAction: true },
            { label: "Add", itemIndex: 2, hasAction: true },
        ]);
    }

    // ---- The trap ----

    function test_trapSteps_data() {
        return [
            { tag: "3 from 0, tab", count: 3, from: 0, key: Qt.Key_Tab, expect: 1 },
            { tag: "3 from 0, shift+tab", count: 3, from: 0, key: Qt.Key_Tab, mods: Qt.ShiftModifier, expect: 2 },
            { tag: "3 from 0, backtab", count: 3, from: 0, key: Qt.Key_Backtab, expect: 2 },
            { tag: "3 from 2, tab wraps", count: 3, from: 2, key: Qt.Key_Tab, expect: 0 },
            { tag: "3 from 7, tab", count: 3, from: 7, key: Qt.Key_Tab, expect: 2 },
            { tag: "3 from 7, shift+tab", count: 3, from: 7, key: Qt.Key_Tab, mods: Qt.ShiftModifier, expect: 0 },
            { tag: "3 from -1, tab", count: 3, from: -1, key: Qt.Key_Tab, expect: 0 },
            { tag: "3 from -1, shift+tab", count: 3, from: -1, key: Qt.Key_Tab, mods: Qt.ShiftModifier, expect: 1 },
            { tag: "0, tab", count: 0, from: 0, key: Qt.Key_Tab, expect: 0 },
            { tag: "0, shift+tab", count: 0, from: 0, key: Qt.Key_Tab, mods: Qt.ShiftModifier, expect: 0 },
            { tag: "0, backtab", count: 0, from: 0, key: Qt.Key_Backtab, expect: 0 },
        ];
    }

    function test_trapSteps(data) {
        if (data.count === 3)
            threeAnswers();
        App.askingTitle = "Replace the queue?";
        App.askingOpen = true;
        tryVerify(() => item("AskingTree") !== null);
        const dialog = item("AskingTree");
        compare(dialog.focusCount, data.count);
        dialog.focusIndex = data.from;
        const focusBefore = win.activeFocusItem;
        keyClick(data.key, data.mods || Qt.NoModifier);
        compare(dialog.focusIndex, data.expect);
        compare(calls(), [], "the step is the only effect");
        if (data.count > 0)
            verify(within(dialog, "answer" + data.expect).focused, "the answer at the new position has the focus");
        else
            compare(win.activeFocusItem, focusBefore, "nothing to step through: the focus stays");
        verify(item("AskingTree") !== null);
    }

    // ---- Keys held back from the window ----

    function openDialog(kind) {
        if (kind === "menu") {
            Recorder.fill("menuRows", [{ label: "Play next", itemIndex: 3 }]);
            App.menuSubtitle = "Song";
            App.menuOpen = true;
            tryVerify(() => item("TrackMenuTree") !== null);
            return item("TrackMenuTree");
        }
        if (kind === "asking") {
            threeAnswers();
            App.askingTitle = "Replace the queue?";
            App.askingOpen = true;
            tryVerify(() => item("AskingTree") !== null);
            return item("AskingTree");
        }
        const table = { offer: ["offerPlayerName", "FirmwareOfferTree"],
                        update: ["firmwarePlayerName", "FirmwareUpdateTree"],
                        input: ["switchInputName", "InputSwitchTree"] };
        App[table[kind][0]] = kind === "input" ? "Optical" : "Den";
        tryVerify(() => item(table[kind][1]) !== null);
        return item(table[kind][1]);
    }

    function test_keysStayInTheDialog_data() {
        const rows = [];
        const keys = [
            { name: "space", key: Qt.Key_Space, reaches: true, trapOnly: true },
            { name: "slash", key: Qt.Key_Slash, reaches: true },
            { name: "letter", key: Qt.Key_M },
            { name: "left", key: Qt.Key_Left },
            { name: "down", key: Qt.Key_Down },
            { name: "ctrl+right", key: Qt.Key_Right, mods: Qt.ControlModifier, reaches: true },
            { name: "end", key: Qt.Key_End },
        ];
        for (const kind of ["none", "menu", "asking", "offer", "update", "input"])
            // Space on a focused answer is that answer's own key; it reaches the trap in the menu.
            for (const k of keys.filter(k => (kind !== "none" || k.reaches) && (!k.trapOnly || kind === "none" || kind === "menu")))
                rows.push({ tag: kind + ": " + k.name, kind: kind, key: k.key, mods: k.mods || Qt.NoModifier });
        return rows;
    }

    function test_keysStayInTheDialog(data) {
        Recorder.setPlayers(2, true, false);
        App.selectedPlayer = 0;
        App.canGoBack = true;
        App.canSearch = true;
        const serials = () => [win.searchFocusSerial, win.pageKeySerial, win.listTopSerial, win.homeKeySerial].join();
        // A row before may have left the keyboard in the search field ("/" opens it).
        win.refocusMainScope();
        let dialog = null;
        if (data.kind !== "none") {
            dialog = openDialog(data.kind);
            verify(win.activeFocusItem !== item("keys"), "the dialog holds the focus");
        }
        Recorder.clearCalls();
        const before = serials();
        keyClick(data.key, data.mods);
        if (data.kind === "none") {
            // The same keys do reach the window without a dialog.
            verify(calls().length > 0 || serials() !== before, "the key did something in the window");
            return;
        }
        compare(calls(), [], "no window shortcut ran");
        compare(serials(), before);
        verify(dialog.visible);
    }

    // ---- Two-button confirmations ----

    function test_confirmations_data() {
        const dialogs = [
            { kind: "offer", prop: "offerPlayerName", name: "FirmwareOfferTree", card: "offer", call: "answerOffer", closes: true },
            { kind: "update", prop: "firmwarePlayerName", name: "FirmwareUpdateTree", card: "firmware", call: "answerUpdate", closes: false },
            { kind: "input", prop: "switchInputName", name: "InputSwitchTree", card: "inputAsked", call: "answerQuestion", closes: true },
        ];
        const rows = [];
        for (const d of dialogs) {
            rows.push(Object.assign({ tag: d.kind + ": return at open declines", act: "return", answer: false }, d));
            rows.push(Object.assign({ tag: d.kind + ": space at open declines", act: "space", answer: false }, d));
            rows.push(Object.assign({ tag: d.kind + ": tab then return accepts", act: "tabReturn", answer: true }, d));
            rows.push(Object.assign({ tag: d.kind + ": shift+tab then return accepts", act: "backReturn", answer: true }, d));
            rows.push(Object.assign({ tag: d.kind + ": escape", act: "escape", answer: d.closes ? false : null }, d));
            rows.push(Object.assign({ tag: d.kind + ": outside click", act: "outside", answer: d.closes ? false : null }, d));
            rows.push(Object.assign({ tag: d.kind + ": card click", act: "card", answer: null }, d));
            rows.push(Object.assign({ tag: d.kind + ": accept click", act: "accept", answer: true }, d));
            rows.push(Object.assign({ tag: d.kind + ": double click on decline", act: "declineTwice", answer: false }, d));
        }
        return rows;
    }

    function test_confirmations(data) {
        const dialog = openDialog(data.kind);
        watched = data.prop;
        const accept = within(dialog, "accept");
        const decline = within(dialog, "decline");
        verify(decline.focused, "the plain answer holds the focus at open");
        const card = within(dialog, data.card);
        switch (data.act) {
        case "return": keyClick(Qt.Key_Return); break;
        case "space": keyClick(Qt.Key_Space); break;
        case "tabReturn": keyClick(Qt.Key_Tab); verify(accept.focused); keyClick(Qt.Key_Return); break;
        case "backReturn": keyClick(Qt.Key_Tab, Qt.ShiftModifier); verify(accept.focused); keyClick(Qt.Key_Return); break;
        case "escape": keyClick(Qt.Key_Escape); break;
        case "outside": mouseClick(win.contentItem, 6, win.height / 2); break;
        case "card": mouseClick(card, 6, 6); break;
        case "accept": mouseClick(accept); break;
        case "declineTwice": mouseDoubleClickSequence(decline); break;
        }
        wait(30);
        if (data.answer === null) {
            compare(calls(), []);
            verify(item(data.name) !== null, "the dialog stays");
            verify(decline.focused, "the focus stays");
            return;
        }
        compare(calls(), [data.call + "(" + data.answer + ")"]);
        compare(seenAtCall, [""], "the dialog was cleared before it answered");
        tryVerify(() => item(data.name) === null);
        tryCompare(win, "activeFocusItem", item("keys"));
    }

    function test_confirmationTexts_data() {
        return [
            { tag: "offer", kind: "offer", card: "offer", title: "Update available for Den", body: "The player has newer firmware waiting.",
              labels: ["Show me", "Not now"], width: 400, closeArea: "FirmwareOfferCloseTree", closeLabel: "Not now" },
            { tag: "update", kind: "update", card: "firmware", title: "Update Den?",
              body: "This installs new firmware and restarts the player. It takes a few minutes and cannot be stopped once it starts. Do not power the player off while it runs.",
              labels: ["Update", "Not now"], width: 420, closeArea: "FirmwareUpdateCloseTree", closeLabel: "" },
            { tag: "input", kind: "input", card: "inputAsked", title: "Switch to Optical?", body: "This stops what is playing now.",
              labels: ["Switch", "Cancel"], width: 380, closeArea: "InputSwitchCloseTree", closeLabel: "Cancel" },
        ];
    }

    function test_confirmationTexts(data) {
        const dialog = openDialog(data.kind);
        compare(within(dialog, "title").text, data.title);
        compare(within(dialog, "body").text, data.body);
        compare([within(dialog, "accept").text, within(dialog, "decline").text], data.labels);
        const card = within(dialog, data.card);
        compare(card.width, data.width);
        compare(card.x, (win.width - data.width) / 2);
        compare(card.y, (win.height - card.height) / 2);
        const seen = Recorder.accessible(item(data.closeArea));
        compare(seen.name, data.closeLabel);
        // An inert area offers no button; the accessible close is the same as a click outside.
        compare(seen.role === Accessible.Button, data.closeLabel !== "");
        Recorder.accessiblePress(item(data.closeArea));
        compare(calls().length, data.closeLabel === "" ? 0 : 1);
    }

    // A name is plain text, and a long one wraps and keeps the card centred.
    function test_nameIsPlainTextAndWraps() {
        App.offerPlayerName = "<b>Den</b> " + "very long name ".repeat(8);
        tryVerify(() => item("FirmwareOfferTree") !== null);
        const title = within(item("FirmwareOfferTree"), "title");
        compare(title.textFormat, Text.PlainText);
        verify(title.lineCount > 1, "wrapped to " + title.lineCount + " lines");
        const card = title.parent.parent;
        compare(card.y, (win.height - card.height) / 2);
    }

    // ---- The question dialog ----

    function test_asking_data() {
        return [
            { tag: "return on the initial answer", choice: 1, act: "return", expect: ["chooseMenuItem(1)"] },
            { tag: "tab then return", choice: 1, act: "tabReturn", expect: ["chooseMenuItem(2)"] },
            { tag: "shift+tab from the first wraps to the last", choice: 0, act: "backReturn", expect: ["chooseMenuItem(2)"] },
            { tag: "escape", choice: 0, act: "escape", expect: ["chooseMenuItem(-1)"] },
            { tag: "outside click", choice: 0, act: "outside", expect: ["chooseMenuItem(-1)"] },
            { tag: "card click", choice: 0, act: "card", expect: [] },
            { tag: "click an answer", choice: 0, act: "click2", expect: ["chooseMenuItem(2)"] },
            { tag: "no answers: escape", choice: 0, act: "escape", none: true, expect: ["chooseMenuItem(-1)"] },
            { tag: "no answers: outside click", choice: 0, act: "outside", none: true, expect: ["chooseMenuItem(-1)"] },
        ];
    }

    function test_asking(data) {
        if (!data.none)
            threeAnswers();
        App.askingChoice = data.choice;
        App.askingTitle = "Replace the queue?";
        App.askingText = "It holds 12 tracks.";
        App.askingOpen = true;
        tryVerify(() => item("AskingTree") !== null);
        const dialog = item("AskingTree");
        if (data.none)
            compare(win.activeFocusItem, within(dialog, "trap"));
        else
            verify(within(dialog, "answer" + data.choice).focused);
        switch (data.act) {
        case "return": keyClick(Qt.Key_Return); break;
        case "tabReturn": keyClick(Qt.Key_Tab); keyClick(Qt.Key_Return); break;
        case "backReturn": keyClick(Qt.Key_Tab, Qt.ShiftModifier); keyClick(Qt.Key_Return); break;
        case "escape": keyClick(Qt.Key_Escape); break;
        case "outside": mouseClick(win.contentItem, 6, 6); break;
        case "card": mouseClick(within(dialog, "asked"), 6, 6); break;
        case "click2": mouseClick(within(dialog, "answer2")); break;
        }
        compare(calls(), data.expect);
        verify(item("AskingTree") !== null, "the dialog stays until the application takes the question away");
        App.askingOpen = false;
        tryVerify(() => item("AskingTree") === null);
        tryCompare(win, "activeFocusItem", item("keys"));
    }

    // The focus follows the application's choice until the first Tab, then keeps its own.
    function test_askingFocusFollowsTheChoiceUntilTab() {
        threeAnswers();
        App.askingChoice = 0;
        App.askingOpen = true;
        tryVerify(() => item("AskingTree") !== null);
        const dialog = item("AskingTree");
        App.askingChoice = 2;
        verify(within(dialog, "answer2").focused);
        keyClick(Qt.Key_Tab);
        verify(within(dialog, "answer0").focused);
        App.askingChoice = 1;
        verify(within(dialog, "answer0").focused, "a Tab made the position the dialog's own");
        compare(within(dialog, "answer1").primary, true);
        compare(within(dialog, "answer0").primary, false);
    }

    // ---- The track menu ----

    function openMenu(rows, x, y) {
        win.menuX = x;
        win.menuY = y;
        Recorder.fill("menuRows", rows);
        App.menuSubtitle = "Song";
        App.menuOpen = true;
        tryVerify(() => item("TrackMenuTree") !== null);
        tryCompare(item("menu-fade"), "opacity", 1, 1000);
        return within(item("TrackMenuTree"), "card");
    }

    function test_menuPlace_data() {
        // The window is 1440 × 860 (checked below).
        return [
            { tag: "below and left of the point", x: 700, y: 200, expectX: 380, expectY: 234 },
            { tag: "never asked (0, 0)", x: 0, y: 0, expectX: 18, expectY: 34 },
            { tag: "near the left edge", x: 300, y: 100, expectX: 18, expectY: 134 },
            { tag: "at the right edge", x: 1440, y: 100, expectX: 1102, expectY: 134 },
            { tag: "past the right edge", x: 2000, y: 100, expectX: 1102, expectY: 134 },
            { tag: "near the bottom", x: 700, y: 840, expectX: 380, bottom: true },
            { tag: "above the top", x: 700, y: -200, expectX: 380, expectY: 18 },
        ];
    }

    function test_menuPlace(data) {
        compare([win.width, win.height], [1440, 860]);
        const card = openMenu([{ label: "Play next", itemIndex: 3 }, { label: "Add", itemIndex: 4 }], data.x, data.y);
        compare(card.x, data.expectX);
        const expectY = data.bottom ? 860 - card.height - 96 : data.expectY;
        compare(card.y, expectY, "placed at once, not slid in");
        App.menuOpen = false;
        wait(60);
        verify(card.y > expectY && card.y <= expectY + 10, "slides down while it fades out: " + card.y);
    }

    // A card taller than the window keeps its top at 18 and runs past the bottom.
    function test_menuTallerThanTheWindow() {
        const rows = [];
        for (let i = 0; i < 24; ++i)
            rows.push({ label: "Entry " + i, itemIndex: i });
        const card = openMenu(rows, 700, 600);
        verify(card.height > 860);
        compare(card.y, 18);
    }

    function menuRow(n) {
        const column = within(item("TrackMenuTree"), "rows");
        return Array.prototype.filter.call(column.children, c => c.objectName === "TrackMenuRowTree")[n];
    }

    function test_menuRowChooses() {
        openMenu([{ label: "Play next", itemIndex: 3 }, { label: "Add to the queue", itemIndex: 17 }], 700, 200);
        compare(win.activeFocusItem, within(item("TrackMenuTree"), "trap"));
        const row = menuRow(1);
        compare(row.width, 304);
        compare(row.height, 44);
        const seen = Recorder.accessible(row);
        compare(seen.role, Accessible.ListItem);
        compare(seen.name, "Add to the queue");
        mouseClick(row);
        compare(App.menuOpen, false);
        compare(calls(), ["chooseQueueMenuItem(17)"]);
        tryVerify(() => item("TrackMenuTree") === null);
        tryCompare(win, "activeFocusItem", item("keys"));
    }

    // Two clicks during the fade-out send one choice.
    function test_menuDoubleClickChoosesOnce() {
        openMenu([{ label: "Play next", itemIndex: 3 }], 700, 200);
        const row = menuRow(0);
        mouseClick(row);
        wait(40);
        verify(item("TrackMenuTree") !== null, "still fading out");
        mouseClick(row);
        mouseClick(win.contentItem, 6, 800);
        compare(calls(), ["chooseQueueMenuItem(3)"]);
        compare(App.menuOpen, false);
    }

    function test_menuClosesWithoutChoice_data() {
        return [
            { tag: "escape", act: "escape" },
            { tag: "click outside", act: "outside" },
            { tag: "click on the header", act: "header" },
            { tag: "accessible close", act: "a11y" },
        ];
    }

    function test_menuClosesWithoutChoice(data) {
        const card = openMenu([{ label: "Play next", itemIndex: 3 }], 700, 200);
        switch (data.act) {
        case "escape": keyClick(Qt.Key_Escape); break;
        case "outside": mouseClick(win.contentItem, 6, 800); break;
        case "header": mouseClick(within(card, "header"), 30, 6); break;
        case "a11y":
            compare(Recorder.accessible(item("TrackMenuCloseTree")).name, "Close this menu");
            Recorder.accessiblePress(item("TrackMenuCloseTree"));
            break;
        }
        compare(App.menuOpen, false);
        compare(calls(), []);
    }

    // Opened again during the fade-out, the same menu comes back with the new contents.
    function test_menuReopensDuringTheFade() {
        openMenu([{ label: "Play next", itemIndex: 3 }], 700, 200);
        const menu = item("TrackMenuTree");
        App.menuOpen = false;
        wait(40);
        Recorder.fill("menuRows", [{ label: "Remove", itemIndex: 9 }, { label: "Move", itemIndex: 8 }]);
        App.menuOpen = true;
        verify(item("TrackMenuTree") === menu, "the same menu");
        tryCompare(item("menu-fade"), "opacity", 1, 1000);
        compare(menuRow(1).label, "Move");
        compare(win.activeFocusItem, within(menu, "trap"));
        mouseClick(menuRow(0));
        compare(calls(), ["chooseQueueMenuItem(9)"]);
    }

    function test_menuHeader_data() {
        return [
            { tag: "one line", title: "", lines: 1 },
            { tag: "two lines", title: "Album", lines: 2 },
        ];
    }

    function test_menuHeader(data) {
        App.menuTitle = data.title;
        const card = openMenu([{ label: "Play next", itemIndex: 3 }], 700, 200);
        compare(within(card, "TrackMenuTextTree").visible, data.lines === 2);
        compare(within(card, "TrackMenuArtworkTree").visible, false);
        const subtitle = within(card, "subtitle");
        compare(subtitle.textFormat, Text.PlainText);
        const header = within(card, "header");
        compare(card.height, header.height + 44 + 16);
    }

    // A long label ends in an ellipsis inside the 266 px text cell; only the row under the pointer
    // is highlighted, and leaving it clears the highlight.
    function test_menuRowLooks() {
        openMenu([{ label: "Go to the album with a title far too long for one row of the menu", itemIndex: 1 },
                  { label: "", itemIndex: 2 }], 700, 200);
        const first = menuRow(0);
        const text = within(first, "label");
        compare(text.x, 34);
        compare(text.width, 266);
        verify(text.truncated, "elided");
        compare(first.height, 44);
        mouseMove(first, 100, 20);
        tryCompare(first, "color", Theme.wash);
        compare(menuRow(1).color, Qt.rgba(0, 0, 0, 0));
        mouseMove(menuRow(1), 100, 20);
        tryCompare(first, "color", Qt.rgba(0, 0, 0, 0));
        mouseClick(menuRow(1));
        compare(calls(), ["chooseQueueMenuItem(2)"], "an empty label still sends its number");
    }

    // A resized window keeps a centred card centred.
    function test_resizeKeepsTheCardCentred() {
        App.switchInputName = "Optical";
        tryVerify(() => item("InputSwitchTree") !== null);
        const card = within(item("InputSwitchTree"), "inputAsked");
        const width = win.width;
        win.width = width + 200;
        tryCompare(item("InputSwitchTree"), "width", width + 200, 2000, "the backdrop follows");
        compare(card.x, (width + 200 - 380) / 2);
        win.width = width;
        tryCompare(card, "x", (width - 380) / 2, 2000);
    }

    // ---- The stream details chip ----

    function test_streamDetailsChip() {
        App.qualityLabel = "24/96 FLAC";
        tryVerify(() => item("StreamDetailsTree") !== null);
        const chip = item("StreamDetailsTree");
        const text = within(chip, "format");
        compare(chip.width, text.implicitWidth + 11);
        compare(within(chip, "chip").height, 16);
        compare(text.textFormat, Text.PlainText);
        mouseClick(within(chip, "touch"));
        mouseClick(within(chip, "touch"));
        verify(Recorder.accessiblePress(within(chip, "touch")));
        compare(calls(), ["nowPlayingMenu()", "nowPlayingMenu()", "nowPlayingMenu()"]);
        const wider = chip.width;
        App.qualityLabel = "24/192 FLAC with a long grade";
        verify(chip.width > wider);
        App.qualityLabel = "";
        tryVerify(() => item("StreamDetailsTree") === null);
    }
}
