pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// One entry of a browse screen, in the shape its `kind` names: 0 a row, 1 a strip of tiles, 2 a
// line of service chips, 3 a line that opens a section, 4 a shelf heading. At most one shape
// exists at a time (a Repeater of 0 or 1 rows each: Qt 6.4's Loader cannot make bound
// components); any other kind shows nothing and is 0 px high. The entry shows its roles and
// reports presses as numbers: a row's, tile's or chip's `number`, a section's `sectionNumber`,
// never its place in the list.
Item {
    id: root

    // The entry's place in the list (0 first), and its roles (the BrowseItem row).
    required property int index
    required property int kind
    required property int sectionNumber
    // The tiles of kind 1 and the chips of kind 2: an array of ServiceRow objects.
    required property var items
    required property string sectionTitle
    required property string sectionDetail
    required property string title
    required property string subtitle
    required property string trackText
    required property string gradeText
    required property url image
    required property int number
    required property bool activatable
    required property bool hasActions
    // A row that is a section heading: the compact 30 px row.
    required property bool heading
    required property bool hasIcon
    required property bool current
    required property bool playsNow

    // A row, tile or chip was activated; `number` is its own.
    signal itemActivated(int number)
    // A row's or tile's further actions were asked for; the menu belongs at the window point
    // (right, top): the element's right edge and its top edge.
    signal itemActions(int number, real top, real right)
    // The section of an into line or a shelf's link is to be opened.
    signal sectionOpened(int section)

    // The shape shown, if any; the entry is exactly as high as it, from the moment it exists.
    property Item shape: null

    objectName: "BrowseItemView"
    implicitHeight: root.shape ? root.shape.implicitHeight : 0
    height: implicitHeight

    function take(item: Item) {
        root.shape = item;
    }
    function drop(item: Item) {
        if (root.shape === item)
            root.shape = null;
    }

    Repeater {
        onItemAdded: (at, item) => root.take(item)
        onItemRemoved: (at, item) => root.drop(item)
        model: root.kind === 0 ? 1 : 0
        delegate: BrowseRowView {
            width: root.width
            listIndex: root.index
            title: root.title
            subtitle: root.subtitle
            trackText: root.trackText
            gradeText: root.gradeText
            image: root.image
            number: root.number
            activatable: root.activatable
            hasActions: root.hasActions
            heading: root.heading
            hasIcon: root.hasIcon
            current: root.current
            playsNow: root.playsNow
            onClicked: root.itemActivated(root.number)
            onActionsClicked: (top, right) => root.itemActions(root.number, top, right)
        }
    }

    Repeater {
        onItemAdded: (at, item) => root.take(item)
        onItemRemoved: (at, item) => root.drop(item)
        model: root.kind === 2 ? 1 : 0
        delegate: ChipRow {
            width: root.width
            rows: root.items
            onChipPressed: number => root.itemActivated(number)
        }
    }

    Repeater {
        onItemAdded: (at, item) => root.take(item)
        onItemRemoved: (at, item) => root.drop(item)
        model: root.kind === 3 ? 1 : 0
        delegate: IntoLine {
            width: root.width
            title: root.sectionTitle
            onOpened: root.sectionOpened(root.sectionNumber)
        }
    }

    Repeater {
        onItemAdded: (at, item) => root.take(item)
        onItemRemoved: (at, item) => root.drop(item)
        model: root.kind === 4 ? 1 : 0
        delegate: ShelfHeading {
            width: root.width
            title: root.sectionTitle
            linkText: root.sectionDetail
            onOpened: root.sectionOpened(root.sectionNumber)
        }
    }

    Repeater {
        onItemAdded: (at, item) => root.take(item)
        onItemRemoved: (at, item) => root.drop(item)
        model: root.kind === 1 ? 1 : 0
        delegate: TileStrip {
            width: root.width
            rows: root.items
            onTileActivated: number => root.itemActivated(number)
            onTileActions: (number, top, right) => root.itemActions(number, top, right)
        }
    }
}
