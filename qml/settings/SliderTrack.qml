pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// The 4 px track of a settings slider, lit in the accent colour between the fractions `from` and
// `to` of its length (the whole span of a two-handled slider, the start up to the knob of one).
Rectangle {
    id: root

    property real from: 0
    property real to: 0
    property bool active: true

    implicitWidth: 156
    implicitHeight: 4
    height: 4
    radius: 2
    color: Theme.lineStrong

    Rectangle {
        objectName: "fill"
        x: root.width * root.from
        width: Math.max(0, root.width * (root.to - root.from))
        height: 4
        radius: 2
        color: root.active ? Theme.accent : Theme.inkFaint
    }
}
