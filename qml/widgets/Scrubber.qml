pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// A horizontal value bar (0 to 1) with a fill and a knob. It never changes `value` itself: the
// user's choice is reported through `picked`, on release or by an accessible step.
Item {
    id: root

    property real value: 0
    property bool pickOnClick: true
    // Duration of the fill and knob glide when `value` changes while nobody drags.
    property int smoothing: 0
    property string label

    property bool dragging: false
    property real dragValue: 0
    // A value picked by a release shows until `value` answers it: the program takes a moment to
    // show what was asked, and the bar must not slide back to the old value meanwhile.
    property bool picking: false
    readonly property real shownValue: dragging || picking ? dragValue : clamp(value)
    // What the fill and the knob show: `shownValue`, or a point on the glide towards it.
    property real drawnValue: 0
    // The fill's length in whole device pixels. Every change of it costs the window a frame, so
    // a glide steps from pixel to pixel instead of animating every frame: a bar that moves four
    // pixels a second draws four frames a second, not sixty.
    readonly property real pixelRatio: Screen.devicePixelRatio > 0 ? Screen.devicePixelRatio : 1
    readonly property real fillWidth: Math.round(width * drawnValue * pixelRatio) / pixelRatio

    signal picked(real value)

    function clamp(fraction: real): real {
        return Math.min(Math.max(fraction, 0), 1);
    }

    // Read from the inputs themselves: a handler may run before the bindings that use them.
    function glideWanted(): bool {
        return !dragging && smoothing > 0 && visible;
    }

    Component.onCompleted: {
        glide.stop();
        drawnValue = shownValue;
    }
    onShownValueChanged: glide.follow()
    onValueChanged: root.picking = false
    onEnabledChanged: root.picking = false
    onSmoothingChanged: if (!glideWanted()) glide.follow()
    onVisibleChanged: if (!glideWanted()) glide.follow()

    implicitHeight: 18

    Rectangle {
        id: track
        objectName: "track"
        x: 0
        y: (root.height - 4) / 2
        width: root.width
        height: 4
        radius: 2
        color: Theme.lineStrong

        Rectangle {
            id: fill
            objectName: "fill"
            width: root.fillWidth
            height: 4
            radius: 2
            color: root.enabled ? Theme.accent : Theme.inkFaint
        }
    }

    Item {
        id: knob
        objectName: "knob"
        x: root.fillWidth - 5.5
        y: (root.height - 11) / 2
        width: 11
        height: 11
        opacity: root.enabled && (touch.containsMouse || root.dragging) ? 1 : 0

        Behavior on opacity {
            NumberAnimation { duration: Theme.fast }
        }

        Rectangle {
            anchors.fill: parent
            radius: 5.5
            color: Theme.accent
        }
    }

    // The linear glide of `drawnValue` over `smoothing`: it wakes only when the drawn end is due
    // to reach the next device pixel, and at most once a frame.
    Timer {
        id: glide
        objectName: "glide"

        property real from: 0
        property real to: 0
        property double startedAt: 0

        repeat: false
        onTriggered: step()

        function follow() {
            if (!root.glideWanted()) {
                stop();
                root.drawnValue = root.shownValue;
                return;
            }
            from = root.drawnValue;
            to = root.shownValue;
            startedAt = Date.now();
            step();
        }

        function step() {
            const done = Math.min(Math.max((Date.now() - startedAt) / root.smoothing, 0), 1);
            root.drawnValue = from + (to - from) * done;
            const pixels = root.width * root.pixelRatio;
            if (done >= 1 || to === from || pixels <= 0) {
                stop();
                root.drawnValue = to;
                return;
            }
            // The drawn length rounds to a device pixel; it changes where the glide passes the
            // next half pixel.
            const at = root.drawnValue * pixels;
            const edge = to > from ? Math.round(at) + 0.5 : Math.round(at) - 0.5;
            const edgeDone = (edge / pixels - from) / (to - from);
            const left = (1 - done) * root.smoothing;
            const untilEdge = Math.max((edgeDone - done) * root.smoothing, 16);
            interval = Math.max(1, Math.ceil(Math.min(untilEdge, left)));
            restart();
        }
    }

    MouseArea {
        id: touch
        objectName: "touch"
        anchors.fill: parent
        hoverEnabled: true
        enabled: root.enabled
        preventStealing: true

        property real pressX: 0

        onPressed: mouse => {
            pressX = mouse.x;
            root.picking = false;
        }
        onPositionChanged: mouse => {
            if (!pressed)
                return;
            if (!root.dragging && !root.pickOnClick && Math.abs(mouse.x - pressX) <= 3)
                return;
            // The value first, so that the bar never shows the last drag's value.
            root.dragValue = root.clamp(mouse.x / root.width);
            root.dragging = true;
        }
        onReleased: mouse => {
            if (!root.dragging && !root.pickOnClick) {
                root.dragging = false;
                return;
            }
            const fraction = root.width > 0 ? root.clamp(mouse.x / root.width) : 0;
            // Held until the value answers, unless it already is the one picked.
            root.dragValue = fraction;
            root.picking = Math.abs(fraction - root.clamp(root.value)) > 1e-9;
            root.picked(fraction);
            root.dragging = false;
        }
        // A cancelled gesture (the grab was taken away) picks nothing.
        onCanceled: root.dragging = false
    }

    // The accessible slider: a child because the root's own `value` is the 0..1 input, while
    // assistive technology reads the whole percentage from the item's `value`. It is heard as not
    // enabled while the bar is not (its ControlFace).
    ControlFace {
        id: access
        objectName: "access"
        anchors.fill: parent

        readonly property int value: Math.round(root.shownValue * 100)
        readonly property int minimumValue: 0
        readonly property int maximumValue: 100
        readonly property int stepSize: 5

        Accessible.role: Accessible.Slider
        Accessible.name: root.label
        Accessible.onIncreaseAction: {
            if (root.enabled)
                root.picked(root.clamp(root.shownValue + 0.05));
        }
        Accessible.onDecreaseAction: {
            if (root.enabled)
                root.picked(root.clamp(root.shownValue - 0.05));
        }
    }
}
