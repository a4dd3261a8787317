pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// The head of a browse screen: its picture (a disc while there is none) and beside it the title,
// up to two further lines and a row of the screen's action buttons. Lines and buttons without
// content take no room; the column sits in the vertical middle beside the picture. A button press
// reports the action's own number, never the button's place in the row.
Item {
    id: root

    property string title
    property string subtitle
    property string detail
    property url image
    property RowModel buttons: null

    signal buttonPressed(int action)

    objectName: "BrowseHeaderTree"
    implicitHeight: Math.max(artwork.height, column.height) + Theme.inset

    Artwork {
        id: artwork
        objectName: "artwork"
        x: Theme.inset
        // 160 px, or what is left beside the column's own minimum on a narrow row.
        width: Math.max(0, Math.min(160, root.width - 2 * Theme.inset - Theme.insetLarge - buttonRow.minimumWidth))
        height: width
        radius: 10
        source: root.image
        placeholder: Glyphs.disc
    }

    // Centred as a group beside the picture; lines that are not shown take no room.
    Column {
        id: column
        objectName: "textColumn"
        x: artwork.x + artwork.width + Theme.insetLarge
        y: Math.max(0, (root.height - Theme.inset - height) / 2)
        width: Math.max(0, root.width - x - Theme.inset)
        spacing: Theme.gapSmall

        Text {
            objectName: "title"
            width: column.width
            text: root.title
            textFormat: Text.PlainText
            font.pixelSize: 21
            font.weight: Font.DemiBold
            color: Theme.ink
            elide: Text.ElideRight
            maximumLineCount: 1
            Accessible.role: Accessible.StaticText
            Accessible.name: root.title
        }

        Text {
            objectName: "subtitle"
            width: column.width
            visible: root.subtitle !== ""
            text: root.subtitle
            textFormat: Text.PlainText
            font.pixelSize: 15
            color: Theme.inkMuted
            elide: Text.ElideRight
            maximumLineCount: 1
            Accessible.role: Accessible.StaticText
            Accessible.name: root.subtitle
        }

        Text {
            objectName: "detail"
            width: column.width
            visible: root.detail !== ""
            text: root.detail
            textFormat: Text.PlainText
            font.pointSize: Theme.smallPoints
            color: Theme.inkFaint
            elide: Text.ElideRight
            maximumLineCount: 1
            Accessible.role: Accessible.StaticText
            Accessible.name: root.detail
        }

        BrowseHeaderButtons {
            id: buttonRow
            objectName: "buttons"
            visible: root.buttons !== null && root.buttons.count > 0
            buttons: root.buttons
            onButtonPressed: action => root.buttonPressed(action)
        }
    }
}
