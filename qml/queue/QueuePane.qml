import QtQuick
import Corvale

// The queue column's content. It owns the pane state the list reads: whether the list is being
// edited, and which action waits for a confirmation or for a playlist name.
Item {
    id: pane
    objectName: "QueuePaneTree"

    // True while the queue is in edit mode (remove buttons, dragging).
    property bool editing: false
    // Row of `App.queueActions`/`queueMoreActions` waiting for its confirmation line, -1 for none.
    property int confirmIndex: -1
    // The action that line confirms: its `itemId` and `label`, so a re-read cannot swap it.
    property var confirmAction: null
    // Row of the action whose save-as-playlist form is open, -1 for none.
    property int saveIndex: -1

    // The chosen player, from the window: its address, whether one is chosen, whether it answers.
    property string playerAddress
    property bool playerChosen: false
    property bool playerResponding: false

    // A song's menu is asked for, with the window point (right, top) where it should open.
    signal rowMenu(int itemId, real top, real right)

    QueueList {
        objectName: "queueList"
        anchors.fill: parent
        editing: pane.editing
        confirmIndex: pane.confirmIndex
        saveIndex: pane.saveIndex
        playerAddress: pane.playerAddress
        playerChosen: pane.playerChosen
        playerResponding: pane.playerResponding
        onRowMenu: (itemId, top, right) => pane.rowMenu(itemId, top, right)
    }
}
