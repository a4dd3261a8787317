pragma ComponentBehavior: Bound
import QtQuick
import "drag.js" as Drag

// The touch area that makes a whole card the handle of a drag. It reports the pointer's vertical
// travel since the press, measured against the card's unshifted place (`offset` is the card's
// current shift: the area moves with the card), once that travel has passed the threshold. A press
// made before the owner's `epoch` moved on is dead: it reports nothing more.
MouseArea {
    id: touch

    property real offset: 0
    property int epoch: 0
    readonly property bool dragging: touch.live && touch.started

    property bool started: false
    property int pressEpoch: -1
    property real pressY: 0
    readonly property bool live: touch.pressEpoch === touch.epoch

    signal dragMoved(real dy)
    signal dragEnded()
    signal dragCancelled()

    // The list beneath must not take the press for a scroll: the list's own drag threshold may
    // be passed in the same move as this one, and the card would then never be lifted.
    preventStealing: true

    onPressed: mouse => {
        touch.pressEpoch = touch.epoch;
        touch.pressY = mouse.y;
        touch.started = false;
    }
    onPositionChanged: mouse => {
        if (!touch.pressed || !touch.live)
            return;
        const travel = mouse.y - touch.pressY;
        if (!touch.started && !Drag.passesThreshold(travel))
            return;
        touch.started = true;
        touch.dragMoved(travel + touch.offset);
    }
    onReleased: {
        const ended = touch.dragging;
        touch.started = false;
        if (ended)
            touch.dragEnded();
    }
    onCanceled: {
        touch.started = false;
        touch.dragCancelled();
    }
    Component.onDestruction: {
        if (touch.dragging)
            touch.dragCancelled();
    }
}
