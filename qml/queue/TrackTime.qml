pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// The length of a queue row's song, right-aligned in a column as wide as the all-zero time of its
// shape (and at least 36 px), so rows of one shape line up whatever their digits.
Item {
    id: root

    property string time

    implicitWidth: Math.max(room.implicitWidth, 36)
    implicitHeight: 52

    Text {
        id: label
        objectName: "timeText"
        anchors.fill: parent
        text: root.time
        textFormat: Text.PlainText
        font.pointSize: Theme.smallPoints
        color: Theme.inkFaint
        horizontalAlignment: Text.AlignRight
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.NoWrap
        Accessible.role: Accessible.StaticText
        Accessible.name: root.time

        ClockRoom {
            id: room
            objectName: "room"
            time: root.time
            y: (label.height - height) / 2
        }
    }
}
