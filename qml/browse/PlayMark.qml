pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// The play mark laid over the picture of an entry whose press plays at once: a dark square or
// disc, the same in both colour schemes, that fades in while `shown`. Its mark sits a pixel
// right of the centre, where a triangle looks centred.
Rectangle {
    id: root

    property real side: 36
    property real iconSide: 15
    property bool shown: false

    objectName: "playMark"
    width: side
    height: side
    color: "#B8000000"
    opacity: root.shown ? 1 : 0
    Behavior on opacity {
        NumberAnimation {
            duration: Theme.fast
            easing.type: Easing.Bezier
            easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
        }
    }

    Icon {
        objectName: "playIcon"
        x: (root.side - width) / 2 + 1
        y: (root.side - height) / 2
        width: root.iconSide
        height: root.iconSide
        source: Glyphs.play
        tint: Theme.ink
    }
}
