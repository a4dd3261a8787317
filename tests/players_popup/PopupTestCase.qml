pragma ComponentBehavior: Bound
import QtQuick
import QtTest
import CorvaleTest

// A test case that fails any test function during which a warning was logged.
TestCase {
    when: windowShown
    visible: true
    width: 800
    height: 720

    function initTestCase() {
        TestSupport.watchWarnings();
    }

    function cleanup() {
        const logged = TestSupport.takeWarnings();
        compare(logged.length, 0, "warnings: " + logged.join(" | "));
    }
}
