pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// The row of the player's now-playing actions: one text button per row of the model, in model
// order, 4 px apart and centred as a group under the lines above. A group wider than the line
// starts at its left edge.
Item {
    id: root

    // Rows with the roles label (the caption), name (the action) and flag (the accent look).
    property RowModel model: null

    // A button was pressed (click, Return or Space, or the accessible default action).
    signal triggered(string name)

    implicitHeight: 38
    height: 38

    Row {
        id: pills
        objectName: "pills"
        x: Math.max(0, root.width - width) / 2
        y: Theme.gap
        spacing: Theme.gapSmall

        Repeater {
            model: root.model

            PillButton {
                required property string label
                required property string name
                required property bool flag

                // 13 px each side of the caption here, narrower than the button's own
                // 26 px margins (its implicit width is the caption plus 52 px).
                width: implicitWidth - 26
                text: label
                primary: flag
                onClicked: root.triggered(name)
            }
        }
    }
}
