pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// One line of the player's queue actions: a button for each row of `actions`, at their natural
// widths, 4 px apart and centred as a group. Buttons that do not fit beside each other go on to
// a further line below, each line centred on its own, so that every button can be seen and
// pressed however long the player's captions are. A press reports the row's action with its
// place counted over both lines (`firstIndex` + its row), so every button of the pane has its own.
Item {
    id: line

    required property RowModel actions
    // Where this line's rows start in the count over both lines.
    property int firstIndex: 0
    // Room above the buttons; the line is that much taller than they are.
    property real topPadding: 0
    // The queue is being saved as a playlist.
    property bool saving: false

    // A button was pressed: its row's roles, and its place over both lines.
    signal actionPressed(var action, int index)

    // Moves whenever a button comes, goes or changes its width.
    property int widthsRevision: 0
    // The buttons' natural widths, in row order.
    readonly property var widths: {
        const out = [];
        // Read for its changes: the buttons' widths are not bindable through the repeater.
        if (line.widthsRevision < 0)
            return out;
        for (let i = 0; i < buttons.count; ++i) {
            const button = buttons.itemAt(i);
            out.push(button ? button.implicitWidth : 0);
        }
        return out;
    }
    // The buttons' lines within the line's width.
    readonly property var wrapped: Wrap.lines(line.widths, line.width, Theme.gapSmall)
    // Where each button stands: { x, y } by its row.
    readonly property var places: {
        const out = [];
        for (let l = 0; l < line.wrapped.length; ++l) {
            const part = line.wrapped[l];
            let x = Math.max(0, (line.width - part.width) / 2);
            for (let i = part.first; i < part.first + part.count; ++i) {
                out.push({ x: x, y: line.topPadding + l * (30 + Theme.gapSmall) });
                x += line.widths[i] + Theme.gapSmall;
            }
        }
        return out;
    }
    readonly property int lineCount: Math.max(1, line.wrapped.length)

    // Asks for the width of all buttons on one line; the line wraps within whatever it is given.
    implicitWidth: line.widths.reduce((sum, width) => sum + width, 0)
                   + Math.max(0, line.widths.length - 1) * Theme.gapSmall
    implicitHeight: topPadding + lineCount * 30 + (lineCount - 1) * Theme.gapSmall

    Repeater {
        id: buttons
        objectName: "buttons"
        model: line.actions
        onItemAdded: line.widthsRevision++
        onItemRemoved: line.widthsRevision++

        delegate: PillButton {
            id: button
            required property int index
            // The row's roles; `icon` and `enabled` would shadow the button's own names.
            required property var model

            objectName: "action" + (line.firstIndex + index)
            // Where the button stands; none for one on its way out (its index is then -1).
            readonly property var place: line.places[button.index] ?? null

            x: button.place ? button.place.x : 0
            y: button.place ? button.place.y : line.topPadding
            // The save action shows, under its caption, that the queue is being saved, and a press
            // meanwhile does nothing; it stays enabled and fully drawn, as the pane's actions
            // always are. Its caption and width stay: the buttons beside it must not move under a
            // hurried pointer.
            readonly property bool waiting: button.model.kind === 3 && line.saving

            text: button.model.label
            icon: button.model.icon
            Accessible.description: button.waiting ? "Saving…" : ""
            // The row's `enabled` is the lit look. The button itself stays pressable: an unlit
            // toggle must still be able to switch its mode on.
            primary: button.model.enabled
            onImplicitWidthChanged: line.widthsRevision++
            Repeater {
                model: button.waiting ? 1 : 0
                delegate: Indeterminate {
                    objectName: "savingMark"
                    x: (button.width - width) / 2
                    y: button.height - 5
                    width: Math.min(button.width - 16, 48)
                }
            }
            onClicked: {
                if (button.waiting)
                    return;
                line.actionPressed({ icon: button.model.icon, label: button.model.label,
                                     question: button.model.question, itemId: button.model.itemId,
                                     kind: button.model.kind, enabled: button.model.enabled },
                                   Math.min(line.firstIndex + button.index, 2147483647));
            }
        }
    }
}
