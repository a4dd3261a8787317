pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Corvale

// The one-line field of a "text" or "password" row, 196 px wide. It shows `published`, except
// while it holds the keyboard or text the user typed that no publication has answered yet: what
// the user typed is never overwritten.
//
// A setting's text is the user's to finish: each change is reported as an edit (the program
// keeps it, the player hears nothing), and the text is entered on Return or when the user leaves
// the field with a change not yet entered. A field that `submitsEdits` (a player form's) or is
// `masked` enters every change instead. Escape gives the edit up (the key goes no further) and
// shows the published text again; taking the keyboard reports typing.
LineField {
    id: root

    property string published
    // Moves on with each answer of the program to the user's edits: a field the user is not in
    // shows `published` again.
    property int answers: 0
    property bool masked: false
    property bool submitsEdits: false
    // The text is the user's, not (yet) what was published.
    property bool typed: false
    // The user changed the text since it was last entered or given up.
    property bool unsent: false

    signal edited(string text)
    signal entered(string text)
    signal cancelled()
    signal typing()

    function follow() {
        root.typed = false;
        if (root.text !== root.published)
            root.text = root.published;
    }
    function enter() {
        root.unsent = false;
        root.entered(root.text);
    }

    Layout.preferredWidth: 196
    Layout.minimumWidth: 196
    Layout.maximumWidth: 196
    Layout.preferredHeight: Math.max(32, implicitHeight)
    font.pointSize: Theme.smallPoints
    echoMode: root.masked ? TextInput.Password : TextInput.Normal
    placeholderText: ""

    Component.onCompleted: root.text = root.published
    onAnswersChanged: {
        if (!root.activeFocus)
            root.follow();
    }
    onPublishedChanged: {
        if (!root.activeFocus)
            root.follow();
    }
    onActiveFocusChanged: {
        if (root.activeFocus) {
            root.typing();
            return;
        }
        // Another window or a popup (the field's own menu) only borrows the keyboard: the user
        // is not done with the field.
        if (root.focusReason === Qt.ActiveWindowFocusReason || root.focusReason === Qt.PopupFocusReason)
            return;
        if (root.unsent)
            root.enter();
        else if (!root.typed)
            root.follow();
    }
    onTextEdited: {
        root.typed = true;
        if (root.masked || root.submitsEdits) {
            root.entered(root.text);
        } else {
            root.unsent = true;
            root.edited(root.text);
        }
    }
    onAccepted: root.enter()

    Keys.onPressed: event => {
        event.accepted = event.key === Qt.Key_Escape;
        if (!event.accepted)
            return;
        root.unsent = false;
        root.cancelled();
        root.follow();
    }
}
