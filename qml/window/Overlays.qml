pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// What stacks over the whole window, in its drawing order: the context menu in its fading layer,
// the question, the three confirmations and the notice. Each exists only while it shows (a
// Repeater of one). How each of them closes is written here once, for its own close area, its
// buttons and Escape alike; `escapeTopDialog()` is what Escape does when the window's key scope
// holds the keyboard under them.
Item {
    id: overlays

    required property WindowState shell

    anchors.fill: parent

    function closeMenu() {
        App.dismissMenu();
    }
    function chooseFromMenu(itemIndex: int) {
        App.dismissMenu();
        App.chooseTrackMenuItem(itemIndex);
    }
    // Each confirmation clears what shows it before it reports, so the answer arrives with the
    // dialog already gone.
    function answerOffer(accepted: bool) {
        App.dismissOffer();
        App.answerOffer(accepted);
    }
    function answerUpdate(accepted: bool) {
        App.dismissUpdate();
        App.answerUpdate(accepted);
    }
    function answerInputSwitch(accepted: bool) {
        App.dismissInputSwitch();
        App.answerQuestion(accepted);
    }
    function answerQuestion(itemIndex: int) {
        App.chooseMenuItem(itemIndex);
    }

    // Closes the uppermost dialog: the menu first, then the input switch, the offer and the
    // question. The firmware update confirmation answers only its own buttons.
    function escapeTopDialog() {
        if (App.menuOpen)
            overlays.closeMenu();
        else if (App.switchInputName !== "")
            overlays.answerInputSwitch(false);
        else if (App.offerPlayerName !== "")
            overlays.answerOffer(false);
        else if (App.askingOpen)
            overlays.answerQuestion(-1);
    }

    Item {
        id: menuFade
        objectName: "menu-fade"
        anchors.fill: parent
        opacity: App.menuOpen ? 1 : 0
        visible: App.menuOpen || opacity > 0
        Behavior on opacity { NumberAnimation { duration: Theme.fast; easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] } }
        Repeater {
            model: menuFade.visible ? 1 : 0
            delegate: TrackMenu {
                objectName: "TrackMenuTree"
                width: menuFade.width
                height: menuFade.height
                open: App.menuOpen
                title: App.menuTitle
                subtitle: App.menuSubtitle
                image: App.menuImage
                rows: App.menuRows
                menuX: overlays.shell.menuX
                menuY: overlays.shell.menuY
                onDismissed: overlays.closeMenu()
                onChosen: itemIndex => overlays.chooseFromMenu(itemIndex)
            }
        }
    }

    Repeater {
        model: App.askingOpen ? 1 : 0
        delegate: AskingDialog {
            objectName: "AskingTree"
            width: overlays.width
            height: overlays.height
            title: App.askingTitle
            text: App.askingText
            choices: App.askingChoices
            initialChoice: App.askingChoice
            onChosen: itemIndex => overlays.answerQuestion(itemIndex)
        }
    }
    Repeater {
        model: App.offerPlayerName !== "" ? 1 : 0
        delegate: ConfirmDialog {
            objectName: "FirmwareOfferTree"
            width: overlays.width
            height: overlays.height
            cardName: "notice"
            closeAreaName: "FirmwareOfferCloseTree"
            closeLabel: "Not now"
            cardWidth: 400
            title: "Update available for " + App.offerPlayerName
            body: "The player has newer firmware waiting."
            acceptLabel: "Show me"
            declineLabel: "Not now"
            onAnswered: accepted => overlays.answerOffer(accepted)
        }
    }
    Repeater {
        model: App.firmwarePlayerName !== "" ? 1 : 0
        delegate: ConfirmDialog {
            objectName: "FirmwareUpdateTree"
            width: overlays.width
            height: overlays.height
            cardName: "firmware"
            closeAreaName: "FirmwareUpdateCloseTree"
            // Only the two buttons answer this one: a stray click or Escape must not start or
            // dismiss an update.
            closable: false
            cardWidth: 420
            title: "Update " + App.firmwarePlayerName + "?"
            body: "This installs new firmware and restarts the player. It takes a few minutes and cannot be stopped once it starts. Do not power the player off while it runs."
            acceptLabel: "Update"
            declineLabel: "Not now"
            onAnswered: accepted => overlays.answerUpdate(accepted)
        }
    }
    Repeater {
        model: App.switchInputName !== "" ? 1 : 0
        delegate: ConfirmDialog {
            objectName: "InputSwitchTree"
            width: overlays.width
            height: overlays.height
            cardName: "ask"
            closeAreaName: "InputSwitchCloseTree"
            closeLabel: "Cancel"
            cardWidth: 380
            title: "Switch to " + App.switchInputName + "?"
            body: "This stops what is playing now."
            acceptLabel: "Switch"
            declineLabel: "Cancel"
            onAnswered: accepted => overlays.answerInputSwitch(accepted)
        }
    }

    Item {
        id: toastLayer
        objectName: "toast"
        anchors.fill: parent
        opacity: App.toastText !== "" ? 1 : 0
        visible: App.toastText !== "" || opacity > 0
        Behavior on opacity { NumberAnimation { duration: Theme.fast; easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] } }
        Repeater {
            objectName: "toastSlot"
            model: toastLayer.visible ? 1 : 0
            delegate: ToastLine {
                objectName: "LineTree"
                text: overlays.shell.heldToastText
                areaWidth: overlays.width
                areaHeight: overlays.height
                cardShown: App.nowPlayingTitle !== ""
                upgradeShown: App.upgradeStage !== ""
            }
        }
    }
}
