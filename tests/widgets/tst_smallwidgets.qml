pragma ComponentBehavior: Bound
import QtQuick
import QtTest
import Corvale
import CorvaleTest

WidgetTestCase {
    id: testCase
    name: "SmallWidgets"

    Component {
        id: badgeComponent
        Badge {}
    }
    Component {
        id: labelComponent
        SectionLabel {}
    }
    Component {
        id: bandComponent
        QueueBand {
            width: 300
        }
    }
    Component {
        id: busyComponent
        Indeterminate {
            width: 100
            height: 4
        }
    }
    // A busy bar and a busy notice inside a holder that can hide them.
    Component {
        id: heldBusyComponent
        Item {
            property alias bar: heldBar
            property alias notice: heldNotice
            width: 500
            height: 400
            Indeterminate {
                id: heldBar
                width: 100
                height: 4
            }
            EmptyState {
                id: heldNotice
                y: 10
                width: 500
                height: 380
                title: "Looking for players"
                busy: true
            }
        }
    }
    Component {
        id: emptyComponent
        EmptyState {
            width: 500
            height: 380
        }
    }
    Component {
        id: wideComponent
        WideButton {
            width: 300
        }
    }
    Component {
        id: iconButtonComponent
        IconButton {
            x: 10
            y: 10
            size: 34
            iconSize: 17
            icon: Glyphs.shuffle
            label: "Shuffle"
        }
    }

    SignalSpy {
        id: spy
        signalName: "clicked"
    }

    // The chip is 14 px wider than its row (padding 7, text, 7; with an icon 11 and 4 more), and
    // the row sits centred in it: the content starts 14 px in, the icon at the top.
    function test_badge_data() {
        return [
            { tag: "text", text: "Grouped", icon: false },
            { tag: "one letter", text: "G", icon: false },
            { tag: "no text", text: "", icon: false },
            { tag: "icon and text", text: "Grouped", icon: true },
        ];
    }

    function test_badge(data) {
        const badge = createTemporaryObject(badgeComponent, testCase, { text: data.text });
        const label = findChild(badge, "label");
        const icon = findChild(badge, "icon");
        if (data.icon)
            badge.icon = Glyphs.download2;
        const extra = data.icon ? 11 + 4 : 0;
        tryCompare(badge, "width", label.implicitWidth + extra + 28);
        compare(badge.height, 18);
        compare(icon.visible, data.icon);
        // The row places its cells when it is next polished.
        tryVerify(() => label.mapToItem(badge, 0, 0).x === 14 + extra, 1000, "the text's place");
        if (data.icon) {
            compare(icon.mapToItem(badge, 0, 0).x, 14);
            compare(icon.mapToItem(badge, 0, 0).y, 0);
        }
        compare(label.height, 18);
        compare(label.mapToItem(badge, 0, 0).y, 0);
        // Clearing the icon takes its room away again.
        badge.icon = "";
        tryCompare(badge, "width", label.implicitWidth + 28);
    }

    function test_badgeTint() {
        const badge = createTemporaryObject(badgeComponent, testCase, { text: "Grouped", icon: Glyphs.download2 });
        compare(findChild(badge, "label").color, Theme.inkMuted);
        badge.tint = "#FF0000";
        compare(findChild(badge, "label").color, Qt.rgba(1, 0, 0, 1));
        compare(findChild(badge, "icon").tint, Qt.rgba(1, 0, 0, 1));
    }

    function test_sectionLabel() {
        const label = createTemporaryObject(labelComponent, testCase, { text: "PLAYERS" });
        compare(label.font.weight, Font.Bold);
        fuzzyCompare(label.font.letterSpacing, 0.8, 0.01);
        label.quiet = true;
        compare(label.font.weight, Font.DemiBold);
        compare(label.font.letterSpacing, 0);
        compare(label.color, Theme.inkFaint);
        fuzzyCompare(label.fontInfo.pixelSize, 10.5, 1);
    }

    function test_queueBand() {
        const band = createTemporaryObject(bandComponent, testCase, { text: "" });
        compare(band.height, 26);
        band.text = "UP NEXT";
        const caption = findChild(band, "caption");
        compare(caption.x, 8);
        compare(caption.verticalAlignment, Text.AlignBottom);
        verify(caption.contentHeight < 26);
    }

    function test_indeterminate() {
        const bar = createTemporaryObject(busyComponent, testCase);
        const segment = findChild(bar, "segment");
        compare(segment.width, 32);
        compare(segment.x, 0);
        tryCompare(bar, "phase", true, 2000);
        // Stopped on the way right: the segment finishes its move and stays at the right end.
        bar.running = false;
        verify(segment.x < 68);
        tryCompare(segment, "x", 68, 2500);
        wait(1300);
        compare(bar.phase, true);
        compare(segment.x, 68);
    }

    function test_indeterminateStopped() {
        const bar = createTemporaryObject(busyComponent, testCase, { running: false });
        wait(1300);
        compare(findChild(bar, "segment").x, 0);
        compare(bar.phase, false);
    }

    // Nothing moves where nobody can see it: every step of a busy bar or pulse costs a frame.
    function test_busyOutOfSight_data() {
        return [
            { tag: "shown", hide: "", moving: true },
            { tag: "hidden itself", hide: "self", moving: false },
            { tag: "holder hidden", hide: "holder", moving: false },
            { tag: "faded out", hide: "opacity", moving: false },
        ];
    }

    function test_busyOutOfSight(data) {
        const holder = createTemporaryObject(heldBusyComponent, testCase);
        const timer = findChild(holder.bar, "timer");
        const pulse = findChild(holder.notice, "pulse");
        const pictogram = findChild(holder.notice, "pictogram");
        verify(timer.running);
        verify(pulse.running);
        tryVerify(() => pictogram.opacity < 0.9, 1500);
        const hide = (shown) => {
            if (data.hide === "holder")
                holder.visible = shown;
            if (data.hide === "self") {
                holder.bar.visible = shown;
                holder.notice.visible = shown;
            }
            if (data.hide === "opacity") {
                holder.bar.opacity = shown ? 1 : 0;
                holder.notice.opacity = shown ? 1 : 0;
            }
        };
        hide(false);
        compare(timer.running, data.moving);
        compare(pulse.running, data.moving);
        if (!data.moving) {
            // Out of sight the pictogram waits at full opacity, with nothing settling it there.
            compare(pictogram.opacity, 1);
            verify(!findChild(holder.notice, "settle").running);
        }
        // Back in sight, both move again.
        hide(true);
        verify(timer.running);
        verify(pulse.running);
        if (data.moving)
            return;
        // A notice that stops being busy out of sight does not settle there either.
        tryVerify(() => pictogram.opacity < 0.9, 1500);
        hide(false);
        holder.notice.busy = false;
        verify(!findChild(holder.notice, "settle").running);
        compare(pictogram.opacity, 1);
    }

    function test_emptyState() {
        const empty = createTemporaryObject(emptyComponent, testCase, { title: "Nothing queued" });
        const square = findChild(empty, "square");
        const title = findChild(empty, "title");
        const bodyLine = findChild(empty, "bodyLine");
        compare(findChild(empty, "pictogram").source, Glyphs.info);
        verify(!bodyLine.visible);
        compare(square.x, (500 - 96 - 58) / 2);
        const mapped = title.mapToItem(square, 0, 0);
        compare(mapped.y, 58 + 12);
        compare(title.width, 500 - 96);
        empty.body = "A very long hint. ".repeat(20);
        verify(bodyLine.visible);
        compare(findChild(empty, "body").width, 360);
        tryCompare(bodyLine, "y", title.y + title.height + 12);
        // Narrower than padding plus square: the square keeps its size at the left padding edge.
        empty.width = 120;
        compare(square.x, 0);
        compare(square.width, 58);
    }

    function test_emptyStateBusy() {
        const empty = createTemporaryObject(emptyComponent, testCase, { title: "Looking for players", busy: true });
        const pictogram = findChild(empty, "pictogram");
        compare(pictogram.tint, Theme.accent);
        tryVerify(() => pictogram.opacity < 0.9, 1500);
        empty.busy = false;
        compare(pictogram.tint, Theme.inkFaint);
        tryCompare(pictogram, "opacity", 1, 1500);
        wait(300);
        compare(pictogram.opacity, 1);
    }

    function test_wideButton() {
        const button = createTemporaryObject(wideComponent, testCase, { text: "GROUP ALL", icon: Glyphs.chainLink, x: 10, y: 10 });
        spy.clear();
        spy.target = button;
        compare(button.height, 46);
        compare(button.color, Theme.field);
        mousePress(button);
        compare(button.color, Theme.washStrong);
        mouseRelease(button);
        compare(spy.count, 1);
        compare(button.color, Theme.wash);
        const caption = findChild(button, "caption");
        const centre = caption.mapToItem(button, caption.width / 2, 0).x;
        fuzzyCompare(centre, 150 + 10, 1);
        verify(TestSupport.accessibleAction(button, "press"));
        compare(spy.count, 2);
        compare(TestSupport.accessible(button).name, "GROUP ALL");
    }

    function test_iconButton() {
        const button = createTemporaryObject(iconButtonComponent, testCase);
        spy.clear();
        spy.target = button;
        const icon = findChild(button, "icon");
        compare(icon.x, 8.5);
        compare(icon.tint, Theme.inkMuted);
        mouseMove(button, 17, 17);
        tryCompare(button, "color", Theme.wash);
        compare(icon.tint, Theme.ink);
        mouseClick(button);
        compare(spy.count, 1);
        button.active = true;
        tryCompare(button, "color", Theme.accentWash);
        compare(icon.tint, Theme.accent);
        button.enabled = false;
        tryCompare(button, "opacity", 0.35);
        tryCompare(button, "color", Qt.rgba(0, 0, 0, 0));
        compare(icon.tint, Theme.accent);
        mouseClick(button);
        TestSupport.accessibleAction(button, "press");
        compare(spy.count, 1);
        compare(TestSupport.accessible(button).name, "Shuffle");
        compare(TestSupport.accessible(button).role, Accessible.Button);
        // Assistive tools hear the dimmed button as not enabled, and a live one again as enabled.
        compare(TestSupport.accessible(button).enabled, false);
        button.enabled = true;
        compare(TestSupport.accessible(button).enabled, true);
        compare(TestSupport.accessible(button).actions, ["Press"]);
    }
}
