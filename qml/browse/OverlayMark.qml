pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// A mark laid over an entry's picture (the play mark, the tile's actions button): an icon on a
// dark square or disc that fades in while `shown`. The shade is the same in both colour schemes,
// and so is the mark's light ink: the scheme's own ink would vanish on it in the light scheme.
Rectangle {
    id: root

    property real side: 36
    property real iconSide: 15
    property url icon: Glyphs.play
    property bool shown: false
    // How far right of the centre the icon sits (a triangle looks centred a pixel right).
    property real nudge: 0
    // The fade's easing: ease-out, or linear.
    property bool linear: false

    width: side
    height: side
    color: "#B8000000"
    opacity: root.shown ? 1 : 0
    Behavior on opacity {
        NumberAnimation {
            duration: Theme.fast
            easing.type: root.linear ? Easing.Linear : Easing.Bezier
            easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
        }
    }

    Icon {
        objectName: "markIcon"
        x: (root.side - width) / 2 + root.nudge
        y: (root.side - height) / 2
        width: root.iconSide
        height: root.iconSide
        source: root.icon
        tint: "#EEF1F5"
    }
}
