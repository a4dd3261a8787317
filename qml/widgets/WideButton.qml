pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// A full-width, 46 px high button with a small icon and a short caption centred in it. Where a
// view moves the keyboard onto it, a 2 px accent border shows it and Return or Space press it.
Rectangle {
    id: root

    property url icon
    property string text

    readonly property bool pressed: touch.pressed
    readonly property bool hovered: touch.containsMouse

    signal clicked()

    implicitWidth: row.implicitWidth
    implicitHeight: 46
    height: 46
    radius: 12
    border.width: root.activeFocus ? 2 : 1
    border.color: root.activeFocus ? Theme.accent : Theme.hoverFill
    color: root.pressed ? Theme.washStrong : root.hovered ? Theme.wash : Theme.field

    Accessible.role: Accessible.Button
    Accessible.name: root.text
    Accessible.onPressAction: root.clicked()

    Keys.onPressed: event => {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
            event.accepted = true;
            if (!event.isAutoRepeat)
                root.clicked();
            return;
        }
        event.accepted = false;
    }

    Row {
        id: row
        objectName: "row"
        anchors.horizontalCenter: parent.horizontalCenter
        height: 46
        spacing: Theme.gapSmall

        // The icon's cell keeps its 16 px without an icon, so the caption never shifts.
        Item {
            width: 16
            height: 46

            Icon {
                objectName: "icon"
                x: 0
                y: 15
                width: 16
                height: 16
                source: root.icon
                tint: Theme.inkMuted
            }
        }

        Text {
            objectName: "caption"
            height: 46
            text: root.text
            textFormat: Text.PlainText
            font.pointSize: Theme.tinyPoints
            font.weight: Font.DemiBold
            font.letterSpacing: 0.6
            color: Theme.inkMuted
            verticalAlignment: Text.AlignVCenter
        }
    }

    MouseArea {
        id: touch
        objectName: "touch"
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        // A click acts once: see PressGate.
        onClicked: {
            if (PressGate.allows())
                root.clicked();
        }
    }
}
