pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// The current state of a "cycle" row, in a pill as wide as its text plus 13 px on each side; a
// lit state takes the accent colours and a heavier weight.
Rectangle {
    id: root

    property string text
    property bool lit: false

    implicitWidth: stateText.implicitWidth + 26
    implicitHeight: 28
    width: implicitWidth
    height: 28
    radius: 14
    border.width: 1
    border.color: root.lit ? Theme.accent : Theme.hoverFill
    color: root.lit ? Theme.accentWash : Theme.field

    Text {
        id: stateText
        objectName: "state"
        anchors.centerIn: parent
        text: root.text
        textFormat: Text.PlainText
        font.pointSize: Theme.smallPoints
        font.weight: root.lit ? Font.DemiBold : Font.Normal
        color: root.lit ? Theme.accent : Theme.inkMuted
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        Accessible.role: Accessible.StaticText
        Accessible.name: root.text
    }
}
