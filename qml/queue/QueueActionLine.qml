pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// One line of the player's queue actions: a button for each row of `actions`, at their natural
// widths, 4 px apart and centred as a group. A press reports the row's action with its place
// counted over both lines (`firstIndex` + its row), so every button of the pane has its own.
// The line keeps the width it is given whatever its buttons need.
Item {
    id: line

    required property RowModel actions
    // Where this line's rows start in the count over both lines.
    property int firstIndex: 0
    // Room above the buttons; the line is that much taller than they are.
    property real topPadding: 0

    // A button was pressed: its row's roles, and its place over both lines.
    signal actionPressed(var action, int index)

    implicitWidth: buttons.implicitWidth
    implicitHeight: topPadding + 30

    Row {
        id: buttons
        objectName: "buttons"
        // Centred; a group wider than the line starts at its left edge, so the first buttons
        // stay in view.
        x: Math.max(0, (line.width - width) / 2)
        y: line.topPadding
        spacing: Theme.gapSmall

        Repeater {
            model: line.actions
            delegate: PillButton {
                id: button
                required property int index
                // The row's roles; `icon` and `enabled` would shadow the button's own names.
                required property var model

                objectName: "action" + (line.firstIndex + index)
                text: button.model.label
                icon: button.model.icon
                // The row's `enabled` is the lit look. The button itself stays pressable: an unlit
                // toggle must still be able to switch its mode on.
                primary: button.model.enabled
                onClicked: line.actionPressed({ icon: button.model.icon, label: button.model.label,
                                                question: button.model.question, itemId: button.model.itemId,
                                                kind: button.model.kind, enabled: button.model.enabled },
                                              Math.min(line.firstIndex + button.index, 2147483647))
            }
        }
    }
}
