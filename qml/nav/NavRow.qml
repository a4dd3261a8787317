pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// One row of the navigation column: a section heading (its title and, when the section has a
// link, that link's caption pill) or an entry (picture and label). The current row wears a soft
// accent wash and a bar along its left edge; the pointer washes the others. The list's rows and
// the three fixed rows are all this row; whoever places one decides what `clicked` does.
RowFrame {
    id: root

    // The row's record, a NavItem's roles.
    required property string title
    required property string extra
    required property url icon
    required property bool heading
    required property bool hasIcon
    required property bool current

    signal clicked()

    implicitWidth: 268
    implicitHeight: heading ? 34 : 40
    // A heading takes no press on its body; its pill still does.
    pressable: !heading
    color: current ? Theme.accentWashSoft
         : touch.containsMouse && !heading ? Theme.wash
         : "transparent"
    Behavior on color {
        ColorAnimation { duration: Theme.fast; easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] }
    }

    Accessible.role: Accessible.ListItem
    Accessible.name: title
    Accessible.selected: current
    Accessible.onPressAction: {
        if (!root.heading)
            root.clicked();
    }

    MouseArea {
        id: touch
        objectName: "touch"
        anchors.fill: parent
        hoverEnabled: true
        enabled: !root.heading
        // Once per deliberate press (see PressGate): a source row switches the player's input.
        onClicked: {
            if (PressGate.allows())
                root.clicked();
        }
    }

    Rectangle {
        objectName: "marker"
        x: 0
        y: 6
        width: 3
        height: root.height - 12
        color: Theme.accent
        opacity: root.current ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: Theme.fast } }
    }

    // Present only while the row is a heading (a Repeater of one: Qt 6.4's Loader cannot make a
    // component of a file with bound components).
    Repeater {
        model: root.heading ? 1 : 0
        NavHeading {
            objectName: "headingPart"
            anchors.fill: parent
            title: root.title
            caption: root.extra
            onCaptionClicked: root.clicked()
        }
    }

    // Present only while the row is an entry.
    Repeater {
        model: root.heading ? 0 : 1
        NavEntryLine {
            objectName: "entryPart"
            anchors.fill: parent
            title: root.title
            icon: root.icon
            hasIcon: root.hasIcon
            current: root.current
        }
    }
}
