pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Corvale

// The on/off switch of a "boolean" row, 36 × 20 px: an accent track with the knob at its end
// while on. It starts at `published`, the row's state; a flip by the user shows at once and is
// reported, and the switch keeps the user's position until the program's answer (`answers` moves
// on after every change, taken or refused), which shows `published` again.
Switch {
    id: root

    property bool published: false
    property int answers: 0

    signal userToggled()

    checked: root.published
    text: ""
    padding: 0
    spacing: 0
    implicitWidth: 36
    implicitHeight: 20

    indicator: Rectangle {
        objectName: "track"
        x: root.leftPadding
        y: (root.height - height) / 2
        implicitWidth: 36
        implicitHeight: 20
        radius: 10
        color: root.checked ? Theme.accent : Theme.field
        border.width: root.visualFocus ? 2 : 1
        border.color: root.visualFocus ? (root.checked ? Theme.inkOnAccent : Theme.accent)
                    : root.checked ? Theme.accent : Theme.line

        Behavior on color { QuickFade {} }

        Rectangle {
            objectName: "knob"
            x: root.checked ? parent.width - width - 3 : 3
            y: 3
            width: 14
            height: 14
            radius: 7
            color: root.checked ? Theme.inkOnAccent : Theme.inkMuted

            Behavior on x {
                NumberAnimation {
                    duration: Theme.fast
                    easing.type: Easing.OutCubic
                }
            }
        }
    }
    contentItem: Item {}

    onAnswersChanged: root.checked = Qt.binding(() => root.published)
    // Every flip counts, the second click of a double click too: two quick clicks flip it twice.
    onToggled: {
        if (root.enabled)
            root.userToggled();
        else // a flip while disabled (an accessible action) changes nothing
            root.checked = Qt.binding(() => root.published);
    }
}
