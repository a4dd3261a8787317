pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// A question with two answers: the accented one on the left, the plain one on the right holding the
// focus when the dialog opens, so Return right away declines. Reports `answered(true)` or
// `answered(false)`; the window clears what shows the dialog before it passes the answer on. A
// dialog that is not `closable` is answered only through its two buttons.
Modal {
    id: root

    property real cardWidth: 400
    property string title
    property string body
    property string acceptLabel
    property string declineLabel
    property string cardName: ""

    signal answered(bool accepted)

    // Set by the first answer: the dialog is gone by the next event, and a second press on the way
    // (a double click, Return held with a click) must not answer twice.
    property bool hasAnswered: false

    function answer(accepted: bool) {
        if (root.hasAnswered)
            return;
        root.hasAnswered = true;
        root.answered(accepted);
    }

    focusCount: 2
    focusIndex: 1
    onCloseRequested: root.answer(false)
    onFocusIndexChanged: root.placeFocus()

    function placeFocus() {
        if (root.focusIndex === 0)
            accept.takeFocus();
        else if (root.focusIndex === 1)
            decline.takeFocus();
    }

    Component.onCompleted: root.placeFocus()

    DialogCard {
        id: card
        objectName: root.cardName
        width: root.cardWidth

        DialogText {
            objectName: "title"
            width: card.innerWidth
            text: root.title
        }
        DialogText {
            objectName: "body"
            width: card.innerWidth
            secondary: true
            text: root.body
        }
        Item {
            width: card.innerWidth
            height: 30
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: Theme.gap
                PillButton {
                    id: accept
                    objectName: "accept"
                    askedAt: root.shownAt
                    text: root.acceptLabel
                    primary: true
                    tabStop: false
                    onClicked: root.answer(true)
                }
                PillButton {
                    id: decline
                    objectName: "decline"
                    askedAt: root.shownAt
                    text: root.declineLabel
                    tabStop: false
                    onClicked: root.answer(false)
                }
            }
        }
    }
}
