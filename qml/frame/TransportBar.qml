pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Corvale

// The bar along the bottom of the window: the seek bar along its top edge, then what plays, the
// transport buttons with the times, and at the right the player picker, the volume and the queue
// toggle. It acts on the chosen player, `App.chosenPlayer`, through the callbacks of `App`.
Rectangle {
    id: bar

    property bool hasPlayer: false
    property bool transportEnabled: false
    property bool queueShown: true
    property bool windowActive: true

    readonly property real barHeight: 64
    readonly property alias pickWidth: picker.pickWidth
    readonly property string queueToggleLabel: queueShown ? "Hide the play queue" : "Show the play queue"
    readonly property color queueToggleTint: queueShown ? Theme.ink : Theme.inkMuted
    readonly property Item pickerItem: picker

    signal toggleQueue()
    signal openPlayers()

    // The track position the user picked, in whole seconds within the range of an int.
    function seekSeconds(fraction: real): int {
        const seconds = Math.round(Math.abs(fraction * App.lengthSecs)) * Math.sign(fraction * App.lengthSecs);
        if (isNaN(seconds))
            return 0;
        return Math.max(-2147483648, Math.min(2147483647, seconds));
    }

    implicitHeight: 88
    // Its content's own: what plays, the buttons' 212 px and the right-hand group.
    Layout.minimumWidth: content.Layout.minimumWidth
    color: Theme.glassStrong
    clip: true

    Item {
        objectName: "transportTint"
        anchors.fill: parent
        opacity: App.hasArtTint ? 1 : 0
        visible: opacity > 0
        Behavior on opacity {
            NumberAnimation { duration: Theme.slow; easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] }
        }
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: Qt.rgba(App.artTint.r, App.artTint.g, App.artTint.b, 0.14) }
                GradientStop { position: 0.6; color: Qt.rgba(0, 0, 0, 0) }
            }
        }
    }
    Item {
        objectName: "transportShade"
        width: parent.width
        height: 1
        opacity: 0.5
        Rectangle {
            anchors.fill: parent
            color: Theme.chip
        }
    }

    ColumnLayout {
        id: content
        anchors.fill: parent
        spacing: 0

        Scrubber {
            objectName: "scrubber"
            Layout.fillWidth: true
            Layout.preferredHeight: 12
            Layout.minimumHeight: 12
            Layout.maximumHeight: 12
            enabled: App.chosenPlayer.freshStatus && App.canSeek && App.lengthSecs > 0
            value: App.positionSecs / Math.max(App.lengthSecs, 1)
            label: "Position in the track"
            smoothing: bar.windowActive ? 1000 : 0
            onPicked: fraction => App.seek(App.chosenPlayer.address, bar.seekSeconds(fraction))
        }

        RowLayout {
            objectName: "contentLine"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.topMargin: Theme.gapSmall
            Layout.bottomMargin: Theme.gap
            spacing: 12

            NowPlayingBlock {
                objectName: "summary"
                Layout.preferredWidth: 268
                Layout.minimumWidth: 268
                Layout.maximumWidth: 268
                Layout.fillHeight: true
                player: App.chosenPlayer
                hasPlayer: bar.hasPlayer
                art: App.nowPlayingArt
                nowPlayingOpen: App.nowPlayingOpen
                qualityLabel: App.qualityLabel
                onToggleNowPlaying: App.toggleNowPlaying()
                onStreamDetailsAsked: App.nowPlayingMenu()
            }

            TransportControls {
                objectName: "controls"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.minimumWidth: 212
                // The rows inside would cap the column at their own width.
                Layout.maximumWidth: Infinity
                player: App.chosenPlayer
                transportEnabled: bar.transportEnabled
                shuffleOn: App.shuffleOn
                repeatMode: App.repeatMode
                lengthSecs: App.lengthSecs
                positionText: App.positionText
                lengthText: App.lengthText
            }

            RowLayout {
                objectName: "bar"
                Layout.preferredWidth: 420
                Layout.minimumWidth: 420
                Layout.maximumWidth: 420
                Layout.fillHeight: true
                spacing: Theme.gap

                Item {
                    Layout.fillWidth: true
                }

                PlayerPicker {
                    id: picker
                    objectName: "pill"
                    Layout.preferredWidth: pickWidth
                    Layout.preferredHeight: 32
                    Layout.alignment: Qt.AlignVCenter
                    // The picker leaves room for the toggle column and the bar's outer gaps.
                    maximumWidth: 212 - toggleColumn.implicitWidth - 24
                    player: App.chosenPlayer
                    hasPlayer: bar.hasPlayer
                    onActivated: bar.openPlayers()
                }

                Item {
                    objectName: "loudness"
                    Layout.preferredWidth: 208
                    Layout.minimumWidth: 208
                    Layout.maximumWidth: 208
                    Layout.fillHeight: true
                    Level {
                        objectName: "level"
                        width: 208
                        height: Math.min(implicitHeight, parent.height)
                        y: Math.max(parent.height - height, 0) / 2
                        enabled: App.chosenPlayer.freshStatus
                        level: App.chosenPlayer.volume
                        muted: App.chosenPlayer.muted
                        onSetLevel: level => App.setVolume(App.chosenPlayer.address, level)
                        onStepLevel: delta => App.stepVolume(App.chosenPlayer.address, delta)
                        onMuteToggled: App.toggleMute(App.chosenPlayer.address)
                    }
                }

                Item {
                    id: toggleColumn
                    objectName: "toggle"
                    implicitWidth: Theme.gap + 34
                    Layout.preferredWidth: implicitWidth
                    Layout.fillHeight: true
                    IconButton {
                        objectName: "queueToggle"
                        x: Theme.gap
                        y: Math.max(parent.height - 34, 0) / 2
                        label: bar.queueToggleLabel
                        icon: Glyphs.listMusic2
                        tint: bar.queueToggleTint
                        active: bar.queueShown
                        onClicked: bar.toggleQueue()
                    }
                }
            }
        }
    }
}
