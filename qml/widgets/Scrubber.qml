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
    readonly property real shownValue: dragging ? dragValue : clamp(value)

    signal picked(real value)

    function clamp(fraction: real): real {
        return Math.min(Math.max(fraction, 0), 1);
    }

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
            width: root.width * root.shownValue
            height: 4
            radius: 2
            color: root.enabled ? Theme.accent : Theme.inkFaint

            Behavior on width {
                enabled: !root.dragging && root.smoothing > 0
                NumberAnimation { duration: root.smoothing }
            }
        }
    }

    Item {
        id: knob
        objectName: "knob"
        x: root.width * root.shownValue - 5.5
        y: (root.height - 11) / 2
        width: 11
        height: 11
        opacity: root.enabled && (touch.containsMouse || root.dragging) ? 1 : 0

        Behavior on x {
            enabled: !root.dragging && root.smoothing > 0
            NumberAnimation { duration: root.smoothing }
        }
        Behavior on opacity {
            NumberAnimation { duration: Theme.fast }
        }

        Rectangle {
            anchors.fill: parent
            radius: 5.5
            color: Theme.accent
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
        }
        onPositionChanged: mouse => {
            if (!pressed)
                return;
            if (!root.dragging && (root.pickOnClick || Math.abs(mouse.x - pressX) > 3))
                root.dragging = true;
            if (root.dragging)
                root.dragValue = root.clamp(mouse.x / root.width);
        }
        onReleased: mouse => {
            if (!root.dragging && !root.pickOnClick) {
                root.dragging = false;
                return;
            }
            const fraction = root.width > 0 ? root.clamp(mouse.x / root.width) : 0;
            root.picked(fraction);
            root.dragging = false;
        }
        // A cancelled gesture (the grab was taken away) picks nothing.
        onCanceled: root.dragging = false
    }

    // The accessible slider: a child because the root's own `value` is the 0..1 input, while
    // assistive technology reads the whole percentage from the item's `value`.
    Item {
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
