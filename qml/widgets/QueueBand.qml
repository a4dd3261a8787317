pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// The caption band of the play queue ("CURRENTLY PLAYING", "UP NEXT"): 26 px high, the caption
// set on the band's bottom edge.
Item {
    id: root

    property string text

    implicitWidth: caption.implicitWidth + 8
    implicitHeight: 26
    height: 26

    Text {
        id: caption
        objectName: "caption"
        x: 8
        width: Math.max(0, root.width - 8)
        height: 26
        text: root.text
        textFormat: Text.PlainText
        font.pointSize: Theme.tinyPoints
        font.weight: Font.Bold
        font.letterSpacing: 0.8
        color: Theme.inkFaint
        verticalAlignment: Text.AlignBottom
        wrapMode: Text.NoWrap
        Accessible.role: Accessible.StaticText
        Accessible.name: root.text
    }
}
