pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// The pane's heading: "Play Queue" at its natural size, 8 px in, and the queue's title line at
// the right edge, given what room is left and cut with an ellipsis when that is too little. As
// tall as the taller of the two.
Item {
    id: header

    property string title

    objectName: "queueHeader"
    implicitHeight: Math.max(heading.implicitHeight, titleText.implicitHeight)

    Text {
        id: heading
        objectName: "heading"
        x: Theme.gap
        height: header.height
        text: "Play Queue"
        textFormat: Text.PlainText
        font.pixelSize: 15
        font.weight: Font.DemiBold
        color: Theme.ink
        verticalAlignment: Text.AlignVCenter
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Text {
        id: titleText
        objectName: "queueTitle"
        width: Math.max(0, Math.min(implicitWidth, header.width - heading.x - heading.implicitWidth))
        x: header.width - width
        height: header.height
        text: header.title
        textFormat: Text.PlainText
        font.pointSize: Theme.smallPoints
        color: Theme.inkFaint
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        maximumLineCount: 1
        Accessible.role: Accessible.StaticText
        Accessible.name: header.title
    }
}
