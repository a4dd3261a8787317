pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// Cover art in a frame with soft corners. While the picture is missing or loading, a placeholder
// icon sits on the backdrop; an arriving picture fades in over it.
Rectangle {
    id: root

    property url source
    property url placeholder: Glyphs.music
    property bool cover: true
    property color backdrop: Theme.sunken

    // True while the picture has a size (it has arrived and is not empty).
    readonly property bool hasPicture: picture.naturalSize.width > 0
    // The placeholder's side: 42 % of the shorter side, at most 64 px.
    readonly property real placeholderSide: Math.min(0.42 * Math.min(width, height), 64)

    implicitWidth: Math.max(picture.naturalSize.width, 24)
    implicitHeight: Math.max(picture.naturalSize.height, 24)
    radius: 12
    color: root.backdrop

    Icon {
        objectName: "placeholder"
        x: (root.width - width) / 2
        y: (root.height - height) / 2
        width: root.placeholderSide
        height: root.placeholderSide
        visible: !root.hasPicture
        source: root.placeholder
        tint: Theme.inkFaint
    }

    ArtworkPicture {
        id: picture
        objectName: "picture"
        anchors.fill: parent
        source: root.source
        radius: root.radius
        cover: root.cover
        opacity: root.hasPicture ? 1 : 0

        Behavior on opacity {
            NumberAnimation {
                duration: Theme.medium
                easing.type: Easing.Bezier
                easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
            }
        }

        Accessible.role: Accessible.Graphic
        Accessible.name: ""
    }
}
