pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Corvale

// One saved station as a card. Outside edit mode the whole card plays it. In edit mode its name
// becomes a field that renames it with every change, a bin button removes it, and the rest of the
// card is the handle that drags it.
RowFrame {
    id: root

    property int rowIndex: 0
    property string name
    property string url
    property bool editing: false
    // This card is the one being dragged, in the list's drag `order`.
    property bool lifted: false
    required property DragOrder order

    // What the card shows and is called by: its name, or its address while it has none.
    readonly property string title: root.name !== "" ? root.name : root.url
    readonly property bool hovered: playTouch.containsMouse || dragTouch.containsMouse

    signal play()
    signal remove()
    signal rename(string text)
    signal save()
    // Escape in the name field: the keyboard leaves it, as it leaves the add form's fields.
    signal leave()

    objectName: "StationRow"
    height: 56
    pressable: !root.editing

    Accessible.role: Accessible.ListItem
    Accessible.name: root.title
    Accessible.description: root.url
    Accessible.onPressAction: {
        if (!root.editing)
            root.play();
    }

    Rectangle {
        objectName: "root"
        anchors.fill: parent
        radius: Theme.rowRadius
        border.width: 1
        border.color: root.lifted ? Theme.accent : Theme.hoverFill
        color: root.lifted ? Theme.field : root.hovered ? Theme.wash : Theme.glass
        Behavior on color {
            ColorAnimation { duration: Theme.fast; easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] }
        }
    }

    MouseArea {
        id: playTouch
        objectName: "play-touch"
        anchors.fill: parent
        enabled: !root.editing
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        // Once per deliberate press (see PressGate).
        onClicked: {
            if (PressGate.allows())
                root.play();
        }
    }

    DragTouch {
        id: dragTouch
        objectName: "touch"
        anchors.fill: parent
        enabled: root.editing
        hoverEnabled: true
        cursorShape: Qt.OpenHandCursor
        order: root.order
        index: root.rowIndex
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: Theme.gap
        anchors.rightMargin: Theme.gap
        spacing: Theme.gap

        Icon {
            objectName: "icon"
            Layout.preferredWidth: 16
            Layout.preferredHeight: 16
            Layout.alignment: Qt.AlignVCenter
            source: root.editing ? Glyphs.grip : Glyphs.antenna
            tint: Theme.inkFaint
        }

        Slot {
            objectName: "titleSlot"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            shown: true
            content: root.editing ? renameComponent : titleComponent
        }

        IconButton {
            objectName: "removeButton"
            Layout.alignment: Qt.AlignVCenter
            visible: root.editing
            size: 30
            iconSize: 15
            icon: Glyphs.trash
            label: "Remove this station"
            onClicked: root.remove()
        }
    }

    Component {
        id: titleComponent
        Text {
            objectName: "title"
            text: root.title
            textFormat: Text.PlainText
            font.pixelSize: 13
            color: Theme.ink
            elide: Text.ElideRight
            maximumLineCount: 1
            Accessible.role: Accessible.StaticText
            Accessible.name: root.title
        }
    }

    Component {
        id: renameComponent
        StationField {
            id: renameField
            objectName: "rename"
            text: root.name
            placeholderText: root.url
            font.pixelSize: 13
            onTextEdited: root.rename(renameField.text)
            onAccepted: {
                root.rename(renameField.text);
                root.save();
            }
            onActiveFocusChanged: {
                if (!renameField.activeFocus)
                    root.save();
            }
            // What is typed stays the name; leaving the field saves it, and later keys are the
            // window's, not the name's.
            Keys.onEscapePressed: event => {
                event.accepted = true;
                root.leave();
            }
        }
    }
}
