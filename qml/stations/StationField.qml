pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Corvale

// The stations page's one-line text field: the toolkit's field in the program's colours.
TextField {
    id: field

    implicitHeight: Math.max(32, contentHeight + topPadding + bottomPadding)
    placeholderTextColor: Theme.inkFaint
    color: Theme.ink
    selectionColor: Theme.accentWash
    selectedTextColor: Theme.ink
    leftPadding: 10
    rightPadding: 10
    topPadding: 6
    bottomPadding: 6
    verticalAlignment: TextInput.AlignVCenter
    // What is typed stays inside the field, however narrow.
    clip: true
    background: Rectangle {
        implicitWidth: 120
        implicitHeight: 32
        radius: Theme.rowRadius
        color: Theme.field
        border.width: 1
        border.color: field.activeFocus ? Theme.accent : Theme.line
    }
}
