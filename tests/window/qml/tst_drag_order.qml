import QtQuick
import QtTest
import Corvale
import CorvaleTest
import "qrc:/Corvale/widgets/drag.js" as Drag

// The arithmetic shared by the two lists whose cards are dragged into order (stations 62 px
// apart, sections 58), and the drag state that asks for one move per drag.
WindowTestCase {
    id: test
    name: "DragOrder"

    property var moves: []

    DragOrder {
        id: order
        pitch: 62
        count: 4
        onMoved: (from, to) => test.moves.push([from, to])
    }

    function init() {
        moves = [];
        order.pitch = 62;
        order.count = 4;
        order.cancel();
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
        ];
    }

    function test_target(data) {
        compare(Drag.target(data.from, data.dy, data.pitch, data.count), data.to);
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
        ];
    }

    function test_offsets(data) {
        const shifts = data.offsets.map((_, index) => Drag.offset(index, data.from, data.to, data.pitch));
        compare(shifts, data.offsets);
    }

    function test_oneMovePerDrag() {
        order.step(1, 10);
        compare([order.from, order.to], [1, 1]);
        order.step(1, 130);
        compare([order.from, order.to], [1, 3]);
        compare(order.offsetOf(1), 124);
        compare(order.offsetOf(2), -62);
        order.commit();
        compare(moves, [[1, 3]]);
        compare([order.from, order.to], [-1, -1]);
        order.commit();
        compare(moves, [[1, 3]], "a second release asks for nothing");
    }

    function test_noMoveInPlaceOrAfterCancel() {
        order.step(2, 70);
        order.step(2, -10);
        order.commit();
        order.step(0, 200);
        const epoch = order.epoch;
        order.cancel();
        verify(order.epoch !== epoch, "a cancel kills the presses made before it");
        order.commit();
        compare(moves, []);
        compare([order.from, order.to], [-1, -1]);
    }

    function test_negativeIndexNeverLifts() {
        order.step(-1, 200);
        compare([order.from, order.to], [-1, -1]);
        order.commit();
        compare(moves, []);
    }
}
