pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Corvale

// The transport bar's centre column: shuffle, previous, play or pause, next and repeat for the
// chosen player, over the position and the length of the track. The buttons only ask: the new
// state comes back through the published properties.
ColumnLayout {
    id: controls

    // The chosen player: whether it plays, and the address the buttons act on.
    required property ChosenPlayer player
    property bool transportEnabled: false
    property bool shuffleOn: false
    property int repeatMode: 2
    property int lengthSecs: 0
    property string positionText
    property string lengthText

    readonly property string shuffleLabel: shuffleOn ? "Shuffle, on" : "Shuffle, off"
    readonly property string playLabel: player.playing ? "Pause" : "Play"
    readonly property url playIcon: player.playing ? Glyphs.pause : Glyphs.play
    readonly property string repeatLabel: repeatMode === 0 ? "Repeat all" : repeatMode === 1 ? "Repeat one" : "Repeat off"
    readonly property url repeatIcon: repeatMode === 1 ? Glyphs.repeatOne : Glyphs.repeat
    readonly property bool timesShown: lengthSecs >= 1

    spacing: 0

    RowLayout {
        objectName: "buttonsLine"
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredHeight: 44
        spacing: Theme.gap

        IconButton {
            objectName: "shuffle"
            Layout.alignment: Qt.AlignVCenter
            label: controls.shuffleLabel
            icon: Glyphs.shuffle
            enabled: controls.transportEnabled
            active: controls.shuffleOn
            onClicked: App.toggleShuffle(controls.player.address)
        }
        IconButton {
            objectName: "previous"
            Layout.alignment: Qt.AlignVCenter
            label: "Previous track"
            icon: Glyphs.skipBack
            enabled: controls.transportEnabled
            // One song per click, the second of a double click too.
            repeats: true
            onClicked: App.previousTrack(controls.player.address)
        }
        IconButton {
            objectName: "playPause"
            Layout.alignment: Qt.AlignTop
            size: 44
            iconSize: 19
            enabled: controls.transportEnabled
            label: controls.playLabel
            icon: controls.playIcon
            opacity: enabled ? 1 : 0.72
            color: !enabled ? Theme.field : pressed ? Theme.link : Theme.accent
            iconColor: enabled ? Theme.inkOnAccent : Theme.inkFaint
            onClicked: App.playPause(controls.player.address)
        }
        IconButton {
            objectName: "next"
            Layout.alignment: Qt.AlignVCenter
            label: "Next track"
            icon: Glyphs.skipForward
            enabled: controls.transportEnabled
            // One song per click, the second of a double click too.
            repeats: true
            onClicked: App.nextTrack(controls.player.address)
        }
        IconButton {
            objectName: "repeat"
            Layout.alignment: Qt.AlignVCenter
            label: controls.repeatLabel
            icon: controls.repeatIcon
            enabled: controls.transportEnabled
            // Lit in every mode but off (2), also one its label cannot name.
            active: controls.repeatMode !== 2
            onClicked: App.cycleRepeat(controls.player.address)
        }
    }

    RowLayout {
        objectName: "timeLine"
        Layout.alignment: Qt.AlignHCenter
        spacing: Theme.gapSmall

        Text {
            objectName: "positionText"
            // Wide enough for the longest time of the length's shape, so the seconds never shift it.
            Layout.preferredWidth: room.implicitWidth
            Layout.minimumWidth: room.implicitWidth
            Layout.maximumWidth: room.implicitWidth
            Layout.topMargin: 2
            horizontalAlignment: Text.AlignRight
            text: controls.timesShown ? controls.positionText : ""
            textFormat: Text.PlainText
            font.pointSize: Theme.smallPoints
            color: Theme.inkMuted
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            ClockRoom {
                id: room
                objectName: "room"
                time: controls.lengthText
            }
        }
        Text {
            objectName: "slashText"
            Layout.topMargin: 2
            text: controls.timesShown ? "/" : ""
            textFormat: Text.PlainText
            font.pointSize: Theme.smallPoints
            color: Theme.inkFaint
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Text {
            objectName: "lengthText"
            Layout.topMargin: 2
            text: controls.timesShown ? controls.lengthText : ""
            textFormat: Text.PlainText
            font.pointSize: Theme.smallPoints
            color: Theme.inkFaint
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
