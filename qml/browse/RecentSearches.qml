pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// The searches run before, most recent first, under a "RECENT SEARCHES" heading with a CLEAR pill
// at its end. A row press hands its text on to be written into the search box and searched for;
// CLEAR asks for the list to be forgotten. Takes no keyboard focus.
Item {
    id: root

    property RowModel searches: null

    signal searchChosen(string text)
    signal clearRequested()

    objectName: "RecentSearchesTree"
    implicitHeight: heading.height + list.height

    Item {
        id: heading
        objectName: "heading"
        x: Theme.inset
        width: Math.max(0, root.width - 2 * Theme.inset)
        height: Math.max(title.implicitHeight, 22) + 2 * Theme.gapSmall

        SectionLabel {
            id: title
            objectName: "title"
            y: (heading.height - height) / 2
            text: "RECENT SEARCHES"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Rectangle {
            id: pill
            objectName: "clearPill"
            x: heading.width - width
            y: (heading.height - height) / 2
            width: label.implicitWidth + 20
            height: 22
            radius: Theme.rowRadius
            border.width: 1
            border.color: Theme.hoverFill
            color: forget.pressed ? Theme.washStrong : forget.containsMouse ? Theme.wash : "transparent"

            Behavior on color {
                ColorAnimation {
                    duration: Theme.fast
                    easing.type: Easing.Bezier
                    easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
                }
            }

            Text {
                id: label
                objectName: "wipe"
                anchors.centerIn: parent
                text: "CLEAR"
                textFormat: Text.PlainText
                font.pointSize: Theme.tinyPoints
                font.weight: Font.DemiBold
                font.letterSpacing: 0.6
                color: forget.containsMouse ? Theme.ink : Theme.inkMuted
                verticalAlignment: Text.AlignVCenter
            }

            MouseArea {
                id: forget
                objectName: "forget"
                anchors.fill: parent
                hoverEnabled: true
                // Once per deliberate press (see PressGate).
                onClicked: {
                    if (PressGate.allows())
                        root.clearRequested();
                }
                Accessible.role: Accessible.Button
                Accessible.name: "Clear recent searches"
                Accessible.onPressAction: root.clearRequested()
            }
        }
    }

    Column {
        id: list
        objectName: "list"
        x: Theme.inset
        y: heading.height
        width: Math.max(0, root.width - 2 * Theme.inset)
        spacing: 0
        Accessible.role: Accessible.List

        Repeater {
            model: root.searches

            delegate: Rectangle {
                id: entry

                required property int index
                required property string text

                objectName: "recentSearch" + entry.index
                width: list.width
                height: 38
                radius: Theme.rowRadius
                color: again.containsMouse ? Theme.wash : "transparent"

                Accessible.role: Accessible.ListItem
                Accessible.name: entry.text
                Accessible.onPressAction: root.searchChosen(entry.text)

                Icon {
                    objectName: "clock"
                    x: Theme.gap
                    y: 11.5
                    width: 15
                    height: 15
                    source: Glyphs.clock
                    tint: Theme.inkFaint
                }

                Text {
                    objectName: "searchText"
                    x: Theme.gap + 15 + Theme.inset
                    width: Math.max(0, entry.width - x)
                    height: 38
                    text: entry.text
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    color: Theme.inkMuted
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    Accessible.role: Accessible.StaticText
                    Accessible.name: entry.text
                }

                MouseArea {
                    id: again
                    objectName: "again"
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: root.searchChosen(entry.text)
                }
            }
        }
    }
}
