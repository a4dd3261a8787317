pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvale
import "readout.js" as Readout

// The slider of a "range" row with its reading beside it, 210 px in all. It starts at
// `published`; the reading follows the slider as it moves, in the player's steps and with its
// unit. The value goes out once, when the user lets go (pointer or key), and the slider stays
// where the user left it until the program's answer (`answers` moves on), unless it is held then.
RowLayout {
    id: root

    property real published: 0
    property int answers: 0
    property real minimum: 0
    property real maximum: 1
    property real step: 1
    property bool usable: true
    property string unit

    readonly property real stepSize: root.step > 0 ? root.step : 1
    readonly property string reading: Readout.withUnit(Readout.number(control.value, root.stepSize), root.unit)

    signal released(real value)

    onAnswersChanged: {
        if (!control.pressed)
            control.value = Qt.binding(() => root.published);
    }

    Layout.preferredWidth: 210
    Layout.minimumWidth: 210
    Layout.maximumWidth: 210
    spacing: Theme.gap

    Slider {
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
        value: root.published
        // Also when the step is not a number.
        stepSize: root.stepSize
        snapMode: Slider.SnapAlways
        enabled: root.usable
        onPressedChanged: {
            if (!control.pressed && root.usable)
                root.released(control.value);
        }
        // Up and Down move it as well as Left and Right, as on every desktop slider, so the
        // keyboard stays with it; the value goes out when the key is let go, as with the others.
        Keys.onPressed: event => {
            if (event.key !== Qt.Key_Up && event.key !== Qt.Key_Down)
                return;
            event.accepted = true;
            control.pressed = true;
            if (event.key === Qt.Key_Up)
                control.increase();
            else
                control.decrease();
        }
        Keys.onReleased: event => {
            if ((event.key === Qt.Key_Up || event.key === Qt.Key_Down) && control.pressed && !event.isAutoRepeat) {
                event.accepted = true;
                control.pressed = false;
            }
        }

        background: SliderTrack {
            x: control.leftPadding
            y: (control.height - height) / 2
            width: control.availableWidth
            from: 0
            to: control.visualPosition
            active: control.enabled
        }
        handle: SliderKnob {
            x: control.leftPadding + control.visualPosition * control.availableWidth - width / 2
            y: (control.height - height) / 2
            held: control.pressed
            focused: control.visualFocus
            active: control.enabled
        }
    }

    Text {
        objectName: "valueText"
        Layout.preferredWidth: 46
        Layout.minimumWidth: 46
        Layout.maximumWidth: 46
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
