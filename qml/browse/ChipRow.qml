pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// A line of music-service chips, packed from the left at their own widths; chips that do not
// fit run past the right edge rather than wrap or shrink.
Item {
    id: root

    // The chips: an array of ServiceRow objects.
    property var rows: []

    // A chip was pressed; `number` is its row's. Every chip passes its press on, the chosen one
    // and one that is not `activatable` too.
    signal chipPressed(int number)

    objectName: "chips"
    implicitWidth: line.implicitWidth + 2 * Theme.inset
    implicitHeight: (chips.count > 0 ? 32 : 0) + Theme.inset

    Accessible.role: Accessible.List

    Row {
        id: line
        x: Theme.inset
        spacing: Theme.gap

        Repeater {
            id: chips
            // A count, not the array: a republished entry then keeps its chips and only
            // changed values flow into them.
            model: root.rows ? root.rows.length : 0
            delegate: ServiceChip {
                id: chip
                required property int index
                service: root.rows[chip.index] ?? {}
                onClicked: root.chipPressed(chip.number)
            }
        }
    }
}
