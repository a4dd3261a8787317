pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvale
import "readout.js" as Readout

// The two-handled slider of a "dual-range" row (a span such as a light's dimmest and brightest
// levels) with its reading, low to high, beside it: 210 px in all, like the one-handled slider.
// Both ends go out together once, when the user lets go of either handle (pointer or key), and
// the handles stay where the user left them until the program's answer (`answers` moves on),
// unless one is held then. The ends keep the player's least distance (`minRange`): the handle being
// moved stops there, and the other one never moves for it.
RowLayout {
    id: root

    property real publishedLow: 0
    property real publishedHigh: 0
    property int answers: 0
    property real minimum: 0
    property real maximum: 1
    property real step: 1
    property real minRange: 0
    property bool usable: true
    property string unit

    readonly property real stepSize: root.step > 0 ? root.step : 1
    readonly property string reading: Readout.withUnit(Readout.number(control.first.value, root.stepSize) + "–"
                                                       + Readout.number(control.second.value, root.stepSize), root.unit)

    signal released(real low, real high)

    // Both ends at once, so that neither is held back by where the other one stands.
    onAnswersChanged: {
        if (!control.first.pressed && !control.second.pressed)
            control.setValues(root.publishedLow, root.publishedHigh);
    }

    // Stops the handle just moved (the low one when `lowMoved`) at the least distance from the
    // other, on the step grid, within the range.
    function keepApart(lowMoved: bool) {
        const low = control.first.value;
        const high = control.second.value;
        if (root.minRange <= 0 || high - low >= root.minRange - 1e-9)
            return;
        const grid = n => Math.abs(n - Math.round(n)) < 1e-6 ? Math.round(n) : n;
        if (lowMoved) {
            const steps = Math.floor(grid((high - root.minRange - root.minimum) / root.stepSize));
            control.setValues(Math.max(root.minimum, root.minimum + steps * root.stepSize), high);
        } else {
            const steps = Math.ceil(grid((low + root.minRange - root.minimum) / root.stepSize));
            control.setValues(low, Math.min(root.maximum, root.minimum + steps * root.stepSize));
        }
    }

    // A key that moves the handle with the keyboard: Up and Down as well as Left and Right, as on
    // every desktop slider, so the keyboard stays with the handle.
    function stepKey(event, node, lowMoved: bool) {
        const up = event.key === Qt.Key_Up || event.key === Qt.Key_Right;
        if (!up && event.key !== Qt.Key_Down && event.key !== Qt.Key_Left)
            return;
        event.accepted = true;
        node.pressed = true;
        if (up)
            node.increase();
        else
            node.decrease();
        root.keepApart(lowMoved);
    }

    function report() {
        if (root.usable)
            root.released(control.first.value, control.second.value);
    }

    Layout.preferredWidth: 210
    Layout.minimumWidth: 210
    Layout.maximumWidth: 210
    spacing: Theme.gap

    RangeSlider {
        id: control
        objectName: "control"
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.minimumHeight: 20
        padding: 0
        leftPadding: 7
        rightPadding: 7
        orientation: Qt.Horizontal
        from: root.minimum
        to: root.maximum
        first.value: root.publishedLow
        second.value: root.publishedHigh
        stepSize: root.stepSize
        snapMode: RangeSlider.SnapAlways
        enabled: root.usable
        first.onMoved: root.keepApart(true)
        second.onMoved: root.keepApart(false)
        first.onPressedChanged: {
            if (!control.first.pressed)
                root.report();
        }
        second.onPressedChanged: {
            if (!control.second.pressed)
                root.report();
        }

        background: SliderTrack {
            x: control.leftPadding
            y: (control.height - height) / 2
            width: control.availableWidth
            from: control.first.visualPosition
            to: control.second.visualPosition
            active: control.enabled
        }
        first.handle: SliderKnob {
            id: low
            objectName: "low"
            x: control.leftPadding + control.first.visualPosition * control.availableWidth - width / 2
            y: (control.height - height) / 2
            held: control.first.pressed
            focused: low.activeFocus
            active: control.enabled
            Keys.onPressed: event => root.stepKey(event, control.first, true)
            Keys.onReleased: event => {
                if (control.first.pressed && !event.isAutoRepeat)
                    control.first.pressed = false;
            }
        }
        second.handle: SliderKnob {
            id: high
            objectName: "high"
            x: control.leftPadding + control.second.visualPosition * control.availableWidth - width / 2
            y: (control.height - height) / 2
            held: control.second.pressed
            focused: high.activeFocus
            active: control.enabled
            Keys.onPressed: event => root.stepKey(event, control.second, false)
            Keys.onReleased: event => {
                if (control.second.pressed && !event.isAutoRepeat)
                    control.second.pressed = false;
            }
        }
    }

    Text {
        objectName: "valueText"
        // Two numbers: wider than the one-handled slider's reading.
        Layout.preferredWidth: 58
        Layout.minimumWidth: 58
        Layout.maximumWidth: 58
        Layout.fillHeight: true
        text: root.reading
        textFormat: Text.PlainText
        font.pointSize: Theme.smallPoints
        color: Theme.inkFaint
        horizontalAlignment: Text.AlignRight
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.NoWrap
        Accessible.role: Accessible.StaticText
        Accessible.name: root.reading
    }
}
