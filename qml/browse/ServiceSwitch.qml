pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// The chip at the end of the title row that names the music service shown, with its icon before
// the name and a chevron after it. A press opens a fresh picker of the services just below it,
// closing one still open first; the picker reports the entry chosen and closes itself.
Item {
    id: root

    property string name
    property url icon
    property RowModel services: null

    // The open picker, or null.
    readonly property ServicePicker picker: holder.count > 0 ? holder.itemAt(0) as ServicePicker : null
    readonly property alias chip: chip

    signal serviceChosen(int number)

    // Opens a new picker, closing the one that is open.
    function openPicker() {
        if (root.picker)
            root.picker.close();
        root.pickerCount = 0;
        root.pickerCount = 1;
        root.picker.open();
    }

    // Internal: 1 while a picker is to exist. A Repeater makes it, since Qt 6.4's Loader cannot
    // make bound components.
    property int pickerCount: 0

    objectName: "ServiceSwitchTree"
    implicitWidth: chip.width
    implicitHeight: 30

    Rectangle {
        id: chip
        objectName: "switchChip"
        y: Math.max(0, (root.height - height) / 2)
        width: chosen.implicitWidth + 54
        height: 30
        radius: Theme.rowRadius
        border.width: 1
        border.color: Theme.hoverFill
        color: swap.pressed ? Theme.washStrong : swap.containsMouse ? Theme.wash : "transparent"

        Behavior on color {
            ColorAnimation {
                duration: Theme.fast
                easing.type: Easing.Bezier
                easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
            }
        }

        Icon {
            objectName: "serviceIcon"
            x: 11
            y: 7.5
            width: 15
            height: 15
            source: root.icon
            tint: Theme.inkMuted
        }

        Text {
            id: chosen
            objectName: "chosen"
            x: 32
            height: 30
            text: root.name
            textFormat: Text.PlainText
            font.pointSize: Theme.smallPoints
            color: Theme.ink
            verticalAlignment: Text.AlignVCenter
        }

        Icon {
            objectName: "chevron"
            x: chosen.implicitWidth + 38
            y: 8.5
            width: 13
            height: 13
            source: Glyphs.chevronDown
            tint: Theme.inkFaint
        }

        MouseArea {
            id: swap
            objectName: "swap"
            anchors.fill: parent
            hoverEnabled: true
            onClicked: root.openPicker()
            Accessible.role: Accessible.Button
            Accessible.name: "Music service"
            Accessible.description: root.name
            Accessible.onPressAction: root.openPicker()
        }

        Repeater {
            id: holder
            model: root.pickerCount
            delegate: ServicePicker {
                chipWidth: chip.width
                services: root.services
                onChosen: number => root.serviceChosen(number)
                onDismissed: dropClosed.restart()
            }
        }
    }

    // A closed picker goes once the event that closed it has been handled, since that event may
    // still be running inside it.
    Timer {
        id: dropClosed
        interval: 0
        onTriggered: {
            if (root.picker && !root.picker.shown)
                root.pickerCount = 0;
        }
    }
}
