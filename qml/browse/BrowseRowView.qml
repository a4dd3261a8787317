pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Corvale

// One row of a browse screen, 52 px high: an optional lead text (the track number), the
// 36 px picture, the title over an optional subtitle, an optional grade badge, and at the end
// the actions button or the trail mark. Columns that are absent take no room; the text column
// gives way to the fixed ones and elides. A `heading` row is the compact one, 30 px high: only
// its title, as a quiet section label.
EntryFrame {
    id: root

    // The row's place in the list (0 first).
    property int listIndex: 0
    property bool heading: false

    objectName: "BrowseRowView"
    implicitHeight: root.heading ? 30 : 52
    height: implicitHeight

    Repeater {
        model: root.heading ? 1 : 0
        delegate: SectionLabel {
            objectName: "headingLabel"
            x: Theme.gap
            width: root.width - 2 * Theme.gap
            height: root.height
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            quiet: true
            text: root.title
        }
    }

    RowLayout {
        objectName: "content"
        visible: !root.heading
        anchors.fill: parent
        anchors.leftMargin: Theme.gap
        anchors.rightMargin: Theme.gap
        spacing: Theme.gap

        Repeater {
            model: root.trackText !== "" ? 1 : 0
            delegate: Text {
                objectName: "lead"
                Layout.preferredWidth: 20
                Layout.minimumWidth: 20
                Layout.maximumWidth: 20
                Layout.alignment: Qt.AlignVCenter
                text: root.trackText
                textFormat: Text.PlainText
                font.pointSize: Theme.smallPoints
                color: Theme.inkFaint
                horizontalAlignment: Text.AlignRight
                verticalAlignment: Text.AlignVCenter
                wrapMode: Text.NoWrap
                Accessible.role: Accessible.StaticText
                Accessible.name: root.trackText
            }
        }

        Item {
            objectName: "pictureColumn"
            Layout.preferredWidth: 36
            Layout.minimumWidth: 36
            Layout.maximumWidth: 36
            Layout.fillHeight: true

            EntryPicture {
                objectName: "pictureSlot"
                y: (parent.height - height) / 2
                side: 36
                radius: 6
                iconSide: 19
                image: root.image
                hasIcon: root.hasIcon
                current: root.current

                Repeater {
                    model: root.playsNow && !root.current ? 1 : 0
                    delegate: OverlayMark {
                        objectName: "playMark"
                        side: 36
                        radius: 5
                        iconSide: 15
                        nudge: 1
                        shown: root.hovered
                    }
                }
            }
        }

        ColumnLayout {
            objectName: "texts"
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            Layout.preferredWidth: 0
            Layout.alignment: Qt.AlignVCenter
            spacing: 1

            Text {
                objectName: "title"
                Layout.fillWidth: true
                text: root.title
                textFormat: Text.PlainText
                font.pixelSize: 13
                color: root.activatable ? Theme.ink : Theme.inkMuted
                elide: Text.ElideRight
                wrapMode: Text.NoWrap
                maximumLineCount: 1
                Accessible.role: Accessible.StaticText
                Accessible.name: root.title
            }

            Repeater {
                model: root.subtitle !== "" ? 1 : 0
                delegate: Text {
                    objectName: "subtitle"
                    Layout.fillWidth: true
                    text: root.subtitle
                    textFormat: Text.PlainText
                    font.pointSize: Theme.smallPoints
                    color: Theme.inkMuted
                    elide: Text.ElideRight
                    wrapMode: Text.NoWrap
                    maximumLineCount: 1
                    Accessible.role: Accessible.StaticText
                    Accessible.name: root.subtitle
                }
            }
        }

        Repeater {
            model: root.gradeText !== "" ? 1 : 0
            delegate: Rectangle {
                objectName: "gradeBadge"
                // Whole pixels, so the columns after it stay on the pixel grid.
                Layout.preferredWidth: Math.ceil(grade.implicitWidth) + 12
                Layout.minimumWidth: Math.ceil(grade.implicitWidth) + 12
                Layout.maximumWidth: Math.ceil(grade.implicitWidth) + 12
                Layout.preferredHeight: 18
                Layout.alignment: Qt.AlignVCenter
                color: Theme.field
                border.width: 1
                border.color: Theme.hoverFill
                radius: 4

                Text {
                    id: grade
                    objectName: "grade"
                    x: (parent.width - width) / 2
                    y: (parent.height - height) / 2
                    text: root.gradeText
                    textFormat: Text.PlainText
                    font.pointSize: Theme.tinyPoints
                    font.weight: Font.Bold
                    font.letterSpacing: 0.4
                    color: Theme.inkFaint
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    wrapMode: Text.NoWrap
                    Accessible.role: Accessible.StaticText
                    Accessible.name: root.gradeText
                }
            }
        }

        Repeater {
            model: root.hasActions ? 1 : 0
            delegate: IconButton {
                objectName: "actions"
                Layout.preferredWidth: 34
                Layout.minimumWidth: 34
                Layout.maximumWidth: 34
                Layout.preferredHeight: 34
                Layout.alignment: Qt.AlignVCenter
                size: 34
                iconSize: 16
                icon: Glyphs.more
                label: "Actions for " + root.title
                opacity: root.hovered ? 1 : 0.5
                onClicked: root.askActions()
            }
        }

        Repeater {
            model: root.hasActions ? 0 : 1
            delegate: Item {
                objectName: "trail"
                Layout.preferredWidth: 15
                Layout.minimumWidth: 15
                Layout.maximumWidth: 15
                Layout.fillHeight: true

                Icon {
                    objectName: "trailIcon"
                    y: (parent.height - height) / 2
                    width: 15
                    height: 15
                    visible: root.activatable || root.current
                    source: root.current ? Glyphs.play : Glyphs.chevronRight
                    tint: root.current ? Theme.accent : Theme.inkFaint
                }
            }
        }
    }
}
