pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Corvale

// The players popup. Declare it inside the player chooser of the transport bar: it opens above
// that element, its left edge 24 px further left and its bottom edge 10 px above it, and closes on
// a press outside it or on Escape. Each opening builds its content anew, so the list starts at
// the top, the address field starts empty and no hover carries over. Where the window is too
// short for all of it, the popup keeps its bottom edge and the list gives up the height that does
// not fit and scrolls.
Popup {
    id: popup

    // Inputs, as PlayersPanel takes them.
    property RowModel rows: null
    property RowModel extraRows: null
    property int selectedPlayer: -1
    property string summary
    property real listHeight: Math.min(330, Theme.playerCardHeight * (popup.rows ? popup.rows.count : 0))

    // The chooser's distance from the window's top edge. The sum of every ancestor's y is followed
    // by the binding, so it is current after any resize of the window or move of the bar.
    readonly property real chooserTop: {
        let top = 0;
        for (let item = popup.parent; item; item = item.parent)
            top += item.y;
        return top;
    }
    // The height the popup takes: what its rows ask for, within the room between the window's
    // top margin and 10 px above the chooser, but never less than its rows without the list.
    // Both the height and the position come from this value and never from the height the popup
    // ends up with, so no fitting by the window can feed back into them.
    readonly property real fittedHeight: Math.max(popup.implicitHeight - popup.listHeight,
                                                  Math.min(popup.implicitHeight, popup.chooserTop - 10 - Theme.gap))

    // The content shown while open, null while closed.
    readonly property PlayersPanel panel: holder.count > 0 ? holder.itemAt(0) as PlayersPanel : null
    // Internal: 1 while a panel is to exist. A Repeater makes it, since Qt 6.4's Loader cannot
    // make bound components.
    property int panelCount: 0

    signal selectPlayer(int row, string address)
    signal forgetPlayer(string address)
    signal ungroupPlayer(string address)
    signal setVolume(string address, int level)
    signal stepVolume(string address, int delta)
    signal toggleMute(string address)
    signal lookForPlayers()
    signal groupAll()
    signal pauseAll()
    signal addPlayer(string text)

    objectName: "players"
    x: -24
    y: -(popup.fittedHeight + 10)
    height: popup.fittedHeight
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
                height: popup.availableHeight
                rows: popup.rows
                extraRows: popup.extraRows
                selectedPlayer: popup.selectedPlayer
                summary: popup.summary
                listHeight: popup.listHeight

                onSelectPlayer: (row, address) => popup.selectPlayer(row, address)
                onForgetPlayer: address => popup.forgetPlayer(address)
                onUngroupPlayer: address => popup.ungroupPlayer(address)
                onSetVolume: (address, level) => popup.setVolume(address, level)
                onStepVolume: (address, delta) => popup.stepVolume(address, delta)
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
