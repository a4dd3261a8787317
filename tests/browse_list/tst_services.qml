import QtQuick
import QtTest
import Corvale
import CorvaleTest
import "../window/qml"

// The music-service switch and its placeholder at the end of the title row, and the picker the
// switch opens, in the real window.
WindowTestCase {
    id: test
    name: "Services"

    property var win: null

    Component {
        id: windowComponent
        AppWindow {}
    }

    function item(name) {
        return findChild(win.contentItem, name);
    }

    function services(n, chosen) {
        const rows = [];
        for (let i = 0; i < n; ++i)
            rows.push({ title: "Service " + i, number: 10 + 3 * i, isChosen: i === chosen, image: Glyphs.headphones,
                        hasIcon: true, activatable: true });
        return rows;
    }

    function openPicker() {
        const sw = item("ServiceSwitchTree");
        mouseClick(item("swap"));
        tryVerify(() => sw.picker !== null && sw.picker.popup.opened);
        const list = findChild(sw.picker.popup.contentItem, "list");
        tryVerify(() => list.height > 0);
        waitForItemPolished(list);
        return sw.picker;
    }

    function row(picker, i) {
        const list = findChild(picker.popup.contentItem, "list");
        list.forceLayout();
        return list.itemAtIndex(i);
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
        Theme.dark = true;
        win.height = 860;
        tryVerify(() => item("ServiceSwitchTree") === null);
        Recorder.setPlayers(1, true, false);
        App.serviceName = "Qobuz";
        App.serviceIcon = Glyphs.headphones;
    }

    function cleanup() {
        Theme.dark = true;
        compare(Recorder.takeWarnings(), []);
    }

    // ---- The switch and its placeholder ------------------------------------------------------

    // Exactly one of the two ends the title row, whatever the page and the services.
    function test_complements_data() {
        return [
            { tag: "three services while browsing", n: 3, shown: true },
            { tag: "no service", n: 0, shown: false },
            { tag: "the settings page", n: 3, set: { settingsOpen: true }, shown: false },
            { tag: "the stations page", n: 3, set: { stationsOpen: true }, shown: false },
            { tag: "no player yet, services known", players: 0, n: 2, shown: true },
        ];
    }

    function test_complements(data) {
        if (data.players === 0)
            Recorder.setPlayers(0, true, false);
        for (const name in (data.set || {}))
            App[name] = data.set[name];
        Recorder.fill("serviceRows", services(data.n, 0));
        waitForItemPolished(item("headerLine"));
        compare(item("ServiceSwitchTree") !== null, data.shown, "switch");
        compare(item("NavAfterRect") !== null, !data.shown, "placeholder");
        if (!data.shown)
            compare(item("NavAfterRect").width, 30);
        // And back the other way as the services come and go.
        Recorder.fill("serviceRows", services(data.n > 0 ? 0 : 2, 0));
        const nowShown = data.n === 0 && !data.set;
        waitForItemPolished(item("headerLine"));
        compare(item("ServiceSwitchTree") !== null, nowShown, "switch after");
        compare(item("NavAfterRect") !== null, !nowShown, "placeholder after");
    }

    function test_chip_data() {
        return [
            { tag: "a name", name: "Qobuz" },
            { tag: "a long name", name: "A music service with a very long name indeed" },
            { tag: "no name", name: "" },
        ];
    }

    function test_chip(data) {
        App.serviceName = data.name;
        Recorder.fill("serviceRows", services(3, 1));
        tryVerify(() => item("ServiceSwitchTree") !== null);
        waitForItemPolished(item("headerLine"));
        const chosen = item("chosen");
        const chip = item("switchChip");
        compare(chosen.text, data.name);
        compare(chosen.truncated, false);
        compare(chip.width, chosen.implicitWidth + 54);
        compare(chip.height, 30);
        compare(item("chevron").x, chosen.implicitWidth + 38);
        // The title row gives the switch the chip's width (in whole pixels), at its end.
        const header = item("headerLine");
        tryVerify(() => Math.abs(item("ServiceSwitchTree").width - chip.width) < 1
                        && Math.abs(chip.mapToItem(header, chip.width, 0).x - header.width) < 1, 1000,
                  "chip ends at " + chip.mapToItem(header, chip.width, 0).x + " of " + header.width);
        const seen = Recorder.accessible(item("swap"));
        compare(seen.name, "Music service");
        compare(seen.description, data.name);
    }

    // ---- The picker --------------------------------------------------------------------------

    function test_pickerLooks_data() {
        return [
            { tag: "dark", dark: true },
            { tag: "light", dark: false },
        ];
    }

    function test_pickerLooks(data) {
        Theme.dark = data.dark;
        Recorder.fill("serviceRows", services(3, 1));
        tryVerify(() => item("ServiceSwitchTree") !== null);
        verify(item("ServiceSwitchTree").picker === null, "no picker before a press");
        const picker = openPicker();
        const popup = picker.popup;
        compare(popup.width, 220);
        compare(popup.height, 136);
        const chip = item("switchChip");
        const frame = findChild(popup.contentItem, "frame");
        const corner = frame.mapToItem(chip, 0, 0);
        compare(corner.x + 220, chip.width);
        compare(corner.y, 36);
        for (let i = 0; i < 3; ++i) {
            const entry = row(picker, i);
            compare(entry.mapToItem(frame, 0, 0).y, 8 + 40 * i);
            compare(entry.width, 204);
            compare(entry.height, 40);
            const chosen = i === 1;
            compare(entry.color, chosen ? Theme.accentWashSoft : Qt.rgba(0, 0, 0, 0));
            compare(findChild(entry, "icon").tint, chosen ? Theme.accent : Theme.inkMuted);
            compare(findChild(entry, "name").color, chosen ? Theme.ink : Theme.inkMuted);
            compare(findChild(entry, "name").x, 32);
            const seen = Recorder.accessible(entry);
            compare(seen.name, "Service " + i);
            compare(seen.selected, chosen);
        }
        // Hovering a row washes it at once; the chosen row keeps its own colour.
        mouseMove(row(picker, 0), 20, 20);
        compare(row(picker, 0).color, Theme.wash);
        mouseMove(row(picker, 1), 20, 20);
        compare(row(picker, 1).color, Theme.accentWashSoft);
        compare(row(picker, 0).color, Qt.rgba(0, 0, 0, 0));
        picker.close();
    }

    function test_rowSendsItsOwnNumber_data() {
        return [
            { tag: "first, by a click", row: 0, number: 10 },
            { tag: "third, by a click", row: 2, number: 16 },
            { tag: "second, by assistive technology", row: 1, number: 13, accessible: true },
        ];
    }

    function test_rowSendsItsOwnNumber(data) {
        Recorder.fill("serviceRows", services(3, 1));
        tryVerify(() => item("ServiceSwitchTree") !== null);
        const picker = openPicker();
        Recorder.clearCalls();
        if (data.accessible)
            verify(Recorder.accessiblePress(row(picker, data.row)));
        else
            mouseClick(row(picker, data.row));
        compare(frameCalls().map(c => [c.name, c.arguments]), [["chooseService", [data.number]]]);
        tryVerify(() => item("ServiceSwitchTree").picker === null, 1000, "the picker goes once closed");
    }

    function test_outsideClickClosesWithoutACall() {
        Recorder.fill("serviceRows", services(3, 1));
        tryVerify(() => item("ServiceSwitchTree") !== null);
        const picker = openPicker();
        Recorder.clearCalls();
        mouseClick(item("navColumn"), 100, 300);
        tryVerify(() => item("ServiceSwitchTree").picker === null, 1000);
        compare(Recorder.callsOf("chooseService").length, 0);
    }

    // A press while a picker is open leaves exactly one picker, a new one.
    function test_onePickerAtATime() {
        Recorder.fill("serviceRows", services(3, 1));
        tryVerify(() => item("ServiceSwitchTree") !== null);
        const sw = item("ServiceSwitchTree");
        const first = openPicker();
        sw.openPicker();
        tryVerify(() => sw.picker !== null && sw.picker !== first && sw.picker.popup.opened);
        wait(50);
        const chip = item("switchChip");
        let pickers = 0;
        for (let i = 0; i < chip.children.length; ++i)
            pickers += chip.children[i].objectName === "picker" ? 1 : 0;
        compare(pickers, 1);
        verify(Recorder.accessiblePress(item("swap")));
        tryVerify(() => sw.picker !== null && sw.picker.popup.opened);
        sw.picker.close();
        tryVerify(() => sw.picker === null, 1000);
    }

    // Where the window is too short for every entry, the picker ends 8 px above the window's
    // bottom edge and its list scrolls, so that the last entry can still be chosen.
    function test_pickerFitsTheWindow_data() {
        return [
            { tag: "twenty in a tall window", n: 20, height: 1000 },
            { tag: "twenty in a short window", n: 20, height: 520 },
            { tag: "eight, room for all", n: 8, height: 860 },
        ];
    }

    function test_pickerFitsTheWindow(data) {
        win.height = data.height;
        Recorder.fill("serviceRows", services(data.n, 0));
        tryVerify(() => item("ServiceSwitchTree") !== null);
        waitForItemPolished(item("headerLine"));
        const picker = openPicker();
        const popup = picker.popup;
        const frame = findChild(popup.contentItem, "frame");
        const list = findChild(popup.contentItem, "list");
        const top = frame.mapToItem(null, 0, 0).y;
        const full = 40 * data.n + 16;
        const room = win.height - top - 8;
        compare(frame.mapToItem(item("switchChip"), 0, 0).y, 36);
        compare(popup.height, Math.min(full, room));
        verify(top + popup.height <= win.height - 8 + 0.5, "inside the window");
        compare(findChild(popup.contentItem, "scrollBar").visible, full > room);
        list.positionViewAtEnd();
        const last = row(picker, data.n - 1);
        verify(last, "the last entry is made");
        const bottom = last.mapToItem(frame, 0, last.height).y;
        verify(bottom <= frame.height - 8 + 0.5, "the last entry ends at " + bottom);
        Recorder.clearCalls();
        mouseClick(last);
        compare(Recorder.callsOf("chooseService"), [[10 + 3 * (data.n - 1)]]);
    }
}
