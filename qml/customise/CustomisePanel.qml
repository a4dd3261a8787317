pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import QtQml.Models
import Corvale

// The editor of the order of a list (a screen's sections, or the player's presets): the cards are
// dragged into place, each release asks for one move, and SAVE stores the order shown. The panel
// changes nothing itself; the order it shows is the one published in `rows`. A card held near the
// list's top or bottom edge scrolls it.
Rectangle {
    id: root

    property string title
    property RowModel rows

    readonly property alias dragFrom: order.from
    readonly property alias dragTo: order.to
    readonly property int pitch: 58

    signal closeRequested()
    signal saveRequested()
    signal moveSection(int from, int to)

    color: Theme.canvas
    clip: true

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.inset
        spacing: Theme.inset

        RowLayout {
            objectName: "header"
            Layout.fillWidth: true
            Layout.minimumHeight: 30
            spacing: Theme.gap

            IconButton {
                objectName: "close"
                Layout.alignment: Qt.AlignVCenter
                size: 30
                iconSize: 16
                icon: Glyphs.close
                label: "Close"
                onClicked: root.closeRequested()
            }
            Text {
                objectName: "heading"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                text: root.title
                textFormat: Text.PlainText
                font.pixelSize: 17
                font.weight: Font.DemiBold
                color: Theme.ink
                elide: Text.ElideRight
                maximumLineCount: 1
                Accessible.role: Accessible.StaticText
                Accessible.name: root.title
            }
            PillButton {
                objectName: "save"
                Layout.alignment: Qt.AlignVCenter
                text: "SAVE"
                primary: true
                onClicked: root.saveRequested()
            }
        }

        Text {
            objectName: "hint"
            Layout.fillWidth: true
            text: "Drag the sections into the order you want them on this screen. Sections the player pins in place are not listed."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pointSize: Theme.smallPoints
            color: Theme.inkMuted
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        ListView {
            id: list
            objectName: "order-list"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumWidth: 50
            Layout.minimumHeight: 50
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            DragOrder {
                id: order
                view: list
                rows: root.rows
                delegates: cards
                pitch: root.pitch
                count: list.count
                revision: root.rows ? root.rows.revision : 0
                onMoved: (from, to) => root.moveSection(from, to)
            }

            ScrollBar.vertical: ScrollBar {
                objectName: "verticalBar"
                policy: ScrollBar.AsNeeded
            }

            // Made for the rows in view; the drag keeps its dragged row made (DragOrder).
            model: DelegateModel {
                id: cards
                model: root.rows
                delegate: Item {
                    id: place

                    required property int index
                    required property string text

                    readonly property real shift: lift.shift

                    objectName: "place"
                    width: list.width
                    height: root.pitch

                    DragCard {
                        id: lift
                        order: order
                        place: place
                        index: place.index
                        placeY: place.y
                        width: place.width
                        height: 52

                        CardShadow {
                            objectName: "shadow"
                            width: lift.width
                            height: 52
                            visible: lift.lifted
                            blur: 16
                            alpha: 0.4
                            radius: Theme.rowRadius
                        }

                        CustomiseRow {
                            width: lift.width
                            text: place.text
                            rowIndex: place.index
                            lifted: lift.lifted
                            order: order
                        }
                    }
                }
            }
        }
    }
}
