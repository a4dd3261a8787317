pragma ComponentBehavior: Bound
import QtQuick
import QtTest
import Corvale
import CorvaleTest

WidgetTestCase {
    id: testCase
    name: "DayPicker"

    // The alarm editor's panel on the window's canvas, as the picker sits in the program.
    Rectangle {
        anchors.fill: parent
        color: Theme.canvas
    }
    Panel {
        id: holder
        x: 10
        y: 10
        width: 500
        height: 60
        property int passedOn: 0
        Keys.onPressed: event => {
            passedOn += 1;
            event.accepted = true;
        }
    }

    Component {
        id: pickerComponent
        DayPicker {
            letters: ["M", "T", "W", "T", "F", "S", "S"]
            names: ["Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"]
            selected: [true, false, false, true, false, false, false]
        }
    }

    SignalSpy {
        id: spy
        signalName: "toggled"
    }

    function make(props) {
        const picker = createTemporaryObject(pickerComponent, holder, props);
        verify(picker);
        spy.clear();
        spy.target = picker;
        holder.passedOn = 0;
        return picker;
    }

    function test_arrowsWrap_data() {
        return [
            { tag: "left from the first", cursor: 0, key: Qt.Key_Left, expected: 6 },
            { tag: "right from the last", cursor: 6, key: Qt.Key_Right, expected: 0 },
            { tag: "right in the middle", cursor: 2, key: Qt.Key_Right, expected: 3 },
        ];
    }

    function test_arrowsWrap(data) {
        const picker = make({ cursor: data.cursor });
        picker.forceActiveFocus();
        keyClick(data.key);
        compare(picker.cursor, data.expected);
        compare(spy.count, 0);
        compare(holder.passedOn, 0);
    }

    function test_keys_data() {
        return [
            { tag: "return", key: Qt.Key_Return, toggles: 1, passed: 0 },
            { tag: "space", key: Qt.Key_Space, toggles: 1, passed: 0 },
            { tag: "up passes on", key: Qt.Key_Up, toggles: 0, passed: 1 },
            { tag: "down passes on", key: Qt.Key_Down, toggles: 0, passed: 1 },
        ];
    }

    function test_keys(data) {
        const picker = make({ cursor: 4 });
        picker.forceActiveFocus();
        keyClick(data.key);
        compare(spy.count, data.toggles);
        if (data.toggles)
            compare(spy.signalArguments[0][0], 4);
        compare(holder.passedOn, data.passed);
    }

    function test_emptyPassesEverything() {
        const picker = make({ letters: [], names: [], selected: [] });
        picker.forceActiveFocus();
        keyClick(Qt.Key_Left);
        keyClick(Qt.Key_Space);
        compare(holder.passedOn, 2);
        compare(spy.count, 0);
    }

    function test_click() {
        const picker = make({});
        holder.forceActiveFocus();
        const day = findChild(picker, "day3");
        compare(day.border.width, 1);
        mouseClick(day);
        verify(picker.activeFocus);
        compare(picker.cursor, 3);
        compare(spy.count, 1);
        compare(spy.signalArguments[0][0], 3);
        // Day 3 is on: the focus ring is drawn in the on-accent colour.
        compare(day.border.width, 2);
        compare(day.border.color, Theme.inkOnAccent);
        keyClick(Qt.Key_Right);
        compare(findChild(picker, "day4").border.color, Theme.accent);
        // The ring moved on; a selected day without it has no visible border.
        compare(findChild(picker, "day4").border.width, 2);
        compare(day.border.width, 1);
        compare(day.border.color.a, 0);
    }

    function test_looks() {
        const picker = make({});
        tryCompare(findChild(picker, "day0"), "color", Theme.accent);
        tryCompare(findChild(picker, "day1"), "color", Theme.field);
        compare(findChild(picker, "day1").border.color, Theme.hoverFill);
        compare(findChild(picker, "day1").x - findChild(picker, "day0").x, 40);
        compare(picker.implicitWidth, 7 * 32 + 6 * 8);
    }

    function test_accessible() {
        const picker = make({ cursor: 1 });
        const day = findChild(picker, "day3");
        const seen = TestSupport.accessible(day);
        compare(seen.role, Accessible.CheckBox);
        compare(seen.name, "Thursday");
        verify(seen.checkable);
        verify(seen.checked);
        verify(!TestSupport.accessible(findChild(picker, "day2")).checked);
        verify(TestSupport.accessibleAction(day, "press"));
        compare(spy.count, 1);
        compare(spy.signalArguments[0][0], 3);
        compare(picker.cursor, 1);
        // The widget never changes the days itself.
        verify(picker.selected[3]);
    }

    // The focused day that is on keeps its on-accent border and gets an accent ring round it, so
    // the focus stands out from the panel in both schemes; a focused day that is off shows its
    // accent border on its own fill.
    function test_focusRingContrasts_data() {
        return [
            { tag: "dark", dark: true },
            { tag: "light", dark: false },
        ];
    }

    function test_focusRingContrasts(data) {
        Theme.dark = data.dark;
        const picker = make({ cursor: 0, y: 14, x: 14 });
        picker.forceActiveFocus();
        const on = findChild(picker, "day0");
        tryCompare(on, "color", Theme.accent);
        wait(Theme.fast + 50); // the panel's colours have followed the scheme
        const file = "daypicker-focus-" + data.tag + ".png";
        TestSupport.grabItem(holder, file);
        const at = (day, x, y, picture) => {
            const p = day.mapToItem(holder, x, y);
            return TestSupport.pixelOf(picture || file, Math.floor(p.x), Math.floor(p.y));
        };
        const ring = at(on, -1, 16);
        const panel = at(on, -5, 16);
        const inner = at(on, 1, 16);
        verify(Qt.colorEqual(ring, Theme.accent), "ring " + ring);
        verify(Qt.colorEqual(inner, Theme.inkOnAccent), "inner border " + inner);
        verify(Math.abs(ring.hslLightness - panel.hslLightness) > 0.25, "ring " + ring + " on panel " + panel);
        // Off days: the accent border inside, no ring.
        keyClick(Qt.Key_Right);
        const off = findChild(picker, "day1");
        const offFile = "daypicker-focus-off-" + data.tag + ".png";
        TestSupport.grabItem(holder, offFile);
        verify(Qt.colorEqual(at(off, 1, 16, offFile), Theme.accent), "off day's border " + at(off, 1, 16, offFile));
        verify(!findChild(off, "focusRing").visible);
        verify(!findChild(on, "focusRing").visible, "the ring moved on");
        Theme.dark = true;
    }
}
