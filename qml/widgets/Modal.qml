pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// The frame every dialog of the window sits in: a backdrop over the whole window, a close area
// under the card that turns a click outside it into the dialog's close action, and a key trap that
// keeps every key press away from the window behind. Escape runs the close action of the dialog
// that holds the keyboard, the one the user is looking at, whatever else is up beneath it. The
// card goes into the trap (the default property). The frame writes only `focusIndex`; Tab and
// Shift+Tab step it through `focusCount` positions, and the dialog moves its focus to the element
// at the new position. Being a question, it answers no press made before it came on screen or
// within a double-click interval of that (`shownAt`, for the answers inside it too).
Rectangle {
    id: root

    // Label of the close area for assistive tools.
    property string closeLabel: ""
    // False for a dialog with no close action: the close area still takes presses and wheel
    // turns, but does nothing and reports nothing.
    property bool closable: true
    property int focusCount: 0
    property int focusIndex: 0
    // Name of the close area, so tests and assistive tools can tell the dialogs' areas apart.
    property string closeAreaName: ""
    readonly property alias trap: trap
    // When the dialog came on screen, on PressGate's clock; a dialog that shows anew marks it again.
    property real shownAt: -1

    default property alias content: trap.data

    // The dialog's close action: a click outside the card, the close area's accessible press, or
    // Escape.
    signal closeRequested()

    // The next focus position for a step of one forward or backward, a floored remainder: it lies
    // in 0 … count − 1 whatever the position held before, negative and too large values included.
    function steppedIndex(index: int, count: int, backward: bool): int {
        const step = backward ? count - 1 : 1;
        let r = (index + step) % count;
        if (r < 0)
            r += count;
        return Math.trunc(r);
    }

    function markShown() {
        root.shownAt = PressGate.now();
    }

    function handleKey(key: int, modifiers: int) {
        if (key === Qt.Key_Escape) {
            if (root.closable)
                root.closeRequested();
        } else if (key === Qt.Key_Tab || key === Qt.Key_Backtab) {
            if (root.focusCount > 0)
                root.focusIndex = root.steppedIndex(root.focusIndex, root.focusCount,
                                                    key === Qt.Key_Backtab || (modifiers & Qt.ShiftModifier) !== 0);
        }
    }

    color: Theme.scrim
    Component.onCompleted: root.markShown()

    MouseArea {
        objectName: root.closeAreaName
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton | Qt.MiddleButton
        onClicked: mouse => {
            if (root.closable && mouse.button === Qt.LeftButton && PressGate.allows(root.shownAt))
                root.closeRequested();
        }
        onWheel: wheel => wheel.accepted = true

        Accessible.role: root.closable ? Accessible.Button : Accessible.NoRole
        Accessible.name: root.closable ? root.closeLabel : ""
        Accessible.onPressAction: if (root.closable) root.closeRequested()
    }

    FocusScope {
        id: trap
        objectName: "trap"
        anchors.fill: parent
        activeFocusOnTab: true

        Keys.onPressed: event => {
            event.accepted = true;
            root.handleKey(event.key, event.modifiers);
        }
    }
}
