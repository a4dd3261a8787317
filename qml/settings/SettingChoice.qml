pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvale

// The drop-down list of a "list" row, 176 × 32 px, in the window's colours. It starts at
// `published` (the row's chosen index, -1 for none). Every selection it makes is reported, the
// current one chosen again included, from the popup, the arrow keys or the wheel, and the list
// shows the user's choice until the program's answer (`answers` moves on), which shows
// `published` again: two quick steps down report the next option and then the one after.
ComboBox {
    id: root

    property var choices: []
    property int published: -1
    property int answers: 0
    // When the list last opened: a choice in it is an answer (see PressGate).
    property real openedAt: -1

    signal chosen(int option)

    Layout.preferredWidth: 176
    Layout.minimumWidth: 176
    Layout.maximumWidth: 176
    Layout.preferredHeight: Math.max(32, implicitHeight)
    implicitHeight: 32
    model: root.choices
    currentIndex: root.published
    wheelEnabled: true
    font.pointSize: Theme.smallPoints
    leftPadding: 10
    rightPadding: 30

    onActivated: {
        if (root.enabled && PressGate.allows(root.openedAt))
            root.chosen(root.currentIndex);
        else // a choice by a press the list took before it could be seen (see PressGate)
            root.currentIndex = Qt.binding(() => root.published);
    }
    onAnswersChanged: root.currentIndex = Qt.binding(() => root.published)

    background: Rectangle {
        objectName: "frame"
        implicitWidth: 176
        implicitHeight: 32
        radius: Theme.rowRadius
        color: root.hovered && root.enabled ? Theme.hoverFill : Theme.field
        border.width: root.visualFocus ? 2 : 1
        border.color: root.visualFocus || root.popup.visible ? Theme.accent : Theme.line

        Behavior on color { QuickFade {} }
    }

    contentItem: Text {
        objectName: "current"
        text: root.displayText
        textFormat: Text.PlainText
        font: root.font
        color: root.enabled ? Theme.ink : Theme.inkMuted
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    indicator: Icon {
        objectName: "chevron"
        x: root.width - width - 10
        y: (root.height - height) / 2
        width: 14
        height: 14
        source: Glyphs.chevronDown
        tint: Theme.inkMuted
    }

    delegate: ItemDelegate {
        id: entry

        required property int index
        required property string modelData

        objectName: "option"
        width: ListView.view ? ListView.view.width : root.width
        height: 30
        leftPadding: 8
        rightPadding: 8
        highlighted: root.highlightedIndex === entry.index
        contentItem: Text {
            text: entry.modelData
            textFormat: Text.PlainText
            font: root.font
            color: entry.index === root.currentIndex ? Theme.accent : Theme.ink
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
        background: Rectangle {
            radius: 6
            color: entry.highlighted ? Theme.accentWash : "transparent"
        }
    }

    popup: Popup {
        objectName: "choices"
        onOpened: root.openedAt = PressGate.now()
        y: root.height + 4
        width: root.width
        implicitHeight: Math.min(contentItem.implicitHeight + 8, 300)
        padding: 4

        // The entries exist only while the list is open. (Qt 6.4's lint does not know the type of
        // delegateModel.)
        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: root.popup.visible ? root.delegateModel : null // qmllint disable type
            currentIndex: root.highlightedIndex
            boundsBehavior: Flickable.StopAtBounds
            ScrollIndicator.vertical: ScrollIndicator {}
        }

        background: Rectangle {
            radius: Theme.rowRadius
            color: Theme.card
            border.width: 1
            border.color: Theme.line
        }
    }
}
