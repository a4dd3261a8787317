pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// The pressable frame of a browse row or tile: a rounded background that washes while the
// pointer is over an entry that reacts, and a touch area that holds the entry's content. A left
// click or the accessible default action activates an `activatable` entry; a release of the
// right button over it asks for the actions of one that `hasActions`; with neither flag it
// takes no input. Assistive tools hear an entry that is not `activatable` as not enabled (its
// ControlFace), while its actions button stays usable.
ControlFace {
    id: root

    // The entry's record (the entry roles of BrowseItem and ServiceRow).
    property string title
    property string subtitle
    property string trackText
    property string gradeText
    property url image
    property int number: 0
    property bool activatable: false
    property bool hasActions: false
    property bool hasIcon: false
    property bool current: false
    property bool playsNow: false

    // Whether the entry reads as usable: it washes while the pointer is over it.
    property bool reacts: root.activatable
    readonly property bool hovered: touch.containsMouse
    default property alias content: touch.data

    signal clicked()
    // `top` and `right`: the window y of the entry's top edge and the window x of its right edge.
    signal actionsClicked(real top, real right)

    // Asks for the entry's actions, anchored at its top right corner in the window.
    function askActions() {
        const corner = root.mapToItem(null, 0, 0);
        root.actionsClicked(corner.y, corner.x + root.width);
    }

    // The background.
    property color color: root.reacts && touch.containsMouse ? Theme.wash : "transparent"
    property real radius: Theme.rowRadius
    Behavior on color { QuickFade {} }

    pressable: root.activatable

    Accessible.role: Accessible.ListItem
    Accessible.name: root.title
    Accessible.description: root.subtitle
    Accessible.onPressAction: {
        if (root.activatable)
            root.clicked();
    }

    Rectangle {
        objectName: "entryWash"
        anchors.fill: parent
        radius: root.radius
        color: root.color
    }

    MouseArea {
        id: touch
        objectName: "entryTouch"
        anchors.fill: parent
        enabled: root.activatable || root.hasActions
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: mouse => {
            // Once per deliberate press (see PressGate): a track plays once however it is clicked.
            if (mouse.button === Qt.LeftButton && root.activatable && PressGate.allows())
                root.clicked();
        }
        onReleased: mouse => {
            // Like a click, a release counts only over the entry.
            if (mouse.button === Qt.RightButton && root.hasActions && touch.contains(Qt.point(mouse.x, mouse.y)))
                root.askActions();
        }
    }
}
