pragma ComponentBehavior: Bound
import QtQuick
import QtTest
import Corvale
import CorvaleTest

WidgetTestCase {
    id: testCase
    name: "Scrubber"

    Component {
        id: scrubberComponent
        Scrubber {
            x: 50
            y: 20
            width: 200
        }
    }

    SignalSpy {
        id: spy
        signalName: "picked"
    }

    // Every width the watched fill takes, in order.
    property var seenWidths: []
    Connections {
        id: fillWatch
        target: null
        function onWidthChanged() {
            testCase.seenWidths.push(fillWatch.target.width);
        }
    }

    function watchFill(bar) {
        const fill = findChild(bar, "fill");
        seenWidths = [];
        fillWatch.target = fill;
        return fill;
    }

    function make(props) {
        const bar = createTemporaryObject(scrubberComponent, testCase, props);
        verify(bar);
        spy.clear();
        spy.target = bar;
        return bar;
    }

    function access(bar) {
        return findChild(bar, "access");
    }

    function test_dragThreshold_data() {
        return [
            { tag: "3 px picks nothing", move: 3, picks: 0 },
            { tag: "3 px to the left picks nothing", move: -3, picks: 0 },
            { tag: "4 px picks at the release point", move: 4, picks: 1 },
            { tag: "4 px to the left picks too", move: -4, picks: 1 },
        ];
    }

    function test_dragThreshold(data) {
        const bar = make({ pickOnClick: false, value: 0.2 });
        mousePress(bar, 100, 9);
        // Vertical movement does not count towards the threshold.
        mouseMove(bar, 100 + data.move, 2, -1, Qt.LeftButton);
        mouseRelease(bar, 100 + data.move, 2);
        compare(spy.count, data.picks);
        if (data.picks === 1)
            fuzzyCompare(spy.signalArguments[0][0], (100 + data.move) / 200, 1e-6);
        verify(!bar.dragging);
    }

    function test_plainClick_data() {
        return [
            { tag: "pick on click", pickOnClick: true, picks: 1 },
            { tag: "no pick on click", pickOnClick: false, picks: 0 },
        ];
    }

    function test_plainClick(data) {
        const bar = make({ pickOnClick: data.pickOnClick });
        mouseClick(bar, 150, 9);
        compare(spy.count, data.picks);
        if (data.picks === 1)
            fuzzyCompare(spy.signalArguments[0][0], 0.75, 1e-6);
    }

    function test_releaseOutside_data() {
        return [
            { tag: "left of the bar", to: -40, expected: 0 },
            { tag: "right of the bar", to: 260, expected: 1 },
        ];
    }

    function test_releaseOutside(data) {
        const bar = make({ pickOnClick: false });
        mousePress(bar, 100, 9);
        mouseMove(bar, 90, 9, -1, Qt.LeftButton);
        mouseMove(bar, data.to, 9, -1, Qt.LeftButton);
        compare(bar.shownValue, data.expected);
        mouseRelease(bar, data.to, 9);
        compare(spy.count, 1);
        compare(spy.signalArguments[0][0], data.expected);
    }

    function test_valueChangeDuringDrag() {
        const bar = make({ pickOnClick: false, value: 0.1 });
        const fill = findChild(bar, "fill");
        mousePress(bar, 20, 9);
        mouseMove(bar, 120, 9, -1, Qt.LeftButton);
        verify(bar.dragging);
        fuzzyCompare(fill.width, 120, 0.01);
        bar.value = 0.9;
        // The bar follows the pointer, not the new value, until release.
        fuzzyCompare(fill.width, 120, 0.01);
        compare(access(bar).value, 60);
        mouseRelease(bar, 120, 9);
        compare(spy.count, 1);
        // What was picked stays until the value answers it (the program shows the value asked),
        // rather than the bar sliding back to the value it had meanwhile.
        fuzzyCompare(fill.width, 120, 0.01);
        bar.value = 0.6;
        fuzzyCompare(fill.width, 120, 0.01);
        bar.value = 0.3;
        fuzzyCompare(fill.width, 60, 0.01);
    }

    function test_cancelClearsDrag() {
        const bar = make({ pickOnClick: false, value: 0.1 });
        const touch = findChild(bar, "touch");
        mousePress(bar, 20, 9);
        mouseMove(bar, 120, 9, -1, Qt.LeftButton);
        verify(bar.dragging);
        TestSupport.cancelPointer(touch);
        verify(!bar.dragging);
        mouseRelease(bar, 120, 9);
        compare(spy.count, 0);
        fuzzyCompare(findChild(bar, "fill").width, 20, 0.01);
    }

    // A glide moves the fill from device pixel to device pixel (one logical pixel here): the
    // window draws a frame for each width the fill takes, so it takes whole pixels only, each
    // once, at most one a frame, and ends on the new value.
    function test_glide_data() {
        return [
            { tag: "ten pixels on", from: 0.1, to: 0.15 },
            { tag: "ten pixels back", from: 0.5, to: 0.45 },
            { tag: "less than a pixel", from: 0.5, to: 0.502 },
            { tag: "the whole bar", from: 0, to: 1 },
        ];
    }

    function test_glide(data) {
        const smoothing = 300;
        const bar = make({ value: data.from, smoothing: smoothing });
        const fill = watchFill(bar);
        const knob = findChild(bar, "knob");
        const startWidth = Math.round(200 * data.from);
        const endWidth = Math.round(200 * data.to);
        compare(fill.width, startWidth);
        bar.value = data.to;
        // Under way, not there at once.
        verify(Math.abs(fill.width - startWidth) <= 1, "width " + fill.width);
        tryCompare(bar, "drawnValue", data.to, 2000);
        compare(fill.width, endWidth);
        compare(knob.x, endWidth - 5.5);
        verify(!findChild(bar, "glide").running);
        const pixels = Math.abs(endWidth - startWidth);
        verify(seenWidths.length <= Math.min(pixels, smoothing / 16 + 2), "widths: " + seenWidths.join(" "));
        if (pixels >= 10)
            verify(seenWidths.length >= 3, "a glide, not a jump: " + seenWidths.join(" "));
        let last = startWidth;
        for (const width of seenWidths) {
            compare(width, Math.round(width), "whole pixels: " + seenWidths.join(" "));
            verify(width !== last && (width - last) * (endWidth - startWidth) > 0, "one way: " + seenWidths.join(" "));
            last = width;
        }
    }

    // Where nobody sees a glide, or the user drags, the fill goes to its new length at once.
    function test_noGlide_data() {
        return [
            { tag: "no smoothing", props: { smoothing: 0 } },
            { tag: "hidden bar", props: { smoothing: 300, visible: false } },
            { tag: "hidden mid-way", props: { smoothing: 300 }, hideMidway: true },
            { tag: "smoothing dropped mid-way", props: { smoothing: 300 }, stopSmoothingMidway: true },
        ];
    }

    function test_noGlide(data) {
        const props = Object.assign({ value: 0.1 }, data.props);
        const bar = make(props);
        const fill = watchFill(bar);
        bar.value = 0.6;
        if (data.hideMidway)
            bar.visible = false;
        if (data.stopSmoothingMidway)
            bar.smoothing = 0;
        compare(fill.width, 120);
        compare(seenWidths.length, 1);
        verify(!findChild(bar, "glide").running);
    }

    function test_dragDoesNotGlide() {
        const bar = make({ value: 0.1, smoothing: 1000 });
        const fill = watchFill(bar);
        mousePress(bar, 20, 9);
        mouseMove(bar, 120, 9, -1, Qt.LeftButton);
        compare(fill.width, 120);
        mouseMove(bar, 60, 9, -1, Qt.LeftButton);
        compare(fill.width, 60);
        compare(seenWidths, [120, 60]);
        mouseRelease(bar, 60, 9);
    }

    function test_accessibleValue_data() {
        return [
            { tag: "below the range", value: -0.2, expected: 0 },
            { tag: "above the range", value: 1.7, expected: 100 },
            { tag: "rounds down", value: 0.004, expected: 0 },
            { tag: "rounds up", value: 0.996, expected: 100 },
            { tag: "half rounds away from zero", value: 0.425, expected: 43 },
        ];
    }

    function test_accessibleValue(data) {
        const bar = make({ value: data.value, label: "Position in the track" });
        const seen = TestSupport.accessible(access(bar));
        compare(seen.role, Accessible.Slider);
        compare(seen.name, "Position in the track");
        compare(seen.value, data.expected);
        compare(seen.minimum, 0);
        compare(seen.maximum, 100);
        compare(seen.step, 5);
        // The fill ends on the device pixel nearest its exact length (one logical pixel here).
        const fillWidth = findChild(bar, "fill").width;
        compare(fillWidth, Math.round(200 * Math.min(Math.max(data.value, 0), 1)));
    }

    function test_accessibleSteps_data() {
        return [
            { tag: "increase near the top", value: 0.98, action: "increase", expected: 1 },
            { tag: "decrease near the bottom", value: 0.02, action: "decrease", expected: 0 },
            { tag: "increase in the middle", value: 0.5, action: "increase", expected: 0.55 },
            { tag: "decrease at zero", value: 0, action: "decrease", expected: 0 },
        ];
    }

    function test_accessibleSteps(data) {
        const bar = make({ value: data.value });
        verify(TestSupport.accessibleAction(access(bar), data.action));
        compare(spy.count, 1);
        fuzzyCompare(spy.signalArguments[0][0], data.expected, 1e-6);
        compare(bar.value, data.value);
    }

    function test_disabled() {
        const bar = make({ value: 0.5, enabled: false });
        const knob = findChild(bar, "knob");
        compare(findChild(bar, "fill").color, Theme.inkFaint);
        TestSupport.accessibleAction(access(bar), "increase");
        TestSupport.accessibleAction(access(bar), "decrease");
        mouseMove(bar, 100, 9);
        mouseClick(bar, 150, 9);
        wait(Theme.fast * 2);
        compare(knob.opacity, 0);
        compare(spy.count, 0);
        // Heard as a bar that cannot be used; the value is still read.
        compare(TestSupport.accessible(access(bar)).enabled, false);
        compare(TestSupport.accessible(access(bar)).value, 50);
        bar.enabled = true;
        compare(TestSupport.accessible(access(bar)).enabled, true);
    }

    function test_knobShowsUnderPointer() {
        const bar = make({ value: 0.5 });
        const knob = findChild(bar, "knob");
        compare(knob.opacity, 0);
        mouseMove(bar, 100, 9);
        tryCompare(knob, "opacity", 1);
        fuzzyCompare(knob.x, 100 - 5.5, 0.01);
        compare(findChild(bar, "fill").color, Theme.accent);
    }
}
