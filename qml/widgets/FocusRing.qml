pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// A 2 px accent ring drawn just outside a control's edge while `shown`. A filled control (a
// primary button, a day that is on) marks its focus with an inner border in the colour of its
// caption, which is also the colour of the card around it: alone, that border only makes the
// control look smaller. The ring around it keeps the focus visible against the card in both
// schemes. Declare it inside the control; `radius` is the control's own.
Rectangle {
    id: ring

    property bool shown: false

    objectName: "focusRing"
    anchors.fill: parent
    anchors.margins: -2
    radius: 0
    visible: ring.shown
    color: "transparent"
    border.width: 2
    border.color: Theme.accent
}
