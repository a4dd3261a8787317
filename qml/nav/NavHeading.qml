pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Corvale

// What a section heading row shows: the section's title as a quiet label and, when the section
// has a link, the link's caption pill flush with the row's right end.
RowLayout {
    id: heading

    property string title
    property string caption

    signal captionClicked()

    spacing: 0

    SectionLabel {
        objectName: "sectionTitle"
        Layout.leftMargin: Theme.insetLarge
        Layout.rightMargin: heading.caption === "" ? Theme.gap : 0
        Layout.fillWidth: true
        // Never narrower than the title: a long title is neither wrapped nor cut.
        Layout.minimumWidth: implicitWidth
        Layout.alignment: Qt.AlignVCenter
        text: heading.title
        quiet: true
    }

    // The pill, present only while the section has a link.
    Repeater {
        model: heading.caption === "" ? 0 : 1
        NavCaption {
            objectName: "captionPart"
            Layout.rightMargin: Theme.gap
            Layout.preferredWidth: implicitWidth
            Layout.maximumWidth: implicitWidth
            Layout.minimumWidth: implicitWidth
            Layout.alignment: Qt.AlignVCenter
            text: heading.caption
            onClicked: heading.captionClicked()
        }
    }
}
