pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvale

// What the players popup shows inside its frame: the header with the count line and the refresh
// button, one device card per player, GROUP ALL and PAUSE ALL, and the field that adds a player by
// address. It reads only its own properties and reports every action through its signals; the
// actions that finish the user's errand ask to be closed afterwards (`closeRequested`).
Rectangle {
    id: panel

    // A players model (roles of a player row) and the parallel model of card pictures (`image`).
    property RowModel rows: null
    property RowModel extraRows: null
    // Row of the chosen player in `rows`, -1 for none.
    property int selectedPlayer: -1
    // The count line of the header.
    property string summary
    // The list's height: the height of a card for each row, at most 330 px. A panel given less
    // height than it asks for takes the difference from the list alone.
    property real listHeight: Math.min(330, Theme.playerCardHeight * panel.rowCount)

    readonly property int rowCount: panel.rows ? panel.rows.count : 0

    signal selectPlayer(int row, string address)
    signal forgetPlayer(string address)
    signal ungroupPlayer(string address)
    signal setVolume(string address, int level)
    signal stepVolume(string address, int delta)
    signal toggleMute(string address)
    signal lookForPlayers()
    signal groupAll()
    signal pauseAll()
    signal addPlayer(string text)
    signal closeRequested()

    // Gives the keyboard to the address field, where it starts when the popup opens.
    function takeKeyboard() {
        field.forceActiveFocus(Qt.OtherFocusReason);
    }

    // Tab and Shift+Tab step the keyboard through the popup in reading order, round from either
    // end: the refresh button, each card with its buttons, GROUP ALL, PAUSE ALL, the address
    // field. Cards are stepped by their row, not by the items the list happens to have made, so
    // every card is reached and the list scrolls to the one that takes the keyboard; the list
    // keeps that card made while it is current.
    Keys.onPressed: event => {
        if (event.key !== Qt.Key_Tab && event.key !== Qt.Key_Backtab) {
            event.accepted = false;
            return;
        }
        panel.stepFocus(event.key === Qt.Key_Tab && (event.modifiers & Qt.ShiftModifier) === 0);
        event.accepted = true;
    }

    readonly property list<string> focusOrder: ["refresh", "cards", "groupAll", "pauseAll", "field"]

    // Where the keyboard is: one of `focusOrder` or, on a card, its row and the place of the
    // focused stop among the card's stops. Anything else counts as the field.
    function focusPlace(): var {
        const parts = { refresh: refresh, groupAll: groupAll, pauseAll: pauseAll };
        for (const part in parts) {
            if (parts[part].activeFocus)
                return { part: part };
        }
        const card = list.currentItem as DeviceCard;
        const stop = card ? card.focusStops().findIndex(item => item.activeFocus) : -1;
        if (stop >= 0)
            return { part: "cards", row: list.currentIndex, stop: stop };
        return { part: "field" };
    }

    function stepFocus(forward: bool) {
        const place = panel.focusPlace();
        const rows = panel.rowCount;
        if (place.part === "cards") {
            const card = list.currentItem as DeviceCard;
            const stop = place.stop + (forward ? 1 : -1);
            if (stop >= 0 && stop < card.focusStops().length) {
                panel.focusCard(place.row, stop);
                return;
            }
            const row = place.row + (forward ? 1 : -1);
            if (row >= 0 && row < rows)
                panel.focusCard(row, forward ? 0 : -1);
            else
                panel.focusPart(forward ? "groupAll" : "refresh");
            return;
        }
        const count = panel.focusOrder.length;
        let at = (panel.focusOrder.indexOf(place.part) + (forward ? 1 : count - 1)) % count;
        if (panel.focusOrder[at] === "cards") {
            if (rows > 0) {
                panel.focusCard(forward ? 0 : rows - 1, forward ? 0 : -1);
                return;
            }
            at = (at + (forward ? 1 : count - 1)) % count;
        }
        panel.focusPart(panel.focusOrder[at]);
    }

    // Stop `stop` of the card in row `row`, the last one for -1.
    function focusCard(row: int, stop: int) {
        list.positionViewAtIndex(row, ListView.Contain);
        list.currentIndex = row;
        const card = list.itemAtIndex(row) as DeviceCard;
        if (!card)
            return;
        const stops = card.focusStops();
        stops[stop < 0 ? stops.length - 1 : stop].forceActiveFocus(Qt.TabFocusReason);
    }

    function focusPart(part: string) {
        const parts = { refresh: refresh, groupAll: groupAll, pauseAll: pauseAll, field: field };
        parts[part].forceActiveFocus(Qt.TabFocusReason);
    }

    // The picture of row `row`: empty while that model has no such row.
    function coverOf(row: int): url {
        const extras = panel.extraRows;
        if (!extras || row < 0 || row >= extras.count)
            return "";
        const entry = extras.get(row);
        return entry && entry.image ? entry.image : "";
    }

    objectName: "playersPanel"
    implicitWidth: 340
    implicitHeight: layout.implicitHeight + 2 * Theme.gap
    width: 340
    radius: Theme.modalRadius
    color: Theme.card
    border.width: 1
    border.color: Theme.line
    // The rows sit 8 px inside, clear of the 12 px corners, so a square clip is enough.
    clip: true

    ColumnLayout {
        id: layout
        objectName: "rows"
        x: Theme.gap
        y: Theme.gap
        width: panel.width - 2 * Theme.gap
        height: panel.height - 2 * Theme.gap
        spacing: Theme.gapSmall

        RowLayout {
            objectName: "header"
            Layout.fillWidth: true
            Layout.preferredHeight: 26
            Layout.minimumHeight: 26
            Layout.maximumHeight: 26
            spacing: 0

            SectionLabel {
                objectName: "title"
                Layout.leftMargin: Theme.gap
                Layout.alignment: Qt.AlignVCenter
                text: "PLAYERS"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            Item {
                objectName: "spacer"
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                Layout.preferredWidth: 0
            }

            Text {
                objectName: "count"
                Layout.alignment: Qt.AlignVCenter
                text: panel.summary
                textFormat: Text.PlainText
                font.pointSize: Theme.tinyPoints
                color: Theme.inkFaint
                verticalAlignment: Text.AlignVCenter
                Accessible.role: Accessible.StaticText
                Accessible.name: panel.summary
            }

            IconButton {
                id: refresh
                objectName: "refresh"
                Layout.preferredWidth: 26
                Layout.minimumWidth: 26
                Layout.maximumWidth: 26
                Layout.preferredHeight: 26
                size: 26
                iconSize: 13
                icon: Glyphs.refresh
                label: "Look for players again"
                onClicked: panel.lookForPlayers()
            }
        }

        ListView {
            id: list
            objectName: "list"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: panel.listHeight
            Layout.minimumHeight: 0
            Layout.maximumHeight: panel.listHeight
            model: panel.rows
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            spacing: 0
            // The arrows are not the list's: a card with the keyboard stays the current one.
            keyNavigationEnabled: false

            Accessible.role: Accessible.List

            // Whether the cards are taller than the list: the scroll bar shows only then, and the
            // cards then leave its width free, so that it covers none of their markers and
            // buttons. It is settled one turn of the event loop after the heights change: a
            // change of the cards' width makes the list lay out its pending rows at once, which
            // would change the heights it is read from while it is being worked out.
            property bool rowsOverflow: false
            readonly property real cardWidth: list.width - (list.rowsOverflow ? bar.width : 0)

            onContentHeightChanged: overflowCheck.restart()
            onHeightChanged: overflowCheck.restart()

            Timer {
                id: overflowCheck
                interval: 0
                onTriggered: list.rowsOverflow = list.contentHeight > list.height
            }

            ScrollBar.vertical: ScrollBar {
                id: bar
                objectName: "scrollBar"
                width: 14
                policy: list.rowsOverflow ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            }

            delegate: DeviceCard {
                id: row

                required property int index
                required address
                required name
                required modelName
                required summaryLine
                required groupingLine
                required upgradeLine
                required volume
                required canGroup
                required grouped
                required muted
                required playing
                required freshStatus
                required upgrading
                required groupingUnderWay

                width: list.cardWidth
                rowIndex: row.index
                isSelected: row.index === panel.selectedPlayer
                cover: {
                    panel.extraRows ? panel.extraRows.revision : 0; // follow the pictures
                    return panel.coverOf(row.index);
                }

                onSelect: {
                    panel.selectPlayer(row.index, row.address);
                    panel.closeRequested();
                }
                onForget: panel.forgetPlayer(row.address)
                onGroup: panel.ungroupPlayer(row.address)
                onMutePressed: panel.toggleMute(row.address)
                onVolumeChosen: level => panel.setVolume(row.address, level)
                onVolumeStepped: delta => panel.stepVolume(row.address, delta)
            }
        }

        RowLayout {
            objectName: "actions"
            Layout.fillWidth: true
            Layout.preferredHeight: 54
            Layout.minimumHeight: 54
            Layout.maximumHeight: 54
            spacing: Theme.gapSmall

            WideButton {
                id: groupAll
                objectName: "groupAll"
                Layout.fillWidth: true
                Layout.preferredWidth: 0
                Layout.alignment: Qt.AlignVCenter
                text: "GROUP ALL"
                icon: Glyphs.chainLink
                onClicked: {
                    panel.groupAll();
                    panel.closeRequested();
                }
            }

            WideButton {
                id: pauseAll
                objectName: "pauseAll"
                Layout.fillWidth: true
                Layout.preferredWidth: 0
                Layout.alignment: Qt.AlignVCenter
                text: "PAUSE ALL"
                icon: Glyphs.pause
                onClicked: {
                    panel.pauseAll();
                    panel.closeRequested();
                }
            }
        }

        TextField {
            id: field
            objectName: "address"
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            Layout.minimumHeight: Math.max(32, field.implicitHeight)
            focus: true
            // Tab is the popup's to step (above), not the field's own focus chain.
            activeFocusOnTab: false
            placeholderText: "Add a player by address"
            placeholderTextColor: Theme.inkFaint
            color: Theme.ink
            selectionColor: Theme.accentWash
            selectedTextColor: Theme.ink
            font.pointSize: Theme.smallPoints
            leftPadding: 10
            rightPadding: 10
            topPadding: 6
            bottomPadding: 6
            verticalAlignment: TextInput.AlignVCenter
            // A steady caret: a blinking one would cost the window two frames a second for as
            // long as the popup is open with the keyboard here.
            cursorDelegate: Rectangle {
                objectName: "caret"
                width: 1
                color: Theme.ink
                visible: field.cursorVisible
            }
            background: Rectangle {
                implicitWidth: 160
                implicitHeight: 32
                radius: Theme.rowRadius
                color: Theme.field
                border.width: 1
                border.color: field.activeFocus ? Theme.accent : Theme.line
            }
            // The text goes out exactly as typed: the receiver judges whether it is an address.
            onAccepted: {
                const typed = field.text;
                panel.addPlayer(typed);
                field.text = "";
                panel.closeRequested();
            }
        }
    }
}
