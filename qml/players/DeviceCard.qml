pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Corvale

// One player's card in the players popup: thumbnail, name, status line and volume, with the play
// marker, the forget button and the details line's update and group badges and group button
// present only while the player's row asks for them (each made by a Repeater of 0 or 1 rows:
// Qt 6.4's Loader cannot make bound components). The details line keeps its room on every card,
// filled or not, so that no card moves under the pointer when a grouping lands and lines come and
// go on the cards around it. The card shows its inputs and reports presses; it
// changes nothing itself. With the keyboard on it (the popup steps Tab through its cards), a 2 px
// accent border shows it and Return or Space choose the player.
Rectangle {
    id: card

    // The player's row (the roles of a players model row, under their role names).
    property string address
    property string name
    property string modelName
    property string summaryLine
    property string groupingLine
    property string upgradeLine
    property int volume: 0
    property bool canGroup: false
    property bool grouped: false
    property bool muted: false
    property bool playing: false
    property bool freshStatus: false
    property bool upgrading: false
    // Grouping it with the chosen player (or ungrouping it) waits for the players to show it.
    property bool groupingUnderWay: false

    // Where the card stands in the list, and what the list knows about it.
    property int rowIndex: -1
    property bool isSelected: false
    property url cover

    // The status line: what it plays, else its model; an address that does not answer says so.
    readonly property string statusText: !card.freshStatus ? card.address + " · not responding"
                                       : card.summaryLine !== "" ? card.summaryLine
                                       : card.modelName
    readonly property bool hasCover: picture.naturalSize.width > 0

    signal select()
    signal forget()
    signal group()
    signal mutePressed()
    signal volumeChosen(int level)
    signal volumeStepped(int delta)

    // What the keyboard can reach on the card now, in reading order: the card itself, the forget
    // button at its top right, the volume control's buttons, the group button below them.
    function focusStops() {
        const forget = forgetHolder.count > 0 ? [forgetHolder.itemAt(0)] : [];
        // The group button is one of the details line's own children, made by its repeater.
        const details = detailsHolder.count > 0 ? detailsHolder.itemAt(0) : null;
        let group = [];
        for (let n = 0; details && n < details.children.length; ++n) {
            if (details.children[n].objectName === "groupButton")
                group = [details.children[n]];
        }
        return [card, ...forget, ...volumeControl.focusStops(), ...group];
    }

    objectName: "deviceCard"
    implicitWidth: 324
    implicitHeight: column.implicitHeight + 2 * Theme.inset
    width: implicitWidth
    height: implicitHeight
    radius: Theme.rowRadius
    color: card.isSelected ? Theme.accentWashSoft : touch.containsMouse ? Theme.wash : "transparent"
    border.width: card.activeFocus ? 2 : 0
    border.color: Theme.accent

    Behavior on color {
        ColorAnimation {
            duration: Theme.fast
            easing.type: Easing.Bezier
            easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
        }
    }

    Accessible.role: Accessible.ListItem
    Accessible.name: card.name
    Accessible.description: card.summaryLine
    Accessible.selectable: true
    Accessible.selected: card.isSelected
    Accessible.onPressAction: card.select()

    Keys.onPressed: event => {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
            event.accepted = true;
            if (!event.isAutoRepeat)
                card.select();
            return;
        }
        event.accepted = false;
    }

    MouseArea {
        id: touch
        objectName: "touch"
        anchors.fill: parent
        hoverEnabled: true
        // Once per deliberate press (see PressGate).
        onClicked: {
            if (PressGate.allows())
                card.select();
        }
    }

    // A press on the volume control, where none of its parts takes it (the control is disabled
    // or the press falls between its parts), is not a press on the card: it must not change the
    // chosen player.
    MouseArea {
        objectName: "levelGuard"
        x: volumeControl.x + column.x
        y: volumeControl.y + column.y
        width: volumeControl.width
        height: volumeControl.height
        acceptedButtons: Qt.AllButtons
    }

    // The same for the group button while its grouping is under way: it takes no press, and the
    // press must not choose the player instead.
    MouseArea {
        objectName: "groupGuard"
        readonly property Item button: {
            const details = detailsHolder.count > 0 ? detailsHolder.itemAt(0) : null;
            for (let n = 0; details && n < details.children.length; ++n) {
                if (details.children[n].objectName === "groupButton")
                    return details.children[n];
            }
            return null;
        }
        visible: card.groupingUnderWay && button !== null
        x: button ? button.x + button.parent.x + column.x : 0
        y: button ? button.y + button.parent.y + column.y : 0
        width: button ? button.width : 0
        height: button ? button.height : 0
        acceptedButtons: Qt.AllButtons
    }

    Rectangle {
        objectName: "accentBar"
        x: 0
        y: 8
        width: 3
        height: card.height - 16
        radius: 1.5
        color: Theme.accent
        opacity: card.isSelected ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: Theme.fast } }
    }

    ColumnLayout {
        id: column
        x: 16
        y: Theme.inset
        width: card.width - 16 - Theme.inset
        spacing: 6

        RowLayout {
            objectName: "topRow"
            Layout.fillWidth: true
            Layout.preferredHeight: 40
            spacing: Theme.gap

            Rectangle {
                objectName: "thumbnail"
                Layout.preferredWidth: 40
                Layout.minimumWidth: 40
                Layout.maximumWidth: 40
                Layout.preferredHeight: 40
                Layout.alignment: Qt.AlignTop
                Layout.topMargin: 1
                radius: 6
                color: Theme.field

                Icon {
                    objectName: "placeholder"
                    x: 11.5
                    y: 11.5
                    width: 17
                    height: 17
                    source: card.grouped ? Glyphs.cast : Glyphs.speaker
                    tint: card.isSelected ? Theme.accent : Theme.inkFaint
                    opacity: card.hasCover ? 0 : 1
                    Behavior on opacity {
                        NumberAnimation {
                            duration: Theme.medium
                            easing.type: Easing.Bezier
                            easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
                        }
                    }
                }

                ArtworkPicture {
                    id: picture
                    objectName: "cover"
                    anchors.fill: parent
                    source: card.cover
                    radius: 6
                    cover: true
                    opacity: card.hasCover ? 1 : 0
                    Behavior on opacity {
                        NumberAnimation {
                            duration: Theme.medium
                            easing.type: Easing.Bezier
                            easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
                        }
                    }
                }
            }

            ColumnLayout {
                objectName: "texts"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.minimumWidth: 0
                Layout.preferredWidth: 0
                spacing: 1

                Text {
                    objectName: "name"
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    text: card.name
                    textFormat: Text.PlainText
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    color: Theme.ink
                    elide: Text.ElideRight
                    wrapMode: Text.NoWrap
                    maximumLineCount: 1
                    Accessible.role: Accessible.StaticText
                    Accessible.name: card.name
                }

                Text {
                    objectName: "status"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    verticalAlignment: Text.AlignTop
                    text: card.statusText
                    textFormat: Text.PlainText
                    font.pointSize: Theme.smallPoints
                    color: card.freshStatus ? Theme.inkMuted : Theme.inkFaint
                    elide: Text.ElideRight
                    wrapMode: Text.NoWrap
                    maximumLineCount: 1
                    Accessible.role: Accessible.StaticText
                    Accessible.name: card.statusText
                }
            }

            Repeater {
                model: card.playing ? 1 : 0
                delegate: Icon {
                    objectName: "playMarker"
                    Layout.preferredWidth: 13
                    Layout.minimumWidth: 13
                    Layout.maximumWidth: 13
                    Layout.preferredHeight: 13
                    Layout.alignment: Qt.AlignTop
                    Layout.topMargin: 4
                    source: Glyphs.play
                    tint: Theme.accent
                }
            }

            Repeater {
                id: forgetHolder
                model: !card.freshStatus && !card.upgrading ? 1 : 0
                delegate: IconButton {
                    objectName: "forget"
                    Layout.preferredWidth: 26
                    Layout.minimumWidth: 26
                    Layout.maximumWidth: 26
                    Layout.preferredHeight: 26
                    Layout.alignment: Qt.AlignTop
                    size: 26
                    iconSize: 14
                    icon: Glyphs.trash
                    label: "Forget this player"
                    onClicked: card.forget()
                }
            }
        }

        Level {
            id: volumeControl
            objectName: "level"
            Layout.fillWidth: true
            Layout.preferredHeight: 26
            enabled: card.freshStatus
            level: card.volume
            muted: card.muted
            onSetLevel: level => card.volumeChosen(level)
            onStepLevel: delta => card.volumeStepped(delta)
            onMuteToggled: card.mutePressed()
        }

        Repeater {
            id: detailsHolder
            model: 1
            delegate: RowLayout {
                objectName: "details"
                Layout.fillWidth: true
                // The room of the group button with its margin, whatever the line holds.
                Layout.preferredHeight: 28
                Layout.minimumHeight: 28
                Layout.maximumHeight: 28
                spacing: Theme.gap

                Repeater {
                    model: card.upgrading ? 1 : 0
                    delegate: Badge {
                        objectName: "updateBadge"
                        Layout.alignment: Qt.AlignTop
                        Layout.topMargin: 2
                        icon: Glyphs.download
                        text: card.upgradeLine
                        tint: Theme.accent
                    }
                }

                Repeater {
                    model: !card.upgrading && card.groupingLine !== "" ? 1 : 0
                    delegate: Badge {
                        objectName: "groupBadge"
                        Layout.alignment: Qt.AlignTop
                        Layout.topMargin: 2
                        icon: Glyphs.cast
                        text: card.groupingLine
                        tint: Theme.accent
                    }
                }

                Item {
                    objectName: "filler"
                    Layout.fillWidth: true
                    Layout.minimumWidth: 0
                    Layout.preferredWidth: 0
                    Layout.preferredHeight: 0
                }

                Repeater {
                    model: card.canGroup ? 1 : 0
                    delegate: IconButton {
                        objectName: "groupButton"
                        Layout.preferredWidth: 26
                        Layout.minimumWidth: 26
                        Layout.maximumWidth: 26
                        Layout.preferredHeight: 26
                        Layout.alignment: Qt.AlignTop
                        Layout.topMargin: 2
                        size: 26
                        iconSize: 14
                        // While the players have not yet shown the grouping asked for, the
                        // button shows it under way and takes no second press.
                        enabled: !card.groupingUnderWay
                        opacity: 1
                        active: card.grouped
                        icon: card.grouped ? Glyphs.chainBroken : Glyphs.chainLink
                        label: card.groupingUnderWay ? (card.grouped ? "Grouping…" : "Ungrouping…")
                             : card.grouped ? "Ungroup" : "Group with the selected player"
                        onClicked: card.group()

                        Repeater {
                            model: card.groupingUnderWay ? 1 : 0
                            delegate: Indeterminate {
                                objectName: "groupingMark"
                                y: 27
                                width: 26
                            }
                        }
                    }
                }
            }
        }
    }
}
