pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// The toast pill: one line of notice text, centred near the bottom of the window, lifted above
// the now-playing and upgrade cards while they show. Takes no clicks and never the focus.
Item {
    id: toast

    required property string text        // the notice to show (the last one, kept while fading out)
    required property real areaWidth     // the window's size
    required property real areaHeight
    required property bool cardShown     // the now-playing card is up
    required property bool upgradeShown  // the upgrade card is up

    readonly property real sidePadding: Theme.insetLarge
    readonly property real pillHeight: 38

    anchors.fill: parent

    Rectangle {
        id: pill
        objectName: "toastPill"

        width: Math.min(label.implicitWidth + 2 * toast.sidePadding, toast.areaWidth - 2 * toast.sidePadding)
        height: toast.pillHeight
        x: (toast.areaWidth - width) / 2
        y: toast.areaHeight - 88 - (toast.cardShown ? 52 : 0) - (toast.upgradeShown ? 52 : 0) - toast.pillHeight - 12
        Behavior on y {
            NumberAnimation { duration: Theme.medium; easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] }
        }

        radius: height / 2
        color: Theme.card
        border.width: 1
        border.color: Theme.line

        // Its drop shadow: a 20 px blur of #00000059 with no offset, round at the pill's ends,
        // by the painter of the now-playing cover's shadow. Painted into a picture once per size
        // of the pill; the glide and the fades only move that picture.
        NowPlayingShadow {
            id: shadow
            objectName: "toastShadow"
            z: -1
            x: -shadow.margin
            y: -shadow.margin
            width: pill.width + 2 * shadow.margin
            height: pill.height + 2 * shadow.margin
            radius: pill.radius
            blur: 20
            color: "#59000000"
        }

        // The line: one cell between two 18 px paddings. The pill is never wider than the text's
        // natural width and the paddings, so the text always starts 18 px in and elides its end
        // only when the window is too narrow for it.
        Item {
            id: line
            objectName: "line"
            anchors.fill: parent

            Text {
                id: label
                objectName: "toastText"
                x: toast.sidePadding
                width: Math.max(0, line.width - 2 * toast.sidePadding)
                height: toast.pillHeight
                text: toast.text
                textFormat: Text.PlainText
                font.pointSize: Theme.smallPoints
                color: Theme.ink
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
                Accessible.role: Accessible.StaticText
                Accessible.name: toast.text
            }
        }
    }
}
