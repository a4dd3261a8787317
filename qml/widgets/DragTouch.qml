pragma ComponentBehavior: Bound
import QtQuick
import "drag.js" as Drag

// The touch area that makes a whole card the handle of a drag in its list's `order`. Once a left
// press has travelled past `threshold` vertically it is a drag of the card at `index`: every move
// tells the order where the pointer is, and the release asks for the move. A left release that
// never became a drag is a `tapped`; a right release (when the area takes the right button) ends
// a drag under way without a move and is a `rightReleased`. A press that lost its meaning (the
// order cancelled its drag, the right button came up, the press was taken away) does nothing more.
MouseArea {
    id: touch

    required property DragOrder order
    property int index: -1
    property real threshold: Drag.threshold
    // False: the card cannot be dragged now (its press still taps).
    property bool draggable: true

    readonly property bool dragging: touch.live && touch.started

    property bool started: false
    property int pressEpoch: -1
    // The press point, in the list's content.
    property real pressY: 0
    readonly property bool live: touch.pressEpoch >= 0 && touch.order !== null && touch.pressEpoch === touch.order.epoch

    signal tapped()
    signal rightReleased()

    // The list beneath must not take the press for a scroll: the list's own drag threshold may
    // be passed in the same move as this one, and the card would then never be lifted.
    preventStealing: true

    function viewY(mouse: var): real {
        return touch.mapToItem(touch.order.view, mouse.x, mouse.y).y;
    }

    onPressed: mouse => {
        if (mouse.button !== Qt.LeftButton)
            return;
        touch.pressEpoch = touch.order.epoch;
        touch.pressY = touch.viewY(mouse) + touch.order.view.contentY;
        touch.started = false;
    }
    onPositionChanged: mouse => {
        if (!(touch.pressedButtons & Qt.LeftButton) || !touch.live || (!touch.started && !touch.draggable))
            return;
        const pointer = touch.viewY(mouse);
        if (!touch.started && !Drag.passesThreshold(pointer + touch.order.view.contentY - touch.pressY, touch.threshold))
            return;
        touch.started = true;
        touch.order.step(touch.index, touch.pressY, pointer);
    }
    onReleased: mouse => {
        if (mouse.button === Qt.RightButton) {
            if (touch.dragging)
                touch.order.cancel();
            touch.pressEpoch = -1;
            touch.started = false;
            touch.rightReleased();
            return;
        }
        const wasLive = touch.live;
        const ended = touch.dragging;
        touch.pressEpoch = -1;
        touch.started = false;
        if (ended)
            touch.order.commit();
        else if (wasLive)
            touch.tapped();
    }
    onCanceled: {
        if (touch.dragging)
            touch.order.cancel();
        touch.pressEpoch = -1;
        touch.started = false;
    }
    Component.onDestruction: {
        if (touch.dragging)
            touch.order.cancel();
    }
}
