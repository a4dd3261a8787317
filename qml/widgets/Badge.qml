pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// A small label chip, 18 px high: an optional tiny icon and a text, both in `tint`. It is 14 px
// wider than its row asks for (7 px of padding each side and the icon's 4 px gap), and the row
// sits centred in it, so the content starts 14 px in.
Item {
    id: root

    property string text
    property url icon
    property color tint: Theme.inkMuted

    // An icon takes room only while it has a picture with a size.
    readonly property bool hasIcon: String(icon) !== "" && pictogram.drawn
    readonly property real rowWidth: 7 + (root.hasIcon ? 11 + 4 : 0) + label.implicitWidth + 7

    implicitWidth: root.rowWidth + 14
    implicitHeight: 18
    width: implicitWidth
    height: 18

    Rectangle {
        objectName: "chip"
        anchors.fill: parent
        color: Theme.field
        radius: 9
    }

    Row {
        id: row
        x: (root.width - root.rowWidth) / 2 + 7
        height: 18
        spacing: 4

        Icon {
            id: pictogram
            objectName: "icon"
            visible: root.hasIcon
            width: 11
            height: 11
            y: 0
            source: root.icon
            tint: root.tint
        }

        Text {
            id: label
            objectName: "label"
            height: 18
            text: root.text
            textFormat: Text.PlainText
            font.pointSize: Theme.tinyPoints
            color: root.tint
            verticalAlignment: Text.AlignVCenter
            Accessible.role: Accessible.StaticText
            Accessible.name: root.text
        }
    }
}
