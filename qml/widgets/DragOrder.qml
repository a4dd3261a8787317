pragma ComponentBehavior: Bound
import QtQuick
import QtQml.Models
import Corvale
import "drag.js" as Drag

// The drag of one list whose cards are dragged into a new order: which card is lifted (`from`)
// and where it would land (`to`), both -1 while no drag is under way. A card's `DragTouch` calls
// `step` as the pointer moves and `commit` on release; the list reports the move it asks for
// through `moved`, at most once per drag and only when the order would change.
//
// The drag is measured in the list's content, so it follows the list's scrolling, and while the
// pointer holding a card is near the list's top or bottom edge the list scrolls on its own, so
// that no place is out of reach and the card is never dropped where the user cannot see it. The
// item itself lies in the list's content over the rows: the lifted card is drawn in it (see
// `DragCard`), so it stays in view while its own row scrolls away, and the list's `delegates`
// keep that row made meanwhile (its touch area holds the drag).
//
// `cancel` also moves `epoch` on: a card pressed before it ignores the rest of that press, so a
// drag that outlived its rows (republished, shrunk under it, the card destroyed) cannot move
// anything when its release finally comes.
Item {
    id: order

    // The list whose cards are ordered, the rows it shows and the delegate model that makes
    // its rows of them.
    required property Flickable view
    required property RowModel rows
    required property DelegateModel delegates
    // Where the cards sit (drag.js): one card's pitch, and the rows that carry a band above it.
    property real pitch: 1
    property int bandAt: -1
    property int bandRows: 0
    property real band: 0
    property int count: 0
    property int from: -1
    property int to: -1
    property int epoch: 0
    // The revision of the rows being ordered, for a list whose drag belongs to the rows it
    // started on (-1: the list decides itself what ends a drag).
    property int revision: -1

    // The pointer of the drag: the press point in the list's content, and where the pointer is
    // now in the list's view (it stays put while the list scrolls under it).
    property real pressY: 0
    property real pointerY: 0

    readonly property var layout: ({ pitch: order.pitch, bandAt: order.bandAt, bandRows: order.bandRows,
                                     band: order.band })
    readonly property real velocity: order.from >= 0 ? Drag.edgeVelocity(order.pointerY, order.view.height) : 0
    readonly property bool scrolling: edge.running

    signal moved(int from, int to)

    objectName: "dragOrder"
    parent: order.view.contentItem
    width: order.view.width
    // Over every row, the lifted card with its shadow above its neighbours.
    z: 2

    onRevisionChanged: order.cancel()
    // A list that shrinks under the drag leaves its indices pointing past the end: it ends.
    onCountChanged: {
        if (order.from >= 0 && Math.max(order.from, order.to) >= order.count)
            order.cancel();
        else
            order.follow();
    }
    onLayoutChanged: order.follow()
    // A drag starts on a pointer move, but may end while the rows are republished: the delegate
    // model then takes the change of its groups once that is over (it hangs on one in the middle).
    onFromChanged: {
        if (order.from >= 0)
            order.keepDragged();
        else
            Qt.callLater(order.keepDragged); // qmllint disable type
    }

    // A delegate's own DelegateModel.inPersistedItems does not hold for a bound delegate in Qt 6.4;
    // the model's groups do.
    function keepDragged() {
        order.letGo();
        if (order.from >= 0 && order.from < order.delegates.items.count)
            order.delegates.items.addGroups(order.from, 1, "persistedItems");
    }
    function letGo() {
        const kept = order.delegates.persistedItems;
        if (kept.count > 0)
            kept.removeGroups(0, kept.count, "persistedItems");
    }

    // Qt 6.4's delegate model hangs on a row it keeps made once that row has left the model: it
    // lets the row go before any row goes. (A dragged row out of view then goes, and its drag.)
    Connections {
        target: order.rows
        function onRowsAboutToBeRemoved() {
            order.letGo();
        }
        function onModelAboutToBeReset() {
            order.letGo();
        }
    }

    Connections {
        target: order.view
        enabled: order.from >= 0
        function onContentYChanged() {
            order.follow();
        }
    }

    // The press on the card at `index`, made at `pressY` in the list's content, has its pointer at
    // `pointerY` in the list's view.
    function step(index: int, pressY: real, pointerY: real) {
        if (index < 0)
            return;
        if (order.from < 0)
            order.from = index;
        order.pressY = pressY;
        order.pointerY = pointerY;
        order.follow();
    }

    function follow() {
        if (order.from < 0)
            return;
        const travel = order.pointerY + order.view.contentY - order.pressY;
        order.to = Drag.target(order.from, travel, order.count, order.layout);
    }

    function commit() {
        const start = order.from;
        const landing = order.to;
        order.from = -1;
        order.to = -1;
        if (start >= 0 && landing >= 0 && landing !== start)
            order.moved(start, landing);
    }

    function cancel() {
        order.epoch += 1;
        order.from = -1;
        order.to = -1;
    }

    // The vertical shift of the card at `index` off its own place.
    function offsetOf(index: int): real {
        return Drag.offset(index, order.from, order.to, order.layout);
    }

    // Scrolls the list while the held card is near its edge and there is more to see that way;
    // at rest, and away from the edges, it does not run.
    FrameAnimation {
        id: edge
        running: order.velocity < 0 ? order.view.contentY > order.view.originY
               : order.velocity > 0 ? order.view.contentY < order.endY()
               : false
        onTriggered: {
            // A late frame does not throw the list far.
            const seconds = Math.min(edge.frameTime, 0.05);
            const next = order.view.contentY + order.velocity * seconds;
            order.view.contentY = Math.max(order.view.originY, Math.min(next, order.endY()));
        }
    }

    function endY(): real {
        return order.view.originY + Math.max(order.view.contentHeight - order.view.height, 0);
    }
}
