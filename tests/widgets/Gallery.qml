pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Corvale
import CorvaleTest

// Every own widget in its common states, for looking at both colour schemes.
Rectangle {
    id: gallery

    width: 900
    height: 760
    color: Theme.canvas

    ColumnLayout {
        x: 24
        y: 20
        width: 400
        spacing: 14

        SectionLabel { text: "BUTTONS" }
        Row {
            spacing: 8
            PillButton { text: "Play next" }
            PillButton { text: "Add"; icon: Glyphs.plus }
            PillButton { text: "Save"; primary: true }
            PillButton { text: "Queue"; primary: true; icon: Glyphs.listMusic }
        }
        Row {
            spacing: 8
            IconButton { icon: Glyphs.shuffle; label: "Shuffle" }
            IconButton { icon: Glyphs.skipBack; label: "Previous" }
            IconButton { icon: Glyphs.pause; label: "Pause"; size: 44; iconSize: 19 }
            IconButton { icon: Glyphs.skipForward; label: "Next" }
            IconButton { icon: Glyphs.repeatOne; label: "Repeat one"; active: true }
            IconButton { icon: Glyphs.close; label: "Close"; enabled: false }
        }
        WideButton { Layout.fillWidth: true; text: "GROUP ALL"; icon: Glyphs.chainLink }
        WideButton { Layout.fillWidth: true; text: "PAUSE ALL"; icon: Glyphs.pause }

        SectionLabel { text: "VOLUME" }
        Level { Layout.preferredWidth: 208; level: 42 }
        Level { Layout.preferredWidth: 208; level: 42; muted: true }
        Level { Layout.preferredWidth: 208; level: 7; enabled: false }

        SectionLabel { text: "POSITION"; quiet: true }
        Scrubber { Layout.fillWidth: true; value: 0.35; label: "Position in the track" }
        Scrubber { Layout.fillWidth: true; value: 0.6; enabled: false }
        Indeterminate { Layout.fillWidth: true; Layout.preferredHeight: 4; running: false }

        SectionLabel { text: "BADGES AND BANDS" }
        Row {
            spacing: 6
            Badge { text: "Grouped" }
            Badge { text: "Update"; icon: Glyphs.download2; tint: Theme.accent }
            Badge { text: "Cast"; icon: Glyphs.cast }
        }
        QueueBand { Layout.fillWidth: true; text: "CURRENTLY PLAYING" }
        QueueBand { Layout.fillWidth: true; text: "UP NEXT" }

        SectionLabel { text: "REPEAT" }
        DayPicker {
            letters: ["M", "T", "W", "T", "F", "S", "S"]
            names: ["Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"]
            selected: [true, true, false, false, true, false, false]
        }
    }

    ColumnLayout {
        x: 460
        y: 20
        width: 420
        spacing: 14

        SectionLabel { text: "ARTWORK" }
        Row {
            spacing: 12
            Artwork { width: 52; height: 52 }
            Artwork { width: 116; height: 116; source: TestSupport.writePicture("gallery-cover.png", 300, 300, "#C2410C") }
            Artwork { width: 116; height: 60; radius: 8 }
            Artwork {
                width: 116
                height: 116
                cover: false
                source: TestSupport.writePicture("gallery-wide.png", 400, 200, "#7C3AED")
            }
        }

        SectionLabel { text: "ICONS" }
        Grid {
            columns: 16
            spacing: 8
            Repeater {
                model: TestSupport.glyphNames()
                delegate: Icon {
                    required property string modelData
                    source: "image://icon/" + modelData
                    tint: Theme.inkMuted
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 250
            color: Theme.surface
            radius: Theme.modalRadius
            EmptyState {
                anchors.fill: parent
                title: "No players found"
                body: "Nothing answered on this network. Check the speaker is powered on and on the same Wi-Fi, then search again — or add one by address from the players list."
                icon: Glyphs.speaker
            }
        }
    }
}
