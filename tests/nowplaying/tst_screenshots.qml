pragma ComponentBehavior: Bound
import QtQuick
import QtTest
import Corvale
import CorvaleTest

// Draws the page with sample content in the dark and the light scheme, at the size the main area
// has in a 1440 x 860 window with the queue open, and keeps the pictures in the build folder
// (nowplaying-dark.png, nowplaying-light.png) for looking at.
NowPlayingTestCase {
    id: testCase
    name: "NowPlayingScreenshots"
    width: 1440 - 268 - 330
    height: 860 - 88

    function test_grab_data() {
        return [
            { tag: "dark", dark: true },
            { tag: "light", dark: false },
        ];
    }

    function test_grab(data) {
        Theme.dark = data.dark;
        const cover = TestSupport.writeCover("sample-cover.png", 600, "#D9480F", "#5F1E7A");
        TestSupport.showPlayer({ title: "Hoppípolla", artist: "Sigur Rós", album: "Takk…" });
        App.nowPlayingArt = cover;
        App.nowPlayingThumb = cover;
        App.artTint = "#D9480F";
        App.hasArtTint = true;
        App.qualityLabel = "MQA";
        App.nowPlayingSubtitle = "FLAC 24/96 · MQA Studio";
        TestSupport.setActions([
            { label: "Love", name: "love", flag: true },
            { label: "Ban", name: "ban", flag: false },
            { label: "Show album", name: "album", flag: false },
        ]);
        const view = makeView(width, height);
        tryCompare(findChild(view, "glow"), "opacity", 1, Theme.slow * 4);
        tryCompare(findChild(view, "picture"), "opacity", 1);
        tryCompare(findChild(view, "backdrop"), "status", Image.Ready);
        waitForRendering(view);
        const image = grabImage(view);
        compare(image.width, width);
        image.save(TestSupport.grabDir() + "/nowplaying-" + data.tag + ".png");
    }

    function test_grabEmpty() {
        Theme.dark = true;
        const view = makeView(width, height);
        waitForRendering(view);
        const image = grabImage(view);
        // Nothing behind the scrim: the canvas shows through it at the top corner.
        const corner = image.pixel(2, 2);
        const base = Theme.base;
        const canvas = Theme.canvas;
        fuzzyCompare(corner.r, canvas.r * 0.38 + base.r * 0.62, 0.02);
        image.save(TestSupport.grabDir() + "/nowplaying-empty.png");
    }

    function cleanupTestCase() {
        Theme.dark = true;
    }
}
