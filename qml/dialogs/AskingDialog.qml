pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Corvale

// The window's general question: a title, an optional explanation and one button per answer,
// the answers in as many lines as they need and, when they are more than the window can hold,
// in a scrolling box of their own. Every answer and every way out reports `chosen(itemIndex)`, −1 for leaving without one; the
// dialog stays as it is until the application takes the question away. The focus starts on the
// answer at `initialChoice` and follows it until the first Tab.
Modal {
    id: root

    property string title
    property string text
    property RowModel choices: null
    property int initialChoice: 0

    signal chosen(int itemIndex)

    // The answers in lines of the card's inside width, by the width each button will take
    // (caption + 52 px, as PillButton has it); measured, not made, so only the lines in view
    // are made however many answers there are.
    readonly property var lines: {
        const widths = [];
        const count = root.choices ? root.choices.count : 0;
        // Read for its changes: a republished list of the same length is measured again.
        if (root.choices && root.choices.revision < 0)
            return [];
        for (let i = 0; i < count; ++i)
            widths.push(Math.ceil(captionMetrics.advanceWidth(root.choices.get(i).label)) + 52);
        return Wrap.lines(widths, card.innerWidth, Theme.gap);
    }
    // The answers' lines at full length: 30 px each, 8 px apart.
    readonly property real linesHeight: root.lines.length > 0 ? root.lines.length * 30 + (root.lines.length - 1) * Theme.gap : 0
    // The height the answers may take for the card to stay inside the window, at least a line.
    readonly property real roomForAnswers: Math.max(30, root.height - 2 * Theme.insetLarge - 2 * Theme.insetLarge
                                                        - titleText.height - Theme.gap - Theme.gapSmall
                                                        - (explanationText.visible ? explanationText.height + Theme.gap : 0))

    FontMetrics {
        id: captionMetrics
        font.pixelSize: 13
    }

    // The line of the focused answer is brought into view, so Tab reaches every answer.
    onFocusIndexChanged: root.showFocused()
    function showFocused() {
        const at = Wrap.lineOf(root.lines, root.focusIndex);
        if (at >= 0)
            answerLines.positionViewAtIndex(at, ListView.Contain);
    }

    closeLabel: "Dismiss"
    closeAreaName: "AskingDismissTree"
    focusCount: root.choices ? root.choices.count : 0
    focusIndex: root.initialChoice
    onCloseRequested: root.chosen(-1)

    Component.onCompleted: {
        if (root.focusCount === 0)
            root.trap.forceActiveFocus(Qt.OtherFocusReason);
        else
            root.showFocused();
    }

    DialogCard {
        id: card
        objectName: "asked"
        width: 400
        spacing: Theme.gap
        border.color: Theme.hoverFill
        shadowAlpha: 0

        DialogText {
            id: titleText
            objectName: "title"
            width: card.innerWidth
            text: root.title
        }
        DialogText {
            id: explanationText
            objectName: "explanation"
            width: card.innerWidth
            visible: root.text !== ""
            font.pointSize: Theme.textPoints(13)
            secondary: true
            text: root.text
        }
        Item {
            id: answers
            objectName: "answers"
            // As wide as the card's inside even with no answers: the column leaves out an item
            // of no width, and the empty row still takes its 4 px and the gap above it.
            width: card.innerWidth
            height: Theme.gapSmall + answerLines.height

            ListView {
                id: answerLines
                objectName: "answerLines"
                y: Theme.gapSmall
                width: answers.width
                // Every line while they fit in the window; past that the lines scroll, so the
                // card never runs off the window and every answer can still be reached.
                height: Math.min(root.linesHeight, root.roomForAnswers)
                interactive: root.linesHeight > answerLines.height
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                spacing: Theme.gap
                model: root.lines
                // The answers take the keyboard by the focus rule alone: no current line takes it
                // from them, and the frame's keys stay the frame's.
                currentIndex: -1
                keyNavigationEnabled: false

                ScrollBar.vertical: ScrollBar {
                    objectName: "answersBar"
                    policy: answerLines.interactive ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                }

                delegate: Row {
                    id: answerLine
                    required property var modelData
                    height: 30
                    spacing: Theme.gap

                    Repeater {
                        model: answerLine.modelData.count
                        PillButton {
                            id: answer
                            required property int index
                            // The answer's place in the choices, and its roles.
                            readonly property int position: answerLine.modelData.first + answer.index
                            readonly property var choice: root.choices ? root.choices.get(answer.position) : ({})
                            objectName: "answer" + position
                            text: answer.choice.label ?? ""
                            primary: answer.choice.hasAction ?? false
                            tabStop: false
                            askedAt: root.shownAt
                            onClicked: root.chosen(answer.choice.itemIndex)

                            function followFocus() {
                                if (answer.position === root.focusIndex)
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
    }
}
