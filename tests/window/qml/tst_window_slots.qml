import QtQuick
import QtTest
import Corvale
import CorvaleTest

// Which of the window's conditional slots exist in which state.
WindowTestCase {
    id: test
    name: "WindowSlots"
    when: windowShown

    property var win: null

    // Every conditional slot; the three fixed navigation rows and the queue pane are present in
    // every row below (the queue stays open).
    readonly property var slotNames: [
        "NavAfterRect", "ServiceSwitchTree", "SearchFieldTree", "RecentSearchesTree", "BrowseHeaderTree",
        "BrowseListTree", "NoPlayersStateTree", "MainEmptyStateTree", "AlarmEditorTree", "StationsPageTree",
        "SettingsListTree", "UpgradePercentTree", "UpgradeBarTree", "UpgradeBusyTree", "NowPlayingTree",
        "CustomisePanelTree", "StreamDetailsTree", "TrackMenuTree", "AskingTree", "FirmwareOfferTree",
        "FirmwareUpdateTree", "InputSwitchTree", "LineTree"
    ]
    readonly property var always: ["navStations", "navSettings", "navHelp", "QueuePaneTree"]

    Component {
        id: windowComponent
        AppWindow {}
    }

    function item(name) {
        return findChild(win.contentItem, name);
    }

    function presentSlots() {
        return slotNames.filter(name => item(name) !== null).sort();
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
        win.queueOpen = true;
        // The layers fade out before their content goes.
        tryVerify(() => presentSlots().join() === ["NavAfterRect", "NoPlayersStateTree", "UpgradeBusyTree"].join(),
                  3000, "back to the state at start");
    }

    function cleanup() {
        compare(Recorder.takeWarnings(), []);
    }

    function test_slots_data() {
        const busy = "UpgradeBusyTree";
        return [
            { tag: "at start", present: ["NavAfterRect", "NoPlayersStateTree", busy] },
            { tag: "players known, browsing", players: 1, present: ["NavAfterRect", "BrowseListTree", busy] },
            { tag: "players known, an empty state", players: 1, set: { emptyTitle: "Nothing here" },
              present: ["NavAfterRect", "MainEmptyStateTree", busy] },
            { tag: "settings page hides the browse parts", players: 1,
              set: { settingsOpen: true, canSearch: true, infoTitle: "Album" }, rows: { serviceRows: 2 },
              present: ["NavAfterRect", "SettingsListTree", busy] },
            { tag: "stations page", players: 1, set: { stationsOpen: true },
              present: ["NavAfterRect", "StationsPageTree", busy] },
            { tag: "music services while browsing", players: 1, rows: { serviceRows: 2 },
              present: ["ServiceSwitchTree", "BrowseListTree", busy] },
            { tag: "search with recent searches", players: 1, set: { canSearch: true }, rows: { recentSearches: 2 },
              present: ["NavAfterRect", "SearchFieldTree", "RecentSearchesTree", "BrowseListTree", busy] },
            { tag: "search with the screen's own rows keeps the recent searches", players: 1, set: { canSearch: true },
              rows: { recentSearches: 2, browseRows: 3 },
              present: ["NavAfterRect", "SearchFieldTree", "RecentSearchesTree", "BrowseListTree", busy] },
            { tag: "search results come without recent searches", players: 1, set: { canSearch: true },
              rows: { browseRows: 3 },
              present: ["NavAfterRect", "SearchFieldTree", "BrowseListTree", busy] },
            { tag: "now playing covers the search", players: 1, set: { canSearch: true, nowPlayingOpen: true },
              present: ["NavAfterRect", "BrowseListTree", "NowPlayingTree", busy] },
            { tag: "info header", players: 1, set: { infoTitle: "Album" },
              present: ["NavAfterRect", "BrowseHeaderTree", "BrowseListTree", busy] },
            { tag: "no players whatever the page", set: { settingsOpen: true, alarmEditorOpen: true },
              present: ["NavAfterRect", "NoPlayersStateTree", "AlarmEditorTree", "SettingsListTree", busy] },
            { tag: "upgrade with a percentage", set: { upgradeStage: "Downloading", upgradeProgress: 40 },
              present: ["NavAfterRect", "NoPlayersStateTree", "UpgradePercentTree", "UpgradeBarTree"] },
            { tag: "upgrade progress that is not a number", set: { upgradeProgress: NaN },
              present: ["NavAfterRect", "NoPlayersStateTree"] },
            { tag: "customise", set: { customiseOpen: true },
              present: ["NavAfterRect", "NoPlayersStateTree", "CustomisePanelTree", busy] },
            { tag: "menu", set: { menuOpen: true }, present: ["NavAfterRect", "NoPlayersStateTree", "TrackMenuTree", busy] },
            { tag: "question", set: { askingOpen: true }, present: ["NavAfterRect", "NoPlayersStateTree", "AskingTree", busy] },
            { tag: "firmware offer", set: { offerPlayerName: "Den" },
              present: ["NavAfterRect", "NoPlayersStateTree", "FirmwareOfferTree", busy] },
            { tag: "firmware update", set: { firmwarePlayerName: "Den" },
              present: ["NavAfterRect", "NoPlayersStateTree", "FirmwareUpdateTree", busy] },
            { tag: "input switch", set: { switchInputName: "Optical" },
              present: ["NavAfterRect", "NoPlayersStateTree", "InputSwitchTree", busy] },
            { tag: "stream details", set: { qualityLabel: "24/96" },
              present: ["NavAfterRect", "NoPlayersStateTree", "StreamDetailsTree", busy] },
            { tag: "toast", set: { toastText: "Saved" }, present: ["NavAfterRect", "NoPlayersStateTree", "LineTree", busy] },
        ];
    }

    function test_slots(data) {
        for (const name in (data.set || {}))
            App[name] = data.set[name];
        Recorder.setPlayers(data.players || 0, true, false);
        for (const model in (data.rows || {}))
            Recorder.setRows(model, data.rows[model]);

        const expected = data.present.slice().sort();
        tryVerify(() => presentSlots().join() === expected.join(), 3000,
                  "present: " + presentSlots().join() + "; expected: " + expected.join());
        for (const name of always)
            verify(item(name) !== null, name);
    }

    // A layer's content stays while the layer fades out and goes once it is transparent.
    function test_layerContentOutlivesTheFadeOut() {
        App.nowPlayingOpen = true;
        tryVerify(() => item("fade").opacity === 1, 3000);
        App.nowPlayingOpen = false;
        wait(40);
        const layer = item("fade");
        verify(layer.opacity > 0 && layer.opacity < 1, "fading: " + layer.opacity);
        verify(item("NowPlayingTree") !== null);
        tryVerify(() => item("NowPlayingTree") === null, 3000);
        compare(layer.opacity, 0);
    }

    function test_queueToggleRemovesThePane() {
        const toggle = item("queueToggle");
        mouseClick(toggle);
        compare(win.queueOpen, false);
        tryVerify(() => item("QueuePaneTree") === null);
        tryCompare(item("queue-col"), "width", 0, 3000);
        mouseClick(toggle);
        compare(win.queueOpen, true);
        verify(item("QueuePaneTree") !== null);
        tryCompare(item("queue-col"), "width", 330, 3000);
    }

    // The firmware update dialog is answered only through its buttons: its closing area takes the
    // presses outside the card but offers assistive tools no button that would do nothing.
    function test_firmwareUpdateCloseArea() {
        App.firmwarePlayerName = "Den";
        tryVerify(() => item("FirmwareUpdateCloseTree") !== null);
        const seen = Recorder.accessible(item("FirmwareUpdateCloseTree"));
        verify(seen.role !== Accessible.Button, "no button role");
        compare(seen.name, "");
    }
}
