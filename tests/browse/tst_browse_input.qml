pragma ComponentBehavior: Bound
import QtQuick
import QtTest
import Corvale
import CorvaleTest

// What each input on a row or a tile reports to the window, for every pair of the record's
// flags: only flagged inputs call, always with the record's `number`, never its list position,
// and the actions' menu is anchored at the element's top right corner in the window.
BrowseTestCase {
    id: testCase
    name: "BrowseInput"

    readonly property var inputs: ["left click", "right release", "right press only", "accessible press", "actions button"]

    // Which callback an input should reach for the flags, or "" for none.
    function expectedCall(input, activatable, hasActions) {
        if (input === "left click" || input === "accessible press")
            return activatable ? "chooseService" : "";
        if (input === "right release" || input === "actions button")
            return hasActions ? "browseRowMenu" : "";
        return "";
    }

    function matrix() {
        const rows = [];
        for (const flags of [[false, false], [false, true], [true, false], [true, true]]) {
            for (const input of inputs) {
                rows.push({
                    tag: (flags[0] ? "activatable" : "inert") + (flags[1] ? " with actions" : "") + ", " + input,
                    activatable: flags[0],
                    hasActions: flags[1],
                    input: input,
                    call: expectedCall(input, flags[0], flags[1]),
                });
            }
        }
        return rows;
    }

    // Performs `input` on `element` (a row or a tile); `button` is its actions button, if any.
    function perform(input, element, button) {
        const x = 60;
        const y = 20;
        if (input === "left click") {
            mouseClick(element, x, y, Qt.LeftButton);
        } else if (input === "right release") {
            mouseClick(element, x, y, Qt.RightButton);
        } else if (input === "right press only") {
            mousePress(element, x, y, Qt.RightButton);
            compare(TestSupport.takeCalls().length, 0, "a right press alone reports nothing");
            mouseRelease(element, 2000, 2000, Qt.RightButton);
        } else if (input === "accessible press") {
            TestSupport.accessiblePress(element);
        } else if (button) {
            mouseClick(button);
        }
    }

    function checkCalls(data, element, number) {
        const calls = TestSupport.takeCalls();
        if (data.call === "") {
            compare(calls.length, 0, JSON.stringify(calls));
            compare(menuX, -1);
            return;
        }
        compare(calls.length, 1, JSON.stringify(calls));
        compare(calls[0].name, data.call);
        compare(calls[0].args, [number]);
        if (data.call === "browseRowMenu") {
            const at = corner(element);
            compare(menuY, at.top);
            compare(menuX, at.right);
        }
    }

    function test_row_data() { return matrix(); }

    function test_row(data) {
        show([
            entry({ title: "First", number: 7, activatable: true }),
            entry({ title: "Second", number: 8, activatable: true, hasActions: true }),
            entry({ title: "Target", subtitle: "Miles Davis", number: 41, activatable: data.activatable, hasActions: data.hasActions }),
            entry({ title: "Last", number: 9 }),
        ]);
        const row = only(viewAt(2), "BrowseRowView");
        const buttons = findAll(row, "actions");
        compare(buttons.length, data.hasActions ? 1 : 0);
        compare(only(row, "entryTouch").enabled, data.activatable || data.hasActions);
        perform(data.input, row, buttons[0]);
        checkCalls(data, row, 41);
    }

    function test_tile_data() {
        return matrix().concat([
            { tag: "actions button of an activatable tile, faded out", activatable: true, hasActions: true, input: "faded dots", call: "browseRowMenu" },
            { tag: "actions button of an inert tile, faded out", activatable: false, hasActions: true, input: "faded dots", call: "browseRowMenu" },
        ]);
    }

    function test_tile(data) {
        const tiles = [];
        for (let i = 0; i < 9; ++i)
            tiles.push(service({ title: "Tile " + i, number: 70 + i, activatable: true, hasActions: true }));
        tiles[3] = service({ title: "Target", subtitle: "John Coltrane", number: 41, activatable: data.activatable, hasActions: data.hasActions });
        show([entry({ title: "Above", number: 3 }), entry({ kind: 1, sectionNumber: 2, items: tiles })]);
        const strip = only(viewAt(1), "tiles");
        // Scrolled so that the tile stands partly out of the strip's left edge: its anchor is still
        // its own corner.
        strip.contentX = 3 * 128 + 40;
        waitForItemPolished(strip);
        const tile = strip.itemAtIndex(3);
        verify(tile);
        const buttons = findAll(tile, "dots");
        compare(buttons.length, data.hasActions ? 1 : 0);
        compare(only(tile, "entryTouch").enabled, data.activatable || data.hasActions);
        if (data.input === "faded dots") {
            // The pointer is off the tile: the button is invisible, yet a press at its place
            // asks for the actions and never activates the tile.
            mouseMove(testCase, 5, 5);
            tryCompare(buttons[0].parent, "opacity", 0);
            const place = buttons[0].mapToItem(testCase, 13, 13);
            mouseClick(testCase, place.x, place.y);
        } else {
            perform(data.input, tile, buttons[0]);
        }
        checkCalls(data, tile, 41);
        if (data.call === "browseRowMenu")
            verify(corner(tile).right - 128 < strip.mapToItem(null, 0, 0).x, "the tile stands out of the strip");
    }

    function test_chips_data() {
        return [
            { tag: "chosen chip, click", at: 0, input: "click" },
            { tag: "chosen chip, accessible press", at: 0, input: "accessible press" },
            { tag: "plain chip, click", at: 1, input: "click" },
            { tag: "chip that is not activatable, click", at: 2, input: "click" },
            { tag: "chip that is not activatable, accessible press", at: 2, input: "accessible press" },
            { tag: "second chosen chip, click", at: 3, input: "click" },
        ];
    }

    function test_chips(data) {
        const numbers = [12, 4, 30, 17];
        show([entry({ title: "Above", number: 1 }), entry({ kind: 2, items: [
            service({ title: "TIDAL", number: numbers[0], activatable: true, isChosen: true, hasIcon: true, image: Glyphs.star }),
            service({ title: "Radio Paradise", number: numbers[1], activatable: true }),
            service({ title: "Library", number: numbers[2], activatable: false }),
            service({ title: "Qobuz", number: numbers[3], activatable: true, isChosen: true }),
        ] })]);
        const chips = findAll(viewAt(1), "ServiceChip");
        compare(chips.length, 4);
        const chip = chips[data.at];
        if (data.input === "click")
            mouseClick(chip);
        else
            verify(TestSupport.accessiblePress(chip));
        compare(TestSupport.takeCalls(), [{ name: "chooseService", args: [numbers[data.at]] }]);
        // A right click on a chip is no input at all.
        mouseClick(chip, 10, 10, Qt.RightButton);
        compare(TestSupport.takeCalls().length, 0);
    }

    function test_sections_data() {
        return [
            { tag: "into line, click", row: { kind: 3, sectionTitle: "Your music" }, target: "into", input: "click", calls: 1 },
            { tag: "into line, two clicks", row: { kind: 3, sectionTitle: "Your music" }, target: "into", input: "two clicks", calls: 2 },
            { tag: "into line, accessible press", row: { kind: 3, sectionTitle: "Your music" }, target: "intoLine", input: "accessible press", calls: 1 },
            { tag: "into line without a title, click", row: { kind: 3 }, target: "into", input: "click", calls: 1 },
            { tag: "shelf link, click", row: { kind: 4, sectionTitle: "Recently played", sectionDetail: "See all" }, target: "shelf", input: "click", calls: 1 },
            { tag: "shelf link, accessible press", row: { kind: 4, sectionTitle: "Recently played", sectionDetail: "See all" }, target: "shelf", input: "accessible press", calls: 1 },
            { tag: "shelf title, click", row: { kind: 4, sectionTitle: "Recently played", sectionDetail: "See all" }, target: "shelfTitle", input: "click", calls: 0 },
            { tag: "shelf without link, click", row: { kind: 4, sectionTitle: "Recently played" }, target: "shelfHeading", input: "click", calls: 0 },
        ];
    }

    function test_sections(data) {
        const row = entry(data.row);
        row.sectionNumber = 6;
        row.number = 99;
        show([entry({ kind: 3, sectionNumber: 1, sectionTitle: "Other" }), row]);
        const view = viewAt(1);
        compare(findAll(view, "pill").length, row.sectionDetail !== "" ? 1 : 0);
        const target = only(view, data.target);
        if (data.input === "accessible press") {
            verify(TestSupport.accessiblePress(target));
        } else {
            mouseClick(target, target.width - 4, target.height / 2);
            if (data.input === "two clicks")
                mouseClick(target, 4, target.height / 2);
        }
        const calls = TestSupport.takeCalls();
        compare(calls.length, data.calls, JSON.stringify(calls));
        for (const call of calls)
            compare(call, { name: "pressBrowseRow", args: [6] });
    }
}
