pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Corvale

// The window's backdrop: a diagonal gradient in the palette's background colours, lightest at the
// upper left, and over it a soft round wash in the colour of the current cover art. Draws only.
Item {
    id: backdrop

    property color artTint: "transparent"
    property bool hasArtTint: false

    // The line of a 155 degree gradient (0 runs bottom to top, 90 left to right), long enough
    // that its ends touch the rectangle's corners.
    readonly property real angle: 155 * Math.PI / 180
    readonly property real dirX: Math.sin(angle)
    readonly property real dirY: -Math.cos(angle)
    readonly property real halfLine: (Math.abs(width * dirX) + Math.abs(height * dirY)) / 2

    function withAlpha(colour: color, alpha: real): color {
        return Qt.rgba(colour.r, colour.g, colour.b, alpha);
    }

    Shape {
        objectName: "backdropGradient"
        anchors.fill: parent
        ShapePath {
            strokeWidth: -1
            fillGradient: LinearGradient {
                x1: backdrop.width / 2 - backdrop.dirX * backdrop.halfLine
                y1: backdrop.height / 2 - backdrop.dirY * backdrop.halfLine
                x2: backdrop.width / 2 + backdrop.dirX * backdrop.halfLine
                y2: backdrop.height / 2 + backdrop.dirY * backdrop.halfLine
                GradientStop { position: 0; color: Theme.surface }
                GradientStop { position: 0.68; color: Theme.base }
            }
            startX: 0
            startY: 0
            PathLine { x: backdrop.width; y: 0 }
            PathLine { x: backdrop.width; y: backdrop.height }
            PathLine { x: 0; y: backdrop.height }
            PathLine { x: 0; y: 0 }
        }
    }

    Item {
        objectName: "artTintLayer"
        anchors.fill: parent
        opacity: backdrop.hasArtTint ? 1 : 0
        visible: opacity > 0
        Behavior on opacity {
            NumberAnimation { duration: Theme.slow; easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] }
        }

        // A circle centred in the window whose radius reaches its corners.
        Shape {
            anchors.fill: parent
            ShapePath {
                strokeWidth: -1
                fillGradient: RadialGradient {
                    readonly property real reach: Math.sqrt(backdrop.width * backdrop.width + backdrop.height * backdrop.height) / 2
                    centerX: backdrop.width / 2
                    centerY: backdrop.height / 2
                    focalX: centerX
                    focalY: centerY
                    centerRadius: reach
                    focalRadius: 0
                    GradientStop { position: 0; color: backdrop.withAlpha(backdrop.artTint, 0.3) }
                    GradientStop { position: 0.38; color: backdrop.withAlpha(backdrop.artTint, 0.1) }
                    GradientStop { position: 0.72; color: "transparent" }
                }
                startX: 0
                startY: 0
                PathLine { x: backdrop.width; y: 0 }
                PathLine { x: backdrop.width; y: backdrop.height }
                PathLine { x: 0; y: backdrop.height }
                PathLine { x: 0; y: 0 }
            }
        }
    }
}
