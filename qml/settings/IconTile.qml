pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// The leading tile of a row that has an icon: the picture, 18 px, in a 34 px rounded square of
// field colour. An empty picture leaves the tile empty.
Rectangle {
    id: root

    property url image

    implicitWidth: 34
    implicitHeight: 34
    radius: 5
    color: Theme.field

    Icon {
        objectName: "picture"
        x: 8
        y: 8
        width: 18
        height: 18
        source: root.image
        tint: Theme.inkMuted
    }
}
