pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// The quality line of the now-playing page: the stream's quality label in a small framed badge,
// centred (or, when wider than the line, starting at its left edge and never cut short). The badge
// is a button for the pointer and for assistive technology, not for the keyboard's focus.
Item {
    id: root

    property string text

    signal clicked()

    implicitHeight: 22
    height: 22

    Rectangle {
        id: badge
        objectName: "badge"
        x: Math.max(0, root.width - width) / 2
        y: Theme.gapSmall
        width: grade.implicitWidth + 14
        height: 18
        radius: 4
        color: Theme.field
        border.width: 1
        border.color: Theme.hoverFill

        Text {
            id: grade
            objectName: "grade"
            x: (badge.width - width) / 2
            y: (badge.height - height) / 2
            text: root.text
            textFormat: Text.PlainText
            font.pointSize: Theme.tinyPoints
            font.weight: Font.Bold
            font.letterSpacing: 0.5
            color: Theme.inkFaint
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        MouseArea {
            objectName: "touch"
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: root.clicked()
            Accessible.role: Accessible.Button
            Accessible.name: "Technical details for this stream"
            Accessible.onPressAction: root.clicked()
        }
    }
}
