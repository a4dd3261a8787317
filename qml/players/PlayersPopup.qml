pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Corvale

// The players popup. Declare it inside the player chooser of the transport bar: it opens above
// that element, its left edge 24 px further left and its bottom edge 10 px above it, and closes on
// a press outside it or on Escape. Each opening builds its content anew, so the list starts at
// the top, the address field starts empty and no hover carries over.
Popup {
    id: popup

    // Inputs, as PlayersPanel takes them.
    property RowModel rows: null
    property RowModel extraRows: null
    property int selectedPlayer: -1
    property int playerCount: 0
    property string summary
    property real listHeight: {
        const n = popup.rows ? popup.rows.count : 0;
        return n === 0 ? 0 : Math.min(330, 96 * (n - popup.playerCount) + 130 * popup.playerCount);
    }

    // The content shown while open, null while closed.
    readonly property Item panel: holder.count > 0 ? holder.itemAt(0) : null
    // Internal: 1 while a panel is to exist. A Repeater makes it, since Qt 6.4's Loader cannot
    // make bound components.
    property int panelCount: 0

    signal selectPlayer(int row, string address)
    signal forgetPlayer(string address)
    signal ungroupPlayer(string address)
    signal setVolume(string address, int level)
    signal toggleMute(string address)
    signal lookForPlayers()
    signal groupAll()
    signal pauseAll()
    signal addPlayer(string text)

    objectName: "players"
    x: -24
    y: -(popup.height + 10)
    padding: 0
    margins: -1
    modal: false
    dim: false
    focus: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    background: Item {}

    // A fresh panel for every opening; the old one goes once the event that closed the popup
    // has been handled, since that event may still be running inside it. (Qt 6.4's lint does not
    // know Qt.callLater for a method.)
    onAboutToShow: {
        popup.panelCount = 0;
        popup.panelCount = 1;
    }
    onClosed: Qt.callLater(popup.dropClosedPanel) // qmllint disable type

    // Shows a fresh popup, closing the open one first: what the chooser's press and its default
    // accessible action do.
    function reopen() {
        if (popup.visible)
            popup.close();
        popup.open();
    }

    function dropClosedPanel() {
        if (!popup.visible)
            popup.panelCount = 0;
    }

    // Made at once rather than deferred (the id below): it is only a frame, the panel inside is made
    // on opening.
    contentItem: FocusScope { // qmllint disable deferred-property-id
        implicitWidth: popup.panel ? popup.panel.implicitWidth : 0
        implicitHeight: popup.panel ? popup.panel.implicitHeight : 0
        focus: true

        Repeater {
            id: holder
            model: popup.panelCount
            delegate: PlayersPanel {
                rows: popup.rows
                extraRows: popup.extraRows
                selectedPlayer: popup.selectedPlayer
                playerCount: popup.playerCount
                summary: popup.summary
                listHeight: popup.listHeight

                onSelectPlayer: (row, address) => popup.selectPlayer(row, address)
                onForgetPlayer: address => popup.forgetPlayer(address)
                onUngroupPlayer: address => popup.ungroupPlayer(address)
                onSetVolume: (address, level) => popup.setVolume(address, level)
                onToggleMute: address => popup.toggleMute(address)
                onLookForPlayers: popup.lookForPlayers()
                onGroupAll: popup.groupAll()
                onPauseAll: popup.pauseAll()
                onAddPlayer: text => popup.addPlayer(text)
                onCloseRequested: popup.close()
            }
        }
    }
}
