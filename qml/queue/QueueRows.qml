pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQml.Models
import Corvale

// The scrolling list of the queue's songs. It asks for the next page of the queue whenever less
// than 900 px of rows are left below its bottom edge, and holds the drag that moves a song: the
// row taken (`dragFrom`) and where it would land (`dragTo`), -1 while no drag is under way. A
// drag counts the rows and their bands where they are drawn, and scrolls the list while the song
// is held near its top or bottom edge.
ListView {
    id: list

    // The pane's edit mode.
    property bool editing: false
    // The chosen player's address, for playing a song; empty while none is chosen.
    property string playerAddress
    readonly property alias dragFrom: order.from
    readonly property alias dragTo: order.to
    readonly property bool dragging: order.from >= 0

    // Ends the drag under way: the song goes back to its place and nothing is sent.
    function cancelDrag() {
        order.cancel();
    }

    // A row's menu is asked for, with the window point (right, top) where it should open.
    signal rowMenu(int itemId, real top, real right)

    // Reads the list's own values: a handler may run before a binding on the same change is up to
    // date. The browse list's rule, the same 900 px edge.
    function checkForMore() {
        if (LoadMore.wantsMoreRows(list.contentHeight, list.originY - list.contentY, list.height))
            App.loadMoreQueue();
    }

    objectName: "queue-list"
    clip: true
    // Rows are made for the view only: a queue may hold thousands of songs. (Rows made ahead of the
    // view are made asynchronously, and Qt 6.4 warns when one is cancelled as the list shortens.)
    cacheBuffer: 0
    boundsBehavior: Flickable.StopAtBounds
    spacing: 0

    Accessible.role: Accessible.List

    onContentYChanged: list.checkForMore()
    onContentHeightChanged: list.checkForMore()

    // A song's row is 52 px, 78 with the band above the current song and the next one. (The
    // model's count, not the view's: the view catches up only when it next lays out, and a queue
    // that shrinks under the drag ends it.)
    DragOrder {
        id: order
        view: list
        rows: App.queueRows
        delegates: cards
        pitch: 52
        band: 26
        bandAt: App.queueCurrent
        bandRows: 2
        count: App.queueRows.count
        onMoved: (from, to) => App.moveQueueRow(from, to)
    }

    ScrollBar.vertical: ScrollBar {
        objectName: "verticalBar"
        policy: ScrollBar.AsNeeded
    }

    // Made for the rows in view; the drag keeps its dragged row made (DragOrder).
    model: DelegateModel {
        id: cards
        model: App.queueRows
        delegate: TrackRow {
            id: row
            listWidth: list.width
            queueCurrent: App.queueCurrent
            editing: list.editing
            order: order
            onPlay: App.playQueueRow(list.playerAddress, row.itemId)
            onOpenMenu: (top, right) => list.rowMenu(row.itemId, top, right)
            onRemove: App.removeQueueRow(row.itemId)
        }
    }
}
