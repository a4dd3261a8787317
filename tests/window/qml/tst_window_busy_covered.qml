import QtQuick
import QtTest
import Corvale
import CorvaleTest

// The header's busy bar under a view that covers the main area: kept in its place, but still, so
// that a command under way draws no frames that no one sees. The now-playing view runs its own.
WindowTestCase {
    id: test
    name: "WindowBusyCovered"
    when: windowShown

    property var win: null

    Component {
        id: windowComponent
        AppWindow {}
    }

    function item(name) {
        return findChild(win.contentItem, name);
    }

    function moving(name) {
        const bar = item(name);
        return bar !== null && findChild(bar, "timer").running;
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
    }

    function cleanup() {
        compare(Recorder.takeWarnings(), []);
    }

    function test_coveredBarStands_data() {
        return [
            { tag: "customise panel", open: "customiseOpen", fade: "customise-fade", own: "" },
            { tag: "now playing", open: "nowPlayingOpen", fade: "fade", own: "nowPlayingBusy" }
        ];
    }

    function test_coveredBarStands(data) {
        App.loading = true;
        tryVerify(() => moving("pageBusy"), 3000, "the header's bar runs while nothing covers it");
        App[data.open] = true;
        tryVerify(() => item(data.fade).covering, 3000);
        verify(item("pageBusy") !== null, "the covered bar keeps its place");
        verify(!moving("pageBusy"), "the covered bar is still");
        if (data.own !== "")
            verify(moving(data.own), "the view's own bar runs");
        App[data.open] = false;
        tryVerify(() => moving("pageBusy"), 3000, "uncovered, the bar runs again");
        App.loading = false;
        tryVerify(() => item("pageBusy") === null);
    }
}
