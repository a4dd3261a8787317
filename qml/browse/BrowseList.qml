pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvale
import "scroll.js" as Scroll

// The rows of a browse screen, one BrowseItemView each, with the letter index at their right
// while the screen has one. Only rows in view (and a small margin) exist. The list reports which
// rows are in view, asks for more rows while less than 900 px of loaded content is left below the
// view, and scrolls on request: each change of a request serial is one request, so that the same
// request made twice is carried out twice. After a jump to a row or to the end it holds that
// place for 500 ms while rows arriving or being laid out change the content's height. In a long
// list read in parts, rows put before the rows in view (the earlier part of a list entered part
// way) leave those rows where they are, also at the list's top, where a plain ListView would show
// the new rows instead.
RowLayout {
    id: root

    property RowModel rows: null
    property RowModel letters: null
    // The row a change of `scrollSerial` brings to the top.
    property int scrollRow: 0
    property int scrollSerial: 0
    // Page Up and Page Down: every change of the serial pages once, down while `pageDown`.
    property int pageSerial: 0
    property bool pageDown: true
    // Every change scrolls to the end, or to the top.
    property int endSerial: 0
    property int topSerial: 0
    // A long list read in parts: rows put before the rows in view leave them where they are, also
    // at the list's top.
    property bool holdsRowsInView: false

    readonly property alias list: list

    signal rowsVisible(int first, int last)
    signal loadMoreRows()
    // A row, chip or tile was pressed: its own number.
    signal chooseService(int number)
    // The further actions of a row or tile, with the window point (right, top) for the menu.
    signal rowMenu(int number, real top, real right)
    // An into line or a shelf's link: the section's number.
    signal sectionOpened(int section)
    signal letterChosen(string letter)

    objectName: "BrowseListTree"
    spacing: 0

    ListView {
        id: list
        objectName: "browse-list"
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.minimumWidth: 50
        Layout.minimumHeight: 50
        clip: true
        model: root.rows
        // Rows are made for the view only. Rows made ahead of it are made asynchronously, and
        // Qt 6.4 warns when such a row is cancelled after the list was emptied or shortened
        // (a new screen) and the list then goes.
        cacheBuffer: 0
        boundsBehavior: Flickable.StopAtBounds
        spacing: 0

        Accessible.role: Accessible.List

        readonly property int rowCount: root.rows ? root.rows.count : 0
        // The height the rules below take for the view: never less than 50 px.
        readonly property real viewHeight: Scroll.viewHeight(list.height)
        // The scroll offset, 0 at the top and negative as the content moves up.
        readonly property real offset: list.originY - list.contentY
        readonly property int firstVisibleRow: Scroll.firstVisibleRow(list.rowCount, list.offset, list.contentHeight)
        readonly property int lastVisibleRow: Scroll.lastVisibleRow(list.rowCount, list.offset, list.contentHeight,
                                                                    list.viewHeight)
        // Mirrors of the request serials; only their changes matter.
        readonly property int rowRequest: root.scrollSerial
        readonly property int pageRequest: root.pageSerial
        readonly property int endRequest: root.endSerial
        readonly property int topRequest: root.topSerial
        // A place just scrolled to that content height changes re-apply, for 500 ms: the row
        // held at the top, which rows put before it move down.
        property bool rowPinned: false
        property int pinnedRow: 0
        property bool endPinned: false

        // The handlers below read the list's own values, not the bindings above: a handler may
        // run before a binding on the same change has been brought up to date.
        function currentOffset(): real {
            return list.originY - list.contentY;
        }
        function currentViewHeight(): real {
            return Scroll.viewHeight(list.height);
        }
        function rowTarget(): real {
            return Scroll.rowTarget(list.pinnedRow, root.rows ? root.rows.count : 0, list.contentHeight);
        }
        function endTarget(): real {
            return Scroll.endTarget(list.contentHeight, list.currentViewHeight());
        }
        // Moves the content to `offset`. A row near the end is brought as far up as the content
        // goes rather than past it, so no empty band shows below the last row.
        function moveTo(offset: real) {
            list.contentY = list.originY - Math.max(list.endTarget(), Math.min(offset, 0));
        }
        // The rows in view as they are now, for the report (the two bindings above may not both be
        // up to date yet when the first of them changes).
        function reportRows() {
            const count = root.rows ? root.rows.count : 0;
            root.rowsVisible(Scroll.firstVisibleRow(count, list.currentOffset(), list.contentHeight),
                             Scroll.lastVisibleRow(count, list.currentOffset(), list.contentHeight,
                                                   list.currentViewHeight()));
        }
        function checkForMore() {
            if (LoadMore.wantsMoreRows(list.contentHeight, list.currentOffset(), list.currentViewHeight()))
                root.loadMoreRows();
        }
        // `count` rows came in at `first`, before the row at the top or at it: that row stays at
        // the top. Away from the list's top the ListView keeps its rows in place by itself; at the
        // top, or while a place is held, the held row moves down with the rows it was shown with.
        function rowsPutBefore(first: int, count: int) {
            // Rows that come into an empty list, or after every row, keep nothing in place.
            if (!root.holdsRowsInView || !root.rows || root.rows.count - count <= first)
                return;
            if (list.rowPinned && first <= list.pinnedRow)
                list.pinnedRow += count;
            else if (!list.rowPinned && first === 0 && list.currentOffset() >= 0)
                list.pinnedRow = count;
            else
                return;
            // Nothing moves now: the ListView lays the new rows out before its next frame, and
            // the held place follows the content's height as it changes then (a move made now
            // would be measured on the content without them). It is held anew from these rows on,
            // so a hold about to end does not end before they are laid out.
            list.endPinned = false;
            list.rowPinned = false;
            list.rowPinned = true;
        }

        onFirstVisibleRowChanged: list.reportRows()
        onLastVisibleRowChanged: list.reportRows()
        onRowRequestChanged: {
            list.endPinned = false;
            list.pinnedRow = root.scrollRow;
            list.moveTo(list.rowTarget());
            list.rowPinned = true;
            list.checkForMore();
        }
        onPageRequestChanged: {
            list.rowPinned = false;
            list.endPinned = false;
            list.moveTo(Scroll.pageTarget(list.currentOffset(), list.contentHeight, list.currentViewHeight(), root.pageDown));
        }
        onEndRequestChanged: {
            list.rowPinned = false;
            list.moveTo(list.endTarget());
            list.endPinned = true;
        }
        onTopRequestChanged: {
            list.rowPinned = false;
            list.endPinned = false;
            list.moveTo(0);
        }
        onContentHeightChanged: {
            if (list.rowPinned)
                list.moveTo(list.rowTarget());
            if (list.endPinned)
                list.moveTo(list.endTarget());
            list.checkForMore();
        }
        onContentYChanged: list.checkForMore()
        // A taller view can bring the end of the loaded rows near without any scrolling.
        onHeightChanged: list.checkForMore()

        Component.onCompleted: list.reportRows()

        Connections {
            target: root.rows
            function onRowsInserted(parent: var, first: int, last: int) {
                list.rowsPutBefore(first, last - first + 1);
            }
        }

        // Each runs from the moment its pin turns on; setting the pin again while it is on does
        // not restart it. Its tick clears the pin, which stops it.
        Timer {
            objectName: "rowPinTimer"
            interval: 500
            repeat: true
            running: list.rowPinned
            onTriggered: list.rowPinned = false
        }
        Timer {
            objectName: "endPinTimer"
            interval: 500
            repeat: true
            running: list.endPinned
            onTriggered: list.endPinned = false
        }

        ScrollBar.vertical: ScrollBar {
            objectName: "verticalBar"
            policy: ScrollBar.AsNeeded
        }
        ScrollBar.horizontal: ScrollBar {
            objectName: "horizontalBar"
            policy: ScrollBar.AsNeeded
        }

        delegate: BrowseItemView {
            width: list.width
            onItemActivated: number => root.chooseService(number)
            onItemActions: (number, top, right) => root.rowMenu(number, top, right)
            onSectionOpened: section => root.sectionOpened(section)
        }
    }

    LetterColumn {
        objectName: "letterColumn"
        Layout.fillHeight: true
        Layout.preferredWidth: implicitWidth
        Layout.minimumWidth: implicitWidth
        Layout.maximumWidth: implicitWidth
        visible: root.letters !== null && root.letters.count > 0
        letters: root.letters
        onLetterChosen: letter => root.letterChosen(letter)
    }
}
