import QtQuick
import QtTest
import Corvale
import CorvaleTest

// The two-part time field on its own: keys, digit pairs, the step buttons and their accessible
// faces, clicks and the wheel. Its owner here feeds every new time back, as the alarm editor's
// properties do, unless a test says otherwise.
WindowTestCase {
    id: test
    name: "TimeField"
    when: windowShown

    property var win: null
    property var field: null
    property var edits: []
    property bool feedBack: true

    Component {
        id: windowComponent
        AppWindow {}
    }

    Connections {
        target: Recorder
        function onCallsChanged() {
            const starts = Recorder.callsOf("setAlarmStart");
            if (starts.length <= test.edits.length)
                return;
            const time = starts[starts.length - 1];
            test.edits.push(time);
            if (test.feedBack) {
                App.alarmHour = time[0];
                App.alarmMinute = time[1];
            }
        }
    }

    function part(name) {
        return findChild(field, name);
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
        feedBack = true;
        edits = [];
        App.alarmHour = 7;
        App.alarmMinute = 30;
        App.alarmEditorOpen = true;
        tryVerify(() => findChild(win.contentItem, "AlarmEditorTree") !== null, 3000);
        field = findChild(findChild(win.contentItem, "starts"), "field");
        waitForRendering(field);
        part("keys").forceActiveFocus();
        verify(field.focused);
        compare([field.part, field.firstDigit], [0, -1], "a new field starts on the hours");
    }

    function cleanup() {
        App.alarmEditorOpen = false;
        tryVerify(() => findChild(win.contentItem, "AlarmEditorTree") === null, 3000);
        compare(Recorder.takeWarnings(), []);
    }

    function test_shownText_data() {
        return [
            { tag: "small hour and minute", hour: 7, minute: 5, hours: "07", minutes: "05" },
            { tag: "two digits", hour: 23, minute: 59, hours: "23", minutes: "59" },
            { tag: "out of range shown unchanged", hour: 30, minute: 75, hours: "30", minutes: "75" },
        ];
    }

    function test_shownText(data) {
        App.alarmHour = data.hour;
        App.alarmMinute = data.minute;
        compare(findChild(part("hours"), "text").text, data.hours);
        compare(findChild(part("minutes"), "text").text, data.minutes);
        compare(Recorder.accessible(findChild(part("hours"), "text")).name, data.hours);
        compare(Recorder.accessible(part("colon")).name, ":");
    }

    // Keys typed into a field starting at 07:30 with the hours selected, and every time reported.
    function test_keys_data() {
        return [
            { tag: "2 3 makes 23", keys: ["2", "3"], expect: [[2, 30], [23, 30]] },
            { tag: "2 5: 25 is too big, 5 alone", keys: ["2", "5"], expect: [[2, 30], [5, 30]] },
            { tag: "1 2 3: a third digit starts a new pair", keys: ["1", "2", "3"], expect: [[1, 30], [12, 30], [3, 30]] },
            { tag: "23 up wraps to 0", hour: 23, keys: [Qt.Key_Up], expect: [[0, 30]] },
            { tag: "0 down wraps to 23", hour: 0, keys: [Qt.Key_Down], expect: [[23, 30]] },
            { tag: "59 up wraps to 0 without carry", minute: 59, keys: [Qt.Key_Right, Qt.Key_Up], expect: [[7, 0]] },
            { tag: "0 down wraps to 59 without borrow", minute: 0, keys: [Qt.Key_Right, Qt.Key_Down], expect: [[7, 59]] },
            { tag: "minutes 5 9", keys: [Qt.Key_Right, "5", "9"], expect: [[7, 5], [7, 59]] },
            { tag: "minutes 6 0: 60 is too big", keys: [Qt.Key_Right, "6", "0"], expect: [[7, 6], [7, 0]] },
            { tag: "Left then a digit changes the hours", keys: [Qt.Key_Right, Qt.Key_Left, "4"], expect: [[4, 30]] },
            { tag: "an arrow drops the pending digit", keys: ["1", Qt.Key_Right, "2"], expect: [[1, 30], [1, 2]] },
            { tag: "a step drops the pending digit", keys: ["1", Qt.Key_Up, "5"], expect: [[1, 30], [2, 30], [5, 30]] },
            { tag: "out of range steps back in", hour: 30, keys: [Qt.Key_Up], expect: [[7, 30]] },
            { tag: "Ctrl+Up steps like Up", keys: [[Qt.Key_Up, Qt.ControlModifier]], expect: [[8, 30]] },
            { tag: "Tab, Backspace, Delete, letters ignored",
              keys: [Qt.Key_Backspace, Qt.Key_Delete, Qt.Key_Home, Qt.Key_Return, Qt.Key_Space, "a"], expect: [] },
        ];
    }

    function test_keys(data) {
        if (data.hour !== undefined)
            App.alarmHour = data.hour;
        if (data.minute !== undefined)
            App.alarmMinute = data.minute;
        for (const key of data.keys) {
            if (Array.isArray(key))
                keyClick(key[0], key[1]);
            else
                keyClick(key);
        }
        compare(edits, data.expect);
        verify(field.focused, "the field keeps the keyboard");
    }

    // The field only asks: without the owner's answer the next step starts from the old time.
    function test_showsOnlyWhatComesBack() {
        feedBack = false;
        keyClick(Qt.Key_Up);
        keyClick(Qt.Key_Up);
        compare(edits, [[8, 30], [8, 30]]);
        compare(findChild(part("hours"), "text").text, "07");
    }

    function test_tabLeaves() {
        keyClick(Qt.Key_Tab);
        verify(!field.focused, "Tab is not taken");
        verify(findChild(win.contentItem, "dayPicker").activeFocus, "the day picker comes next");
        compare(edits, []);
    }

    function test_clickSelectsAPart() {
        part("keys").focus = false;
        mouseClick(part("minutes"));
        verify(field.focused);
        compare(field.part, 1);
        keyClick("4");
        mouseClick(part("hours"));
        compare(field.part, 0);
        compare(field.firstDigit, -1, "a click drops the pending digit");
        // A press on the colon gives the keyboard and keeps the selection.
        field.part = 1;
        part("keys").focus = false;
        mousePress(part("colon"));
        mouseRelease(part("colon"));
        verify(field.focused);
        compare(field.part, 1);
        compare(edits, [[7, 4]]);
    }

    function test_stepButtons() {
        const later = part("later");
        const earlier = part("earlier");
        compare(Recorder.accessible(later).name, "An hour later");
        compare(Recorder.accessible(earlier).name, "An hour earlier");
        mouseClick(later);
        keyClick(Qt.Key_Right);
        compare(Recorder.accessible(later).name, "A minute later");
        compare(Recorder.accessible(earlier).name, "A minute earlier");
        verify(Recorder.accessiblePress(earlier));
        compare(edits, [[8, 30], [8, 29]]);
        verify(field.focused);
    }

    // One step per notch, in the sign of the vertical travel; a touchpad's small deltas add up
    // and a sideways scroll changes nothing.
    function test_wheel_data() {
        return [
            { tag: "one notch up over the hours", over: "hours", deltas: [120], expect: [[8, 30]], part: 0 },
            { tag: "one notch down over the minutes", over: "minutes", deltas: [-120], expect: [[7, 29]], part: 1 },
            { tag: "sideways only", over: "minutes", deltas: [0], expect: [], part: 0 },
            { tag: "touchpad deltas add up to one step", over: "hours", deltas: [30, 30, 30, 30, 30, 30], expect: [[8, 30]], part: 0 },
            { tag: "a turn back starts afresh", over: "hours", deltas: [90, -60, -60], expect: [[6, 30]], part: 0 },
        ];
    }

    function test_wheel(data) {
        const target = part(data.over);
        for (const dy of data.deltas)
            mouseWheel(target, 10, 10, dy === 0 ? 120 : 0, dy);
        compare(edits, data.expect);
        compare(field.part, data.part);
    }

    function test_focusLooks() {
        compare(field.border.color, Theme.accent);
        compare(part("hours").color, Theme.accentWashSoft);
        compare(part("minutes").color, Qt.rgba(0, 0, 0, 0));
        part("keys").focus = false;
        verify(!field.focused);
        compare(field.border.color, Theme.hoverFill);
        compare(part("hours").color, Qt.rgba(0, 0, 0, 0));
        compare(field.part, 0, "the selection outlives the focus");
    }
}
