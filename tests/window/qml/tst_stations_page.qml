import QtQuick
import QtTest
import Corvale
import CorvaleTest

// The My Stations page in the real window: the add form's rules, the typing flag, the notice or
// the hint and list, the edit toggle, and each card's play, rename, remove and drag, including a
// drag that its rows or its mode outlived.
WindowTestCase {
    id: test
    name: "StationsPage"
    when: windowShown

    property var win: null

    Component {
        id: windowComponent
        AppWindow {}
    }

    SignalSpy {
        id: frames
        target: test.win
        signalName: "frameSwapped"
    }

    function item(name) {
        return findChild(win.contentItem, name);
    }
    function page() {
        return item("StationsPageTree");
    }
    function list() {
        return item("station-list");
    }
    // The row slots of the list, in their order.
    function spots() {
        const found = [];
        const children = list().contentItem.children;
        for (let i = 0; i < children.length; ++i) {
            if (children[i].objectName === "spot")
                found.push(children[i]);
        }
        return found.sort((a, b) => a.index - b.index);
    }
    function card(row) {
        return findChild(spots()[row], "StationRow");
    }
    // How far each card is drawn from its slot, wherever the drag put it.
    function drawnShifts() {
        return spots().map(spot => findChild(spot, "StationRow").mapToItem(spot, 0, 0).y);
    }
    function type(text) {
        for (const ch of text)
            keyClick(ch);
    }
    function calls() {
        return Recorder.calls.map(c => c.name + "(" + c.arguments.join(",") + ")");
    }
    function stations(count) {
        const rows = [];
        for (let i = 0; i < count; ++i)
            rows.push({ name: "Station " + i, url: "http://127.0.0.1/s" + i });
        return rows;
    }
    function showStations(count, editing) {
        Recorder.fill("stationRows", stations(count));
        App.stationsEditing = editing;
        tryVerify(() => list() !== null && spots().length === count, 3000, "the cards are made");
        waitForItemPolished(item("addForm"));
        waitForItemPolished(list());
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
        tryVerify(() => page() === null, 3000);
        App.stationsOpen = true;
        tryVerify(() => page() !== null, 3000);
        Recorder.clearCalls();
    }

    function cleanup() {
        compare(Recorder.takeWarnings(), []);
    }

    // ---- The add form ----

    function test_add_data() {
        return [
            { tag: "button with both texts", name: "Jazz", url: "http://127.0.0.1/jazz", how: "button",
              expect: ["addStation(Jazz,http://127.0.0.1/jazz)"] },
            { tag: "button with only spaces as the address", name: "", url: "   ", how: "button", expect: ["addStation(,   )"] },
            { tag: "button with no address does nothing", name: "Jazz", url: "", how: "button", expect: [], kept: true },
            { tag: "Enter sends the texts as typed", name: " Jazz ", url: " http://127.0.0.1/jazz", how: "enter",
              expect: ["addStation( Jazz , http://127.0.0.1/jazz)"] },
            { tag: "Enter with an empty address still sends", name: "Jazz", url: "", how: "enter", expect: ["addStation(Jazz,)"] },
            { tag: "accessible press", name: "", url: "http://127.0.0.1/a", how: "accessible", expect: ["addStation(,http://127.0.0.1/a)"] },
            // The program says why; the form keeps the address, marked, for the user to mend.
            { tag: "refused address stays, marked", name: "Jazz", url: "ftp://127.0.0.1/jazz", how: "enter",
              expect: ["addStation(Jazz,ftp://127.0.0.1/jazz)"], refused: true },
            { tag: "refused address by the button", name: "", url: "http:///jazz", how: "button",
              expect: ["addStation(,http:///jazz)"], refused: true },
        ];
    }

    function test_add(data) {
        const name = item("new-name");
        const url = item("new-url");
        const button = item("addButton");
        name.forceActiveFocus();
        if (data.name !== "")
            type(data.name);
        url.forceActiveFocus();
        type(data.url);
        compare(url.text, data.url);
        compare(button.enabled, data.url !== "");
        compare(Recorder.accessible(button).name, "Add this station");
        if (data.how === "button")
            mouseClick(button);
        else if (data.how === "enter")
            keyClick(Qt.Key_Return);
        else
            Recorder.accessiblePress(button);
        compare(calls().filter(c => c.startsWith("addStation")), data.expect);
        const kept = data.kept || data.refused;
        compare(name.text, kept ? data.name : "");
        compare(url.text, data.refused ? data.url : "");
        compare(url.marked, data.refused === true);
        compare(button.enabled, data.refused === true);
        // The button takes no keyboard: whatever the way of adding, the address field keeps it,
        // ready for the next station.
        verify(url.activeFocus, "the address field keeps the keyboard");
        compare(App.stationsTyping, true);
        if (data.refused) {
            compare(Recorder.accessible(url).description, "Not an http or https address");
            keyClick(Qt.Key_Backspace);
            verify(!url.marked, "mending the address takes the mark away");
        }
    }

    // The first station brings the hint, the list and the toggle: the form is not made anew, so
    // the address field keeps the keyboard, and a second station goes in straight after.
    function test_firstStationKeepsTheKeyboard() {
        const url = item("new-url");
        mouseClick(url);
        type("http://127.0.0.1/a");
        keyClick(Qt.Key_Return);
        // As the program answers: the page republished with the new row.
        App.stationsTyping = false;
        App.stationsOpen = false;
        Recorder.fill("stationRows", stations(1));
        App.pageSerial += 1;
        App.stationsOpen = true;
        tryVerify(() => list() !== null && item("editToggle") !== null, 3000, "the list and the toggle come");
        verify(item("noStations") === null);
        compare(item("new-url"), url, "the same field");
        verify(url.activeFocus, "the address field keeps the keyboard");
        compare(App.stationsTyping, true);
        type("http://127.0.0.1/b");
        keyClick(Qt.Key_Return);
        // A hurried second Enter sends the empty address, which the program ignores.
        keyClick(Qt.Key_Return);
        compare(calls().filter(c => c.startsWith("addStation")),
                ["addStation(,http://127.0.0.1/a)", "addStation(,http://127.0.0.1/b)", "addStation(,)"]);
        compare(url.text, "");
        verify(url.activeFocus);
    }

    // A field holding the keyboard costs the window no frame while nothing changes.
    function test_focusedFieldDrawsNothingAtRest() {
        const url = item("new-url");
        mouseClick(url);
        verify(url.activeFocus);
        wait(400); // the fades of the click are over
        frames.clear();
        wait(1300);
        compare(frames.count, 0, "frames while nothing changed");
        verify(findChild(url, "caret").visible, "the caret shows, steady");
    }

    function test_enterInNameMovesOn() {
        const name = item("new-name");
        name.forceActiveFocus();
        type("Jazz");
        keyClick(Qt.Key_Return);
        verify(item("new-url").activeFocus, "the address field has the keyboard");
        compare(name.text, "Jazz");
        compare(calls().filter(c => c.startsWith("addStation")), []);
    }

    function test_typingFlag() {
        compare(App.stationsTyping, false);
        mouseClick(item("new-name"));
        compare(App.stationsTyping, true);
        mouseClick(item("new-url"));
        compare(App.stationsTyping, true);
        win.refocusMainScope();
        compare(App.stationsTyping, false);
    }

    // Escape in either field hands the keyboard to the window and keeps what is typed; it goes
    // nowhere itself. The next Escape is the window's: it goes back.
    function test_escapeLetsTheKeyboardGo_data() {
        return [
            { tag: "name field", field: "new-name" },
            { tag: "address field", field: "new-url" },
        ];
    }

    function test_escapeLetsTheKeyboardGo(data) {
        App.canGoBack = true;
        const field = item(data.field);
        mouseClick(field);
        type("Jazz");
        compare(App.stationsTyping, true);
        Recorder.clearCalls();
        keyClick(Qt.Key_Escape);
        compare(win.activeFocusItem, item("keys"));
        compare(field.text, "Jazz");
        compare(App.stationsTyping, false);
        compare(calls(), []);
        keyClick(Qt.Key_Escape);
        compare(calls(), ["goBack()"]);
        verify(page() !== null, "the page stays until the program leaves it");
        compare(item(data.field).text, "Jazz");
    }

    // Escape in a card's name field lets the keyboard go as the form's fields do: the name typed
    // so far is saved as the field is left, later keys are the window's and do not reach the
    // name, and the next Escape goes back.
    function test_escapeLeavesTheRenameField() {
        showStations(2, true);
        App.canGoBack = true;
        const field = findChild(card(1), "rename");
        mouseClick(field);
        keyClick(Qt.Key_End);
        type("x");
        Recorder.clearCalls();
        keyClick(Qt.Key_Escape);
        compare(win.activeFocusItem, item("keys"));
        compare(calls(), ["saveStations()"]);
        compare(field.text, "Station 1x");
        type("yz");
        compare(field.text, "Station 1x");
        compare(calls().filter(c => c.startsWith("renameStation")), []);
        keyClick(Qt.Key_Escape);
        compare(calls().filter(c => c === "goBack()"), ["goBack()"]);
        verify(page() !== null, "the page stays until the program leaves it");
    }

    function test_nameFieldKeepsItsWidth() {
        item("new-name").forceActiveFocus();
        type("A very long name for a station that goes on and on and on");
        compare(item("new-name").width, 200);
    }

    // The program republishes the page by clearing every page flag (the typing flag too) and then
    // setting the page's own again: the page, its typed text and its keyboard come through that.
    function test_republishKeepsThePage() {
        showStations(2, false);
        const shown = page();
        mouseClick(item("new-url"));
        type("http://");
        App.stationsTyping = false;
        App.stationsOpen = false;
        Recorder.fill("stationRows", stations(3));
        App.pageSerial += 1;
        App.stationsOpen = true;
        wait(50);
        compare(page(), shown, "the same page");
        compare(item("new-url").text, "http://");
        verify(item("new-url").activeFocus, "the field keeps the keyboard");
        compare(App.stationsTyping, true);
        compare(spots().length, 3);

        // Leaving for good takes the page away.
        App.stationsOpen = false;
        tryVerify(() => page() === null, 3000);
    }

    // ---- Notice, hint, list and toggle ----

    function test_noticeOrList() {
        verify(item("noStations") !== null);
        compare(item("noStations").title, "No stations yet");
        verify(item("station-list") === null);
        verify(item("editToggle") === null);
        verify(!item("hint").visible);

        showStations(2, false);
        verify(item("noStations") === null);
        compare(item("hint").text, "Press a station to play it on the selected player.");
        compare(item("editToggle").text, "Edit");
        App.stationsEditing = true;
        compare(item("hint").text, "Drag to reorder, retype a name to rename, or press the bin to remove.");
        compare(item("editToggle").text, "Done");
        compare(Recorder.accessible(item("editToggle")).name, "Done");

        Recorder.fill("stationRows", []);
        tryVerify(() => item("station-list") === null, 3000);
        verify(item("editToggle") === null, "no toggle without stations, editing or not");
        verify(item("noStations") !== null);
    }

    function test_toggleAsksOnly() {
        showStations(1, false);
        const toggle = item("editToggle");
        mouseClick(toggle);
        mouseClick(toggle);
        compare(calls(), ["editStations()", "editStations()"]);
        compare(toggle.text, "Edit", "the caption waits for the program");
        toggle.takeFocus();
        keyClick(Qt.Key_Space);
        keyClick(Qt.Key_E);
        compare(Recorder.callsOf("editStations").length, 3);
    }

    // ---- The cards ----

    function test_titleFallsBackToTheAddress() {
        Recorder.fill("stationRows", [{ name: "", url: "http://127.0.0.1/a" }, { name: "  ", url: "http://127.0.0.1/b" }]);
        tryVerify(() => list() !== null && spots().length === 2, 3000);
        compare(card(0).title, "http://127.0.0.1/a");
        const seen = Recorder.accessible(card(0));
        compare(seen.name, "http://127.0.0.1/a");
        compare(seen.description, "http://127.0.0.1/a");
        compare(card(1).title, "  ", "blanks are a name");
        App.stationsEditing = true;
        const field = findChild(card(0), "rename");
        compare(field.text, "");
        compare(field.placeholderText, "http://127.0.0.1/a");
    }

    function test_pressPlays() {
        showStations(3, false);
        mouseClick(card(2));
        verify(Recorder.accessiblePress(card(1)));
        compare(calls(), ["playStation(2)", "playStation(1)"]);
        App.stationsEditing = true;
        mouseClick(card(2), 4, 28);
        Recorder.accessiblePress(card(1));
        compare(calls(), ["playStation(2)", "playStation(1)"], "no play in edit mode");
    }

    function test_renameAndSave() {
        showStations(2, true);
        const field = findChild(card(1), "rename");
        compare(field.text, "Station 1");
        mouseClick(field);
        keyClick(Qt.Key_End);
        type("abc");
        compare(calls(), ["renameStation(1,Station 1a)", "renameStation(1,Station 1ab)", "renameStation(1,Station 1abc)"]);
        keyClick(Qt.Key_Return);
        compare(calls().slice(3), ["renameStation(1,Station 1abc)", "saveStations()"]);
        mouseClick(item("new-url"));
        compare(calls().slice(5), ["saveStations()"], "leaving the field saves");
    }

    // Edit pressed over cards already made: each name becomes a field of its full height at once,
    // and Done gives the names back at their own height.
    function test_renameFieldsFullHeightAtOnce() {
        showStations(2, false);
        const title = findChild(card(1), "title");
        const titleHeight = title.implicitHeight;
        App.stationsEditing = true;
        let field = null;
        tryVerify(() => (field = findChild(card(1), "rename")) !== null);
        verify(field.implicitHeight >= 30, "a field of a field's height: " + field.implicitHeight);
        const slot = findChild(card(1), "titleSlot");
        compare(slot.item, field);
        tryCompare(slot, "implicitHeight", field.implicitHeight);
        tryCompare(field, "height", field.implicitHeight);
        compare(slot.height, field.implicitHeight);
        const top = field.mapToItem(card(1), 0, 0).y;
        verify(top >= 0 && top + field.height <= card(1).height, "the field lies within its card");
        App.stationsEditing = false;
        let back = null;
        tryVerify(() => (back = findChild(card(1), "title")) !== null);
        compare(slot.item, back);
        tryCompare(back, "height", titleHeight);
    }

    function test_removeButton() {
        showStations(3, true);
        const remove = findChild(card(1), "removeButton");
        verify(remove.visible);
        compare(Recorder.accessible(remove).name, "Remove this station");
        mouseClick(remove);
        compare(calls(), ["removeStation(1)"]);
        App.stationsEditing = false;
        verify(!findChild(card(1), "removeButton").visible);
    }

    // ---- Dragging ----

    // Presses a card in the list's own coordinates (the cards move under the pointer) and moves
    // the pointer down by each travel in turn.
    function drag(row, travels) {
        const x = 12;
        const y = row * 62 + 28;
        mousePress(list(), x, y);
        for (const travel of travels)
            mouseMove(list(), x, y + travel, -1, Qt.LeftButton);
        return y;
    }

    function test_dragMovesOnce() {
        showStations(4, true);
        const y = drag(1, [3, 4, 20, 60, 130]);
        compare([list().dragFrom, list().dragTo], [1, 3]);
        compare(spots().map(s => s.shift), [0, 124, -62, -62]);
        compare(drawnShifts(), [0, 124, -62, -62]);
        verify(card(1).lifted);
        mouseRelease(list(), 12, y + 130);
        compare(calls(), ["moveStation(1,3)"]);
        compare([list().dragFrom, list().dragTo], [-1, -1]);
        compare(drawnShifts(), [0, 0, 0, 0]);
    }

    function test_dragStartsPastFourPixels() {
        showStations(4, true);
        const y = drag(2, [4]);
        compare(list().dragFrom, -1, "4 px is still a press");
        mouseMove(list(), 12, y + 4.5, -1, Qt.LeftButton);
        compare([list().dragFrom, list().dragTo], [2, 2]);
        mouseRelease(list(), 12, y + 4.5);
        compare(calls(), [], "released in its own slot");
    }

    function test_dragUpAndPinned() {
        showStations(4, true);
        let y = drag(3, [-10, -70]);
        compare(list().dragTo, 2);
        mouseRelease(list(), 12, y - 70);
        y = drag(0, [-10, -300]);
        compare(list().dragTo, 0);
        mouseRelease(list(), 12, y - 300);
        compare(calls(), ["moveStation(3,2)"]);
    }

    // A drag whose rows are republished, or whose edit mode ends, is over: its release moves nothing.
    function test_dragOutlived_data() {
        return [
            { tag: "rows republished", republish: true },
            { tag: "edit mode left", leave: true },
        ];
    }

    function test_dragOutlived(data) {
        showStations(4, true);
        const y = drag(1, [10, 130]);
        compare(list().dragFrom, 1);
        if (data.republish)
            Recorder.fill("stationRows", stations(4).reverse());
        if (data.leave)
            App.stationsEditing = false;
        compare([list().dragFrom, list().dragTo], [-1, -1]);
        mouseMove(list(), 12, y + 140, -1, Qt.LeftButton);
        mouseRelease(list(), 12, y + 140);
        compare([list().dragFrom, list().dragTo], [-1, -1]);
        compare(calls().filter(c => c.startsWith("moveStation")), []);
        App.stationsEditing = true;
        // The next drag starts from its own card.
        const next = drag(0, [10, 70]);
        mouseRelease(list(), 12, next + 70);
        compare(calls().filter(c => c.startsWith("moveStation")), ["moveStation(0,1)"]);
    }

    // A card held at the list's bottom edge scrolls it, and lands in the place it is shown in.
    function test_edgeScroll() {
        Recorder.fill("stationRows", stations(30));
        App.stationsEditing = true;
        tryVerify(() => list() !== null && list().count === 30 && spots().length > 4, 3000, "the cards are made");
        waitForItemPolished(list());
        drag(1, [10, 40]);
        mouseMove(list(), 12, list().height - 3, -1, Qt.LeftButton);
        tryVerify(() => list().contentY - list().originY > 200, 3000, "the list scrolls");
        mouseMove(list(), 12, list().height / 2, -1, Qt.LeftButton);
        const to = list().dragTo;
        verify(to > 4, to);
        const lifted = findChild(spots().find(spot => spot.index === 1), "StationRow");
        const place = lifted.mapToItem(list().contentItem, 0, 0).y;
        compare(place, 62 * to);
        const pointer = list().height / 2 + list().contentY;
        verify(pointer > place && pointer < place + 62, place + " for the pointer at " + pointer);
        mouseRelease(list(), 12, list().height / 2);
        compare(calls(), ["moveStation(1," + to + ")"]);
    }

    function test_noDragOutsideEditMode() {
        showStations(3, false);
        const y = drag(0, [10, 100]);
        compare(list().dragFrom, -1);
        mouseRelease(list(), 12, y + 100);
        compare(calls().filter(c => c.startsWith("moveStation")), []);
    }

    function test_picture() {
        showStations(4, true);
        const y = drag(1, [10, 70]);
        wait(200);
        Recorder.grabItem(page(), "stations-dragging.png");
        mouseRelease(list(), 12, y + 70);
    }
}
