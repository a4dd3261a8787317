pragma ComponentBehavior: Bound
import QtQuick
import QtTest
import Corvale
import CorvaleTest

// A browse row's columns, texts, pictures, marks and hover looks.
BrowseTestCase {
    id: testCase
    name: "BrowseRow"

    function rowOf(extra) {
        show([entry(extra)]);
        return only(viewAt(0), "BrowseRowView");
    }

    function xIn(item, row) {
        return item.mapToItem(row, 0, 0).x;
    }

    // Where each column of the row starts, for the parts the record asks for. The last column
    // ends 8 px before the row's right edge (720 px wide); the text column fills what is left.
    function test_columns_data() {
        return [
            { tag: "plain", row: { title: "So What" }, picture: 8, last: "trail", lastWidth: 15 },
            { tag: "lead text", row: { title: "So What", trackText: "12" }, picture: 36, last: "trail", lastWidth: 15 },
            { tag: "actions", row: { title: "So What", hasActions: true }, picture: 8, last: "actions", lastWidth: 34 },
            { tag: "grade and actions", row: { title: "So What", gradeText: "HR", hasActions: true }, picture: 8, last: "actions", lastWidth: 34, grade: true },
            { tag: "lead, grade and trail", row: { title: "So What", trackText: "3", gradeText: "CD" }, picture: 36, last: "trail", lastWidth: 15, grade: true },
            { tag: "long title", row: { title: "So What ".repeat(40), gradeText: "MQA", hasActions: true, activatable: true }, picture: 8, last: "actions", lastWidth: 34, grade: true, elided: true },
            { tag: "long grade", row: { title: "So What", gradeText: "24-bit / 192 kHz studio master" }, picture: 8, last: "trail", lastWidth: 15, grade: true },
            { tag: "wide lead text", row: { title: "So What", trackText: "1234567" }, picture: 36, last: "trail", lastWidth: 15 },
        ];
    }

    function test_columns(data) {
        const row = rowOf(data.row);
        compare(row.height, 52);
        compare(row.width, 720);
        compare(findAll(row, "lead").length, data.row.trackText ? 1 : 0);
        if (data.row.trackText) {
            const lead = only(row, "lead");
            compare(xIn(lead, row), 8);
            compare(lead.width, 20);
            compare(lead.horizontalAlignment, Text.AlignRight);
            compare(lead.elide, Text.ElideNone);
        }
        const picture = only(row, "pictureSlot");
        compare(xIn(picture, row), data.picture);
        compare(picture.mapToItem(row, 0, 0).y, 8);
        compare(picture.width, 36);
        compare(picture.height, 36);

        const last = only(row, data.last);
        compare(findAll(row, data.last === "trail" ? "actions" : "trail").length, 0, "actions and trail exclude each other");
        compare(last.width, data.lastWidth);
        compare(xIn(last, row) + last.width, 712);
        if (data.last === "actions")
            compare(last.mapToItem(row, 0, 0).y, 9);

        const texts = only(row, "texts");
        compare(xIn(texts, row), data.picture + 36 + 8);
        let end = xIn(last, row) - 8;
        compare(findAll(row, "gradeBadge").length, data.grade ? 1 : 0);
        if (data.grade) {
            const badge = only(row, "gradeBadge");
            const grade = only(badge, "grade");
            compare(badge.width, Math.ceil(grade.implicitWidth) + 12);
            compare(badge.height, 18);
            compare(badge.mapToItem(row, 0, 0).y, 17);
            compare(xIn(badge, row) + badge.width, end);
            compare(grade.elide, Text.ElideNone);
            compare(grade.width, grade.implicitWidth);
            end = xIn(badge, row) - 8;
        }
        compare(xIn(texts, row) + texts.width, end);
        const title = only(row, "title");
        compare(title.width, texts.width);
        compare(title.truncated, data.elided === true);
    }

    function test_texts_data() {
        return [
            { tag: "title alone", row: { title: "So What", activatable: true }, subtitle: false, titleColour: "ink" },
            { tag: "title and subtitle", row: { title: "So What", subtitle: "Miles Davis", activatable: true }, subtitle: true, titleColour: "ink" },
            { tag: "not activatable", row: { title: "So What", subtitle: "Miles Davis" }, subtitle: true, titleColour: "inkMuted" },
            { tag: "empty title", row: { title: "" }, subtitle: false, titleColour: "inkMuted" },
        ];
    }

    function test_texts(data) {
        for (const dark of [true, false]) {
            Theme.dark = dark;
            const row = rowOf(data.row);
            const title = only(row, "title");
            sameColour(title.color, Theme[data.titleColour], "title colour");
            compare(title.font.pixelSize, 13);
            compare(title.text, data.row.title);
            compare(findAll(row, "subtitle").length, data.subtitle ? 1 : 0);
            const top = title.mapToItem(row, 0, 0).y;
            if (data.subtitle) {
                const subtitle = only(row, "subtitle");
                sameColour(subtitle.color, Theme.inkMuted, "subtitle colour");
                const under = subtitle.mapToItem(row, 0, 0).y;
                compare(under, top + title.height + 1);
                // The pair is centred in the row.
                verify(Math.abs(top + (under + subtitle.height - top) / 2 - 26) <= 1, "centred pair");
            } else {
                verify(Math.abs(top + title.height / 2 - 26) <= 1, "centred title");
            }
        }
    }

    // What fills the 36 px picture slot, and how it is tinted.
    function test_picture_data() {
        return [
            { tag: "icon", row: { hasIcon: true, image: Glyphs.star }, part: "leadIcon", tint: "inkMuted" },
            { tag: "icon of what plays now", row: { hasIcon: true, image: Glyphs.star, current: true }, part: "leadIcon", tint: "accent" },
            { tag: "icon without picture", row: { hasIcon: true }, part: "leadIcon", tint: "inkMuted" },
            { tag: "no picture", row: {}, part: "artwork", placeholder: true },
            { tag: "cover art", row: { image: "cover" }, part: "artwork", placeholder: false },
        ];
    }

    function test_picture(data) {
        const row = entry(data.row);
        if (row.image === "cover")
            row.image = TestSupport.writePicture("row-cover.png", 60, 30, "#C04020");
        const view = rowOf(row);
        const picture = only(view, "pictureSlot");
        sameColour(picture.color, Theme.field, "slot colour");
        compare(findAll(view, "leadIcon").length, data.part === "leadIcon" ? 1 : 0);
        compare(findAll(view, "artwork").length, data.part === "artwork" ? 1 : 0);
        if (data.part === "leadIcon") {
            const icon = only(view, "leadIcon");
            compare(icon.width, 19);
            compare(icon.x, 8.5);
            compare(icon.y, 8.5);
            sameColour(icon.tint, Theme[data.tint], "tint");
            compare(picture.radius, 6);
        } else {
            const art = only(view, "artwork");
            compare(art.width, 36);
            compare(art.radius, 6);
            compare(art.cover, false);
            sameColour(art.backdrop, Theme.field, "backdrop");
            compare(art.placeholder, Glyphs.music);
            tryCompare(only(art, "placeholder"), "visible", data.placeholder);
        }
    }

    // The play mark over a row that plays at once fades in while the pointer is on the row; the
    // trail shows a chevron, or the accent play mark for what plays now, and keeps its cell.
    function test_marks_data() {
        return [
            { tag: "plays at once", row: { playsNow: true, activatable: true }, overlay: true, trail: "chevronRight", trailTint: "inkFaint" },
            { tag: "plays and is current", row: { playsNow: true, current: true, activatable: true }, overlay: false, trail: "play", trailTint: "accent" },
            { tag: "current, not activatable", row: { current: true }, overlay: false, trail: "play", trailTint: "accent" },
            { tag: "inert", row: {}, overlay: false, trail: "" },
            { tag: "with actions", row: { playsNow: true, hasActions: true }, overlay: true, trail: "none" },
        ];
    }

    function test_marks(data) {
        const row = rowOf(data.row);
        const marks = findAll(row, "playMark");
        compare(marks.length, data.overlay ? 1 : 0);
        if (data.overlay) {
            const mark = marks[0];
            compare(mark.width, 36);
            compare(mark.radius, 5);
            sameColour(mark.color, "#B8000000", "overlay colour");
            compare(mark.opacity, 0);
            const icon = only(mark, "markIcon");
            compare(icon.x, 11.5);
            compare(icon.y, 10.5);
            compare(icon.source, Glyphs.play);
            // Light on the dark square in both schemes.
            sameColour(icon.tint, "#EEF1F5", "mark ink");
            mouseMove(row, 300, 26);
            tryCompare(mark, "opacity", 1);
            mouseMove(testCase, 5, 5);
            tryCompare(mark, "opacity", 0);
        }
        if (data.trail === "none") {
            compare(findAll(row, "trail").length, 0);
            return;
        }
        const icon = only(row, "trailIcon");
        compare(icon.width, 15);
        compare(icon.mapToItem(row, 0, 0).y, 18.5);
        compare(icon.visible, data.trail !== "");
        if (data.trail !== "") {
            compare(icon.source, Glyphs[data.trail]);
            sameColour(icon.tint, Theme[data.trailTint], "trail tint");
        }
    }

    // Only a row that is activatable washes under the pointer; the actions button brightens
    // while the pointer is anywhere on the row, and the row keeps its hover over the button.
    function test_hover_data() {
        return [
            { tag: "activatable", row: { title: "a", activatable: true }, wash: true },
            { tag: "activatable with actions", row: { title: "a", activatable: true, hasActions: true }, wash: true },
            { tag: "actions only", row: { title: "a", hasActions: true }, wash: false },
            { tag: "inert", row: { title: "a" }, wash: false },
        ];
    }

    function test_hover(data) {
        for (const dark of [true, false]) {
            Theme.dark = dark;
            const row = rowOf(data.row);
            const frame = row;
            const button = findAll(row, "actions")[0];
            sameColour(frame.color, "transparent", "at rest");
            compare(frame.radius, 8);
            if (button) {
                compare(button.opacity, 0.5, "dimmed from the start");
            }
            mouseMove(row, 200, 26);
            if (data.wash)
                tryVerify(() => Qt.colorEqual(frame.color, Theme.wash), 1000, "washed");
            if (button) {
                tryCompare(button, "opacity", 1);
                mouseMove(button, 17, 17);
                wait(200);
                compare(button.opacity, 1);
                verify(Qt.colorEqual(frame.color, data.wash ? Theme.wash : "transparent"), "kept over the button");
                tryVerify(() => Qt.colorEqual(button.color, Theme.wash), 1000, "the button's own hover");
            } else {
                wait(200);
                verify(Qt.colorEqual(frame.color, data.wash ? Theme.wash : "transparent"), "hover look " + frame.color);
            }
            mouseMove(testCase, 5, 5);
            tryVerify(() => Qt.colorEqual(frame.color, "transparent"), 1000, "back at rest");
            if (button)
                tryCompare(button, "opacity", 0.5);
        }
    }

    function test_accessibility_data() {
        return [
            { tag: "activatable", row: { title: "So What", subtitle: "Miles Davis", activatable: true }, enabled: true },
            { tag: "actions only", row: { title: "So What", hasActions: true }, enabled: false },
            { tag: "actions only, no title", row: { title: "", hasActions: true }, enabled: false },
            { tag: "inert", row: { title: "" }, enabled: false },
        ];
    }

    function test_accessibility(data) {
        const row = rowOf(data.row);
        const seen = TestSupport.accessible(row);
        compare(seen.role, Accessible.ListItem);
        compare(seen.name, data.row.title);
        compare(seen.description, data.row.subtitle ?? "");
        // Heard as enabled only when a press on it does something; its actions button stays usable.
        compare(seen.enabled, data.enabled);
        compare(seen.actions, ["Press"]);
        compare(TestSupport.accessible(only(row, "title")).role, Accessible.StaticText);
        if (data.row.hasActions) {
            const button = TestSupport.accessible(only(row, "actions"));
            compare(button.role, Accessible.Button);
            compare(button.name, "Actions for " + data.row.title);
            compare(button.enabled, true);
        }
    }

    // A heading row is the compact one: 30 px with its title as a quiet section label and none of
    // a row's parts; a plain row beside it keeps its 52 px, and the list holds both without a gap.
    function test_compactHeading() {
        show([entry({ title: "Albums", heading: true }), entry({ title: "So What", activatable: true, number: 3 })]);
        const heading = list.itemAtIndex(0);
        const plain = list.itemAtIndex(1);
        compare(heading.height, 30);
        compare(plain.height, 52);
        compare(list.contentHeight, 82);
        compare(plain.y, 30);
        const label = only(heading, "headingLabel");
        compare(label.text, "Albums");
        verify(label.quiet);
        verify(!only(heading, "content").visible);
        compare(findAll(plain, "headingLabel").length, 0);
        verify(only(plain, "content").visible);
        compare(TestSupport.accessible(only(heading, "BrowseRowView")).enabled, false);
        // Back to a plain row, the same entry is 52 px again.
        show([entry({ title: "Albums", heading: false }), entry({ title: "So What", activatable: true, number: 3 })]);
        compare(list.itemAtIndex(0).height, 52);
        compare(findAll(list.itemAtIndex(0), "headingLabel").length, 0);
    }
}
