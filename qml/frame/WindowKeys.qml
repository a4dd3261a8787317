pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// The window's one key map. It holds the keyboard focus whenever no field, popup or dialog has it,
// decides what a key means in the window's present state and forwards it: to a callback of `App`,
// or as a change of one of the serials below that another element watches. Keys are matched by
// their key code; only letters for the letter jump are taken by their text, as typed.
FocusScope {
    id: keys

    // What the window is showing; set by the window.
    property bool modalShowing: false
    property bool browseHasKeys: false
    property bool transportEnabled: false
    property bool searchAvailable: false
    property string playerAddress: ""

    // One-shot requests: only a change of the value matters.
    property int searchFocusSerial: 0
    property int pageKeySerial: 0
    property bool pageKeyDown: true
    property int listTopSerial: 0
    property int listEndSerial: 0

    // Escape while a dialog is up: the window closes the uppermost one.
    signal dialogEscaped()
    // The queue has a use for Escape (a song is dragged, or its question is asked): it gets it
    // before going back does.
    property bool queueTakesEscape: false
    signal queueEscaped()

    // False only while the window is inactive with the focus here; the scrubber stops gliding then.
    property bool windowActive: true

    // The next value of a serial: one up, held at the largest 32-bit value instead of wrapping.
    function bumped(serial: int): int {
        return serial >= 2147483647 ? 2147483647 : serial + 1;
    }

    function searchAction() {
        if (keys.searchAvailable)
            keys.searchFocusSerial = keys.bumped(keys.searchFocusSerial);
        else
            App.openSearch();
    }

    // Keys that carry nothing of their own: modifiers pressed alone and keys Qt cannot name.
    function isBareModifier(key: int): bool {
        return key === 0 || key === Qt.Key_unknown || key === Qt.Key_Shift || key === Qt.Key_Control
            || key === Qt.Key_Meta || key === Qt.Key_Alt || key === Qt.Key_AltGr || key === Qt.Key_CapsLock
            || key === Qt.Key_NumLock || key === Qt.Key_ScrollLock || key === Qt.Key_Super_L
            || key === Qt.Key_Super_R || key === Qt.Key_Hyper_L || key === Qt.Key_Hyper_R;
    }

    // Decides one key press; true when the key is taken, false when it is passed on.
    function handleKey(key: int, text: string, modifiers: int): bool {
        if (text === "" && keys.isBareModifier(key))
            return false;

        if (keys.modalShowing) {
            if (key === Qt.Key_Escape)
                keys.dialogEscaped();
            return true; // nothing behind a dialog reacts to the keyboard
        }

        const command = (modifiers & (Qt.ControlModifier | Qt.MetaModifier)) !== 0;
        if (command) {
            if (key === Qt.Key_Right && keys.transportEnabled) {
                App.nextTrack(keys.playerAddress);
                return true;
            }
            if (key === Qt.Key_Left && keys.transportEnabled) {
                App.previousTrack(keys.playerAddress);
                return true;
            }
            if (key === Qt.Key_F || text === "\u0006") {
                keys.searchAction();
                return true;
            }
            return false;
        }

        switch (key) {
        case Qt.Key_Slash:
            keys.searchAction();
            return true;
        case Qt.Key_Home:
        case Qt.Key_End:
            if (!keys.browseHasKeys)
                return false;
            if (App.listPageable)
                App.jumpToListEnd(key === Qt.Key_End);
            else if (key === Qt.Key_End)
                keys.listEndSerial = keys.bumped(keys.listEndSerial);
            else
                keys.listTopSerial = keys.bumped(keys.listTopSerial);
            return true;
        case Qt.Key_PageUp:
        case Qt.Key_PageDown:
            if (!keys.browseHasKeys)
                return false;
            keys.pageKeyDown = key === Qt.Key_PageDown;
            keys.pageKeySerial = keys.bumped(keys.pageKeySerial);
            return true;
        case Qt.Key_Space:
            if (!keys.transportEnabled)
                return false;
            App.playPause(keys.playerAddress);
            return true;
        case Qt.Key_Escape:
        case Qt.Key_Backspace:
        case Qt.Key_Left:
            if (key === Qt.Key_Escape && keys.queueTakesEscape) {
                keys.queueEscaped();
                return true;
            }
            // While a page is on its way, going back gives it up, also from a page with nothing
            // to go back to.
            if (!App.canGoBack && !App.loading)
                return false;
            App.goBack();
            return true;
        default:
            break;
        }

        // The letter index: letters of any script with case, and its "#" and "*" entries.
        const letter = text.length > 0 && (text.toUpperCase() !== text.toLowerCase()
                                           || key === Qt.Key_NumberSign || key === Qt.Key_Asterisk);
        if (letter && keys.browseHasKeys && App.jumpLetters.count > 0) {
            App.jumpToLetter(text);
            return true;
        }
        return false;
    }

    focus: true
    activeFocusOnTab: true

    Keys.onPressed: event => {
        event.accepted = keys.handleKey(event.key, event.text, event.modifiers);
    }

    // Deactivating the window takes the focus from here with the window already inactive; every
    // other change (a click, Tab, a popup) leaves the window active.
    onActiveFocusChanged: {
        const window = keys.Window.window;
        keys.windowActive = window && !window.active ? keys.activeFocus : true;
    }
}
