pragma ComponentBehavior: Bound
import QtQml
import "drag.js" as Drag

// The drag state of one list whose cards are dragged into a new order: which card is lifted
// (`from`) and where it would land (`to`), both -1 while no drag is under way. Its cards call
// `step` as the pointer moves and `commit` on release; the list reports the move it asks for
// through `moved`, at most once per drag and only when the order would change.
//
// `cancel` also moves `epoch` on: a card pressed before it ignores the rest of that press, so a
// drag that outlived its rows (republished, edit mode left, the card destroyed) cannot move
// anything when its release finally comes.
QtObject {
    id: order

    property real pitch: 1
    property int count: 0
    property int from: -1
    property int to: -1
    property int epoch: 0
    // The revision of the rows being ordered: a drag belongs to the rows it started on.
    property int revision: 0

    onRevisionChanged: order.cancel()

    signal moved(int from, int to)

    function step(index: int, dy: real) {
        if (index < 0)
            return;
        if (order.from < 0)
            order.from = index;
        order.to = Drag.target(order.from, dy, order.pitch, order.count);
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

    // The vertical shift of the card at `index` inside its own slot.
    function offsetOf(index: int): real {
        return Drag.offset(index, order.from, order.to, order.pitch);
    }
}
