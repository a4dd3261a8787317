import QtQuick
import Corvale

// The songs of the play queue.
ListView {
    id: list

    // The pane's state, read by the rows.
    property bool editing: false
    property int confirmIndex: -1
    property int saveIndex: -1

    clip: true
    model: App.queueRows
    delegate: Text {
        required property string title
        text: title
        textFormat: Text.PlainText
        color: Theme.ink
    }
}
