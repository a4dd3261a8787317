import QtQuick
import QtTest
import CorvaleTest

// A test case of the window's QML tests: each file's cleanup fails the test during which a
// warning was logged (Recorder.takeWarnings), and warnings that no test took fail the run.
TestCase {
    when: windowShown

    // Qt's test log installs its own message handler when the run's first case starts, after the
    // engine of the first file was set up, and passes no warning on: the recorder goes back in
    // front of it before this case's first function runs. A handler rather than initTestCase, so
    // that a file's own initTestCase cannot leave it out.
    onRunningChanged: if (running) Recorder.watchWarnings()

    // Waits as a reader does before answering a question: a press sooner than the desktop's
    // double-click interval after a question came on screen answers nothing.
    function readQuestion() {
        wait(Qt.styleHints.mouseDoubleClickInterval + 20);
    }

    // The callbacks recorded, without the reports the browse list sends on its own whenever it
    // exists (the rows in view, the wish for more rows): what a test of another part counts.
    function frameCalls() {
        return Recorder.calls.filter(call => call.name !== "rowsVisible" && call.name !== "loadMoreRows");
    }
}
