pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Corvale

// The page of the user's own stream stations: the add form on top, then either the notice that
// there are none yet, or a hint and the list. It keeps only what is being typed; the list shows
// whatever is published in `rows`.
ColumnLayout {
    id: root

    property RowModel rows
    property bool editing: false

    readonly property bool hasStations: root.rows !== null && root.rows.count > 0
    // The add button works once an address is typed; spaces count, the receiver judges them.
    readonly property bool canAdd: urlField.text !== ""
    readonly property bool typing: nameField.activeFocus || urlField.activeFocus

    signal addStation(string name, string address)
    // Whether one of the page's fields holds the keyboard, each time that changes.
    signal typingMarked(bool typing)
    // Escape in a field (the add form's, or a card's name): the keyboard goes to the window's key
    // scope; what is typed stays.
    signal leaveRequested()
    signal editStations()
    signal playStation(int row)
    signal renameStation(int row, string name)
    signal saveStations()
    signal removeStation(int row)
    signal moveStation(int from, int to)

    // The program judges the address and says what it makes of it. An address it refuses stays,
    // marked, with the keyboard, for the user to mend; any other empties the form. The keyboard
    // stays where it was, so the next station can be typed at once (the caret is steady: a field
    // that holds the keyboard costs no drawing while nothing changes).
    function add(address: string) {
        root.addStation(nameField.text, address);
        if (StationAddress.refused(address)) {
            urlField.marked = true;
            urlField.forceActiveFocus(Qt.OtherFocusReason);
            return;
        }
        nameField.text = "";
        urlField.text = "";
        urlField.marked = false;
    }

    onTypingChanged: root.typingMarked(root.typing)
    // A page that goes holds no field any more, whatever it told last.
    Component.onDestruction: root.typingMarked(false)

    spacing: Theme.gap

    RowLayout {
        objectName: "addForm"
        Layout.fillWidth: true
        Layout.topMargin: Theme.inset
        Layout.leftMargin: Theme.inset
        Layout.rightMargin: Theme.inset
        Layout.minimumHeight: 34
        spacing: Theme.gap
        // Escape in either field, which passes it up to here: the keyboard goes to the window's
        // key scope. Pressed on one of the form's buttons, it goes further up.
        Keys.onEscapePressed: event => {
            event.accepted = root.typing;
            if (root.typing)
                root.leaveRequested();
        }

        // The name is 200 px wide while there is room; in a narrow window it gives way before
        // the address does, and the address keeps the room its hint needs, whole, so an empty
        // form still says what it wants.
        StationField {
            id: nameField
            objectName: "new-name"
            Layout.fillWidth: true
            Layout.preferredWidth: 200
            Layout.minimumWidth: 100
            Layout.maximumWidth: 200
            placeholderText: "Name (optional)"
            font.pointSize: Theme.smallPoints
            onAccepted: urlField.forceActiveFocus(Qt.TabFocusReason)
        }
        StationField {
            id: urlField
            objectName: "new-url"
            Layout.fillWidth: true
            Layout.preferredWidth: urlField.hintRoom
            Layout.minimumWidth: urlField.hintRoom
            placeholderText: "Enter a http or https address."
            readonly property real hintRoom: Math.max(120, Math.ceil(hintMetrics.advanceWidth)
                                                               + urlField.leftPadding + urlField.rightPadding + 2)
            TextMetrics {
                id: hintMetrics
                font: urlField.font
                text: urlField.placeholderText
            }
            font.pointSize: Theme.smallPoints
            Accessible.description: urlField.marked ? "Not an http or https address" : ""
            onAccepted: root.add(urlField.text)
            onTextEdited: urlField.marked = false
        }
        IconButton {
            objectName: "addButton"
            Layout.alignment: Qt.AlignVCenter
            size: 34
            iconSize: 17
            icon: Glyphs.plus
            label: "Add this station"
            enabled: root.canAdd
            onClicked: root.add(urlField.text)
        }
        Slot {
            objectName: "editSlot"
            Layout.alignment: Qt.AlignVCenter
            shown: root.hasStations
            content: PillButton {
                objectName: "editToggle"
                text: root.editing ? "Done" : "Edit"
                repeats: true
                onClicked: root.editStations()
            }
        }
    }

    Slot {
        objectName: "noStationsSlot"
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.leftMargin: Theme.inset
        Layout.rightMargin: Theme.inset
        Layout.bottomMargin: Theme.inset
        shown: !root.hasStations
        content: EmptyState {
            objectName: "noStations"
            title: "No stations yet"
            body: "Paste a stream address above. It plays on whichever player is selected, and is kept on this computer — the player has nowhere to put it."
            icon: Glyphs.antenna
        }
    }

    Text {
        objectName: "hint"
        Layout.fillWidth: true
        Layout.leftMargin: Theme.inset
        Layout.rightMargin: Theme.inset
        visible: root.hasStations
        text: root.editing ? "Drag to reorder, retype a name to rename, or press the bin to remove."
                           : "Press a station to play it on the selected player."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pointSize: Theme.smallPoints
        color: Theme.inkMuted
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Slot {
        objectName: "listSlot"
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.minimumHeight: 50
        Layout.minimumWidth: 50
        Layout.leftMargin: Theme.inset
        Layout.rightMargin: Theme.inset
        Layout.bottomMargin: Theme.inset
        shown: root.hasStations
        content: StationList {
            rows: root.rows
            editing: root.editing
            onPlayStation: row => root.playStation(row)
            onRenameStation: (row, name) => root.renameStation(row, name)
            onSaveStations: root.saveStations()
            onRemoveStation: row => root.removeStation(row)
            onMoveStation: (from, to) => root.moveStation(from, to)
            onLeaveRequested: root.leaveRequested()
        }
    }
}
