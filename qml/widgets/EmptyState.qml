pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// The notice in place of an empty list or page: a pictogram in a rounded square, a title and an
// optional body, centred in the space given. While `busy` the pictogram pulses in the accent.
Item {
    id: root

    property string title
    property string body
    property url icon: Glyphs.info
    property bool busy: false

    implicitWidth: Math.max(58, titleText.implicitWidth, Math.min(bodyText.implicitWidth, 360)) + 96
    implicitHeight: column.implicitHeight

    // The pulse and its settling run only while they can be seen: every step of them costs the
    // window a frame.
    readonly property bool seen: visible && opacity > 0
    readonly property bool pulsing: busy && seen

    // Back to full opacity from wherever the pulse was, within one pulse length; at once when
    // nobody sees it.
    function settleDown() {
        settle.stop();
        if (!seen) {
            pictogram.opacity = 1;
            return;
        }
        settle.duration = Math.round(1100 * (1 - pictogram.opacity) / 0.55);
        settle.restart();
    }

    onPulsingChanged: {
        if (pulsing)
            settle.stop();
        else
            settleDown();
    }
    onSeenChanged: if (!seen) settleDown()

    Column {
        id: column
        x: 48
        width: Math.max(0, root.width - 96)
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.inset

        Item {
            width: column.width
            height: 58

            Rectangle {
                objectName: "square"
                x: Math.max(column.width - 58, 0) / 2
                width: 58
                height: 58
                radius: 12
                color: Theme.field

                Icon {
                    id: pictogram
                    objectName: "pictogram"
                    x: 16
                    y: 16
                    width: 26
                    height: 26
                    source: root.icon
                    tint: root.busy ? Theme.accent : Theme.inkFaint

                    SequentialAnimation on opacity {
                        objectName: "pulse"
                        running: root.pulsing
                        loops: Animation.Infinite
                        NumberAnimation {
                            from: 1
                            to: 0.45
                            duration: 1100
                            easing.type: Easing.Bezier
                            easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
                        }
                        NumberAnimation {
                            from: 0.45
                            to: 1
                            duration: 1100
                            easing.type: Easing.Bezier
                            easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
                        }
                    }

                    NumberAnimation {
                        id: settle
                        objectName: "settle"
                        target: pictogram
                        property: "opacity"
                        to: 1
                        easing.type: Easing.Bezier
                        easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
                    }
                }
            }
        }

        Text {
            id: titleText
            objectName: "title"
            width: column.width
            text: root.title
            textFormat: Text.PlainText
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: Theme.ink
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Accessible.role: Accessible.StaticText
            Accessible.name: root.title
        }

        Item {
            objectName: "bodyLine"
            visible: root.body !== ""
            width: column.width
            height: bodyText.height

            Text {
                id: bodyText
                objectName: "body"
                width: Math.min(360, column.width)
                x: (column.width - width) / 2
                text: root.body
                textFormat: Text.PlainText
                font.pixelSize: 13
                color: Theme.inkMuted
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                Accessible.role: Accessible.StaticText
                Accessible.name: root.body
                Accessible.ignored: root.body === ""
            }
        }
    }
}
