import QtQuick
import QtTest
import CorvaleTest
import "../qml"

// Warnings on purpose, made the way the window's own test files meet them: each row must fail
// in whatever place of the run this file comes, the quiet test beside them must pass.
WindowTestCase {
    name: "WarningGuard"

    Component {
        id: brokenBinding
        Item {
            property var missing: null
            width: missing.width
        }
    }

    function cleanup() {
        compare(Recorder.takeWarnings(), []);
    }

    function test_quiet() {
        verify(Recorder.calls.length === 0);
    }

    function test_warns_data() {
        return [
            { tag: "console.warn", how: "console" },
            { tag: "a warning from C++", how: "c++" },
            { tag: "a failing binding", how: "binding" },
        ];
    }

    function test_warns(data) {
        if (data.how === "console")
            console.warn("a deliberate warning");
        else if (data.how === "c++")
            Recorder.setRows("noSuchModel", 1);
        else
            createTemporaryObject(brokenBinding, this);
    }
}
