pragma ComponentBehavior: Bound
import QtQuick
import QtTest
import Corvale
import CorvaleTest

NowPlayingTestCase {
    id: testCase
    name: "NowPlayingView"

    Item {
        id: before
        objectName: "before"
        width: 10
        height: 10
        activeFocusOnTab: true
    }

    function test_lines_data() {
        return [
            { tag: "artist and album", title: "Blue in Green", artist: "Miles Davis", album: "Kind of Blue",
              heading: "Blue in Green", line: "Miles Davis • Kind of Blue" },
            { tag: "artist, no album", title: "Blue in Green", artist: "Miles Davis", album: "",
              heading: "Blue in Green", line: "Miles Davis" },
            { tag: "album, no artist", title: "Blue in Green", artist: "", album: "Kind of Blue",
              heading: "Blue in Green", line: " • Kind of Blue" },
            { tag: "neither", title: "Radio Paradise", artist: "", album: "",
              heading: "Radio Paradise", line: "" },
            { tag: "nothing playing", title: "", artist: "Miles Davis", album: "",
              heading: "Nothing playing", line: "Miles Davis" },
            { tag: "no player (empty row)", player: {}, heading: "Nothing playing", line: "" },
            { tag: "markup stays text", title: "<b>Loud</b>", artist: "A & B", album: "<i>x</i>",
              heading: "<b>Loud</b>", line: "A & B • <i>x</i>" },
        ];
    }

    function test_lines(data) {
        TestSupport.showPlayer(data.player !== undefined ? data.player
                                                         : { title: data.title, artist: data.artist, album: data.album });
        const view = makeView();
        const title = findChild(view, "title");
        const subtitle = findChild(view, "subtitle");
        compare(title.text, data.heading);
        compare(subtitle.text, data.line);
        compare(title.textFormat, Text.PlainText);
        compare(subtitle.textFormat, Text.PlainText);
        // An empty line still takes the height of one line.
        verify(subtitle.height > 10);
        compare(TestSupport.accessible(title).name, data.heading);
    }

    // The page follows the chosen player while it shows: another track, then no player.
    function test_followsTheChosenPlayer() {
        TestSupport.showPlayer({ title: "So What", artist: "Miles Davis", album: "" });
        const view = makeView();
        const title = findChild(view, "title");
        const subtitle = findChild(view, "subtitle");
        compare(title.text, "So What");
        TestSupport.showPlayer({ title: "Blue in Green", artist: "Bill Evans", album: "Portrait in Jazz" });
        compare(title.text, "Blue in Green");
        compare(subtitle.text, "Bill Evans • Portrait in Jazz");
        TestSupport.showPlayer({});
        compare(title.text, "Nothing playing");
        compare(subtitle.text, "");
    }

    function test_longLinesElide() {
        TestSupport.showPlayer({ title: "A title that goes on ".repeat(20), artist: "Someone ".repeat(30), album: "" });
        windowWidth = 400 + 268 + 330;
        const view = makeView();
        const title = findChild(view, "title");
        const subtitle = findChild(view, "subtitle");
        compare(title.width, 376);
        verify(title.truncated);
        verify(subtitle.truncated);
        compare(title.lineCount, 1);
        compare(subtitle.lineCount, 1);
    }

    // Which optional lines show, and that an absent one leaves no gap.
    function test_optionalLines_data() {
        return [
            { tag: "badge and second line", quality: "MQA", second: "FLAC 24/96 · MQA Studio", badge: true, line: true },
            { tag: "second line equal to the badge", quality: "FLAC 24/96", second: "FLAC 24/96", badge: true, line: false },
            { tag: "badge only", quality: "MQA authored", second: "", badge: true, line: false },
            { tag: "second line only", quality: "", second: "AAC 320 kb/s", badge: false, line: true },
            { tag: "neither", quality: "", second: "", badge: false, line: false },
        ];
    }

    function test_optionalLines(data) {
        TestSupport.showPlayer({ title: "Song", artist: "Band", album: "" });
        App.qualityLabel = data.quality;
        App.nowPlayingSubtitle = data.second;
        const view = makeView();
        const below = findChild(view, "below");
        waitForItemPolished(below);
        const column = view.width - 24;
        const title = findChild(view, "title");
        const subtitle = findChild(view, "subtitle");
        const quality = findChild(view, "quality");
        const secondLine = findChild(view, "secondLine");
        compare(quality.visible, data.badge);
        compare(secondLine.visible, data.line);
        verify(!findChild(view, "actions").visible);

        let expected = title.height + 4 + subtitle.height + 18;
        if (data.badge)
            expected += 4 + 22;
        if (data.line)
            expected += 4 + secondLine.height;
        compare(below.implicitHeight, expected);
        // The lines sit at the bottom of the page, 12 px from its edge.
        compare(below.y + below.height, view.height - 12);

        if (data.badge) {
            const badge = findChild(quality, "badge");
            const grade = findChild(quality, "grade");
            compare(grade.text, data.quality);
            compare(badge.width, grade.implicitWidth + 14);
            compare(badge.height, 18);
            compare(badge.x, (column - badge.width) / 2);
            // 8 px between the subtitle text and the badge's top edge.
            const subtitleBottom = subtitle.mapToItem(view, 0, subtitle.height).y;
            compare(badge.mapToItem(view, 0, 0).y - subtitleBottom, 8);
        }
        if (data.line) {
            const text = findChild(secondLine, "secondText");
            compare(text.text, data.second);
            compare(text.y, 4);
            compare(text.x, (column - text.width) / 2);
            const above = data.badge ? quality : subtitle;
            compare(secondLine.mapToItem(view, 0, text.y).y - above.mapToItem(view, 0, above.height).y, 8);
        }
    }

    function test_wideBadgeAndLine() {
        App.qualityLabel = "VERY LONG QUALITY LABEL ".repeat(4);
        App.nowPlayingSubtitle = "A second line far wider than the column ".repeat(4);
        windowWidth = 240 + 268 + 330;
        const view = makeView();
        waitForItemPolished(findChild(view, "below"));
        const badge = findChild(view, "badge");
        const grade = findChild(view, "grade");
        // The badge starts at the column's edge and is never cut short.
        compare(badge.x, 0);
        verify(badge.width > 216);
        verify(!grade.truncated);
        const text = findChild(view, "secondText");
        compare(text.width, 216);
        compare(text.x, 0);
        verify(text.truncated);
        compare(text.lineCount, 1);
    }

    function test_badgeOpensDetails() {
        App.qualityLabel = "MQA";
        const view = makeView();
        const touch = findChild(findChild(view, "quality"), "touch");
        mouseClick(findChild(view, "badge"));
        compare(TestSupport.takeCalls(), ["nowPlayingMenu:"]);
        const seen = TestSupport.accessible(touch);
        compare(seen.role, Accessible.Button);
        compare(seen.name, "Technical details for this stream");
        verify(TestSupport.accessiblePress(touch));
        compare(TestSupport.takeCalls(), ["nowPlayingMenu:"]);
        compare(TestSupport.accessible(findChild(view, "grade")).name, "MQA");
    }

    // With the queue open an 800 px window leaves a width budget of 106 px: the cover keeps its
    // 160 px floor. Hiding the queue widens the budget at once, while the page itself is still
    // as narrow as the sliding queue column leaves it.
    function test_coverSide() {
        windowWidth = 800;
        windowHeight = 860;
        queueShown = true;
        const view = makeView(800 - 268 - 330, 860 - 88);
        const cover = findChild(view, "cover");
        const band = findChild(view, "coverBand");
        const below = findChild(view, "below");
        compare(view.coverSide, 160);
        compare(cover.width, 160);
        compare(cover.height, 160);
        verify(band.height >= 160);
        // Centred both ways in its band.
        compare(cover.x, (band.width - 160) / 2);
        compare(cover.y, (band.height - 160) / 2);

        queueShown = false;
        const heightBudget = 860 - 88 - 30 - below.implicitHeight - 48;
        compare(view.coverSide, Math.min(800 - 268 - 96, heightBudget));
        compare(cover.width, view.coverSide);
        verify(cover.width > 160);
        compare(view.width, 202);
        // Wider than its column, the cover starts at the column's edge.
        compare(cover.x, 0);
        const grown = view.coverSide;

        // The queue column has slid away: the page is as wide as the window leaves it, the side
        // stays, and the cover is centred again.
        view.width = 800 - 268;
        compare(view.coverSide, grown);
        compare(cover.x, (view.width - 24 - grown) / 2);

        // Showing the queue again shrinks the cover at once.
        queueShown = true;
        compare(view.coverSide, 160);
    }

    function test_coverFollowsTheLinesBelow() {
        // A short window: the height budget sets the side.
        windowWidth = 1100;
        windowHeight = 700;
        queueShown = false;
        const view = makeView();
        const cover = findChild(view, "cover");
        const below = findChild(view, "below");
        waitForItemPolished(below);
        const without = view.coverSide;
        compare(without, 700 - 88 - 30 - below.implicitHeight - 48);
        verify(without < 1100 - 268 - 96);
        TestSupport.setActions([{ label: "Love", name: "love", flag: false }]);
        tryCompare(view, "coverSide", without - 42);
        compare(cover.width, without - 42);
        TestSupport.setActions([]);
        tryCompare(view, "coverSide", without);
    }

    function test_tinySizesKeepTheFloor() {
        windowWidth = 300;
        windowHeight = 200;
        const view = makeView(100, 120);
        compare(view.coverSide, 160);
        verify(findChild(view, "coverBand").height >= 160);
        windowWidth = NaN;
        windowHeight = 1200;
        compare(view.coverSide, 1200 - 88 - 30 - findChild(view, "below").implicitHeight - 48);
    }

    function test_actionRow() {
        TestSupport.setActions([
            { label: "Love", name: "love", flag: true },
            { label: "Ban", name: "ban", flag: false },
            { label: "Share this", name: "share", flag: false },
        ]);
        const view = makeView();
        const actions = findChild(view, "actions");
        const pills = findChild(actions, "pills");
        waitForItemPolished(findChild(view, "below"));
        waitForItemPolished(pills);
        verify(actions.visible);
        compare(actions.height, 38);
        compare(pills.children.length, 4); // three buttons and the repeater
        let total = 0;
        const buttons = [];
        for (let i = 0; i < 3; ++i) {
            const pill = pills.children[i];
            buttons.push(pill);
            compare(pill.width, findChild(pill, "caption").implicitWidth + 26);
            compare(pill.height, 30);
            total += pill.width;
        }
        compare(buttons[0].text, "Love");
        verify(buttons[0].primary);
        compare(buttons[0].color, Theme.accent);
        compare(buttons[0].border.width, 0);
        verify(!buttons[1].primary);
        compare(buttons[1].border.width, 1);
        compare(buttons[1].x - (buttons[0].x + buttons[0].width), 4);
        compare(buttons[2].x - (buttons[1].x + buttons[1].width), 4);
        compare(pills.width, total + 8);
        compare(pills.x, (view.width - 24 - pills.width) / 2);
        compare(pills.y, 8);

        mouseClick(buttons[1]);
        compare(TestSupport.takeCalls(), ["runNowPlayingAction:ban"]);
        mouseClick(buttons[0]);
        compare(TestSupport.takeCalls(), ["runNowPlayingAction:love"]);
        // A click does not take the keyboard focus.
        verify(!buttons[0].focused);

        verify(TestSupport.accessiblePress(buttons[2]));
        compare(TestSupport.takeCalls(), ["runNowPlayingAction:share"]);

        // The rows change: the buttons follow, and an empty model removes the row and its gap.
        const below = findChild(view, "below");
        const belowBefore = below.implicitHeight;
        TestSupport.setActions([{ label: "Love", name: "love", flag: false }]);
        compare(pills.children.length, 2);
        verify(!pills.children[0].primary);
        TestSupport.setActions([]);
        verify(!actions.visible);
        tryCompare(below, "implicitHeight", belowBefore - 42);
    }

    function test_actionKeys() {
        TestSupport.setActions([
            { label: "Love", name: "love", flag: true },
            { label: "Ban", name: "ban", flag: false },
        ]);
        const view = makeView();
        const pills = findChild(view, "pills");
        before.forceActiveFocus(Qt.TabFocusReason);
        keyClick(Qt.Key_Tab);
        verify(pills.children[0].focused, "Tab reaches the first button");
        compare(pills.children[0].border.width, 2);
        compare(pills.children[0].border.color, Theme.inkOnAccent);
        keyClick(Qt.Key_Return);
        compare(TestSupport.takeCalls(), ["runNowPlayingAction:love"]);
        keyClick(Qt.Key_A);
        keyClick(Qt.Key_Down);
        compare(TestSupport.takeCalls(), []);
        keyClick(Qt.Key_Tab);
        verify(pills.children[1].focused, "Tab moves on to the second button");
        compare(pills.children[1].border.color, Theme.accent);
        keyClick(Qt.Key_Return);
        keyClick(Qt.Key_Space);
        compare(TestSupport.takeCalls(), ["runNowPlayingAction:ban", "runNowPlayingAction:ban"]);
    }

    function test_close() {
        const view = makeView();
        const close = findChild(view, "close");
        compare(close.width, 30);
        compare(close.height, 30);
        compare(close.radius, 15);
        compare(close.mapToItem(view, 0, 0), Qt.point(12, 12));
        const icon = findChild(close, "icon");
        compare(icon.width, 16);
        compare(icon.x, 7);
        compare(icon.tint, Theme.inkMuted);
        mouseMove(close, 15, 15);
        compare(icon.tint, Theme.ink);
        mouseClick(close);
        compare(TestSupport.takeCalls(), ["toggleNowPlaying:"]);
        const seen = TestSupport.accessible(close);
        compare(seen.name, "Close Now Playing");
        verify(TestSupport.accessiblePress(close));
        compare(TestSupport.takeCalls(), ["toggleNowPlaying:"]);

        const heading = findChild(view, "heading");
        compare(heading.text, "Now Playing");
        // Centred on the page: the spacer balances the close button.
        compare(heading.mapToItem(view, 0, 0).x + heading.width / 2, view.width / 2);
    }

    function test_glowFades() {
        App.artTint = "#C0392B";
        const view = makeView();
        const glow = findChild(view, "glow");
        const cover = findChild(view, "cover");
        compare(glow.opacity, 0);
        verify(!glow.visible);
        compare(glow.width, 1.9 * cover.width);
        compare(glow.x, -0.45 * cover.width);
        App.hasArtTint = true;
        // It takes the slow fade, not a jump.
        wait(Theme.slow / 4);
        verify(glow.opacity > 0 && glow.opacity < 1, "mid-fade opacity " + glow.opacity);
        tryCompare(glow, "opacity", 1, Theme.slow * 4);
        App.hasArtTint = false;
        tryCompare(glow, "opacity", 0, Theme.slow * 4);
        verify(!glow.visible);
    }

    // What the software renderer draws: a shadow below the cover, a glow around it, both absent
    // from a plain page without them.
    function test_lightsAreDrawn() {
        Theme.dark = false;
        App.artTint = "#FF0000";
        App.hasArtTint = true;
        App.nowPlayingArt = TestSupport.writeCover("lights-cover.png", 64, "#3050A0", "#3050A0");
        const view = makeView();
        const cover = findChild(view, "cover");
        tryCompare(findChild(cover, "glow"), "opacity", 1, Theme.slow * 4);
        tryCompare(findChild(cover, "picture"), "opacity", 1);
        waitForRendering(view);
        const image = grabImage(view);
        const at = cover.mapToItem(view, 0, 0);
        const side = cover.width;
        const midX = Math.round(at.x + side / 2);
        // In the 12 px between the cover and the title.
        const belowY = Math.round(at.y + side + 8);
        const leftX = Math.round(at.x + 0.2 * side);
        // Just under the cover the shadow darkens the page; at the page's edge, same height, it
        // does not.
        const shaded = image.pixel(leftX, belowY);
        const plain = image.pixel(2, belowY);
        verify(shaded.hslLightness < plain.hslLightness - 0.1,
               "shadow " + shaded + " against page " + plain);
        // Beside the cover the glow reddens the page; without it the same spot is plain.
        const midY = Math.round(at.y + side / 2);
        const besideX = Math.round(at.x - 0.08 * side);
        const glowing = image.pixel(besideX, midY);
        App.hasArtTint = false;
        tryCompare(findChild(cover, "glow"), "opacity", 0, Theme.slow * 4);
        waitForRendering(view);
        const away = grabImage(view).pixel(besideX, midY);
        verify(glowing.r - glowing.b > away.r - away.b + 0.04, "glow " + glowing + " against page " + away);
        // The cover itself.
        compare(image.pixel(midX, Math.round(at.y + side * 0.8)), Qt.rgba(0x30 / 255, 0x50 / 255, 0xA0 / 255, 1));
    }

    function cleanupTestCase() {
        Theme.dark = true;
    }
}
