pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// The picture of a row or tile: a rounded square that shows an icon picture tinted (accent for
// what plays now) on the field colour, or cover art fitted whole, with the note placeholder
// while there is none. Its children (the play mark, the tile's buttons) lie over the picture.
Rectangle {
    id: root

    property real side: 36
    property real iconSide: 19
    property url image
    property bool hasIcon: false
    property bool current: false

    width: side
    height: side
    color: Theme.field

    Repeater {
        model: root.hasIcon ? 1 : 0
        delegate: Icon {
            objectName: "leadIcon"
            x: (root.side - width) / 2
            y: (root.side - height) / 2
            width: root.iconSide
            height: root.iconSide
            source: root.image
            tint: root.current ? Theme.accent : Theme.inkMuted
        }
    }

    Repeater {
        model: root.hasIcon ? 0 : 1
        delegate: Artwork {
            objectName: "artwork"
            width: root.side
            height: root.side
            radius: root.radius
            source: root.image
            placeholder: Glyphs.music
            cover: false
            backdrop: Theme.field
        }
    }
}
