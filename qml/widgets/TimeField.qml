pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Corvale

// An hour-and-minute entry of two parts. The user selects the hours or the minutes and changes
// the selected part with the arrow keys, the wheel, the two step buttons or by typing digits;
// every change leaves at once as a whole new time through `edited`. The field never shows a time
// of its own making: it shows `hour` and `minute`, which its owner feeds back.
Rectangle {
    id: root

    property int hour: 0
    property int minute: 0

    // 0 the hours, 1 the minutes.
    property int part: 0
    // The first of two digits typed into the selected part, -1 while none is pending.
    property int firstDigit: -1
    // Wheel travel not yet turned into a step: a touchpad sends many small deltas per notch.
    property real wheelRest: 0

    readonly property bool focused: keys.activeFocus
    readonly property string hoursText: root.twoDigits(root.hour)
    readonly property string minutesText: root.twoDigits(root.minute)

    // One wheel notch, in the eighths of a degree that wheel events count.
    readonly property int notch: 120

    signal edited(int hour, int minute)

    function twoDigits(value: int): string {
        return value < 10 ? "0" + value : String(value);
    }

    function wrapped(value: int, modulus: int): int {
        const rest = value % modulus;
        return rest < 0 ? rest + modulus : rest;
    }

    function report(value: int) {
        if (root.part === 0)
            root.edited(value, root.minute);
        else
            root.edited(root.hour, value);
    }

    function select(which: int) {
        if (which !== root.part)
            root.wheelRest = 0;
        root.part = which;
        root.firstDigit = -1;
    }

    function step(delta: int) {
        root.firstDigit = -1;
        if (root.part === 0)
            root.report(root.wrapped(root.hour + delta, 24));
        else
            root.report(root.wrapped(root.minute + delta, 60));
    }

    function enterDigit(digit: int) {
        if (root.firstDigit < 0) {
            root.firstDigit = digit;
            root.report(digit);
            return;
        }
        const pair = root.firstDigit * 10 + digit;
        root.firstDigit = -1;
        root.report(pair <= (root.part === 0 ? 23 : 59) ? pair : digit);
    }

    // A sideways scroll leaves the time alone; vertical travel steps once per whole notch, so
    // a touchpad's flood of small deltas moves the time no faster than a wheel.
    function turnWheel(which: int, dy: real) {
        if (dy === 0)
            return;
        if (which !== root.part)
            root.select(which);
        if ((root.wheelRest < 0 && dy > 0) || (root.wheelRest > 0 && dy < 0))
            root.wheelRest = 0;
        root.wheelRest += dy;
        if (Math.abs(root.wheelRest) < root.notch)
            return;
        const up = root.wheelRest > 0;
        root.wheelRest = root.wheelRest % root.notch;
        root.step(up ? 1 : -1);
    }

    function pressButton(delta: int) {
        root.step(delta);
        keys.forceActiveFocus(Qt.MouseFocusReason);
    }

    implicitWidth: 168
    implicitHeight: 52
    color: Theme.sunken
    radius: Theme.rowRadius
    border.width: 1
    border.color: root.focused ? Theme.accent : Theme.hoverFill

    FocusScope {
        id: keys
        objectName: "keys"
        anchors.fill: parent
        activeFocusOnTab: true

        Keys.onPressed: event => {
            if (event.key === Qt.Key_Up || event.key === Qt.Key_Down) {
                root.step(event.key === Qt.Key_Up ? 1 : -1);
                event.accepted = true;
            } else if (event.key === Qt.Key_Left || event.key === Qt.Key_Right) {
                root.select(root.part === 0 ? 1 : 0);
                event.accepted = true;
            } else if (event.key !== Qt.Key_Tab && /^[0-9]$/.test(event.text)) {
                root.enterDigit(Number(event.text));
                event.accepted = true;
            } else {
                event.accepted = false;
            }
        }

        // A press on the colon or the margins only gives the field the keyboard.
        MouseArea {
            objectName: "focusTouch"
            anchors.fill: parent
            onPressed: keys.forceActiveFocus(Qt.MouseFocusReason)
        }

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: Theme.inset
            anchors.rightMargin: Theme.gapSmall
            spacing: 0

            TimePart {
                objectName: "hours"
                which: 0
                shown: root.hoursText
            }
            Text {
                objectName: "colon"
                Layout.fillWidth: true
                Layout.preferredHeight: 52
                text: ":"
                textFormat: Text.PlainText
                font.pixelSize: 21
                font.weight: Font.DemiBold
                color: Theme.inkFaint
                verticalAlignment: Text.AlignVCenter
                Accessible.role: Accessible.StaticText
                Accessible.name: ":"
            }
            TimePart {
                objectName: "minutes"
                which: 1
                shown: root.minutesText
            }
            ColumnLayout {
                Layout.preferredWidth: 22
                Layout.maximumWidth: 22
                Layout.alignment: Qt.AlignVCenter
                spacing: 1

                IconButton {
                    objectName: "later"
                    // Each press is a step of the draft, a quick second one too.
                    repeats: true
                    size: 22
                    iconSize: 12
                    icon: Glyphs.chevronUp
                    label: root.part === 0 ? "An hour later" : "A minute later"
                    onClicked: root.pressButton(1)
                }
                IconButton {
                    objectName: "earlier"
                    repeats: true
                    size: 22
                    iconSize: 12
                    icon: Glyphs.chevronDown
                    label: root.part === 0 ? "An hour earlier" : "A minute earlier"
                    onClicked: root.pressButton(-1)
                }
            }
        }
    }

    // One part of the time: its two digits, a wash while it is selected in a focused field, and
    // the pointer's ways to select and turn it.
    component TimePart: Rectangle {
        id: partBox

        property int which: 0
        property string shown

        Layout.preferredWidth: 52
        Layout.minimumWidth: 52
        Layout.maximumWidth: 52
        Layout.fillHeight: true
        radius: 6
        color: root.part === partBox.which && root.focused ? Theme.accentWashSoft : "transparent"

        Text {
            objectName: "text"
            anchors.centerIn: parent
            text: partBox.shown
            textFormat: Text.PlainText
            font.pixelSize: 21
            font.weight: Font.DemiBold
            color: Theme.ink
            Accessible.role: Accessible.StaticText
            Accessible.name: partBox.shown
        }

        MouseArea {
            objectName: "touch"
            anchors.fill: parent
            onClicked: {
                root.select(partBox.which);
                keys.forceActiveFocus(Qt.MouseFocusReason);
            }
            onWheel: wheel => {
                root.turnWheel(partBox.which, wheel.angleDelta.y);
                wheel.accepted = true;
            }
        }
    }
}
