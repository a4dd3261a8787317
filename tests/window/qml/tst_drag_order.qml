import QtQuick
import QtQml.Models
import QtTest
import Corvale
import CorvaleTest
import "qrc:/Corvale/widgets/drag.js" as Drag

// The arithmetic shared by the lists whose cards are dragged into order (stations 62 px apart,
// sections 58, songs 52 with the bands above the current song and the next one), the speed of
// the scroll at a list's edges, and the drag state that asks for one move per drag.
WindowTestCase {
    id: test
    name: "DragOrder"

    property var moves: []

    Flickable {
        id: view
        width: 200
        height: 300
        contentHeight: 2000

        DragOrder {
            id: order
            view: view
            rows: null
            delegates: DelegateModel {}
            pitch: 62
            count: 4
            onMoved: (from, to) => test.moves.push([from, to])
        }
    }

    function init() {
        moves = [];
        order.pitch = 62;
        order.count = 4;
        order.bandAt = -1;
        order.cancel();
        view.contentY = 0;
    }

    function cleanup() {
        compare(Recorder.takeWarnings(), []);
    }

    function test_threshold_data() {
        return [
            { tag: "4 down", dy: 4, passes: false },
            { tag: "4 up", dy: -4, passes: false },
            { tag: "4.5 down", dy: 4.5, passes: true },
            { tag: "5 up", dy: -5, passes: true },
            { tag: "none", dy: 0, passes: false },
        ];
    }

    function test_threshold(data) {
        compare(Drag.passesThreshold(data.dy), data.passes);
    }

    // The queue's rows: 52 px, and a 26 px band above the current song (row 3) and the next one.
    readonly property var queueLayout: ({ pitch: 52, bandAt: 3, bandRows: 2, band: 26 })

    function test_target_data() {
        return [
            { tag: "62: half a slot goes on", pitch: 62, from: 1, dy: 31, count: 4, to: 2 },
            { tag: "62: half a slot up goes on", pitch: 62, from: 1, dy: -31, count: 4, to: 0 },
            { tag: "62: just under half stays", pitch: 62, from: 1, dy: 30.9, count: 4, to: 1 },
            { tag: "62: 130 down is two slots", pitch: 62, from: 1, dy: 130, count: 4, to: 3 },
            { tag: "62: 70 up is one slot", pitch: 62, from: 3, dy: -70, count: 4, to: 2 },
            { tag: "62: far below pins to the last", pitch: 62, from: 0, dy: 5000, count: 4, to: 3 },
            { tag: "62: far above pins to the first", pitch: 62, from: 2, dy: -5000, count: 4, to: 0 },
            { tag: "58: 29 down is one slot", pitch: 58, from: 0, dy: 29, count: 5, to: 1 },
            { tag: "58: 29 up is one slot", pitch: 58, from: 2, dy: -29, count: 5, to: 1 },
            { tag: "58: 28 stays", pitch: 58, from: 2, dy: 28, count: 5, to: 2 },
            { tag: "58: 87 is one and a half, two slots", pitch: 58, from: 2, dy: 87, count: 5, to: 4 },
            { tag: "58: 2.5 slots up rounds away from zero", pitch: 58, from: 4, dy: -145, count: 5, to: 1 },
            { tag: "one row never moves", pitch: 58, from: 0, dy: 400, count: 1, to: 0 },
            { tag: "one row upward", pitch: 62, from: 0, dy: -400, count: 1, to: 0 },
            { tag: "no rows gives 0", pitch: 62, from: 0, dy: 100, count: 0, to: 0 },
            { tag: "a long way down a long list", pitch: 52, from: 10, dy: 52 * 900 + 20, count: 1200, to: 910 },
            // Row 4 is 78 px below row 3, across the "UP NEXT" band; row 2 is 78 px above it.
            { tag: "queue: one row down across a band", queue: true, from: 3, dy: 78, count: 9, to: 4 },
            { tag: "queue: one row up across a band", queue: true, from: 4, dy: -78, count: 9, to: 3 },
            { tag: "queue: onto the current row", queue: true, from: 2, dy: 78, count: 9, to: 3 },
            { tag: "queue: two rows down across both", queue: true, from: 2, dy: 156, count: 9, to: 4 },
            { tag: "queue: two rows up across a band", queue: true, from: 5, dy: -130, count: 9, to: 3 },
            { tag: "queue: just short of half a banded row", queue: true, from: 3, dy: 38.9, count: 9, to: 3 },
            { tag: "queue: half a banded row", queue: true, from: 3, dy: 39, count: 9, to: 4 },
            { tag: "queue: half a banded row up", queue: true, from: 4, dy: -39, count: 9, to: 3 },
            { tag: "queue: rows below the bands", queue: true, from: 6, dy: 52, count: 9, to: 7 },
            { tag: "queue: the last place", queue: true, from: 1, dy: 900, count: 9, to: 8 },
        ];
    }

    function test_target(data) {
        const layout = data.queue ? queueLayout : { pitch: data.pitch };
        compare(Drag.target(data.from, data.dy, data.count, layout), data.to);
    }

    // The cards' shifts while the card from `from` would land on `to`.
    function test_offsets_data() {
        return [
            { tag: "1 to 3 of 4", pitch: 62, from: 1, to: 3, offsets: [0, 124, -62, -62] },
            { tag: "3 to 2 of 4", pitch: 62, from: 3, to: 2, offsets: [0, 0, 62, -62] },
            { tag: "2 to 4 of 5", pitch: 58, from: 2, to: 4, offsets: [0, 0, 116, -58, -58] },
            { tag: "4 to 0 of 5", pitch: 58, from: 4, to: 0, offsets: [58, 58, 58, 58, -232] },
            { tag: "in place", pitch: 58, from: 2, to: 2, offsets: [0, 0, 0, 0, 0] },
            { tag: "no drag", pitch: 62, from: -1, to: -1, offsets: [0, 0, 0, 0] },
            // Each card takes its neighbour's place, bands and all.
            { tag: "queue: 2 to 5", queue: true, from: 2, to: 5, offsets: [0, 0, 208, -78, -78, -52, 0] },
            { tag: "queue: 5 to 2", queue: true, from: 5, to: 2, offsets: [0, 0, 78, 78, 52, -208, 0] },
            { tag: "queue: 3 to 4", queue: true, from: 3, to: 4, offsets: [0, 0, 0, 78, -78, 0, 0] },
        ];
    }

    function test_offsets(data) {
        const layout = data.queue ? queueLayout : { pitch: data.pitch };
        const shifts = data.offsets.map((_, index) => Drag.offset(index, data.from, data.to, layout));
        compare(shifts, data.offsets);
    }

    function test_edgeVelocity_data() {
        return [
            { tag: "the middle", y: 150, speed: 0 },
            { tag: "the strip's inner side at the top", y: 40, speed: 0 },
            { tag: "just inside the top strip", y: 39, sign: -1 },
            { tag: "the top edge", y: 0, speed: -900 },
            { tag: "above the list", y: -300, speed: -900 },
            { tag: "half way into the bottom strip", y: 280, speed: 490 },
            { tag: "the bottom edge", y: 300, speed: 900 },
            { tag: "below the list", y: 900, speed: 900 },
        ];
    }

    function test_edgeVelocity(data) {
        const speed = Drag.edgeVelocity(data.y, 300);
        if (data.sign)
            verify(speed * data.sign >= 80 && speed * data.sign < 120, speed);
        else
            compare(speed, data.speed);
        compare(Drag.edgeVelocity(10, 20), 0, "the strips of a short list are a quarter of it each");
        verify(Drag.edgeVelocity(4, 20) < 0);
    }

    function test_oneMovePerDrag() {
        order.step(1, 0, 10);
        compare([order.from, order.to], [1, 1]);
        order.step(1, 0, 130);
        compare([order.from, order.to], [1, 3]);
        compare(order.offsetOf(1), 124);
        compare(order.offsetOf(2), -62);
        order.commit();
        compare(moves, [[1, 3]]);
        compare([order.from, order.to], [-1, -1]);
        order.commit();
        compare(moves, [[1, 3]], "a second release asks for nothing");
    }

    // The pointer stays put while the list scrolls under it: the drag follows the content.
    function test_followsTheScroll() {
        order.count = 30;
        order.step(2, 150, 150);
        compare(order.to, 2);
        view.contentY = 124;
        compare(order.to, 4);
        view.contentY = 0;
        compare(order.to, 2);
        order.cancel();
        view.contentY = 310;
        compare([order.from, order.to], [-1, -1], "no drag, nothing followed");
    }

    // Held near an edge the list scrolls until its end and stops there; away from it, at rest.
    function test_edgeScroll() {
        order.count = 30;
        order.step(2, 150, 150);
        verify(!order.scrolling);
        order.step(2, 150, 295);
        verify(order.scrolling);
        tryVerify(() => view.contentY === view.contentHeight - view.height, 5000, "the list reaches its end");
        verify(!order.scrolling, "nothing more to scroll");
        compare(order.to, order.count - 1);
        order.step(2, 150, 5);
        tryVerify(() => view.contentY < 1500, 3000);
        order.step(2, 150, 150);
        verify(!order.scrolling);
        const still = view.contentY;
        wait(100);
        compare(view.contentY, still);
        order.step(2, 150, 295);
        verify(order.scrolling);
        order.commit();
        verify(!order.scrolling, "a drop stops it");
    }

    function test_shrinkingRowsEndTheDrag() {
        order.count = 10;
        order.step(2, 0, 200);
        compare([order.from, order.to], [2, 5]);
        order.count = 8;
        compare([order.from, order.to], [2, 5], "still inside");
        const epoch = order.epoch;
        order.count = 5;
        compare([order.from, order.to], [-1, -1]);
        verify(order.epoch !== epoch);
        order.commit();
        compare(moves, []);
    }

    function test_noMoveInPlaceOrAfterCancel() {
        order.step(2, 0, 70);
        order.step(2, 0, -10);
        order.commit();
        order.step(0, 0, 200);
        const epoch = order.epoch;
        order.cancel();
        verify(order.epoch !== epoch, "a cancel kills the presses made before it");
        order.commit();
        compare(moves, []);
        compare([order.from, order.to], [-1, -1]);
    }

    function test_negativeIndexNeverLifts() {
        order.step(-1, 0, 200);
        compare([order.from, order.to], [-1, -1]);
        order.commit();
        compare(moves, []);
    }
}
