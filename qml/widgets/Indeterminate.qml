pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// A busy bar: a short accent segment slides end to end and back while `running` and visible.
Rectangle {
    id: root

    property bool running: true
    // Which end the segment heads for: false the left, true the right.
    property bool phase: false

    implicitHeight: 4
    color: Theme.sunken
    radius: 2
    // The segment shares the trough's radius, so a rectangular clip keeps the ends round.
    clip: true

    Rectangle {
        id: segment
        objectName: "segment"
        x: root.phase ? 0.68 * root.width : 0
        y: 0
        width: 0.32 * root.width
        height: 4
        radius: 2
        color: Theme.accent

        Behavior on x {
            NumberAnimation {
                duration: 1100
                easing.type: Easing.Bezier
                easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
            }
        }
    }

    // Paused while the bar cannot be seen: every move of the segment costs the window frames.
    Timer {
        objectName: "timer"
        interval: 1100
        repeat: true
        running: root.running && root.visible && root.opacity > 0
        onTriggered: root.phase = !root.phase
    }
}
