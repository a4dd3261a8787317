pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Corvale
import "drag.js" as Drag
import "../browse/scroll.js" as Scroll

// The scrolling list of the queue's songs. It asks for the next page of the queue whenever less
// than 900 px of rows are left below its bottom edge, and holds the drag that moves a song: the
// row taken (`dragFrom`) and where it would land (`dragTo`), -1 while no drag is under way.
ListView {
    id: list

    // The pane's edit mode.
    property bool editing: false
    // The chosen player's address, for playing a song; empty while none is chosen.
    property string playerAddress
    property int dragFrom: -1
    property int dragTo: -1
    readonly property int rowCount: App.queueRows.count

    // A row's menu is asked for, with the window point (right, top) where it should open.
    signal rowMenu(int itemId, real top, real right)

    function clearDrag() {
        list.dragFrom = -1;
        list.dragTo = -1;
    }
    function dragRow(index: int, travel: real) {
        if (list.dragFrom < 0)
            list.dragFrom = index;
        list.dragTo = Drag.target(list.dragFrom, travel, list.rowCount);
    }
    function dropRow() {
        if (list.dragTo !== list.dragFrom)
            App.moveQueueRow(list.dragFrom, list.dragTo);
        list.clearDrag();
    }
    // Reads the list's own values: a handler may run before a binding on the same change is up to
    // date. The browse list's rule, the same 900 px edge (Qt 6.4's lint does not read a script
    // from another folder of the module).
    function checkForMore() {
        if (Scroll.wantsMoreRows(list.contentHeight, list.originY - list.contentY, list.height)) // qmllint disable type
            App.loadMoreQueue();
    }

    objectName: "queue-list"
    clip: true
    model: App.queueRows
    // Rows are made for the view only: a queue may hold thousands of songs. (Rows made ahead of the
    // view are made asynchronously, and Qt 6.4 warns when one is cancelled as the list shortens.)
    cacheBuffer: 0
    boundsBehavior: Flickable.StopAtBounds
    spacing: 0

    Accessible.role: Accessible.List

    onContentYChanged: list.checkForMore()
    onContentHeightChanged: list.checkForMore()

    // A queue that shrinks under the drag leaves its indices pointing past the end: it ends.
    // (The model's count, not the view's: the view catches up only when it next lays out.)
    onRowCountChanged: {
        if (list.dragFrom >= 0 && Math.max(list.dragFrom, list.dragTo) >= list.rowCount)
            list.clearDrag();
    }

    ScrollBar.vertical: ScrollBar {
        objectName: "verticalBar"
        policy: ScrollBar.AsNeeded
    }

    delegate: TrackRow {
        id: row
        listWidth: list.width
        queueCurrent: App.queueCurrent
        editing: list.editing
        dragFrom: list.dragFrom
        dragTo: list.dragTo
        onPlay: App.playQueueRow(list.playerAddress, row.itemId)
        onOpenMenu: (top, right) => list.rowMenu(row.itemId, top, right)
        onRemove: App.removeQueueRow(row.itemId)
        onDrag: travel => list.dragRow(row.index, travel)
        onDrop: list.dropRow()
        onCancelDrag: list.clearDrag()
    }
}
