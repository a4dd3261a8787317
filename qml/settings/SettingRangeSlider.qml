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
// unless one is held then.
RowLayout {
    id: root

    property real publishedLow: 0
    property real publishedHigh: 0
    property int answers: 0
    property real minimum: 0
    property real maximum: 1
    property real step: 1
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
        }
        second.handle: SliderKnob {
            id: high
            objectName: "high"
            x: control.leftPadding + control.second.visualPosition * control.availableWidth - width / 2
            y: (control.height - height) / 2
            held: control.second.pressed
            focused: high.activeFocus
            active: control.enabled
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
