pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// A small label chip, 18 px high and as wide as its content: an optional tiny icon and a text,
// both in `color`.
Item {
    id: root

    property string text
    property url icon
    property color color: Theme.inkMuted

    // An icon takes room only while it has a picture with a size.
    readonly property bool hasIcon: String(icon) !== "" && pictogram.drawn

    implicitWidth: row.implicitWidth + 14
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
        x: 7
        height: 18
        spacing: 4

        Icon {
            id: pictogram
            objectName: "icon"
            visible: root.hasIcon
            width: 11
            height: 11
            // Centred on the text line; a chip 18 px high leaves 3.5 px above and below.
            y: 3.5
            source: root.icon
            tint: root.color
        }

        Text {
            objectName: "label"
            height: 18
            text: root.text
            textFormat: Text.PlainText
            font.pointSize: Theme.tinyPoints
            color: root.color
            verticalAlignment: Text.AlignVCenter
            Accessible.role: Accessible.StaticText
            Accessible.name: root.text
        }
    }
}
