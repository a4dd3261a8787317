pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// One music-service chip: a 16 px picture and the service's name in a rounded frame, drawn in
// the accent colours while it is the chosen one. It reports a press, chosen or not.
Rectangle {
    id: root

    // The chip's record (a ServiceRow object).
    property var service: ({})
    readonly property string title: root.service.title ?? ""
    readonly property url image: root.service.image ?? ""
    readonly property bool hasIcon: root.service.hasIcon === true
    readonly property int number: root.service.number ?? 0
    readonly property bool isChosen: root.service.isChosen === true

    signal clicked()

    objectName: "ServiceChip"
    width: caption.implicitWidth + 50
    height: 32
    radius: Theme.rowRadius
    border.width: 1
    border.color: root.isChosen ? Theme.accent : Theme.hoverFill
    color: root.isChosen ? Theme.accentWash
         : touch.pressed ? Theme.washStrong
         : touch.containsMouse ? Theme.wash
         : Theme.field
    Behavior on color { QuickFade {} }

    Accessible.role: Accessible.ListItem
    Accessible.name: root.title
    Accessible.selectable: true
    Accessible.selected: root.isChosen
    Accessible.onPressAction: root.clicked()

    Repeater {
        model: root.hasIcon ? 1 : 0
        delegate: Icon {
            objectName: "chipIcon"
            x: 12.5
            y: 8
            width: 16
            height: 16
            source: root.image
            tint: root.isChosen ? Theme.accent : Theme.inkMuted
        }
    }

    Repeater {
        model: root.hasIcon ? 0 : 1
        delegate: Image {
            objectName: "chipImage"
            x: 12.5
            y: 8
            width: 16
            height: 16
            sourceSize.width: 16 * Screen.devicePixelRatio
            sourceSize.height: 16 * Screen.devicePixelRatio
            fillMode: Image.PreserveAspectFit
            source: root.image
            Accessible.role: Accessible.Graphic
            Accessible.name: ""
        }
    }

    Text {
        id: caption
        objectName: "caption"
        x: 35.5
        height: 32
        text: root.title
        textFormat: Text.PlainText
        font.pointSize: Theme.smallPoints
        font.weight: root.isChosen ? Font.DemiBold : Font.Normal
        color: root.isChosen ? Theme.ink : Theme.inkMuted
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.NoWrap
        Accessible.role: Accessible.StaticText
        Accessible.name: root.title
    }

    MouseArea {
        id: touch
        objectName: "touch"
        anchors.fill: parent
        hoverEnabled: true
        // Once per deliberate press (see PressGate).
        onClicked: {
            if (PressGate.allows())
                root.clicked();
        }
    }
}
