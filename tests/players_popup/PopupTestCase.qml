pragma ComponentBehavior: Bound
import QtQuick
import QtTest
import CorvaleTest

// A test case that fails any test function during which a warning was logged; a file with a
// cleanup of its own repeats the check there.
TestCase {
    when: windowShown
    visible: true
    width: 800
    height: 720

    // The recorder goes back in front of the test log's handler, which the run's first case
    // installs, before this case's first function; a handler, so that a file's own initTestCase
    // cannot leave it out.
    onRunningChanged: if (running) TestSupport.watchWarnings()

    function cleanup() {
        const logged = TestSupport.takeWarnings();
        compare(logged.length, 0, "warnings: " + logged.join(" | "));
    }
}
