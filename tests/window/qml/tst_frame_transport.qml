import QtQuick
import QtTest
import Corvale
import CorvaleTest

// The transport bar's buttons, labels and icons, and the frame's geometry.
WindowTestCase {
    id: test
    name: "FrameTransport"
    when: windowShown

    property var win: null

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
    }

    function cleanupTestCase() {
        win.destroy();
    }

    function init() {
        Recorder.reset();
        win.queueOpen = true;
        win.width = 1440;
        tryCompare(item("queue-col"), "width", 330, 3000);
        tryCompare(item("mainArea"), "width", 1440 - 268 - 330, 3000);
    }

    function cleanup() {
        compare(Recorder.takeWarnings(), []);
    }

    readonly property var buttons: ["shuffle", "previous", "playPause", "next", "repeat"]

    function test_playPauseActsOnTheChosenPlayerOnce() {
        Recorder.setPlayers(2, true, false);
        Recorder.choosePlayerRow(1);
        const button = item("playPause");
        tryVerify(() => button.enabled);
        Recorder.clearCalls();
        mouseClick(button);
        compare(frameCalls().length, 1);
        compare(frameCalls()[0].name, "playPause");
        compare(frameCalls()[0].arguments, ["127.0.0.2:11000"]);
    }

    function test_playingFlagTurnsPlayIntoPause() {
        Recorder.setPlayers(2, true, false);
        Recorder.choosePlayerRow(1);
        const button = item("playPause");
        compare(button.label, "Play");
        compare(button.icon, Glyphs.play);
        Recorder.setPlayers(2, true, true);
        compare(button.label, "Pause");
        compare(button.icon, Glyphs.pause);
        // Pressing it while playing still asks the player to toggle.
        mouseClick(button);
        compare(frameCalls()[frameCalls().length - 1].name, "playPause");
    }

    function test_noChosenPlayerDisablesAllFive_data() {
        return [
            { tag: "no players", players: 0, selected: 0 },
            { tag: "selection one past the end", players: 2, selected: 2 },
            { tag: "no selection", players: 2, selected: -1 },
        ];
    }

    function test_noChosenPlayerDisablesAllFive(data) {
        Recorder.setPlayers(data.players, true, true);
        Recorder.choosePlayerRow(data.selected);
        verify(!win.hasSelectedPlayer);
        compare(App.chosenPlayer.address, "");
        for (const name of buttons) {
            verify(!item(name).enabled, name);
            mouseClick(item(name));
        }
        compare(frameCalls().length, 0);
        compare(item("playPause").label, "Play");
        compare(item("playPause").opacity, 0.72);
        tryCompare(item("next"), "opacity", 0.35, 1000);
        verify(!item("scrubber").enabled);
        verify(!item("level").enabled);
        compare(item("transportTitle").text, "No player selected");
        compare(item("name").text, "No player");
        verify(!item("transportSubtitle").parent.visible);
    }

    function test_repeatModes_data() {
        return [
            { tag: "repeat all", mode: 0, label: "Repeat all", icon: "repeat", lit: true },
            { tag: "repeat one", mode: 1, label: "Repeat one", icon: "repeatOne", lit: true },
            { tag: "repeat off", mode: 2, label: "Repeat off", icon: "repeat", lit: false },
            // Only mode 2 is off for the look: any other mode lights the button, whatever it reads.
            { tag: "an unknown mode reads as off, lit", mode: 5, label: "Repeat off", icon: "repeat", lit: true },
            { tag: "a negative mode reads as off, lit", mode: -1, label: "Repeat off", icon: "repeat", lit: true },
        ];
    }

    function test_repeatModes(data) {
        App.repeatMode = data.mode;
        const button = item("repeat");
        compare(button.label, data.label);
        compare(button.icon, Glyphs[data.icon]);
        compare(button.active, data.lit);
    }

    function test_shuffleLabel() {
        compare(item("shuffle").label, "Shuffle, off");
        App.shuffleOn = true;
        compare(item("shuffle").label, "Shuffle, on");
        verify(item("shuffle").active);
    }

    function test_timesAndScrubber() {
        Recorder.setPlayers(1, true, true);
        App.positionSecs = 30;
        App.positionText = "0:30";
        App.lengthText = "4:01";
        App.canSeek = true;
        // A stream without a length: no times, no seeking.
        App.lengthSecs = 0;
        compare(item("positionText").text, "");
        compare(item("lengthText").text, "");
        verify(!item("scrubber").enabled);
        App.lengthSecs = 241;
        compare(item("positionText").text, "0:30");
        compare(item("slashText").text, "/");
        compare(item("lengthText").text, "4:01");
        verify(item("scrubber").enabled);
        // 0.5 of 241 s is 120.5 s, which rounds away from zero.
        compare(win.seekSeconds(0.5), 121);
        compare(win.seekSeconds(0), 0);
        compare(win.seekSeconds(NaN), 0);
        // The position's box holds the widest time of the length's shape.
        compare(item("room").text, "0:00");
        App.lengthText = "1:02:03";
        compare(item("room").text, "0:00:00");
        tryCompare(item("positionText"), "width", item("room").implicitWidth, 1000);
        App.canSeek = false;
        verify(!item("scrubber").enabled);
        compare(item("positionText").text, "0:30");
    }

    function test_volumeReachesTheChosenPlayer() {
        Recorder.setPlayers(2, true, true);
        Recorder.choosePlayerRow(1);
        const level = item("level");
        compare(level.level, 22);
        verify(level.enabled);
        level.setLevel(40);
        level.muteToggled();
        compare(frameCalls().map(c => [c.name, c.arguments]),
                [["setVolume", ["127.0.0.2:11000", 40]], ["toggleMute", ["127.0.0.2:11000"]]]);
    }

    function test_pickerWidthAndLabel() {
        Recorder.setPlayers(1, true, true);
        const picker = item("pill");
        compare(picker.width, Math.min(item("name").implicitWidth + 62, 146));
        compare(picker.pickLabel, "Player: Player 1");
        Recorder.choosePlayerRow(-1);
        compare(picker.pickLabel, "Player: ");
    }

    function test_queueToggleLabel() {
        const toggle = item("queueToggle");
        compare(toggle.label, "Hide the play queue");
        mouseClick(toggle);
        compare(toggle.label, "Show the play queue");
        verify(!toggle.active);
    }

    // Every card keeps the room of its details line: 130 px a card, at most 330 px in all.
    function test_playersListHeight_data() {
        return [
            { tag: "no rows", rows: 0, height: 0 },
            { tag: "one card", rows: 1, height: 130 },
            { tag: "two cards", rows: 2, height: 260 },
            { tag: "capped", rows: 3, height: 330 },
        ];
    }

    function test_playersListHeight(data) {
        Recorder.setPlayers(data.rows, true, false);
        compare(win.playersListHeight, data.height);
    }

    // ---- Geometry --------------------------------------------------------------------------

    function test_columnsAndBar() {
        compare(item("navColumn").width, 268);
        compare(item("transport").height, 88);
        compare(item("transport").y, win.height - 88);
        compare(item("queue-col").width, 330);
        compare(item("mainArea").width, win.width - 268 - 330);
        compare(item("keys").height, 0);
        compare(item("navStations").height, 40);
        compare(item("navDivider").x, 267);
        compare(item("summary").width, 268);
        compare(item("bar").width, 420);
        compare(item("playPause").width, 44);
        compare(item("next").width, 34);
    }

    function test_hiddenQueueGivesItsWidthToTheMainArea() {
        mouseClick(item("queueToggle"));
        compare(win.queueOpen, false);
        // The column narrows over 220 ms, not at once.
        verify(item("queue-col").width > 0);
        tryCompare(item("queue-col"), "width", 0, 2000);
        compare(item("mainArea").width, win.width - 268);
        mouseClick(item("queueToggle"));
        tryCompare(item("queue-col"), "width", 330, 2000);
    }

    function test_centreColumnInA1200pxWindow() {
        win.width = 1200;
        tryCompare(item("controls"), "width", 464, 1000);
        const row = item("buttonsLine");
        compare(row.width, 212);
        compare(row.height, 44);
        // The five buttons stay together in the middle of the column.
        const controls = item("controls");
        const centre = row.mapToItem(controls, row.width / 2, 0).x;
        fuzzyCompare(centre, controls.width / 2, 1);
        // The picker and the toggle sit centred in the 64 px bar.
        compare(item("pill").y, 16);
        compare(item("queueToggle").y, 15);
    }

    function test_bannersTakeTheirHeightAtTheBottom() {
        App.nowPlayingTitle = "Indexing the music library — 12 songs so far";
        App.upgradeStage = "Downloading";
        tryCompare(item("noticeCard"), "height", 52, 2000);
        tryCompare(item("upgradeCard"), "height", 52, 2000);
        const card = item("upgradeCard");
        const column = item("pageColumn");
        compare(card.y + card.height, column.height);
        compare(item("noticeCard").y + 52, card.y);
        App.upgradeProgress = 120;
        tryVerify(() => findChild(card, "UpgradePercentTree") !== null);
        compare(findChild(card, "UpgradePercentTree").text, "120%");
        App.nowPlayingTitle = "";
        App.upgradeStage = "";
        tryCompare(item("noticeCard"), "height", 0, 2000);
        tryCompare(item("upgradeCard"), "height", 0, 2000);
        compare(item("noticeCard").text, "Indexing the music library — 12 songs so far");
    }

    // ---- Fades over the main area ----------------------------------------------------------

    function test_nowPlayingShieldsThePageBelow_data() {
        return [
            { tag: "now playing", layer: "fade", flag: "nowPlayingOpen" },
            { tag: "customise", layer: "customise-fade", flag: "customiseOpen" },
        ];
    }

    function test_nowPlayingShieldsThePageBelow(data) {
        const area = item("mainArea");
        const below = createTemporaryQmlObject(
            "import QtQuick; MouseArea { anchors.fill: parent; z: -1; property int wheels: 0; onWheel: wheel => wheels++ }",
            area);
        mouseWheel(area, area.width / 2, area.height / 2, 0, -120);
        compare(below.wheels, 1);
        const layer = item(data.layer);
        App[data.flag] = true;
        verify(layer.visible);
        mouseWheel(area, area.width / 2, area.height / 2, 0, -120);
        compare(below.wheels, 1);
        tryCompare(layer, "opacity", 1, 2000);
        // Closing lets input through at once, while the content is still fading out.
        App[data.flag] = false;
        verify(layer.visible);
        verify(!findChild(layer, "shield").enabled);
        mouseWheel(area, area.width / 2, area.height / 2, 0, -120);
        compare(below.wheels, 2);
        tryVerify(() => !layer.visible, 2000);
        // The layers never cover the navigation column or the transport bar.
        compare(layer.width, area.width);
        compare(layer.mapToItem(win.contentItem, 0, 0).x, 268);
        verify(layer.mapToItem(win.contentItem, 0, layer.height).y <= win.height - 88);
    }

    function test_upgradeProgressPieces_data() {
        return [
            { tag: "no progress yet", progress: 0, percent: null },
            { tag: "a little", progress: 0.4, percent: "0%" },
            { tag: "halves round up", progress: 42.5, percent: "43%" },
            { tag: "done", progress: 100, percent: "100%" },
            { tag: "past the end", progress: 120, percent: "120%" },
        ];
    }

    function test_upgradeProgressPieces(data) {
        App.upgradeStage = "Installing";
        App.upgradeProgress = data.progress;
        const card = item("upgradeCard");
        tryCompare(card, "height", 52, 2000);
        if (data.percent === null) {
            tryVerify(() => findChild(card, "UpgradeBusyTree") !== null);
            verify(findChild(card, "UpgradeBusyTree").running);
            // A piece that goes is deleted on the next turn of the event loop.
            tryVerify(() => findChild(card, "UpgradePercentTree") === null);
            tryVerify(() => findChild(card, "UpgradeBarTree") === null);
            return;
        }
        tryVerify(() => findChild(card, "UpgradeBarTree") !== null);
        tryVerify(() => findChild(card, "UpgradeBusyTree") === null);
        compare(findChild(card, "UpgradePercentTree").text, data.percent);
        const track = findChild(card, "UpgradeBarTree");
        compare(track.width, item("mainArea").width - 40);
        verify(track.clip);
        tryCompare(findChild(card, "UpgradeFill"), "width", track.width * data.progress / 100, 2000);
    }

    // A new report slides the fill to its new length; the text changes at once.
    function test_upgradeFillSlides() {
        App.upgradeStage = "Installing";
        App.upgradeProgress = 10;
        const card = item("upgradeCard");
        tryVerify(() => findChild(card, "UpgradeFill") !== null);
        const fill = findChild(card, "UpgradeFill");
        const track = findChild(card, "UpgradeBarTree");
        tryCompare(fill, "width", track.width * 0.1, 2000);
        App.upgradeProgress = 80;
        compare(findChild(card, "UpgradePercentTree").text, "80%");
        verify(fill.width < track.width * 0.8);
        tryCompare(fill, "width", track.width * 0.8, 2000);
    }
}
