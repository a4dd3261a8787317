pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Corvale

// The list of music services, made inside the switch's chip and opened at once: 220 px wide, its
// right edge on the chip's and its top 6 px below it, 40 px per entry. Where the window is too
// short for every entry, it ends 8 px above the window's bottom edge and its list scrolls, so that
// every entry can still be reached. A press reports the entry's own number and closes it; a press
// outside closes it with no report.
Item {
    id: root

    property real chipWidth: 0
    property RowModel services: null

    readonly property bool shown: popup.visible
    readonly property alias popup: popup
    readonly property int rowCount: root.services ? root.services.count : 0
    // The height that every entry asks for.
    readonly property real fullHeight: 40 * root.rowCount + 2 * Theme.gap
    // The room from the popup's top to 8 px above the window's bottom edge. Read while the
    // picker is open, so it follows a resize of the window.
    readonly property real room: {
        const window = root.Window.window;
        if (!window)
            return root.fullHeight;
        return window.height - root.mapToItem(null, 0, 36).y - Theme.gap;
    }

    signal chosen(int number)
    signal dismissed()

    objectName: "picker"

    function open() {
        popup.open();
    }

    function close() {
        popup.close();
    }

    Popup {
        id: popup
        objectName: "services"
        x: root.chipWidth - width
        y: 36
        width: 220
        // At least one entry's height, even in a window too short for it; the window then keeps
        // the popup inside itself (the margins) by moving it up.
        height: Math.min(root.fullHeight, Math.max(root.room, 40 + 2 * Theme.gap))
        padding: 0
        margins: Theme.gap
        modal: false
        dim: false
        closePolicy: Popup.CloseOnPressOutside
        background: Item {}

        onClosed: root.dismissed()

        Rectangle {
            id: frame
            objectName: "frame"
            anchors.fill: parent
            color: Theme.card
            border.width: 1
            border.color: Theme.line
            radius: Theme.rowRadius
            clip: true

            ListView {
                id: list
                objectName: "list"
                x: Theme.gap
                y: Theme.gap
                width: frame.width - 2 * Theme.gap
                height: Math.max(0, frame.height - 2 * Theme.gap)
                model: root.services
                boundsBehavior: Flickable.StopAtBounds
                interactive: list.overflows
                spacing: 0
                Accessible.role: Accessible.List

                readonly property bool overflows: list.contentHeight > list.height + 0.5

                // In the frame's right padding, only while the entries do not fit.
                ScrollBar.vertical: ScrollBar {
                    objectName: "scrollBar"
                    parent: frame
                    x: frame.width - width - 1
                    y: Theme.gap
                    width: 6
                    height: list.height
                    padding: 0
                    policy: list.overflows ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                }

                delegate: Rectangle {
                    id: entry

                    required property int index
                    required property string title
                    required property url image
                    required property int number
                    required property bool isChosen

                    function press() {
                        root.chosen(entry.number);
                        root.close();
                    }

                    objectName: "service" + entry.index
                    width: list.width
                    height: 40
                    radius: Theme.rowRadius
                    color: entry.isChosen ? Theme.accentWashSoft : touch.containsMouse ? Theme.wash : "transparent"

                    Accessible.role: Accessible.ListItem
                    Accessible.name: entry.title
                    Accessible.selectable: true
                    Accessible.selected: entry.isChosen
                    Accessible.onPressAction: entry.press()

                    Icon {
                        objectName: "icon"
                        x: Theme.gap
                        y: 12
                        width: 16
                        height: 16
                        source: entry.image
                        tint: entry.isChosen ? Theme.accent : Theme.inkMuted
                    }

                    Text {
                        objectName: "name"
                        x: Theme.gap + 16 + Theme.gap
                        height: 40
                        text: entry.title
                        textFormat: Text.PlainText
                        font.pixelSize: 13
                        color: entry.isChosen ? Theme.ink : Theme.inkMuted
                        verticalAlignment: Text.AlignVCenter
                        Accessible.role: Accessible.StaticText
                        Accessible.name: entry.title
                    }

                    MouseArea {
                        id: touch
                        objectName: "row"
                        anchors.fill: parent
                        hoverEnabled: true
                        // Once per deliberate press (see PressGate): choosing a service may
                        // switch the player's input.
                        onClicked: {
                            if (PressGate.allows())
                                entry.press();
                        }
                    }
                }
            }
        }
    }
}
