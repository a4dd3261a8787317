import QtQuick
import QtTest
import Corvale
import CorvaleTest

// The customise panel over the main area of the real window: heading, Close and SAVE, and the
// section cards dragged into order, one move asked per drag.
WindowTestCase {
    id: test
    name: "CustomisePanel"
    when: windowShown

    property var win: null

    Component {
        id: windowComponent
        AppWindow {}
    }

    function item(name) {
        return findChild(win.contentItem, name);
    }
    function panel() {
        return item("CustomisePanelTree");
    }
    function list() {
        return item("order-list");
    }
    function cards() {
        const found = [];
        const children = list().contentItem.children;
        for (let i = 0; i < children.length; ++i) {
            if (children[i].objectName === "place")
                found.push(children[i]);
        }
        return found.sort((a, b) => a.index - b.index).map(place => findChild(place, "CustomiseRow"));
    }
    // How far each card is drawn from its place, wherever the drag put it.
    function drawnShifts() {
        return cards().map(card => card.mapToItem(list().contentItem, 0, 0).y - 58 * card.rowIndex);
    }
    function calls() {
        return Recorder.calls.map(c => c.name + "(" + c.arguments.join(",") + ")");
    }
    function sections(count) {
        const names = [];
        for (let i = 0; i < count; ++i)
            names.push("Section " + i);
        return names;
    }
    function open(count) {
        Recorder.fill("customiseRows", sections(count));
        // A long list makes cards only for the rows in view.
        tryVerify(() => list() !== null && list().count === count && cards().length === Math.min(count, 5)
                  || count > 5 && cards().length > 5, 3000, "the cards are made");
    }

    // Presses the card at `row` in the list's coordinates and moves the pointer in small steps
    // to each travel in turn, as a hand does.
    function drag(row, travels) {
        const x = 100;
        const y = row * 58 + 26;
        mousePress(list(), x, y);
        let at = 0;
        for (const travel of travels) {
            const steps = Math.max(1, Math.ceil(Math.abs(travel - at) / 3));
            for (let i = 1; i <= steps; ++i)
                mouseMove(list(), x, y + at + (travel - at) * i / steps, -1, Qt.LeftButton);
            at = travel;
        }
        return { x: x, y: y + at };
    }
    function release(point) {
        mouseRelease(list(), point.x, point.y);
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
        tryVerify(() => panel() === null, 3000, "the panel fades out and goes");
        App.customiseTitle = "Home";
        App.customiseOpen = true;
        tryVerify(() => panel() !== null, 3000);
        tryCompare(item("customise-fade"), "opacity", 1, 3000);
        Recorder.clearCalls();
    }

    function cleanup() {
        compare(Recorder.takeWarnings(), []);
    }

    function test_headerAndButtons() {
        open(0);
        compare(findChild(panel(), "heading").text, "Home");
        compare(Recorder.accessible(findChild(panel(), "heading")).name, "Home");
        compare(Recorder.accessible(findChild(panel(), "close")).name, "Close");
        verify(findChild(panel(), "hint").text.startsWith("Drag the sections into the order"));
        mouseClick(findChild(panel(), "save"));
        verify(!findChild(panel(), "save").focused, "a click does not take the keyboard");
        mouseClick(findChild(panel(), "close"));
        findChild(panel(), "save").takeFocus();
        keyClick(Qt.Key_Return);
        keyClick(Qt.Key_Space);
        keyClick(Qt.Key_A);
        compare(calls(), ["saveOrder()", "goBack()", "saveOrder()", "saveOrder()"]);
    }

    function test_longHeadingElides() {
        App.customiseTitle = "A heading far too long to fit ".repeat(20);
        const heading = findChild(panel(), "heading");
        verify(heading.truncated);
        compare(findChild(panel(), "save").height, 30);
        compare(findChild(panel(), "close").width, 30);
    }

    function test_dragMovesOnce() {
        open(5);
        const at = drag(2, [87]);
        compare([panel().dragFrom, panel().dragTo], [2, 4]);
        compare(drawnShifts(), [0, 0, 116, -58, -58]);
        const lifted = cards()[2];
        verify(lifted.lifted);
        tryCompare(lifted, "color", Theme.field, 1000);
        compare(lifted.border.color, Theme.accent);
        release(at);
        compare(calls(), ["moveSection(2,4)"]);
        compare(drawnShifts(), [0, 0, 0, 0, 0]);
        verify(!cards()[2].lifted);
    }

    // Where a drag ends after its pointer's travel, and what its release asks for.
    function test_dragTargets_data() {
        return [
            { tag: "4 px is no drag", rows: 5, from: 1, travels: [4], to: -1, expect: [] },
            { tag: "sideways is no drag", rows: 5, from: 1, travels: [0], sideways: 80, to: -1, expect: [] },
            { tag: "29 down is one place", rows: 5, from: 1, travels: [29], to: 2, expect: ["moveSection(1,2)"] },
            { tag: "28 down stays", rows: 5, from: 1, travels: [28], to: 1, expect: [] },
            { tag: "away and back", rows: 5, from: 1, travels: [120, 0], to: 1, expect: [] },
            { tag: "the first card upward", rows: 5, from: 0, travels: [-80], to: 0, expect: [] },
            { tag: "one section never moves", rows: 1, from: 0, travels: [140], to: 0, expect: [] },
        ];
    }

    function test_dragTargets(data) {
        open(data.rows);
        const at = drag(data.from, data.travels);
        if (data.sideways)
            mouseMove(list(), at.x + data.sideways, at.y, -1, Qt.LeftButton);
        compare(panel().dragTo, data.to);
        release({ x: at.x + (data.sideways || 0), y: at.y });
        compare(calls(), data.expect);
        compare([panel().dragFrom, panel().dragTo], [-1, -1]);
    }

    function test_republishedRowsEndTheDrag() {
        open(5);
        const at = drag(0, [70]);
        compare(panel().dragFrom, 0);
        Recorder.fill("customiseRows", sections(5).reverse());
        compare([panel().dragFrom, panel().dragTo], [-1, -1]);
        compare(drawnShifts(), [0, 0, 0, 0, 0]);
        release(at);
        compare(calls(), []);
    }

    // The list scrolled far under a held card leaves the card and its drag: the drop lands in
    // the place the card is shown in.
    function test_scrolledAwayKeepsTheDrag() {
        open(80);
        const at = drag(1, [70]);
        compare(panel().dragFrom, 1);
        list().contentY = 58 * 60;
        wait(100);
        compare(list().itemAtIndex(1), null, "the list shows other rows");
        compare([panel().dragFrom, panel().dragTo], [1, 62]);
        release(at);
        compare(calls(), ["moveSection(1,62)"]);
    }

    // A card held at the list's top edge scrolls it back to the first place.
    function test_edgeScroll() {
        open(40);
        list().contentY = list().contentHeight - list().height;
        const first = Math.ceil(list().contentY / 58) + 1;
        const x = 100;
        const y = first * 58 + 26 - list().contentY;
        mousePress(list(), x, y);
        for (let i = 1; i <= 10; ++i)
            mouseMove(list(), x, y - (y - 3) * i / 10, -1, Qt.LeftButton);
        tryVerify(() => list().contentY === 0, 5000, "the list scrolls to its top");
        compare([panel().dragFrom, panel().dragTo], [first, 0]);
        release({ x: x, y: 3 });
        compare(calls(), ["moveSection(" + first + ",0)"]);
    }

    function test_picture() {
        open(5);
        const at = drag(1, [70]);
        Recorder.grabItem(panel(), "customise-dragging.png");
        release(at);
    }
}
