pragma ComponentBehavior: Bound
import QtQuick

// The part of a list's row that a drag moves: drawn in its row's `place`, shifted off it while a
// drag passes, and, while it is the card being dragged, lifted into the drag's own layer over
// the rows. There it is drawn above its neighbours and stays in view while the list scrolls its
// row away (the list keeps that row alive: its delegate is in the persisted items while lifted).
// `placeY` is the place's y in the list's content.
Item {
    id: card

    required property DragOrder order
    required property Item place
    property int index: -1
    property real placeY: 0

    // (A row's bindings may run before its order reaches it, or after the order has gone.)
    readonly property bool lifted: card.order !== null && card.index >= 0 && card.order.from === card.index
    readonly property real shift: card.order ? card.order.offsetOf(card.index) : 0

    parent: card.lifted ? card.order : card.place
    y: (card.lifted ? card.placeY : 0) + card.shift
}
