import QtQuick
import QtTest
import Corvale
import CorvaleTest

// The queue pane in the real window: what each kind of action does when pressed in each way, the
// question before a risky action and what a re-read does to it, the Done line, the form that
// saves the queue as a playlist with its focus rules, the frame and its layout, and pictures.
WindowTestCase {
    id: test
    name: "QueuePane"
    when: windowShown

    property var win: null

    // Three short captions on the first line, two long ones on the second (places 3 and 4).
    readonly property var shortActions: [
        { label: "Save", kind: 3, itemId: 0, question: "Save?", enabled: false },
        { label: "Clear", kind: 2, itemId: 3, question: "Clear the whole queue?", enabled: false },
        { label: "Builder", kind: 4, itemId: 6, question: "Builder?", enabled: false },
    ]
    readonly property var longActions: [
        { label: "Edit the queue", kind: 1, itemId: 4, question: "Edit the queue?", enabled: false },
        { label: "Forget played", kind: 2, itemId: 8, question: "Forget every played song?", enabled: false },
    ]
    readonly property var allActions: shortActions.concat(longActions)

    Component {
        id: windowComponent
        AppWindow {}
    }

    function item(name) {
        return findChild(win.contentItem, name);
    }
    function pane() {
        return item("QueuePaneTree");
    }
    function within(parentItem, name) {
        return findChild(parentItem, name);
    }
    function calls() {
        return frameCalls().map(c => c.name + "(" + c.arguments.map(a => JSON.stringify(a)).join(",") + ")");
    }
    function button(index) {
        return item("action" + index);
    }
    function fillActions() {
        Recorder.fill("queueActions", shortActions);
        Recorder.fill("queueMoreActions", longActions);
        settle();
    }
    function keysItem() {
        return item("keys");
    }
    // The item's place in the pane's coordinates.
    function inPane(it) {
        settle();
        return it.mapToItem(pane(), 0, 0);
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
        if (!win.queueOpen)
            win.toggleQueue();
        tryCompare(win, "queueWidth", 330);
        verify(pane() !== null);
        pane().editing = false;
        pane().confirmIndex = -1;
        pane().saveIndex = -1;
        win.queueFocusHeld = false;
        win.refocusMainScope();
        compare(win.activeFocusItem, keysItem());
    }

    function cleanup() {
        compare(Recorder.takeWarnings(), []);
    }

    // Presses a button the way `way` names: a pointer click, Return or Space while it has the
    // focus, or the accessible default action.
    function press(target, way) {
        verify(target !== null, "there is a button to press");
        settle();
        if (way === "click") {
            click(target);
        } else if (way === "access") {
            verify(Recorder.accessiblePress(target));
        } else {
            target.takeFocus();
            keyClick(way === "space" ? Qt.Key_Space : Qt.Key_Return);
        }
    }

    function click(target) {
        settle();
        mouseClick(target);
    }

    // Lets the pane's layouts place what changed.
    function settle() {
        const column = within(pane(), "pane");
        tryVerify(() => !isPolishScheduled(column), 2000, "the layout settled");
    }

    function footShows() {
        return ["actionLine", "moreActionLine", "doneLine", "confirmLine", "saveForm"].filter(n => item(n) !== null);
    }

    // ---- What a press does, by kind ----

    function test_dispatch_data() {
        const rows = [];
        for (let index = 0; index < allActions.length; ++index)
            for (const way of ["click", "return", "space", "access"])
                rows.push({ tag: allActions[index].label + " (kind " + allActions[index].kind + "), " + way,
                            index: index, way: way, action: allActions[index] });
        return rows;
    }

    function test_dispatch(data) {
        fillActions();
        press(button(data.index), data.way);
        const p = pane();
        switch (data.action.kind) {
        case 1:
            compare(calls(), [], "editing is the pane's own state");
            verify(p.editing);
            verify(item("queueList").editing, "the list follows");
            compare(footShows(), ["doneLine"]);
            break;
        case 2:
            compare(calls(), [], "nothing runs before the answer");
            compare(p.confirmIndex, data.index, "the place over both lines");
            compare(p.confirmAction.itemId, data.action.itemId);
            compare(footShows(), ["confirmLine"]);
            compare(within(item("confirmLine"), "question").text, data.action.question);
            compare(within(item("confirmLine"), "confirmButton").text, data.action.label);
            break;
        case 3:
            compare(calls(), [], "nothing is saved before a name is given");
            compare(p.saveIndex, data.index);
            compare(footShows(), ["saveForm"]);
            compare(win.activeFocusItem, within(item("name-field"), "input"), "the form takes the keyboard");
            break;
        default:
            compare(calls(), ["pressQueueButton(" + data.action.itemId + ")"]);
            compare(footShows(), ["actionLine", "moreActionLine"], "the lines stay");
            compare([p.editing, p.confirmIndex, p.saveIndex], [false, -1, -1]);
            break;
        }
        // The keyboard stays with a button that stays, or goes home with a line that closed.
        const runs = data.action.kind === 0 || data.action.kind === 4;
        const byKey = data.way === "return" || data.way === "space";
        if (data.action.kind !== 3)
            compare(win.activeFocusItem, runs && byKey ? within(button(data.index), "keys") : keysItem());
    }

    function test_otherKindsRunAtOnce_data() {
        return [{ tag: "kind -1", kind: -1 }, { tag: "kind 5", kind: 5 }, { tag: "kind 99", kind: 99 }];
    }

    function test_otherKindsRunAtOnce(data) {
        Recorder.fill("queueActions", [{ label: "Odd", kind: data.kind, itemId: 12 }]);
        press(button(0), "click");
        compare(calls(), ["pressQueueButton(12)"]);
        compare(footShows(), ["actionLine"]);
    }

    // The row's `enabled` is the lit look only: an unlit toggle is still pressed like any other.
    function test_litIsALookNotALock() {
        Recorder.fill("queueActions", [{ label: "Builder", kind: 4, itemId: 2, enabled: false },
                                       { label: "Lit", kind: 0, itemId: 3, enabled: true }]);
        verify(!button(0).primary);
        verify(button(1).primary);
        verify(button(0).enabled);
        press(button(0), "click");
        compare(calls(), ["pressQueueButton(2)"]);
        // The mode is on after the re-read: the same button turns lit in place.
        Recorder.fill("queueActions", [{ label: "Builder", kind: 4, itemId: 2, enabled: true },
                                       { label: "Lit", kind: 0, itemId: 3, enabled: true }]);
        verify(button(0).primary);
        compare(Recorder.accessible(button(0)).name, "Builder");
    }

    // ---- The confirmation line ----

    function test_confirmation_data() {
        const rows = [];
        for (const way of ["click", "return", "space", "access"]) {
            rows.push({ tag: "confirm, " + way, start: 1, which: "confirmButton", way: way, sent: ["pressQueueButton(3)"] });
            rows.push({ tag: "cancel, " + way, start: 1, which: "confirmCancel", way: way, sent: [] });
        }
        rows.push({ tag: "confirm on the second line", start: 4, which: "confirmButton", way: "click", sent: ["pressQueueButton(8)"] });
        return rows;
    }

    function test_confirmation(data) {
        fillActions();
        const start = data.start;
        press(button(start), "click");
        const line = item("confirmLine");
        verify(line !== null);
        compare(win.activeFocusItem, keysItem(), "the line takes no focus when it opens");
        const confirmButton = within(line, "confirmButton");
        const cancelButton = within(line, "confirmCancel");
        compare([confirmButton.text, confirmButton.primary, confirmButton.hasIcon], [allActions[start].label, true, false]);
        compare([cancelButton.text, cancelButton.primary, cancelButton.hasIcon], ["Cancel", false, false]);
        compare(Recorder.accessible(within(line, "question")).name, allActions[start].question);
        readQuestion();
        press(within(line, data.which), data.way);
        compare(calls(), data.sent, "sent once, with the stored action's number");
        compare(pane().confirmIndex, -1);
        compare(footShows(), ["actionLine", "moreActionLine"]);
        compare(pane().confirmAction.label, allActions[start].label, "the last action is kept");
        compare(win.activeFocusItem, keysItem());
    }

    function test_confirmationLayout() {
        fillActions();
        press(button(1), "click");
        const line = item("confirmLine");
        const a = within(line, "confirmButton");
        const b = within(line, "confirmCancel");
        compare(inPane(line).x, 8);
        compare(line.width, pane().width - 16);
        compare(inPane(b).x - (inPane(a).x + a.width), 8, "8 px apart");
        fuzzyCompare((inPane(a).x + inPane(b).x + b.width) / 2, pane().width / 2, 0.5, "centred as a pair");
        const question = within(line, "question");
        compare(inPane(a).y, inPane(question).y + question.height + 8);
        compare(inPane(line).y + line.height, pane().height - 8, "at the foot");
        // A longer question wraps and lifts the buttons' top, the foot stays put.
        const oneLine = question.height;
        pane().confirmAction = { label: "Clear", itemId: 3, kind: 2,
                                 question: "Clear every song from the queue of this player, including the one that plays now?" };
        verify(question.lineCount > 1);
        verify(question.height > oneLine);
        compare(inPane(line).y + line.height, pane().height - 8);
        compare(question.horizontalAlignment, Text.AlignHCenter);
    }

    // A re-read may renumber the actions: the question survives only while its number still
    // names an action with the same caption.
    function test_confirmationAfterARepublish_data() {
        const clear = shortActions[1];
        const other = longActions;
        return [
            { tag: "both replaced, same number and caption", short: [shortActions[2], clear], long: [other[0]], kept: true },
            { tag: "only the other line replaced", short: shortActions, long: [other[1]], kept: true },
            { tag: "question and look changed, same number and caption",
              short: [Object.assign({}, clear, { question: "Empty it?", enabled: true })], long: other, kept: true },
            { tag: "the caption moved to another number", short: [Object.assign({}, clear, { itemId: 2 })], long: other, kept: false },
            { tag: "another action at that number", short: [{ label: "Shuffle", kind: 0, itemId: 3 }], long: other, kept: false },
            { tag: "the number on the other line, other caption", short: [], long: [{ label: "Clear queue", kind: 2, itemId: 3 }], kept: false },
            { tag: "both emptied", short: [], long: [], kept: false },
        ];
    }

    function test_confirmationAfterARepublish(data) {
        fillActions();
        press(button(1), "click");
        verify(item("confirmLine") !== null);
        Recorder.fill("queueActions", data.short);
        Recorder.fill("queueMoreActions", data.long);
        if (!data.kept) {
            compare(item("confirmLine"), null, "the question is dropped");
            compare(pane().confirmIndex, -1);
            compare(calls(), [], "nothing runs");
            return;
        }
        const line = item("confirmLine");
        verify(line !== null, "the question stays");
        readQuestion();
        press(within(line, "confirmButton"), "click");
        compare(calls(), ["pressQueueButton(3)"]);
    }

    // Another player chosen while the question is open: the question goes, though the new player
    // offers the same action under the same number.
    function test_anotherPlayerDropsTheQuestion() {
        Recorder.setPlayers(2, true, false);
        Recorder.choosePlayerRow(0);
        fillActions();
        press(button(1), "click");
        verify(item("confirmLine") !== null);
        Recorder.choosePlayerRow(1);
        tryCompare(pane(), "confirmIndex", -1);
        compare(item("confirmLine"), null);
        compare(calls(), []);
    }

    // The question dropped while its button had the keyboard: the keyboard goes home.
    function test_droppedQuestionGivesTheKeyboardBack() {
        fillActions();
        press(button(1), "click");
        within(item("confirmLine"), "confirmButton").takeFocus();
        Recorder.fill("queueActions", []);
        compare(item("confirmLine"), null);
        compare(win.activeFocusItem, keysItem());
        keyClick(Qt.Key_Return);
        compare(calls(), [], "Return does not reach a line that is gone");
    }

    // ---- Editing ----

    function test_doneLine() {
        fillActions();
        press(button(3), "click");
        const line = item("doneLine");
        const done = item("doneButton");
        compare(footShows(), ["doneLine"]);
        compare([done.text, done.primary, done.hasIcon, done.enabled], ["Done", true, false, true]);
        compare(Recorder.accessible(done).name, "Done");
        compare(inPane(line).x, 8);
        compare(line.height, 30);
        compare(inPane(done).x, 8, "flush with the content's left edge");
        compare(inPane(line).y + 30, pane().height - 8);
        press(done, "return");
        verify(!pane().editing);
        compare(calls(), []);
        compare(footShows(), ["actionLine", "moreActionLine"]);
        compare(win.activeFocusItem, keysItem());
    }

    // ---- The action lines ----

    function test_actionLines_data() {
        return [
            { tag: "both lines", short: true, long: true },
            { tag: "only the second line", short: false, long: true },
            { tag: "only the first line", short: true, long: false },
            { tag: "no line", short: false, long: false },
        ];
    }

    function test_actionLines(data) {
        Recorder.setRows("queueRows", 3);
        Recorder.fill("queueActions", data.short ? shortActions : []);
        Recorder.fill("queueMoreActions", data.long ? longActions : []);
        const first = item("actionLine");
        const second = item("moreActionLine");
        compare(first !== null, data.short);
        compare(second !== null, data.long);
        const list = item("queueList");
        let bottom = pane().height - 8;
        if (second) {
            compare(inPane(second).x, 8);
            compare(second.width, pane().width - 16);
            compare(second.height, 34);
            compare(inPane(second).y + 34, bottom);
            const lead = button(data.short ? 3 : 0);
            compare(inPane(lead).y, inPane(second).y + 4, "4 px top padding");
            bottom = inPane(second).y - 8;
        }
        if (first) {
            compare(inPane(first).x, 8);
            compare(first.width, pane().width - 16);
            compare(first.height, 30);
            compare(inPane(first).y + 30, bottom);
            // Natural widths, 4 px apart, centred as a group.
            const a = button(0), c = button(2);
            compare(inPane(button(1)).x - (inPane(a).x + a.width), 4);
            fuzzyCompare((inPane(a).x + inPane(c).x + c.width) / 2, pane().width / 2, 0.5);
            bottom = inPane(first).y - 8;
        }
        compare(inPane(list).y + list.height, bottom, "the list takes the rest");
        // The second line's first button counts from the first line's rows.
        if (data.long) {
            press(button(data.short ? 4 : 1), "click");
            compare(pane().confirmIndex, data.short ? 4 : 1);
        }
    }

    function test_captionSplitWidths() {
        Recorder.fill("queueActions", [{ label: "Clear", kind: 0, itemId: 1 }, { label: "Clear", kind: 0, itemId: 2, icon: Glyphs.close }]);
        const plain = button(0), pictured = button(1);
        tryVerify(() => pictured.hasIcon, 3000, "the icon arrives");
        verify(!plain.hasIcon);
        compare(pictured.width - plain.width, 20, "14 px icon and 6 px gap");
        compare(plain.height, 30);
        compare(plain.width, within(plain, "caption").implicitWidth + 52);
    }

    // ---- The save-as-playlist form ----

    function openForm() {
        Recorder.fill("queueActions", shortActions);
        press(button(0), "click");
        const form = item("saveForm");
        verify(form !== null);
        return form;
    }
    function input() {
        return within(item("name-field"), "input");
    }
    function type(text) {
        for (const ch of text)
            keyClick(ch);
    }

    function test_formOpens() {
        App.canSearch = true;
        const form = openForm();
        compare(win.activeFocusItem, input());
        verify(win.queueFocusHeld);
        const field = item("name-field");
        compare(field.text, "");
        verify(within(field, "prompt").visible);
        compare(within(field, "prompt").text, "Name for this playlist");
        verify(!within(field, "clear").visible);
        compare(inPane(form).x, 8);
        compare(form.width, pane().width - 16);
        compare(form.height, 76);
        compare(inPane(form).y + 76, pane().height - 8);
        compare(inPane(item("saveButton")).x, inPane(item("saveCancel")).x + item("saveCancel").width + 8, "Cancel, then Save, from the left");
        compare(inPane(item("saveCancel")).x, 8);
        // Keys the window would take go into the field.
        const serial = win.searchFocusSerial;
        type("/ x");
        compare(field.text, "/ x");
        compare(win.searchFocusSerial, serial, "the search key did not fire");
        compare(calls(), []);
        verify(!within(field, "prompt").visible);
        verify(within(field, "clear").visible);
    }

    function test_formCloses_data() {
        return [
            { tag: "Return", how: "return", sent: ["saveQueue(\"  Mix \")"] },
            { tag: "Save clicked", how: "saveClick", sent: ["saveQueue(\"  Mix \")"] },
            { tag: "Save by Tab and Space", how: "saveTab", sent: ["saveQueue(\"  Mix \")"] },
            { tag: "Save by its accessible action", how: "saveAccess", sent: ["saveQueue(\"  Mix \")"] },
            { tag: "Escape", how: "escape", sent: [] },
            { tag: "Cancel clicked", how: "cancelClick", sent: [] },
            { tag: "Cancel by its accessible action", how: "cancelAccess", sent: [] },
        ];
    }

    function test_formCloses(data) {
        openForm();
        type("  Mix ");
        compare(input().text, "  Mix ");
        switch (data.how) {
        case "return": keyClick(Qt.Key_Return); break;
        case "escape": keyClick(Qt.Key_Escape); break;
        case "saveClick":
            click(item("saveButton"));
            break;
        case "saveTab":
            for (let step = 0; step < 4 && win.activeFocusItem !== within(item("saveButton"), "keys"); ++step)
                keyClick(Qt.Key_Tab);
            compare(win.activeFocusItem, within(item("saveButton"), "keys"), "Tab reaches the button");
            keyClick(Qt.Key_Space);
            break;
        case "saveAccess": verify(Recorder.accessiblePress(item("saveButton"))); break;
        case "cancelClick": click(item("saveCancel")); break;
        case "cancelAccess": verify(Recorder.accessiblePress(item("saveCancel"))); break;
        }
        compare(calls(), data.sent, "once, untrimmed");
        compare(item("saveForm"), null);
        compare(pane().saveIndex, -1);
        compare(win.activeFocusItem, keysItem());
        verify(!win.queueFocusHeld);
        compare(footShows(), ["actionLine"]);
        // The next opening starts empty.
        openForm();
        compare(input().text, "");
    }

    // A blank name saves nothing: the form stays, says what it needs and keeps the keyboard; the
    // next edit takes the notice away.
    function test_blankNameKeepsTheForm() {
        openForm();
        verify(!item("nameNotice").visible);
        keyClick(Qt.Key_Return);
        type("  ");
        click(item("saveButton"));
        compare(calls(), []);
        verify(item("saveForm") !== null);
        verify(item("nameNotice").visible);
        compare(item("nameNotice").text, "Type a name for the playlist first");
        compare(win.activeFocusItem, input());
        verify(win.queueFocusHeld);
        type("x");
        verify(!item("nameNotice").visible);
        keyClick(Qt.Key_Return);
        compare(calls(), ["saveQueue(\"  x\")"]);
        compare(item("saveForm"), null);
    }

    function test_clearButton() {
        openForm();
        type("ab");
        const field = item("name-field");
        click(within(field, "clear"));
        compare(field.text, "");
        compare(win.activeFocusItem, input(), "the keyboard stays in the field");
        verify(item("saveForm") !== null);
        verify(within(field, "prompt").visible);
        compare(calls(), []);
    }

    function test_dialogWhileTyping_data() {
        return [{ tag: "typing", tabAway: false }, { tag: "after Tab to a button", tabAway: true }];
    }

    function test_dialogWhileTyping(data) {
        openForm();
        type("Mi");
        if (data.tabAway) {
            keyClick(Qt.Key_Tab);
            tryVerify(() => !win.queueFocusHeld, 1000, "the mark follows the field's focus");
        }
        Recorder.fill("askingChoices", [{ label: "Keep", itemIndex: 0 }, { label: "Replace", itemIndex: 1 }]);
        App.askingTitle = "Replace the queue?";
        App.askingOpen = true;
        tryVerify(() => item("AskingTree") !== null);
        wait(20);
        compare(win.queueFocusHeld, !data.tabAway, "a dialog leaves the mark alone");
        App.askingOpen = false;
        tryVerify(() => item("AskingTree") === null);
        if (data.tabAway) {
            verify(win.activeFocusItem !== input());
            // Back into the field by the pointer: the mark follows.
            click(input());
            compare(win.activeFocusItem, input());
            tryVerify(() => win.queueFocusHeld, 1000);
        } else {
            compare(win.activeFocusItem, input(), "the keyboard comes back to the field");
            type("x");
            compare(input().text, "Mix");
        }
    }

    function test_hidingThePaneDropsTheFoot_data() {
        return [{ tag: "form", start: 0 }, { tag: "question", start: 1 }, { tag: "editing", start: 3 }];
    }

    function test_hidingThePaneDropsTheFoot(data) {
        fillActions();
        press(button(data.start), "click");
        if (data.start === 0)
            type("half");
        win.toggleQueue();
        compare(pane(), null);
        compare(win.activeFocusItem, keysItem());
        verify(!win.queueFocusHeld);
        win.toggleQueue();
        tryCompare(win, "queueWidth", 330);
        compare([pane().editing, pane().confirmIndex, pane().saveIndex], [false, -1, -1]);
        compare(footShows(), ["actionLine", "moreActionLine"]);
        compare(calls(), [], "nothing was sent");
    }

    // A button of the pane holds the keyboard when the pane goes: the window's key scope takes it.
    function test_hidingThePaneWithAButtonFocused() {
        fillActions();
        button(2).takeFocus();
        verify(win.holdsKeyboard(button(2)), "the button holds the keyboard");
        win.toggleQueue();
        compare(pane(), null);
        compare(win.activeFocusItem, keysItem());
        compare(calls(), []);
    }

    // ---- Frame ----

    function test_frame() {
        App.queueTitle = "Queue · 12 tracks";
        const p = pane();
        compare(p.width, win.queueWidth);
        const edge = within(p, "edge");
        compare([edge.x, edge.width, edge.height], [0, 1, p.height]);
        compare(edge.color, Theme.hoverFill);
        compare(within(p, "artwork").opacity, 0.38);
        compare(within(p, "heading").text, "Play Queue");
        compare(Recorder.accessible(within(p, "heading")).name, "Play Queue");
        const title = within(p, "queueTitle");
        compare(title.text, "Queue · 12 tracks");
        verify(!title.truncated);
        fuzzyCompare(inPane(title).x + title.width, p.width - 8, 1, "at the right edge");
        compare(inPane(within(p, "heading")).x, 16);
        compare(inPane(within(p, "heading")).y, 18);
        App.queueTitle = "Queue · 1,200 of 4,800 tracks from a very long list indeed";
        settle();
        verify(title.truncated, "cut with an ellipsis");
        compare(within(p, "heading").width, within(p, "heading").implicitWidth, "the heading keeps its size");
        App.queueTitle = "<b>bold</b>";
        compare(title.textFormat, Text.PlainText);
    }

    // The pane follows the column's width as it opens, and so do its lines.
    function test_followsTheWidth() {
        fillActions();
        win.toggleQueue();
        tryCompare(win, "queueWidth", 0);
        win.toggleQueue();
        verify(pane() !== null);
        tryVerify(() => win.queueWidth > 50 && win.queueWidth < 300, 2000, "caught mid-way");
        fuzzyCompare(pane().width, win.queueWidth, 1);
        settle();
        fuzzyCompare(item("actionLine").width, Math.max(0, pane().width - 16), 1);
        tryCompare(win, "queueWidth", 330);
        settle();
        compare(item("actionLine").width, 314);
    }

    // The list is the column less 16 px wide, 8 px in, but never narrower than 50 px: a column
    // sliding shut past 66 px leaves it its 50.
    function test_listWidth_data() {
        return [
            { tag: "open", width: 330, list: 314 },
            { tag: "narrow", width: 90, list: 74 },
            { tag: "at the edge", width: 66, list: 50 },
            { tag: "nearly shut", width: 40, list: 50 },
            { tag: "shut", width: 0, list: 50 },
        ];
    }

    function test_listWidth(data) {
        Recorder.fill("queueRows", [{ title: "One", artist: "A", itemId: 1 }]);
        const p = pane();
        p.width = data.width;
        settle();
        const list = item("queue-list");
        verify(list !== null);
        compare(list.width, data.list);
        compare(inPane(list).x, 8);
        p.width = Qt.binding(() => win.queueWidth);
        Recorder.fill("queueRows", []);
    }

    function test_pictures_data() {
        return [{ tag: "dark", dark: true }, { tag: "light", dark: false }];
    }

    function test_pictures(data) {
        Theme.dark = data.dark;
        Recorder.setRows("queueRows", 4);
        App.queueTitle = "Queue · 4 tracks";
        Recorder.fill("queueActions", [{ label: "Save", kind: 3, itemId: 0, icon: Glyphs.close, enabled: false },
                                       { label: "Clear", kind: 2, itemId: 1, question: "Clear the whole queue?", enabled: false },
                                       { label: "Shuffle", kind: 0, itemId: 2, enabled: true }]);
        Recorder.fill("queueMoreActions", [{ label: "Queue builder", kind: 4, itemId: 3, enabled: false }]);
        wait(300);
        const size = Recorder.grabItem(pane(), "queue-pane-" + data.tag + ".png");
        compare(size.width, 330);
        press(button(1), "click");
        wait(200);
        Recorder.grabItem(pane(), "queue-pane-question-" + data.tag + ".png");
        readQuestion();
        press(within(item("confirmLine"), "confirmCancel"), "click");
        press(button(0), "click");
        type("Late night");
        wait(200);
        Recorder.grabItem(pane(), "queue-pane-form-" + data.tag + ".png");
        // The veil is the base colour over the column: dark over dark, light over light.
        const corner = Recorder.pixelOf("queue-pane-" + data.tag + ".png", 100, 200);
        compare(corner.hslLightness < 0.5, data.dark);
    }
}
