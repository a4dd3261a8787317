pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Corvale

// A volume control: mute, Quieter, a bar with the reading over its middle, and Louder. It shows
// `level` and `muted` as given and reports requests through `setLevel` and `muteToggled`. Every
// click of Quieter and Louder is one step, however quickly they follow each other: a step the
// player has not reported yet counts, so five quick clicks ask for five steps.
RowLayout {
    id: root

    property int level: 0
    property bool muted: false
    // Whose volume it shows; another one forgets the level asked of the last.
    property string owner
    // How long a level asked stays the ground of the next step while the player reports none (a
    // player that keeps to a limit of its own never reports it).
    property int askedHold: 2000
    readonly property bool adjustable: root.enabled && !root.muted
    // The level the last request asked for until the player reports it, else -1.
    property int asked: -1
    // Where the steps towards `asked` began.
    property int askedFrom: -1
    // What the next step starts from.
    readonly property int stepBase: root.asked >= 0 ? root.asked : root.level

    signal setLevel(int level)
    signal muteToggled()

    function ask(value: int) {
        if (root.asked < 0)
            root.askedFrom = root.level;
        root.asked = value;
        forgetAsked.restart();
        root.setLevel(value);
    }
    function forget() {
        root.asked = -1;
        forgetAsked.stop();
    }

    // The player reports the level asked, or one on the way to it (an earlier step): the steps
    // still count; a level off that way was set elsewhere and is the ground again.
    onLevelChanged: {
        if (root.asked >= 0 && (root.level === root.asked || root.level < Math.min(root.askedFrom, root.asked)
                                || root.level > Math.max(root.askedFrom, root.asked)))
            root.forget();
    }
    onOwnerChanged: root.forget()

    Timer {
        id: forgetAsked
        interval: root.askedHold
        onTriggered: root.asked = -1
    }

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
            onClicked: root.ask(Math.max(root.stepBase - 2, 0))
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
                onPicked: fraction => root.ask(Math.round(fraction * 100))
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
            onClicked: root.ask(Math.min(root.stepBase + 2, 100))
        }
    }
}
