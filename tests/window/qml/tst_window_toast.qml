import QtQuick
import QtTest
import Corvale
import CorvaleTest

// The toast: its timer, its line and where the line sits.
WindowTestCase {
    id: test
    name: "WindowToast"
    when: windowShown

    property var win: null
    property var timer: null

    Component {
        id: windowComponent
        AppWindow { width: 1200; height: 800 }
    }

    function item(name) {
        return findChild(win.contentItem, name);
    }

    function initTestCase() {
        win = windowComponent.createObject(null);
        win.requestActivate();
        tryVerify(() => win.active, 5000);
        timer = findChild(win, "toastTimer");
        verify(timer !== null);
    }

    function cleanupTestCase() {
        win.destroy();
    }

    function init() {
        Recorder.reset();
        win.toastInterval = 300;
        tryVerify(() => item("LineTree") === null, 3000);
    }

    function cleanup() {
        compare(Recorder.takeWarnings(), []);
    }

    function test_oneNoticeComesAndGoes() {
        Recorder.toast("Saved to the player");
        verify(timer.running);
        compare(win.heldToastText, "Saved to the player");
        tryVerify(() => item("LineTree") !== null, 1000);
        compare(item("toastText").text, "Saved to the player");

        tryCompare(App, "toastText", "", 3000);
        verify(!timer.running);
        // The line fades out with its text unchanged, then goes.
        compare(win.heldToastText, "Saved to the player");
        const line = item("toastText");
        if (line !== null)
            compare(line.text, "Saved to the player");
        tryVerify(() => item("LineTree") === null, 3000);
    }

    // A second notice counts the time again from itself.
    function test_secondNoticeRestartsTheTime() {
        win.toastInterval = 800;
        Recorder.toast("First");
        wait(500);
        Recorder.toast("Second");
        const second = Date.now();
        wait(500); // past the first notice's own 800 ms
        compare(App.toastText, "Second");
        tryCompare(App, "toastText", "", 3000);
        verify(Date.now() - second >= 750, "stayed " + (Date.now() - second) + " ms");
    }

    // The same text again is a new notice all the same.
    function test_sameTextAgainRestartsTheTime() {
        win.toastInterval = 800;
        Recorder.toast("Same");
        wait(500);
        Recorder.toast("Same");
        wait(500);
        compare(App.toastText, "Same");
        tryCompare(App, "toastText", "", 3000);
    }

    function test_clearingTheTextStopsTheTimerAtOnce() {
        win.toastInterval = 60000;
        Recorder.toast("Going");
        verify(timer.running);
        App.toastText = "";
        verify(!timer.running);
        compare(win.heldToastText, "Going");
    }

    function test_shortNoticeHugsItsText() {
        win.toastInterval = 60000;
        Recorder.toast("Short");
        tryVerify(() => item("toastPill") !== null, 1000);
        const pill = item("toastPill");
        const text = item("toastText");
        compare(pill.width, text.implicitWidth + 36);
        compare(pill.x, (win.width - pill.width) / 2);
        compare(pill.height, 38);
        compare(win.height - pill.y, 138);
        compare(text.mapToItem(pill, 0, 0).x, 18);
    }

    function test_longNoticeStopsShortOfTheEdges() {
        win.toastInterval = 60000;
        Recorder.toast("A very long notice ".repeat(20));
        tryVerify(() => item("toastPill") !== null, 1000);
        const pill = item("toastPill");
        compare(pill.width, win.width - 36);
        compare(pill.x, 18);
        verify(item("toastText").truncated);
    }

    // The line rises above the now-playing and upgrade cards and glides back down.
    function test_lineRisesAboveTheCards() {
        win.toastInterval = 60000;
        Recorder.toast("Up");
        tryVerify(() => item("toastPill") !== null, 1000);
        const pill = item("toastPill");
        App.nowPlayingTitle = "Song";
        App.upgradeStage = "Downloading";
        tryCompare(pill, "y", win.height - 242, 3000);
        App.nowPlayingTitle = "";
        wait(60);
        verify(pill.y > win.height - 242 && pill.y < win.height - 190, "gliding: " + pill.y);
        tryCompare(pill, "y", win.height - 190, 3000);
    }

    // The real interval: a notice stays 4 s.
    function test_realIntervalIsFourSeconds() {
        win.toastInterval = 4000;
        compare(timer.interval, 4000);
        Recorder.toast("Four seconds");
        const start = Date.now();
        wait(3000);
        compare(App.toastText, "Four seconds");
        tryCompare(App, "toastText", "", 8000);
        const stayed = Date.now() - start;
        verify(stayed >= 3900 && stayed < 8000, "stayed " + stayed + " ms");
    }
}
