import QtQuick
import QtTest
import Corvale
import CorvaleTest

// The play queue's list in the real window, with the queue set on the interface object: which
// parts a row shows by the pane's state, the bands, the time column, what a press, a right
// release and the buttons send, dragging a song with everything that can end a drag, asking for
// more rows near the end, how few rows a long queue makes, and the notice of an empty queue.
WindowTestCase {
    id: test
    name: "QueueView"
    when: windowShown

    property var win: null
    property int frames: 0

    Connections {
        target: test.win
        function onFrameSwapped() {
            test.frames += 1;
        }
    }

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
    function list() {
        return item("queue-list");
    }
    function row(index) {
        const view = list();
        view.positionViewAtIndex(index, ListView.Contain);
        return view.itemAtIndex(index);
    }
    function part(index, name) {
        return findChild(row(index), name);
    }
    // The callbacks sent, without the wishes for more rows the lists send on their own.
    function callNames() {
        return frameCalls().filter(call => call.name !== "loadMoreQueue")
                           .map(call => call.name + "(" + call.arguments.join(",") + ")");
    }
    function childrenNamed(parentItem, name) {
        const found = [];
        for (let i = 0; i < parentItem.children.length; ++i) {
            if (parentItem.children[i].objectName === name)
                found.push(parentItem.children[i]);
        }
        return found;
    }
    function shifts(count) {
        const seen = [];
        for (let i = 0; i < count; ++i)
            seen.push(row(i).shift);
        return seen;
    }
    // How far row `index`'s track part is drawn from its place, wherever the drag put it.
    function drawnShift(index) {
        const target = row(index);
        return findChild(target, "layer").mapToItem(findChild(target, "slot"), 0, 0).y;
    }

    // `count` songs "Song 1" ... with ids 100, 101 ...; `extra(i)` adds or replaces roles of row i.
    function songs(count, extra) {
        const rows = [];
        for (let i = 0; i < count; ++i) {
            const song = { title: "Song " + (i + 1), artist: "Artist " + (i + 1), timeText: "3:0" + (i % 10),
                           itemId: 100 + i };
            if (extra)
                Object.assign(song, extra(i));
            rows.push(song);
        }
        return rows;
    }
    function setQueue(rows, current) {
        App.queueCurrent = current === undefined ? -1 : current;
        Recorder.fill("queueRows", rows);
        tryVerify(() => list() !== null && list().count === rows.length, 3000, "the list shows the queue");
        waitForRendering(list());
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
        pane().editing = false;
        win.menuX = 0;
        win.menuY = 0;
        Recorder.setPlayers(2, true, false);
        Recorder.choosePlayerRow(0);
        mouseMove(win.contentItem, 700, 400);
        Recorder.clearCalls();
    }

    function cleanup() {
        compare(Recorder.takeWarnings(), []);
    }

    // ---- Dragging ------------------------------------------------------------------------------

    // The centre of row `index`'s track part in the list's coordinates (no bands: rows 52 px apart).
    function trackCentre(index) {
        const view = list();
        return 52 * index + 26 - (view.contentY - view.originY);
    }
    // Presses row `from` with the left button and moves the pointer by each travel in turn.
    function pressAndTravel(from, travels) {
        const view = list();
        const x = 120;
        const y = trackCentre(from);
        mousePress(view, x, y, Qt.LeftButton);
        for (const travel of travels)
            mouseMove(view, x, y + travel, -1, Qt.LeftButton);
        return y;
    }

    function test_dragSteps_data() {
        return [
            { tag: "row 2 to 5", from: 2, travels: [10, 80, 156], shifts: [0, 0, 156, -52, -52, -52, 0, 0],
              expect: ["moveQueueRow(2,5)"] },
            { tag: "row 5 to 2", from: 5, travels: [-10, -90, -156], shifts: [0, 0, 52, 52, 52, -156, 0, 0],
              expect: ["moveQueueRow(5,2)"] },
            { tag: "7 px starts a drag that stays", from: 3, travels: [7], shifts: [0, 0, 0, 0, 0, 0, 0, 0],
              expect: [] },
            { tag: "25 px down is no step", from: 3, travels: [10, 25], shifts: [0, 0, 0, 0, 0, 0, 0, 0],
              expect: [] },
            { tag: "26 px down is a step", from: 3, travels: [10, 26], shifts: [0, 0, 0, 52, -52, 0, 0, 0],
              expect: ["moveQueueRow(3,4)"] },
            { tag: "26 px up is a step", from: 3, travels: [-10, -26], shifts: [0, 0, 52, -52, 0, 0, 0, 0],
              expect: ["moveQueueRow(3,2)"] },
            { tag: "past the first row", from: 2, travels: [-30, -400], shifts: [52, 52, -104, 0, 0, 0, 0, 0],
              expect: ["moveQueueRow(2,0)"] },
            { tag: "past the last row", from: 5, travels: [30, 900], shifts: [0, 0, 0, 0, 0, 104, -52, -52],
              expect: ["moveQueueRow(5,7)"] },
            { tag: "out and back again", from: 4, travels: [60, 110, 40, 5], shifts: [0, 0, 0, 0, 0, 0, 0, 0],
              expect: [] },
        ];
    }

    function test_dragSteps(data) {
        setQueue(songs(8));
        const y = pressAndTravel(data.from, data.travels);
        compare(shifts(8), data.shifts);
        compare(drawnShift(data.from), data.shifts[data.from]);
        compare(drawnShift(data.from + 1), data.shifts[data.from + 1]);
        const last = data.travels[data.travels.length - 1];
        mouseRelease(list(), 120, y + last, Qt.LeftButton);
        compare(callNames(), data.expect, "one move at most, and no play after a drag");
        compare(shifts(8), [0, 0, 0, 0, 0, 0, 0, 0]);
        compare(list().dragFrom, -1);
        compare(list().dragTo, -1);
    }

    function test_shortPress_data() {
        return [
            { tag: "no travel", travel: 0, expect: ["playQueueRow(127.0.0.1:11000,103)"] },
            { tag: "6 px down", travel: 6, expect: ["playQueueRow(127.0.0.1:11000,103)"] },
            { tag: "6 px up", travel: -6, expect: ["playQueueRow(127.0.0.1:11000,103)"] },
            { tag: "7 px down", travel: 7, expect: [] },
            { tag: "7 px up", travel: -7, expect: [] },
            { tag: "sideways only", travel: 0, sideways: 200, expect: ["playQueueRow(127.0.0.1:11000,103)"] },
        ];
    }

    function test_shortPress(data) {
        setQueue(songs(8));
        const view = list();
        const y = trackCentre(3);
        mousePress(view, 120, y, Qt.LeftButton);
        mouseMove(view, 120 + (data.sideways || 0), y + data.travel, -1, Qt.LeftButton);
        mouseRelease(view, 120 + (data.sideways || 0), y + data.travel, Qt.LeftButton);
        compare(callNames(), data.expect);
    }

    function test_playWithoutPlayerSendsTheEmptyAddress() {
        setQueue(songs(3));
        Recorder.choosePlayerRow(-1);
        mouseClick(row(1), 120, 26);
        compare(callNames(), ["playQueueRow(,101)"]);
    }

    // The bands above the current song (row 2) and the next one count where they are drawn:
    // from the middle of one row to the middle of another lands there.
    function test_bandsCountWhereTheyAreDrawn_data() {
        return [
            { tag: "one row down onto the current row", from: 1, travel: 78, to: 2, shifts: [0, 78, -78, 0, 0] },
            { tag: "one row down across UP NEXT", from: 2, travel: 78, to: 3, shifts: [0, 0, 78, -78, 0] },
            { tag: "one row up across UP NEXT", from: 3, travel: -78, to: 2, shifts: [0, 0, 78, -78, 0] },
            { tag: "one row up across CURRENTLY PLAYING", from: 2, travel: -78, to: 1, shifts: [0, 78, -78, 0, 0] },
            { tag: "two rows down across both", from: 1, travel: 156, to: 3, shifts: [0, 156, -78, -78, 0] },
            { tag: "two rows up across UP NEXT", from: 4, travel: -130, to: 2, shifts: [0, 0, 78, 52, -130] },
            { tag: "just short of half a banded row", from: 2, travel: 38, to: 2, shifts: [0, 0, 0, 0, 0] },
            { tag: "half a banded row", from: 2, travel: 39, to: 3, shifts: [0, 0, 78, -78, 0] },
        ];
    }

    function test_bandsCountWhereTheyAreDrawn(data) {
        setQueue(songs(8), 2);
        const view = list();
        const places = [0, 1, 2, 3, 4, 5].map(i => row(i).y);
        const start = row(data.from).y + findChild(row(data.from), "slot").y + 26 - view.contentY;
        mousePress(view, 120, start, Qt.LeftButton);
        mouseMove(view, 120, start + (data.travel > 0 ? 10 : -10), -1, Qt.LeftButton);
        verify(!findChild(row(2), "currentBand").visible, "bands are not drawn during a drag");
        verify(!findChild(row(3), "nextBand").visible);
        compare([0, 1, 2, 3, 4, 5].map(i => row(i).y), places, "a hidden band keeps its room");
        mouseMove(view, 120, start + data.travel, -1, Qt.LeftButton);
        compare(list().dragTo, data.to);
        compare(shifts(5), data.shifts);
        for (let i = 0; i < 5; ++i)
            compare(drawnShift(i), data.shifts[i]);
        mouseRelease(view, 120, start + data.travel, Qt.LeftButton);
        compare(callNames(), data.to === data.from ? [] : ["moveQueueRow(" + data.from + "," + data.to + ")"]);
        verify(findChild(row(2), "currentBand").visible);
    }

    // Held at the list's bottom edge a song scrolls the list and lands in the place shown, under
    // the pointer; away from the edge the list stands still.
    function test_edgeScroll() {
        setQueue(songs(60));
        const view = list();
        const order = findChild(view, "dragOrder");
        const dragged = row(3);
        pressAndTravel(3, [10, 60]);
        const bottom = view.height - 4;
        mouseMove(view, 120, bottom, -1, Qt.LeftButton);
        verify(order.scrolling);
        tryVerify(() => view.contentY - view.originY > 300, 3000, "the list scrolls");
        mouseMove(view, 120, view.height / 2, -1, Qt.LeftButton);
        verify(!order.scrolling);
        const still = view.contentY;
        wait(100);
        compare(view.contentY, still, "away from the edge it stands still");
        // The song is drawn in the place it would land, with the pointer over it.
        const to = view.dragTo;
        const layer = findChild(dragged, "layer");
        compare(layer.parent, order, "lifted out of its row");
        compare(layer.y, 52 * to);
        const pointer = view.height / 2 + view.contentY - view.originY;
        verify(Math.abs(layer.y + 26 - pointer) <= 26, layer.y + " for the pointer at " + pointer);
        verify(to > 10);
        mouseRelease(view, 120, view.height / 2, Qt.LeftButton);
        compare(callNames(), ["moveQueueRow(3," + to + ")"]);
        verify(!order.scrolling);
        compare(layer.parent, findChild(dragged, "slot"));
        // Once the drag is over nothing draws.
        mouseMove(win.contentItem, 10, 10);
        wait(600);
        frames = 0;
        wait(400);
        compare(frames, 0);
    }

    function test_dragWhileEditing() {
        setQueue(songs(6));
        pane().editing = true;
        const y = pressAndTravel(1, [20, 60]);
        compare(shifts(4), [0, 52, -52, 0]);
        mouseRelease(list(), 120, y + 60, Qt.LeftButton);
        compare(callNames(), ["moveQueueRow(1,2)"]);
    }

    // Every way a drag ends other than a drop undoes it: nothing is sent, the rows go back, and
    // the rest of the press does not play the song.
    function test_dragUndone_data() {
        return [
            { tag: "a right release", how: "right", expect: ["queueRowMenu(102)"] },
            { tag: "the pointer taken away", how: "cancel", expect: [] },
            { tag: "the rows replaced", how: "replace", expect: [] },
            { tag: "a row moved by the player", how: "move", expect: [] },
            { tag: "a song inserted above", how: "insert", expect: [] },
            { tag: "the queue shortened below the target", how: "shorten", expect: [] },
            { tag: "the dragged song removed", how: "remove", expect: [] },
        ];
    }

    function test_dragUndone(data) {
        setQueue(songs(60));
        const view = list();
        const y = pressAndTravel(2, [15, 110]);
        compare(shifts(5), [0, 0, 104, -52, -52]);
        if (data.how === "right") {
            mousePress(view, 120, y + 110, Qt.RightButton);
            mouseRelease(view, 120, y + 110, Qt.RightButton);
        } else if (data.how === "cancel") {
            const touch = findChild(row(2), "touch");
            touch.visible = false;
            touch.visible = true;
        } else if (data.how === "replace") {
            Recorder.fill("queueRows", songs(60, i => ({ title: "Other " + i, itemId: 500 + i })));
        } else if (data.how === "move") {
            const moved = songs(60);
            moved.splice(6, 0, moved.splice(0, 1)[0]);
            Recorder.fill("queueRows", moved);
        } else if (data.how === "insert") {
            const more = songs(60);
            more.unshift({ title: "New", itemId: 99 });
            Recorder.fill("queueRows", more);
        } else if (data.how === "shorten") {
            Recorder.fill("queueRows", songs(4));
        } else {
            const fewer = songs(60);
            fewer.splice(2, 1);
            Recorder.fill("queueRows", fewer);
        }
        compare(view.dragFrom, -1);
        compare(view.dragTo, -1);
        const still = [0, 0, 0, 0];
        compare(shifts(4), still);
        mouseMove(view, 120, y + 200, -1, Qt.LeftButton);
        compare(shifts(4), still, "the undone press does not start again");
        mouseRelease(view, 120, y + 200, Qt.LeftButton);
        compare(callNames(), data.expect, "no move and no play; a right release still asks for the menu");
        compare(shifts(4), still);
        // The next press is a click again.
        mouseClick(row(3), 120, 26);
        compare(callNames().filter(c => c.startsWith("playQueueRow")).length, 1);
    }

    // The list scrolled under a held song (by the wheel, or its edge) leaves its row made and
    // its drag going; the drop lands where the song is shown.
    function test_scrolledAwayKeepsTheDrag() {
        setQueue(songs(60));
        const view = list();
        const y = pressAndTravel(2, [15, 110]);
        compare(view.dragTo, 4);
        const dragged = row(2);
        let gone = false;
        dragged.Component.destruction.connect(() => { gone = true; });
        view.contentY = view.originY + 52 * 40;
        wait(100);
        verify(!gone, "the dragged row's delegate stays");
        compare(view.itemAtIndex(2), null, "while the list shows other rows");
        compare([view.dragFrom, view.dragTo], [2, 44]);
        mouseRelease(view, 120, y + 110, Qt.LeftButton);
        compare(callNames(), ["moveQueueRow(2,44)"]);
        tryVerify(() => gone, 3000, "and goes once the drag is over");
    }

    function test_appendedPageKeepsTheDrag() {
        setQueue(songs(8));
        const y = pressAndTravel(2, [15, 60]);
        Recorder.fill("queueRows", songs(12));
        compare(list().dragFrom, 2);
        compare(shifts(4), [0, 0, 52, -52]);
        mouseRelease(list(), 120, y + 60, Qt.LeftButton);
        compare(callNames(), ["moveQueueRow(2,3)"]);
    }

    function test_emptiedQueueMidDrag() {
        setQueue(songs(8));
        const y = pressAndTravel(2, [15, 60]);
        Recorder.fill("queueRows", []);
        tryVerify(() => list() === null);
        setQueue(songs(8));
        compare(list().dragFrom, -1);
        compare(shifts(4), [0, 0, 0, 0]);
        mouseRelease(win.contentItem, 10, 10, Qt.LeftButton);
        compare(callNames().filter(c => c.startsWith("moveQueueRow") || c.startsWith("playQueueRow")), []);
    }

    function test_dragDoesNotScrollTheList() {
        setQueue(songs(60));
        const view = list();
        view.contentY = view.originY + 300;
        const before = view.contentY;
        const y = 26 + 52 * 8 - 300;
        mousePress(view, 120, y, Qt.LeftButton);
        for (let step = 1; step <= 8; ++step)
            mouseMove(view, 120, y - 5 * step, -1, Qt.LeftButton);
        compare(view.contentY, before, "a 40 px drag on a row is the row's");
        verify(!view.moving && !view.flicking);
        mouseRelease(view, 120, y - 40, Qt.LeftButton);
        compare(view.contentY, before);
    }

    function test_draggedRowLook() {
        setQueue(songs(6, i => ({ badge: i === 1 ? "MQA" : "" })));
        const y = pressAndTravel(1, [20]);
        const dragged = row(1);
        // The track part, lifted over the list while it is dragged.
        const track = findChild(dragged, "layer");
        const order = findChild(list(), "dragOrder");
        compare(track.parent, order, "the dragged row is drawn over the rows it passes");
        verify(order.z > row(2).z, order.z + " over " + row(2).z);
        const background = findChild(track, "trackBackground");
        tryVerify(() => Qt.colorEqual(background.color, Theme.field));
        compare(background.border.width, 1);
        verify(Qt.colorEqual(background.border.color, Theme.accent));
        verify(findChild(track, "shadow") !== null);
        compare(findChild(track, "actions"), null, "the grip takes the actions button's place");
        compare(findChild(track, "grip").width, 30);
        verify(findChild(track, "quality") !== null, "the chip stays");
        verify(findChild(track, "time") !== null);
        verify(findChild(row(2), "actions") !== null, "other rows keep their buttons");
        compare(findChild(row(2), "grip"), null);
        mouseRelease(list(), 120, y + 20, Qt.LeftButton);
        compare(track.parent, findChild(dragged, "slot"), "back in its row");
        compare(findChild(row(1), "shadow"), null);
        compare(findChild(row(1), "trackBackground").border.width, 0);
    }

    // ---- Presses, menus and buttons --------------------------------------------------------------

    function test_rightReleaseOpensTheMenuAtTheRow() {
        setQueue(songs(5));
        const target = row(2);
        const track = findChild(target, "track");
        const corner = track.mapToItem(null, 0, 0);
        mouseClick(target, 100, 26, Qt.RightButton);
        compare(callNames(), ["queueRowMenu(102)"]);
        compare(win.menuY, corner.y);
        compare(win.menuX, corner.x + list().width);
    }

    function test_actionsButton() {
        setQueue(songs(5));
        const button = part(1, "actions");
        const corner = findChild(row(1), "track").mapToItem(null, 0, 0);
        mouseClick(button);
        compare(callNames(), ["queueRowMenu(101)"]);
        compare(win.menuY, corner.y);
        compare(win.menuX, corner.x + list().width);
        compare(Recorder.accessible(button).name, "Actions for Song 2");
        verify(Recorder.accessiblePress(button));
        compare(callNames(), ["queueRowMenu(101)", "queueRowMenu(101)"]);
    }

    function test_actionsButtonFades() {
        setQueue(songs(5, i => ({ title: i === 0 ? "" : "Song" })));
        mouseMove(win.contentItem, 10, 10);
        tryCompare(part(0, "actions"), "opacity", 0.45);
        compare(Recorder.accessible(part(0, "actions")).name, "Actions for ");
        mouseMove(row(0), 100, 26);
        tryCompare(part(0, "actions"), "opacity", 1);
        mouseMove(part(0, "actions"), 15, 15);
        wait(200);
        compare(part(0, "actions").opacity, 1, "the row stays hovered over its own button");
        mouseMove(win.contentItem, 10, 10);
        tryCompare(part(0, "actions"), "opacity", 0.45);
        mouseClick(part(0, "actions"));
        compare(callNames(), ["queueRowMenu(100)"], "a faded button still takes a press");
    }

    function test_editingRows() {
        setQueue(songs(4));
        pane().editing = true;
        const remove = part(2, "remove");
        verify(remove !== null);
        compare(remove.opacity, 1);
        compare(Recorder.accessible(remove).name, "Remove from the queue");
        mouseClick(remove);
        verify(Recorder.accessiblePress(remove));
        mouseClick(row(1), 120, 26);
        mouseClick(row(1), 120, 26, Qt.RightButton);
        compare(callNames(), ["removeQueueRow(102)", "removeQueueRow(102)", "queueRowMenu(101)"],
                "no play while editing; the menu still opens");
        const seen = Recorder.accessible(findChild(row(1), "track"));
        compare(seen.enabled, false);
    }

    // A song whose removal or move waits for the player says so and takes no press: no play, no
    // menu, no remove, no drag, not by assistive tools either. Its neighbour still plays.
    function test_pendingRowTakesNoPress_data() {
        return [
            { tag: "being removed", pending: 1, editing: true, line: "Removing…", said: ", being removed" },
            { tag: "being moved", pending: 2, editing: false, line: "Moving…", said: ", being moved" },
        ];
    }

    function test_pendingRowTakesNoPress(data) {
        setQueue(songs(6, i => ({ pendingEdit: i === 2 ? data.pending : 0 })));
        pane().editing = data.editing;
        verify(part(2, "pendingMark") !== null);
        compare(part(2, "remove"), null);
        compare(part(2, "actions"), null);
        compare(part(2, "artist").text, data.line);
        const track = findChild(row(2), "track");
        compare(Recorder.accessible(track).description, "Artist 3, 3:02" + data.said);
        compare(Recorder.accessible(track).enabled, false);

        mouseClick(row(2), 120, 26);
        mouseClick(row(2), 120, 26, Qt.RightButton);
        Recorder.accessiblePress(track);
        const y = pressAndTravel(2, [10, 60, 110]);
        compare(list().dragFrom, -1, "a drag does not start");
        mouseRelease(list(), 120, y + 110, Qt.LeftButton);
        compare(callNames(), []);

        pane().editing = false;
        mouseClick(row(4), 120, 26);
        compare(callNames(), ["playQueueRow(127.0.0.1:11000,104)"]);
    }

    function test_accessibleRow_data() {
        return [
            { tag: "a song", index: 1, description: "Artist 2, 3:01", editing: false,
              expect: ["playQueueRow(127.0.0.1:11000,101)"] },
            { tag: "the current song", index: 0, description: "Artist 1, 3:00, playing", editing: false,
              expect: ["playQueueRow(127.0.0.1:11000,100)"] },
            { tag: "while editing", index: 1, description: "Artist 2, 3:01", editing: true, expect: [] },
        ];
    }

    function test_accessibleRow(data) {
        setQueue(songs(3, i => ({ current: i === 0 })), 0);
        pane().editing = data.editing;
        const track = findChild(row(data.index), "track");
        const seen = Recorder.accessible(track);
        compare(seen.role, Accessible.ListItem);
        compare(seen.name, "Song " + (data.index + 1));
        compare(seen.description, data.description);
        compare(seen.enabled, !data.editing);
        Recorder.accessiblePress(track);
        compare(callNames(), data.expect);
        compare(Recorder.accessible(list()).role, Accessible.List);
    }

    // ---- What a row shows ----------------------------------------------------------------------

    function test_rowParts_data() {
        return [
            { tag: "plain", editing: false, badge: "", current: false, playing: false,
              parts: ["actions", "time"], weight: Font.Normal, accent: false, fill: "transparent" },
            { tag: "with a grade", editing: false, badge: "MQA", current: false, playing: false,
              parts: ["quality", "actions", "time"], weight: Font.Normal, accent: false, fill: "transparent" },
            { tag: "current, paused", editing: false, badge: "", current: true, playing: false,
              parts: ["actions", "time"], weight: Font.DemiBold, accent: true, fill: "transparent" },
            { tag: "current, playing", editing: false, badge: "HR", current: true, playing: true,
              parts: ["quality", "actions", "time"], weight: Font.DemiBold, accent: true, fill: "accentWashSoft" },
            { tag: "editing", editing: true, badge: "", current: false, playing: false,
              parts: ["remove", "grip"], weight: Font.Normal, accent: false, fill: "transparent" },
            { tag: "editing with a grade", editing: true, badge: "320k", current: false, playing: false,
              parts: ["remove", "grip"], weight: Font.Normal, accent: false, fill: "transparent" },
            { tag: "editing the playing song", editing: true, badge: "HR", current: true, playing: true,
              parts: ["remove", "grip"], weight: Font.DemiBold, accent: true, fill: "accentWashSoft" },
        ];
    }

    function test_rowParts(data) {
        setQueue(songs(3, i => i === 1 ? ({ badge: data.badge, current: data.current, playing: data.playing }) : ({})),
                 data.current ? 1 : -1);
        pane().editing = data.editing;
        mouseMove(win.contentItem, 10, 10);
        const target = row(1);
        const all = ["quality", "actions", "time", "remove", "grip"];
        const cells = findChild(target, "cells");
        const shown = [];
        for (let i = 0; i < cells.children.length; ++i) {
            if (all.indexOf(cells.children[i].objectName) >= 0)
                shown.push(cells.children[i].objectName);
        }
        shown.sort((a, b) => findChild(target, a).x - findChild(target, b).x);
        compare(shown, data.parts);
        const title = findChild(target, "title");
        compare(title.font.weight, data.weight);
        verify(Qt.colorEqual(title.color, data.accent ? Theme.accent : Theme.ink));
        const background = findChild(target, "trackBackground");
        tryVerify(() => Qt.colorEqual(background.color, data.fill === "transparent" ? "transparent" : Theme[data.fill]));
        if (data.editing)
            tryCompare(findChild(target, "grip"), "width", 15);
        if (data.badge !== "" && !data.editing) {
            const box = findChild(target, "qualityBox");
            const label = findChild(target, "format");
            compare(label.text, data.badge);
            compare(box.height, 18);
            compare(box.y, 17);
            compare(box.width, label.implicitWidth + 12);
            compare(findChild(target, "quality").width, box.width);
        }
    }

    function test_hoverWash() {
        setQueue(songs(3));
        const background = findChild(row(1), "trackBackground");
        mouseMove(row(1), 200, 26);
        tryVerify(() => Qt.colorEqual(background.color, Theme.wash));
        mouseMove(win.contentItem, 10, 10);
        tryVerify(() => Qt.colorEqual(background.color, "transparent"));
    }

    function test_playedRowsDim_data() {
        return [
            { tag: "before the current song", current: 2, editing: false, opacities: [0.5, 0.5, 1, 1] },
            { tag: "no current song", current: -1, editing: false, opacities: [1, 1, 1, 1] },
            { tag: "the first is current", current: 0, editing: false, opacities: [1, 1, 1, 1] },
            { tag: "while editing", current: 2, editing: true, opacities: [1, 1, 1, 1] },
        ];
    }

    function test_playedRowsDim(data) {
        setQueue(songs(4, i => ({ current: i === data.current })), data.current);
        pane().editing = data.editing;
        for (let i = 0; i < 4; ++i)
            tryCompare(findChild(row(i), "layer"), "opacity", data.opacities[i]);
    }

    function test_schemeSwitch() {
        setQueue(songs(2, () => ({ badge: "MQA" })));
        pane().editing = false;
        for (const dark of [true, false]) {
            Theme.dark = dark;
            const box = findChild(row(0), "qualityBox");
            verify(Qt.colorEqual(box.color, dark ? "#1B1F26" : "#F1F4F7"));
            verify(Qt.colorEqual(box.border.color, dark ? "#14FFFFFF" : "#E3E7ED"));
            verify(Qt.colorEqual(findChild(row(0), "format").color, dark ? "#828D9C" : "#6E7785"));
        }
    }

    function test_plainText() {
        setQueue(songs(1, () => ({ title: "<b>Bold</b>", artist: "<i>it</i>", badge: "<u>HR</u>" })));
        for (const name of ["title", "artist", "format"])
            compare(part(0, name).textFormat, Text.PlainText);
        compare(part(0, "title").text, "<b>Bold</b>");
    }

    // ---- The time column ---------------------------------------------------------------------

    function test_timeWidth_data() {
        return [
            { tag: "none", time: "", room: "0:00" },
            { tag: "3:07", time: "3:07", room: "0:00" },
            { tag: "12:34", time: "12:34", room: "00:00" },
            { tag: "1:02:05", time: "1:02:05", room: "0:00:00" },
            { tag: "12:00:00", time: "12:00:00", room: "00:00:00" },
            { tag: "longer", time: "123:00:00", room: "00:00:00" },
            { tag: "combining marks", time: "3\u0301:0\u03017", room: "0:00" },
            { tag: "combining marks, five", time: "1\u03012:3\u03014", room: "00:00" },
        ];
    }

    function test_timeWidth(data) {
        setQueue(songs(2, () => ({ timeText: data.time })));
        const time = part(0, "time");
        const room = findChild(time, "room");
        compare(room.text, data.room);
        verify(!room.visible);
        const label = findChild(time, "timeText");
        compare(label.text, data.time);
        compare(label.textFormat, Text.PlainText);
        compare(label.horizontalAlignment, Text.AlignRight);
        compare(time.width, Math.max(room.implicitWidth, 36));
        compare(label.width, time.width);
    }

    function test_timeWidthFollowsTheShapeNotTheDigits() {
        setQueue([{ title: "a", timeText: "3:07" }, { title: "b", timeText: "9:59" },
                  { title: "c", timeText: "1:02:05" }, { title: "d", timeText: "12:34" }]);
        compare(part(0, "time").width, part(1, "time").width);
        verify(part(2, "time").width > part(0, "time").width);
        compare(findChild(part(3, "time"), "room").text, "00:00");
        compare(findChild(part(1, "time"), "room").text, "0:00");
        pane().editing = true;
        compare(part(0, "time"), null, "no time column while editing");
    }

    // ---- Bands -------------------------------------------------------------------------------

    function bands(count) {
        const seen = [];
        for (let i = 0; i < count; ++i) {
            const current = part(i, "currentBand");
            const next = part(i, "nextBand");
            seen.push(current ? current.text : next ? next.text : "");
        }
        return seen;
    }

    function test_bands_data() {
        return [
            { tag: "none current", count: 4, current: -1, expect: ["", "", "", ""] },
            { tag: "the first current", count: 4, current: 0, expect: ["CURRENTLY PLAYING", "UP NEXT", "", ""] },
            { tag: "the last current", count: 3, current: 2, expect: ["", "", "CURRENTLY PLAYING"] },
            { tag: "a single song", count: 1, current: 0, expect: ["CURRENTLY PLAYING"] },
        ];
    }

    function test_bands(data) {
        setQueue(songs(data.count), data.current);
        compare(bands(data.count), data.expect);
        for (let i = 0; i < data.count; ++i)
            compare(row(i).height, data.expect[i] === "" ? 52 : 78);
    }

    function test_bandsFollowTheCurrentSong() {
        setQueue(songs(7), 3);
        compare(bands(7), ["", "", "", "CURRENTLY PLAYING", "UP NEXT", "", ""]);
        App.queueCurrent = 4;
        compare(bands(7), ["", "", "", "", "CURRENTLY PLAYING", "UP NEXT", ""]);
    }

    function test_bandsHideWhileEditing() {
        setQueue(songs(4), 1);
        const below = row(3).y;
        pane().editing = true;
        verify(!part(1, "currentBand").visible);
        verify(!part(2, "nextBand").visible);
        compare(row(3).y, below, "rows keep their places");
        pane().editing = false;
        verify(part(1, "currentBand").visible);
    }

    // ---- Asking for more rows -------------------------------------------------------------------

    function loadCalls() {
        return Recorder.callsOf("loadMoreQueue").length;
    }

    function test_loadMoreAsPagesArrive() {
        App.queueCurrent = -1;
        Recorder.fill("queueRows", songs(5));
        tryVerify(() => list() !== null && list().count === 5);
        const height = list().height;
        tryVerify(() => loadCalls() > 0, 3000, "a new short list asks at once");
        for (let rows = 10; rows <= 40; rows += 5) {
            Recorder.clearCalls();
            Recorder.fill("queueRows", songs(rows));
            tryCompare(list(), "contentHeight", rows * 52);
            compare(loadCalls() > 0, rows * 52 - height < 900, rows + " rows");
        }
    }

    function test_loadMoreEdge() {
        setQueue(songs(100));
        const view = list();
        const edge = view.contentHeight - view.height - 900;
        view.contentY = view.originY + edge - 10;
        Recorder.clearCalls();
        view.contentY = view.originY + edge;
        compare(loadCalls(), 0, "exactly 900 px left");
        view.contentY = view.originY + edge + 0.5;
        compare(loadCalls(), 1);
        view.contentY = view.originY + edge + 40;
        compare(loadCalls(), 2, "every step inside the band asks again");
    }

    function test_newListStartsAtTheTop() {
        setQueue(songs(100));
        list().contentY = list().originY + 2000;
        Recorder.fill("queueRows", []);
        tryVerify(() => list() === null);
        verify(item("queue-empty") !== null);
        setQueue(songs(100));
        compare(list().contentY, list().originY);
    }

    function test_longQueueMakesFewRows() {
        setQueue(songs(1200), 600);
        const view = list();
        const screen = Math.ceil(view.height / 52) + 1;
        function made() {
            return test.childrenNamed(view.contentItem, "TrackRow").length;
        }
        verify(made() > 0);
        verify(made() <= 3 * screen, made() + " rows made for " + screen + " in view");
        view.positionViewAtEnd();
        waitForRendering(view);
        verify(made() <= 3 * screen, made() + " rows made at the end");
        verify(view.itemAtIndex(1199) !== null);
        verify(view.itemAtIndex(0) === null);
    }

    // Nothing in the queue moves at rest, so the window draws nothing: no row animates, ticks or
    // waits for a frame once its fades have settled, also with a long queue scrolled half way.
    function test_noFramesAtRest() {
        setQueue(songs(300, i => ({ badge: i % 2 ? "HR" : "", current: i === 40, playing: i === 40 })), 40);
        list().contentY = list().originY + 1500;
        mouseMove(row(35), 200, 26);
        mouseMove(win.contentItem, 10, 10);
        wait(600);
        frames = 0;
        wait(600);
        compare(frames, 0);
        mouseMove(row(36), 200, 26);
        tryVerify(() => frames > 0, 1000, "a hover does draw");
    }

    // ---- The empty queue ---------------------------------------------------------------------

    function test_emptyHint_data() {
        const pick = "Pick something from Home or the library and it will play here.";
        const responding = "Pick a player that is responding and its queue will appear here.";
        const none = "Once a player answers on the network, its queue will appear here.";
        return [
            { tag: "no player known", players: 0, fresh: true, selected: -1, expect: none },
            { tag: "players, none chosen", players: 2, fresh: true, selected: -1, expect: responding },
            { tag: "chosen past the end", players: 2, fresh: true, selected: 2, expect: responding },
            { tag: "chosen and silent", players: 2, fresh: false, selected: 1, expect: responding },
            { tag: "chosen and answering", players: 2, fresh: true, selected: 1, expect: pick },
        ];
    }

    function test_emptyHint(data) {
        Recorder.setPlayers(data.players, data.fresh, false);
        Recorder.choosePlayerRow(data.selected);
        const empty = item("queue-empty");
        verify(empty !== null);
        compare(list(), null);
        compare(empty.title, "Nothing queued");
        compare(empty.body, data.expect);
        compare(empty.busy, false);
    }

    function test_emptyHintFollowsThePlayer() {
        Recorder.setPlayers(1, true, false);
        Recorder.choosePlayerRow(0);
        const empty = item("queue-empty");
        compare(empty.body, "Pick something from Home or the library and it will play here.");
        Recorder.setPlayers(1, false, false);
        compare(item("queue-empty"), empty, "the same notice, its text changed in place");
        compare(empty.body, "Pick a player that is responding and its queue will appear here.");
        setQueue(songs(1));
        compare(item("queue-empty"), null);
        Recorder.fill("queueRows", []);
        tryVerify(() => item("queue-empty") !== null);
        compare(list(), null);
    }

    // ---- Pictures ------------------------------------------------------------------------------

    function test_screenshots_data() {
        return [
            { tag: "dark", dark: true, editing: false, drag: false },
            { tag: "light", dark: false, editing: false, drag: false },
            { tag: "editing-dark", dark: true, editing: true, drag: false },
            { tag: "dragging-light", dark: false, editing: false, drag: true },
        ];
    }

    function test_screenshots(data) {
        Theme.dark = data.dark;
        setQueue(songs(12, i => ({ badge: i % 3 === 0 ? "HR" : i % 3 === 1 ? "MQA" : "",
                                  timeText: i === 4 ? "1:02:05" : i === 5 ? "12:34" : "3:" + (10 + 4 * i),
                                  current: i === 2, playing: i === 2 })), 2);
        pane().editing = data.editing;
        mouseMove(row(6), 200, 26);
        const y = data.drag ? pressAndTravel(6, [10, 60, 110]) : 0;
        wait(200);
        const size = Recorder.grabItem(item("queue-col"), "queue-view-" + data.tag + ".png");
        compare(size, Qt.size(item("queue-col").width, item("queue-col").height));
        if (data.drag)
            mouseRelease(list(), 120, y + 110, Qt.LeftButton);
    }
}
