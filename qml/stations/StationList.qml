pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQml.Models
import Corvale

// The saved stations as cards, 62 px apart. Outside edit mode a press plays a card's station; in
// edit mode a card is renamed, removed or dragged to another place. A drag only shows where the
// card would land, scrolling the list while the card is held near its top or bottom edge; its
// release asks for the move, and the new order shows once it is published.
ListView {
    id: list

    property RowModel rows
    property bool editing: false

    readonly property alias dragFrom: order.from
    readonly property alias dragTo: order.to
    readonly property int pitch: 62

    signal playStation(int row)
    signal renameStation(int row, string name)
    signal saveStations()
    signal removeStation(int row)
    signal moveStation(int from, int to)
    // Escape in a card's name field: the keyboard is to go to the window.
    signal leaveRequested()

    objectName: "station-list"
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    // A drag under way belongs to the rows and the mode it started in.
    onEditingChanged: order.cancel()

    DragOrder {
        id: order
        view: list
        rows: list.rows
        delegates: cards
        pitch: list.pitch
        count: list.count
        revision: list.rows ? list.rows.revision : 0
        onMoved: (from, to) => list.moveStation(from, to)
    }

    ScrollBar.vertical: ScrollBar {
        objectName: "verticalBar"
        policy: ScrollBar.AsNeeded
    }

    // Made for the rows in view; the drag keeps its dragged row made (DragOrder).
    model: DelegateModel {
        id: cards
        model: list.rows
        delegate: Item {
            id: slot

            required property int index
            required property string name
            required property string url

            readonly property real shift: lift.shift

            objectName: "spot"
            width: Math.max(list.width, 50)
            height: list.pitch

            DragCard {
                id: lift
                order: order
                place: slot
                index: slot.index
                placeY: slot.y
                width: slot.width
                height: 56

                CardShadow {
                    objectName: "shadow"
                    width: lift.width
                    height: 56
                    visible: lift.lifted
                    blur: 16
                    alpha: 0.4
                    radius: Theme.rowRadius
                }

                StationRow {
                    width: lift.width
                    rowIndex: slot.index
                    name: slot.name
                    url: slot.url
                    editing: list.editing
                    lifted: lift.lifted
                    order: order
                    onPlay: list.playStation(slot.index)
                    onRemove: list.removeStation(slot.index)
                    onRename: text => list.renameStation(slot.index, text)
                    onSave: list.saveStations()
                    onLeave: list.leaveRequested()
                }
            }
        }
    }
}
