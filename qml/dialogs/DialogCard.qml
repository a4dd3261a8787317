pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// The card of a centred dialog: as tall as its column, centred in the window whatever the sizes
// (a window smaller than the card leaves it overhanging both edges equally), with a card-wide
// touch area that keeps presses on the card away from the close area behind it.
Rectangle {
    id: root

    property real spacing: Theme.inset
    // Drop shadow strength: black at this alpha; 0 draws none.
    property real shadowAlpha: 0xA6 / 255
    readonly property real innerWidth: width - 2 * Theme.insetLarge

    default property alias content: column.data

    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    height: column.implicitHeight
    color: Theme.card
    border.width: 1
    border.color: Theme.line
    radius: Theme.modalRadius

    CardShadow {
        anchors.fill: parent
        z: -1
        visible: root.shadowAlpha > 0
        blur: 32
        alpha: root.shadowAlpha
    }

    MouseArea {
        objectName: "cardTouch"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton | Qt.MiddleButton
        onWheel: wheel => wheel.accepted = true
    }

    Column {
        id: column
        width: root.width
        topPadding: Theme.insetLarge
        bottomPadding: Theme.insetLarge
        leftPadding: Theme.insetLarge
        rightPadding: Theme.insetLarge
        spacing: root.spacing
    }
}
