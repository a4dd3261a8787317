pragma ComponentBehavior: Bound
import QtQuick
import QtTest
import Corvale
import CorvaleTest

// The tile strip and its tiles: places, parts, looks, scrolling, and a strip that keeps its
// tiles when its entry is published again.
BrowseTestCase {
    id: testCase
    name: "BrowseTiles"

    function stripOf(tiles) {
        show([entry({ kind: 1, sectionNumber: 3, items: tiles })]);
        return only(viewAt(0), "tiles");
    }

    function tiles(n, extra) {
        const out = [];
        for (let i = 0; i < n; ++i) {
            const tile = service({ title: "Album " + i, number: 100 + i, activatable: true });
            for (const key in extra)
                tile[key] = extra[key];
            out.push(tile);
        }
        return out;
    }

    function test_strip_data() {
        return [
            { tag: "no tiles", n: 0, content: 0, scrolls: false },
            { tag: "one tile", n: 1, content: 128, scrolls: false },
            { tag: "five tiles", n: 5, content: 640, scrolls: false },
            { tag: "twelve tiles", n: 12, content: 1536, scrolls: true },
        ];
    }

    function test_strip(data) {
        const strip = stripOf(tiles(data.n));
        compare(strip.width, 720);
        compare(strip.contentWidth, data.content);
        compare(strip.leftMargin + strip.rightMargin, 24);
        compare(strip.count, data.n);
        compare(TestSupport.accessible(strip).role, Accessible.List);
        compare(strip.contentWidth + 24 > strip.width, data.scrolls);
        if (data.n === 0) {
            compare(viewAt(0).height, 0);
            return;
        }
        const first = strip.itemAtIndex(0);
        compare(first.mapToItem(strip, 0, 0).x, 12);
        compare(only(first, "pictureBox").mapToItem(strip, 0, 0).x, 18);
        if (data.n > 1) {
            const second = strip.itemAtIndex(1);
            compare(second.mapToItem(strip, 0, 0).x, 140);
            compare(only(second, "pictureBox").mapToItem(strip, 0, 0).x - only(first, "pictureBox").mapToItem(strip, 0, 0).x, 128);
        }
        // Only the tiles in view and a small cache exist.
        let made = 0;
        for (let i = 0; i < data.n; ++i)
            made += strip.itemAtIndex(i) ? 1 : 0;
        verify(made <= Math.min(data.n, 8), made + " tiles made");
        if (data.scrolls) {
            // Scrolled to its end, the strip keeps its height and shows the last tile 12 px in
            // from its right edge.
            const height = strip.height;
            strip.contentX = 5000;
            strip.returnToBounds();
            tryCompare(strip, "moving", false);
            waitForItemPolished(strip);
            compare(strip.height, height);
            const last = strip.itemAtIndex(data.n - 1);
            compare(last.mapToItem(strip, 0, 0).x + 128, 720 - 12);
        }
    }

    // The tile's frame and caption: 128 px wide, the picture at (6, 6), the caption at y 129,
    // as high as its caption needs; tiles with and without a subtitle in one strip.
    function test_tileFrame() {
        const strip = stripOf([
            service({ title: "Kind of Blue", number: 1, activatable: true }),
            service({ title: "A Love Supreme with a title far too long for one tile", subtitle: "John Coltrane and a subtitle as long", number: 2, current: true }),
        ]);
        const plain = strip.itemAtIndex(0);
        const fuller = strip.itemAtIndex(1);
        for (const tile of [plain, fuller]) {
            compare(tile.width, 128);
            compare(tile.radius, 8);
            const box = only(tile, "pictureBox");
            compare(box.mapToItem(tile, 0, 0).x, 6);
            compare(box.mapToItem(tile, 0, 0).y, 6);
            compare(box.width, 116);
            compare(box.radius, 8);
            sameColour(box.color, Theme.field, "box");
            const caption = only(tile, "caption");
            compare(caption.mapToItem(tile, 0, 0).y, 129);
            compare(caption.width, 116);
            compare(tile.height, 135 + caption.implicitHeight);
            compare(only(tile, "tileTitle").width, 116);
        }
        compare(findAll(plain, "tileSubtitle").length, 0);
        const subtitle = only(fuller, "tileSubtitle");
        const title = only(fuller, "tileTitle");
        compare(subtitle.mapToItem(fuller, 0, 0).y, 129 + title.height + 1);
        verify(title.truncated, "a long title elides");
        verify(subtitle.truncated, "a long subtitle elides");
        sameColour(title.color, Theme.accent, "title of what plays now");
        sameColour(only(plain, "tileTitle").color, Theme.ink, "title");
        sameColour(subtitle.color, Theme.inkFaint, "subtitle");
        // The strip is as high as its tallest tile; the other sits at the top.
        compare(strip.height, fuller.height);
        verify(plain.height < fuller.height);
        compare(plain.y, fuller.y);
    }

    // Which parts lie over the picture, where, and how they look.
    function test_parts_data() {
        return [
            { tag: "cover art", tile: {}, parts: ["artwork"] },
            { tag: "icon", tile: { hasIcon: true, image: Glyphs.library }, parts: ["leadIcon"], tint: "inkMuted" },
            { tag: "icon of what plays now", tile: { hasIcon: true, image: Glyphs.library, current: true }, parts: ["leadIcon", "playingBadge"], tint: "accent" },
            { tag: "actions", tile: { hasActions: true }, parts: ["artwork", "dots"] },
            { tag: "plays at once", tile: { playsNow: true, activatable: true }, parts: ["artwork", "playMark"] },
            { tag: "plays and is current", tile: { playsNow: true, current: true }, parts: ["artwork", "playingBadge"] },
            { tag: "everything", tile: { playsNow: true, hasActions: true, activatable: true }, parts: ["artwork", "dots", "playMark"] },
            { tag: "everything, light", dark: false, tile: { playsNow: true, hasActions: true, activatable: true, current: false }, parts: ["artwork", "dots", "playMark"] },
            { tag: "icon of what plays now, light", dark: false, tile: { hasIcon: true, image: Glyphs.library, current: true }, parts: ["leadIcon", "playingBadge"], tint: "accent" },
        ];
    }

    function test_parts(data) {
        Theme.dark = data.dark !== false;
        const strip = stripOf([service(Object.assign({ title: "Blue Train", number: 5 }, data.tile))]);
        const tile = strip.itemAtIndex(0);
        const box = only(tile, "pictureBox");
        const places = {
            leadIcon: [39, 39, 38], artwork: [0, 0, 116], dots: [86, 4, 26], playMark: [37, 37, 42], playingBadge: [88, 88, 22],
        };
        for (const part in places) {
            const found = findAll(tile, part);
            compare(found.length, data.parts.indexOf(part) >= 0 ? 1 : 0, part);
            if (found.length === 0)
                continue;
            const at = found[0].mapToItem(box, 0, 0);
            compare([at.x, at.y, found[0].width], places[part], part);
            compare(found[0].height, places[part][2], part);
        }
        if (data.tint)
            sameColour(only(tile, "leadIcon").tint, Theme[data.tint], "icon tint");
        if (data.parts.indexOf("artwork") >= 0) {
            const art = only(tile, "artwork");
            compare(art.radius, 8);
            compare(art.cover, false);
            sameColour(art.backdrop, Theme.field, "backdrop");
            compare(only(art, "placeholder").width, 0.42 * 116);
        }
        if (data.parts.indexOf("playingBadge") >= 0) {
            sameColour(only(tile, "playingBadge").color, Theme.accent, "badge");
            sameColour(only(tile, "badgeIcon").tint, Theme.inkOnAccent, "badge mark");
        }
        for (const mark of findAll(tile, "markIcon"))
            sameColour(mark.tint, "#EEF1F5", "mark ink");
        const dots = findAll(tile, "dotsDisc")[0];
        const mark = findAll(tile, "playMark")[0];
        if (dots) {
            sameColour(dots.color, "#A6000000", "dots disc");
            compare(dots.radius, 13);
            compare(only(dots, "dots").width, 26);
            const button = TestSupport.accessible(only(dots, "dots"));
            compare(button.role, Accessible.Button);
            compare(button.name, "Actions for Blue Train");
            compare(only(dots, "markIcon").source, Glyphs.more);
            compare(only(dots, "markIcon").width, 15);
        }
        if (mark) {
            sameColour(mark.color, "#B8000000", "play disc");
            compare(mark.radius, 21);
            compare(only(mark, "markIcon").x, 13);
            compare(only(mark, "markIcon").y, 12);
        }
        // At rest the buttons are invisible; on the tile they fade in, and the dots keep their
        // opacity while the pointer is on them.
        for (const item of [dots, mark]) {
            if (item)
                compare(item.opacity, 0);
        }
        mouseMove(tile, 64, 120);
        for (const item of [dots, mark]) {
            if (item)
                tryCompare(item, "opacity", 1);
        }
        if (dots) {
            const over = dots.mapToItem(tile, 13, 13);
            mouseMove(tile, over.x, over.y);
            wait(200);
            compare(dots.opacity, 1);
        }
        mouseMove(testCase, 5, 5);
        for (const item of [dots, mark]) {
            if (item)
                tryCompare(item, "opacity", 0);
        }
    }

    // The wash under the pointer shows on a tile that reacts to anything, and covers only it.
    function test_hover_data() {
        return [
            { tag: "activatable", tile: { activatable: true }, wash: true },
            { tag: "actions only", tile: { hasActions: true }, wash: true },
            { tag: "inert", tile: {}, wash: false },
        ];
    }

    function test_hover(data) {
        const strip = stripOf([service(Object.assign({ title: "Giant Steps" }, data.tile))]);
        const tile = strip.itemAtIndex(0);
        sameColour(tile.color, "transparent", "at rest");
        mouseMove(tile, 64, 60);
        if (data.wash) {
            tryVerify(() => Qt.colorEqual(tile.color, Theme.wash), 1000, "washed");
        } else {
            wait(200);
            sameColour(tile.color, "transparent", "inert");
        }
    }

    // A cover that arrives republishes the entry: the strip keeps its tiles and its scroll
    // position, and only the changed tile takes the picture.
    function test_republishKeepsTiles() {
        const rows = tiles(12, {});
        const strip = stripOf(rows);
        strip.contentX = 300;
        waitForItemPolished(strip);
        const before = [];
        for (let i = 2; i < 6; ++i)
            before.push(strip.itemAtIndex(i));
        const art = only(before[2], "artwork");
        const other = only(before[1], "artwork");
        const cover = TestSupport.writePicture("tile-cover.png", 40, 40, "#3060C0");
        const next = tiles(12, {});
        next[4].image = cover;
        TestSupport.setBrowseRows([entry({ kind: 1, sectionNumber: 3, items: next })]);
        compare(strip.contentX, 300);
        for (let i = 2; i < 6; ++i)
            compare(strip.itemAtIndex(i), before[i - 2], "tile " + i + " kept");
        compare(art.source, cover);
        tryCompare(art, "hasPicture", true);
        compare(other.source, "");
        // A strip that changes its number of tiles follows it.
        TestSupport.setBrowseRows([entry({ kind: 1, sectionNumber: 3, items: tiles(3, {}) })]);
        compare(strip.count, 3);
        compare(strip.contentWidth, 384);
    }

    function test_accessibility() {
        const strip = stripOf([service({ title: "Kind of Blue", subtitle: "Miles Davis", activatable: true }),
                               service({ title: "Blue Train", hasActions: true })]);
        const seen = TestSupport.accessible(strip.itemAtIndex(0));
        compare(seen.role, Accessible.ListItem);
        compare(seen.name, "Kind of Blue");
        compare(seen.description, "Miles Davis");
        compare(seen.enabled, true);
        // A tile a press does nothing on is heard as not enabled; its dots button stays usable.
        compare(TestSupport.accessible(strip.itemAtIndex(1)).enabled, false);
        compare(TestSupport.accessible(only(strip.itemAtIndex(1), "dots")).enabled, true);
        compare(TestSupport.accessible(only(strip.itemAtIndex(0), "tileSubtitle")).name, "Miles Davis");
    }
}
