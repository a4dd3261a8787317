pragma ComponentBehavior: Bound
import QtQuick
import QtTest
import Corvale
import CorvaleTest

// The players popup hosted exactly as the window hosts it: inside the player chooser, bound to
// the `App` interface object, with every signal handed to the window callback of the same name.
PopupTestCase {
    id: testCase
    name: "Hosting"

    Rectangle {
        id: chooser
        x: 300
        y: 660
        width: 120
        height: 32

        PlayersPopup {
            id: playersPopup
            rows: App.playerRows
            extraRows: App.playerExtraRows
            selectedPlayer: App.selectedPlayer
            summary: App.playersSummary
            onSelectPlayer: (row, address) => {
                App.selectedPlayer = row;
                App.selectPlayer(address);
            }
            onForgetPlayer: address => App.forgetPlayer(address)
            onUngroupPlayer: address => App.ungroupPlayer(address)
            onSetVolume: (address, level) => App.setVolume(address, level)
            onStepVolume: (address, delta) => App.stepVolume(address, delta)
            onToggleMute: address => App.toggleMute(address)
            onLookForPlayers: App.lookForPlayers()
            onGroupAll: App.groupAll()
            onPauseAll: App.pauseAll()
            onAddPlayer: text => App.addPlayer(text)
        }
    }

    function player(n, extra) {
        const row = { address: "127.0.0." + n + ":11000", name: "Player " + n, freshStatus: true, volume: 40 };
        for (const key in extra)
            row[key] = extra[key];
        return row;
    }

    function show() {
        playersPopup.reopen();
        tryCompare(playersPopup, "opened", true);
        waitForRendering(playersPopup.panel);
        TestSupport.takeCalls();
    }

    function callNames() {
        return TestSupport.takeCalls().map(c => c.name + "(" + c.args.join(",") + ")");
    }

    function init() {
        TestSupport.setPlayers([player(1), player(2, { active: true, canGroup: true }), player(3, { freshStatus: false })]);
        App.playersSummary = "3 players";
        App.selectedPlayer = 0;
    }

    function cleanup() {
        playersPopup.close();
        TestSupport.setPlayers([]);
        App.playersSummary = "";
        const logged = TestSupport.takeWarnings();
        compare(logged.length, 0, "warnings: " + logged.join(" | "));
    }

    function test_followsTheWindow() {
        show();
        const panel = playersPopup.panel;
        // Typing goes straight into the address field.
        verify(findChild(panel, "address").activeFocus);
        compare(findChild(panel, "count").text, "3 players");
        compare(findChild(panel, "list").height, 330);
        compare(playersPopup.height, 470);
        App.playersSummary = "4 players";
        compare(findChild(panel, "count").text, "4 players");
        const list = findChild(panel, "list");
        verify(list.itemAtIndex(0).isSelected);
        App.selectedPlayer = 2;
        verify(list.itemAtIndex(2).isSelected);
        verify(!list.itemAtIndex(0).isSelected);
    }

    function test_select() {
        show();
        const list = findChild(playersPopup.panel, "list");
        mouseClick(list.itemAtIndex(1), 200, 20);
        compare(App.selectedPlayer, 1);
        compare(callNames(), ["selectPlayer(127.0.0.2:11000)"]);
        verify(!playersPopup.visible);
    }

    function test_callbacks() {
        show();
        const panel = playersPopup.panel;
        const list = findChild(panel, "list");
        mouseClick(findChild(panel, "refresh"));
        mouseClick(findChild(list.itemAtIndex(0), "quieter"));
        mouseClick(findChild(list.itemAtIndex(0), "mute"));
        mouseClick(findChild(list.itemAtIndex(1), "groupButton"));
        mouseClick(findChild(list.itemAtIndex(2), "forget"));
        compare(callNames(), ["lookForPlayers()", "stepVolume(127.0.0.1:11000,-2)", "toggleMute(127.0.0.1:11000)",
                              "ungroupPlayer(127.0.0.2:11000)", "forgetPlayer(127.0.0.3:11000)"]);
        verify(playersPopup.visible);
        mouseClick(findChild(panel, "groupAll"));
        compare(callNames(), ["groupAll()"]);
        verify(!playersPopup.visible);
        show();
        mouseClick(findChild(playersPopup.panel, "pauseAll"));
        compare(callNames(), ["pauseAll()"]);
        show();
        const field = findChild(playersPopup.panel, "address");
        mouseClick(field);
        for (const ch of " 10.0.0.9:11000")
            keyClick(ch);
        keyClick(Qt.Key_Enter);
        compare(callNames(), ["addPlayer( 10.0.0.9:11000)"]);
        verify(!playersPopup.visible);
    }

    // Clicking the chooser while the popup is open closes it with the press; opening from there
    // gives a fresh popup.
    function test_pressOutside() {
        show();
        const first = playersPopup.panel;
        mouseClick(chooser);
        tryCompare(playersPopup, "visible", false);
        show();
        verify(playersPopup.panel !== first);
        // Escape closes it too, and nothing is sent.
        keyClick(Qt.Key_Escape);
        tryCompare(playersPopup, "visible", false);
        compare(TestSupport.takeCalls().length, 0);
    }
}
