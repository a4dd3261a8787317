pragma ComponentBehavior: Bound
import QtQuick
import QtTest
import Corvale
import CorvaleTest

WidgetTestCase {
    id: testCase
    name: "PillButton"

    Item {
        id: holder
        x: 20
        y: 20
        width: 400
        height: 100
        property int passedOn: 0
        Keys.onPressed: event => {
            passedOn += 1;
            event.accepted = true;
        }
    }

    Component {
        id: pillComponent
        PillButton {}
    }

    SignalSpy {
        id: spy
        signalName: "clicked"
    }

    function make(props) {
        const pill = createTemporaryObject(pillComponent, holder, props);
        verify(pill);
        spy.clear();
        spy.target = pill;
        holder.passedOn = 0;
        return pill;
    }

    function test_width_data() {
        return [
            { tag: "caption", text: "Play next", icon: "", extra: 52 },
            { tag: "caption and icon", text: "Add", icon: Glyphs.plus, extra: 72 },
            { tag: "nothing", text: "", icon: "", extra: 52 },
        ];
    }

    function test_width(data) {
        const pill = make({ text: data.text, icon: data.icon });
        const caption = findChild(pill, "caption");
        compare(pill.width, caption.implicitWidth + data.extra);
        compare(pill.height, 30);
        compare(findChild(pill, "icon").visible, data.icon !== "");
    }

    function test_keys_data() {
        return [
            { tag: "space", key: Qt.Key_Space, clicks: 1, passed: 0 },
            { tag: "return", key: Qt.Key_Return, clicks: 1, passed: 0 },
            { tag: "escape passes on", key: Qt.Key_Escape, clicks: 0, passed: 1 },
            { tag: "letters pass on", key: Qt.Key_A, clicks: 0, passed: 1 },
            { tag: "arrows pass on", key: Qt.Key_Down, clicks: 0, passed: 1 },
        ];
    }

    function test_keys(data) {
        const pill = make({ text: "Save" });
        findChild(pill, "keys").forceActiveFocus(Qt.TabFocusReason);
        verify(pill.focused);
        keyClick(data.key);
        compare(spy.count, data.clicks);
        compare(holder.passedOn, data.passed);
    }

    function test_clickKeepsFocus() {
        const pill = make({ text: "Save" });
        holder.forceActiveFocus();
        mouseClick(pill);
        compare(spy.count, 1);
        verify(!pill.focused);
        verify(holder.activeFocus);
        compare(pill.border.width, 1);
        compare(pill.border.color, Theme.hoverFill);
    }

    function test_focusBorder_data() {
        return [
            { tag: "plain", primary: false },
            { tag: "primary", primary: true },
        ];
    }

    function test_focusBorder(data) {
        const before = make({ text: "Cancel", x: 0 });
        const pill = make({ text: "Save", primary: data.primary, x: 150 });
        compare(pill.border.width, data.primary ? 0 : 1);
        findChild(before, "keys").forceActiveFocus(Qt.TabFocusReason);
        keyClick(Qt.Key_Tab);
        verify(pill.focused);
        compare(pill.border.width, 2);
        compare(pill.border.color, data.primary ? Theme.inkOnAccent : Theme.accent);
    }

    function test_pressedLook() {
        const pill = make({ text: "Save", primary: true });
        mousePress(pill);
        tryCompare(pill, "color", Theme.link);
        mouseRelease(pill);
        tryCompare(pill, "color", Theme.accent);
        compare(spy.count, 1);
    }

    function test_accessible() {
        const pill = make({ text: "Play next" });
        const seen = TestSupport.accessible(pill);
        compare(seen.role, Accessible.Button);
        compare(seen.name, "Play next");
        verify(TestSupport.accessibleAction(pill, "press"));
        compare(spy.count, 1);
    }

    // A text button keeps the pointer's own arrow, as the now-playing actions and Edit/Done do.
    function test_defaultCursor() {
        const pill = make({ text: "Edit" });
        compare(findChild(pill, "touch").cursorShape, Qt.ArrowCursor);
    }
}
