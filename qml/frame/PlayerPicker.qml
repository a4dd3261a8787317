pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Corvale

// The card that names the chosen player and opens the players popup: a kind icon, the name and
// a small upward chevron. It grows with the name up to `maximumWidth`.
Rectangle {
    id: picker

    // The chosen player: its name, and whether it is in a group.
    required property ChosenPlayer player
    property bool hasPlayer: false
    property real maximumWidth: 146

    readonly property string nameText: hasPlayer ? player.name : "No player"
    readonly property real nameWidth: name.implicitWidth
    readonly property real pickWidth: Math.min(nameWidth + 62, maximumWidth)
    readonly property string pickLabel: "Player: " + (hasPlayer ? player.name : "")

    signal activated()

    implicitWidth: pickWidth
    implicitHeight: 32
    radius: 16
    border.width: 1
    border.color: Theme.hoverFill
    color: pick.pressed ? Theme.washStrong : pick.containsMouse ? Theme.glassStrong : Theme.field
    Behavior on color {
        ColorAnimation { duration: Theme.fast; easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] }
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 11
        anchors.rightMargin: 9
        spacing: 6
        Icon {
            objectName: "pickIcon"
            Layout.preferredWidth: 14
            Layout.preferredHeight: 14
            Layout.alignment: Qt.AlignVCenter
            source: picker.player.grouped ? Glyphs.cast : Glyphs.speaker
            tint: Theme.inkMuted
        }
        Text {
            id: name
            objectName: "name"
            Layout.fillWidth: true
            Layout.preferredHeight: 32
            text: picker.nameText
            textFormat: Text.PlainText
            font.pointSize: Theme.smallPoints
            color: Theme.ink
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Icon {
            Layout.preferredWidth: 13
            Layout.preferredHeight: 13
            Layout.alignment: Qt.AlignVCenter
            source: Glyphs.chevronUp
            tint: Theme.inkFaint
        }
    }
    MouseArea {
        id: pick
        objectName: "pick"
        anchors.fill: parent
        hoverEnabled: true
        onClicked: picker.activated()
        Accessible.role: Accessible.Button
        Accessible.name: picker.pickLabel
        Accessible.onPressAction: picker.activated()
    }
}
