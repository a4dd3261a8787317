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

    // How far one notch of the wheel moves the strip: one tile.
    readonly property real wheelStep: 128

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

    // A plain mouse wheel (and Shift with it) turns the strip sideways, not only a tilting wheel:
    // most mice have no other way to reach the tiles out of view. Once the strip can go no
    // further that way the turn goes on to the page around it, so the page still scrolls past a
    // strip. Presses and hovering pass through to the tiles.
    MouseArea {
        objectName: "wheelTurn"
        anchors.fill: tiles
        acceptedButtons: Qt.NoButton
        onWheel: wheel => {
            const delta = wheel.pixelDelta.x !== 0 || wheel.pixelDelta.y !== 0
                ? (wheel.pixelDelta.x !== 0 ? wheel.pixelDelta.x : wheel.pixelDelta.y)
                : (wheel.angleDelta.x !== 0 ? wheel.angleDelta.x : wheel.angleDelta.y) / 120 * root.wheelStep;
            const start = tiles.originX - tiles.leftMargin;
            const end = Math.max(start, tiles.originX + tiles.contentWidth + tiles.rightMargin - tiles.width);
            const target = Math.max(start, Math.min(end, tiles.contentX - delta));
            // Less than half a pixel to go is the end: the wheel is the page's again.
            wheel.accepted = Math.abs(target - tiles.contentX) >= 0.5;
            if (wheel.accepted)
                tiles.contentX = target;
        }
    }
}
