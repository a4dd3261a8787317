pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Corvale

// One song of the play queue: the caption band that marks the current song or the next one, then
// the song's 52 px track part with its cover, title over artist, and, by the pane's state, the
// quality chip, actions button and time, or the remove button and the grip. The track part turns
// the pointer into a play, a menu, or a drag in the list's `order`; it stands `shift` off its
// place while a drag passes it, and is lifted over the list while it is the one dragged. While the
// user's removal or move of the song waits for the player, the row says so and takes no press:
// a second press would act on whatever song the player has put in its place by then.
Column {
    id: root

    // The row's record, a QueueItem's roles, and its place in the queue.
    required property int index
    required property string title
    required property string artist
    required property string timeText
    required property string badge
    required property url thumbnail
    required property int itemId
    required property bool current
    required property bool playing
    // 1: the song's removal waits for the player; 2: its move does; 0: neither.
    required property int pendingEdit

    // The list's width, the current song's place (-1 for none), the pane's edit mode and the
    // list's drag.
    property real listWidth: 0
    property int queueCurrent: -1
    property bool editing: false
    required property DragOrder order

    readonly property bool pending: root.pendingEdit !== 0
    readonly property bool removing: root.pendingEdit === 1
    readonly property bool dragged: layer.lifted
    // The song lies before the current one.
    readonly property bool played: root.queueCurrent >= 0 && root.queueCurrent > root.index
    readonly property real shift: layer.shift
    readonly property bool hovered: touch.containsMouse
    // The press on this row has become a drag.
    readonly property bool moving: touch.dragging
    // While a drag is under way or the queue is edited the bands are not drawn, yet keep their
    // room, so no row moves under the pointer.
    readonly property bool bandsShown: !root.editing && !(root.order && root.order.from >= 0)

    signal play()
    // `top` and `right`: the window y of the track part's top edge and the window x of its right edge.
    signal openMenu(real top, real right)
    signal remove()

    function askMenu() {
        const corner = track.mapToItem(null, 0, 0);
        root.openMenu(corner.y, corner.x + root.listWidth);
    }

    // A row that moves or holds another song mid-drag takes its drag with it, so no row stays
    // shifted and no move is sent for a place that meant something else. (A row that goes takes
    // its touch area, which ends the drag.)
    function dropOut() {
        if (root.moving)
            root.order.cancel();
    }
    onIndexChanged: root.dropOut()
    onItemIdChanged: root.dropOut()

    objectName: "TrackRow"
    width: root.listWidth

    // A column leaves out a hidden child, so each band sits in a room of its own that stays.
    Repeater {
        model: root.queueCurrent >= 0 && root.index === root.queueCurrent ? 1 : 0
        delegate: Item {
            width: root.listWidth
            height: 26
            QueueBand {
                objectName: "currentBand"
                width: root.listWidth
                text: "CURRENTLY PLAYING"
                visible: root.bandsShown
            }
        }
    }
    Repeater {
        model: root.queueCurrent >= 0 && root.index === root.queueCurrent + 1 ? 1 : 0
        delegate: Item {
            width: root.listWidth
            height: 26
            QueueBand {
                objectName: "nextBand"
                width: root.listWidth
                text: "UP NEXT"
                visible: root.bandsShown
            }
        }
    }

    Item {
        id: slot
        objectName: "slot"
        width: root.listWidth
        height: 52

        DragCard {
            id: layer
            objectName: "layer"
            order: root.order
            place: slot
            index: root.index
            placeY: root.y + slot.y
            width: root.listWidth
            height: 52
            opacity: root.pending ? 0.7 : root.played && !root.editing ? 0.5 : 1
            Behavior on opacity { NumberAnimation { duration: Theme.fast } }

            Repeater {
                model: root.dragged ? 1 : 0
                delegate: CardShadow {
                    objectName: "shadow"
                    width: root.listWidth
                    height: 52
                    blur: 16
                    alpha: 0x66 / 0xFF
                    radius: Theme.rowRadius
                }
            }

            RowFrame {
                id: track
                objectName: "track"
                width: root.listWidth
                height: 52
                pressable: !root.editing && !root.pending

                Accessible.role: Accessible.ListItem
                Accessible.name: root.title
                Accessible.description: root.artist + ", " + root.timeText + (root.current ? ", playing" : "")
                                        + (root.removing ? ", being removed" : root.pending ? ", being moved" : "")
                Accessible.onPressAction: {
                    if (!root.editing && !root.pending)
                        root.play();
                }

                Rectangle {
                    objectName: "trackBackground"
                    anchors.fill: parent
                    radius: Theme.rowRadius
                    color: root.dragged ? Theme.field
                         : root.playing ? Theme.accentWashSoft
                         : root.hovered ? Theme.wash
                         : "transparent"
                    Behavior on color { QuickFade {} }
                    border.width: root.dragged ? 1 : 0
                    border.color: Theme.accent
                }

                DragTouch {
                    id: touch
                    objectName: "touch"
                    anchors.fill: parent
                    order: root.order
                    index: root.index
                    // A press on a queue row is also a click: it may wander a little further.
                    threshold: 6
                    draggable: !root.pending
                    hoverEnabled: true
                    acceptedButtons: Qt.LeftButton | Qt.RightButton

                    onTapped: {
                        // Once per deliberate press: not again for the second press of a double
                        // click, nor for a row that moved under the pointer.
                        if (!root.editing && !root.pending && PressGate.allows())
                            root.play();
                    }
                    onRightReleased: {
                        if (!root.pending)
                            root.askMenu();
                    }

                    RowLayout {
                        objectName: "cells"
                        anchors.fill: parent
                        anchors.leftMargin: Theme.gap
                        anchors.rightMargin: Theme.gap
                        spacing: Theme.gap

                        Item {
                            objectName: "cover"
                            Layout.preferredWidth: 36
                            Layout.minimumWidth: 36
                            Layout.maximumWidth: 36
                            Layout.fillHeight: true

                            Artwork {
                                objectName: "artwork"
                                y: 8
                                width: 36
                                height: 36
                                radius: 6
                                source: root.thumbnail
                            }
                        }

                        Item {
                            objectName: "texts"
                            Layout.fillWidth: true
                            Layout.minimumWidth: 0
                            Layout.fillHeight: true

                            Column {
                                width: parent.width
                                y: (parent.height - height) / 2
                                spacing: 1

                                Text {
                                    objectName: "title"
                                    width: parent.width
                                    text: root.title
                                    textFormat: Text.PlainText
                                    font.pixelSize: 13
                                    font.weight: root.current ? Font.DemiBold : Font.Normal
                                    font.strikeout: root.removing
                                    color: root.current ? Theme.accent : Theme.ink
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    wrapMode: Text.NoWrap
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: root.title
                                }
                                // While the player has not answered, the line says what is under way.
                                Text {
                                    objectName: "artist"
                                    width: parent.width
                                    text: root.removing ? "Removing…" : root.pending ? "Moving…" : root.artist
                                    textFormat: Text.PlainText
                                    font.pointSize: Theme.smallPoints
                                    color: root.pending ? Theme.accent : Theme.inkMuted
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    wrapMode: Text.NoWrap
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                }
                            }
                        }

                        Repeater {
                            model: root.badge !== "" && !root.editing ? 1 : 0
                            delegate: TrackQuality {
                                objectName: "quality"
                                Layout.preferredWidth: implicitWidth
                                Layout.minimumWidth: implicitWidth
                                Layout.maximumWidth: implicitWidth
                                Layout.fillHeight: true
                                text: root.badge
                            }
                        }

                        Repeater {
                            model: !root.editing && !root.dragged && !root.pending ? 1 : 0
                            delegate: IconButton {
                                objectName: "actions"
                                Layout.preferredWidth: 30
                                Layout.minimumWidth: 30
                                Layout.maximumWidth: 30
                                Layout.alignment: Qt.AlignVCenter
                                size: 30
                                iconSize: 15
                                icon: Glyphs.more
                                label: "Actions for " + root.title
                                opacity: root.hovered ? 1 : 0.45
                                onClicked: root.askMenu()
                            }
                        }

                        Repeater {
                            model: !root.editing ? 1 : 0
                            delegate: TrackTime {
                                objectName: "time"
                                Layout.preferredWidth: implicitWidth
                                Layout.minimumWidth: implicitWidth
                                Layout.maximumWidth: implicitWidth
                                Layout.alignment: Qt.AlignVCenter
                                time: root.timeText
                            }
                        }

                        // The edit under way, where the remove button stands while editing.
                        Repeater {
                            model: root.pending && !root.dragged ? 1 : 0
                            delegate: Item {
                                objectName: "pendingMark"
                                readonly property real cell: root.editing ? 26 : 30
                                Layout.preferredWidth: cell
                                Layout.minimumWidth: cell
                                Layout.maximumWidth: cell
                                Layout.fillHeight: true

                                Indeterminate {
                                    y: 24
                                    width: parent.width
                                }
                            }
                        }

                        Repeater {
                            model: root.editing && !root.pending ? 1 : 0
                            delegate: IconButton {
                                objectName: "remove"
                                Layout.preferredWidth: 26
                                Layout.minimumWidth: 26
                                Layout.maximumWidth: 26
                                Layout.alignment: Qt.AlignVCenter
                                size: 26
                                iconSize: 15
                                icon: Glyphs.trash
                                label: "Remove from the queue"
                                onClicked: root.remove()
                            }
                        }

                        Repeater {
                            model: root.editing || root.dragged ? 1 : 0
                            delegate: Item {
                                objectName: "grip"
                                readonly property real cell: root.editing ? 15 : 30
                                Layout.preferredWidth: cell
                                Layout.minimumWidth: cell
                                Layout.maximumWidth: cell
                                Layout.fillHeight: true

                                Icon {
                                    y: 18.5
                                    width: 15
                                    height: 15
                                    source: Glyphs.grip
                                    tint: Theme.inkFaint
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
