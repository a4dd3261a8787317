pragma ComponentBehavior: Bound
import QtQuick
import QtTest
import Corvale
import CorvaleTest

// A home screen of a fake player, shown by the browse views in the dark and the light scheme
// and saved for looking: service chips, a shelf with its link and a strip of tiles (the pointer
// on one of them), a plain shelf heading with rows, and an into line.
BrowseTestCase {
    id: testCase
    name: "BrowseScreenshots"

    function home() {
        const covers = ["#3B5B8C", "#A0522D", "#2E7D5B", "#7B4B94", "#B08A2E", "#4A6572"];
        const tiles = [
            { title: "Kind of Blue", subtitle: "Miles Davis", hasActions: true },
            { title: "A Love Supreme", subtitle: "John Coltrane", hasActions: true, playsNow: true },
            { title: "Mingus Ah Um", subtitle: "Charles Mingus", current: true },
            { title: "Time Out", subtitle: "The Dave Brubeck Quartet" },
            { title: "Moanin'", subtitle: "Art Blakey & The Jazz Messengers" },
            { title: "Somethin' Else", subtitle: "Cannonball Adderley" },
        ].map((tile, i) => service(Object.assign({
            number: 10 + i, activatable: true,
            image: TestSupport.writePicture("home-cover-" + i + ".png", 120, 120, covers[i]),
        }, tile)));
        return [
            entry({ kind: 2, items: [
                service({ title: "TIDAL", number: 0, activatable: true, isChosen: true, hasIcon: true, image: Glyphs.waveform }),
                service({ title: "Radio Paradise", number: 1, activatable: true, hasIcon: true, image: Glyphs.broadcast }),
                service({ title: "Library", number: 2, activatable: true, hasIcon: true, image: Glyphs.library }),
            ] }),
            entry({ kind: 4, sectionNumber: 1, sectionTitle: "Recently played", sectionDetail: "See all" }),
            entry({ kind: 1, sectionNumber: 1, items: tiles }),
            entry({ kind: 4, sectionNumber: 2, sectionTitle: "Your music" }),
            entry({ title: "All albums", subtitle: "120 albums", number: 20, activatable: true, hasIcon: true, image: Glyphs.disc }),
            entry({ title: "So What", subtitle: "Miles Davis", trackText: "1", gradeText: "CD", number: 21, activatable: true, hasActions: true, playsNow: true,
                    image: TestSupport.writePicture("home-row-cover.png", 60, 60, covers[0]) }),
            entry({ title: "Freddie Freeloader", subtitle: "Miles Davis", trackText: "2", gradeText: "HR", number: 22, activatable: true, hasActions: true, current: true,
                    image: TestSupport.writePicture("home-row-cover.png", 60, 60, covers[0]) }),
            entry({ title: "Blue in Green", subtitle: "Miles Davis", trackText: "3", number: 23, activatable: true, playsNow: true }),
            entry({ title: "Remove the Sunday playlist", number: 24, activatable: true, hasIcon: true, image: Glyphs.trash }),
            entry({ title: "Not available in your region", number: 25 }),
            entry({ kind: 3, sectionNumber: 3, sectionTitle: "Radio Paradise picks" }),
        ];
    }

    function test_home_data() {
        return [
            { tag: "dark", dark: true, file: "browse-home-dark.png" },
            { tag: "light", dark: false, file: "browse-home-light.png" },
        ];
    }

    function test_home(data) {
        Theme.dark = data.dark;
        show(home());
        const strip = only(viewAt(2), "tiles");
        list.positionViewAtBeginning();
        // Every picture has arrived before the picture is taken.
        tryVerify(() => {
            for (let i = 0; i < strip.count; ++i) {
                const tile = strip.itemAtIndex(i);
                if (tile && !only(tile, "artwork").hasPicture)
                    return false;
            }
            return true;
        }, 5000, "covers loaded");
        const hovered = strip.itemAtIndex(1);
        mouseMove(hovered, 64, 60);
        tryCompare(only(hovered, "dotsDisc"), "opacity", 1);
        tryCompare(only(hovered, "playMark"), "opacity", 1);
        const size = TestSupport.grabItem(list, data.file);
        verify(size.width >= 720 && size.height >= 680, "grabbed " + size);
        // The window's canvas shows between the entries, and the chosen chip is in its accent wash
        // over the canvas.
        const canvas = TestSupport.pixelOf(data.file, 715, 675);
        sameColour(canvas, Theme.canvas, "canvas");
        const chip = findAll(viewAt(0), "ServiceChip")[0];
        const inChip = chip.mapToItem(list, chip.width - 6, 16);
        verify(!Qt.colorEqual(TestSupport.pixelOf(data.file, inChip.x, inChip.y), Theme.canvas), "chip drawn");
    }
}
