pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// One of the navigation column's fixed rows (My Stations, Settings, Help), drawn from a fixed
// item: `compact` rows are 34 px high and take no clicks, the `current` row is marked.
Rectangle {
    id: row

    property string caption
    property url icon
    property bool compact: false
    property bool current: false

    signal clicked()

    implicitWidth: 268
    implicitHeight: compact ? 34 : 40
    color: row.current ? Theme.accentWashSoft
         : touch.containsMouse && !row.compact ? Theme.wash
         : "transparent"
    Behavior on color {
        ColorAnimation { duration: Theme.fast; easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] }
    }

    Accessible.role: Accessible.Button
    Accessible.name: row.caption
    Accessible.selectable: !row.compact
    Accessible.selected: row.current
    Accessible.onPressAction: {
        if (!row.compact)
            row.clicked();
    }

    Item {
        objectName: "marker"
        x: 0
        y: 6
        width: 3
        height: row.height - 12
        opacity: row.current ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: Theme.fast } }
        Rectangle {
            anchors.fill: parent
            color: Theme.accent
        }
    }

    Row {
        anchors.verticalCenter: parent.verticalCenter
        leftPadding: Theme.insetLarge
        spacing: 10
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            width: 18
            height: 18
            source: row.icon
            tint: row.current ? Theme.accent : Theme.inkMuted
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: row.caption
            textFormat: Text.PlainText
            color: Theme.ink
            font.pixelSize: 13
            Accessible.ignored: true
        }
    }

    MouseArea {
        id: touch
        objectName: "touch"
        anchors.fill: parent
        hoverEnabled: true
        enabled: !row.compact
        onClicked: row.clicked()
    }
}
