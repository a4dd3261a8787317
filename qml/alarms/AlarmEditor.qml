pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Corvale

// The card above the alarm rows that edits the opened alarm's start time, its stop time (when it
// has one) and its repeat days. It holds no copy of the alarm: it shows what it is given and
// reports every change at once, and shows the change only when it comes back.
Panel {
    id: root

    property int hour: 0
    property int minute: 0
    property bool hasStop: false
    property int endHour: 0
    property int endMinute: 0
    // The seven days, Sunday first: which are on, their letters and their full names.
    property RowModel days
    property RowModel initials
    property RowModel names
    property string daysText

    signal startEdited(int hour, int minute)
    signal stopEdited(int hour, int minute)
    signal dayToggled(int day)

    // One role of every row of a model, as the plain array the day picker takes. The model's
    // revision is an argument so that the binding calling this reads it and is evaluated again
    // whenever the model changes (a bare statement reading it is dropped by the QML compiler).
    function column(model: RowModel, role: string, revision: int): var {
        if (!model)
            return [];
        const values = [];
        for (let i = 0; i < model.count; ++i)
            values.push(model.get(i)[role]);
        return values;
    }

    implicitHeight: content.implicitHeight + 2 * Theme.insetLarge

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: Theme.insetLarge
        spacing: Theme.inset

        RowLayout {
            objectName: "timeRow"
            Layout.fillWidth: true
            spacing: Theme.insetLarge

            TimeColumn {
                objectName: "starts"
                heading: "STARTS"
                hour: root.hour
                minute: root.minute
                onEdited: (hour, minute) => root.startEdited(hour, minute)
            }
            Slot {
                objectName: "stopsSlot"
                Layout.alignment: Qt.AlignTop
                shown: root.hasStop
                content: TimeColumn {
                    objectName: "stops"
                    heading: "STOPS"
                    hour: root.endHour
                    minute: root.endMinute
                    onEdited: (hour, minute) => root.stopEdited(hour, minute)
                }
            }
            Item {
                Layout.fillWidth: true
            }
        }

        ColumnLayout {
            objectName: "repeat"
            Layout.fillWidth: true
            spacing: Theme.gap

            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.gap

                SectionLabel {
                    text: "REPEAT"
                }
                Text {
                    objectName: "daysText"
                    Layout.alignment: Qt.AlignVCenter
                    text: root.daysText
                    textFormat: Text.PlainText
                    font.pointSize: Theme.tinyPoints
                    color: Theme.inkMuted
                    Accessible.role: Accessible.StaticText
                    Accessible.name: root.daysText
                }
                Item {
                    Layout.fillWidth: true
                }
            }
            DayPicker {
                objectName: "dayPicker"
                Layout.fillWidth: true
                selected: root.column(root.days, "on", root.days ? root.days.revision : 0)
                letters: root.column(root.initials, "text", root.initials ? root.initials.revision : 0)
                names: root.column(root.names, "text", root.names ? root.names.revision : 0)
                onToggled: index => root.dayToggled(index)
            }
        }
    }
}
