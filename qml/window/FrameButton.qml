pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// A round button of the window frame, drawn with a text glyph until the program's icon buttons
// take its place.
Item {
    id: button

    property string label
    property string glyph
    property bool active: false
    property color activeFill: Theme.accentWash
    property real glyphSize: 17
    signal clicked

    implicitWidth: 34
    implicitHeight: 34
    opacity: enabled ? 1 : 0.35
    Behavior on opacity { NumberAnimation { duration: Theme.motion } }

    Accessible.role: Accessible.Button
    Accessible.name: button.label
    Accessible.onPressAction: if (button.enabled) button.clicked()

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: !button.enabled ? "transparent"
             : button.active ? button.activeFill
             : touch.pressed ? Theme.washStrong
             : touch.containsMouse ? Theme.wash : "transparent"
        Behavior on color { ColorAnimation { duration: Theme.motion; easing.type: Easing.OutQuad } }
    }
    Text {
        anchors.centerIn: parent
        text: button.glyph
        font.pixelSize: button.glyphSize
        color: button.active ? Theme.accent : touch.containsMouse ? Theme.ink : Theme.inkMuted
    }
    MouseArea {
        id: touch
        anchors.fill: parent
        hoverEnabled: true
        enabled: button.enabled
        onClicked: button.clicked()
    }
}
