pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// The large cover of the now-playing page with, behind it, a round glow in the artwork's colour
// (reaching 0.45 of the side beyond each edge) and a soft drop shadow 16 px below it. Both are
// painted pictures, so the stack draws the same on the software renderer.
Item {
    id: root

    property url source
    property color tint: "transparent"
    // The glow fades in and out with this, slowly.
    property bool glowing: false

    NowPlayingGlow {
        objectName: "glow"
        x: -0.45 * root.width
        y: -0.45 * root.height
        width: 1.9 * root.width
        height: 1.9 * root.height
        color: root.tint
        opacity: root.glowing ? 1 : 0
        visible: opacity > 0

        Behavior on opacity {
            NumberAnimation {
                duration: Theme.slow
                easing.type: Easing.Bezier
                easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
            }
        }
    }

    NowPlayingShadow {
        id: shadow
        objectName: "shadow"
        x: -shadow.margin
        y: 16 - shadow.margin
        width: root.width + 2 * shadow.margin
        height: root.height + 2 * shadow.margin
        radius: art.radius
        blur: 34
        color: "#A6000000"
    }

    Artwork {
        id: art
        objectName: "art"
        width: root.width
        height: root.height
        radius: 16
        source: root.source
    }
}
