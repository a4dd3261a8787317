pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// The text button: 30 px high, caption + 52 px wide (+ 72 px with an icon). Pressed by a click,
// by Return or Space while focused, and by the accessible default action. It takes the focus
// from Tab navigation, never from a click.
Rectangle {
    id: root

    property string text
    property url icon
    property bool primary: false
    // False where a frame of its own steps the focus (the dialogs): Tab then goes on to that frame
    // instead of moving through the window's focus chain.
    property bool tabStop: true
    // For the answers of a question: when the question came on screen (PressGate.now()). A press
    // that began before it, or within a double-click interval of it, answers nothing. -1: none.
    property real askedAt: -1
    // Every click acts, the second of a double click too: a toggle such as Edit and Done.
    property bool repeats: false

    // An icon takes room only while it has a picture with a size.
    readonly property bool hasIcon: String(icon) !== "" && pictogram.drawn
    readonly property bool pressed: touch.pressed
    readonly property bool hovered: touch.containsMouse
    readonly property bool focused: keys.activeFocus

    signal clicked()

    // Gives the keyboard to the button; the program decides, a click never does.
    function takeFocus() {
        keys.forceActiveFocus(Qt.OtherFocusReason);
    }

    implicitWidth: content.implicitWidth + 52
    implicitHeight: 30
    width: implicitWidth
    height: 30
    radius: 8
    color: root.primary ? (root.pressed ? Theme.link : Theme.accent)
         : root.pressed ? Theme.washStrong
         : root.hovered ? Theme.wash
         : "transparent"
    border.width: root.focused ? 2 : root.primary ? 0 : 1
    border.color: root.focused ? (root.primary ? Theme.inkOnAccent : Theme.accent)
                : root.primary ? "transparent" : Theme.hoverFill

    Behavior on color {
        ColorAnimation {
            duration: Theme.fast
            easing.type: Easing.Bezier
            easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
        }
    }

    Accessible.role: Accessible.Button
    Accessible.name: root.text
    Accessible.focusable: true
    Accessible.focused: root.focused
    Accessible.onPressAction: root.clicked()

    // The on-accent border of a focused primary button sits on the card's own colour.
    FocusRing {
        radius: root.radius + 2
        shown: root.focused && root.primary
    }

    FocusScope {
        id: keys
        objectName: "keys"
        anchors.fill: parent
        activeFocusOnTab: root.tabStop

        Keys.onPressed: event => {
            if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
                event.accepted = true;
                if (!event.isAutoRepeat)
                    root.clicked();
                return;
            }
            event.accepted = false;
        }
    }

    Row {
        id: content
        objectName: "content"
        anchors.centerIn: parent
        height: 30
        spacing: 6

        Icon {
            id: pictogram
            objectName: "icon"
            visible: root.hasIcon
            y: 8
            width: 14
            height: 14
            source: root.icon
            tint: root.primary ? Theme.inkOnAccent : Theme.inkMuted
        }

        Text {
            objectName: "caption"
            height: 30
            text: root.text
            textFormat: Text.PlainText
            font.pixelSize: 13
            maximumLineCount: 1
            verticalAlignment: Text.AlignVCenter
            color: root.primary ? Theme.inkOnAccent : Theme.ink
        }
    }

    MouseArea {
        id: touch
        objectName: "touch"
        anchors.fill: parent
        hoverEnabled: true
        // A click acts once, unless every click counts: see PressGate. Return and Space always act.
        onClicked: {
            if (root.repeats || PressGate.allows(root.askedAt))
                root.clicked();
        }
    }
}
