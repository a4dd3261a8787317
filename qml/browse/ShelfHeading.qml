pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// The heading of a shelf: the section's title in label type and, while there is a link text, a
// small pill at the right end that opens the whole section. The title neither wraps nor elides.
Item {
    id: root

    property string title
    property string linkText

    readonly property bool hasLink: root.linkText !== ""

    signal opened()

    objectName: "shelfHeading"
    implicitWidth: label.implicitWidth + (pills.count > 0 ? pills.itemAt(0).width : 0) + 2 * Theme.inset
    implicitHeight: 2 * Theme.gapSmall + Math.max(label.implicitHeight, root.hasLink ? 22 : 0)

    SectionLabel {
        id: label
        objectName: "shelfTitle"
        x: Theme.inset
        y: (root.height - height) / 2
        quiet: true
        text: root.title
        Accessible.role: Accessible.StaticText
        Accessible.name: root.title
    }

    Repeater {
        id: pills
        model: root.hasLink ? 1 : 0
        delegate: Rectangle {
            objectName: "pill"
            x: root.width - Theme.inset - width
            y: Math.max(Theme.gapSmall, (root.height - height) / 2)
            width: more.implicitWidth + 20
            height: 22
            radius: Theme.rowRadius
            border.width: 1
            border.color: Theme.hoverFill
            color: shelf.pressed ? Theme.washStrong : shelf.containsMouse ? Theme.wash : "transparent"
            Behavior on color { QuickFade {} }

            Text {
                id: more
                objectName: "more"
                x: (parent.width - width) / 2
                y: (22 - height) / 2
                text: root.linkText
                textFormat: Text.PlainText
                font.pointSize: Theme.tinyPoints
                font.weight: Font.DemiBold
                font.letterSpacing: 0.6
                color: shelf.containsMouse ? Theme.ink : Theme.inkMuted
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                wrapMode: Text.NoWrap
            }

            MouseArea {
                id: shelf
                objectName: "shelf"
                anchors.fill: parent
                hoverEnabled: true
                onClicked: root.opened()
                Accessible.role: Accessible.Button
                Accessible.name: root.linkText
                Accessible.onPressAction: root.opened()
            }
        }
    }
}
