import QtQuick
import QtTest
import Corvale
import CorvaleTest

// Every control of the real window whose press changes a player or the user's stored data, each
// double-clicked: it acts once, or, where every press counts (Quieter and Louder, skipping a song,
// a switch, the stations' Edit), twice; those are double-clicked both with Qt Quick Test's double
// click and with one that comes through the application as the platform's does. The answers of a
// question are double-clicked after the question has been read; a double click as the question
// comes up answers nothing (the queue pane's and the dialogs' own tests show that).
WindowTestCase {
    id: test
    name: "WindowPresses"

    property var win: null
    readonly property string first: "127.0.0.1:11000"
    readonly property string second: "127.0.0.2:11000"

    Component {
        id: windowComponent
        AppWindow {}
    }

    function item(name) {
        return findChild(win.contentItem, name);
    }
    function within(parentItem, name) {
        return parentItem ? findChild(parentItem, name) : null;
    }
    function calls() {
        return frameCalls().map(c => c.name + "(" + c.arguments.join(",") + ")");
    }
    // The first item below `from` whose `text` is `text`.
    function withText(from, text) {
        if (!from)
            return null;
        if (from.text === text)
            return from;
        for (let i = 0; i < from.children.length; ++i) {
            const found = withText(from.children[i], text);
            if (found)
                return found;
        }
        return null;
    }
    function type(text) {
        for (const ch of text)
            keyClick(ch);
    }

    // The view of row `index` among the children of a list's content item, once it is made.
    function listRow(list, name, index) {
        if (!list)
            return null;
        const children = list.contentItem.children;
        for (let i = 0; i < children.length; ++i) {
            if (children[i].objectName === name && children[i].index === index)
                return children[i];
        }
        return null;
    }

    function onePlayer() {
        Recorder.setPlayers(1, true, false);
        Recorder.choosePlayerRow(0);
    }

    // ---- What each row shows ----

    function showQueue() {
        onePlayer();
        Recorder.fill("queueRows", [{ title: "Song 5", itemId: 5 }, { title: "Song 6", itemId: 6 }, { title: "Song 7", itemId: 7 }]);
        tryVerify(() => listRow(item("queue-list"), "TrackRow", 0) !== null);
        return listRow(item("queue-list"), "TrackRow", 0);
    }
    function showAction(action) {
        onePlayer();
        Recorder.fill("queueActions", [action]);
        tryVerify(() => item("action0") !== null);
        return item("action0");
    }
    function showBrowse(rows) {
        onePlayer();
        Recorder.fill("browseRows", rows);
        tryVerify(() => item("BrowseListTree") !== null && listRow(item("browse-list"), "BrowseItemView", 0) !== null);
        return listRow(item("browse-list"), "BrowseItemView", 0);
    }
    function showPlayers() {
        Recorder.fill("playerRows", [
            { address: first, name: "Living Room", volume: 21, freshStatus: true },
            { address: second, name: "Kitchen", volume: 30, active: true, canGroup: true },
        ]);
        Recorder.choosePlayerRow(0);
        mouseClick(item("pick"));
        const popup = findChild(win, "players");
        tryVerify(() => popup.opened && popup.panel !== null);
        waitForRendering(popup.panel);
        const list = within(popup.panel, "list");
        tryVerify(() => listRow(list, "deviceCard", 1) !== null);
        return { popup: popup, card: i => listRow(list, "deviceCard", i) };
    }
    function showStations(editing) {
        Recorder.fill("stationRows", [{ name: "Jazz", url: "http://127.0.0.1/jazz" }, { name: "Folk", url: "http://127.0.0.1/folk" }]);
        App.stationsEditing = editing;
        App.stationsOpen = true;
        tryVerify(() => item("StationsPageTree") !== null && item("StationRow") !== null);
        waitForItemPolished(item("station-list"));
        return item("StationsPageTree");
    }
    function showSetting(row) {
        onePlayer();
        Recorder.fill("settingRows", [Object.assign({ rowId: 9003, label: "Target" }, row)]);
        App.settingsOpen = true;
        tryVerify(() => listRow(item("SettingsListTree"), "SettingRow", 0) !== null);
        return listRow(item("SettingsListTree"), "SettingRow", 0);
    }
    function showAlarmEditor() {
        Recorder.fill("alarmDays", [false, true, true, true, true, true, false]);
        Recorder.fill("dayInitials", ["S", "M", "T", "W", "T", "F", "S"]);
        Recorder.fill("dayNames", ["Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"]);
        App.settingsOpen = true;
        App.alarmEditorOpen = true;
        tryVerify(() => item("AlarmEditorTree") !== null);
        return item("AlarmEditorTree");
    }

    function initTestCase() {
        win = windowComponent.createObject(null, { toastInterval: 60000, width: 1440, height: 860 });
        win.requestActivate();
        tryVerify(() => win.active, 5000);
    }

    function cleanupTestCase() {
        win.destroy();
    }

    function init() {
        Recorder.reset();
        const pane = item("QueuePaneTree");
        pane.editing = false;
        pane.confirmIndex = -1;
        pane.saveIndex = -1;
        win.queueFocusHeld = false;
        findChild(win, "players").close();
        tryVerify(() => item("TrackMenuTree") === null, 3000, "the menu has faded out");
        win.refocusMainScope();
    }

    function cleanup() {
        compare(Recorder.takeWarnings(), []);
    }

    // `show` puts the window in the state where the control is and gives the control (or an item
    // and a point in it); `question` marks an answer, pressed only once the question has been read;
    // `every` a control where every press counts.
    function test_doubleClick_data() {
        const rows = [
            { tag: "queue: a song plays", expect: ["playQueueRow(" + first + ",5)"],
              show: () => within(showQueue(), "track") },
            { tag: "queue: an action that runs at once", expect: ["pressQueueButton(2)"],
              show: () => showAction({ label: "Shuffle the queue", kind: 0, itemId: 2 }) },
            { tag: "queue: the answer to an action's question", expect: ["pressQueueButton(3)"], question: true,
              show: () => {
                  mouseClick(showAction({ label: "Clear", kind: 2, itemId: 3, question: "Clear the whole queue?" }));
                  tryVerify(() => item("confirmButton") !== null);
                  return item("confirmButton");
              } },
            { tag: "queue: a song's remove button", expect: ["removeQueueRow(5)"],
              show: () => {
                  const row = showQueue();
                  item("QueuePaneTree").editing = true;
                  tryVerify(() => within(row, "remove") !== null);
                  waitForItemPolished(within(row, "cells"));
                  return within(row, "remove");
              } },
            { tag: "queue: the save form's Save", expect: ["saveQueue(Late)"],
              show: () => {
                  mouseClick(showAction({ label: "Save", kind: 3, itemId: 0 }));
                  tryVerify(() => item("saveButton") !== null && win.queueFocusHeld);
                  type("Late");
                  return item("saveButton");
              } },
            { tag: "browse: a track", expect: ["chooseService(7)"],
              show: () => within(showBrowse([{ kind: 0, title: "So What", number: 7, activatable: true }]), "BrowseRowView") },
            { tag: "browse: a tile", expect: ["chooseService(8)"],
              show: () => {
                  const entry = showBrowse([{ kind: 1, items: [{ title: "Kind of Blue", number: 8, activatable: true }] }]);
                  tryVerify(() => within(entry, "BrowseTile") !== null);
                  return within(entry, "BrowseTile");
              } },
            { tag: "browse: a chip", expect: ["chooseService(9)"],
              show: () => within(showBrowse([{ kind: 2, items: [{ title: "Albums", number: 9, activatable: true }] }]), "ServiceChip") },
            { tag: "browse: an info button", expect: ["pressInfoButton(4)"],
              show: () => {
                  onePlayer();
                  App.infoTitle = "Kind of Blue";
                  Recorder.fill("infoButtons", [{ label: "Play", itemIndex: 4, first: true }]);
                  tryVerify(() => item("infoButton0") !== null);
                  return item("infoButton0");
              } },
            { tag: "browse: clearing the recent searches", expect: ["clearRecentSearches()"],
              show: () => {
                  onePlayer();
                  App.canSearch = true;
                  Recorder.fill("recentSearches", ["jazz"]);
                  tryVerify(() => within(item("RecentSearchesTree"), "forget") !== null);
                  return within(item("RecentSearchesTree"), "forget");
              } },
            { tag: "browse: a music service in the picker", expect: ["chooseService(13)"],
              show: () => {
                  onePlayer();
                  App.serviceName = "Qobuz";
                  Recorder.fill("serviceRows", [{ title: "Qobuz", number: 10, isChosen: true, activatable: true },
                                                { title: "TIDAL", number: 13, activatable: true }]);
                  tryVerify(() => item("ServiceSwitchTree") !== null);
                  mouseClick(item("swap"));
                  const sw = item("ServiceSwitchTree");
                  tryVerify(() => sw.picker !== null && sw.picker.popup.opened);
                  const list = findChild(sw.picker.popup.contentItem, "list");
                  tryVerify(() => list.height > 0);
                  list.forceLayout();
                  return list.itemAtIndex(1);
              } },
            { tag: "navigation: a source", expect: ["openNavItem(1,2)"],
              show: () => {
                  onePlayer();
                  Recorder.fill("navRows", [{ title: "Optical", level: 1, itemIndex: 2 }]);
                  tryVerify(() => item("navRow") !== null);
                  return item("navRow");
              } },
            { tag: "transport: play and pause", expect: ["playPause(" + first + ")"], show: () => { onePlayer(); return item("playPause"); } },
            { tag: "transport: previous", expect: ["previousTrack(" + first + ")", "previousTrack(" + first + ")"], every: true,
              show: () => { onePlayer(); return item("previous"); } },
            { tag: "transport: next", expect: ["nextTrack(" + first + ")", "nextTrack(" + first + ")"], every: true,
              show: () => { onePlayer(); return item("next"); } },
            { tag: "transport: shuffle", expect: ["toggleShuffle(" + first + ")"], show: () => { onePlayer(); return item("shuffle"); } },
            { tag: "transport: repeat", expect: ["cycleRepeat(" + first + ")"], show: () => { onePlayer(); return item("repeat"); } },
            { tag: "transport: mute", expect: ["toggleMute(" + first + ")"], show: () => { onePlayer(); return within(item("level"), "mute"); } },
            { tag: "transport: louder", expect: ["stepVolume(" + first + ",2)", "stepVolume(" + first + ",2)"], every: true,
              show: () => { onePlayer(); return within(item("level"), "louder"); } },
            { tag: "transport: quieter", expect: ["stepVolume(" + first + ",-2)", "stepVolume(" + first + ",-2)"], every: true,
              show: () => { onePlayer(); return within(item("level"), "quieter"); } },
            { tag: "now playing: an action", expect: ["runNowPlayingAction(love)"],
              show: () => {
                  onePlayer();
                  Recorder.fill("nowPlayingRows", [{ label: "Love", name: "love" }]);
                  App.nowPlayingOpen = true;
                  tryVerify(() => withText(item("pills"), "Love") !== null);
                  tryCompare(item("fade"), "opacity", 1, 2000);
                  return withText(item("pills"), "Love");
              } },
            { tag: "players: a card", expect: ["selectPlayer(" + second + ")"],
              show: () => ({ item: showPlayers().card(1), x: 120, y: 20 }) },
            { tag: "players: forgetting one", expect: ["forgetPlayer(" + second + ")"],
              show: () => within(showPlayers().card(1), "forget") },
            { tag: "players: grouping one", expect: ["ungroupPlayer(" + second + ")"],
              show: () => within(showPlayers().card(1), "groupButton") },
            { tag: "players: a card's mute", expect: ["toggleMute(" + first + ")"],
              show: () => within(within(showPlayers().card(0), "level"), "mute") },
            { tag: "players: a card's louder", expect: ["stepVolume(" + first + ",2)", "stepVolume(" + first + ",2)"], every: true,
              show: () => within(within(showPlayers().card(0), "level"), "louder") },
            { tag: "players: group all", expect: ["groupAll()"], show: () => within(showPlayers().popup.panel, "groupAll") },
            { tag: "players: pause all", expect: ["pauseAll()"], show: () => within(showPlayers().popup.panel, "pauseAll") },
            { tag: "stations: a station plays", expect: ["playStation(0)"],
              show: () => within(showStations(false), "StationRow") },
            { tag: "stations: a station's remove button", expect: ["removeStation(0)"],
              show: () => within(within(showStations(true), "StationRow"), "removeButton") },
            { tag: "stations: adding one", expect: ["addStation(,http://127.0.0.1/blues)"],
              show: () => {
                  showStations(false);
                  mouseClick(item("new-url"));
                  type("http://127.0.0.1/blues");
                  return item("addButton");
              } },
            { tag: "stations: edit", expect: ["editStations()", "editStations()"], every: true,
              show: () => within(showStations(false), "editToggle") },
            { tag: "settings: a row that opens or cycles", expect: ["pressSetting(9003)"],
              show: () => ({ item: showSetting({ kind: "link" }), x: 60, y: 30 }) },
            { tag: "settings and alarms: a button (an alarm's Delete)", expect: ["pressSetting(9003)"],
              show: () => within(showSetting({ kind: "button", label: "Delete alarm", valueText: "Delete" }), "button") },
            { tag: "settings and alarms: a switch (an alarm's on and off)", expect: ["toggleSetting(9003)", "toggleSetting(9003)"],
              every: true,
              show: () => within(showSetting({ kind: "boolean", label: "Alarm 1" }), "switch") },
            { tag: "alarm editor: a day", expect: ["toggleAlarmDay(1)"],
              show: () => within(findChild(showAlarmEditor(), "day1"), "touch") },
            { tag: "customise: save", expect: ["saveOrder()"],
              show: () => {
                  Recorder.fill("customiseRows", ["Recently played", "Your music"]);
                  App.customiseOpen = true;
                  tryVerify(() => item("CustomisePanelTree") !== null);
                  tryCompare(item("customise-fade"), "opacity", 1, 2000);
                  return within(item("CustomisePanelTree"), "save");
              } },
            { tag: "track menu: an entry", expect: ["chooseTrackMenuItem(3)"], question: true,
              show: () => {
                  Recorder.fill("menuRows", [{ label: "Play next", itemIndex: 3 }]);
                  App.menuOpen = true;
                  tryVerify(() => item("TrackMenuRowTree") !== null);
                  tryCompare(item("menu-fade"), "opacity", 1, 2000);
                  return item("TrackMenuRowTree");
              } },
            { tag: "question: an answer", expect: ["chooseMenuItem(1)"], question: true,
              show: () => {
                  Recorder.fill("askingChoices", [{ label: "Keep", itemIndex: 0 }, { label: "Replace", itemIndex: 1, hasAction: true }]);
                  App.askingTitle = "Replace the queue?";
                  App.askingOpen = true;
                  tryVerify(() => item("answer1") !== null);
                  return item("answer1");
              } },
            { tag: "firmware offer: show me", expect: ["answerOffer(true)"], question: true,
              show: () => { App.offerPlayerName = "Den"; tryVerify(() => item("accept") !== null); return item("accept"); } },
            { tag: "firmware update: update", expect: ["answerUpdate(true)"], question: true,
              show: () => { App.firmwarePlayerName = "Den"; tryVerify(() => item("accept") !== null); return item("accept"); } },
            { tag: "input switch: switch", expect: ["answerQuestion(true)"], question: true,
              show: () => { App.switchInputName = "Optical"; tryVerify(() => item("accept") !== null); return item("accept"); } },
        ];
        for (const row of rows.filter(r => r.every))
            rows.push(Object.assign({}, row, { tag: row.tag + " (the platform's double click)", platform: true }));
        return rows;
    }

    function test_doubleClick(data) {
        const shown = data.show();
        const target = shown && shown.item !== undefined ? shown.item : shown;
        verify(target && target.visible, "the control shows");
        waitForRendering(win.contentItem);
        if (data.question)
            readQuestion();
        Recorder.clearCalls();
        const x = shown.item !== undefined ? shown.x : target.width / 2;
        const y = shown.item !== undefined ? shown.y : target.height / 2;
        if (data.platform)
            verify(Recorder.quickClicks(target, [{ x: x, y: y }, { x: x, y: y }]));
        else
            mouseDoubleClickSequence(target, x, y);
        wait(50);
        compare(calls(), data.expect);
    }

    // A double click on a choice list opens it; its second press, on the entry that came up under
    // the pointer, chooses nothing.
    function test_choiceListDoubleClickedChoosesNothing() {
        const choice = within(showSetting({ kind: "list", options: ["Off", "Low", "High"], chosen: 0 }), "choice");
        waitForRendering(win.contentItem);
        Recorder.clearCalls();
        mouseDoubleClickSequence(choice);
        wait(50);
        compare(calls(), []);
        // Opened again and read, a choice in it counts.
        const popup = choice.popup;
        tryVerify(() => !popup.visible);
        mouseClick(choice);
        tryVerify(() => popup.opened);
        readQuestion();
        const list = popup.contentItem;
        list.forceLayout();
        mouseClick(list.itemAtIndex(2));
        compare(calls(), ["chooseSettingOption(9003,2)"]);
    }
}
