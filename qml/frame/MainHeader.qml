pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Corvale

// The main area's header row: a round Back button, shown only while the page offers Back, the
// page title, and at its end either a 30 px spacer or the music-service switch. While `busy` (a
// read or a command the user waits for takes a while) a busy bar runs under the title.
RowLayout {
    id: header

    property bool canGoBack: false
    property string title
    property bool busy: false
    // False while a view covers the header: its busy bar keeps its place but draws no frames.
    property bool busyMoving: true
    property bool showsServiceSwitch: false
    property Component serviceSwitch: null

    signal goBack()

    spacing: Theme.gap

    Item {
        objectName: "backWrapper"
        Layout.preferredWidth: 30
        Layout.minimumWidth: 30
        Layout.maximumWidth: 30
        Layout.preferredHeight: 30
        Layout.alignment: Qt.AlignTop
        opacity: header.canGoBack ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: Theme.fast } }

        IconButton {
            objectName: "back"
            size: 30
            iconSize: 17
            label: "Back"
            icon: Glyphs.chevronLeft
            enabled: header.canGoBack
            // The wrapper does the fading; the button keeps its own opacity.
            opacity: 1
            onClicked: header.goBack()
        }
    }

    Text {
        objectName: "pageTitle"
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignTop
        Layout.preferredHeight: 30
        text: header.title
        textFormat: Text.PlainText
        font.pixelSize: 17
        font.weight: Font.DemiBold
        color: Theme.ink
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        Accessible.role: Accessible.StaticText
        Accessible.name: header.title

        BusyBar {
            id: busyBar
            objectName: "pageBusySlot"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.bottom
            anchors.topMargin: busyBar.drop
            room: parent.width
            running: header.busy
            moving: header.busyMoving
        }
    }

    Slot {
        Layout.preferredWidth: 30
        Layout.minimumWidth: 30
        Layout.maximumWidth: 30
        Layout.preferredHeight: 30
        shown: !header.showsServiceSwitch
        content: spacer
    }

    Component {
        id: spacer
        Item { objectName: "NavAfterRect" }
    }

    Slot {
        objectName: "serviceSwitchSlot"
        Layout.minimumHeight: 30
        Layout.preferredHeight: 30
        Layout.alignment: Qt.AlignTop
        shown: header.showsServiceSwitch
        content: header.serviceSwitch
    }
}
