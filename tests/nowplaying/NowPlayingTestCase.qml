pragma ComponentBehavior: Bound
import QtQuick
import QtTest
import Corvale
import CorvaleTest

// A test case that hosts the now-playing page the way the window does: every input bound to the
// window interface `App` (or, for what the window computes itself, to a property here) and every
// signal passed on to the matching callback; the chosen player is published through
// TestSupport.showPlayer(card). Any warning logged during a test fails it.
TestCase {
    id: testCase
    when: windowShown
    visible: true
    width: 900
    height: 800

    // What the window computes itself.
    property real windowWidth: 1440
    property real windowHeight: 860
    property bool queueShown: true

    property Component viewComponent: Component {
        NowPlayingView {
            player: App.chosenPlayer
            nowPlayingArt: App.nowPlayingArt
            nowPlayingThumb: App.nowPlayingThumb
            artTint: App.artTint
            hasArtTint: App.hasArtTint
            qualityLabel: App.qualityLabel
            nowPlayingSubtitle: App.nowPlayingSubtitle
            nowPlayingRows: App.nowPlayingRows
            windowWidth: testCase.windowWidth
            windowHeight: testCase.windowHeight
            queueShown: testCase.queueShown
            onToggleNowPlaying: App.toggleNowPlaying()
            onNowPlayingMenu: App.nowPlayingMenu()
            onRunNowPlayingAction: name => App.runNowPlayingAction(name)
        }
    }

    // The page at the size the main area gives it: by default what the window leaves beside the
    // navigation column (268 px) and the queue column (330 px while shown), above the transport
    // bar (88 px).
    function makeView(pageWidth, pageHeight) {
        const w = pageWidth !== undefined ? pageWidth : windowWidth - 268 - (queueShown ? 330 : 0);
        const h = pageHeight !== undefined ? pageHeight : windowHeight - 88;
        const view = createTemporaryObject(viewComponent, testCase, { width: w, height: h });
        verify(view, "the page was created");
        return view;
    }

    function initTestCase() {
        TestSupport.watchWarnings();
    }

    function init() {
        TestSupport.showPlayer({ name: "Kitchen" });
        windowWidth = 1440;
        windowHeight = 860;
        queueShown = true;
        App.nowPlayingArt = "";
        App.nowPlayingThumb = "";
        App.artTint = "transparent";
        App.hasArtTint = false;
        App.qualityLabel = "";
        App.nowPlayingSubtitle = "";
        TestSupport.setActions([]);
        TestSupport.takeCalls();
    }

    function cleanup() {
        const logged = TestSupport.takeWarnings();
        compare(logged.length, 0, "warnings: " + logged.join(" | "));
    }
}
