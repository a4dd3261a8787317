pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// A knob of a settings slider: a 14 px disc on the track, ringed in the accent colour while it
// holds the keyboard and filled with it while the user holds it.
Rectangle {
    id: root

    property bool held: false
    property bool focused: false
    property bool active: true

    implicitWidth: 14
    implicitHeight: 14
    radius: 7
    color: !root.active ? Theme.inkFaint : root.held ? Theme.accent : Theme.ink
    border.width: root.focused ? 2 : 0
    border.color: Theme.accent

    Behavior on color { QuickFade {} }
}
