pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Corvale

// One section of the customise panel as a card that is its own drag handle. It takes no keys and
// no click: only a drag does anything.
Rectangle {
    id: root

    property string text
    property int rowIndex: 0
    // This card is the one being dragged, in the panel's drag `order`.
    property bool lifted: false
    required property DragOrder order

    objectName: "CustomiseRow"
    height: 52
    radius: Theme.rowRadius
    border.width: 1
    border.color: root.lifted ? Theme.accent : Theme.hoverFill
    color: root.lifted ? Theme.field : touch.containsMouse ? Theme.wash : Theme.glass
    Behavior on color {
        ColorAnimation { duration: Theme.fast; easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] }
    }

    Accessible.role: Accessible.ListItem
    Accessible.name: root.text

    DragTouch {
        id: touch
        objectName: "touch"
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.OpenHandCursor
        order: root.order
        index: root.rowIndex
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: Theme.gap
        anchors.rightMargin: Theme.gap
        spacing: Theme.gap

        Icon {
            objectName: "icon"
            Layout.preferredWidth: 16
            Layout.preferredHeight: 16
            Layout.alignment: Qt.AlignVCenter
            source: Glyphs.grip
            tint: Theme.inkFaint
        }
        Text {
            objectName: "title"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            text: root.text
            textFormat: Text.PlainText
            font.pixelSize: 13
            color: Theme.ink
            elide: Text.ElideRight
            maximumLineCount: 1
            Accessible.role: Accessible.StaticText
            Accessible.name: root.text
        }
    }
}
