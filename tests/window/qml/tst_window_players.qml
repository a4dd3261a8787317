import QtQuick
import QtTest
import Corvale
import CorvaleTest

// The players popup in the real window: opened from the player chooser at every window size the
// program allows, resized while open, it shows its cards within the window and logs nothing.
WindowTestCase {
    id: test
    name: "WindowPlayers"

    property var win: null
    property var popup: null

    Component {
        id: windowComponent
        AppWindow {}
    }

    function item(name) {
        return findChild(win.contentItem, name);
    }

    function initTestCase() {
        win = windowComponent.createObject(null, { toastInterval: 60000, width: 1440, height: 860 });
        win.requestActivate();
        tryVerify(() => win.active, 5000);
        popup = findChild(win, "players");
        verify(popup !== null);
    }

    function cleanupTestCase() {
        win.destroy();
    }

    function init() {
        Recorder.reset();
    }

    function cleanup() {
        popup.close();
        tryVerify(() => !popup.visible);
        win.width = 1440;
        win.height = 860;
        compare(Recorder.takeWarnings(), []);
    }

    function resize(width, height) {
        win.width = width;
        win.height = height;
        tryCompare(win.contentItem, "height", height);
        waitForRendering(win.contentItem);
    }

    function openWith(players) {
        Recorder.setPlayers(players, true, true);
        Recorder.choosePlayerRow(0);
        mouseClick(item("pick"));
        tryVerify(() => popup.opened && popup.panel !== null);
        waitForRendering(popup.panel);
    }

    // The popup's frame in the window, and the chooser's top edge.
    function frame() {
        const panel = popup.panel;
        const top = panel.mapToItem(null, 0, 0).y;
        return { top: top, bottom: top + panel.height, chooserTop: item("pill").mapToItem(null, 0, 0).y };
    }

    // The frame lies inside the window, 10 px above the chooser; the list takes what the window
    // leaves of its own height and scrolls to its last card, which the scroll bar does not cover.
    function checkFits(players) {
        const panel = popup.panel;
        const list = findChild(panel, "list");
        const rule = Math.min(330, 130 * players);
        const f = frame();
        compare(f.bottom, f.chooserTop - 10);
        verify(f.top >= 8, "top at " + f.top);
        compare(panel.height, Math.min(140 + rule, f.chooserTop - 18));
        tryCompare(list, "height", panel.height - 140);
        compare(list.count, players);
        const bar = findChild(panel, "scrollBar");
        tryCompare(bar, "visible", 130 * players > list.height);
        list.positionViewAtEnd();
        const last = list.itemAtIndex(players - 1);
        verify(last !== null);
        const end = last.mapToItem(list, 0, last.height).y;
        verify(end > 0 && end <= list.height + 0.5, "last card ends at " + end);
        verify(findChild(last, "playMarker").mapToItem(list, 13, 0).x <= list.width - (bar.visible ? 14 : 0));
    }

    function test_opensAtEverySize_data() {
        return [
            { tag: "minimum size, three cards", width: 958, height: 408, players: 3 },
            { tag: "minimum size, five cards", width: 958, height: 408, players: 5 },
            { tag: "530 high, three cards", width: 1440, height: 530, players: 3 },
            { tag: "530 high, five cards", width: 1440, height: 530, players: 5 },
            { tag: "room for all, three cards", width: 1440, height: 860, players: 3 },
            { tag: "room for all, five cards", width: 1440, height: 860, players: 5 },
            { tag: "no players, minimum size", width: 958, height: 408, players: 0 },
        ];
    }

    function test_opensAtEverySize(data) {
        resize(data.width, data.height);
        openWith(data.players);
        if (data.width === 958 && data.players === 3)
            Recorder.grabItem(win.contentItem, "players-popup-minimum.png");
        if (data.players > 0) {
            checkFits(data.players);
        } else {
            compare(popup.panel.height, 140);
            compare(frame().bottom, frame().chooserTop - 10);
        }
    }

    // Resizing the window while the popup is open, down to its minimum and up again, refits it
    // at every step; no step starts a layout that does not settle.
    function test_resizeWhileOpen() {
        openWith(5);
        const steps = [];
        for (let h = 860; h >= 408; h -= 23)
            steps.push(h);
        steps.push(408);
        for (let h = 420; h <= 880; h += 37)
            steps.push(h);
        for (const h of steps) {
            resize(h % 2 ? 958 : 1200, h);
            verify(popup.opened, "open at " + h);
            const f = frame();
            compare(f.bottom, f.chooserTop - 10, "bottom at " + h);
            verify(f.top >= 8, "top at " + f.top + " for " + h);
            compare(popup.panel.height, Math.min(470, f.chooserTop - 18), "height at " + h);
        }
        compare(Recorder.takeWarnings(), []);
        checkFits(5);
        // Players come and go while it is open at the minimum size.
        resize(958, 408);
        for (const players of [2, 6, 1, 4]) {
            Recorder.setPlayers(players, true, true);
            waitForRendering(popup.panel);
            checkFits(players);
        }
    }
}
