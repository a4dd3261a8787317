pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window

Window {
    id: root
    objectName: "appWindow"
    title: "Corvale"
    width: 1200
    height: 780
    visible: true
    color: "#0B0D10"
}
