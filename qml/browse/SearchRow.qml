pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// The search page's text box, 12 px in from both sides with 8 px below it. It holds none of the
// search's state: the text, whether the field is to hold the keyboard, and the serial of the
// window's search key come from the window and go back to it through the signals. It takes the
// keyboard when it is made and whenever the serial moves, with its whole text selected; while a
// menu or dialog is open it waits and settles the focus once that closes.
Item {
    id: row

    property string text
    property string prompt: "Search"
    // A menu or modal dialog is open: focus moves wait until it closes.
    property bool modalOpen: false
    // Raised by the window's search key; every change grabs the keyboard.
    property int focusSerial: 0
    // The window's mark that the field holds the keyboard, or is to get it back after a dialog.
    property bool focusTaken: false

    readonly property alias field: field
    // Made while a dialog was open: the field takes the keyboard once it closes.
    property bool focusPending: false
    // Set once made: the serial's first value, which arrives as the row is made, asks for nothing.
    property bool made: false

    // The user changed the text (also to "" by the clear button); Return was pressed.
    signal edited(string text)
    signal accepted(string text)
    // The field's new value for the window's mark.
    signal focusMarked(bool taken)
    // Escape: the keyboard goes to the window's key scope.
    signal leaveRequested()
    // After a dialog, with the field not meant to hold the keyboard: the window's focus rule runs.
    signal refocusRequested()

    objectName: "SearchFieldTree"
    implicitHeight: 38 + Theme.gap

    function takeFocus() {
        field.grab();
        row.focusMarked(true);
    }

    Component.onCompleted: {
        if (row.modalOpen)
            row.focusPending = true;
        else
            row.takeFocus();
        row.made = true;
    }

    onFocusSerialChanged: {
        if (row.made)
            field.grab();
    }

    onModalOpenChanged: {
        if (row.modalOpen)
            return;
        if (row.focusPending) {
            row.focusPending = false;
            row.takeFocus();
        } else if (row.focusTaken) {
            field.input.forceActiveFocus(Qt.OtherFocusReason);
        } else {
            row.refocusRequested();
        }
    }

    // The mark follows the input's focus only while no dialog is open. Read a turn later, once
    // the change that moved the focus has settled: a dialog that takes the keyboard as it opens
    // may do so before the window reports it open.
    Timer {
        id: focusSettle
        interval: 0
        onTriggered: {
            if (!row.modalOpen && row.focusTaken !== field.focused)
                row.focusMarked(field.focused);
        }
    }

    SearchField {
        id: field
        objectName: "searchField"
        x: Theme.inset
        width: Math.max(0, row.width - 2 * Theme.inset)
        height: 38
        text: row.text
        prompt: row.prompt

        onFocusedChanged: focusSettle.restart()
        onEdited: edit => row.edited(edit)
        onAccepted: edit => row.accepted(edit)
        onEscaped: {
            row.focusMarked(false);
            row.leaveRequested();
        }
    }
}
