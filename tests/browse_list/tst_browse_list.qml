import QtQuick
import QtTest
import Corvale
import CorvaleTest
import "qrc:/Corvale/browse/scroll.js" as Scroll
import "../window/qml"

// The browse list in the real window: when it exists, which rows it makes, what it reports, how
// it follows the scroll requests and the list keys, and what its rows' presses reach.
WindowTestCase {
    id: test
    name: "BrowseList"

    property var win: null

    Component {
        id: windowComponent
        AppWindow {}
    }

    // What happened, in order, while a row asked for its menu.
    property var order: []
    Connections {
        target: test.win
        function onMenuXChanged() { test.order.push("x"); }
        function onMenuYChanged() { test.order.push("y"); }
    }
    Connections {
        target: Recorder
        function onCallsChanged() {
            const calls = Recorder.calls;
            if (calls.length > 0)
                test.order.push(calls[calls.length - 1].name);
        }
    }

    function item(name) {
        return findChild(win.contentItem, name);
    }

    function list() {
        return item("browse-list");
    }

    function offset() {
        const view = list();
        return view.originY - view.contentY;
    }

    // n plain rows, each pressable, numbered from `first` (0 unless given).
    function plainRows(n, first) {
        const rows = [];
        for (let i = 0; i < n; ++i)
            rows.push({ kind: 0, title: "Row " + (i + (first || 0)), number: i + (first || 0), activatable: true });
        return rows;
    }

    // The window in a browsing state with `rows` on show, once the list has laid them out.
    function browse(rows) {
        Recorder.setPlayers(1, true, false);
        Recorder.fill("browseRows", rows);
        tryVerify(() => list() !== null);
        tryVerify(() => list().contentHeight >= 52 * Math.min(rows.length, 1));
        waitForItemPolished(list());
    }

    function made() {
        const view = list();
        let count = 0;
        for (let i = 0; i < view.contentItem.children.length; ++i)
            count += view.contentItem.children[i].objectName === "BrowseItemView" ? 1 : 0;
        return count;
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
        win.refocusMainScope();
        tryVerify(() => list() === null);
    }

    function cleanup() {
        compare(Recorder.takeWarnings(), []);
    }

    // ---- Presence ----------------------------------------------------------------------------

    function test_exists_data() {
        return [
            { tag: "a player, browsing", players: 1, shown: true },
            { tag: "no player", players: 0, shown: false },
            { tag: "a settings page", players: 1, set: { settingsOpen: true }, shown: false },
            { tag: "the stations page", players: 1, set: { stationsOpen: true }, shown: false },
            { tag: "an empty state", players: 1, set: { emptyTitle: "Nothing here" }, shown: false },
        ];
    }

    function test_exists(data) {
        for (const name in (data.set || {}))
            App[name] = data.set[name];
        Recorder.fill("browseRows", plainRows(30));
        Recorder.setPlayers(data.players, true, false);
        wait(50);
        compare(list() !== null, data.shown);
        const reports = Recorder.callsOf("rowsVisible").length + Recorder.callsOf("loadMoreRows").length;
        if (data.shown) {
            // Once at creation with the rows in view, and nothing more while nothing moves.
            tryVerify(() => Recorder.callsOf("rowsVisible").length > 0);
            const first = Recorder.callsOf("rowsVisible")[0];
            compare(first[0], 0);
            compare(first[1], Scroll.lastVisibleRow(30, 0, list().contentHeight, list().height));
        } else {
            compare(reports, 0, "no report from a list that does not exist");
        }
    }

    // A new list starts at the top with no hold, whatever the request serials were before it.
    function test_startsAtTheTop() {
        App.browseScrollRow = 40;
        App.browseScrollSerial = 4;
        App.jumpSerial = 2;
        win.pageKeySerial = 3;
        win.pageKeyDown = true;
        win.homeKeySerial = 5;
        Recorder.fill("browseRows", plainRows(100));
        Recorder.setPlayers(1, true, false);
        tryVerify(() => list() !== null);
        waitForItemPolished(list());
        compare(offset(), 0);
        verify(!list().rowPinned && !list().endPinned);
        // The next request is carried out as usual.
        App.browseScrollSerial += 1;
        compare(offset(), -(40 * 52) - 0.5);
    }

    // ---- Rows made ----------------------------------------------------------------------------

    // Only the rows in view and the view's small cache exist, also while paging through all of them.
    function test_makesOnlyTheRowsInView() {
        browse(plainRows(500));
        const view = list();
        compare(view.count, 500);
        compare(view.contentHeight, 500 * 52);
        const bound = Math.ceil((view.height + 2 * view.cacheBuffer) / 52) + 2;
        const pages = Math.ceil((view.contentHeight - view.height) / view.height);
        let most = made();
        console.info("browse list: " + most + " of 500 rows made at the top; view " + view.height
                     + " px, cache " + view.cacheBuffer + " px");
        verify(most <= bound, most + " rows made, at most " + bound + " expected");
        for (let page = 0; page < pages; ++page) {
            keyClick(Qt.Key_PageDown);
            waitForItemPolished(view);
            most = Math.max(most, made());
        }
        compare(offset(), view.height - view.contentHeight);
        compare(view.lastVisibleRow, 499);
        verify(most <= bound, most + " rows made at most while paging, at most " + bound + " expected");
    }

    // A screen replaced by an empty or a shorter one, or left for an empty state, while the list is
    // still making the rows that came into view logs nothing. (Rows made ahead of the view, out of
    // step with it, were cancelled past the new end with a warning.)
    function test_replacedWhileMakingRows_data() {
        return [
            { tag: "emptied", after: 0 },
            { tag: "shortened", after: 3 },
            { tag: "emptied as the list goes", after: 0, leave: true },
        ];
    }

    function test_replacedWhileMakingRows(data) {
        for (let step = 1; step <= 3; ++step) {
            App.emptyTitle = "";
            browse(plainRows(100));
            const view = list();
            view.contentY = view.originY + 300 * step;
            keyClick(Qt.Key_Home);
            Recorder.fill("browseRows", plainRows(data.after));
            if (data.leave) {
                App.emptyTitle = "Nothing here";
                tryVerify(() => list() === null);
            }
            wait(50);
        }
    }

    // A row is exactly as tall as its shape; rows follow one another with no gap, and an unknown
    // kind takes no room.
    function test_rowHeights() {
        browse([{ kind: 0, title: "Plain" }, { kind: 3, sectionTitle: "More", sectionNumber: 2 },
                { kind: 5, title: "Unknown" }, { kind: -1, title: "Unknown too" }, { kind: 0, title: "Last" }]);
        const view = list();
        const heights = [];
        for (let i = 0; i < 5; ++i)
            heights.push(view.itemAtIndex(i).height);
        compare(heights, [52, 52, 0, 0, 52]);
        compare(view.contentHeight, 156);
        compare(view.itemAtIndex(4).y - view.itemAtIndex(0).y, 104);
        compare(view.itemAtIndex(0).width, view.width);
    }

    // ---- Scroll requests ---------------------------------------------------------------------

    function test_rowRequest_data() {
        return [
            { tag: "row 10 of 100", n: 100, row: 10, offset: -520.5 },
            { tag: "row 0 is the very top", n: 100, row: 0, offset: 0 },
            { tag: "a negative row is the very top", n: 100, row: -3, offset: 0 },
            { tag: "an empty list is the very top", n: 0, row: 5, offset: 0 },
        ];
    }

    function test_rowRequest(data) {
        browse(plainRows(data.n));
        const view = list();
        view.contentY = view.originY + Math.min(300, Math.max(0, view.contentHeight - view.height));
        App.browseScrollRow = data.row;
        App.browseScrollSerial += 1;
        compare(offset(), data.offset);
        verify(view.rowPinned);
        // The same request again, after the user has moved, is carried out again.
        if (data.n > 0) {
            view.contentY = view.originY + 100;
            App.browseScrollSerial += 1;
            compare(offset(), data.offset);
        }
    }

    // A row near the end comes up as far as the content goes, not past it.
    function test_rowRequestNearTheEnd() {
        browse(plainRows(40));
        const view = list();
        App.browseScrollRow = 38;
        App.browseScrollSerial += 1;
        compare(offset(), view.height - view.contentHeight);
    }

    function test_pageKeys_data() {
        return [
            { tag: "a short list stays at the top", n: 5, from: 0, down: true, to: "top" },
            { tag: "one view down", n: 100, from: 0, down: true, to: "page" },
            { tag: "one view up", n: 100, from: 900, down: false, to: "page" },
            { tag: "up near the top stops at the top", n: 100, from: 100, down: false, to: "top" },
            { tag: "down near the end stops at the end", n: 100, from: 4900, down: true, to: "end" },
        ];
    }

    function test_pageKeys(data) {
        browse(plainRows(data.n));
        const view = list();
        view.contentY = view.originY + data.from;
        const before = offset();
        keyClick(data.down ? Qt.Key_PageDown : Qt.Key_PageUp);
        compare(win.pageKeyDown, data.down);
        const expected = data.to === "top" ? 0
                       : data.to === "end" ? view.height - view.contentHeight
                       : before + (data.down ? -view.height : view.height);
        compare(offset(), expected);
        verify(!view.rowPinned && !view.endPinned);
    }

    function test_homeAndEnd() {
        browse(plainRows(100));
        const view = list();
        keyClick(Qt.Key_End);
        compare(offset(), view.height - view.contentHeight);
        verify(view.endPinned);
        keyClick(Qt.Key_Home);
        compare(offset(), 0);
        verify(!view.endPinned);
        // The application's own jump to the end counts the same.
        App.jumpSerial += 1;
        compare(offset(), view.height - view.contentHeight);
    }

    // After a jump to the end, rows arriving within 500 ms keep the list at its end; later ones
    // leave it where it is. A second jump while the hold runs does not lengthen it.
    function test_endHoldsForHalfASecond() {
        browse(plainRows(60));
        const view = list();
        App.jumpSerial += 1;
        const started = Date.now();
        wait(300);
        App.jumpSerial += 1;
        Recorder.fill("browseRows", plainRows(90));
        tryCompare(view, "contentHeight", 90 * 52);
        compare(offset(), view.height - view.contentHeight);
        // Cleared half a second after the first jump; had the second one started the half second
        // again, it would hold until 800 ms.
        tryCompare(view, "endPinned", false, 780 - (Date.now() - started));
        const held = Date.now() - started;
        verify(held >= 450, "held " + held + " ms");
        const place = offset();
        Recorder.fill("browseRows", plainRows(120));
        tryCompare(view, "contentHeight", 120 * 52);
        compare(offset(), place);
    }

    // A requested row is held the same way while the rows above it change height.
    function test_rowHoldsWhileRowsArrive() {
        browse(plainRows(60));
        const view = list();
        App.browseScrollRow = 20;
        App.browseScrollSerial += 1;
        compare(offset(), -(20 * 60 * 52 / 60) - 0.5);
        Recorder.fill("browseRows", plainRows(120));
        tryCompare(view, "contentHeight", 120 * 52);
        compare(offset(), -(20 * 120 * 52 / 120) - 0.5);
        tryCompare(view, "rowPinned", false, 1000);
    }

    // ---- Reports -------------------------------------------------------------------------------

    function test_rowsVisibleFollowsTheView() {
        browse(plainRows(100));
        const view = list();
        Recorder.clearCalls();
        App.browseScrollRow = 20;
        App.browseScrollSerial += 1;
        const calls = Recorder.callsOf("rowsVisible");
        verify(calls.length >= 1);
        const expectedLast = Scroll.lastVisibleRow(100, offset(), view.contentHeight, view.height);
        compare(calls[calls.length - 1], [20, expectedLast]);
        // Nothing more while nothing moves.
        Recorder.clearCalls();
        wait(100);
        compare(Recorder.callsOf("rowsVisible").length, 0);
    }

    // More rows are asked for once less than 900 px of content is left below the view.
    function test_loadMoreEdge() {
        browse(plainRows(100));
        const view = list();
        const edge = view.contentHeight - view.height - 900; // the scroll at which 900 px are left
        view.contentY = view.originY + edge - 200;
        Recorder.clearCalls();
        view.contentY = view.originY + edge;
        compare(Recorder.callsOf("loadMoreRows").length, 0, "900 px left");
        view.contentY = view.originY + edge + 1;
        compare(Recorder.callsOf("loadMoreRows").length, 1, "899 px left");
        // Every further change within the last 900 px asks again; there is no other guard.
        view.contentY = view.originY + edge + 2;
        compare(Recorder.callsOf("loadMoreRows").length, 2);
    }

    // ---- Presses -------------------------------------------------------------------------------

    function test_rowPresses() {
        browse([{ kind: 0, title: "Pressable", number: 7, activatable: true },
                { kind: 0, title: "Inert", number: 8 },
                { kind: 0, title: "With actions", number: 9, hasActions: true, activatable: true },
                { kind: 3, sectionTitle: "Into", sectionNumber: 2 }]);
        const view = list();
        Recorder.clearCalls();
        mouseClick(view.itemAtIndex(0));
        mouseClick(view.itemAtIndex(1));
        compare(frameCalls().map(c => [c.name, c.arguments]), [["chooseService", [7]]]);

        Recorder.clearCalls();
        win.menuX = -1;
        win.menuY = -1;
        order = [];
        const actions = findChild(view.itemAtIndex(2), "actions");
        verify(actions);
        mouseClick(actions);
        const row = findChild(view.itemAtIndex(2), "BrowseRowView");
        const corner = row.mapToItem(null, 0, 0);
        compare(frameCalls().map(c => [c.name, c.arguments]), [["browseRowMenu", [9]]]);
        compare(win.menuY, corner.y);
        compare(win.menuX, corner.x + row.width);
        // The place is set, vertical first, before the menu is asked for.
        compare(order.filter(step => step !== "rowsVisible" && step !== "loadMoreRows"), ["y", "x", "browseRowMenu"]);

        Recorder.clearCalls();
        mouseClick(view.itemAtIndex(3));
        compare(frameCalls().map(c => [c.name, c.arguments]), [["pressBrowseRow", [2]]]);
    }
}
