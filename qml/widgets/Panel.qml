pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// A framed card: a faint fill, a hairline border and a lighter line along its top edge. What it
// holds goes in as its children; it takes its height from whoever places it.
Rectangle {
    id: root

    objectName: "Panel"
    color: Theme.glass
    border.width: 1
    border.color: Theme.hoverFill
    radius: Theme.modalRadius
    clip: true

    // The top line follows the rounded corners: it spans the straight part of the top edge.
    Rectangle {
        objectName: "topLine"
        x: root.radius
        y: 0
        width: Math.max(0, root.width - 2 * root.radius)
        height: 1
        color: Theme.chip
        opacity: 0.5
    }
}
