pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Corvale

// The program's one-line text field: the toolkit's field in the window's colours. Its caret does
// not blink: a blinking one would cost the window two frames a second for as long as the field
// holds the keyboard, with nothing else changing. While `marked` its edge says that its text was
// refused and waits to be mended.
TextField {
    id: field

    property bool marked: false

    implicitHeight: Math.max(32, contentHeight + topPadding + bottomPadding)
    placeholderTextColor: Theme.inkFaint
    color: field.enabled ? Theme.ink : Theme.inkMuted
    selectionColor: Theme.accentWash
    selectedTextColor: Theme.ink
    leftPadding: 10
    rightPadding: 10
    topPadding: 6
    bottomPadding: 6
    verticalAlignment: TextInput.AlignVCenter
    selectByMouse: true
    // What is typed stays inside the field, however narrow.
    clip: true
    cursorDelegate: Rectangle {
        objectName: "caret"
        width: 1
        color: Theme.ink
        visible: field.cursorVisible
    }
    background: Rectangle {
        objectName: "frame"
        implicitWidth: 120
        implicitHeight: 32
        radius: Theme.rowRadius
        color: Theme.field
        border.width: field.marked || field.activeFocus ? 1.5 : 1
        border.color: field.marked ? Theme.alert : field.activeFocus ? Theme.accent : Theme.line
    }
}
