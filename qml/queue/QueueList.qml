pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// The songs of the play queue, or, while it has none, the notice that says why. Exactly one of
// the two exists; the list is made anew (scrolled to the top) whenever the queue gets songs again.
Item {
    id: root

    // The pane's state, read by the rows.
    property bool editing: false
    property int confirmIndex: -1
    property int saveIndex: -1

    // The chosen player: its address (empty for none), whether one is chosen and whether it answers.
    property string playerAddress
    property bool playerChosen: false
    property bool playerResponding: false

    // A row's menu is asked for, with the window point (right, top) where it should open.
    signal rowMenu(int itemId, real top, real right)

    readonly property bool hasRows: App.queueRows.count > 0
    // A song is being dragged.
    readonly property bool dragging: root.rows !== null && root.rows.dragging
    readonly property QueueRows rows: rowsSlot.item as QueueRows

    // Ends a drag under way where it started: nothing is sent.
    function cancelDrag() {
        if (root.dragging)
            root.rows.cancelDrag();
    }

    // Each made only while it shows, by a Repeater of one (a Slot's too): Qt 6.4's Loader cannot
    // make a component of a file with bound components.
    Repeater {
        model: root.hasRows ? 0 : 1
        delegate: QueueEmptyState {
            width: root.width
            height: root.height
            playerChosen: root.playerChosen
            playerResponding: root.playerResponding
            playerCount: App.playerRows.count
            reading: App.queueLoading
        }
    }

    Slot {
        id: rowsSlot
        anchors.fill: parent
        shown: root.hasRows
        content: QueueRows {
            // Its size from the start: a list made without one would lay out its rows twice.
            anchors.fill: parent
            editing: root.editing
            playerAddress: root.playerAddress
            onRowMenu: (itemId, top, right) => root.rowMenu(itemId, top, right)
        }
    }
}
