pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Corvale

// The on/off switch of a "boolean" row. It shows `published`, the row's state. A flip by the user
// is reported and the switch is tied to `published` again at once, and again on every `revision`:
// the player's answer decides the position, so a refused change never leaves the switch where the
// user put it.
Switch {
    id: root

    property bool published: false
    property int revision: 0

    signal userToggled()

    function follow() {
        root.checked = Qt.binding(() => root.published);
    }

    checked: root.published
    text: ""
    onRevisionChanged: root.follow()
    onToggled: {
        // An accessible action may arrive while the switch is disabled. A flip by the second press
        // of a double click is undone (see PressGate).
        if (root.enabled && PressGate.allows())
            root.userToggled();
        root.follow();
    }
}
