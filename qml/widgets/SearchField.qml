pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// The program's search box: a magnifier, a one-line input with a prompt behind it while empty,
// and a clear button while there is text. `text` follows the input both ways; every change the
// user makes (typing, deleting, pasting, a value set by assistive technology, the clear button)
// is reported once through `edited`, while a new `text` from the owner is shown without a report.
Rectangle {
    id: root

    property string text
    property string prompt
    readonly property bool focused: input.activeFocus
    // The input, for owners that move the keyboard focus or the selection.
    readonly property alias input: input

    signal edited(string text)
    signal accepted(string text)
    signal escaped()

    // Gives the input the keyboard focus with its whole text selected, the caret at the end.
    function grab() {
        input.forceActiveFocus(Qt.OtherFocusReason);
        input.select(0, input.length);
    }

    implicitWidth: 200
    implicitHeight: 38
    radius: Theme.rowRadius
    color: Theme.sunken
    border.width: 1
    border.color: root.focused ? Theme.accent : Theme.hoverFill

    Behavior on border.color {
        ColorAnimation {
            duration: Theme.fast
            easing.type: Easing.Bezier
            easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
        }
    }

    // The owner's text reaches the input here; the input's own changes come back through
    // `edited` first, so an owner that keeps the text has it before `text` is written here.
    onTextChanged: {
        if (input.text !== root.text)
            input.text = root.text;
    }

    Icon {
        objectName: "magnifier"
        x: Theme.inset
        y: (root.height - height) / 2
        width: 15
        height: 15
        source: Glyphs.magnifier
        tint: root.focused ? Theme.accent : Theme.inkFaint
    }

    Item {
        id: textArea
        objectName: "textArea"
        x: Theme.inset + 15 + Theme.gap
        width: Math.max(0, root.width - x - Theme.inset - (clear.visible ? clear.width + Theme.gap : 0))
        height: root.height

        Text {
            objectName: "prompt"
            anchors.fill: parent
            visible: input.length === 0
            text: root.prompt
            textFormat: Text.PlainText
            font.pixelSize: 13
            color: Theme.inkFaint
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            Accessible.role: Accessible.StaticText
            Accessible.name: root.prompt
            Accessible.ignored: !visible
        }

        TextInput {
            id: input
            objectName: "input"
            anchors.fill: parent
            font.pixelSize: 13
            color: Theme.ink
            selectionColor: Theme.accentWash
            selectedTextColor: Theme.ink
            verticalAlignment: TextInput.AlignVCenter
            clip: true
            selectByMouse: true
            activeFocusOnTab: true
            // A steady caret: a blinking one would cost the window two frames a second for as
            // long as the field holds the keyboard, with nothing else changing.
            cursorDelegate: Rectangle {
                objectName: "caret"
                width: 1
                color: Theme.ink
                visible: input.cursorVisible
            }

            Accessible.role: Accessible.EditableText
            Accessible.searchEdit: true

            // Any change that did not come from `text` is the user's (keys, mouse, clipboard,
            // assistive technology).
            onTextChanged: {
                if (input.text === root.text)
                    return;
                const edit = input.text;
                root.edited(edit);
                if (root.text !== edit)
                    root.text = edit;
            }
            onAccepted: root.accepted(input.text)
            Keys.onEscapePressed: event => {
                event.accepted = true;
                root.escaped();
            }
        }
    }

    IconButton {
        id: clear
        objectName: "clear"
        x: root.width - Theme.inset - width
        y: (root.height - height) / 2
        visible: input.length > 0
        size: 26
        iconSize: 13
        icon: Glyphs.close
        label: "Clear the search box"
        onClicked: {
            input.clear();
            input.forceActiveFocus(Qt.OtherFocusReason);
        }
    }
}
