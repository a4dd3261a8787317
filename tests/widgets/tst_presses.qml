pragma ComponentBehavior: Bound
import QtQuick
import QtTest
import Corvale
import CorvaleTest

// The buttons act once per deliberate press: a double click presses once, while clicks apart,
// keys and assistive tools press every time; a stepper counts every click; the answer of a
// question takes no click made as the question came up, but a key press at once.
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
}
