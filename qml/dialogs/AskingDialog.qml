pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// The window's general question: a title, an optional explanation and one button per answer.
// Every answer and every way out reports `chosen(itemIndex)`, −1 for leaving without one; the
// dialog stays as it is until the application takes the question away. The focus starts on the
// answer at `initialChoice` and follows it until the first Tab.
Modal {
    id: root

    property string title
    property string text
    property RowModel choices: null
    property int initialChoice: 0

    signal chosen(int itemIndex)

    closeLabel: "Dismiss"
    closeAreaName: "AskingDismissTree"
    focusCount: root.choices ? root.choices.count : 0
    focusIndex: root.initialChoice
    onCloseRequested: root.chosen(-1)

    Component.onCompleted: {
        if (root.focusCount === 0)
            root.trap.forceActiveFocus(Qt.OtherFocusReason);
    }

    DialogCard {
        id: card
        objectName: "asked"
        width: 400
        spacing: Theme.gap
        border.color: Theme.hoverFill
        shadowAlpha: 0

        DialogText {
            objectName: "title"
            width: card.innerWidth
            text: root.title
        }
        DialogText {
            objectName: "explanation"
            width: card.innerWidth
            visible: root.text !== ""
            font.pointSize: Theme.textPoints(13)
            secondary: true
            text: root.text
        }
        Row {
            objectName: "answers"
            // As wide as the card's inside even with no answers: the column leaves out an item
            // of no width, and the empty row still takes its 4 px and the gap above it.
            width: card.innerWidth
            topPadding: Theme.gapSmall
            spacing: Theme.gap
            Repeater {
                model: root.choices
                PillButton {
                    id: answer
                    required property int index
                    required property string label
                    required property int itemIndex
                    required property bool hasAction
                    objectName: "answer" + index
                    text: answer.label
                    primary: answer.hasAction
                    tabStop: false
                    askedAt: root.shownAt
                    onClicked: root.chosen(answer.itemIndex)

                    function followFocus() {
                        if (answer.index === root.focusIndex)
                            answer.takeFocus();
                    }
                    Component.onCompleted: answer.followFocus()
                    Connections {
                        target: root
                        function onFocusIndexChanged() { answer.followFocus(); }
                    }
                }
            }
        }
    }
}
