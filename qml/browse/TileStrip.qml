pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// A shelf of 128 px tiles that scrolls sideways, 12 px of room before the first and after the
// last. The strip is as high as its tallest tile (tiles with a subtitle are one line taller);
// shorter tiles sit at the top. Only the tiles in view (and a small cache) exist.
Item {
    id: root

    // The tiles: an array of ServiceRow objects.
    property var rows: []

    readonly property bool anySubtitle: {
        const list = root.rows ? root.rows : [];
        for (let i = 0; i < list.length; ++i) {
            if (list[i].subtitle !== "")
                return true;
        }
        return false;
    }

    // A tile was activated, or its actions were asked for; `number` is its row's.
    signal tileActivated(int number)
    signal tileActions(int number, real top, real right)

    objectName: "tileStrip"
    implicitWidth: 128 * tiles.count
    implicitHeight: tiles.count > 0 ? probe.implicitHeight : 0

    // An unseen tile with the tallest caption in the strip, whose height is the strip's.
    BrowseTile {
        id: probe
        objectName: "probe"
        visible: false
        tile: ({ subtitle: root.anySubtitle ? " " : "", hasIcon: true })
    }

    ListView {
        id: tiles
        objectName: "tiles"
        anchors.fill: parent
        orientation: ListView.Horizontal
        leftMargin: Theme.inset
        rightMargin: Theme.inset
        spacing: 0
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        // A count, not the array: a republished entry (a cover that arrived) then keeps its
        // tiles and the scroll position, and only changed values flow into the tiles.
        model: root.rows ? root.rows.length : 0

        Accessible.role: Accessible.List

        delegate: BrowseTile {
            id: shown
            required property int index
            tile: root.rows[shown.index] ?? {}
            onClicked: root.tileActivated(shown.number)
            onActionsClicked: (top, right) => root.tileActions(shown.number, top, right)
        }
    }
}
