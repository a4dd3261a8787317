pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// Stands in for a view that another part of the program builds: it carries the slot's name so the
// frame can be seen and tested before the view exists.
Rectangle {
    id: holder

    property string label: objectName

    implicitWidth: 160
    implicitHeight: 40
    radius: 8
    color: "transparent"
    border.width: 1
    border.color: Theme.line

    Text {
        anchors.centerIn: parent
        width: Math.min(implicitWidth, holder.width - 8)
        text: holder.label
        color: Theme.inkFaint
        font.pointSize: Theme.smallPoints
        elide: Text.ElideRight
    }
}
