pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// An overlay over the main area that fades its content in while `open`. Under the content lies an
// input shield: while open, presses the content does not take and every wheel turn end here
// instead of reaching the page below. The content goes in as children; make it only while `shown`
// (a Repeater of one), so that it exists only while the overlay can be seen.
Item {
    id: fade

    property bool open: false
    default property alias content: holder.data
    readonly property bool shown: fade.visible

    opacity: open ? 1 : 0
    // Open and faded in all the way: nothing of the page below shows.
    readonly property bool covering: fade.open && fade.opacity === 1
    // Shown at once on opening; hidden only once the fade-out has ended.
    visible: open || opacity > 0
    Behavior on opacity {
        NumberAnimation { duration: Theme.medium; easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] }
    }

    MouseArea {
        objectName: "shield"
        anchors.fill: parent
        enabled: fade.open
        onWheel: wheel => wheel.accepted = true
    }

    Item {
        id: holder
        objectName: "fadeContent"
        anchors.fill: parent
    }
}
