pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Corvale

// One card at the bottom of the main area: an icon, one line of text and a thin bar under it.
// It slides and fades in while `shown` and collapses to no height otherwise, keeping its words
// (the window hands it the last non-empty text). With `progress` above 0 the bar is a progress
// bar with the percentage at the end of the line; otherwise it is a busy bar.
Item {
    id: banner

    property bool shown: false
    property string text
    property url icon
    // The status banner has only a busy bar; the upgrade banner reports its progress.
    property bool reportsProgress: false
    property real progress: 0
    property bool busy: shown

    readonly property real cardHeight: shown ? 52 : 0

    implicitHeight: cardHeight
    opacity: shown ? 1 : 0
    clip: true

    Behavior on opacity {
        NumberAnimation { duration: Theme.medium; easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] }
    }
    Behavior on implicitHeight {
        NumberAnimation { duration: Theme.medium; easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] }
    }

    Rectangle {
        objectName: "card"
        x: 12
        width: Math.max(banner.width - 24, 0)
        height: Math.max(banner.height - 8, 0)
        color: Theme.accentWash
        border.width: 1
        border.color: Theme.hoverFill
        radius: 8
        clip: true

        ColumnLayout {
            x: Theme.gap
            y: Theme.gap
            width: Math.max(parent.width - 2 * Theme.gap, 0)
            height: Math.max(parent.height - 2 * Theme.gap, 0)
            spacing: 7

            RowLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: 7

                Icon {
                    Layout.preferredWidth: 14
                    Layout.preferredHeight: 14
                    Layout.minimumWidth: 14
                    Layout.maximumWidth: 14
                    Layout.alignment: Qt.AlignVCenter
                    source: banner.icon
                    tint: Theme.accent
                }
                Text {
                    objectName: "bannerText"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    text: banner.text
                    textFormat: Text.PlainText
                    font.pointSize: Theme.smallPoints
                    color: Theme.ink
                    elide: Text.ElideRight
                    verticalAlignment: Text.AlignVCenter
                    Accessible.role: Accessible.StaticText
                    Accessible.name: banner.text
                }
                Slot {
                    Layout.fillHeight: true
                    shown: banner.reportsProgress && banner.progress > 0
                    content: Text {
                        objectName: "UpgradePercentTree"
                        // Halves round away from zero; the progress is above 0 here.
                        text: Math.round(banner.progress) + "%"
                        textFormat: Text.PlainText
                        font.pointSize: Theme.smallPoints
                        color: Theme.inkMuted
                        verticalAlignment: Text.AlignVCenter
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
            }

            Slot {
                Layout.fillWidth: true
                Layout.preferredHeight: 4
                Layout.maximumHeight: 4
                Layout.minimumHeight: 4
                shown: banner.reportsProgress && banner.progress > 0
                content: Rectangle {
                    id: track
                    objectName: "UpgradeBarTree"
                    radius: 2
                    color: Theme.sunken
                    clip: true
                    // Not limited: a report above 100 runs past the track and is cut at its end.
                    Rectangle {
                        objectName: "UpgradeFill"
                        width: track.width * banner.progress / 100
                        height: track.height
                        radius: 2
                        color: Theme.accent
                        Behavior on width {
                            NumberAnimation { duration: Theme.medium; easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] }
                        }
                    }
                }
            }
            Slot {
                // A progress that is not a number shows neither bar.
                Layout.fillWidth: true
                Layout.preferredHeight: 4
                Layout.maximumHeight: 4
                Layout.minimumHeight: 4
                shown: !banner.reportsProgress || banner.progress <= 0
                content: Indeterminate {
                    objectName: banner.reportsProgress ? "UpgradeBusyTree" : "bannerBusy"
                    running: banner.busy
                }
            }
        }
    }
}
