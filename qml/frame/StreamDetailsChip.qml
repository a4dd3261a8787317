pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// The transport bar's small bordered chip with the stream's quality line; a press asks for the
// now-playing menu with the stream's technical details. It grows with its text, never elides, and
// sits centred in a row taller than itself.
Item {
    id: root

    property string label

    signal pressed()

    readonly property real chipWidth: format.implicitWidth + 11

    implicitWidth: root.chipWidth
    implicitHeight: 16

    Rectangle {
        objectName: "chip"
        y: Math.max(root.height - 16, 0) / 2
        width: root.chipWidth
        height: 16
        color: Theme.field
        border.width: 1
        border.color: Theme.hoverFill
        radius: 4

        Text {
            id: format
            objectName: "format"
            x: (parent.width - width) / 2
            y: (16 - height) / 2
            text: root.label
            textFormat: Text.PlainText
            font.pointSize: Theme.tinyPoints
            font.weight: Font.Bold
            font.letterSpacing: 0.4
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
            onClicked: root.pressed()
            Accessible.role: Accessible.Button
            Accessible.name: "Technical details for this stream"
            Accessible.onPressAction: root.pressed()
        }
    }
}
