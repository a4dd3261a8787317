pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// What an entry row shows: its picture, then its label on one line, cut with an ellipsis when
// it is too long. The current entry's label is drawn in full ink.
Item {
    id: line

    property string title
    property url icon
    property bool hasIcon
    property bool current

    NavEntryPicture {
        id: picture
        objectName: "picture"
        x: Theme.insetLarge
        y: (line.height - height) / 2
        source: line.icon
        tinted: line.hasIcon
        current: line.current
    }

    Text {
        objectName: "label"
        x: picture.x + picture.width + Theme.inset
        width: Math.max(0, line.width - x - Theme.inset)
        height: line.height
        text: line.title
        textFormat: Text.PlainText
        font.pixelSize: 15
        color: line.current ? Theme.ink : Theme.inkMuted
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
