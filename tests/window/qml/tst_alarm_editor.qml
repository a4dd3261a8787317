import QtQuick
import QtTest
import Corvale
import CorvaleTest

// The alarm editor card in the real window: what it shows of the published alarm, the STOPS
// column that comes and goes with the stop time, which callback each field and the day picker
// use, and the main area's notice in place of the browse list.
WindowTestCase {
    id: test
    name: "AlarmEditor"
    when: windowShown

    property var win: null

    Component {
        id: windowComponent
        AppWindow {}
    }

    function item(name) {
        return findChild(win.contentItem, name);
    }
    function fieldOf(column) {
        return findChild(item(column), "field");
    }
    function calls() {
        return Recorder.calls.map(c => c.name + "(" + c.arguments.join(",") + ")");
    }
    function shownTime(field) {
        return findChild(findChild(field, "hours"), "text").text + ":" + findChild(findChild(field, "minutes"), "text").text;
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
        tryVerify(() => item("AlarmEditorTree") === null, 3000);
        Recorder.fill("alarmDays", [false, true, true, true, true, true, false]);
        Recorder.fill("dayInitials", ["S", "M", "T", "W", "T", "F", "S"]);
        Recorder.fill("dayNames", ["Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"]);
        App.alarmDaysText = "Weekdays";
        App.alarmHour = 6;
        App.alarmMinute = 45;
        App.alarmEndHour = 9;
        App.alarmEndMinute = 0;
        App.settingsOpen = true;
        App.alarmEditorOpen = true;
        tryVerify(() => item("AlarmEditorTree") !== null, 3000);
        waitForRendering(item("AlarmEditorTree"));
    }

    function cleanup() {
        compare(Recorder.takeWarnings(), []);
    }

    function test_showsThePublishedAlarm() {
        compare(shownTime(fieldOf("starts")), "06:45");
        compare(item("daysText").text, "Weekdays");
        compare(Recorder.accessible(item("daysText")).name, "Weekdays");
        const picker = item("dayPicker");
        compare(picker.letters, ["S", "M", "T", "W", "T", "F", "S"]);
        compare(picker.selected, [false, true, true, true, true, true, false]);
        compare(Recorder.accessible(findChild(picker, "day0")).name, "Sunday");
        verify(item("stops") === null, "no STOPS without a stop time");
        // The card sits above the alarm rows.
        const editor = item("AlarmEditorTree");
        const rows = item("SettingsListTree");
        verify(editor.mapToItem(null, 0, editor.height).y <= rows.mapToItem(null, 0, 0).y + 0.5);
        compare(editor.height, editor.implicitHeight);
    }

    function test_stopsComesAndGoes() {
        const startField = fieldOf("starts");
        App.alarmExists = true;
        tryVerify(() => item("stops") !== null, 3000);
        const stops = item("stops");
        compare(shownTime(fieldOf("stops")), "09:00");
        compare(fieldOf("starts"), startField, "the start field is not made again");
        const startsColumn = item("starts");
        compare(startsColumn.width, 168);
        tryCompare(item("stopsSlot"), "x", startsColumn.x + 168 + 18);
        compare(stops.width, 168);
        // The STOPS field has its own selection: it starts on the hours after it is made again.
        fieldOf("stops").part = 1;
        App.alarmExists = false;
        tryVerify(() => item("stops") === null, 3000);
        App.alarmExists = true;
        tryVerify(() => item("stops") !== null, 3000);
        compare(fieldOf("stops").part, 0);
    }

    function test_eachFieldItsOwnCallback() {
        App.alarmExists = true;
        tryVerify(() => item("stops") !== null, 3000);
        App.alarmEndHour = 23;
        findChild(fieldOf("starts"), "keys").forceActiveFocus();
        keyClick("1");
        findChild(fieldOf("stops"), "keys").forceActiveFocus();
        keyClick(Qt.Key_Up);
        keyClick(Qt.Key_Right);
        keyClick("4");
        keyClick("5");
        compare(calls(), ["setAlarmStart(1,45)", "setAlarmStop(0,0)", "setAlarmStop(23,4)", "setAlarmStop(23,45)"]);
    }

    function test_dayToggleOnlyAsks() {
        mouseClick(findChild(item("dayPicker"), "day0"));
        compare(calls(), ["toggleAlarmDay(0)"]);
        compare(item("dayPicker").selected[0], false, "the cell waits for the program");
        Recorder.fill("alarmDays", [true, true, true, true, true, true, false]);
        compare(item("dayPicker").selected[0], true);
    }

    function test_publishedTimeWhileFocused() {
        const keys = findChild(fieldOf("starts"), "keys");
        keys.forceActiveFocus();
        App.alarmHour = 11;
        compare(shownTime(fieldOf("starts")), "11:45");
        verify(keys.activeFocus);
    }

    // Each edit republishes the alarms page: every page flag is cleared and set again. The card,
    // the field's selection and the keyboard come through that.
    function test_republishKeepsTheEditor() {
        const editor = item("AlarmEditorTree");
        const keys = findChild(fieldOf("starts"), "keys");
        keys.forceActiveFocus();
        keyClick(Qt.Key_Right);
        keyClick(Qt.Key_Up);
        App.alarmEditorOpen = false;
        App.settingsOpen = false;
        App.settingsOpen = true;
        App.alarmMinute = 46;
        App.alarmEditorOpen = true;
        wait(50);
        compare(item("AlarmEditorTree"), editor, "the same card");
        verify(keys.activeFocus, "the field keeps the keyboard");
        compare(fieldOf("starts").part, 1, "and its selection");
        compare(shownTime(fieldOf("starts")), "06:46");
        compare(calls(), ["setAlarmStart(6,46)"]);
    }

    function test_closedEditorLeavesTheRows() {
        App.alarmEditorOpen = false;
        tryVerify(() => item("AlarmEditorTree") === null, 3000);
        verify(item("SettingsListTree") !== null);
    }

    function test_picture() {
        App.alarmExists = true;
        tryVerify(() => item("stops") !== null, 3000);
        findChild(fieldOf("starts"), "keys").forceActiveFocus();
        waitForRendering(item("AlarmEditorTree"));
        Recorder.grabItem(item("AlarmEditorTree"), "alarm-editor.png");
    }

    // ---- The main area's notice ----

    function test_mainEmptyState_data() {
        return [
            { tag: "title and body", players: 1, title: "Not answering", body: "Try again", shown: true },
            { tag: "title alone", players: 1, title: "Not answering", body: "", shown: true },
            { tag: "body alone shows nothing", players: 1, title: "", body: "Try again", shown: false },
            { tag: "no players", players: 0, title: "Not answering", body: "Try again", shown: false },
            { tag: "the stations page covers it", players: 1, title: "Not answering", body: "", stations: true, shown: false },
        ];
    }

    function test_mainEmptyState(data) {
        App.alarmEditorOpen = false;
        App.settingsOpen = false;
        Recorder.setPlayers(data.players, true, false);
        App.emptyTitle = data.title;
        App.emptyText = data.body;
        App.stationsOpen = !!data.stations;
        tryVerify(() => (item("MainEmptyStateTree") !== null) === data.shown, 3000);
        if (!data.shown)
            return;
        const notice = item("MainEmptyStateTree");
        compare(findChild(notice, "title").text, data.title);
        compare(findChild(notice, "bodyLine").visible, data.body !== "");
        verify(item("BrowseListTree") === null, "the notice takes the browse list's place");
    }
}
