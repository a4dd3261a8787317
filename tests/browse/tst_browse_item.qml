pragma ComponentBehavior: Bound
import QtQuick
import QtTest
import Corvale
import CorvaleTest

// The item view: which shape each kind shows and how high it is, and a kind that changes.
BrowseTestCase {
    id: testCase
    name: "BrowseItem"

    readonly property var shapes: ["BrowseRowView", "tileStrip", "chips", "intoLine", "shelfHeading"]

    function test_kindHeights_data() {
        const tile = service({ title: "Kind of Blue" });
        const subtitled = service({ title: "A Love Supreme", subtitle: "John Coltrane" });
        const chip = service({ title: "TIDAL" });
        return [
            { tag: "0 row", row: { kind: 0, title: "So What" }, shape: "BrowseRowView", height: 52 },
            { tag: "0 default record", row: {}, shape: "BrowseRowView", height: 52 },
            { tag: "1 tiles without subtitles", row: { kind: 1, items: [tile, tile] }, shape: "tileStrip", height: "tile" },
            { tag: "1 tiles, one with a subtitle", row: { kind: 1, items: [tile, subtitled] }, shape: "tileStrip", height: "tallest" },
            { tag: "1 no tiles", row: { kind: 1, items: [] }, shape: "tileStrip", height: 0 },
            { tag: "2 chips", row: { kind: 2, items: [chip, chip] }, shape: "chips", height: 44 },
            { tag: "2 no chips", row: { kind: 2, items: [] }, shape: "chips", height: 12 },
            { tag: "3 into line", row: { kind: 3, sectionTitle: "Your music" }, shape: "intoLine", height: 52 },
            { tag: "3 into line without title", row: { kind: 3 }, shape: "intoLine", height: 52 },
            { tag: "4 shelf with link", row: { kind: 4, sectionTitle: "Recently played", sectionDetail: "See all" }, shape: "shelfHeading", height: 30 },
            { tag: "4 shelf without link", row: { kind: 4, sectionTitle: "Recently played" }, shape: "shelfHeading", height: "label" },
            { tag: "5", row: { kind: 5, title: "x" }, shape: "", height: 0 },
            { tag: "9", row: { kind: 9, title: "x", activatable: true }, shape: "", height: 0 },
            { tag: "-1", row: { kind: -1, title: "x" }, shape: "", height: 0 },
        ];
    }

    function test_kindHeights(data) {
        show([entry(data.row), entry({ title: "after" })]);
        const view = viewAt(0);
        for (const shape of shapes)
            compare(findAll(view, shape).length, shape === data.shape ? 1 : 0, shape);
        let expected = data.height;
        if (data.height === "label") {
            expected = only(view, "shelfTitle").implicitHeight + 8;
        } else if (data.height === "tile" || data.height === "tallest") {
            const tiles = findAll(view, "BrowseTile");
            compare(tiles.length, 2);
            const title = findAll(tiles[0], "tileTitle")[0];
            expected = 135 + title.implicitHeight;
            compare(tiles[0].height, expected);
            if (data.height === "tallest") {
                const subtitle = only(tiles[1], "tileSubtitle");
                expected += 1 + subtitle.implicitHeight;
                compare(tiles[1].height, expected);
            } else {
                compare(tiles[1].height, expected);
            }
        }
        compare(view.height, expected);
        compare(view.implicitHeight, expected);
        // The next entry starts where this one ends.
        const next = list.itemAtIndex(1);
        compare(next.y - view.y, expected);
        if (data.shape !== "")
            compare(only(view, data.shape).width, 720);
    }

    function test_kindChanges_data() {
        return [
            { tag: "row to strip", from: { kind: 0, title: "So What" }, to: { kind: 1, items: [service({ title: "Kind of Blue", subtitle: "Miles Davis" })] }, gone: "BrowseRowView", shape: "tileStrip" },
            { tag: "into line to shelf", from: { kind: 3, sectionTitle: "Your music" }, to: { kind: 4, sectionTitle: "Your music", sectionDetail: "See all" }, gone: "intoLine", shape: "shelfHeading" },
            { tag: "chips to row", from: { kind: 2, items: [service({ title: "TIDAL" })] }, to: { kind: 0, title: "So What" }, gone: "chips", shape: "BrowseRowView" },
            { tag: "row to unknown", from: { kind: 0, title: "So What" }, to: { kind: 8 }, gone: "BrowseRowView", shape: "" },
        ];
    }

    function test_kindChanges(data) {
        show([entry(data.from)]);
        const view = viewAt(0);
        compare(findAll(view, data.gone).length, 1);
        TestSupport.setBrowseRows([entry(data.to)]);
        // The same entry (its row changed in place) now shows the new shape, at its height.
        compare(list.itemAtIndex(0), view);
        compare(findAll(view, data.gone).length, 0);
        if (data.shape === "") {
            compare(view.height, 0);
        } else {
            const shape = only(view, data.shape);
            compare(view.height, shape.implicitHeight);
            verify(view.height > 0);
        }
    }

    // An entry that keeps its kind keeps its part and only re-reads the changed roles.
    function test_sameKindKeepsPart() {
        show([entry({ title: "So What", activatable: true })]);
        const view = viewAt(0);
        const row = only(view, "BrowseRowView");
        TestSupport.setBrowseRows([entry({ title: "Freddie Freeloader", activatable: true })]);
        compare(only(view, "BrowseRowView"), row);
        compare(only(row, "title").text, "Freddie Freeloader");
    }
}
