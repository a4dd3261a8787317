import QtQuick
import QtTest
import Corvale
import CorvaleTest

// The navigation column's rows in the real window, with the rows set on the interface object:
// what a press opens, headings and their pills, the current row's marks, the entry pictures,
// what assistive tools hear, and the fixed rows sharing the rows' look.
WindowTestCase {
    id: test
    name: "NavRows"
    when: windowShown

    property var win: null

    // A player's navigation: own entries, a section with a link, one without, and its entries.
    readonly property var tree: [
        { title: "Home", icon: Glyphs.home, hasIcon: true, level: 0, itemIndex: 0 },
        { title: "Favorites", icon: Glyphs.star, hasIcon: true, level: 0, itemIndex: 2 },
        { title: "Streaming Services", extra: "EDIT", heading: true, level: 2, itemIndex: 2 },
        { title: "TIDAL", icon: Glyphs.waveform, hasIcon: true, level: 1, itemIndex: 7 },
        { title: "Local Music", icon: Glyphs.library, hasIcon: true, level: 1, itemIndex: 8, current: true },
        { title: "Inputs", heading: true, level: 2, itemIndex: 3 },
        { title: "Optical In", hasIcon: false, level: 1, itemIndex: 9 },
    ]

    Component {
        id: windowComponent
        AppWindow {}
    }

    function item(name) {
        return findChild(win.contentItem, name);
    }

    function row(index) {
        const list = item("navList");
        list.positionViewAtIndex(index, ListView.Contain);
        return list.itemAtIndex(index);
    }

    function callNames() {
        return Recorder.calls.map(call => call.name + "(" + call.arguments.join(",") + ")");
    }

    function colourIs(value, expected) {
        return Qt.colorEqual(value, expected);
    }

    function initTestCase() {
        win = windowComponent.createObject(null, { toastInterval: 60000, width: 1440, height: 860 });
        win.requestActivate();
        tryVerify(() => win.active, 5000);
    }

    function cleanupTestCase() {
        win.destroy();
    }

    function init() {
        Recorder.reset();
        Theme.dark = true;
        Recorder.fill("navRows", tree);
        tryCompare(item("navList"), "count", tree.length);
        mouseMove(win.contentItem, 800, 400);
        Recorder.clearCalls();
    }

    function cleanup() {
        compare(Recorder.takeWarnings(), []);
    }

    // ---- Presses ----------------------------------------------------------------------------

    function test_press_data() {
        return [
            { tag: "an entry of the sources", row: 3, on: "body", expect: ["openNavItem(1,7)"] },
            { tag: "an own entry", row: 1, on: "body", expect: ["openNavItem(0,2)"] },
            { tag: "the current entry again", row: 4, on: "body", expect: ["openNavItem(1,8)"] },
            { tag: "an entry without a picture", row: 6, on: "body", expect: ["openNavItem(1,9)"] },
            { tag: "a heading's body", row: 2, on: "body", expect: [] },
            { tag: "a heading's pill", row: 2, on: "pill", expect: ["openNavItem(2,2)"] },
            { tag: "a heading without a pill", row: 5, on: "body", expect: [] },
            { tag: "a heading's right end without a pill", row: 5, on: "right end", expect: [] },
        ];
    }

    function test_press(data) {
        const target = row(data.row);
        if (data.on === "pill")
            mouseClick(findChild(target, "menu"));
        else if (data.on === "right end")
            mouseClick(target, target.width - 20, target.height / 2);
        else
            mouseClick(target, 60, target.height / 2);
        compare(callNames(), data.expect);
    }

    function test_accessiblePress_data() {
        return [
            { tag: "an entry", row: 3, part: "", expect: ["openNavItem(1,7)"] },
            { tag: "a heading", row: 2, part: "", expect: [] },
            { tag: "a heading's pill", row: 2, part: "menu", expect: ["openNavItem(2,2)"] },
        ];
    }

    function test_accessiblePress(data) {
        const target = data.part === "" ? row(data.row) : findChild(row(data.row), data.part);
        verify(Recorder.accessiblePress(target));
        compare(callNames(), data.expect);
    }

    function test_fixedRowsOpenTheirPagesOnly_data() {
        return [
            { tag: "My Stations", row: "navStations", expect: ["openStations()"] },
            { tag: "Settings", row: "navSettings", expect: ["openSettings()"] },
            { tag: "Help", row: "navHelp", expect: ["openHelp()"] },
        ];
    }

    function test_fixedRowsOpenTheirPagesOnly(data) {
        mouseClick(item(data.row));
        verify(Recorder.accessiblePress(item(data.row)));
        compare(callNames(), [data.expect[0], data.expect[0]]);
    }

    // ---- Headings and their pills -------------------------------------------------------------

    function test_headingGeometry() {
        const withPill = row(2);
        const withoutPill = row(5);
        compare(withPill.height, 34);
        compare(withoutPill.height, 34);
        compare(findChild(withoutPill, "captionPart"), null);
        compare(findChild(withoutPill, "entryPart"), null);

        const pill = findChild(withPill, "captionPart");
        const caption = findChild(withPill, "caption");
        verify(pill !== null);
        compare(caption.text, "EDIT");
        // The caption's width + 20, rounded up to whole pixels so the pill's edges stay crisp.
        compare(pill.width, Math.ceil(caption.implicitWidth) + 20);
        compare(pill.height, 22);
        compare(pill.y, 6);
        // Flush 8 px before the row's right end; the title takes what is left from x 18.
        compare(pill.x + pill.width, 268 - 8);
        const title = findChild(withPill, "sectionTitle");
        compare(title.x, 18);
        compare(title.width, 242 - pill.width);
        compare(findChild(withoutPill, "sectionTitle").width, 242);
        compare(title.text, "Streaming Services");
        verify(title.quiet);
    }

    function test_captionComesAndGoesWithTheRecord() {
        const rows = tree.slice();
        rows[5] = Object.assign({}, tree[5], { extra: "MANAGE INPUTS" });
        Recorder.fill("navRows", rows);
        const heading = row(5);
        tryVerify(() => findChild(heading, "captionPart") !== null);
        const pill = findChild(heading, "captionPart");
        const longer = pill.width;
        compare(findChild(heading, "sectionTitle").width, 242 - longer);
        mouseClick(findChild(heading, "menu"));
        compare(callNames(), ["openNavItem(2,3)"]);

        rows[5] = tree[5];
        Recorder.fill("navRows", rows);
        tryVerify(() => findChild(heading, "captionPart") === null);
        tryCompare(findChild(heading, "sectionTitle"), "width", 242, 1000);
    }

    function test_longTitleIsNeitherWrappedNorCut() {
        const rows = tree.slice();
        rows[2] = Object.assign({}, tree[2], { title: "A section title far longer than any row could ever hold" });
        Recorder.fill("navRows", rows);
        const title = findChild(row(2), "sectionTitle");
        tryVerify(() => title.text === rows[2].title);
        verify(title.width >= title.implicitWidth);
        compare(title.lineCount, 1);
        compare(title.elide, Text.ElideNone);
        compare(row(2).height, 34);
    }

    function test_pillFeedback() {
        const pill = findChild(row(2), "captionPart");
        const caption = findChild(row(2), "caption");
        verify(colourIs(pill.color, "transparent"));
        verify(colourIs(caption.color, Theme.inkMuted));
        verify(colourIs(pill.border.color, Theme.hoverFill));
        mouseMove(pill, pill.width / 2, pill.height / 2);
        verify(colourIs(caption.color, Theme.ink)); // at once
        tryVerify(() => colourIs(pill.color, Theme.wash), 1000, "hovered " + pill.color);
        mousePress(pill, pill.width / 2, pill.height / 2);
        tryVerify(() => colourIs(pill.color, Theme.washStrong), 1000, "pressed " + pill.color);
        mouseRelease(pill, pill.width / 2, pill.height / 2);
        mouseMove(win.contentItem, 800, 400);
        verify(colourIs(caption.color, Theme.inkMuted));
        tryVerify(() => colourIs(pill.color, "transparent"), 1000, "left " + pill.color);
    }

    // ---- The current row and the pointer ----------------------------------------------------

    function test_currentRow_data() {
        return [
            { tag: "dark", dark: true },
            { tag: "light", dark: false },
        ];
    }

    function test_currentRow(data) {
        Theme.dark = data.dark;
        for (let i = 0; i < tree.length; ++i) {
            const r = row(i);
            const current = tree[i].current === true;
            tryVerify(() => colourIs(r.color, current ? Theme.accentWashSoft : "transparent"), 1000,
                      tree[i].title + " background " + r.color);
            tryCompare(findChild(r, "marker"), "opacity", current ? 1 : 0, 1000);
            verify(colourIs(findChild(r, "marker").color, Theme.accent));
            if (tree[i].heading)
                continue;
            verify(colourIs(findChild(r, "label").color, current ? Theme.ink : Theme.inkMuted), tree[i].title);
            const icon = findChild(r, "icon");
            if (icon !== null)
                verify(colourIs(icon.tint, current ? Theme.accent : Theme.inkMuted), tree[i].title);
        }
        const marker = findChild(row(4), "marker");
        compare(marker.x, 0);
        compare(marker.y, 6);
        compare(marker.width, 3);
        compare(marker.height, 28);
        compare(findChild(row(2), "marker").height, 22);
    }

    function test_anotherRowBecomesCurrent() {
        const rows = tree.map(r => Object.assign({}, r, { current: r.itemIndex === 7 && r.level === 1 }));
        Recorder.fill("navRows", rows);
        // The same rows stay and change their marks.
        const before = row(4);
        const after = row(3);
        verify(colourIs(findChild(before, "label").color, Theme.inkMuted));
        verify(colourIs(findChild(after, "label").color, Theme.ink));
        verify(colourIs(findChild(after, "icon").tint, Theme.accent));
        tryVerify(() => colourIs(after.color, Theme.accentWashSoft), 1000);
        tryVerify(() => colourIs(before.color, "transparent"), 1000);
    }

    function test_hover_data() {
        return [
            { tag: "an entry", row: 3, expect: "wash" },
            { tag: "the current entry", row: 4, expect: "accentWashSoft" },
            { tag: "a heading", row: 5, expect: "none" },
        ];
    }

    function test_hover(data) {
        const r = row(data.row);
        const resting = data.expect === "accentWashSoft" ? Theme.accentWashSoft : "transparent";
        tryVerify(() => colourIs(r.color, resting), 1000);
        mouseMove(r, 100, r.height / 2);
        const hovered = data.expect === "none" ? "transparent" : Theme[data.expect];
        tryVerify(() => colourIs(r.color, hovered), 1000, "hovered " + r.color);
        // Held a moment: a background that must not change does not drift later.
        wait(200);
        verify(colourIs(r.color, hovered), "still " + r.color);
        mouseMove(win.contentItem, 800, 400);
        tryVerify(() => colourIs(r.color, resting), 1000, "left " + r.color);
    }

    // ---- Entry lines and their pictures -------------------------------------------------------

    function test_entryPicture_data() {
        return [
            { tag: "pictogram", hasIcon: true, icon: Glyphs.waveform, part: "icon" },
            { tag: "no picture", hasIcon: false, icon: "", part: "image" },
            { tag: "picture", hasIcon: false, icon: "red", part: "image" },
            { tag: "wide picture", hasIcon: false, icon: "wide", part: "image" },
        ];
    }

    function test_entryPicture(data) {
        let source = data.icon;
        if (data.icon === "red")
            source = Recorder.writePicture("nav-red.png", 40, 40, "#FF0000");
        else if (data.icon === "wide")
            source = Recorder.writePicture("nav-wide.png", 60, 20, "#00FF00");
        const rows = tree.slice();
        rows[3] = Object.assign({}, tree[3], { hasIcon: data.hasIcon, icon: source });
        Recorder.fill("navRows", rows);
        const r = row(3);
        tryVerify(() => findChild(r, data.part) !== null);
        compare(findChild(r, data.part === "icon" ? "image" : "icon"), null);

        const box = findChild(r, "picture");
        compare(box.x, 18);
        compare(box.width, 19);
        compare(box.height, 19);
        compare(box.y, 10.5);
        const label = findChild(r, "label");
        compare(label.x, 49);
        compare(label.width, 207);
        compare(label.height, 40);

        const shown = findChild(r, data.part);
        compare(shown.width, 19);
        compare(shown.height, 19);
        if (data.part === "image") {
            compare(String(shown.source), String(source));
            compare(shown.fillMode, Image.PreserveAspectFit);
        } else {
            verify(colourIs(shown.tint, Theme.inkMuted));
        }
        if (data.icon === "red") {
            // Drawn in its own colours: the middle of the square is the picture's red.
            tryCompare(shown, "status", Image.Ready);
            Recorder.grabItem(box, "nav-picture.png");
            verify(colourIs(Recorder.pixelOf("nav-picture.png", 9, 9), "#FF0000"),
                   "" + Recorder.pixelOf("nav-picture.png", 9, 9));
        }
        if (data.icon === "wide") {
            // Fitted whole into the square: 19 wide, a third as high, centred.
            tryCompare(shown, "status", Image.Ready);
            compare(shown.paintedWidth, 19);
            fuzzyCompare(shown.paintedHeight, 19 / 3, 0.01);
        }
    }

    function test_pictureChangesPartWithoutMovingTheLabel() {
        const r = row(3);
        verify(findChild(r, "icon") !== null);
        const rows = tree.slice();
        rows[3] = Object.assign({}, tree[3], { hasIcon: false, icon: "" });
        Recorder.fill("navRows", rows);
        tryVerify(() => findChild(r, "icon") === null && findChild(r, "image") !== null);
        compare(findChild(r, "label").x, 49);
    }

    function test_longLabelIsCutAtTheEnd() {
        const rows = tree.slice();
        rows[3] = Object.assign({}, tree[3], { title: "An entry whose name runs on far past the width of its row" });
        Recorder.fill("navRows", rows);
        const r = row(3);
        const label = findChild(r, "label");
        tryVerify(() => label.text === rows[3].title);
        verify(label.truncated);
        compare(label.lineCount, 1);
        compare(label.width, 207);
        compare(r.height, 40);
        compare(findChild(r, "picture").x, 18);
    }

    function test_recordTurnsFromEntryToHeadingAndBack() {
        const rows = tree.slice();
        rows[3] = Object.assign({}, tree[3], { heading: true, hasIcon: false, extra: "MORE", level: 2 });
        Recorder.fill("navRows", rows);
        const r = row(3);
        tryVerify(() => findChild(r, "headingPart") !== null);
        compare(findChild(r, "entryPart"), null);
        compare(r.height, 34);
        verify(findChild(r, "captionPart") !== null);
        Recorder.fill("navRows", tree);
        tryVerify(() => findChild(r, "entryPart") !== null);
        compare(findChild(r, "headingPart"), null);
        compare(r.height, 40);
    }

    // ---- What assistive tools hear ----------------------------------------------------------

    function test_accessible_data() {
        return [
            { tag: "entry", row: 3, name: "TIDAL", enabled: true, selected: false },
            { tag: "current entry", row: 4, name: "Local Music", enabled: true, selected: true },
            { tag: "heading", row: 2, name: "Streaming Services", enabled: false, selected: false },
            { tag: "heading without a pill", row: 5, name: "Inputs", enabled: false, selected: false },
        ];
    }

    function test_accessible(data) {
        const seen = Recorder.accessible(row(data.row));
        compare(seen.role, Accessible.ListItem);
        compare(seen.name, data.name);
        compare(seen.enabled, data.enabled);
        compare(seen.selectable, data.enabled);
        compare(seen.selected, data.selected);
        compare(seen.actions, ["Press"]);
    }

    function test_pillIsAButton() {
        const seen = Recorder.accessible(findChild(row(2), "menu"));
        compare(seen.role, Accessible.Button);
        compare(seen.name, "EDIT");
        verify(seen.enabled);
        verify(seen.actions.indexOf("Press") >= 0);
    }

    // ---- The fixed rows -------------------------------------------------------------------

    function test_fixedRowsShareTheLook_data() {
        return [
            { tag: "My Stations", row: "navStations", title: "My Stations", icon: Glyphs.antenna },
            { tag: "Settings", row: "navSettings", title: "Settings", icon: Glyphs.settings },
            { tag: "Help", row: "navHelp", title: "Help", icon: Glyphs.help },
        ];
    }

    function test_fixedRowsShareTheLook(data) {
        const fixed = item(data.row);
        const listRow = row(3);
        compare(fixed.width, 268);
        compare(fixed.height, 40);
        compare(findChild(fixed, "captionPart"), null);
        const label = findChild(fixed, "label");
        const icon = findChild(fixed, "icon");
        compare(label.text, data.title);
        compare(String(icon.source), String(data.icon));
        verify(colourIs(label.color, Theme.inkMuted));
        verify(colourIs(icon.tint, Theme.inkMuted));
        // The same label, picture and places as a list row's.
        const listLabel = findChild(listRow, "label");
        compare(label.font.pixelSize, listLabel.font.pixelSize);
        compare(label.x, listLabel.x);
        compare(findChild(fixed, "picture").x, findChild(listRow, "picture").x);
        compare(icon.width, findChild(listRow, "icon").width);
        const seen = Recorder.accessible(fixed);
        compare(seen.role, Accessible.ListItem);
        compare(seen.name, data.title);
        verify(seen.enabled);
        verify(!seen.selected);
        // Pressing one does not mark it: its page is not a navigation entry.
        mouseClick(fixed);
        wait(200);
        verify(colourIs(fixed.color, Theme.wash), "" + fixed.color);
        compare(findChild(fixed, "marker").opacity, 0);
    }

    // ---- The list -------------------------------------------------------------------------

    function test_manyRowsScrollAndMakeOnlyWhatShows() {
        const rows = [];
        for (let i = 0; i < 400; ++i)
            rows.push({ title: "Entry " + i, icon: Glyphs.music, hasIcon: true, level: 1, itemIndex: i });
        Recorder.fill("navRows", rows);
        const list = item("navList");
        tryCompare(list, "count", 400);
        verify(list.contentHeight > list.height);
        // Rows exist for what is in view and a small margin, not for the whole list.
        let made = 0;
        const shown = list.contentItem.children;
        for (let i = 0; i < shown.length; ++i) {
            if (shown[i].objectName === "navRow")
                ++made;
        }
        verify(made > 0 && made < 60, "rows made: " + made);
        // The fixed rows stay at the bottom of the column, 40 px high.
        const column = item("navColumn");
        const help = item("navHelp");
        compare(help.height, 40);
        compare(help.mapToItem(column, 0, 0).y + help.height, column.height);
        list.positionViewAtEnd();
        const last = list.itemAtIndex(399);
        verify(last !== null);
        mouseClick(last, 60, 20);
        compare(callNames(), ["openNavItem(1,399)"]);
        // Rows of the cache margin are made over the next frames; let them finish before the
        // next test replaces the list.
        wait(200);
    }

    function test_emptyListKeepsTheFixedRows() {
        Recorder.fill("navRows", []);
        const list = item("navList");
        tryCompare(list, "count", 0);
        const column = item("navColumn");
        const help = item("navHelp");
        compare(help.mapToItem(column, 0, 0).y + help.height, column.height);
        compare(item("navStations").height, 40);
    }

    function test_textIsPlain() {
        const rows = tree.slice();
        rows[3] = Object.assign({}, tree[3], { title: "<b>Bold</b> &amp; <img src='x'>" });
        rows[2] = Object.assign({}, tree[2], { title: "<i>Sec</i>", extra: "<u>LINK</u>" });
        Recorder.fill("navRows", rows);
        const label = findChild(row(3), "label");
        tryCompare(label, "text", rows[3].title);
        compare(label.textFormat, Text.PlainText);
        compare(findChild(row(2), "sectionTitle").textFormat, Text.PlainText);
        compare(findChild(row(2), "caption").textFormat, Text.PlainText);
        compare(findChild(row(2), "caption").text, "<u>LINK</u>");
    }
}
