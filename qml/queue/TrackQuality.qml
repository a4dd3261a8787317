pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// The quality chip of a queue row (HR, MQA, 320k): a small bordered box that grows with its label
// and never elides it, centred in the row's height.
Item {
    id: root

    property string text

    implicitWidth: label.implicitWidth + 12
    implicitHeight: 52

    Rectangle {
        objectName: "qualityBox"
        y: 17
        width: label.implicitWidth + 12
        height: 18
        radius: 4
        color: Theme.field
        border.width: 1
        border.color: Theme.hoverFill

        Text {
            id: label
            objectName: "format"
            x: (parent.width - width) / 2
            y: (parent.height - height) / 2
            text: root.text
            textFormat: Text.PlainText
            font.pointSize: Theme.tinyPoints
            font.weight: Font.Bold
            font.letterSpacing: 0.4
            color: Theme.inkFaint
            wrapMode: Text.NoWrap
            Accessible.role: Accessible.StaticText
            Accessible.name: root.text
        }
    }
}
