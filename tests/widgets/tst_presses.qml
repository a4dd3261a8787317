pragma ComponentBehavior: Bound
import QtQuick
import QtTest
import Corvale
import CorvaleTest

// The buttons act once per deliberate press: a double click presses once, while clicks apart,
// keys and assistive tools press every time; a stepper or a toggle counts every click; the answer
// of a question takes no click made as the question came up, but a key press at once. And the
// second press of a double click reaches nothing that the first one brought under the pointer,
// whether the clicks are taps or held.
WidgetTestCase {
    id: testCase
    name: "Presses"

    Component {
        id: iconComponent
        IconButton { x: 20; y: 20; size: 30; iconSize: 15; icon: Glyphs.trash; label: "Remove" }
    }
    Component {
        id: pillComponent
        PillButton { x: 20; y: 20; text: "Clear" }
    }
    Component {
        id: wideComponent
        WideButton { x: 20; y: 20; width: 200; text: "PAUSE ALL"; icon: Glyphs.pause }
    }

    SignalSpy {
        id: spy
        signalName: "clicked"
    }

    function make(component, props) {
        const button = createTemporaryObject(component, testCase, props || {});
        verify(button);
        spy.clear();
        spy.target = button;
        waitForRendering(button);
        return button;
    }

    function test_pointer_data() {
        const rows = [];
        for (const kind of ["IconButton", "PillButton", "WideButton"]) {
            rows.push({ tag: kind + ": a double click presses once", kind: kind, act: "double", count: 1 });
            rows.push({ tag: kind + ": two clicks apart press twice", kind: kind, act: "twice", count: 2 });
            rows.push({ tag: kind + ": the accessible press right after a double click", kind: kind, act: "doubleA11y", count: 2 });
        }
        rows.push({ tag: "PillButton: Return twice presses twice", kind: "PillButton", act: "returns", count: 2 });
        rows.push({ tag: "PillButton: Return right after a double click", kind: "PillButton", act: "doubleReturn", count: 2 });
        rows.push({ tag: "IconButton: a stepper counts both clicks of a double click", kind: "IconButton", act: "double",
                    props: { repeats: true }, count: 2 });
        rows.push({ tag: "PillButton: a toggle counts both clicks of a double click", kind: "PillButton", act: "double",
                    props: { repeats: true }, count: 2 });
        return rows;
    }

    function test_pointer(data) {
        const component = data.kind === "IconButton" ? iconComponent : data.kind === "PillButton" ? pillComponent : wideComponent;
        const button = make(component, data.props);
        switch (data.act) {
        case "double":
            mouseDoubleClickSequence(button);
            break;
        case "twice":
            mouseClick(button);
            mouseClick(button);
            break;
        case "doubleA11y":
            mouseDoubleClickSequence(button);
            verify(TestSupport.accessiblePress(button));
            break;
        case "returns":
            button.takeFocus();
            keyClick(Qt.Key_Return);
            keyClick(Qt.Key_Return);
            break;
        case "doubleReturn":
            mouseDoubleClickSequence(button);
            button.takeFocus();
            keyClick(Qt.Key_Return);
            break;
        }
        compare(spy.count, data.count);
    }

    // `askedAt` set to now: the question has just come up.
    function test_answer_data() {
        return [
            { tag: "a click as it comes up answers nothing", act: "click", count: 0 },
            { tag: "a double click as it comes up answers nothing", act: "double", count: 0 },
            { tag: "a click once it has been read answers", act: "readClick", count: 1 },
            { tag: "a double click once it has been read answers once", act: "readDouble", count: 1 },
            { tag: "Return as it comes up answers", act: "return", count: 1 },
            { tag: "the accessible press as it comes up answers", act: "a11y", count: 1 },
        ];
    }

    function test_answer(data) {
        for (const component of [pillComponent, iconComponent]) {
            const button = make(component, { askedAt: PressGate.now() });
            if (data.act.startsWith("read"))
                wait(Qt.styleHints.mouseDoubleClickInterval + 20);
            switch (data.act) {
            case "click":
            case "readClick":
                mouseClick(button);
                break;
            case "double":
            case "readDouble":
                mouseDoubleClickSequence(button);
                break;
            case "return":
                if (component !== pillComponent)
                    continue;
                button.takeFocus();
                keyClick(Qt.Key_Return);
                break;
            case "a11y":
                verify(TestSupport.accessiblePress(button));
                break;
            }
            compare(spy.count, data.count, String(button));
        }
    }

    // A button whose click takes it away and brings another control to the same place: made
    // there, shown there, or moved there. `taker` counts the presses the newcomer gets.
    Component {
        id: swapComponent
        Item {
            id: swap
            property string arrival
            property bool swapped: false
            property int presses: 0
            readonly property Item taker: swap.arrival === "made" ? (maker.count > 0 ? maker.itemAt(0) : null)
                                        : swap.arrival === "shown" ? shownTaker : movedTaker
            x: 20
            y: 20
            width: 300
            height: 60

            PillButton {
                objectName: "leaving"
                visible: !swap.swapped
                text: "Join"
                onClicked: swap.swapped = true
            }
            Repeater {
                id: maker
                model: swap.arrival === "made" && swap.swapped ? 1 : 0
                delegate: MouseArea {
                    width: 120
                    height: 30
                    onPressed: swap.presses += 1
                }
            }
            MouseArea {
                id: shownTaker
                visible: swap.arrival === "shown" && swap.swapped
                width: 120
                height: 30
                onPressed: swap.presses += 1
            }
            MouseArea {
                id: movedTaker
                visible: swap.arrival === "moved"
                x: swap.swapped ? 0 : 180
                width: 120
                height: 30
                onPressed: swap.presses += 1
            }
        }
    }

    function test_newUnderThePointer_data() {
        const rows = [];
        for (const arrival of ["made", "shown", "moved"]) {
            rows.push({ tag: arrival + ": a double click", arrival: arrival, clicks: [[10, 10], [10, 10]], presses: 0 });
            rows.push({ tag: arrival + ": a triple click", arrival: arrival, clicks: [[10, 10], [10, 10], [11, 10]],
                        presses: 0 });
        }
        rows.push({ tag: "a click once it is there", arrival: "made", act: "apart", presses: 1 });
        rows.push({ tag: "a second click further away than a double click's", arrival: "made",
                    clicks: [[10, 10], [40, 10]], presses: 1 });
        return rows;
    }

    function test_newUnderThePointer(data) {
        const swap = createTemporaryObject(swapComponent, testCase, { arrival: data.arrival });
        verify(swap);
        waitForRendering(swap);
        const leaving = findChild(swap, "leaving");
        if (data.act === "apart") {
            verify(TestSupport.quickClicks(leaving, [{ x: 10, y: 10 }]));
            verify(TestSupport.quickClicks(swap, [{ x: 10, y: 10 }]));
        } else {
            verify(TestSupport.quickClicks(swap, data.clicks.map(p => ({ x: p[0], y: p[1] }))));
        }
        verify(swap.swapped, "the first click took the button away");
        verify(swap.taker && swap.taker.visible, "the newcomer is there");
        compare(swap.presses, data.presses);
    }

    // Taps (press and release at once, as a touchpad or a tool sends them) and held clicks are one
    // thing: a second press within the desktop's double-click interval and distance of the first
    // acts on nothing, neither on the button pressed nor on what the first press brought under
    // the pointer, whatever the hold of either click; one beyond the interval is a press of its
    // own and acts.
    function test_tapsAndHeldClicks_data() {
        const interval = Qt.styleHints.mouseDoubleClickInterval;
        const holds = [["two taps", 0, 0], ["two held clicks", 80, 80], ["a tap, then a held click", 0, 80],
                       ["a held click, then a tap", 80, 0]];
        const gaps = [["300 ms apart", 300, false], ["just within the interval", interval - 1, false],
                      ["just beyond the interval", interval + 1, true]];
        const rows = [];
        for (const target of ["the same button", "made", "moved"]) {
            for (const hold of holds) {
                for (const gap of gaps) {
                    rows.push({ tag: target + ": " + hold[0] + " " + gap[0], target: target, first: hold[1],
                                second: hold[2], after: gap[1], acts: gap[2] });
                }
            }
        }
        return rows;
    }

    function test_tapsAndHeldClicks(data) {
        const clicks = [{ x: 10, y: 10, hold: data.first }, { x: 10, y: 10, hold: data.second, after: data.after }];
        if (data.target === "the same button") {
            const button = make(iconComponent);
            verify(TestSupport.quickClicks(button, clicks));
            compare(spy.count, data.acts ? 2 : 1);
            return;
        }
        const swap = createTemporaryObject(swapComponent, testCase, { arrival: data.target });
        verify(swap);
        waitForRendering(swap);
        verify(TestSupport.quickClicks(swap, clicks));
        verify(swap.swapped, "the first click took the button away");
        verify(swap.taker && swap.taker.visible, "the newcomer is there");
        compare(swap.presses, data.acts ? 1 : 0);
    }

    // A stepper that stays under the pointer takes every click of a quick run.
    function test_stepperTakesEveryQuickClick() {
        const button = make(iconComponent, { repeats: true });
        verify(TestSupport.quickClicks(button, [{ x: 15, y: 15 }, { x: 15, y: 15 }, { x: 16, y: 15 }]));
        compare(spy.count, 3);
    }
}
