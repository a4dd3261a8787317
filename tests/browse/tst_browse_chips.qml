pragma ComponentBehavior: Bound
import QtQuick
import QtTest
import Corvale
import CorvaleTest

// Service chips, the into line and the shelf heading: sizes, places and looks in both schemes.
BrowseTestCase {
    id: testCase
    name: "BrowseChips"

    function chipsOf(items) {
        show([entry({ kind: 2, items: items })]);
        return findAll(viewAt(0), "ServiceChip");
    }

    function test_chipRow() {
        const chips = chipsOf([
            service({ title: "TIDAL", isChosen: true, hasIcon: true, image: Glyphs.star }),
            service({ title: "Radio Paradise", hasIcon: true, image: Glyphs.broadcast }),
            service({ title: "" }),
            service({ title: "A service with a very long name that does not fit in the row at all, it runs past" }),
        ]);
        compare(chips.length, 4);
        const row = only(viewAt(0), "chips");
        compare(row.height, 44);
        compare(TestSupport.accessible(row).role, Accessible.List);
        let x = 12;
        for (const chip of chips) {
            const caption = only(chip, "caption");
            compare(chip.mapToItem(row, 0, 0).x, x);
            compare(chip.mapToItem(row, 0, 0).y, 0);
            compare(chip.height, 32);
            compare(chip.width, caption.implicitWidth + 50);
            compare(caption.x, 35.5);
            compare(caption.elide, Text.ElideNone);
            x += chip.width + 8;
        }
        compare(chips[2].width, 50);
        // Too many to fit: they keep their widths and run past the row's right edge.
        verify(x > row.width);
        compare(row.implicitWidth, x - 8 + 12);
    }

    function test_chipLooks_data() {
        return [
            { tag: "chosen, dark", dark: true, chip: { title: "TIDAL", isChosen: true, hasIcon: true, image: Glyphs.star }, fill: "accentWash", border: "accent", ink: "ink", weight: Font.DemiBold, tint: "accent" },
            { tag: "chosen, light", dark: false, chip: { title: "TIDAL", isChosen: true, hasIcon: true, image: Glyphs.star }, fill: "accentWash", border: "accent", ink: "ink", weight: Font.DemiBold, tint: "accent" },
            { tag: "plain, dark", dark: true, chip: { title: "Library", hasIcon: true, image: Glyphs.library }, fill: "field", border: "hoverFill", ink: "inkMuted", weight: Font.Normal, tint: "inkMuted" },
            { tag: "plain, light", dark: false, chip: { title: "Library", hasIcon: true, image: Glyphs.library }, fill: "field", border: "hoverFill", ink: "inkMuted", weight: Font.Normal, tint: "inkMuted" },
            { tag: "picture, not an icon", dark: true, chip: { title: "Qobuz", image: "picture" }, fill: "field", border: "hoverFill", ink: "inkMuted", weight: Font.Normal },
            { tag: "no picture", dark: true, chip: { title: "Qobuz" }, fill: "field", border: "hoverFill", ink: "inkMuted", weight: Font.Normal },
        ];
    }

    function test_chipLooks(data) {
        Theme.dark = data.dark;
        const record = service(data.chip);
        if (record.image === "picture")
            record.image = TestSupport.writePicture("chip.png", 32, 16, "#20A060");
        const chip = chipsOf([record])[0];
        const caption = only(chip, "caption");
        sameColour(chip.color, Theme[data.fill], "fill");
        sameColour(chip.border.color, Theme[data.border], "border");
        compare(chip.border.width, 1);
        compare(chip.radius, 8);
        sameColour(caption.color, Theme[data.ink], "caption");
        compare(caption.font.weight, data.weight);
        const accessible = TestSupport.accessible(chip);
        compare(accessible.role, Accessible.ListItem);
        compare(accessible.name, record.title);
        compare(accessible.selectable, true);
        compare(accessible.selected, record.isChosen);
        compare(findAll(chip, "chipIcon").length, record.hasIcon ? 1 : 0);
        compare(findAll(chip, "chipImage").length, record.hasIcon ? 0 : 1);
        const picture = record.hasIcon ? only(chip, "chipIcon") : only(chip, "chipImage");
        compare([picture.x, picture.y, picture.width, picture.height], [12.5, 8, 16, 16]);
        if (data.tint)
            sameColour(picture.tint, Theme[data.tint], "icon tint");
        if (!record.hasIcon && record.image !== "") {
            tryCompare(picture, "status", Image.Ready);
            compare(picture.fillMode, Image.PreserveAspectFit);
            compare(TestSupport.accessible(picture).role, Accessible.Graphic);
        }
        // Hover and press wash an unchosen chip; the chosen one keeps its look.
        mouseMove(chip, 20, 16);
        if (record.isChosen) {
            wait(200);
            sameColour(chip.color, Theme.accentWash, "chosen under the pointer");
        } else {
            tryVerify(() => Qt.colorEqual(chip.color, Theme.wash), 1000, "hover");
            mousePress(chip, 20, 16);
            tryVerify(() => Qt.colorEqual(chip.color, Theme.washStrong), 1000, "pressed");
            mouseRelease(chip, 20, 16);
            tryVerify(() => Qt.colorEqual(chip.color, Theme.wash), 1000, "released under the pointer");
        }
    }

    // Choosing a chip makes its caption bold, and the chips after it move right.
    function test_choosingWidens() {
        const a = service({ title: "Radio Paradise", number: 1 });
        const b = service({ title: "Library", number: 2 });
        const before = chipsOf([a, b]);
        const width = before[0].width;
        const next = before[1].x;
        const chosen = service({ title: "Radio Paradise", number: 1, isChosen: true });
        TestSupport.setBrowseRows([entry({ kind: 2, items: [chosen, b] })]);
        const after = findAll(viewAt(0), "ServiceChip");
        compare(after[0], before[0]);
        verify(after[0].width > width, after[0].width + " after " + width);
        tryVerify(() => after[1].x - next === after[0].width - width, 1000, "the next chip moves right");
    }

    function test_intoLine_data() {
        return [
            { tag: "title", title: "Your music", dark: true },
            { tag: "empty title", title: "", dark: false },
            { tag: "long title", title: "Your music ".repeat(30), dark: true, elided: true },
        ];
    }

    function test_intoLine(data) {
        Theme.dark = data.dark;
        show([entry({ kind: 3, sectionTitle: data.title, sectionNumber: 4 })]);
        const line = only(viewAt(0), "intoLine");
        compare(line.height, 52);
        compare(line.width, 720);
        compare(line.radius, 8);
        const label = only(line, "intoTitle");
        compare(label.x, 12);
        compare(label.height, 52);
        compare(label.font.pixelSize, 13);
        sameColour(label.color, Theme.ink, "title");
        compare(label.truncated, data.elided === true);
        const chevron = only(line, "chevron");
        compare([chevron.x, chevron.y, chevron.width], [720 - 12 - 15, 18.5, 15]);
        compare(label.x + label.width, chevron.x);
        sameColour(chevron.tint, Theme.inkFaint, "chevron");
        const seen = TestSupport.accessible(line);
        compare(seen.role, Accessible.Button);
        compare(seen.name, data.title);
        sameColour(line.color, "transparent", "at rest");
        mouseMove(line, 100, 26);
        tryVerify(() => Qt.colorEqual(line.color, Theme.wash), 1000, "hover");
        mouseMove(testCase, 5, 5);
        tryVerify(() => Qt.colorEqual(line.color, "transparent"), 1000, "left");
    }

    function test_shelf_data() {
        return [
            { tag: "with link, dark", dark: true, link: "See all" },
            { tag: "with link, light", dark: false, link: "See all" },
            { tag: "without link", dark: true, link: "" },
        ];
    }

    function test_shelf(data) {
        Theme.dark = data.dark;
        show([entry({ kind: 4, sectionTitle: "Recently played", sectionDetail: data.link, sectionNumber: 2 })]);
        const heading = only(viewAt(0), "shelfHeading");
        const title = only(heading, "shelfTitle");
        compare(title.x, 12);
        compare(title.quiet, true);
        compare(title.font.weight, Font.DemiBold);
        compare(title.font.letterSpacing, 0);
        sameColour(title.color, Theme.inkFaint, "title");
        compare(findAll(heading, "pill").length, data.link !== "" ? 1 : 0);
        if (data.link === "") {
            compare(heading.height, title.implicitHeight + 8);
            return;
        }
        compare(heading.height, 30);
        const pill = only(heading, "pill");
        const more = only(pill, "more");
        compare(pill.height, 22);
        compare(pill.y, 4);
        compare(pill.width, more.implicitWidth + 20);
        compare(pill.x + pill.width, 720 - 12);
        compare(pill.radius, 8);
        sameColour(pill.border.color, Theme.hoverFill, "pill border");
        compare(more.text, data.link);
        compare(more.font.weight, Font.DemiBold);
        fuzzyCompare(more.font.letterSpacing, 0.6, 0.01);
        // The title is centred against the pill.
        verify(Math.abs(title.y + title.height / 2 - 15) <= 0.5, "title centred at " + title.y);
        sameColour(more.color, Theme.inkMuted, "link at rest");
        sameColour(pill.color, "transparent", "pill at rest");
        mouseMove(pill, 10, 11);
        tryVerify(() => Qt.colorEqual(pill.color, Theme.wash), 1000, "hover");
        sameColour(more.color, Theme.ink, "link under the pointer");
        mousePress(pill, 10, 11);
        tryVerify(() => Qt.colorEqual(pill.color, Theme.washStrong), 1000, "pressed");
        mouseRelease(pill, 10, 11);
        compare(TestSupport.accessible(only(pill, "shelf")).name, data.link);
        // A link that goes away takes the pill with it, and the heading shrinks at once.
        TestSupport.setBrowseRows([entry({ kind: 4, sectionTitle: "Recently played", sectionNumber: 2 })]);
        compare(findAll(heading, "pill").length, 0);
        compare(viewAt(0).height, title.implicitHeight + 8);
    }
}
