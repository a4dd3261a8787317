import QtQuick
import QtTest
import Corvale
import CorvaleTest

// The window's menu and dialogs against the real window: the key trap's stepping, keys and wheel
// turns held back from the window (with the keyboard in the dialog or on the window's key scope),
// Escape closing the dialog it is pressed in, how each confirmation answers (once, with what
// shows it already cleared) and looks in both schemes, the question dialog's card and focus, the
// track menu's place, header and rows (one choice however fast the presses), and the stream
// details chip.
WindowTestCase {
    id: test
    name: "WindowDialogs"
    when: windowShown

    property var win: null
    // What the shown-state property held when each callback arrived, in arrival order.
    property var seenAtCall: []
    property string watched: ""
    property bool startDark: false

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
        startDark = Theme.dark;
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
        Theme.dark = startDark;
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
        // "behind": the window's own key scope holds the keyboard while the dialog is up, as it
        // does once another dialog above it went; its key handling must hold the keys back too.
        for (const kind of ["none", "menu", "asking", "offer", "update", "input"]) {
            for (const behind of kind === "none" ? [false] : [false, true]) {
                // Space on a focused answer is that answer's own key; it reaches the trap in the menu.
                const fits = k => (kind !== "none" || k.reaches)
                    && (!k.trapOnly || behind || kind === "none" || kind === "menu");
                for (const k of keys.filter(fits))
                    rows.push({ tag: kind + (behind ? ", keys behind" : "") + ": " + k.name, kind: kind,
                                behind: behind, key: k.key, mods: k.mods || Qt.NoModifier });
            }
        }
        return rows;
    }

    function test_keysStayInTheDialog(data) {
        Recorder.setPlayers(2, true, false);
        Recorder.choosePlayerRow(0);
        App.canGoBack = true;
        App.canSearch = true;
        const serials = () => [win.searchFocusSerial, win.pageKeySerial, win.listTopSerial, win.homeKeySerial].join();
        // A row before may have left the keyboard in the search field ("/" opens it).
        win.refocusMainScope();
        let dialog = null;
        if (data.kind !== "none") {
            dialog = openDialog(data.kind);
            verify(win.activeFocusItem !== item("keys"), "the dialog holds the focus");
            if (data.behind) {
                item("keys").forceActiveFocus(Qt.OtherFocusReason);
                compare(win.activeFocusItem, item("keys"));
            }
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

    // A wheel turn over the backdrop ends there: the list behind the dialog stays where it was.
    function test_wheelStaysInTheDialog_data() {
        return ["none", "menu", "asking", "offer", "update", "input"].map(kind => ({ tag: kind, kind: kind }));
    }

    function test_wheelStaysInTheDialog(data) {
        const rows = [];
        for (let i = 0; i < 60; ++i)
            rows.push({ kind: 0, title: "Row " + i, number: i, activatable: true });
        Recorder.setPlayers(1, true, false);
        Recorder.fill("browseRows", rows);
        tryVerify(() => item("browse-list") !== null && item("browse-list").contentHeight > item("browse-list").height);
        const list = item("browse-list");
        waitForItemPolished(list);
        list.contentY = list.originY;
        if (data.kind !== "none")
            openDialog(data.kind);
        // Left of every card, over the backdrop.
        const middle = list.mapToItem(win.contentItem, 40, list.height / 2);
        mouseWheel(win.contentItem, middle.x, middle.y, 0, -360);
        wait(100);
        if (data.kind === "none")
            verify(list.contentY > list.originY, "without a dialog the wheel scrolls the list");
        else
            compare(list.contentY, list.originY);
    }

    // Escape inside a dialog closes that dialog, the one the user is looking at, and leaves what
    // is up beneath it; the window's own order (the menu first) is for Escape that reaches it.
    function test_escapeClosesTheDialogItIsIn_data() {
        return [
            { tag: "question over a menu", under: ["menu"], top: "asking", expect: ["chooseMenuItem(-1)"],
              stays: "menuOpen", then: ["chooseMenuItem(-1)"] },
            { tag: "offer over a question", under: ["asking"], top: "offer", expect: ["answerOffer(false)"],
              stays: "askingOpen", then: ["answerOffer(false)", "chooseMenuItem(-1)"] },
            { tag: "input switch over an offer and a menu", under: ["menu", "offer"], top: "input",
              expect: ["answerQuestion(false)"], stays: "offerPlayerName", then: ["answerQuestion(false)"] },
            { tag: "firmware update over a menu", under: ["menu"], top: "update", expect: [], stays: "menuOpen" },
        ];
    }

    function test_escapeClosesTheDialogItIsIn(data) {
        for (const kind of data.under)
            openDialog(kind);
        const dialog = openDialog(data.top);
        verify(dialog.trap.activeFocus, "the dialog on top holds the keyboard");
        Recorder.clearCalls();
        keyClick(Qt.Key_Escape);
        compare(calls(), data.expect);
        verify(App[data.stays] === true || App[data.stays] === "Den", "what lies beneath stays up");
        if (!data.then) {
            verify(dialog.trap.activeFocus, "the update stays, keyboard and all");
            return;
        }
        // The application takes the question away once it is answered.
        if (data.top === "asking")
            App.askingOpen = false;
        // The window's key scope takes the next Escape, in its own order: the menu first.
        tryCompare(win, "activeFocusItem", item("keys"));
        keyClick(Qt.Key_Escape);
        compare(calls(), data.then);
        compare(App.menuOpen, false);
    }

    // ---- Two-button confirmations ----

    function test_confirmations_data() {
        const dialogs = [
            { kind: "offer", prop: "offerPlayerName", name: "FirmwareOfferTree", card: "notice", call: "answerOffer", closes: true },
            { kind: "update", prop: "firmwarePlayerName", name: "FirmwareUpdateTree", card: "firmware", call: "answerUpdate", closes: false },
            { kind: "input", prop: "switchInputName", name: "InputSwitchTree", card: "ask", call: "answerQuestion", closes: true },
        ];
        // answer: what the callback receives; null for nothing, with the dialog staying unless
        // `gone` (the application took it away).
        const acts = [
            { act: "return", what: "return at open declines", answer: false },
            { act: "space", what: "space at open declines", answer: false },
            { act: "tabReturn", what: "tab then return accepts", answer: true },
            { act: "backReturn", what: "shift+tab then return accepts", answer: true },
            { act: "backtabReturn", what: "backtab then return accepts", answer: true },
            { act: "tabTwiceReturn", what: "tab twice comes back and declines", answer: false },
            { act: "escape", what: "escape", closing: true },
            { act: "outside", what: "outside click", closing: true },
            { act: "wheel", what: "wheel turn outside", answer: null },
            { act: "card", what: "card click", answer: null },
            { act: "accept", what: "accept click", answer: true },
            { act: "a11yAccept", what: "accessible press on accept", answer: true },
            { act: "a11yDecline", what: "accessible press on decline", answer: false },
            { act: "declineTwice", what: "double click on decline answers once", answer: false },
            { act: "acceptThenReturn", what: "click on accept, then return", answer: true },
            { act: "acceptAtOnce", what: "a click on accept as it opens answers nothing", answer: null },
            { act: "outsideAtOnce", what: "a click outside as it opens closes nothing", answer: null },
            { act: "rename", what: "a new name keeps the dialog and its focus", answer: null },
            { act: "appClears", what: "cleared by the application", answer: null, gone: true },
        ];
        const rows = [];
        for (const d of dialogs) {
            for (const a of acts) {
                const answer = a.closing ? (d.closes ? false : null) : a.answer;
                rows.push(Object.assign({ tag: d.kind + ": " + a.what, act: a.act, answer: answer, gone: !!a.gone }, d));
            }
        }
        return rows;
    }

    function test_confirmations(data) {
        const dialog = openDialog(data.kind);
        watched = data.prop;
        const accept = within(dialog, "accept");
        const decline = within(dialog, "decline");
        verify(decline.focused, "the plain answer holds the focus at open");
        compare(dialog.focusIndex, 1);
        const card = within(dialog, data.card);
        verify(card !== null, "the card is named " + data.card);
        let focusedAfter = decline;
        if (["outside", "card", "accept", "declineTwice", "acceptThenReturn"].includes(data.act))
            readQuestion();
        switch (data.act) {
        case "return": keyClick(Qt.Key_Return); break;
        case "space": keyClick(Qt.Key_Space); break;
        case "tabReturn": keyClick(Qt.Key_Tab); verify(accept.focused); keyClick(Qt.Key_Return); break;
        case "backReturn": keyClick(Qt.Key_Tab, Qt.ShiftModifier); verify(accept.focused); keyClick(Qt.Key_Return); break;
        case "backtabReturn": keyClick(Qt.Key_Backtab); verify(accept.focused); keyClick(Qt.Key_Return); break;
        case "tabTwiceReturn": keyClick(Qt.Key_Tab); keyClick(Qt.Key_Tab); verify(decline.focused); keyClick(Qt.Key_Return); break;
        case "escape": keyClick(Qt.Key_Escape); break;
        case "outside": mouseClick(win.contentItem, 6, win.height / 2); break;
        case "wheel": mouseWheel(win.contentItem, 6, win.height / 2, 0, -120); break;
        case "card": mouseClick(card, 6, 6); break;
        case "accept": mouseClick(accept); break;
        case "a11yAccept": verify(Recorder.accessiblePress(accept)); break;
        case "a11yDecline": verify(Recorder.accessiblePress(decline)); break;
        case "declineTwice": mouseDoubleClickSequence(decline); break;
        case "acceptThenReturn": mouseClick(accept); keyClick(Qt.Key_Return); break;
        case "acceptAtOnce": mouseClick(accept); break;
        case "outsideAtOnce": mouseClick(win.contentItem, 6, win.height / 2); break;
        case "rename":
            keyClick(Qt.Key_Tab);
            App[data.prop] = "Kitchen";
            verify(within(dialog, "title").text.indexOf("Kitchen") >= 0, within(dialog, "title").text);
            focusedAfter = accept;
            break;
        case "appClears": App[data.prop] = ""; break;
        }
        wait(30);
        if (data.answer === null) {
            compare(calls(), []);
            if (data.gone) {
                tryVerify(() => item(data.name) === null, 3000, "the application took the dialog away");
                tryCompare(win, "activeFocusItem", item("keys"));
                return;
            }
            verify(item(data.name) === dialog, "the same dialog stays");
            verify(focusedAfter.focused, "the focus stays");
            return;
        }
        compare(calls(), [data.call + "(" + data.answer + ")"]);
        compare(seenAtCall, [""], "the dialog was cleared before it answered");
        tryVerify(() => item(data.name) === null);
        tryCompare(win, "activeFocusItem", item("keys"));

        // The next question is a new dialog that starts on the plain answer again.
        const again = openDialog(data.kind);
        verify(again !== dialog);
        compare(again.focusIndex, 1);
        verify(within(again, "decline").focused);
    }

    function test_confirmationTexts_data() {
        return [
            { tag: "offer", kind: "offer", card: "notice", title: "Update available for Den", body: "The player has newer firmware waiting.",
              labels: ["Show me", "Not now"], width: 400, closeArea: "FirmwareOfferCloseTree", closeLabel: "Not now" },
            { tag: "update", kind: "update", card: "firmware", title: "Update Den?",
              body: "This installs new firmware and restarts the player. It takes a few minutes and cannot be stopped once it starts. Do not power the player off while it runs.",
              labels: ["Update", "Not now"], width: 420, closeArea: "FirmwareUpdateCloseTree", closeLabel: "" },
            { tag: "input", kind: "input", card: "ask", title: "Switch to Optical?", body: "This stops what is playing now.",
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

    // Any name but "" shows its dialog, a single space too.
    function test_anyNameShowsTheDialog_data() {
        const rows = [];
        for (const d of [["offerPlayerName", "FirmwareOfferTree"], ["firmwarePlayerName", "FirmwareUpdateTree"],
                         ["switchInputName", "InputSwitchTree"]])
            for (const name of ["", " ", "x"])
                rows.push({ tag: d[0] + " \"" + name + "\"", prop: d[0], tree: d[1], name: name });
        return rows;
    }

    function test_anyNameShowsTheDialog(data) {
        App[data.prop] = data.name;
        wait(0);
        compare(item(data.tree) !== null, data.name !== "");
        compare(win.modalOpen, data.name !== "");
    }

    // The answers' colours in both schemes: the accented one on the accent, the plain one in ink
    // on the card.
    function test_confirmationColours_data() {
        const rows = [];
        for (const kind of ["offer", "update", "input"]) {
            rows.push({ tag: kind + ", dark", kind: kind, dark: true, accent: "#38bdf8", onAccent: "#04212e",
                        ink: "#eef1f5", card: "#14171c" });
            rows.push({ tag: kind + ", light", kind: kind, dark: false, accent: "#0673ad", onAccent: "#ffffff",
                        ink: "#12161c", card: "#ffffff" });
        }
        return rows;
    }

    function test_confirmationColours(data) {
        Theme.dark = data.dark;
        const dialog = openDialog(data.kind);
        const accept = within(dialog, "accept");
        const decline = within(dialog, "decline");
        tryCompare(accept, "color", Qt.color(data.accent), 1000);
        compare(String(within(accept, "caption").color), data.onAccent);
        compare(String(within(decline, "caption").color), data.ink);
        compare(String(within(dialog, data.kind === "offer" ? "notice" : data.kind === "update" ? "firmware" : "ask").color),
                data.card);
        compare(decline.color, Qt.rgba(0, 0, 0, 0));
    }

    // Tab and Shift+Tab move a ring that shows on the card in both schemes, and Space answers the
    // button that shows it: the accented one keeps its inner on-accent border and has an accent
    // ring round it, the plain one its accent border.
    function test_confirmationFocusShows_data() {
        const rows = [];
        for (const kind of ["offer", "update", "input"]) {
            for (const dark of [true, false])
                rows.push({ tag: kind + (dark ? ", dark" : ", light"), kind: kind, dark: dark });
        }
        return rows;
    }

    function test_confirmationFocusShows(data) {
        Theme.dark = data.dark;
        const dialog = openDialog(data.kind);
        const accept = within(dialog, "accept");
        const decline = within(dialog, "decline");
        const card = within(dialog, data.kind === "offer" ? "notice" : data.kind === "update" ? "firmware" : "ask");
        wait(Theme.medium + 50); // the colours have followed the scheme
        const file = "confirmation-focus-" + data.kind + "-" + (data.dark ? "dark" : "light");
        const pixel = (picture, button, x) => {
            const p = button.mapToItem(card, x, button.height / 2);
            return Recorder.pixelOf(picture, Math.floor(p.x), Math.floor(p.y));
        };
        const stands = (seen, around) => Math.abs(seen.hslLightness - around.hslLightness) > 0.2;

        keyClick(Qt.Key_Tab);
        verify(accept.focused);
        Recorder.grabItem(card, file + "-accept.png");
        const ring = pixel(file + "-accept.png", accept, -1);
        verify(Qt.colorEqual(ring, Theme.accent), "ring " + ring);
        verify(stands(ring, card.color), "ring " + ring + " on the card " + card.color);
        verify(Qt.colorEqual(pixel(file + "-accept.png", accept, 1), Theme.inkOnAccent));
        verify(Qt.colorEqual(pixel(file + "-accept.png", decline, -1), card.color), "no ring on the other button");

        keyClick(Qt.Key_Tab, Qt.ShiftModifier);
        verify(decline.focused);
        Recorder.grabItem(card, file + "-decline.png");
        const border = pixel(file + "-decline.png", decline, 1);
        verify(Qt.colorEqual(border, Theme.accent), "border " + border);
        verify(stands(border, card.color));
        verify(Qt.colorEqual(pixel(file + "-decline.png", accept, -1), card.color), "the ring moved on");

        keyClick(Qt.Key_Tab);
        Recorder.clearCalls();
        keyClick(Qt.Key_Space);
        const answer = { offer: "answerOffer(true)", update: "answerUpdate(true)", input: "answerQuestion(true)" };
        compare(calls(), [answer[data.kind]]);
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
            { tag: "space on the initial answer", choice: 2, act: "space", expect: ["chooseMenuItem(2)"] },
            { tag: "accessible press on an answer", choice: 0, act: "a11y1", expect: ["chooseMenuItem(1)"] },
            { tag: "a double click answers once", choice: 0, act: "double1", expect: ["chooseMenuItem(1)"] },
            { tag: "a click on an answer as it opens answers nothing", choice: 0, act: "click2AtOnce", expect: [] },
            { tag: "a click outside as it opens dismisses nothing", choice: 0, act: "outsideAtOnce", expect: [] },
            { tag: "accessible dismiss", choice: 0, act: "a11yDismiss", expect: ["chooseMenuItem(-1)"] },
            { tag: "choice naming no answer: escape", choice: 5, act: "escape", expect: ["chooseMenuItem(-1)"] },
            { tag: "choice naming no answer: return", choice: 5, act: "return", expect: [] },
            { tag: "no answers: escape", choice: 0, act: "escape", none: true, expect: ["chooseMenuItem(-1)"] },
            { tag: "no answers: tab", choice: 0, act: "tab", none: true, expect: [] },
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
        else if (data.choice < 3)
            verify(within(dialog, "answer" + data.choice).focused);
        else
            compare(win.activeFocusItem, item("keys"), "no answer took the focus: it stays where it was");
        if (["double1", "outside", "card", "click2"].includes(data.act))
            readQuestion();
        switch (data.act) {
        case "return": keyClick(Qt.Key_Return); break;
        case "space": keyClick(Qt.Key_Space); break;
        case "tab": keyClick(Qt.Key_Tab); compare(win.activeFocusItem, within(dialog, "trap")); break;
        case "a11y1": verify(Recorder.accessiblePress(within(dialog, "answer1"))); break;
        case "double1": mouseDoubleClickSequence(within(dialog, "answer1")); break;
        case "a11yDismiss":
            compare(Recorder.accessible(item("AskingDismissTree")).name, "Dismiss");
            verify(Recorder.accessiblePress(item("AskingDismissTree")));
            break;
        case "tabReturn": keyClick(Qt.Key_Tab); keyClick(Qt.Key_Return); break;
        case "backReturn": keyClick(Qt.Key_Tab, Qt.ShiftModifier); keyClick(Qt.Key_Return); break;
        case "escape": keyClick(Qt.Key_Escape); break;
        case "outside": mouseClick(win.contentItem, 6, 6); break;
        case "card": mouseClick(within(dialog, "asked"), 6, 6); break;
        case "click2AtOnce": mouseClick(within(dialog, "answer2")); break;
        case "outsideAtOnce": mouseClick(win.contentItem, 6, 6); break;
        case "click2":
            mouseClick(within(dialog, "answer2"));
            verify(within(dialog, "answer0").focused, "a click leaves the keyboard where it was");
            break;
        }
        compare(calls(), data.expect);
        verify(item("AskingTree") !== null, "the dialog stays until the application takes the question away");
        App.askingOpen = false;
        tryVerify(() => item("AskingTree") === null);
        tryCompare(win, "activeFocusItem", item("keys"));
    }

    // The card is as tall as its content: padding, title, the explanation only when there is
    // one, and the answers' lines (4 px without answers); the answers stand from the left in
    // model order, 8 px apart, and one that would run past the card starts a line below.
    function test_askingCard_data() {
        const wide = "An answer with a label long enough to be wide";
        return [
            { tag: "title, text, answers", title: "Replace the queue?", text: "It holds 12 tracks.", answers: ["Keep", "Replace"] },
            { tag: "no text", title: "Replace the queue?", text: "", answers: ["Keep", "Replace"] },
            { tag: "text of spaces still shows", title: "Replace the queue?", text: "   ", answers: ["Keep"] },
            { tag: "no answers", title: "Nothing to choose", text: "Really nothing.", answers: [] },
            { tag: "empty title keeps its line", title: "", text: "", answers: [] },
            { tag: "markup stays text", title: "<b>Bold</b> & <i>more</i>", text: "<img src=x>", answers: ["<u>Yes</u>"] },
            { tag: "answers wider than the card", title: "Which?", text: "", answers: [wide, wide, wide] },
        ];
    }

    function test_askingCard(data) {
        Recorder.fill("askingChoices", data.answers.map((label, i) => ({ label: label, itemIndex: i, hasAction: i === 0 })));
        App.askingTitle = data.title;
        App.askingText = data.text;
        App.askingOpen = true;
        tryVerify(() => item("AskingTree") !== null);
        const dialog = item("AskingTree");
        const card = within(dialog, "asked");
        const title = within(card, "title");
        const explanation = within(card, "explanation");
        const answers = within(card, "answers");
        compare(card.width, 400);
        compare(card.x, (win.width - 400) / 2);
        compare(card.y, (win.height - card.height) / 2);
        compare(title.text, data.title);
        compare(title.textFormat, Text.PlainText);
        compare(title.width, 364);
        verify(title.visible && title.height > 0, "the title keeps its line");
        compare(explanation.visible, data.text !== "");
        const textPart = data.text !== "" ? explanation.height + 8 : 0;
        compare(card.height, 18 + title.height + 8 + textPart + answers.height + 18);
        let x = 0;
        let y = 4;
        for (let i = 0; i < data.answers.length; ++i) {
            const answer = within(card, "answer" + i);
            compare(answer.text, data.answers[i]);
            compare(within(answer, "caption").textFormat, Text.PlainText);
            compare(answer.primary, i === 0);
            if (x > 0 && x + answer.width > 364) {
                x = 0;
                y += 38;
            }
            const at = answer.mapToItem(answers, 0, 0);
            compare(at.x, x);
            compare(at.y, y);
            compare(answer.height, 30);
            verify(at.x + answer.width <= 364, "inside the card: " + (at.x + answer.width));
            x += answer.width + 8;
        }
        compare(answers.height, data.answers.length > 0 ? y + 30 : 4);
        if (data.answers.length === 3)
            compare(y, 4 + 2 * 38, "each wide answer on a line of its own");
        compare(card.width, 400, "the card keeps its width");
    }

    // A new question posted while the dialog is up shows in the same dialog.
    function test_askingFollowsANewQuestion() {
        threeAnswers();
        App.askingTitle = "Replace the queue?";
        App.askingOpen = true;
        tryVerify(() => item("AskingTree") !== null);
        const dialog = item("AskingTree");
        App.askingTitle = "Remove the playlist?";
        App.askingText = "It goes for good.";
        Recorder.fill("askingChoices", [{ label: "Keep it", itemIndex: 0, hasAction: false },
                                        { label: "Remove", itemIndex: 1, hasAction: true }]);
        App.askingChoice = 1;
        compare(item("AskingTree"), dialog);
        compare(within(dialog, "title").text, "Remove the playlist?");
        compare(within(dialog, "explanation").text, "It goes for good.");
        compare(dialog.focusCount, 2);
        tryVerify(() => within(dialog, "answer1") !== null && within(dialog, "answer1").text === "Remove");
        verify(within(dialog, "answer1").focused, "a rebuilt answer takes the focus by the choice");
        keyClick(Qt.Key_Return);
        compare(calls(), ["chooseMenuItem(1)"]);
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
        // The next question starts from the application's choice again.
        App.askingOpen = false;
        tryVerify(() => item("AskingTree") === null);
        App.askingOpen = true;
        tryVerify(() => item("AskingTree") !== null);
        verify(within(item("AskingTree"), "answer1").focused);
        App.askingChoice = 2;
        verify(within(item("AskingTree"), "answer2").focused);
    }

    // ---- The track menu ----

    function openMenu(rows, x, y, subtitle) {
        win.menuX = x;
        win.menuY = y;
        Recorder.fill("menuRows", rows);
        App.menuSubtitle = subtitle || "Song";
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

    // A menu with more rows than the window holds keeps its card inside the window, its top at 18
    // and 96 px free below it, and scrolls its rows: only those in view (and a few beside) are
    // made, the keyboard's ring brings the last row into view from either end, and that row
    // chooses its own number.
    function test_menuTallerThanTheWindow() {
        const rows = [];
        for (let i = 0; i < 240; ++i)
            rows.push({ label: "Entry " + i, itemIndex: 1000 + i });
        const card = openMenu(rows, 700, 600);
        compare(card.y, 18);
        compare(card.y + card.height, 860 - 96);
        const list = within(item("TrackMenuTree"), "rows");
        verify(list.interactive, "the rows scroll");
        verify(madeRows().length < 40, "made " + madeRows().length + " of 240 rows");
        compare(String(list.Accessible.description), "240");
        keyClick(Qt.Key_Up);
        const last = menuRow(239);
        verify(last !== undefined, "the last row is made");
        verify(last.current);
        const inList = last.mapToItem(list, 0, 0);
        verify(inList.y >= 0 && inList.y + last.height <= list.height + 0.5, "the last row shows: " + inList.y);
        keyClick(Qt.Key_Down);
        verify(menuRow(0).current, "round to the first row");
        compare(list.contentY, 0);
        keyClick(Qt.Key_Up);
        keyClick(Qt.Key_Return);
        compare(calls(), ["chooseTrackMenuItem(1239)"]);
        compare(App.menuOpen, false);
    }

    // The rows the list has made, whatever their place among its children.
    function madeRows() {
        const list = within(item("TrackMenuTree"), "rows");
        return Array.prototype.filter.call(list.contentItem.children, c => c.objectName === "TrackMenuRowTree" && c.visible);
    }

    // The made row at position n, undefined when the list has not made it.
    function menuRow(n) {
        return madeRows().find(row => row.index === n);
    }

    function test_menuRowChooses() {
        openMenu([{ label: "Play next", itemIndex: 3 }, { label: "Add to the queue", itemIndex: 17 }], 700, 200);
        compare(win.activeFocusItem, within(item("TrackMenuTree"), "menuKeys"), "the menu has the keyboard");
        const row = menuRow(1);
        compare(row.width, 304);
        compare(row.height, 44);
        const seen = Recorder.accessible(row);
        compare(seen.role, Accessible.ListItem);
        compare(seen.name, "Add to the queue");
        readQuestion();
        mouseClick(row);
        compare(App.menuOpen, false);
        compare(calls(), ["chooseTrackMenuItem(17)"]);
        tryVerify(() => item("TrackMenuTree") === null);
        tryCompare(win, "activeFocusItem", item("keys"));
    }

    // The keyboard alone: Up and Down move the ring through the rows, round from either end,
    // Return or Space chooses the ringed row (its number, once), nothing is chosen before a row
    // has the ring, and Escape closes without a choice.
    function test_menuKeys_data() {
        return [
            { tag: "down, return", keys: [Qt.Key_Down, Qt.Key_Return], ring: 0, chosen: 5 },
            { tag: "down twice, space", keys: [Qt.Key_Down, Qt.Key_Down, Qt.Key_Space], ring: 1, chosen: 6 },
            { tag: "up from none goes to the last", keys: [Qt.Key_Up, Qt.Key_Enter], ring: 2, chosen: 7 },
            { tag: "down past the last goes round", keys: [Qt.Key_Up, Qt.Key_Down, Qt.Key_Return], ring: 0, chosen: 5 },
            { tag: "up past the first goes round", keys: [Qt.Key_Down, Qt.Key_Up, Qt.Key_Return], ring: 2, chosen: 7 },
            { tag: "return before any row", keys: [Qt.Key_Return, Qt.Key_Space], ring: -1, chosen: null },
            { tag: "escape", keys: [Qt.Key_Down, Qt.Key_Escape], ring: 0, chosen: null, closes: true },
        ];
    }

    function test_menuKeys(data) {
        openMenu([{ label: "Play next", itemIndex: 5 }, { label: "Add to the queue", itemIndex: 6 },
                  { label: "Go to the album", itemIndex: 7 }], 700, 200);
        for (const key of data.keys.slice(0, -1))
            keyClick(key);
        for (let n = 0; n < 3; ++n) {
            const row = menuRow(n);
            compare(row.current, n === data.ring, "ring on row " + n);
            compare(row.border.width, n === data.ring ? 2 : 0);
        }
        keyClick(data.keys[data.keys.length - 1]);
        compare(calls(), data.chosen === null ? [] : ["chooseTrackMenuItem(" + data.chosen + ")"]);
        compare(App.menuOpen, data.chosen === null && !data.closes);
        if (App.menuOpen)
            App.menuOpen = false;
    }

    // The ring shows on the card in both schemes, over the row's wash.
    function test_menuRingShows_data() {
        return [
            { tag: "dark", dark: true },
            { tag: "light", dark: false },
        ];
    }

    function test_menuRingShows(data) {
        Theme.dark = data.dark;
        const card = openMenu([{ label: "Play next", itemIndex: 5 }, { label: "Add to the queue", itemIndex: 6 }], 700, 200);
        keyClick(Qt.Key_Down);
        keyClick(Qt.Key_Down);
        mouseMove(win.contentItem, 6, 800); // no row under the pointer
        wait(Theme.medium + 50);
        const file = "menu-keyboard-" + data.tag + ".png";
        Recorder.grabItem(card, file);
        const row = menuRow(1);
        const edge = row.mapToItem(card, 1, row.height / 2);
        const ring = Recorder.pixelOf(file, Math.floor(edge.x), Math.floor(edge.y));
        verify(Qt.colorEqual(ring, Theme.accent), "ring " + ring);
        verify(Math.abs(ring.hslLightness - Theme.card.hslLightness) > 0.2);
        App.menuOpen = false;
    }

    // However the second press comes while the menu fades out, one choice is sent.
    function test_menuChoosesOnce_data() {
        return [
            { tag: "double click", act: "double" },
            { tag: "a second click during the fade", act: "clickLater" },
            { tag: "the accessible press during the fade", act: "a11yLater" },
        ];
    }

    function test_menuChoosesOnce(data) {
        openMenu([{ label: "Play next", itemIndex: 3 }], 700, 200);
        const row = menuRow(0);
        readQuestion();
        if (data.act === "double") {
            mouseDoubleClickSequence(row);
        } else {
            mouseClick(row);
            wait(40);
            verify(item("TrackMenuTree") !== null, "still fading out");
            if (data.act === "clickLater")
                mouseClick(row);
            else
                Recorder.accessiblePress(row);
        }
        compare(calls(), ["chooseTrackMenuItem(3)"]);
        compare(App.menuOpen, false);
    }

    // While the menu fades out its close area and its trap do nothing: an Escape or a click then
    // must not reach the dialog beneath it.
    function test_menuCloseAreaIdleWhileClosing() {
        openMenu([{ label: "Play next", itemIndex: 3 }], 700, 200);
        const menu = item("TrackMenuTree");
        dismissals.target = menu;
        dismissals.clear();
        readQuestion();
        mouseClick(win.contentItem, 6, 800);
        compare(dismissals.count, 1, "an open menu closes on a click outside");
        App.menuOpen = true;
        tryCompare(item("menu-fade"), "opacity", 1, 1000);
        App.menuOpen = false;
        wait(30);
        verify(item("TrackMenuTree") === menu, "still fading out");
        mouseClick(win.contentItem, 6, 800);
        Recorder.accessiblePress(item("TrackMenuCloseTree"));
        menu.trap.forceActiveFocus(Qt.OtherFocusReason);
        keyClick(Qt.Key_Escape);
        compare(dismissals.count, 1);
        compare(calls(), []);
        compare(Recorder.accessible(item("TrackMenuCloseTree")).role === Accessible.Button, false,
                "a closing menu offers no close button");
    }

    SignalSpy {
        id: dismissals
        signalName: "dismissed"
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
        readQuestion();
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
        compare(win.activeFocusItem, within(menu, "menuKeys"));
        // Back on screen, the menu is a question asked anew.
        mouseClick(menuRow(0));
        compare(calls(), []);
        readQuestion();
        mouseClick(menuRow(0));
        compare(calls(), ["chooseTrackMenuItem(9)"]);
    }

    function test_menuHeader_data() {
        return [
            { tag: "one line", title: "", lines: 1 },
            { tag: "two lines", title: "Album", lines: 2 },
            { tag: "artwork and two lines", title: "Album", lines: 2, art: true },
            { tag: "lines too long for the header", title: "A second line ".repeat(8), lines: 2,
              subtitle: "A first line ".repeat(8) },
            { tag: "no rows", title: "", lines: 1, rows: [] },
        ];
    }

    function test_menuHeader(data) {
        App.menuTitle = data.title;
        App.menuImage = data.art ? Glyphs.music : "";
        const rows = data.rows || [{ label: "Play next", itemIndex: 3 }];
        const card = openMenu(rows, 700, 200, data.subtitle);
        const second = within(card, "TrackMenuTextTree");
        const subtitle = within(card, "subtitle");
        const artwork = within(card, "TrackMenuArtworkTree");
        compare(second.visible, data.lines === 2);
        if (data.art)
            tryCompare(artwork, "visible", true);
        compare(artwork.visible, !!data.art);
        compare(subtitle.textFormat, Text.PlainText);
        const header = within(card, "header");
        const lines = subtitle.height + (data.lines === 2 ? second.height : 0);
        compare(header.height, Math.max(data.art ? 44 : 0, lines) + 4);
        compare(card.height, header.height + 44 * rows.length + 16);
        compare(Recorder.accessible(within(card, "rows")).role, Accessible.List);
        compare(within(card, "rows").Accessible.description, String(rows.length));
        // The lines start 4 px in, or 8 px after the 44 px artwork, and stay one elided line each.
        compare(subtitle.mapToItem(header, 0, 0).x, data.art ? 4 + 44 + 8 : 4);
        compare(subtitle.mapToItem(header, 0, 0).x + subtitle.width, 304);
        compare(subtitle.lineCount, 1);
        compare(subtitle.truncated, !!data.subtitle);
        compare(second.truncated, data.title.length > 40);
        if (data.art) {
            compare([artwork.width, artwork.height, artwork.radius], [44, 44, 8]);
            compare(artwork.mapToItem(header, 0, 0).x, 4);
        }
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
        readQuestion();
        mouseClick(menuRow(1));
        compare(calls(), ["chooseTrackMenuItem(2)"], "an empty label still sends its number");
    }

    // A resized window keeps a centred card centred.
    function test_resizeKeepsTheCardCentred() {
        App.switchInputName = "Optical";
        tryVerify(() => item("InputSwitchTree") !== null);
        const card = within(item("InputSwitchTree"), "ask");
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
        const body = within(chip, "chip");
        compare(body.height, 16);
        compare(body.y, Math.max(chip.height - 16, 0) / 2, "centred in its row");
        compare(text.x, 5.5);
        compare(text.textFormat, Text.PlainText);
        const face = Recorder.accessible(within(chip, "touch"));
        compare([face.role, face.name], [Accessible.Button, "Technical details for this stream"]);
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
