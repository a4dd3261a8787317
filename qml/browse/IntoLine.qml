pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// A full-width line, 52 px high, that names a section of the screen and opens it; the title
// elides in front of the chevron.
Rectangle {
    id: root

    property string title

    signal opened()

    objectName: "intoLine"
    implicitWidth: label.implicitWidth + 15 + 2 * Theme.inset
    implicitHeight: 52
    height: 52
    radius: Theme.rowRadius
    color: into.containsMouse ? Theme.wash : "transparent"
    Behavior on color { QuickFade {} }

    Accessible.role: Accessible.Button
    Accessible.name: root.title
    Accessible.onPressAction: root.opened()

    Text {
        id: label
        objectName: "intoTitle"
        x: Theme.inset
        width: Math.max(0, root.width - 2 * Theme.inset - 15)
        height: 52
        text: root.title
        textFormat: Text.PlainText
        font.pixelSize: 13
        color: Theme.ink
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        wrapMode: Text.NoWrap
        maximumLineCount: 1
    }

    Icon {
        objectName: "chevron"
        x: root.width - Theme.inset - 15
        y: (52 - 15) / 2
        width: 15
        height: 15
        source: Glyphs.chevronRight
        tint: Theme.inkFaint
    }

    MouseArea {
        id: into
        objectName: "into"
        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.opened()
    }
}
