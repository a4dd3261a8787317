pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Corvale

// One tile of a shelf, 128 px wide: a 116 px picture over its title and an optional subtitle.
// Over the picture lie the actions button (top right, fading in while the pointer is on the
// tile; it takes its own presses, so it never activates the tile), the play mark of a tile that
// plays at once, and the playing badge of the one that plays now.
EntryFrame {
    id: root

    // The tile's record (a ServiceRow object).
    property var tile: ({})

    title: root.tile.title ?? ""
    subtitle: root.tile.subtitle ?? ""
    image: root.tile.image ?? ""
    hasIcon: root.tile.hasIcon === true
    number: root.tile.number ?? 0
    activatable: root.tile.activatable === true
    hasActions: root.tile.hasActions === true
    current: root.tile.current === true
    playsNow: root.tile.playsNow === true

    objectName: "BrowseTile"
    reacts: root.activatable || root.hasActions
    width: 128
    implicitWidth: 128
    implicitHeight: 6 + 116 + 7 + caption.implicitHeight + 6
    height: implicitHeight

    EntryPicture {
        objectName: "pictureBox"
        x: 6
        y: 6
        side: 116
        radius: Theme.rowRadius
        iconSide: 38
        image: root.image
        hasIcon: root.hasIcon
        current: root.current

        Repeater {
            model: root.hasActions ? 1 : 0
            delegate: OverlayMark {
                objectName: "dotsDisc"
                x: 86
                y: 4
                side: 26
                radius: 13
                iconSide: 15
                icon: Glyphs.more
                color: "#A6000000"
                linear: true
                shown: root.hovered || dots.containsMouse

                // Above the tile's own touch area, so a press here never activates the tile;
                // invisible or not, it takes the press.
                MouseArea {
                    id: dots
                    objectName: "dots"
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.askActions()
                    Accessible.role: Accessible.Button
                    Accessible.name: "Actions for " + root.title
                    Accessible.onPressAction: root.askActions()
                }
            }
        }

        Repeater {
            model: root.playsNow && !root.current ? 1 : 0
            delegate: OverlayMark {
                objectName: "playMark"
                x: 37
                y: 37
                side: 42
                radius: 21
                iconSide: 18
                nudge: 1
                shown: root.hovered
            }
        }

        Repeater {
            model: root.current ? 1 : 0
            delegate: Rectangle {
                objectName: "playingBadge"
                x: 88
                y: 88
                width: 22
                height: 22
                radius: 11
                color: Theme.accent

                Icon {
                    objectName: "badgeIcon"
                    x: 5.5
                    y: 5.5
                    width: 11
                    height: 11
                    source: Glyphs.audioLines
                    tint: Theme.inkOnAccent
                }
            }
        }
    }

    ColumnLayout {
        id: caption
        objectName: "caption"
        x: 6
        y: 129
        width: 116
        spacing: 1

        Text {
            objectName: "tileTitle"
            Layout.fillWidth: true
            text: root.title
            textFormat: Text.PlainText
            font.pointSize: Theme.smallPoints
            font.weight: Font.DemiBold
            color: root.current ? Theme.accent : Theme.ink
            elide: Text.ElideRight
            wrapMode: Text.NoWrap
            maximumLineCount: 1
            Accessible.role: Accessible.StaticText
            Accessible.name: root.title
        }

        Repeater {
            model: root.subtitle !== "" ? 1 : 0
            delegate: Text {
                objectName: "tileSubtitle"
                Layout.fillWidth: true
                text: root.subtitle
                textFormat: Text.PlainText
                font.pointSize: Theme.tinyPoints
                color: Theme.inkFaint
                elide: Text.ElideRight
                wrapMode: Text.NoWrap
                maximumLineCount: 1
                Accessible.role: Accessible.StaticText
                Accessible.name: root.subtitle
            }
        }
    }
}
