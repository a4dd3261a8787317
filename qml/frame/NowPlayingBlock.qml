pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Corvale

// The transport bar's left column: the cover thumbnail, which opens and closes the now-playing
// view, beside the title and the artist of what the chosen player plays.
RowLayout {
    id: block

    // The chosen player: the title and the artist shown.
    required property ChosenPlayer player
    property bool hasPlayer: false
    property url art
    property bool nowPlayingOpen: false
    property string qualityLabel

    readonly property bool hasArtist: block.player.artist !== ""

    signal toggleNowPlaying()
    // The stream details chip was pressed.
    signal streamDetailsAsked()

    spacing: 12

    Item {
        Layout.preferredWidth: 52
        Layout.minimumWidth: 52
        Layout.maximumWidth: 52
        Layout.fillHeight: true

        Item {
            y: Math.max(parent.height - 52, 0) / 2
            width: 52
            height: 52

            Artwork {
                objectName: "artwork"
                anchors.fill: parent
                radius: 6
                source: block.art
            }
            MouseArea {
                objectName: "artTouch"
                anchors.fill: parent
                onClicked: block.toggleNowPlaying()
                Accessible.role: Accessible.Button
                Accessible.name: block.nowPlayingOpen ? "Close Now Playing" : "Open Now Playing"
                Accessible.onPressAction: block.toggleNowPlaying()
            }
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.minimumWidth: 0
        Layout.alignment: Qt.AlignVCenter
        spacing: 2

        Text {
            objectName: "transportTitle"
            Layout.fillWidth: true
            text: !block.hasPlayer ? "No player selected"
                : block.player.title !== "" ? block.player.title : "Nothing playing"
            textFormat: Text.PlainText
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: Theme.ink
            elide: Text.ElideRight
            maximumLineCount: 1
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.gap

            Item {
                Layout.preferredWidth: subtitle.implicitWidth
                Layout.maximumWidth: subtitle.implicitWidth
                Layout.minimumWidth: 0
                Layout.fillWidth: true
                Layout.preferredHeight: subtitle.implicitHeight
                visible: block.hasArtist
                Text {
                    id: subtitle
                    objectName: "transportSubtitle"
                    width: parent.width
                    text: block.player.artist
                    textFormat: Text.PlainText
                    font.pointSize: Theme.smallPoints
                    color: Theme.inkMuted
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
            Slot {
                Layout.minimumHeight: 16
                Layout.preferredHeight: 16
                shown: block.qualityLabel !== ""
                content: StreamDetailsChip {
                    objectName: "StreamDetailsTree"
                    label: block.qualityLabel
                    onPressed: block.streamDetailsAsked()
                }
            }
            Item {
                Layout.fillWidth: true
            }
        }
    }
}
