pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Corvale

// A volume control: mute, Quieter, a bar with the reading over its middle, and Louder. It shows
// `level` and `muted` as given and reports requests: a level picked on the bar through
// `setLevel`, a step of Quieter or Louder through `stepLevel`, and `muteToggled`. It keeps nothing
// of its own: the program shows the level asked as soon as it is asked, and counts every step
// from the level asked last, so five quick clicks of Louder ask for five steps.
RowLayout {
    id: root

    property int level: 0
    property bool muted: false
    readonly property bool adjustable: root.enabled && !root.muted

    signal setLevel(int level)
    signal stepLevel(int delta)
    signal muteToggled()

    // The buttons the keyboard can reach now, left to right (Quieter and Louder not while muted).
    function focusStops() {
        return !root.enabled ? [] : root.adjustable ? [mute, quieter, louder] : [mute];
    }

    spacing: Theme.gapSmall
    Layout.minimumWidth: 82
    Layout.preferredWidth: 82
    Layout.fillWidth: true
    Layout.minimumHeight: 26
    Layout.preferredHeight: 26
    implicitHeight: 26

    Item {
        Layout.preferredWidth: 26
        Layout.minimumWidth: 26
        Layout.maximumWidth: 26
        Layout.fillHeight: true

        IconButton {
            id: mute
            objectName: "mute"
            y: Math.max(parent.height - 26, 0) / 2
            size: 26
            iconSize: 15
            icon: root.muted ? Glyphs.volumeMuted : Glyphs.volume
            tint: root.muted ? Theme.inkFaint : Theme.inkMuted
            label: root.muted ? "Unmute" : "Mute"
            onClicked: root.muteToggled()
        }
    }

    Item {
        Layout.preferredWidth: 22
        Layout.minimumWidth: 22
        Layout.maximumWidth: 22
        Layout.fillHeight: true

        IconButton {
            id: quieter
            objectName: "quieter"
            y: Math.max(parent.height - 22, 0) / 2
            size: 22
            iconSize: 12
            enabled: root.adjustable
            icon: Glyphs.minus
            label: "Quieter"
            repeats: true
            onClicked: root.stepLevel(-2)
        }
    }

    Item {
        id: barCell
        Layout.fillWidth: true
        Layout.minimumWidth: 0
        Layout.preferredWidth: 0
        Layout.fillHeight: true

        Item {
            y: Math.max(barCell.height - 18, 0) / 2
            width: barCell.width
            height: 18

            Scrubber {
                objectName: "bar"
                anchors.fill: parent
                enabled: root.adjustable
                pickOnClick: false
                label: "Volume"
                value: root.level / 100
                onPicked: fraction => root.setLevel(Math.round(fraction * 100))
            }

            Rectangle {
                objectName: "pill"
                x: (barCell.width - 32) / 2
                y: 0.5
                width: 32
                height: 17
                radius: 8.5
                border.width: 1
                border.color: Theme.hoverFill
                color: Theme.card

                Text {
                    objectName: "reading"
                    anchors.centerIn: parent
                    text: root.muted ? "—" : String(root.level)
                    textFormat: Text.PlainText
                    font.pointSize: Theme.tinyPoints
                    font.weight: Font.DemiBold
                    color: root.muted ? Theme.inkFaint : Theme.inkMuted
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }
    }

    Item {
        Layout.preferredWidth: 22
        Layout.minimumWidth: 22
        Layout.maximumWidth: 22
        Layout.fillHeight: true

        IconButton {
            id: louder
            objectName: "louder"
            y: Math.max(parent.height - 22, 0) / 2
            size: 22
            iconSize: 12
            enabled: root.adjustable
            icon: Glyphs.plus
            label: "Louder"
            repeats: true
            onClicked: root.stepLevel(2)
        }
    }
}
