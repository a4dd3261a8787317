pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// One entry of the track menu: icon and text, highlighted under the pointer, and ringed while the
// keyboard is on it (`current`). A press reports the entry's number, not its position; it is
// ignored while `accepting` is false (the menu is closing), so a second click during the fade
// cannot run an action twice. A click made too soon after the menu came (`askedAt`, see
// PressGate) is ignored too: a double click that opened the menu must not choose from it.
Rectangle {
    id: row

    required property int index
    required property url icon
    required property string label
    required property int itemIndex
    property bool accepting: true
    property bool current: false
    property real askedAt: -1

    signal chosen(int itemIndex)

    function press() {
        if (row.accepting)
            row.chosen(row.itemIndex);
    }

    width: 304
    height: 44
    radius: Theme.rowRadius
    color: touch.containsMouse || row.current ? Theme.wash : "transparent"
    border.width: row.current ? 2 : 0
    border.color: Theme.accent

    Accessible.role: Accessible.ListItem
    Accessible.name: row.label
    Accessible.description: String(row.index)
    Accessible.onPressAction: row.press()

    MouseArea {
        id: touch
        objectName: "choose"
        anchors.fill: parent
        hoverEnabled: true
        onClicked: {
            if (PressGate.allows(row.askedAt))
                row.press();
        }
    }

    Icon {
        objectName: "icon"
        x: 4
        y: 13
        width: 18
        height: 18
        source: row.icon
        tint: Theme.inkMuted
    }

    Text {
        objectName: "label"
        x: 34
        width: row.width - 38
        anchors.verticalCenter: parent.verticalCenter
        text: row.label
        textFormat: Text.PlainText
        font.pixelSize: 13
        color: Theme.ink
        elide: Text.ElideRight
        maximumLineCount: 1
    }
}
