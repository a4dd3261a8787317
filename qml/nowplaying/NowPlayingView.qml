pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// The now-playing page over the main area: the cover thumbnail dimmed behind a scrim, a heading
// with a close button, the large cover with its glow and shadow, the title lines and, below them,
// the quality badge, the second subtitle line and the player's action buttons.
// It shows only what it is given and reports every request as a signal named after the window's
// callback it stands for, so it can be built and tested without the window.
Rectangle {
    id: root
    objectName: "NowPlayingTree"

    // The chosen player (title, artist, album); its texts are empty while none is chosen.
    required property ChosenPlayer player
    // The cover of the large square and the picture stretched behind the page.
    property url nowPlayingArt
    property url nowPlayingThumb
    // The colour of the glow behind the cover, shown only while hasArtTint.
    property color artTint: "transparent"
    property bool hasArtTint: false
    // The quality badge's text and the second subtitle line; each line shows only while non-empty
    // (the second only while it differs from the badge).
    property string qualityLabel
    property string nowPlayingSubtitle
    // One action button per row (roles label, name, flag).
    property RowModel nowPlayingRows: null
    // The window's size and whether the queue column is open: the cover's side is budgeted from
    // these rather than from the page, so it jumps to its new size when the queue opens or closes
    // while the column itself is still sliding.
    property real windowWidth: 0
    property real windowHeight: 0
    property bool queueShown: false

    // The close button: the program leaves the page and clears the open flag.
    signal toggleNowPlaying()
    // The quality badge: the player's now-playing menu with the stream's technical details.
    signal nowPlayingMenu()
    // An action button, with its row's action name.
    signal runNowPlayingAction(string name)

    readonly property string titleText: player.title !== "" ? player.title : "Nothing playing"
    readonly property string subtitleText: player.album === "" ? player.artist : player.artist + " • " + player.album

    readonly property bool qualityShown: qualityLabel !== ""
    readonly property bool secondLineShown: nowPlayingSubtitle !== "" && nowPlayingSubtitle !== qualityLabel
    readonly property bool actionsShown: nowPlayingRows ? nowPlayingRows.count > 0 : false

    // Width of the content column, inside the page's 12 px margins.
    readonly property real columnWidth: width - 2 * Theme.inset
    // Side of the square cover: what the window leaves beside the navigation column (268 px), the
    // open queue column (330 px) and the page's own margins (96 px), or what the transport bar
    // (88 px), the heading, the lines below and the column's paddings and spacings (48 px) leave
    // in height, whichever is smaller, and never under 160 px.
    readonly property real coverSide: {
        const widthBudget = windowWidth - 268 - (queueShown ? 330 : 0) - 96;
        const heightBudget = windowHeight - 88 - crown.height - below.implicitHeight - 48;
        const side = isNaN(widthBudget) ? heightBudget : Math.min(widthBudget, heightBudget);
        return isNaN(side) ? 160 : Math.max(160, side);
    }

    color: Theme.canvas
    clip: true

    Image {
        objectName: "backdrop"
        anchors.fill: parent
        opacity: 0.55
        source: root.nowPlayingThumb
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        smooth: true
        Accessible.role: Accessible.Graphic
        Accessible.name: ""
    }

    Rectangle {
        objectName: "scrim"
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(Theme.base.r, Theme.base.g, Theme.base.b, 0.62) }
            GradientStop { position: 1; color: Qt.rgba(Theme.base.r, Theme.base.g, Theme.base.b, 0.88) }
        }
    }

    Item {
        id: crown
        objectName: "crown"
        x: Theme.inset
        y: Theme.inset
        width: root.columnWidth
        height: 30

        IconButton {
            objectName: "close"
            size: 30
            iconSize: 16
            icon: Glyphs.close
            label: "Close Now Playing"
            onClicked: root.toggleNowPlaying()
        }

        Text {
            objectName: "heading"
            x: 30
            width: Math.max(0, crown.width - 60)
            height: crown.height
            text: "Now Playing"
            font.pixelSize: 17
            font.weight: Font.DemiBold
            color: Theme.ink
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    // The band between the heading and the lines below; the cover sits in its middle.
    Item {
        id: band
        objectName: "coverBand"
        x: Theme.inset
        y: crown.y + crown.height + Theme.inset
        width: root.columnWidth
        height: Math.max(root.coverSide, root.height - y - Theme.inset - below.implicitHeight - Theme.inset)

        NowPlayingCover {
            objectName: "cover"
            x: Math.max(0, band.width - width) / 2
            y: Math.max(0, band.height - height) / 2
            width: root.coverSide
            height: root.coverSide
            source: root.nowPlayingArt
            tint: root.artTint
            glowing: root.hasArtTint
        }
    }

    Column {
        id: below
        objectName: "below"
        x: Theme.inset
        y: band.y + band.height + Theme.inset
        width: root.columnWidth
        spacing: Theme.gapSmall
        bottomPadding: Theme.insetLarge

        Text {
            objectName: "title"
            width: below.width
            text: root.titleText
            textFormat: Text.PlainText
            font.pixelSize: 21
            font.weight: Font.DemiBold
            color: Theme.ink
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            maximumLineCount: 1
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Text {
            objectName: "subtitle"
            width: below.width
            text: root.subtitleText
            textFormat: Text.PlainText
            font.pixelSize: 15
            color: Theme.inkMuted
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            maximumLineCount: 1
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        NowPlayingQuality {
            objectName: "quality"
            visible: root.qualityShown
            width: below.width
            text: root.qualityLabel
            onClicked: root.nowPlayingMenu()
        }

        // The second subtitle line: the text box is as wide as the text, at most the column,
        // centred, and cut with an ellipsis when the column is narrower.
        Item {
            objectName: "secondLine"
            visible: root.secondLineShown
            width: below.width
            height: Theme.gapSmall + secondText.implicitHeight

            Text {
                id: secondText
                objectName: "secondText"
                y: Theme.gapSmall
                width: Math.min(implicitWidth, parent.width)
                x: (parent.width - width) / 2
                text: root.nowPlayingSubtitle
                textFormat: Text.PlainText
                font.pointSize: Theme.smallPoints
                color: Theme.inkFaint
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                maximumLineCount: 1
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        NowPlayingActions {
            objectName: "actions"
            visible: root.actionsShown
            width: below.width
            model: root.nowPlayingRows
            onTriggered: name => root.runNowPlayingAction(name)
        }
    }
}
