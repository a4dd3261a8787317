pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Corvale

// The letter index beside a long list: one 22 × 18 px cell per letter, stacked and centred in the
// column's height, with 15 px free to their right. A click asks for a jump to that letter, with
// the letter exactly as published. The column takes the height its row gives it and never asks
// for more, so a low window does not push it under the transport bar: letters that need more
// height than that start at its top, are cut at its bottom, and scroll with the wheel or a drag,
// a bar in the free space beside them telling that there are more.
Item {
    id: root

    property RowModel letters: null

    // The letters need more height than the column has.
    readonly property bool overflows: cells.height > root.height

    signal letterChosen(string letter)

    implicitWidth: 22 + 15
    implicitHeight: 0

    Flickable {
        id: scroller
        objectName: "letterScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(cells.height, height)
        // Still while every letter shows: a wheel turn then goes on to the list beside it.
        interactive: root.overflows
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.VerticalFlick
        clip: root.overflows

        // A shorter index (another screen's) keeps the column within its letters.
        onContentHeightChanged: {
            if (scroller.contentY > scroller.contentHeight - scroller.height)
                scroller.contentY = Math.max(0, scroller.contentHeight - scroller.height);
        }

        Column {
            id: cells
            objectName: "cells"
            y: Math.max(0, (scroller.height - height) / 2)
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

        ScrollBar.vertical: ScrollBar {
            objectName: "letterBar"
            visible: root.overflows
            policy: root.overflows ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }
    }
}
