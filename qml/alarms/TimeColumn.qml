pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Corvale

// One time of the alarm editor under its heading: the start time, and the stop time beside it.
ColumnLayout {
    id: root

    property string heading
    property int hour: 0
    property int minute: 0

    signal edited(int hour, int minute)

    // As wide as its field: the heading above it must not make it stretch across the row.
    Layout.fillWidth: false
    Layout.alignment: Qt.AlignTop
    spacing: Theme.gapSmall

    SectionLabel {
        Layout.fillWidth: true
        text: root.heading
    }
    TimeField {
        objectName: "field"
        Layout.preferredWidth: 168
        Layout.preferredHeight: 52
        hour: root.hour
        minute: root.minute
        onEdited: (hour, minute) => root.edited(hour, minute)
    }
}
