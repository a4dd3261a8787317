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
    property bool darkAtStart: false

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
        darkAtStart = Theme.dark;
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
        Theme.dark = darkAtStart;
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

    // How dark a drop shadow of the pill, blurred by a Gaussian of standard deviation 10 px (a
    // 20 px blur) in black at alpha 0x59, makes the window at the point (x, y): the pill's shape,
    // a rectangle with 19 px round ends, summed cell by cell under the Gaussian.
    function modelShadow(box, x, y) {
        const sigma = 10;
        const r = 19;
        let sum = 0;
        for (let cy = Math.floor(box.y); cy < box.y + box.height; ++cy) {
            for (let cx = Math.floor(box.x); cx < box.x + box.width; ++cx) {
                const px = cx + 0.5, py = cy + 0.5;
                const nx = Math.min(Math.max(px, box.x + r), box.x + box.width - r);
                const ny = Math.min(Math.max(py, box.y + r), box.y + box.height - r);
                if (px < box.x || py < box.y || px > box.x + box.width || py > box.y + box.height
                        || (px - nx) * (px - nx) + (py - ny) * (py - ny) > r * r)
                    continue;
                const dx = px - x, dy = py - y;
                sum += Math.exp(-(dx * dx + dy * dy) / (2 * sigma * sigma));
            }
        }
        return 0x59 / 255 * sum / (2 * Math.PI * sigma * sigma);
    }

    // The share of light the toast takes away at a pixel: 0 where it leaves the window as it was.
    function darkening(bare, shot, x, y) {
        const before = bare.pixel(x, y);
        const after = shot.pixel(x, y);
        return 1 - (after.r + after.g + after.b) / (before.r + before.g + before.b);
    }

    // The pill's drop shadow, in both schemes (pictures to look at): a 20 px blur of #00000059
    // with no offset that follows the round ends, where the light scheme lets it be measured.
    function test_shadow_data() {
        return [
            { tag: "dark", dark: true },
            { tag: "light", dark: false },
        ];
    }

    function test_shadow(data) {
        win.toastInterval = 60000;
        Theme.dark = data.dark;
        // The window as it is without the toast, once the change of colours has settled.
        let bare = grabImage(win.contentItem);
        tryVerify(() => {
            const again = grabImage(win.contentItem);
            const same = again.equals(bare);
            bare = again;
            return same;
        }, 3000, "the window settles");
        Recorder.toast("Saved to the player");
        tryVerify(() => item("toastPill") !== null && item("toast").opacity === 1, 3000, "the toast is up");
        const pill = item("toastPill");
        const corner = pill.mapToItem(win.contentItem, 0, 0);
        const box = { x: corner.x, y: corner.y, width: pill.width, height: pill.height };
        const shot = grabImage(win.contentItem);
        // The pill with the room its shadow takes, to look at.
        verify(Recorder.grabItem(findChild(pill, "toastShadow"), "toast-" + data.tag + ".png").width > 0);
        if (data.dark)
            return; // black on the dark canvas is too faint to measure

        const midX = Math.floor(box.x + box.width / 2);
        const midY = Math.floor(box.y + box.height / 2);
        const top = Math.floor(box.y) - 1, bottom = Math.ceil(box.y + box.height);
        const left = Math.floor(box.x) - 1, right = Math.ceil(box.x + box.width);
        // Each side at about 1, 5, 10, 15 and 34 px from the pill: past 1.5 blurs nothing is left.
        const probes = [];
        for (const d of [0, 4, 9, 14, 33]) {
            probes.push({ name: "above " + d, x: midX, y: top - d });
            probes.push({ name: "below " + d, x: midX, y: bottom + d });
            probes.push({ name: "left " + d, x: left - d, y: midY });
            probes.push({ name: "right " + d, x: right + d, y: midY });
        }
        // Out from the round end's centre at 45 degrees: a shadow with square corners would be
        // as dark there as beside the pill's straight edge, or darker.
        for (const d of [4, 10]) {
            const out = Math.round((19 + d) / Math.SQRT2);
            probes.push({ name: "corner " + d, x: Math.floor(box.x + 19) - out, y: Math.floor(box.y + 19) - out });
            probes.push({ name: "far corner " + d, x: Math.floor(box.x + box.width - 19) + out,
                          y: Math.floor(box.y + box.height - 19) + out });
        }
        // Within 0.015 of the model: an offset of 2 px, a blur of 16 or 24 px, a shadow that
        // stops 10 px out or has square corners all land outside it.
        for (const p of probes) {
            const seen = darkening(bare, shot, p.x, p.y);
            const wanted = modelShadow(box, p.x + 0.5, p.y + 0.5);
            verify(Math.abs(seen - wanted) <= 0.015,
                   p.name + ": " + seen.toFixed(3) + " where a 20 px blur gives " + wanted.toFixed(3));
        }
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
