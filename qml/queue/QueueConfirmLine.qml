pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// The question asked before a risky queue action, over the action's own button and "Cancel",
// both centred as a pair. It keeps nothing: the pane holds the action and closes the line on
// either answer. It takes no keyboard focus when it opens.
Column {
    id: line

    property string question
    property string label

    signal confirmed()
    signal cancelled()

    objectName: "confirmLine"
    spacing: Theme.gap

    Text {
        objectName: "question"
        width: line.width
        text: line.question
        textFormat: Text.PlainText
        font.pointSize: Theme.smallPoints
        color: Theme.inkMuted
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        Accessible.role: Accessible.StaticText
        Accessible.name: line.question
    }

    Item {
        width: line.width
        height: 30

        Row {
            // Centred; a pair wider than the line starts at its left edge.
            x: Math.max(0, (parent.width - width) / 2)
            spacing: Theme.gap

            PillButton {
                objectName: "confirmButton"
                text: line.label
                primary: true
                onClicked: line.confirmed()
            }
            PillButton {
                objectName: "confirmCancel"
                text: "Cancel"
                onClicked: line.cancelled()
            }
        }
    }
}
