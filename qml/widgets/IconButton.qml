pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// A round, borderless button showing one pictogram. Uses may replace `color` (the background),
// `opacity` (the dimming) or `iconColor` with their own expressions and keep the transitions;
// `pressed` and `hovered` tell them the pointer's state. It takes no focus of its own; where a
// view moves the keyboard onto it (the players popup steps Tab through its buttons), a 2 px accent
// ring shows it and Return or Space press it. Assistive tools hear a disabled button as not
// enabled (its ControlFace).
ControlFace {
    id: root

    property url icon
    property string label
    property bool active: false
    property color tint: Theme.inkMuted
    property real size: 34
    property real iconSize: 17
    // For the answers of a question: when the question came on screen (PressGate.now()). A press
    // that began before it, or within a double-click interval of it, answers nothing. -1: none.
    property real askedAt: -1
    // Every click acts, the second of a double click too: a stepper, a skip to the next song.
    property bool repeats: false

    readonly property bool pressed: touch.pressed
    readonly property bool hovered: touch.containsMouse
    property color iconColor: root.active ? Theme.accent : root.hovered ? Theme.ink : root.tint

    signal clicked()

    // The background.
    property color color: !root.enabled ? "transparent"
                        : root.active ? Theme.accentWash
                        : root.pressed ? Theme.washStrong
                        : root.hovered ? Theme.wash
                        : "transparent"
    property real radius: width / 2

    implicitWidth: size
    implicitHeight: size
    width: size
    height: size
    opacity: root.enabled ? 1 : 0.35

    Behavior on color {
        ColorAnimation {
            duration: Theme.fast
            easing.type: Easing.Bezier
            easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
        }
    }
    Behavior on opacity {
        NumberAnimation { duration: Theme.fast }
    }

    Accessible.role: Accessible.Button
    Accessible.name: root.label
    Accessible.onPressAction: {
        if (root.enabled)
            root.clicked();
    }

    Keys.onPressed: event => {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
            event.accepted = true;
            if (root.enabled && !event.isAutoRepeat)
                root.clicked();
            return;
        }
        event.accepted = false;
    }

    Rectangle {
        objectName: "circle"
        anchors.fill: parent
        radius: root.radius
        color: root.color
        border.width: root.activeFocus ? 2 : 0
        border.color: Theme.accent
    }

    Icon {
        objectName: "icon"
        x: (root.width - width) / 2
        y: (root.height - height) / 2
        width: root.iconSize
        height: root.iconSize
        source: root.icon
        tint: root.iconColor
    }

    MouseArea {
        id: touch
        objectName: "touch"
        anchors.fill: parent
        hoverEnabled: true
        enabled: root.enabled
        // A click acts once, unless every click counts: see PressGate.
        onClicked: {
            if (root.repeats || PressGate.allows(root.askedAt))
                root.clicked();
        }
    }
}
