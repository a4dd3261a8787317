pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvale

// The one-line field of a "text" or "password" row, 196 px wide. It shows `published`, except
// while it holds the keyboard: text the user is typing is never overwritten, and the field
// catches up when it lets the keyboard go. Each change the user makes is reported as an edit, or
// as an entry when `submitsEdits` or `masked`; Enter reports an entry; Escape cancels (the key
// goes no further); taking the keyboard reports typing.
TextField {
    id: root

    property string published
    property bool masked: false
    property bool submitsEdits: false

    signal edited(string text)
    signal entered(string text)
    signal cancelled()
    signal typing()

    function showPublished() {
        if (!root.activeFocus && root.text !== root.published)
            root.text = root.published;
    }

    Layout.preferredWidth: 196
    Layout.minimumWidth: 196
    Layout.maximumWidth: 196
    Layout.preferredHeight: Math.max(32, implicitHeight)
    font.pointSize: Theme.smallPoints
    echoMode: root.masked ? TextInput.Password : TextInput.Normal
    placeholderText: ""
    // A steady caret: a blinking one would cost the window two frames a second for as long as the
    // field holds the keyboard, with nothing else changing.
    cursorDelegate: Rectangle {
        objectName: "caret"
        width: 1
        color: Theme.ink
        visible: root.cursorVisible
    }

    Component.onCompleted: root.text = root.published
    onPublishedChanged: root.showPublished()
    onActiveFocusChanged: {
        if (root.activeFocus)
            root.typing();
        else
            root.showPublished();
    }
    onTextEdited: {
        if (root.masked || root.submitsEdits)
            root.entered(root.text);
        else
            root.edited(root.text);
    }
    onAccepted: root.entered(root.text)

    Keys.onPressed: event => {
        event.accepted = event.key === Qt.Key_Escape;
        if (!event.accepted)
            return;
        root.cancelled();
    }
}
