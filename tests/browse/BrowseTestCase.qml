pragma ComponentBehavior: Bound
import QtQuick
import QtTest
import Corvale
import CorvaleTest

// The browse views hosted the way the browse list hosts them: one BrowseItemView per row of the
// window's own browse list model, forwarding its reports to the window's callbacks (and the
// menu's anchor to the host's `menuX` and `menuY`). A test fails on any warning logged during it.
TestCase {
    id: testCase
    when: windowShown
    visible: true
    width: 760
    height: 720

    // The menu anchor the host keeps, as the window does.
    property real menuX: -1
    property real menuY: -1
    readonly property ListView list: hostList

    onRunningChanged: if (running) TestSupport.watchWarnings()

    Rectangle {
        anchors.fill: parent
        color: Theme.canvas
    }

    ListView {
        id: hostList
        objectName: "hostList"
        x: 20
        y: 20
        width: 720
        height: 680
        clip: true
        model: App.browseRows
        delegate: BrowseItemView {
            width: ListView.view.width
            onItemActivated: number => App.chooseService(number)
            onItemActions: (number, top, right) => {
                testCase.menuY = top;
                testCase.menuX = right;
                App.browseRowMenu(number);
            }
            onSectionOpened: section => App.pressBrowseRow(section)
        }
    }

    // A browse entry: a plain row (kind 0) unless `extra` says otherwise.
    function entry(extra) {
        const row = {
            kind: 0, sectionNumber: 0, items: [], sectionTitle: "", sectionDetail: "",
            title: "", subtitle: "", trackText: "", gradeText: "", image: "", number: 0,
            activatable: false, hasActions: false, heading: false, hasIcon: false,
            current: false, playsNow: false, isChosen: false,
        };
        for (const key in extra)
            row[key] = extra[key];
        return row;
    }

    // A tile or chip (a ServiceRow).
    function service(extra) {
        const row = {
            title: "", subtitle: "", trackText: "", gradeText: "", image: "", hasIcon: false,
            number: 0, activatable: false, hasActions: false, heading: false, current: false,
            playsNow: false, isChosen: false,
        };
        for (const key in extra)
            row[key] = extra[key];
        return row;
    }

    // Publishes `rows`, with the pointer off the list and nothing recorded yet.
    function show(rows) {
        mouseMove(testCase, 5, 5);
        TestSupport.setBrowseRows(rows);
        hostList.forceLayout();
        waitForItemPolished(hostList);
        TestSupport.takeCalls();
        menuX = -1;
        menuY = -1;
    }

    // The view of list row `at`.
    function viewAt(at) {
        hostList.positionViewAtIndex(at, ListView.Beginning);
        const view = hostList.itemAtIndex(at);
        verify(view, "view " + at);
        return view;
    }

    // Every item below `item` (itself included) whose objectName is `name`, in tree order.
    function findAll(item, name) {
        let found = item.objectName === name ? [item] : [];
        for (let i = 0; i < item.children.length; ++i)
            found = found.concat(findAll(item.children[i], name));
        return found;
    }

    function only(item, name) {
        const found = findAll(item, name);
        compare(found.length, 1, "one " + name);
        return found[0];
    }

    // The window point (right edge, top edge) of an item.
    function corner(item) {
        const at = item.mapToItem(null, 0, 0);
        return { top: at.y, right: at.x + item.width };
    }

    function sameColour(actual, expected, what) {
        verify(Qt.colorEqual(actual, expected), what + ": " + actual + " is not " + expected);
    }

    function cleanup() {
        Theme.dark = true;
        TestSupport.setBrowseRows([]);
        TestSupport.takeCalls();
        const logged = TestSupport.takeWarnings();
        compare(logged.length, 0, "warnings: " + logged.join(" | "));
    }
}
