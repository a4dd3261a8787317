pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvale

// The slider of a "range" row with the published value and unit beside it, 210 px in all. The
// value goes out once, when the user lets go (pointer or key); while the user drags the text keeps
// the published value. After the release, and on every `revision` while it is not held, the slider
// is tied to `published` again, so it shows what the player holds rather than where it was left.
RowLayout {
    id: root

    property real published: 0
    property real minimum: 0
    property real maximum: 1
    property real step: 1
    property bool usable: true
    property string valueLine
    property int revision: 0

    signal released(real value)

    function follow() {
        control.value = Qt.binding(() => root.published);
    }

    onRevisionChanged: {
        if (!control.pressed)
            root.follow();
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
        orientation: Qt.Horizontal
        from: root.minimum
        to: root.maximum
        value: root.published
        // Also when the step is not a number.
        stepSize: root.step > 0 ? root.step : 1
        snapMode: Slider.SnapOnRelease
        enabled: root.usable
        onPressedChanged: {
            if (control.pressed)
                return;
            if (root.usable)
                root.released(control.value);
            root.follow();
        }
    }

    Text {
        objectName: "valueText"
        Layout.preferredWidth: 46
        Layout.minimumWidth: 46
        Layout.maximumWidth: 46
        Layout.fillHeight: true
        text: root.valueLine
        textFormat: Text.PlainText
        font.pointSize: Theme.smallPoints
        color: Theme.inkFaint
        horizontalAlignment: Text.AlignRight
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.NoWrap
        Accessible.role: Accessible.StaticText
        Accessible.name: root.valueLine
    }
}
