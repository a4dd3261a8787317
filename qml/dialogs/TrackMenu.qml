pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Corvale

// The window's context menu: a 320 px card near the point it was asked for (`menuX`, `menuY`, its
// top right corner just below that point), with a header over one row per entry. It leaves the
// window undimmed. A row reports `chosen(number)`; Escape or a click anywhere but on a row reports
// `dismissed()`. Up and Down move a ring through the rows and Return or Space chooses the row that
// has it, so the menu works without the mouse too. While `open` is false the menu is fading out: it
// slides 10 px down and ignores presses, so a double click cannot choose twice.
// The rows are a list that makes only the rows in view: a menu longer than the window can hold
// scrolls inside the card, which stays inside the window, and the list follows the ring. A player
// may send thousands of entries; making them all would hold the window for seconds.
Modal {
    id: root

    property bool open: true
    property string title
    property string subtitle
    property url image
    property RowModel rows: null
    property real menuX: 0
    property real menuY: 0

    signal chosen(int itemIndex)
    signal dismissed()

    readonly property int rowCount: root.rows ? root.rows.count : 0
    // The row the keyboard is on, -1 before the first Up or Down.
    property int currentRow: -1

    // One row up or down, round from either end; the first step from no row goes to the first
    // row (Down) or the last (Up).
    function stepRow(down: bool) {
        const n = root.rowCount;
        if (n === 0)
            return;
        if (root.currentRow < 0 || root.currentRow >= n)
            root.currentRow = down ? 0 : n - 1;
        else
            root.currentRow = (root.currentRow + (down ? 1 : n - 1)) % n;
    }

    function takeKeyboard() {
        menuKeys.forceActiveFocus(Qt.OtherFocusReason);
    }

    readonly property real headerHeight: Math.max(artwork.visible ? 44 : 0, lines.implicitHeight) + Theme.gapSmall
    // Every row while they fit; past that what leaves the card 18 px below the window's top and
    // the 96 px above its bottom free, but never less than one row.
    readonly property real rowsHeight: Math.min(44 * root.rowCount,
                                                Math.max(44, root.height - Theme.insetLarge - 96 - root.headerHeight - 2 * Theme.gap))
    readonly property real cardHeight: headerHeight + rowsHeight + 2 * Theme.gap
    readonly property real restingY: Math.max(Theme.insetLarge,
                                              Math.min(root.menuY + 34, Math.max(Theme.insetLarge, root.height - root.cardHeight - 96)))

    color: "transparent"
    closeLabel: "Close this menu"
    closeAreaName: "TrackMenuCloseTree"
    closable: root.open
    onCloseRequested: root.dismissed()
    onOpenChanged: {
        if (!root.open)
            return;
        // Caught again while fading out: the rows are a question put anew.
        root.markShown();
        root.currentRow = -1;
        rowList.positionViewAtBeginning();
        root.takeKeyboard();
    }
    onRowCountChanged: if (root.currentRow >= root.rowCount) root.currentRow = -1
    // The list follows the ring, so Up from no row shows the last row.
    onCurrentRowChanged: if (root.currentRow >= 0) rowList.positionViewAtIndex(root.currentRow, ListView.Contain)
    Component.onCompleted: {
        root.takeKeyboard();
        slide.enabled = true;
    }

    // The menu's own keys; everything else goes on to the frame's trap (Escape, Tab).
    FocusScope {
        id: menuKeys
        objectName: "menuKeys"

        Keys.onPressed: event => {
            if (event.key === Qt.Key_Down || event.key === Qt.Key_Up) {
                root.stepRow(event.key === Qt.Key_Down);
                event.accepted = true;
            } else if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space)
                       && root.currentRow >= 0 && !event.isAutoRepeat) {
                rowList.positionViewAtIndex(root.currentRow, ListView.Contain);
                const row = rowList.itemAtIndex(root.currentRow) as TrackMenuRow;
                if (row)
                    row.press();
                event.accepted = true;
            } else {
                event.accepted = false;
            }
        }
    }

    Rectangle {
        id: card
        objectName: "card"
        x: Math.max(Theme.insetLarge, Math.min(root.menuX - 320, Math.max(Theme.insetLarge, root.width - 338)))
        y: root.restingY + (root.open ? 0 : 10)
        width: 320
        height: root.cardHeight
        color: Theme.card
        border.width: 1
        border.color: Theme.line
        radius: Theme.modalRadius

        Behavior on y {
            id: slide
            enabled: false
            NumberAnimation { duration: Theme.fast; easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] }
        }

        CardShadow {
            anchors.fill: parent
            z: -1
            blur: 28
            alpha: 0x8C / 255
        }

        Item {
            objectName: "clip"
            x: 1
            y: 1
            width: card.width - 2
            height: card.height - 2
            clip: true

            Column {
                x: Theme.gap - 1
                y: Theme.gap - 1
                width: 304
                spacing: Theme.gapSmall

                Row {
                    id: header
                    objectName: "header"
                    leftPadding: Theme.gapSmall
                    bottomPadding: Theme.gapSmall
                    spacing: Theme.gap
                    width: 304

                    Artwork {
                        id: artwork
                        objectName: "TrackMenuArtworkTree"
                        visible: String(root.image) !== "" && artwork.hasPicture
                        width: 44
                        height: 44
                        radius: Theme.rowRadius
                        source: root.image
                        Accessible.role: Accessible.Graphic
                    }

                    Column {
                        id: lines
                        width: header.width - header.leftPadding - (artwork.visible ? 44 + header.spacing : 0)
                        y: Math.max(0, ((artwork.visible ? 44 : 0) - implicitHeight) / 2)

                        Text {
                            objectName: "subtitle"
                            width: lines.width
                            text: root.subtitle
                            textFormat: Text.PlainText
                            font.pixelSize: 13
                            font.weight: Font.DemiBold
                            color: Theme.ink
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                        Text {
                            objectName: "TrackMenuTextTree"
                            width: lines.width
                            visible: root.title !== ""
                            text: root.title
                            textFormat: Text.PlainText
                            font.pointSize: Theme.smallPoints
                            color: Theme.inkMuted
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                    }
                }

                ListView {
                    id: rowList
                    objectName: "rows"
                    width: 304
                    height: root.rowsHeight
                    // Scrolls only when the rows do not fit; a short menu is a plain column.
                    interactive: contentHeight > height
                    clip: interactive
                    boundsBehavior: Flickable.StopAtBounds
                    model: root.rows
                    // The ring is the menu's own (currentRow); the keys stay the menu's.
                    currentIndex: -1
                    keyNavigationEnabled: false
                    Accessible.role: Accessible.List
                    Accessible.description: String(root.rowCount)

                    ScrollBar.vertical: ScrollBar {
                        objectName: "rowsBar"
                        policy: rowList.interactive ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                    }

                    delegate: TrackMenuRow {
                        objectName: "TrackMenuRowTree"
                        accepting: root.open
                        current: index === root.currentRow && menuKeys.activeFocus
                        askedAt: root.shownAt
                        onChosen: itemIndex => root.chosen(itemIndex)
                    }
                }
            }
        }
    }
}
