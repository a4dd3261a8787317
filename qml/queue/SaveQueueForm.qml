pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// The form that names a playlist made of the queue: the name field over "Cancel" and "Save". It
// takes the keyboard when it is made; while it exists the window's mark `focusHeld` follows the
// field's focus, except while a menu or dialog is up, and a dialog that closes hands the keyboard
// back to the field. It sends nothing itself: the pane saves and closes it. A name that is empty
// or only spaces saves nothing, so the form stays open and says what it needs instead of closing
// as if it had saved.
Column {
    id: form

    // A menu or modal dialog is open: the mark keeps its value meanwhile.
    property bool modalOpen: false
    // The window's mark that the name field holds the keyboard.
    property bool focusHeld: false

    readonly property alias field: field

    // The mark's new value.
    signal focusMarked(bool held)
    // Save (Return, or the button) with the text exactly as typed; Cancel (Escape, or the button).
    signal saved(string name)
    signal cancelled()

    // A save was asked for without a name; cleared by the next edit.
    property bool nameMissing: false

    // Untyped: qmllint 6.4 crashes on this function with a typed argument.
    function save(name) {
        if (String(name).trim() === "") {
            form.nameMissing = true;
            field.input.forceActiveFocus(Qt.OtherFocusReason);
            return;
        }
        form.saved(name);
    }

    objectName: "saveForm"
    spacing: Theme.gap

    Component.onCompleted: {
        field.grab();
        form.focusMarked(true);
    }

    onModalOpenChanged: {
        if (!form.modalOpen && form.focusHeld)
            field.input.forceActiveFocus(Qt.OtherFocusReason);
    }

    // Read a turn after the focus moved: a dialog that takes the keyboard as it opens may do so
    // before the window reports it open, and the mark must survive that.
    Timer {
        id: focusSettle
        interval: 0
        onTriggered: {
            if (!form.modalOpen && form.focusHeld !== field.focused)
                form.focusMarked(field.focused);
        }
    }

    SearchField {
        id: field
        objectName: "name-field"
        width: form.width
        height: 38
        prompt: "Name for this playlist"

        onFocusedChanged: focusSettle.restart()
        onEdited: form.nameMissing = false
        onAccepted: name => form.save(name)
        onEscaped: form.cancelled()
    }

    Text {
        objectName: "nameNotice"
        width: form.width
        visible: form.nameMissing
        text: "Type a name for the playlist first"
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font.pixelSize: 12
        color: Theme.accent

        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
    }

    Row {
        height: 30
        spacing: Theme.gap

        PillButton {
            objectName: "saveCancel"
            text: "Cancel"
            onClicked: form.cancelled()
        }
        PillButton {
            objectName: "saveButton"
            text: "Save"
            primary: true
            onClicked: form.save(field.text)
        }
    }
}
