pragma ComponentBehavior: Bound
import QtQuick
import QtTest
import Corvale

WidgetTestCase {
    id: testCase
    name: "ClockRoom"

    Text {
        id: shown
        x: 10
        y: 10
        font.pointSize: Theme.textPoints(11.5)
        width: room.implicitWidth
        text: "0:00"
        ClockRoom {
            id: room
        }
    }

    function test_pattern_data() {
        return [
            { tag: "empty", time: "", expected: "0:00" },
            { tag: "9:59", time: "9:59", expected: "0:00" },
            { tag: "10:00", time: "10:00", expected: "00:00" },
            { tag: "59:59", time: "59:59", expected: "00:00" },
            { tag: "1:00:00", time: "1:00:00", expected: "0:00:00" },
            { tag: "123:45", time: "123:45", expected: "0:00:00" },
            { tag: "10:00:00", time: "10:00:00", expected: "00:00:00" },
            { tag: "longer", time: "100:00:00", expected: "00:00:00" },
        ];
    }

    function test_pattern(data) {
        room.fallbackTime = "";
        room.time = data.time;
        compare(room.text, data.expected);
        verify(!room.visible);
    }

    function test_widthClasses() {
        room.fallbackTime = "";
        const widths = [];
        for (const time of ["3:45", "10:00", "1:00:00", "10:00:00"]) {
            room.time = time;
            widths.push(shown.width);
        }
        for (let i = 1; i < widths.length; ++i)
            verify(widths[i] > widths[i - 1], "width class " + i + " is wider");
        // Digits do not change the width, only the shape.
        room.time = "9:59";
        compare(shown.width, widths[0]);
    }

    function test_streamReservesPositionShape() {
        // A stream has no length text: the position's own shape is reserved.
        room.time = "";
        room.fallbackTime = "12:34";
        compare(room.text, "00:00");
        shown.text = "12:34";
        verify(shown.width >= shown.implicitWidth - 0.5, "the position fits its reserved width");
        room.fallbackTime = "1:02:03";
        compare(room.text, "0:00:00");
        // A known length wins over the position.
        room.time = "3:00";
        compare(room.text, "0:00");
        compare(room.x, (shown.width - room.width) / 2);
    }
}
