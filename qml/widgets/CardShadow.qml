pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// A soft shadow without graphical effects, lying under a card of the same rectangle: rounded
// rings widening out to `blur` px, fading from the card's edge, together about as dark as a blur of
// black at `alpha`.
Item {
    id: root

    property real blur: 28
    property real alpha: 0.55
    property real radius: Theme.modalRadius

    readonly property int rings: 6

    Repeater {
        model: root.rings
        Rectangle {
            required property int index
            readonly property real spread: (index + 1) * root.blur / (2 * root.rings)
            x: -spread
            y: -spread
            width: root.width + 2 * spread
            height: root.height + 2 * spread
            radius: root.radius + spread
            color: "transparent"
            border.width: root.blur / (2 * root.rings) + 1
            // The rings together reach half the alpha: a blur's edge shows about half its colour.
            border.color: Qt.rgba(0, 0, 0, root.alpha * (root.rings - index) / (root.rings * (root.rings + 1)))
        }
    }
}
