import QtQuick
import QtTest
import CorvaleTest
import "../qml"

// A file without warnings, run before the one that has them.
WindowTestCase {
    name: "QuietGuard"

    function cleanup() {
        compare(Recorder.takeWarnings(), []);
    }

    function test_quiet() {
        verify(Recorder.calls.length === 0);
    }
}
