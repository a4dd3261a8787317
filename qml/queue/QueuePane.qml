pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Corvale

// The queue column's content: the "Play Queue" heading over the songs (or the notice of an empty
// queue), and at the foot the player's queue actions, the Done line of editing, the question
// before a risky action or the form that saves the queue as a playlist. Behind it lies the
// current song's artwork under a veil. The foot's state lives here and nowhere else; every
// request leaves through `App`'s callbacks.
Item {
    id: pane
    objectName: "QueuePaneTree"

    // True while the queue is in edit mode (remove buttons, dragging).
    property bool editing: false
    // Place of the action waiting for its confirmation line (counted over both lines), -1 for none.
    property int confirmIndex: -1
    // That action's roles, a copy: `itemId` is a place in the player's list, so a re-read may
    // give the same number to another action (see `keepConfirmation`).
    property var confirmAction: ({ icon: "", label: "", question: "", itemId: 0, kind: 0, enabled: false })
    // Place of the action whose save-as-playlist form is open, -1 for none.
    property int saveIndex: -1

    // From the window: a menu or dialog is up; the window's mark that the name field holds the keyboard.
    property bool modalOpen: false
    property bool focusHeld: false

    // The chosen player, from the window: its address, whether one is chosen, whether it answers.
    property string playerAddress
    property bool playerChosen: false
    property bool playerResponding: false

    // The window's mark for the name field, to be set to `held`.
    signal focusMarked(bool held)
    // The keyboard goes to the window's key scope, whatever holds it.
    signal leaveRequested()
    // The window's focus rule runs: a closing line took the focused button with it.
    signal refocusRequested()
    // A song's menu is asked for, with the window point (right, top) where it should open.
    signal rowMenu(int itemId, real top, real right)

    readonly property bool footFree: !editing && confirmIndex < 0 && saveIndex < 0
    // Escape is the pane's: it ends a drag under way, else it cancels the question.
    readonly property bool takesEscape: queueList.dragging || pane.confirmIndex >= 0

    function takeEscape() {
        if (queueList.dragging)
            queueList.cancelDrag();
        else if (pane.confirmIndex >= 0)
            pane.cancelConfirmation();
    }

    // A press of an action button: edit, ask first, ask for a name, or run at once. Only the last
    // sends anything; `index` never leaves the pane.
    function runAction(action, index) {
        if (action.kind === 1)
            pane.editing = true;
        else if (action.kind === 2) {
            pane.confirmAction = action;
            pane.confirmIndex = index;
        } else if (action.kind === 3) {
            if (!App.queueSaving)
                pane.saveIndex = index;
        } else
            App.pressQueueButton(action.itemId);
        pane.keepKeyboard();
    }

    function confirm() {
        App.pressQueueButton(pane.confirmAction.itemId);
        pane.confirmIndex = -1;
        pane.keepKeyboard();
    }

    function cancelConfirmation() {
        pane.confirmIndex = -1;
        pane.keepKeyboard();
    }

    function finishEditing() {
        pane.editing = false;
        pane.keepKeyboard();
    }

    // Closes the form, saving with `name` exactly as typed when `save`; the keyboard goes back to
    // the window first, so no focus rule sees the field still marked.
    function closeForm(save, name) {
        pane.leaveRequested();
        pane.focusMarked(false);
        if (save)
            App.saveQueue(name);
        pane.saveIndex = -1;
    }

    // A line that closes takes its buttons with it, and with them the keyboard when one of them
    // held it: the window's rule then finds it a home instead of leaving it nowhere.
    function keepKeyboard() {
        const holder = pane.Window.activeFocusItem;
        if (holder === null || holder === pane.Window.contentItem)
            pane.refocusRequested();
    }

    // A re-read may renumber the player's actions: a question stays open only while an action of
    // the same number and caption is still offered, so "Clear" never confirms something else.
    function keepConfirmation() {
        if (pane.confirmIndex < 0)
            return;
        for (const model of [App.queueActions, App.queueMoreActions]) {
            for (let row = 0; row < model.count; ++row) {
                const offered = model.get(row);
                if (offered.itemId === pane.confirmAction.itemId && offered.label === pane.confirmAction.label)
                    return;
            }
        }
        pane.confirmIndex = -1;
        pane.keepKeyboard();
    }

    // A question asked about one player's queue is not answered for another's: the core checks the
    // player too, but the new player's screen may offer the same number under the same caption.
    // Nor is a name typed for one player's queue saved as another's playlist: the form goes too.
    // Editing was of that player's queue too: it ends.
    onPlayerAddressChanged: {
        if (pane.confirmIndex >= 0)
            pane.cancelConfirmation();
        if (pane.saveIndex >= 0)
            pane.dropForm();
        if (pane.editing)
            pane.finishEditing();
    }

    // Closes the form without saving. When its field has the keyboard the window's key scope takes
    // it first; otherwise whatever has it (the players popup) keeps it.
    function dropForm() {
        const typing = pane.focusHeld && !pane.modalOpen;
        if (typing)
            pane.leaveRequested();
        pane.focusMarked(false);
        pane.saveIndex = -1;
        if (!typing)
            pane.keepKeyboard();
    }

    // Moves on every change of either action model.
    readonly property string actionsRevision: App.queueActions.revision + "/" + App.queueMoreActions.revision
    onActionsRevisionChanged: keepConfirmation()

    Rectangle {
        objectName: "edge"
        width: 1
        height: pane.height
        color: Theme.hoverFill
    }

    Image {
        objectName: "artwork"
        anchors.fill: parent
        opacity: 0.38
        source: App.nowPlayingThumb
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        smooth: true
        Accessible.role: Accessible.Graphic
        Accessible.name: ""
    }

    Rectangle {
        objectName: "veil"
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(Theme.base.r, Theme.base.g, Theme.base.b, 0.62) }
            GradientStop { position: 0.55; color: Qt.rgba(Theme.base.r, Theme.base.g, Theme.base.b, 0.8) }
            GradientStop { position: 1; color: Qt.rgba(Theme.base.r, Theme.base.g, Theme.base.b, 0.9) }
        }
    }

    // The foot's slots ask for no width of their own: buttons wider than the pane overflow their
    // line instead of widening it.
    ColumnLayout {
        objectName: "pane"
        anchors.fill: parent
        anchors.leftMargin: Theme.gap
        anchors.rightMargin: Theme.gap
        anchors.topMargin: Theme.insetLarge
        anchors.bottomMargin: Theme.gap
        spacing: Theme.gap

        QueueHeader {
            Layout.fillWidth: true
            title: App.queueTitle
        }

        QueueList {
            id: queueList
            objectName: "queueList"
            Layout.fillWidth: true
            // A column sliding shut still leaves the list 50 px of its own.
            Layout.minimumWidth: 50
            Layout.fillHeight: true
            Layout.minimumHeight: App.queueRows.count > 0 ? 50 : 0
            editing: pane.editing
            confirmIndex: pane.confirmIndex
            saveIndex: pane.saveIndex
            playerAddress: pane.playerAddress
            playerChosen: pane.playerChosen
            playerResponding: pane.playerResponding
            onRowMenu: (itemId, top, right) => pane.rowMenu(itemId, top, right)
        }

        Slot {
            objectName: "footSlot"
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            shown: pane.confirmIndex >= 0
            content: QueueConfirmLine {
                question: pane.confirmAction.question
                label: pane.confirmAction.label
                onConfirmed: pane.confirm()
                onCancelled: pane.cancelConfirmation()
            }
        }

        Slot {
            objectName: "footSlot"
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            shown: pane.saveIndex >= 0
            content: SaveQueueForm {
                modalOpen: pane.modalOpen
                focusHeld: pane.focusHeld
                onFocusMarked: held => pane.focusMarked(held)
                onSaved: name => pane.closeForm(true, name)
                onCancelled: pane.closeForm(false, "")
            }
        }

        Slot {
            objectName: "footSlot"
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            Layout.preferredHeight: 30
            shown: pane.editing
            content: Item {
                objectName: "doneLine"
                implicitHeight: 30
                PillButton {
                    objectName: "doneButton"
                    text: "Done"
                    primary: true
                    onClicked: pane.finishEditing()
                }
            }
        }

        Slot {
            objectName: "footSlot"
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            shown: pane.footFree && App.queueActions.count > 0
            content: QueueActionLine {
                objectName: "actionLine"
                actions: App.queueActions
                saving: App.queueSaving
                onActionPressed: (action, index) => pane.runAction(action, index)
            }
        }

        Slot {
            objectName: "footSlot"
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            shown: pane.footFree && App.queueMoreActions.count > 0
            content: QueueActionLine {
                objectName: "moreActionLine"
                actions: App.queueMoreActions
                saving: App.queueSaving
                firstIndex: App.queueActions.count
                topPadding: Theme.gapSmall
                onActionPressed: (action, index) => pane.runAction(action, index)
            }
        }
    }
}
