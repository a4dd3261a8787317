pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// The question asked before a risky queue action, over the action's own button and "Cancel",
// both centred as a pair. It keeps nothing: the pane holds the action and closes the line on
// either answer. It takes no keyboard focus when it opens. It answers no press made before it came
// on screen or within a double-click interval of that: the double click on the action's button
// that opened it must not also confirm it.
Column {
    id: line

    property string question
    property string label

    // When the line came on screen, on PressGate's clock.
    property real shownAt: -1

    signal confirmed()
    signal cancelled()

    objectName: "confirmLine"
    spacing: Theme.gap
    Component.onCompleted: line.shownAt = PressGate.now()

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
                askedAt: line.shownAt
                text: line.label
                primary: true
                onClicked: line.confirmed()
            }
            PillButton {
                objectName: "confirmCancel"
                askedAt: line.shownAt
                text: "Cancel"
                onClicked: line.cancelled()
            }
        }
    }
}
