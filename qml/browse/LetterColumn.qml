pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// The letter index beside a long list: one 22 × 18 px cell per letter, stacked and centred in the
// column's height, with 15 px free to their right. A click asks for a jump to that letter, with
// the letter exactly as published. Letters that need more height than the column has start at
// its top and are cut at its bottom; the typed-letter jump of the window reaches them all.
Item {
    id: root

    property RowModel letters: null

    signal letterChosen(string letter)

    implicitWidth: 22 + 15
    implicitHeight: cells.height
    clip: cells.height > root.height

    Column {
        id: cells
        objectName: "cells"
        y: Math.max(0, (root.height - height) / 2)
        spacing: 0
        Accessible.role: Accessible.List

        Repeater {
            model: root.letters

            delegate: Rectangle {
                id: cell

                required property int index
                required property string text

                objectName: "letter" + cell.index
                width: 22
                height: 18
                radius: 4
                color: touch.containsMouse ? Theme.wash : "transparent"

                Accessible.role: Accessible.Button
                Accessible.name: "Jump to " + cell.text
                Accessible.onPressAction: root.letterChosen(cell.text)

                Text {
                    objectName: "label"
                    anchors.centerIn: parent
                    text: cell.text
                    textFormat: Text.PlainText
                    font.pointSize: Theme.tinyPoints
                    font.weight: Font.DemiBold
                    color: touch.containsMouse ? Theme.ink : Theme.inkFaint
                }

                MouseArea {
                    id: touch
                    objectName: "letter"
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.letterChosen(cell.text)
                }
            }
        }
    }
}
