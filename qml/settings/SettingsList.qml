pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Corvale

// The scrolling list of a settings-style page: one SettingRow per row of `rows`, stacked without
// gaps, made only for the rows in view. It keeps no state but the count of answers; every press,
// toggle, slide, choice and text of a row leaves as one of its signals with the row's own number
// (never its place).
ListView {
    id: root

    property RowModel rows: null
    // How many answers to the user's edits the rows have had: each makes every row's control
    // show the row's value again (see RowModel's restated).
    property int answers: 0

    signal pressSetting(int rowId)
    signal toggleSetting(int rowId)
    signal slideSetting(int rowId, real value)
    signal slideSettingRange(int rowId, real low, real high)
    signal chooseSettingOption(int rowId, int option)
    signal editSettingText(int rowId, string text)
    signal enterSettingText(int rowId, string text)
    // The row's field gave up its edit; whoever handles this takes the keyboard first.
    signal cancelRowEdit(int rowId)
    // A row's text field took the keyboard.
    signal typingStarted()

    objectName: "SettingsListTree"
    model: root.rows
    clip: true
    spacing: 0
    // Rows are made for the view only: rows made ahead of it are made asynchronously, and Qt 6.4
    // warns when such a row is cancelled because the page was replaced.
    cacheBuffer: 0
    boundsBehavior: Flickable.StopAtBounds
    // The rows' controls keep the keys they use (a slider its arrows): the list's own arrow keys
    // would take the focus from them onto a bare row.
    keyNavigationEnabled: false

    Accessible.role: Accessible.List

    // The ready-made controls of the rows draw in the window's colours rather than the
    // platform's, so a pinned or changed scheme reaches them too.
    palette.window: Theme.canvas
    palette.windowText: Theme.ink
    palette.base: Theme.field
    palette.alternateBase: Theme.sunken
    palette.text: Theme.ink
    palette.button: Theme.field
    palette.buttonText: Theme.ink
    palette.highlight: Theme.accent
    palette.highlightedText: Theme.inkOnAccent
    palette.mid: Theme.line
    palette.dark: Theme.lineStrong
    palette.light: Theme.hoverFill

    ScrollBar.vertical: ScrollBar {
        objectName: "verticalBar"
        policy: ScrollBar.AsNeeded
    }

    Connections {
        target: root.rows
        function onRestated() {
            root.answers += 1;
        }
    }

    delegate: SettingRow {
        width: root.width
        answers: root.answers
        onPressSetting: rowId => root.pressSetting(rowId)
        onToggleSetting: rowId => root.toggleSetting(rowId)
        onSlideSetting: (rowId, value) => root.slideSetting(rowId, value)
        onSlideSettingRange: (rowId, low, high) => root.slideSettingRange(rowId, low, high)
        onChooseSettingOption: (rowId, option) => root.chooseSettingOption(rowId, option)
        onEditSettingText: (rowId, text) => root.editSettingText(rowId, text)
        onEnterSettingText: (rowId, text) => root.enterSettingText(rowId, text)
        onCancelRowEdit: rowId => root.cancelRowEdit(rowId)
        onTypingStarted: root.typingStarted()
    }
}
