pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvale

// The navigation column: a translucent panel with a line along its right edge holding the logo,
// the list of the player's navigation rows and the three fixed rows My Stations, Settings and Help.
Rectangle {
    id: column

    // The list's rows.
    property RowModel rows: null

    // A row of the list was pressed: the entry, or a heading's link, by its level and number.
    signal openItem(int level, int itemIndex)
    signal openStations()
    signal openSettings()
    signal openHelp()

    implicitWidth: 268
    // Its rows' own: the logo, the list's 50 px and the three fixed rows, one gap apart.
    Layout.minimumHeight: rowsColumn.Layout.minimumHeight
    color: Theme.glass
    clip: true

    Rectangle {
        objectName: "navDivider"
        x: 267
        width: 1
        height: column.height
        color: Theme.hoverFill
    }

    ColumnLayout {
        id: rowsColumn
        width: 268
        height: column.height
        spacing: Theme.gap

        RowLayout {
            objectName: "logoLine"
            Layout.topMargin: Theme.insetLarge
            Layout.leftMargin: Theme.insetLarge
            Layout.rightMargin: Theme.inset
            Layout.fillWidth: true
            spacing: 10

            Icon {
                objectName: "logoIcon"
                Layout.preferredWidth: 32
                Layout.preferredHeight: 32
                Layout.alignment: Qt.AlignVCenter
                source: Glyphs.audioLines
                tint: Theme.accent
            }
            Text {
                objectName: "logoText"
                Layout.fillWidth: true
                Layout.topMargin: 4
                text: "CORVALE"
                // The logo face; the default face stands in when it is not installed.
                font.family: [...Qt.fontFamilies()].includes("Geo") ? "Geo" : Qt.application.font.family
                font.pixelSize: 31
                font.letterSpacing: 3.2
                color: Theme.ink
                verticalAlignment: Text.AlignVCenter
                Accessible.role: Accessible.StaticText
                Accessible.name: "CORVALE"
            }
        }

        ListView {
            id: navList
            objectName: "navList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 50
            clip: true
            model: column.rows
            // The program answers a press with new rows that mark the opened one.
            delegate: NavRow {
                id: navEntry
                required property int level
                required property int itemIndex
                objectName: "navRow"
                width: navList.width
                onClicked: column.openItem(navEntry.level, navEntry.itemIndex)
            }
            // A low window leaves the list only part of its rows: the bar shows that there are
            // more, and it and the wheel reach them; the list stops at its ends.
            boundsBehavior: Flickable.StopAtBounds
            Accessible.role: Accessible.List

            ScrollBar.vertical: ScrollBar {
                objectName: "navScrollBar"
                policy: navList.contentHeight > navList.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
            }
        }

        FixedNavRow {
            objectName: "navStations"
            Layout.fillWidth: true
            Layout.preferredHeight: implicitHeight
            title: "My Stations"
            icon: Glyphs.antenna
            onClicked: column.openStations()
        }
        FixedNavRow {
            objectName: "navSettings"
            Layout.fillWidth: true
            Layout.preferredHeight: implicitHeight
            title: "Settings"
            icon: Glyphs.settings
            onClicked: column.openSettings()
        }
        FixedNavRow {
            objectName: "navHelp"
            Layout.fillWidth: true
            Layout.preferredHeight: implicitHeight
            title: "Help"
            icon: Glyphs.help
            onClicked: column.openHelp()
        }
    }
}
