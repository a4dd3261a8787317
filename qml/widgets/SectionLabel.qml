pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// The small heading above a group of rows: tracked capitals, or a plain heading while `quiet`.
Text {
    id: root

    property bool quiet: false

    color: Theme.inkFaint
    textFormat: Text.PlainText
    font.pointSize: Theme.tinyPoints
    font.weight: root.quiet ? Font.DemiBold : Font.Bold
    font.letterSpacing: root.quiet ? 0 : 0.8

    Accessible.role: Accessible.StaticText
    Accessible.name: root.text
}
