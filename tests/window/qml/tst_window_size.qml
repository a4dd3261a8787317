import QtQuick
import QtTest
import Corvale
import CorvaleTest

// The window's minimum size against the columns that make it: the transport bar's fixed groups,
// and the navigation column, a wide page and the queue column side by side; when the minimum
// grows under a window that sits at the old one, the window widens with it.
WindowTestCase {
    id: test
    name: "WindowSize"
    when: windowShown

    property var win: null

    Component {
        id: windowComponent
        AppWindow {}
    }

    function item(name) {
        return findChild(win.contentItem, name);
    }

    function initTestCase() {
        win = windowComponent.createObject(null);
        win.requestActivate();
        tryVerify(() => win.active, 5000, "the window becomes active");
        Recorder.setPlayers(1, true, true);
    }

    function cleanupTestCase() {
        win.destroy();
    }

    function init() {
        App.serviceName = "";
        Recorder.fill("serviceRows", []);
        if (!win.queueOpen)
            win.toggleQueue();
        tryCompare(win, "queueWidth", 330);
        win.width = 1440;
        win.height = 860;
    }

    function cleanup() {
        compare(Recorder.takeWarnings(), []);
    }

    // The header line's service switch makes the main area as wide as the switch needs.
    function showService(name) {
        Recorder.fill("serviceRows", [{ title: name, number: 0, activatable: true }]);
        App.serviceName = name;
        tryVerify(() => item("ServiceSwitchTree") !== null, 1000);
    }

    function test_transportBarSetsTheFloor() {
        // What plays 268, the buttons 212, the right-hand group 420, with the bar's margins and gaps.
        compare(win.minimumWidth, 12 + 268 + 12 + 212 + 12 + 420 + 12);
        win.toggleQueue();
        tryCompare(win, "queueWidth", 0);
        compare(win.minimumWidth, 948);
    }

    function test_widePageWithTheQueue_data() {
        return [{ tag: "queue open", queue: true }, { tag: "queue shut", queue: false }];
    }

    function test_widePageWithTheQueue(data) {
        showService("A music service with a name long enough to widen the header line by itself");
        if (!data.queue) {
            win.toggleQueue();
            tryCompare(win, "queueWidth", 0);
        }
        // The header's own minimum: back button, the switch, two gaps and the line's insets.
        const switchWidth = item("ServiceSwitchTree").width;
        const main = 12 + 30 + 8 + 0 + 8 + switchWidth + 12;
        tryCompare(win, "minimumWidth", Math.max(948, Math.ceil(268 + (data.queue ? 330 : 0) + main)));
        // At that width the whole switch is in the window.
        win.width = win.minimumWidth;
        tryCompare(win, "width", win.minimumWidth);
        const chip = item("ServiceSwitchTree");
        const right = () => chip.mapToItem(null, chip.width, 0).x;
        tryVerify(() => right() <= win.width - (data.queue ? 330 : 0) - 12 + 0.5, 2000, "the switch ends at " + right());
    }

    // At the old minimum, the minimum growing (the queue opening beside a wide page) widens the
    // window over the course of the queue's slide; asked for less, the window keeps its minimum.
    function test_windowFollowsAGrowingMinimum() {
        showService("A music service with a name long enough to widen the header line by itself");
        win.toggleQueue();
        tryCompare(win, "queueWidth", 0);
        win.width = 100;
        tryCompare(win, "width", win.minimumWidth);
        const shut = win.width;
        win.toggleQueue();
        tryCompare(win, "queueWidth", 330);
        verify(win.minimumWidth > shut);
        tryCompare(win, "width", win.minimumWidth);
        win.height = 100;
        tryCompare(win, "height", win.minimumHeight);
    }
}
