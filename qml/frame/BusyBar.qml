pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// The busy bar under a page's heading, for work the user waits for whose progress is unknown. It
// is made only while `running`: a bar nobody sees must not draw frames. Place it `drop` below
// the heading, centred; it is at most 120 px wide and never wider than `room`.
Slot {
    id: bar

    property bool running: false
    // False: the bar is made and in place but still, while something opaque covers it.
    property bool moving: true
    property real room: 120
    // The objectName of the moving bar, for tests to find it by.
    property string barName: "pageBusy"
    readonly property real drop: 2

    width: Math.min(bar.room, 120)
    height: 4
    shown: bar.running
    content: Indeterminate {
        objectName: bar.barName
        running: bar.moving
    }
}
