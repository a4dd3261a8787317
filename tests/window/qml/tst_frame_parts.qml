import QtQuick
import QtTest
import Corvale
import CorvaleTest

// Parts of the frame on their own: a fixed navigation row in the states of a navigation row
// (whose look it shares), and the header row with its busy bar.
Item {
    id: stage
    width: 600
    height: 300

    WindowTestCase {
        id: test
        name: "FrameParts"
        when: windowShown

        Component {
            id: rowComponent
            FixedNavRow {
                property int clicks: 0
                width: 268
                height: implicitHeight
                title: "Settings"
                icon: Glyphs.settings
                onClicked: clicks++
            }
        }

        Component {
            id: headerComponent
            MainHeader {
                property int backs: 0
                width: 500
                title: "Library"
                serviceSwitch: Rectangle { objectName: "switch"; implicitWidth: 120; implicitHeight: 30 }
                onGoBack: backs++
            }
        }

        function cleanup() {
            compare(Recorder.takeWarnings(), []);
        }

        function test_fixedRowStates_data() {
            return [
                { tag: "normal", heading: false, current: false, height: 40, takesClicks: true },
                { tag: "current", heading: false, current: true, height: 40, takesClicks: true },
                { tag: "heading", heading: true, current: false, height: 34, takesClicks: false },
            ];
        }

        function test_fixedRowStates(data) {
            Theme.dark = true;
            const row = createTemporaryObject(rowComponent, stage, { heading: data.heading, current: data.current });
            compare(row.height, data.height);
            const marker = findChild(row, "marker");
            compare(marker.height, data.height - 12);
            compare(marker.y, 6);
            compare(marker.width, 3);
            tryCompare(marker, "opacity", data.current ? 1 : 0, 1000);
            mouseMove(row, 100, row.height / 2);
            mouseClick(row);
            compare(row.clicks, data.takesClicks ? 1 : 0);
            // Hover shows the wash on a normal row only; the current row keeps its accent whatever the pointer does.
            const expected = data.current ? Theme.accentWashSoft : data.heading ? Qt.rgba(0, 0, 0, 0) : Theme.wash;
            tryVerify(() => Qt.colorEqual(row.color, expected), 1000, "background " + row.color);
            mouseMove(stage, 590, 290);
        }

        function test_headerRow() {
            const header = createTemporaryObject(headerComponent, stage);
            const back = findChild(header, "back");
            const title = findChild(header, "pageTitle");
            tryCompare(findChild(header, "backWrapper"), "opacity", 0, 1000);
            mouseClick(back);
            compare(header.backs, 0);
            header.canGoBack = true;
            tryCompare(findChild(header, "backWrapper"), "opacity", 1, 1000);
            mouseClick(back);
            compare(header.backs, 1);
            compare(back.width, 30);
            compare(back.height, 30);
            // Title between the back button and the 30 px spacer, two 8 px gaps.
            tryCompare(title, "width", 500 - 30 - 30 - 16, 1000);
            compare(title.height, 30);
            compare(title.horizontalAlignment, Text.AlignHCenter);
            verify(findChild(header, "NavAfterRect") !== null);
            header.showsServiceSwitch = true;
            tryVerify(() => findChild(header, "NavAfterRect") === null);
            tryCompare(title, "width", 500 - 30 - 120 - 16, 1000);
            // A long title is cut, never widening the row's ends.
            header.title = "A very long page title that cannot fit in the space the header leaves for it at all";
            tryVerify(() => title.truncated);
            compare(back.width, 30);
        }

        // The busy bar exists only while busy, centred under the title, and runs while shown.
        function test_headerBusyBar() {
            const header = createTemporaryObject(headerComponent, stage);
            const title = findChild(header, "pageTitle");
            compare(findChild(header, "pageBusy"), null);
            header.busy = true;
            tryVerify(() => findChild(header, "pageBusy") !== null);
            const bar = findChild(header, "pageBusy");
            compare(bar.width, 120);
            compare(bar.height, 4);
            const middle = bar.mapToItem(title, bar.width / 2, 0);
            fuzzyCompare(middle.x, title.width / 2, 1);
            verify(middle.y >= title.height);
            verify(findChild(bar, "timer").running);
            header.busy = false;
            tryVerify(() => findChild(header, "pageBusy") === null);
        }
    }
}
