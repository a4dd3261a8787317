pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// The action buttons of a browse screen's head, left to right in the model's order, 8 px apart
// and 8 px below the lines above them. The first action of the screen is the emphasised one.
Row {
    id: root

    property RowModel buttons: null
    // The width its buttons need: the row never shrinks, wraps or elides them.
    readonly property real minimumWidth: visible ? implicitWidth : 0

    signal buttonPressed(int action)

    topPadding: Theme.gap
    spacing: Theme.gap

    Repeater {
        model: root.buttons

        delegate: PillButton {
            id: button

            required property int index
            required property string label
            required property int itemIndex
            required property bool first
            required icon

            objectName: "infoButton" + button.index
            text: button.label
            primary: button.first
            onClicked: root.buttonPressed(button.itemIndex)
        }
    }
}
