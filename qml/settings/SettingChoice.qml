pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvale

// The drop-down list of a "list" row, 176 px wide. Every selection it makes is reported, the
// current one chosen again included, from the popup, the arrow keys or the wheel. After each one,
// and on every `revision`, it is tied to `published` (the row's chosen index, -1 for none) again,
// so it shows what the player holds.
ComboBox {
    id: root

    property var choices: []
    property int published: -1
    property int revision: 0
    // When the list last opened: a choice in it is an answer (see PressGate).
    property real openedAt: -1

    signal chosen(int option)

    function follow() {
        root.currentIndex = Qt.binding(() => root.published);
    }

    Layout.preferredWidth: 176
    Layout.minimumWidth: 176
    Layout.maximumWidth: 176
    Layout.preferredHeight: Math.max(32, implicitHeight)
    model: root.choices
    currentIndex: root.published
    wheelEnabled: true
    onRevisionChanged: root.follow()
    popup.onOpened: root.openedAt = PressGate.now()
    onActivated: {
        if (root.enabled && PressGate.allows(root.openedAt))
            root.chosen(root.currentIndex);
        root.follow();
    }
}
