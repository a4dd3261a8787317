pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// A row of round day buttons. It shows which days are on from `selected` and reports each wish
// to switch a day through `toggled(index)`; it never changes `selected` itself.
FocusScope {
    id: root

    // One entry per button: the short text shown, the accessible name, and whether it is on.
    property list<string> letters: []
    property list<string> names: []
    property list<bool> selected: []
    // The button the keyboard acts on.
    property int cursor: 0

    readonly property int count: days.count

    signal toggled(int index)

    activeFocusOnTab: true
    implicitWidth: row.implicitWidth
    implicitHeight: 32

    Keys.onPressed: event => {
        const n = root.count;
        if (n === 0) {
            event.accepted = false;
            return;
        }
        switch (event.key) {
        case Qt.Key_Left:
            root.cursor = (root.cursor - 1 + n) % n;
            break;
        case Qt.Key_Right:
            root.cursor = (root.cursor + 1) % n;
            break;
        case Qt.Key_Return:
        case Qt.Key_Enter:
        case Qt.Key_Space:
            root.toggled(root.cursor);
            break;
        default:
            event.accepted = false;
            return;
        }
        event.accepted = true;
    }

    Row {
        id: row
        spacing: Theme.gap

        Repeater {
            id: days
            model: root.letters

            delegate: Rectangle {
                id: day

                required property int index
                required property string modelData

                readonly property bool on: !!root.selected && !!root.selected[index]
                readonly property bool marked: root.activeFocus && root.cursor === index

                objectName: "day" + index
                width: 32
                height: 32
                radius: 16
                color: day.on ? (touch.pressed ? Theme.link : Theme.accent)
                     : touch.pressed ? Theme.washStrong
                     : touch.containsMouse ? Theme.wash
                     : Theme.field
                border.width: day.marked ? 2 : 1
                border.color: day.marked ? (day.on ? Theme.inkOnAccent : Theme.accent)
                            : day.on ? "transparent" : Theme.hoverFill

                Behavior on color {
                    ColorAnimation {
                        duration: Theme.fast
                        easing.type: Easing.Bezier
                        easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
                    }
                }

                Accessible.role: Accessible.CheckBox
                Accessible.checkable: true
                Accessible.checked: day.on
                Accessible.name: root.names && day.index < root.names.length ? root.names[day.index] : ""
                Accessible.onPressAction: root.toggled(day.index)
                Accessible.onToggleAction: root.toggled(day.index)

                // The on-accent border of a focused day that is on sits on the panel's colour.
                FocusRing {
                    radius: 18
                    shown: day.marked && day.on
                }

                Text {
                    anchors.centerIn: parent
                    text: day.modelData
                    textFormat: Text.PlainText
                    font.pointSize: Theme.smallPoints
                    font.weight: Font.DemiBold
                    color: day.on ? Theme.inkOnAccent : Theme.inkMuted
                }

                MouseArea {
                    id: touch
                    objectName: "touch"
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: {
                        // A day is a switch: the second press of a double click must not put it
                        // back (see PressGate).
                        if (!PressGate.allows())
                            return;
                        root.cursor = day.index;
                        root.forceActiveFocus(Qt.MouseFocusReason);
                        root.toggled(day.index);
                    }
                }
            }
        }
    }
}
