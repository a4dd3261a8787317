pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// The caption pill of a section heading: the label of the section's link in a capsule that
// grows with its text, the one control on a heading row.
Rectangle {
    id: pill

    property string text

    signal clicked()

    // Whole pixels, so the border's edges stay crisp.
    implicitWidth: Math.ceil(label.implicitWidth) + 20
    implicitHeight: 22
    radius: height / 2
    color: menu.pressed ? Theme.washStrong
         : menu.containsMouse ? Theme.wash
         : "transparent"
    Behavior on color {
        ColorAnimation { duration: Theme.fast; easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] }
    }
    border.width: 1
    border.color: Theme.hoverFill

    Text {
        id: label
        objectName: "caption"
        anchors.centerIn: parent
        text: pill.text
        textFormat: Text.PlainText
        font.pointSize: Theme.tinyPoints
        font.weight: Font.DemiBold
        font.letterSpacing: 0.6
        color: menu.containsMouse ? Theme.ink : Theme.inkMuted
        Accessible.ignored: true
    }

    MouseArea {
        id: menu
        objectName: "menu"
        anchors.fill: parent
        hoverEnabled: true
        // Once per deliberate press (see PressGate): the caption runs the section's action.
        onClicked: {
            if (PressGate.allows())
                pill.clicked();
        }
        Accessible.role: Accessible.Button
        Accessible.name: pill.text
        Accessible.onPressAction: pill.clicked()
    }
}
