import QtQuick
import QtTest
import Corvale
import CorvaleTest
import "../window/qml"

// The parts around the browse list in the real window: a screen's head with its buttons, the
// letter index beside the list, and the notice while no player is known.
WindowTestCase {
    id: test
    name: "PageParts"

    property var win: null

    Component {
        id: windowComponent
        AppWindow {}
    }

    function item(name) {
        return findChild(win.contentItem, name);
    }

    function settle() {
        waitForItemPolished(item("pageColumn"));
    }

    function initTestCase() {
        // A main area 602 px wide: 1200 less the navigation and queue columns.
        win = windowComponent.createObject(null, { toastInterval: 60000, width: 1200 });
        win.requestActivate();
        tryVerify(() => win.active, 5000);
    }

    function cleanupTestCase() {
        win.destroy();
    }

    function init() {
        Recorder.reset();
        Theme.dark = true;
        win.refocusMainScope();
        tryVerify(() => item("BrowseHeaderTree") === null);
    }

    function cleanup() {
        Theme.dark = true;
        compare(Recorder.takeWarnings(), []);
    }

    // ---- A screen's head ---------------------------------------------------------------------

    function test_headerExists_data() {
        return [
            { tag: "a title", set: { infoTitle: "Album" }, shown: true },
            { tag: "no title, everything else", set: { infoSubtitle: "Artist", infoDetail: "2024" }, buttons: 2, shown: false },
            { tag: "a settings page", set: { infoTitle: "Album", settingsOpen: true }, shown: false },
            { tag: "the stations page", set: { infoTitle: "Album", stationsOpen: true }, shown: false },
        ];
    }

    function test_headerExists(data) {
        Recorder.setPlayers(1, true, false);
        for (const name in data.set)
            App[name] = data.set[name];
        if (data.buttons)
            Recorder.fill("infoButtons", [{ label: "Play", itemIndex: 0, first: true }, { label: "Shuffle", itemIndex: 1 }]);
        settle();
        compare(item("BrowseHeaderTree") !== null, data.shown);
    }

    function test_headerGeometry_data() {
        return [
            { tag: "three lines", subtitle: "Artist", detail: "2024 · 12 tracks", lines: ["title", "subtitle", "detail"] },
            { tag: "a detail without a subtitle", subtitle: "", detail: "2024", lines: ["title", "detail"] },
            { tag: "the title alone", subtitle: "", detail: "", lines: ["title"] },
            { tag: "a title too long for the column", title: "A title far too long to fit on one line of the header's text column at all", subtitle: "", detail: "", lines: ["title"], elided: true },
        ];
    }

    function test_headerGeometry(data) {
        Recorder.setPlayers(1, true, false);
        App.infoTitle = data.title || "Album";
        App.infoSubtitle = data.subtitle;
        App.infoDetail = data.detail;
        settle();
        const header = item("BrowseHeaderTree");
        compare(header.width, 602);
        const art = item("artwork");
        compare(Qt.rect(art.x, art.y, art.width, art.height), Qt.rect(12, 0, 160, 160));
        compare(art.placeholder, Glyphs.disc);
        compare(art.radius, 10);
        const column = item("textColumn");
        compare(column.x, 190);
        compare(column.width, 400);
        compare(header.height, 172);
        const shown = ["title", "subtitle", "detail"].filter(name => findChild(header, name).visible);
        compare(shown, data.lines);
        // The lines shown sit 4 px apart, centred as a group beside the picture.
        let bottom = -1;
        for (const name of shown) {
            const line = findChild(header, name);
            if (bottom >= 0)
                compare(line.y, bottom + 4, name);
            bottom = line.y + line.height;
            compare(line.width, 400);
        }
        const top = findChild(header, shown[0]).y + column.y;
        const groupBottom = bottom + column.y;
        verify(Math.abs(top - (160 - groupBottom)) <= 1, "centred: " + top + " above, " + (160 - groupBottom) + " below");
        compare(findChild(header, "title").truncated, data.elided === true);
        compare(Recorder.accessible(findChild(header, "title")).name, App.infoTitle);
    }

    // Buttons report the action's own number, not their place; the first action is emphasised.
    function test_headerButtons_data() {
        return [
            { tag: "the first action has a label",
              buttons: [{ label: "Play", itemIndex: 0, first: true }, { label: "Shuffle", itemIndex: 1 }, { label: "Add to library", itemIndex: 2 }],
              press: 1, sent: 1, primary: [true, false, false] },
            { tag: "the first action has none",
              buttons: [{ label: "Shuffle", itemIndex: 1 }, { label: "Follow", itemIndex: 2 }],
              press: 1, sent: 2, primary: [false, false] },
        ];
    }

    function test_headerButtons(data) {
        Recorder.setPlayers(1, true, false);
        App.infoTitle = "Album";
        Recorder.fill("infoButtons", data.buttons);
        settle();
        const row = item("buttons");
        verify(row.visible);
        compare(row.height, 38);
        let x = 0;
        let total = 0;
        for (let i = 0; i < data.buttons.length; ++i) {
            const button = item("infoButton" + i);
            compare(button.x, x, "button " + i);
            compare(button.y, 8);
            compare(button.height, 30);
            compare(button.text, data.buttons[i].label);
            compare(button.primary, data.primary[i]);
            x += button.width + 8;
            total += button.width;
        }
        compare(row.implicitWidth, total + 8 * (data.buttons.length - 1));
        Recorder.clearCalls();
        mouseClick(item("infoButton" + data.press));
        compare(frameCalls().map(c => [c.name, c.arguments]), [["pressInfoButton", [data.sent]]]);
        // Return on a focused button does what a click does; other keys are the window's.
        const keys = findChild(item("infoButton" + data.press), "keys");
        keys.forceActiveFocus(Qt.TabFocusReason);
        Recorder.clearCalls();
        keyClick(Qt.Key_Return);
        keyClick(Qt.Key_Space);
        compare(frameCalls().map(c => [c.name, c.arguments]), [["pressInfoButton", [data.sent]], ["pressInfoButton", [data.sent]]]);
        win.refocusMainScope();
    }

    function test_noButtonsNoRow() {
        Recorder.setPlayers(1, true, false);
        App.infoTitle = "Album";
        App.infoSubtitle = "Artist";
        settle();
        verify(!item("buttons").visible);
        compare(item("infoButton0"), null);
    }

    // ---- The letter index ----------------------------------------------------------------------

    function test_letterColumn_data() {
        return [
            { tag: "no letters", letters: [] },
            { tag: "one letter", letters: ["A"] },
            { tag: "an index with # and a repeat", letters: ["#", "A", "B", "B", "Ж"] },
        ];
    }

    function test_letterColumn(data) {
        Recorder.setPlayers(1, true, false);
        Recorder.fill("browseRows", [{ kind: 0, title: "Row" }]);
        Recorder.fill("jumpLetters", data.letters);
        settle();
        const list = item("browse-list");
        const row = item("BrowseListTree");
        const column = item("letterColumn");
        const n = data.letters.length;
        compare(column.visible, n > 0);
        compare(list.width, row.width - (n > 0 ? 37 : 0));
        if (n === 0)
            return;
        compare(column.width, 37);
        compare(column.height, row.height);
        const cells = findChild(column, "cells");
        compare(cells.height, 18 * n);
        compare(cells.y, (row.height - 18 * n) / 2);
        for (let i = 0; i < n; ++i) {
            const cell = item("letter" + i);
            compare(cell.width, 22);
            compare(cell.height, 18);
            compare(cell.y, 18 * i);
            compare(findChild(cell, "label").text, data.letters[i]);
            compare(Recorder.accessible(cell).name, "Jump to " + data.letters[i]);
        }
        // Each cell passes its own row's text, whatever the other rows hold.
        Recorder.clearCalls();
        for (let i = 0; i < n; ++i)
            mouseClick(item("letter" + i));
        compare(Recorder.callsOf("jumpToLetter").map(args => args[0]), data.letters);
        verify(Recorder.accessiblePress(item("letter0")));
        compare(Recorder.callsOf("jumpToLetter").length, n + 1);
    }

    function test_letterHover() {
        Recorder.setPlayers(1, true, false);
        Recorder.fill("jumpLetters", ["A", "B"]);
        settle();
        const cell = item("letter1");
        const label = findChild(cell, "label");
        compare(cell.color, Qt.rgba(0, 0, 0, 0));
        compare(label.color, Theme.inkFaint);
        mouseMove(cell, 5, 5);
        compare(cell.color, Theme.wash);
        compare(label.color, Theme.ink);
        mouseMove(item("letter0"), 5, 5);
        compare(cell.color, Qt.rgba(0, 0, 0, 0));
        compare(label.color, Theme.inkFaint);
    }

    // ---- While no player is known --------------------------------------------------------------

    function test_noPlayers_data() {
        return [
            { tag: "a sweep runs", looking: true, title: "Looking for players",
              body: "Listening for BluOS speakers on this network. This takes a few seconds.", icon: Glyphs.refresh },
            { tag: "nothing answered", looking: false, title: "No players found",
              body: "Nothing answered on this network. Check the speaker is powered on and on the same Wi-Fi, then search again — or add one by address from the players list.",
              icon: Glyphs.speaker },
        ];
    }

    function test_noPlayers(data) {
        App.lookingForPlayers = data.looking;
        settle();
        const notice = item("NoPlayersStateTree");
        verify(notice);
        compare(notice.title, data.title);
        compare(notice.body, data.body);
        compare(notice.icon, data.icon);
        compare(notice.busy, data.looking);
        compare(notice.width, item("pageColumn").width);
        // The same notice follows the sweep's flag from one moment to the next.
        App.lookingForPlayers = !data.looking;
        compare(item("NoPlayersStateTree"), notice);
        compare(notice.busy, !data.looking);
        // A player, even during a sweep, removes it.
        App.lookingForPlayers = true;
        Recorder.setPlayers(1, true, false);
        tryVerify(() => item("NoPlayersStateTree") === null);
        Recorder.setPlayers(0, true, false);
        tryVerify(() => item("NoPlayersStateTree") !== null);
        compare(item("NoPlayersStateTree").title, "Looking for players");
    }
}
