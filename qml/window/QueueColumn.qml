pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// The queue column: a glass strip as wide as the window's sliding `paneWidth`, holding the queue
// pane while the queue is shown. The pane lays itself out anew as that width moves.
Rectangle {
    id: column

    required property WindowState shell
    property real paneWidth: 330

    color: Theme.glass
    clip: true

    Repeater {
        model: column.shell.queueOpen ? 1 : 0
        delegate: QueuePane {
            id: pane
            width: column.paneWidth
            height: column.height
            modalOpen: column.shell.keyboardAway
            focusHeld: column.shell.queueFocusHeld
            onFocusMarked: held => column.shell.queueFocusHeld = held
            onLeaveRequested: column.shell.takeKeyboard()
            onRefocusRequested: column.shell.refocusMainScope()
            playerAddress: App.chosenPlayer.address
            playerChosen: column.shell.hasSelectedPlayer
            playerResponding: App.chosenPlayer.freshStatus
            onRowMenu: (itemId, top, right) => {
                column.shell.placeMenu(top, right);
                App.queueRowMenu(itemId);
            }
            onTakesEscapeChanged: column.shell.queueTakesEscape = pane.takesEscape
            Component.onDestruction: column.shell.queueTakesEscape = false

            Connections {
                target: column.shell
                function onQueueEscaped() {
                    pane.takeEscape();
                }
            }
        }
    }
}
