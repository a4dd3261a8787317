pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Corvale

// One row of a settings-style page: a section heading, or an optional icon tile, the caption over
// an optional hint, and the one control its `kind` names (exact text: "boolean", "range",
// "dual-range", "list", "text", "password", "button", "cycle", "link"; anything else shows none).
// The row changes nothing itself: each user action leaves as one signal carrying `rowId`, and the
// new state comes back in the record. A control shows what the user did until the program's
// answer: when `answers` moves on, it shows the record's value again, taken or refused.
RowFrame {
    id: root

    // The row's place in the list and its record (the SettingItem roles). The roles `enabled`,
    // `on`, `icon`, `value` and `pressable` share their names with the frame's own properties, so
    // they are read through `model`.
    required property int index
    required property var model
    required property int rowId
    required property string kind
    required property string label
    required property string detail
    required property string valueText
    required property string note
    required property var options
    required property bool hasIcon
    required property real upperValue
    required property real minimum
    required property real maximum
    required property real step
    required property real minRange
    required property int chosen
    required property bool heading
    required property bool enterApplies

    // The shadowed roles, and empty values while the row is being torn down (no record left).
    readonly property bool rowEnabled: root.model ? root.model.enabled === true : false
    readonly property bool rowOn: root.model ? root.model.on === true : false
    readonly property bool rowPressable: root.model ? root.model.pressable === true : false
    readonly property real rowValue: root.model ? Number(root.model.value) : 0
    readonly property url rowIcon: root.model && root.model.icon ? root.model.icon : ""

    // Kinds whose whole row answers a press.
    readonly property bool pressKind: root.kind === "link" || root.kind === "cycle" || root.kind === "button"
    readonly property bool clickable: root.rowEnabled && !root.heading && (root.pressKind || root.rowPressable)
    readonly property bool hovered: touch.containsMouse
    // Set once the row starts to go: its handlers then report nothing.
    property bool leaving: false
    // Moves on with each answer of the program to the user's edits (see SettingsList).
    property int answers: 0

    signal pressSetting(int rowId)
    signal toggleSetting(int rowId)
    signal slideSetting(int rowId, real value)
    signal slideSettingRange(int rowId, real low, real high)
    signal chooseSettingOption(int rowId, int option)
    signal editSettingText(int rowId, string text)
    signal enterSettingText(int rowId, string text)
    signal cancelRowEdit(int rowId)
    signal typingStarted()

    // The row's own callbacks, which its controls call; each passes the row's number on.
    function press() {
        if (!root.leaving)
            root.pressSetting(root.rowId);
    }
    function toggle() {
        if (!root.leaving)
            root.toggleSetting(root.rowId);
    }
    function slide(value: real) {
        if (!root.leaving)
            root.slideSetting(root.rowId, value);
    }
    function slideRange(low: real, high: real) {
        if (!root.leaving)
            root.slideSettingRange(root.rowId, low, high);
    }
    function choose(option: int) {
        if (!root.leaving)
            root.chooseSettingOption(root.rowId, option);
    }
    function edit(text: string) {
        if (!root.leaving)
            root.editSettingText(root.rowId, text);
    }
    function enter(text: string) {
        if (!root.leaving)
            root.enterSettingText(root.rowId, text);
    }
    function cancel() {
        if (!root.leaving)
            root.cancelRowEdit(root.rowId);
    }
    function markTyping() {
        if (!root.leaving)
            root.typingStarted();
    }
    // The accessible default action: a press, while the row takes one at that moment.
    function activate() {
        if (root.clickable)
            root.press();
    }

    Component.onDestruction: root.leaving = true

    objectName: "SettingRow"
    implicitHeight: root.heading ? 34 : Math.max(60, body.implicitHeight + 8)
    height: implicitHeight
    opacity: root.rowEnabled ? 1 : 0.45
    // What assistive tools hear as the row's enabled state.
    pressable: root.clickable

    Accessible.role: Accessible.ListItem
    Accessible.name: root.label
    Accessible.description: root.detail
    Accessible.onPressAction: root.activate()

    Rectangle {
        objectName: "background"
        anchors.fill: parent
        radius: Theme.rowRadius
        color: root.hovered && (root.pressKind || root.rowPressable) ? Theme.wash : "transparent"
        Behavior on color { QuickFade {} }
    }

    MouseArea {
        id: touch
        objectName: "touch"
        anchors.fill: parent
        hoverEnabled: true
        // A heading takes no press, whatever its kind says.
        enabled: root.clickable
        // Once per deliberate press (see PressGate).
        onClicked: {
            if (PressGate.allows())
                root.press();
        }
    }

    // Present only on heading rows (a Repeater of one: Qt 6.4's Loader cannot make a component
    // of a file with bound components). The title rests on the row's bottom edge.
    Repeater {
        model: root.heading ? 1 : 0
        delegate: SectionLabel {
            objectName: "heading"
            x: Theme.inset
            height: root.height
            text: root.label
            quiet: true
            verticalAlignment: Text.AlignBottom
        }
    }

    RowLayout {
        id: body
        objectName: "body"
        anchors.fill: parent
        anchors.leftMargin: Theme.gap
        anchors.rightMargin: Theme.gap
        anchors.topMargin: 4
        anchors.bottomMargin: 4
        spacing: Theme.inset
        visible: !root.heading

        Repeater {
            model: root.hasIcon ? 1 : 0
            delegate: IconTile {
                objectName: "iconTile"
                Layout.alignment: Qt.AlignVCenter
                image: root.rowIcon
            }
        }

        ColumnLayout {
            objectName: "captions"
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            Layout.alignment: Qt.AlignVCenter
            spacing: 1

            Text {
                objectName: "caption"
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                text: root.label
                textFormat: Text.PlainText
                font.pixelSize: 13
                color: Theme.ink
                maximumLineCount: 1
                elide: Text.ElideRight
                Accessible.role: Accessible.StaticText
                Accessible.name: root.label
            }

            Repeater {
                model: root.detail !== "" ? 1 : 0
                delegate: Text {
                    objectName: "hint"
                    Layout.fillWidth: true
                    Layout.minimumWidth: 0
                    text: root.detail
                    textFormat: Text.PlainText
                    font.pointSize: Theme.smallPoints
                    color: Theme.inkMuted
                    wrapMode: Text.WordWrap
                    Accessible.role: Accessible.StaticText
                    Accessible.name: root.detail
                }
            }
        }

        Repeater {
            model: root.kind === "boolean" ? 1 : 0
            delegate: SettingSwitch {
                objectName: "switch"
                answers: root.answers
                Layout.alignment: Qt.AlignVCenter
                published: root.rowOn
                enabled: root.rowEnabled
                onUserToggled: root.toggle()
            }
        }

        Repeater {
            model: root.kind === "range" ? 1 : 0
            delegate: SettingSlider {
                objectName: "slider"
                answers: root.answers
                Layout.fillHeight: true
                published: root.rowValue
                minimum: root.minimum
                maximum: root.maximum
                step: root.step
                usable: root.rowEnabled
                unit: root.note
                onReleased: value => root.slide(value)
            }
        }

        Repeater {
            model: root.kind === "dual-range" ? 1 : 0
            delegate: SettingRangeSlider {
                objectName: "rangeSlider"
                answers: root.answers
                Layout.fillHeight: true
                publishedLow: root.rowValue
                publishedHigh: root.upperValue
                minimum: root.minimum
                maximum: root.maximum
                step: root.step
                minRange: root.minRange
                usable: root.rowEnabled
                unit: root.note
                onReleased: (low, high) => root.slideRange(low, high)
            }
        }

        Repeater {
            model: root.kind === "list" ? 1 : 0
            delegate: SettingChoice {
                objectName: "choice"
                answers: root.answers
                Layout.alignment: Qt.AlignVCenter
                choices: root.options
                published: root.chosen
                enabled: root.rowEnabled
                onChosen: option => root.choose(option)
            }
        }

        Repeater {
            model: root.kind === "text" || root.kind === "password" ? 1 : 0
            delegate: SettingField {
                objectName: root.kind === "password" ? "password" : "field"
                answers: root.answers
                Layout.alignment: Qt.AlignVCenter
                published: root.valueText
                masked: root.kind === "password"
                submitsEdits: root.enterApplies
                enabled: root.rowEnabled
                onEdited: text => root.edit(text)
                onEntered: text => root.enter(text)
                onCancelled: root.cancel()
                onTyping: root.markTyping()
            }
        }

        Repeater {
            model: root.kind === "button" && root.valueText !== "" ? 1 : 0
            delegate: PillButton {
                id: button
                objectName: "button"
                Layout.alignment: Qt.AlignVCenter
                Layout.preferredWidth: implicitWidth
                Layout.minimumWidth: implicitWidth
                Layout.maximumWidth: implicitWidth
                text: root.valueText
                enabled: root.rowEnabled
                opacity: button.enabled ? 1 : 0.35
                // The button's accessible action reaches here even while it is disabled.
                onClicked: {
                    if (button.enabled)
                        root.press();
                }
            }
        }

        Repeater {
            model: root.kind === "cycle" ? 1 : 0
            delegate: StatePill {
                objectName: "statePill"
                Layout.alignment: Qt.AlignVCenter
                text: root.valueText
                lit: root.rowOn
            }
        }

        Repeater {
            model: root.kind === "link" ? 1 : 0
            delegate: Icon {
                objectName: "linkIcon"
                Layout.alignment: Qt.AlignVCenter
                Layout.preferredWidth: 15
                Layout.minimumWidth: 15
                Layout.maximumWidth: 15
                Layout.preferredHeight: 15
                source: Glyphs.chevronRight
                tint: Theme.inkFaint
            }
        }
    }
}
